#!/bin/sh
# Installs what is missing, builds Ruvello (standalone program and VST3 module)
# and starts the standalone program.
set -eu
cd "$(dirname "$0")/.."

scripts/install-packages.sh
scripts/configure-and-build.sh build Release -- Ruvello_Standalone Ruvello_VST3

exec scripts/start-standalone.sh build
