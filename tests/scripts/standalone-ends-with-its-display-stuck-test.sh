#!/bin/sh
# The standalone program ends on a signal even while its X server does not
# answer (paused, as a display or a device that hangs leaves it):
#     standalone-ends-with-its-display-stuck-test.sh <program> TERM|INT|HUP|TERM+HUP
# One signal: the program tries to close as its close button does and, when
# that cannot finish, ends by itself a few seconds later. A second signal
# ends it at once: the program must have ended by that second signal.
program="$1"
signals="$2"
testName=$signals
. "$(dirname "$0")/standalone-test-support.sh"

first=${signals%%+*}
second=${signals#"$first"}
second=${second#+}

signalNumber() {
    case "$1" in
        HUP) echo 1 ;;
        INT) echo 2 ;;
        TERM) echo 15 ;;
        *) fail "unknown signal: $1" ;;
    esac
}

# Whether the program catches signal $1 (a bit of SigCgt in /proc).
catches() {
    caught=$(awk '/^SigCgt:/ { print $2 }' "/proc/$programPid/status" 2>/dev/null)
    [ -n "$caught" ] && [ $(((0x$caught >> ($(signalNumber "$1") - 1)) & 1)) -eq 1 ]
}

noLongerCatches() { ! catches "$1"; }

startServer
startProgram
catches "$first" || fail "the program does not catch SIG$first"

kill -STOP "$serverPid"
kill -"$first" "$programPid"

if [ -n "$second" ]; then
    # Sent only once the first one has been taken: two at once arrive in
    # either order.
    waitFor noLongerCatches "$second" || fail "after SIG$first the program still catches SIG$second"
    kill -"$second" "$programPid"
    awaitProgramEnd || fail "SIG$second after SIG$first did not end the program within 20 s"
    expected=$((128 + $(signalNumber "$second")))
    [ "$status" -eq "$expected" ] \
        || fail "the program exited with status $status, not ended by SIG$second (status $expected)"
else
    awaitProgramEnd || fail "SIG$first did not end the program within 20 s while its X server was paused"
fi

kill -CONT "$serverPid"
echo "with its X server paused, the program ended with status $status on SIG$signals"
