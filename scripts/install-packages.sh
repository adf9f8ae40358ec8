#!/bin/sh
# Installs what building, running and testing Ruvello needs on Debian 12,
# asking apt only for what is missing.
set -eu

packages="juce-modules-source cmake g++ pkg-config libgtest-dev libbenchmark-dev libx11-dev
          libxtst-dev xvfb xauth x11-utils openbox fonts-open-sans fonts-dejavu-core
          xdotool imagemagick"

missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=""
else
    sudo="sudo"
fi

echo "Installing:$missing"
$sudo apt-get update
# shellcheck disable=SC2086
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
