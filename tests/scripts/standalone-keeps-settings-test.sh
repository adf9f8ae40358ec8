#!/bin/sh
# The standalone program keeps a setting the user changed when it is ended
# other than by its close button:
#     standalone-keeps-settings-test.sh <program> TERM|INT|HUP|display|display-dialog|display-cut
#                                       [exit-check library] [connection cutter]
# A signal must end it the way its close button does (settings saved, exit
# status 0); "display" ends its X server, as a logout does, and the program
# must have saved its settings before it went; "display-dialog" does so with
# the save preset dialog open, which has the program open its own connection
# to the server; "display-cut" has the server stop taking what the program
# writes, then has the program draw before it reads anything telling it so,
# as when the server goes while the program draws. Then the program is
# started again and must show the changed MIX, not the one it started with.
#
# The exit-check library, preloaded into the first run, reports exit() entered
# again while the program ends: undefined behaviour, which a connection lost
# after another (the program's own, closed on the way out) could cause.
program="$1"
ending="$2"
exitCheck="${3:-}"
cutter="${4:-}"
testName=$ending
. "$(dirname "$0")/standalone-test-support.sh"

# The MIX control, from the editor's layout: the editor fills the window's
# bottom at its default size of 950 x 630, and MIX sits 143 to 192 of 601
# design units down, 316 to 614 of 930 across.
locateMix() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    editorTop=$((HEIGHT - 630))
    mixX=323
    mixY=$((editorTop + 150))
    mixWidth=304
    mixHeight=51
}

readMix() {
    import -window "$window" -crop "${mixWidth}x${mixHeight}+${mixX}+${mixY}" +repage rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}

# The control is drawn (not one colour) and has stopped changing.
mixIsSettled() {
    first=$(readMix)
    sleep 0.1
    shown=$(readMix)
    [ "$first" = "$shown" ] || return 1
    colours=$(import -window "$window" -crop "${mixWidth}x${mixHeight}+${mixX}+${mixY}" +repage -format '%k' info: 2>/dev/null)
    [ "${colours:-0}" -gt 1 ]
}

mixDiffersFrom() {
    shown=$(readMix)
    [ "$shown" != "$1" ]
}

# The save preset button, from the editor's layout: 717 to 753 design units
# across, 13 to 49 down.
openSaveDialog() {
    xdotool mousemove --window "$window" 751 $((editorTop + 32)) click 1 mousemove 0 0
    waitFor xdotool search --onlyvisible --name '^Save My preset$' >/dev/null 2>&1 \
        || fail "the save preset dialog did not open"
}

# First run: change MIX by one wheel notch and see the change drawn.
startServer
set --
[ -z "$exitCheck" ] || set -- "$@" LD_PRELOAD="$exitCheck"

if [ "$ending" = display-cut ]; then
    [ -n "$cutter" ] || fail "display-cut needs the connection cutter"
    startConnectionCutter "$cutter"
    set -- "$@" DISPLAY="$cutterDisplay"
fi

startProgram "$@"
locateMix
waitFor mixIsSettled || fail "the MIX control was never drawn"
atStart=$shown
xdotool mousemove --window "$window" $((mixX + mixWidth / 2)) $((mixY + mixHeight / 2)) click 5 mousemove 0 0
waitFor mixDiffersFrom "$atStart" || fail "a wheel notch on MIX changed nothing on screen"
waitFor mixIsSettled || fail "the changed MIX control never settled"
changed=$shown
[ "$changed" != "$atStart" ] || fail "MIX came back to its start"

case "$ending" in
    TERM|INT|HUP)
        kill -"$ending" "$programPid"
        awaitProgramEnd || fail "SIG$ending did not end the program within 20 s"
        [ "$status" -eq 0 ] || fail "after SIG$ending the program exited with status $status, not 0 as by its close button"
        ;;
    display|display-dialog)
        [ "$ending" = display ] || openSaveDialog
        stopServer
        awaitProgramEnd || fail "the program outlived its display by 20 s"
        echo "after its display went, the program exited with status $status"
        ;;
    display-cut)
        cutConnections
        # A hovered control is drawn anew.
        xdotool mousemove --window "$window" $((mixX + mixWidth / 2)) $((mixY + mixHeight / 2))
        awaitProgramEnd || fail "the program outlived its display by 20 s"
        echo "after its display went as it drew, the program exited with status $status"
        ;;
    *)
        fail "unknown ending: $ending"
        ;;
esac

[ "$status" -lt 128 ] || fail "signal $((status - 128)) ended the program (exit status $status)"

! grep -F 'exit() was called again' "$work/program.log" >&2 \
    || fail "the program called exit() again while it was ending"

[ -f "$HOME/.config/Ruvello.settings" ] || fail "no settings file was written"

# Second run: MIX shows the changed value.
[ -n "$serverPid" ] || startServer
startProgram
locateMix
waitFor mixIsSettled || fail "the MIX control was never drawn after the restart"
[ "$shown" = "$changed" ] || {
    [ "$shown" = "$atStart" ] && fail "after the restart MIX shows its old value: the change was not saved"
    fail "after the restart MIX shows neither its old nor its changed value"
}

kill -TERM "$programPid"
waitFor programHasEnded
programPid=""
echo "the standalone kept MIX when ended by $ending"
