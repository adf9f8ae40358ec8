#!/bin/sh
# Started without a reachable display, the standalone start script says what
# it needs and where the plug-in is, and fails, instead of letting JUCE crash.
set -u
script="$1"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir -p "$folder/Ruvello_artefacts/Release/VST3/Ruvello.vst3"
# Started by mistake, this program would prove that the check let it through.
mkdir -p "$folder/Ruvello_artefacts/Release/Standalone"
printf '#!/bin/sh\necho started\nexit 0\n' > "$folder/Ruvello_artefacts/Release/Standalone/Ruvello"
chmod +x "$folder/Ruvello_artefacts/Release/Standalone/Ruvello"

fail() { echo "FAIL: $*" >&2; exit 1; }

# case name | how the script is started
for case in unset empty unreachable; do
    case "$case" in
        unset)       output=$(env -u DISPLAY "$script" "$folder" 2>&1) ;;
        empty)       output=$(env DISPLAY= "$script" "$folder" 2>&1) ;;
        # No X server listens on display 4242.
        unreachable) output=$(env DISPLAY=:4242 "$script" "$folder" 2>&1) ;;
    esac
    status=$?

    [ "$status" -ne 0 ] || fail "$case display: exit status 0"
    case "$output" in
        *started*) fail "$case display: the program was started" ;;
    esac
    case "$output" in
        *"needs a graphical desktop session"*) ;;
        *) fail "$case display: no word of the desktop session in: $output" ;;
    esac
    case "$output" in
        *"$folder/Ruvello_artefacts/Release/VST3/Ruvello.vst3"*) ;;
        *) fail "$case display: the VST3 module's path is missing from: $output" ;;
    esac
done

# On the display the tests run on, the program itself is started.
if [ -n "${DISPLAY:-}" ]; then
    output=$("$script" "$folder" 2>&1) || fail "on display $DISPLAY: exit status $?"
    [ "$output" = started ] || fail "on display $DISPLAY the program was not started: $output"
else
    echo "no display to start on: the positive case was not run"
fi

echo "start-standalone: passed"
