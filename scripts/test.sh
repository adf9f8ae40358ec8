#!/bin/sh
# Installs what is missing, builds everything and runs every test: first the
# Release build (unit tests, VST3 host test, standalone start-up), then the
# unit tests again with AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."

scripts/install-packages.sh
jobs=$(nproc)

scripts/configure-and-build.sh build Release
(cd build && xvfb-run -a ctest --output-on-failure --parallel "$jobs")

scripts/configure-and-build.sh build-sanitize Debug -DRUVELLO_SANITIZE=ON -- RuvelloTests
(cd build-sanitize \
    && ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
       LSAN_OPTIONS="suppressions=$(pwd)/../scripts/lsan.supp:print_suppressions=0" \
       UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
       xvfb-run -a ctest --output-on-failure --parallel "$jobs")
