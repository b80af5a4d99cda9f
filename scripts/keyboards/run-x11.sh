#!/bin/bash
# X11 trial: Xvfb + openbox, German keymap (setxkbmap de), quillex on a copy of
# the demo drive; the left pedal is programmed in macro mode by typing with
# xdotool as a German keyboard user would, then Done and Save.
#
#   run-x11.sh QUILLEX [WORKDIR]
#
# Env: KBTRIAL_DISPLAY (first display number tried, default 77),
#      KBTRIAL_LAYOUT (default de), KBTRIAL_TABS (Tabs from the first focused
#      control to the left pedal's Configure button, default 12),
#      KBTRIAL_DELAY (seconds between keys, default 0.3), KBTRIAL_DRIVE.
# Prints "RESULT x11: <saved lpedal line>"; screenshots in WORKDIR/*.png.
set -u
KBT_NAME=x11
. "$(dirname "$0")/lib.sh"
kbt_args "$@"
trap kbt_cleanup EXIT
trap 'exit 130' INT TERM

for t in Xvfb openbox xdotool setxkbmap import; do
    command -v $t >/dev/null || die "missing $t (apt-get install xvfb openbox xdotool x11-xkb-utils imagemagick)"
done
LAYOUT=${KBTRIAL_LAYOUT:-de}
TABS=${KBTRIAL_TABS:-12}
DELAY=${KBTRIAL_DELAY:-0.3}

# A display number nobody uses (never another session's display).
n=${KBTRIAL_DISPLAY:-77}
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
export DISPLAY=:$n
log "display $DISPLAY, work dir $WORK, drive copied from $DRIVE_SRC"

kbt_copy_drive
kbt_bg Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
sleep 0.5
kbt_bg openbox >"$WORK/openbox.log" 2>&1
sleep 1
setxkbmap -layout "$LAYOUT" || die "setxkbmap $LAYOUT failed"
setxkbmap -query | sed 's/^/  xkb: /' >&2

# The program, as a German user starts it (locale: the only UTF-8 one here).
export LANG=${KBTRIAL_LANG:-C.UTF-8} LC_ALL=
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$WORK/xdg-runtime
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
kbt_bg "$QUILLEX" "$PEDALS" >"$WORK/quillex-x11.log" 2>&1
QPID=$LAST_PID
WIN=$(timeout 30 xdotool search --sync --onlyvisible --pid "$QPID" 2>/dev/null | head -1)
[ -n "$WIN" ] || die "no quillex window within 30 s"
sleep 1.5
xdotool windowactivate --sync "$WIN" 2>/dev/null || xdotool windowfocus --sync "$WIN"
sleep 0.5
import -window root "$WORK/x11-1-start.png"

key() { # key KEYSPEC... (xdotool names, through the current keymap)
    for k in "$@"; do
        log "key $k"
        xdotool key --clearmodifiers "$k"
        sleep "$DELAY"
    done
}

# Tab to the left pedal's Configure button and press it.
for _ in $(seq "$TABS"); do xdotool key --clearmodifiers Tab; sleep 0.15; done
sleep 0.3
import -window root "$WORK/x11-2-tabbed.png"
key Return
sleep 0.5
key ctrl+alt+shift+m # Multiple Actions (Macro)
sleep 0.5

# What a German keyboard user types: a, Shift+Z, 7, F5, Escape, Return,
# space, Tab, then the dead acute key followed by e.
key a shift+z 7 F5 Escape Return space Tab dead_acute e
sleep 1
import -window root "$WORK/x11-3-before-done.png"

key ctrl+alt+shift+d # Done
sleep 0.8
import -window root "$WORK/x11-4-after-done.png"
key ctrl+s # Save
if ! kbt_wait_saved 10; then log "pedals.txt did not change within 10 s"; fi
sleep 1
import -window root "$WORK/x11-5-save-done.png"
key Return # dismisses "SAVE DONE"
sleep 0.5
kbt_result x11
