#!/bin/bash
# Wayland trial with wtype: a headless sway run as a non-root user, quillex
# with Qt's Wayland plugin, driven by wtype. Three sub-runs, each on a fresh
# copy of the drive and a fresh quillex, programming the left pedal (macro):
#   a) one wtype call per key: a, Shift(+modifier state)+z, 7, F5, Escape,
#      Return, space, Tab
#   b) the same in ONE wtype call, then ß and é as text (same call)
#   c) the text "Zebra quick fox 2" (one call)
#
#   run-wtype.sh QUILLEX [WORKDIR]     (as root; the sway user is kbtrial)
#
# Env: KBTRIAL_TABS (default 12), KBTRIAL_ONLY=a|b|c (one sub-run),
#      KBTRIAL_CMDS=wtype|vkbd (default wtype): what sends the navigation
#        (Tab, Return), the editing chords Ctrl+Alt+Shift+M/D, Ctrl+S and the
#        Return closing SAVE DONE. "vkbd": the German virtual keyboard of
#        vkbd/ (a real keymap), so that only the typing under test is wtype's.
#      KBTRIAL_HOLDER=1|0 (default 1): keep one virtual keyboard (vkbd, German
#        keymap, idle) in the seat from before quillex starts, as a physical
#        keyboard is. Without it every wtype call adds and removes the seat's
#        only keyboard, Qt re-binds wl_keyboard each time, and a call's first
#        key is often lost. KBTRIAL_HOLDER_LAYOUT (default de) is its layout,
#        and with it the computer's (the keymap the compositor gives); with
#        KBT_SWAY_LAYOUT=us KBTRIAL_HOLDER_LAYOUT=us the session is a US one.
#      KBTRIAL_DRIVE, KBTRIAL_USER.
# Prints "RESULT wtype-a|b|c: <saved lpedal line>"; screenshots (grim) in WORKDIR.
set -u
KBT_NAME=wtype
. "$(dirname "$0")/lib.sh"
kbt_args "$@"
trap kbt_cleanup EXIT
trap 'exit 130' INT TERM
command -v wtype >/dev/null || die "missing wtype"
TABS=${KBTRIAL_TABS:-12}
CMDS=${KBTRIAL_CMDS:-wtype}
HOLDER=${KBTRIAL_HOLDER:-1}
[ "$CMDS" = vkbd ] && HOLDER=1
kbt_copy_drive
kbt_sway_start
if [ "$HOLDER" = 1 ]; then
    vk_start "${KBTRIAL_HOLDER_LAYOUT:-de}" # the user's keyboard, present all along
    vk_send sleep:200
fi
SUFFIX=${KBTRIAL_SUFFIX:-}
[ -z "$SUFFIX" ] && [ "$CMDS" = vkbd ] && SUFFIX=-vkcmds
[ -z "$SUFFIX" ] && [ "$HOLDER" = 0 ] && SUFFIX=-noholder

W() { # one wtype call as the session's user
    log "wtype $*"
    as_user wtype "$@" || log "wtype failed: $*"
    sleep 0.3
}
# The commands: by wtype, or by the German virtual keyboard.
if [ "$CMDS" = vkbd ]; then
    chord() { vk_send "ctrl+alt+shift+$1" sleep:300; } # Ctrl+Alt+Shift+X
    navigate() { vk_send $(printf 'Tab %.0s' $(seq "$TABS")) Return; }
    save() { vk_send ctrl+s; }
    enter() { vk_send Return sleep:300; }
else
    chord() { W -M ctrl -M alt -M shift -k "$1" -m shift -m alt -m ctrl; } # Ctrl+Alt+Shift+X
    navigate() {
        local tabs=()
        for _ in $(seq "$TABS"); do tabs+=(-k Tab); done
        W "${tabs[@]}" # to the left pedal's Configure button
        W -k Return    # Configure
    }
    save() { W -M ctrl -k s -m ctrl; }
    enter() { W -k Return; }
fi

subrun() { # subrun LABEL, then the typing steps as function typing_LABEL
    local label=$1$SUFFIX
    kbt_copy_drive
    chown -R "$KBT_USER:" "$WORK/drive"
    kbt_quillex_wayland
    kbt_shot "wtype-$label-1-start"
    navigate                 # Tab to the left pedal's Configure, Return
    sleep 0.5
    chord m                  # Multiple Actions (Macro)
    sleep 0.5
    kbt_shot "wtype-$label-2-macro-mode"
    "typing_$1"
    sleep 1
    kbt_shot "wtype-$label-3-before-done"
    chord d                  # Done
    sleep 0.8
    save                     # Ctrl+S
    kbt_wait_saved 10 || log "pedals.txt did not change within 10 s"
    sleep 1
    kbt_shot "wtype-$label-4-save-done"
    enter                    # dismisses SAVE DONE
    sleep 0.5
    kbt_result "wtype-$label"
    # This sub-run's quillex ends here (only it: by its own pid group).
    kill -TERM -- "-$QPID" 2>/dev/null
    sleep 1
}

typing_a() {
    W a
    W -M shift -k z -m shift
    W 7
    W -k F5
    W -k Escape
    W -k Return
    W ' '
    W -k Tab
}
typing_b() {
    W a -M shift -k z -m shift 7 -k F5 -k Escape -k Return -k space -k Tab 'ßé'
}
typing_c() {
    W 'Zebra quick fox 2'
}

for label in a b c; do
    [ -n "${KBTRIAL_ONLY:-}" ] && [ "$KBTRIAL_ONLY" != "$label" ] && continue
    subrun "$label"
done
