#!/bin/sh
# Configures and builds one build folder: configure-and-build.sh <folder> <build type> [cmake options...] [-- targets...]
set -eu
folder="$1"; type="$2"; shift 2

options=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    options="$options $1"; shift
done
[ $# -gt 0 ] && shift

# A compiler cache speeds up rebuilds where one is installed; nothing needs it.
if command -v ccache >/dev/null 2>&1; then
    options="$options -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi

jobs=$(nproc)
# shellcheck disable=SC2086
cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE="$type" $options

if [ $# -gt 0 ]; then
    for target in "$@"; do
        cmake --build "$folder" --parallel "$jobs" --target "$target"
    done
else
    cmake --build "$folder" --parallel "$jobs"
fi
