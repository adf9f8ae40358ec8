#!/bin/sh
# Instructions per stereo frame of each set-up at 64, 128 and 512 frames,
# counted by callgrind (valgrind, a developer tool the build does not need).
# The counts are deterministic, unlike times on a busy machine.
#   bench/count-instructions.sh build/bench/RuvelloBench [scenario...]
set -eu
bench="${1:-build/bench/RuvelloBench}"
[ $# -gt 0 ] && shift
scenarios="${*:-chain-heavy engine-default engine-heavy processor-default processor-heavy}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

printf '%-18s %6s %12s\n' scenario frames "instr/frame"
for scenario in $scenarios; do
    for block in 64 128 512; do
        # About one second of audio after the set-up's warm-up.
        blocks=$((48000 / block))
        valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*measuredBlock*' \
                 --callgrind-out-file="$out/callgrind.out" \
                 "$bench" --count-instructions "$scenario" "$block" "$blocks" >"$out/stdout" 2>"$out/stderr"
        frames=$(sed -n 's/^frames //p' "$out/stdout")
        collected=$(sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$out/stderr")
        printf '%-18s %6s %12s\n' "$scenario" "$block" "$(awk -v c="$collected" -v f="$frames" 'BEGIN { printf "%.1f", c / f }')"
    done
done
