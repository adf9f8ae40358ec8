#!/bin/sh
# Started without a display, the standalone start script says what it needs
# and where the plug-in is, and fails, instead of letting JUCE crash.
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

for display in unset empty; do
    if [ "$display" = unset ]; then
        output=$(env -u DISPLAY "$script" "$folder" 2>&1)
    else
        output=$(env DISPLAY= "$script" "$folder" 2>&1)
    fi
    status=$?

    [ "$status" -ne 0 ] || fail "DISPLAY $display: exit status 0"
    case "$output" in
        *started*) fail "DISPLAY $display: the program was started" ;;
    esac
    case "$output" in
        *"needs a graphical desktop session"*) ;;
        *) fail "DISPLAY $display: no word of the desktop session in: $output" ;;
    esac
    case "$output" in
        *"$folder/Ruvello_artefacts/Release/VST3/Ruvello.vst3"*) ;;
        *) fail "DISPLAY $display: the VST3 module's path is missing from: $output" ;;
    esac
done

# With a display the program itself is started.
output=$(env DISPLAY=:0 "$script" "$folder" 2>&1) || fail "with a display: exit status $?"
[ "$output" = started ] || fail "with a display the program was not started: $output"

echo "start-standalone: passed"
