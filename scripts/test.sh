#!/bin/sh
# Installs what is missing, builds everything and runs every test: first the
# Release build (unit tests, VST3 host test, standalone start-up), then the
# unit tests again with AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."

scripts/install-packages.sh
jobs=$(nproc)

# One X server for all test processes. Without -noreset Xvfb resets whenever
# its last client leaves, and a test connecting during that reset loses its
# connection (SIGPIPE) at random under parallel ctest.
on_display() { xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"; }

scripts/configure-and-build.sh build Release
(cd build && on_display ctest --output-on-failure --parallel "$jobs")

scripts/configure-and-build.sh build-sanitize Debug -DRUVELLO_SANITIZE=ON -- RuvelloTests
(cd build-sanitize \
    && ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
       LSAN_OPTIONS="suppressions=$(pwd)/../scripts/lsan.supp:print_suppressions=0" \
       UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
       on_display ctest --output-on-failure --parallel "$jobs")
