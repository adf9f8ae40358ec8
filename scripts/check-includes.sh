#!/bin/sh
# Holds the direction of dependencies between the subsystems:
#   engine includes only JUCE's audio basics and DSP, the standard library and itself;
#   look includes nothing of core, presets, engine or editor;
#   core and presets never include look;
#   nothing outside the editor includes an editor header;
#   an editor header is included by its folder inside the editor.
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

bad=$(grep -rn -E '#include +"editor/' "$src" 2>/dev/null | grep -v -E "^$src/+editor/")
[ -z "$bad" ] || complain "Only the editor may include editor headers:
$bad"

bad=$(grep -rn -E '#include +"editor/[^/"]+"' "$src" 2>/dev/null)
[ -z "$bad" ] || complain "An editor header is included without its folder (editor/<folder>/...):
$bad"

[ "$status" -eq 0 ] && echo "include rules hold"
exit "$status"
