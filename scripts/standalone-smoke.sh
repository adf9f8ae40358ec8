#!/bin/sh
# Starts the standalone program on the current display, lets it run for a few
# seconds, then asks it to quit (SIGINT, which ends it as its close button
# does) and expects a clean exit.
set -u
program="$1"

if [ -z "${DISPLAY:-}" ]; then
    echo "no display: run under xvfb-run" >&2
    exit 1
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

# A private home keeps the program's settings file out of the user's.
HOME="$home" "$program" &
pid=$!

sleep 4

if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    echo "the program exited early with status $?" >&2
    exit 1
fi

kill -INT "$pid"

for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        status=$?
        [ "$status" -eq 0 ] || echo "the program quit with status $status" >&2
        exit "$status"
    fi
    sleep 0.2
done

echo "the program did not quit within 20 seconds" >&2
kill -KILL "$pid"
exit 1
