#!/bin/sh
# Starts the built standalone program: start-standalone.sh <build folder>.
# JUCE's windows need an X display; without one the program would crash inside
# JUCE, so say what is needed instead, and where the plug-in is.
set -eu
folder="$1"

program="$folder/Ruvello_artefacts/Release/Standalone/Ruvello"
module="$folder/Ruvello_artefacts/Release/VST3/Ruvello.vst3"

# Where xdpyinfo is installed (run.sh installs it), a display that is set but
# cannot be reached is caught too.
if [ -z "${DISPLAY:-}" ]; then
    reason="no X display is set (DISPLAY is empty), for example over a plain remote shell"
elif command -v xdpyinfo >/dev/null 2>&1 && ! xdpyinfo >/dev/null 2>&1; then
    reason="the X display \"$DISPLAY\" cannot be reached"
else
    exec "$program"
fi

module=$(cd "$(dirname "$module")" 2>/dev/null && pwd)/$(basename "$module")
cat >&2 <<TEXT
Ruvello's standalone program needs a graphical desktop session: $reason.
Start it from a desktop session, or over ssh -X.

The VST3 plug-in is built here, ready to load in a host:
    $module
TEXT
exit 2
