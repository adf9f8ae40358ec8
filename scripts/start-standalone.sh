#!/bin/sh
# Starts the built standalone program: start-standalone.sh <build folder>.
# JUCE's windows need an X display; without one the program would crash inside
# JUCE, so say what is needed instead, and where the plug-in is.
set -eu
folder="$1"

program="$folder/Ruvello_artefacts/Release/Standalone/Ruvello"
module="$folder/Ruvello_artefacts/Release/VST3/Ruvello.vst3"

if [ -z "${DISPLAY:-}" ]; then
    module=$(cd "$(dirname "$module")" 2>/dev/null && pwd)/$(basename "$module")
    cat >&2 <<TEXT
Ruvello's standalone program needs a graphical desktop session: no X display is
set (DISPLAY is empty), for example over a plain remote shell. Start it from a
desktop session, or over ssh -X.

The VST3 plug-in is built here, ready to load in a host:
    $module
TEXT
    exit 2
fi

exec "$program"
