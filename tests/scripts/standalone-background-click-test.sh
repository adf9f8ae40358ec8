#!/bin/sh
# A click on an empty spot of the standalone program's window leaves no
# button with the keyboard focus: Return and space pressed then open nothing
# (JUCE's wrapper gave its first button, "Settings..." or "Options", the
# focus as the window gained it, and Return opened the Audio/MIDI settings):
#     standalone-background-click-test.sh <program>
program="$1"
testName=background-click
. "$(dirname "$0")/standalone-test-support.sh"

startServer
startProgram

# Left of the logo: the editor's background, no control.
xdotool mousemove --window "$window" 290 150 click 1
xdotool key Return space

# The Options button's menu opens on a press handled after the keys, so
# whatever the keys opened is open by the time the menu is (an open settings
# window keeps the menu from opening at all).
menuOrSettings() { findMenu || findSettings; }

xdotool mousemove --window "$window" 38 13 click 1
waitFor menuOrSettings || fail "the Options button opened no menu"

if findSettings; then
    fail "Return or space after a click on the background opened the Audio/MIDI settings"
fi

echo "Return and space after a click on the background opened nothing"
