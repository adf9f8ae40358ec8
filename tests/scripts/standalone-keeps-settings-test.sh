#!/bin/sh
# The standalone program keeps a setting the user changed when it is ended
# other than by its close button:
#     standalone-keeps-settings-test.sh <program> TERM|INT|HUP|display
# A signal must end it the way its close button does (settings saved, exit
# status 0); "display" ends its X server, as a logout does, and the program
# must have saved its settings before it went. Then the program is started
# again and must show the changed MIX, not the one it started with.
#
# Each run has an X server and a home of its own, so runs side by side never
# meet. Every wait is for a condition and has a bound.
set -u
program="$1"
ending="$2"

fail() { echo "FAIL ($ending): $*" >&2; exit 1; }

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done

work=$(mktemp -d)
programPid=""
serverPid=""

cleanUp() {
    [ -n "$programPid" ] && kill -KILL "$programPid" 2>/dev/null
    [ -n "$serverPid" ] && kill -TERM "$serverPid" 2>/dev/null && wait "$serverPid" 2>/dev/null
    rm -rf "$work"
}
trap cleanUp EXIT

# The settings file lives under HOME.
export HOME="$work/home"
mkdir "$HOME"

# Tries a command up to 100 times, 0.1 s apart.
waitFor() {
    for _ in $(seq 1 100); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# An X server on a display number it picks itself, so parallel runs never collide.
startServer() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    serverPid=$!
    waitFor test -s "$work/display" || fail "Xvfb did not start"
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
}

stopServer() {
    kill -TERM "$serverPid" 2>/dev/null
    wait "$serverPid" 2>/dev/null
    serverPid=""
}

findWindow() {
    window=$(xdotool search --onlyvisible --name '^Ruvello$' 2>/dev/null | head -n 1)
    [ -n "$window" ]
}

startProgram() {
    "$program" >/dev/null 2>&1 &
    programPid=$!
    waitFor findWindow || fail "the program's window did not appear"
    # No pointer over a control: a hovered control is drawn otherwise.
    xdotool mousemove 0 0
}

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

programHasEnded() { ! kill -0 "$programPid" 2>/dev/null; }

# First run: change MIX by one wheel notch and see the change drawn.
startServer
startProgram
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
        waitFor programHasEnded || waitFor programHasEnded || fail "SIG$ending did not end the program within 20 s"
        wait "$programPid"
        status=$?
        programPid=""
        [ "$status" -eq 0 ] || fail "after SIG$ending the program exited with status $status, not 0 as by its close button"
        ;;
    display)
        stopServer
        waitFor programHasEnded || waitFor programHasEnded || fail "the program outlived its display by 20 s"
        wait "$programPid"
        echo "after its display went, the program exited with status $?"
        programPid=""
        ;;
    *)
        fail "unknown ending: $ending"
        ;;
esac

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
