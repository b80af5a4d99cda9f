#!/bin/bash
# Wayland trial with a virtual keyboard that has the standard German keymap
# (vkbd/vkbd: zwp_virtual_keyboard_v1, keymap compiled by libxkbcommon for
# layout "de", real key presses by evdev code, real Shift presses, modifiers
# computed by an xkb_state). A headless sway run as a non-root user, quillex
# with Qt's Wayland plugin. The left pedal is programmed in macro mode with
# the German keyboard's keys a, Shift+Z, 7, F5, Escape, Return, space, Tab,
# ß, dead acute, e; then Done and Save.
#
#   run-vkbd.sh QUILLEX [WORKDIR]     (as root; the sway user is kbtrial)
#
# Env: KBTRIAL_TABS (default 12), KBTRIAL_LAYOUT (default de),
#      KBTRIAL_VKBD_EARLY (default 1: the keyboard is created before quillex
#        starts; 0: after its window is up, the case that may lose a key),
#      KBTRIAL_VKBD_PRIME (default 1: the new keyboard first taps Shift
#        before the navigation; 0: the first key sent is the first Tab),
#      KBTRIAL_VKBD_SPLIT (default 0; 1: the typed keys come from a SECOND,
#        new keyboard whose first key is the 'a', to see whether a new
#        keyboard's first key is lost),
#      KBTRIAL_VKBD_SETTLE (ms vkbd waits after creating its keyboard, default 0),
#      KBTRIAL_VKBD_KEYS (the tokens typed into the macro, default the list
#        above; e.g. "@ € a" for AltGr+Q, AltGr+E and a on the German keymap),
#      KBTRIAL_DRIVE, KBTRIAL_USER.
# Prints "RESULT vkbd: <saved lpedal line>"; screenshots (grim) in WORKDIR.
set -u
KBT_NAME=vkbd
. "$(dirname "$0")/lib.sh"
kbt_args "$@"
trap kbt_cleanup EXIT
trap 'exit 130' INT TERM
vk_build
LAYOUT=${KBTRIAL_LAYOUT:-de}
TABS=${KBTRIAL_TABS:-12}
PRIME=${KBTRIAL_VKBD_PRIME:-1}
EARLY=${KBTRIAL_VKBD_EARLY:-1}
SPLIT=${KBTRIAL_VKBD_SPLIT:-0}
kbt_copy_drive
KBT_SWAY_LAYOUT=$LAYOUT kbt_sway_start
# One keyboard for the whole run, fed line by line (see lib.sh). By default
# it is there before quillex starts, as a physical keyboard is: a keyboard
# that appears while Qt runs and is the seat's only one loses its first key
# now and then (Qt binds wl_keyboard only when the seat gains the keyboard).
if [ "$EARLY" = 1 ]; then vk_start "$LAYOUT"; vk_send sleep:200; fi
kbt_quillex_wayland
kbt_shot vkbd-1-start
[ "$EARLY" = 1 ] || vk_start "$LAYOUT"
[ "$PRIME" = 1 ] && vk_send Shift_L sleep:300
tabs=$(printf 'Tab %.0s' $(seq "$TABS"))
vk_send $tabs
vk_send Return          # Configure
vk_send sleep:500 ctrl+alt+shift+m sleep:500 # Multiple Actions (Macro)
kbt_shot vkbd-2-macro-mode
if [ "$SPLIT" = 1 ]; then
    vk_stop
    vk_start "$LAYOUT"
fi
# The German keyboard's keys: a, Shift+Z, 7, F5, Escape, Return, space, Tab,
# ß, the dead acute key, e.
# shellcheck disable=SC2086 # the tokens are words
vk_send ${KBTRIAL_VKBD_KEYS:-a shift+z 7 F5 Escape Return space Tab ß dead_acute e}
sleep 1
kbt_shot vkbd-3-before-done
vk_send ctrl+alt+shift+d sleep:800 # Done
vk_send ctrl+s                     # Save
kbt_wait_saved 10 || log "pedals.txt did not change within 10 s"
sleep 1
kbt_shot vkbd-4-save-done
vk_send Return sleep:500           # dismisses SAVE DONE
vk_stop
kbt_result vkbd
