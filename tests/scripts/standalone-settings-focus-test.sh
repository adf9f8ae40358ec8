#!/bin/sh
# With no window manager, closing the standalone program's Audio/MIDI
# settings window with Escape hands the keyboard focus back to the main
# window, so that keys reach the program again without a click:
#     standalone-settings-focus-test.sh <program>
# The settings window is opened as a user does, from the Options button of
# the main window's title bar.
program="$1"
testName=settings-focus
. "$(dirname "$0")/standalone-test-support.sh"

settingsHaveGone() { ! findSettings; }

# The window that holds the X keyboard focus, as a decimal id.
focusedWindow() {
    xdotool getwindowfocus -f 2>/dev/null
}

# The X focus is on window $1 or on a window inside it.
focusIsIn() {
    focus=$(focusedWindow)
    [ -n "$focus" ] || return 1
    [ "$focus" = "$1" ] && return 0
    xwininfo -children -id "$1" 2>/dev/null | grep -q -E "^ +$(printf '0x%x' "$focus") "
}

startServer
startProgram

# The Options button at the left of JUCE's title bar opens its menu on the
# press; the menu's first item is "Audio/MIDI Settings...".

# A menu takes a click only once it has been open a moment: the click is
# repeated while the menu stays open.
chooseSettings() {
    findSettings && return 0
    findMenu && xdotool mousemove --window "$menu" 60 12 click 1
    return 1
}

xdotool mousemove --window "$window" 38 13 click 1
waitFor findMenu || fail "the Options button opened no menu"
waitFor chooseSettings || fail "the Audio/MIDI settings window did not open"
waitFor focusIsIn "$settings" || fail "the settings window never had the keyboard focus (it is on $(focusedWindow))"

xdotool key Escape
waitFor settingsHaveGone || fail "Escape did not close the settings window"
waitFor focusIsIn "$window" \
    || fail "after the settings window closed the keyboard focus is on window $(focusedWindow), not in the main window $window"

echo "the main window has the keyboard focus back from the closed settings window"
