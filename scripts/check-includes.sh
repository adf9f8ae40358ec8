#!/bin/sh
# Holds the direction of dependencies between the subsystems:
#   engine includes only JUCE's audio basics and DSP, the standard library and itself;
#   look includes nothing of core, presets, engine or editor;
#   core and presets never include look;
#   nothing outside the editor includes an editor header, but the standalone
#   program's own folder may include the desktop's;
#   an editor header is included by its folder inside the editor;
#   only the editor's desktop folder includes X11, so one folder holds every
#   call to the X server;
#   only the standalone program's own folder includes JUCE's standalone
#   wrapper, and only it and the plug-in's entry point (src/) include it.
set -u
src="${1:-$(dirname "$0")/../src}"
status=0

complain() {
    echo "$1"
    status=1
}

bad=$(grep -rn '#include' "$src/engine" 2>/dev/null \
        | grep -v -E '#include +("engine/|<juce_audio_basics/|<juce_dsp/)' \
        | grep -E '#include +("|<juce_)')
[ -z "$bad" ] || complain "The engine includes what it must not:
$bad"

bad=$(grep -rn -E '#include +"(core|presets|engine|editor)/' "$src/look" 2>/dev/null)
[ -z "$bad" ] || complain "The look includes core, presets, engine or editor:
$bad"

bad=$(grep -rn -E '#include +"look/' "$src/core" "$src/presets" 2>/dev/null)
[ -z "$bad" ] || complain "Core or presets include the look:
$bad"

bad=$(grep -rn -E '#include +"(editor|look)/' "$src/engine" 2>/dev/null)
[ -z "$bad" ] || complain "The engine includes editor or look headers:
$bad"

bad=$(grep -rn -E '#include +"editor/' "$src" 2>/dev/null \
        | grep -v -E "^$src/+editor/" \
        | grep -v -E "^$src/+standalone/[^:]*:[0-9]+:#include +\"editor/desktop/")
[ -z "$bad" ] || complain "Only the editor may include editor headers (the standalone program only the desktop's):
$bad"

bad=$(grep -rn -E '#include +"editor/[^/"]+"' "$src" 2>/dev/null)
[ -z "$bad" ] || complain "An editor header is included without its folder (editor/<folder>/...):
$bad"

bad=$(grep -rn -E '#include +[<"]X11/' "$src" 2>/dev/null | grep -v -E "^$src/+editor/desktop/")
[ -z "$bad" ] || complain "X11 is included outside src/editor/desktop:
$bad"

bad=$(grep -rn -E '#include +[<"]juce_audio_plugin_client/' "$src" 2>/dev/null | grep -v -E "^$src/+standalone/")
[ -z "$bad" ] || complain "JUCE's plug-in wrappers are included outside src/standalone:
$bad"

bad=$(grep -rn -E '#include +"standalone/' "$src"/*/ 2>/dev/null | grep -v -E "^$src/+standalone/")
[ -z "$bad" ] || complain "Only the plug-in's entry point includes the standalone program's headers:
$bad"

[ "$status" -eq 0 ] && echo "include rules hold"
exit "$status"
