# Sourced by the standalone program's tests: an X server and a home of the
# test's own, so runs side by side never meet, and the program started on
# them. Every wait is for a condition and has a bound. The sourcing script
# sets $program and $testName first.
set -u

fail() { echo "FAIL ($testName): $*" >&2; exit 1; }

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done

work=$(mktemp -d)
programPid=""
serverPid=""
cutterPid=""

cleanUp() {
    [ -n "$programPid" ] && kill -KILL "$programPid" 2>/dev/null
    [ -n "$cutterPid" ] && kill -TERM "$cutterPid" 2>/dev/null
    # A paused server must go on to act on its TERM.
    [ -n "$serverPid" ] && kill -CONT "$serverPid" 2>/dev/null \
        && kill -TERM "$serverPid" 2>/dev/null && wait "$serverPid" 2>/dev/null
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

# ctest ends the test at its TIMEOUT, which tests/CMakeLists.txt hands over
# here. On a loaded machine an X server has taken close to a minute to start:
# it may take as long as the test's time leaves, less what the rest of the
# test may need after it (every other wait here is bounded).
timeLimitS=${RUVELLO_TEST_TIMEOUT_S:-600}
timeAfterServerS=180
startedAtS=$(date +%s)

serverHasStarted() { test -s "$work/display"; }

# An X server on a display number it picks itself, so parallel runs never
# collide. What it says on its error output goes into the failure message.
startServer() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    serverPid=$!
    serverStartS=$(date +%s)
    deadlineS=$((startedAtS + timeLimitS - timeAfterServerS))

    until serverHasStarted; do
        if ! kill -0 "$serverPid" 2>/dev/null; then
            fail "Xvfb ended without starting; it said:
$(cat "$work/xvfb.log")"
        fi

        if [ "$(date +%s)" -ge "$deadlineS" ]; then
            fail "Xvfb did not start within $(($(date +%s) - serverStartS)) s; it said:
$(cat "$work/xvfb.log")"
        fi

        sleep 0.1
    done

    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
}

cutterHasStarted() { test -s "$work/cutter-display"; }

# Starts the connection cutter (tests/support/XConnectionCutter.c) in front
# of the X server: the display that passes through it is in $cutterDisplay.
startConnectionCutter() {
    "$1" >"$work/cutter-display" 2>"$work/cutter.log" &
    cutterPid=$!
    waitFor cutterHasStarted || fail "the connection cutter did not start; it said:
$(cat "$work/cutter.log")"
    cutterDisplay=":$(cat "$work/cutter-display")"
}

# What the program writes to its X connections goes nowhere from now on, as
# when the server has gone; the program learns it when it next writes.
cutConnections() { kill -USR1 "$cutterPid"; }

stopServer() {
    kill -TERM "$serverPid" 2>/dev/null
    wait "$serverPid" 2>/dev/null
    serverPid=""
}

findWindow() {
    window=$(xdotool search --onlyvisible --name '^Ruvello$' 2>/dev/null | head -n 1)
    [ -n "$window" ]
}

# Starts the program (with the environment given as arguments, if any), its
# output kept in $work/program.log, and waits for its window.
startProgram() {
    env "$@" "$program" >"$work/program.log" 2>&1 &
    programPid=$!
    waitFor findWindow || fail "the program's window did not appear"
    # No pointer over a control: a hovered control is drawn otherwise.
    xdotool mousemove 0 0
}

# The standalone's Audio/MIDI settings window, open on the screen: its id in $settings.
findSettings() {
    settings=$(xdotool search --onlyvisible --name '^Audio/MIDI Settings$' 2>/dev/null | head -n 1)
    [ -n "$settings" ]
}

# A JUCE pop-up menu, open on the screen: its id in $menu.
findMenu() {
    menu=$(xdotool search --onlyvisible --name '^menu$' 2>/dev/null | head -n 1)
    [ -n "$menu" ]
}

programHasEnded() { ! kill -0 "$programPid" 2>/dev/null; }

# Waits up to 20 s for the program to end, then reaps it: its exit status is
# in $status (128 + n when signal n ended it).
awaitProgramEnd() {
    waitFor programHasEnded || waitFor programHasEnded || return 1
    wait "$programPid"
    status=$?
    programPid=""
}
