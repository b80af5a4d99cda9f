#!/bin/bash
# Probe: is a new virtual keyboard's first key lost by quillex (Qt wayland)?
# N separate vkbd processes each type ONE key (like N wtype calls) into a macro;
# the saved line shows how many arrived. HOLDER=1 keeps one more virtual
# keyboard alive in the seat for the whole run (started before quillex).
#   probe/first-key.sh QUILLEX WORKDIR [N]
set -u
KBT_NAME=firstkey
. "$(dirname "$0")/../lib.sh"
kbt_args "$1" "$2"
N=${3:-10}
trap kbt_cleanup EXIT
vk_build
kbt_copy_drive
kbt_sway_start
if [ "${HOLDER:-0}" = 1 ]; then vk_start de; vk_send sleep:200; fi
kbt_quillex_wayland
one() { as_user "$VKBD" --layout de --settle "${SETTLE:-0}" "$@" 2>>"$WORK/vkbd-one.log"; }
one --gap 300 Shift_L Tab Tab Tab Tab Tab Tab Tab Tab Return sleep:500 ctrl+alt+shift+m sleep:500
for i in $(seq "$N"); do one --gap 50 "${KEY:-a}"; sleep "${PAUSE:-0.3}"; done
one --gap 800 ctrl+alt+shift+d ctrl+s
kbt_wait_saved 10
one Return
kbt_result firstkey
line=$(cat "$WORK/result-firstkey.txt")
echo "keys arrived: $(grep -o "{${KEY:-a}}" <<<"$line" | wc -l) of $N (HOLDER=${HOLDER:-0})"
