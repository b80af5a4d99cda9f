#!/bin/bash
# Probe: what wev receives from vkbd and wtype in the rig's sway (no quillex).
set -u
KBT_NAME=probe
. "$(dirname "$0")/../lib.sh"
WORK=${1:-/tmp/kbtrial-probe}; mkdir -p "$WORK"; WORK=$(readlink -f "$WORK")
trap kbt_cleanup EXIT
kbt_sway_start
kbt_bg as_user stdbuf -oL wev -f wl_keyboard >"$WORK/wev.log" 2>&1
sleep 2
swaymsg_ -t get_tree | grep -E '"(app_id|focused)"' | paste -sd' ' >&2
shift || true
"$@"
sleep 1
