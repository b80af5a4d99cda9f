#!/bin/sh
# Builds vkbd into OUT (default /tmp/quillex-vkbd): the protocol code is
# generated there from the hand-written XML.
# Needs: libwayland-dev libxkbcommon-dev (wayland-scanner is in libwayland-dev), gcc.
set -e
src=$(cd "$(dirname "$0")" && pwd)
out=${1:-/tmp/quillex-vkbd}
mkdir -p "$out"
cd "$out"
wayland-scanner client-header "$src/virtual-keyboard-unstable-v1.xml" virtual-keyboard-unstable-v1-client-protocol.h
wayland-scanner private-code "$src/virtual-keyboard-unstable-v1.xml" virtual-keyboard-unstable-v1-protocol.c
cc -O2 -Wall -Wextra -I"$out" -o vkbd "$src/vkbd.c" virtual-keyboard-unstable-v1-protocol.c $(pkg-config --cflags --libs wayland-client xkbcommon)
