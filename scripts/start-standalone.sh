#!/bin/sh
# Starts the built standalone program: start-standalone.sh <build folder>.
# JUCE's windows need an X display; without one the program would crash inside
# JUCE, so say what is needed instead, and where the plug-in is. A folder where
# nothing is built gets the command that builds it, not a path that is not there.
set -eu

if [ $# -ne 1 ] || [ -z "$1" ]; then
    echo "usage: start-standalone.sh <build folder>" >&2
    exit 2
fi

# Absolute, so the messages hold wherever the reader's shell stands.
if ! folder=$(CDPATH='' cd "$1" 2>/dev/null && pwd); then
    case "$1" in
        /*) folder="$1" ;;
        *)  folder="$PWD/${1#./}" ;;
    esac
fi
root=$(cd "$(dirname "$0")/.." && pwd)

program="$folder/Ruvello_artefacts/Release/Standalone/Ruvello"
module="$folder/Ruvello_artefacts/Release/VST3/Ruvello.vst3"

hasProgram=false
hasModule=false
[ -f "$program" ] && [ -x "$program" ] && hasProgram=true
[ -d "$module" ] && hasModule=true

howToBuild="To build both into $root/build and start the program, run
    $root/scripts/run.sh"

if ! $hasProgram && ! $hasModule; then
    cat >&2 <<TEXT
Nothing is built in $folder: neither Ruvello's standalone program nor its VST3 module.
$howToBuild
TEXT
    exit 2
fi

# Where xdpyinfo is installed (run.sh installs it), a display that is set but
# cannot be reached is caught too.
if [ -z "${DISPLAY:-}" ]; then
    reason="no X display is set (DISPLAY is empty), for example over a plain remote shell"
elif command -v xdpyinfo >/dev/null 2>&1 && ! xdpyinfo >/dev/null 2>&1; then
    reason="the X display \"$DISPLAY\" cannot be reached"
elif $hasProgram; then
    exec "$program"
else
    cat >&2 <<TEXT
Ruvello's standalone program is not built in $folder.
$howToBuild

The VST3 plug-in is built here, ready to load in a host:
    $module
TEXT
    exit 2
fi

if $hasModule; then
    plugin="The VST3 plug-in is built here, ready to load in a host:
    $module"
else
    plugin="The VST3 plug-in is not built in $folder.
$howToBuild"
fi

cat >&2 <<TEXT
Ruvello's standalone program needs a graphical desktop session: $reason.
Start it from a desktop session, or over ssh -X.

$plugin
TEXT
exit 2
