#!/bin/sh
# Tab reaches the buttons of the standalone program's window as it reaches
# the editor's controls: from the editor's last control it goes on to
# "Options", whose menu Return then opens, and on to the notice's
# "Settings...", which opens the Audio/MIDI settings:
#     standalone-tab-reaches-wrapper-buttons-test.sh <program>
program="$1"
testName=tab-reaches-wrapper-buttons
. "$(dirname "$0")/standalone-test-support.sh"

noMenu() { ! findMenu; }
menuOrSettings() { findMenu || findSettings; }

startServer
startProgram

# Left of the logo: the editor's background. The window has the focus, and
# none of its components: Shift-Tab goes to the editor's last control.
xdotool mousemove --window "$window" 290 150 click 1
xdotool key shift+Tab Tab Return

waitFor menuOrSettings || fail "Return after Tab from the editor's last control opened no menu: Tab did not reach Options"

if findSettings; then
    fail "Tab from the editor's last control reached Settings..., not Options"
fi

xdotool key Escape
waitFor noMenu || fail "Escape did not close the Options menu"

# A fresh program starts with its input muted, which the notice under the
# title bar says: its Settings... button comes next.
xdotool mousemove --window "$window" 290 150 click 1
xdotool key shift+Tab Tab Tab Return

waitFor findSettings || fail "Return after Tab from Options opened no Audio/MIDI settings: Tab did not reach Settings..."

echo "Tab reached Options and Settings..., and Return pressed each"
