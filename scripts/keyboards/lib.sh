# Shared helpers of the kbtrial scripts (sourced, not run).
# Each script: QUILLEX=path/to/quillex, WORK=work dir (made if missing).

KBT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
KBT_PIDS=()

log() { printf '[%s %s] %s\n' "$(date +%H:%M:%S)" "${KBT_NAME:-kbtrial}" "$*" >&2; }
die() { log "FAIL: $*"; exit 1; }

# kbt_args QUILLEX [WORK]: sets QUILLEX, WORK, DRIVE_SRC.
kbt_args() {
    [ $# -ge 1 ] || die "usage: $0 QUILLEX [WORKDIR]"
    QUILLEX=$(readlink -f "$1") || die "no such file: $1"
    [ -x "$QUILLEX" ] || die "not an executable: $QUILLEX"
    WORK=${2:-}
    if [ -z "$WORK" ]; then WORK=$(mktemp -d "/tmp/kbtrial-${KBT_NAME}.XXXXXX"); fi
    mkdir -p "$WORK"
    WORK=$(readlink -f "$WORK")
    # The demo drive: $KBTRIAL_DRIVE, else the nearest build tree's drive/.
    DRIVE_SRC=${KBTRIAL_DRIVE:-}
    if [ -z "$DRIVE_SRC" ]; then
        local d
        d=$(dirname "$QUILLEX")
        while [ "$d" != / ]; do
            if [ -f "$d/drive/active/pedals.txt" ]; then DRIVE_SRC=$d/drive; break; fi
            if [ -f "$d/active/pedals.txt" ]; then DRIVE_SRC=$d; break; fi
            d=$(dirname "$d")
        done
    fi
    [ -n "$DRIVE_SRC" ] && [ -f "$DRIVE_SRC/active/pedals.txt" ] ||
        die "no demo drive found near $QUILLEX (set KBTRIAL_DRIVE=DIR holding active/pedals.txt)"
}

# kbt_copy_drive: a fresh copy of the drive's active/ folder in $WORK/drive
# (the build tree's drive is never written). Sets PEDALS.
kbt_copy_drive() {
    rm -rf "$WORK/drive"
    mkdir -p "$WORK/drive"
    cp -a "$DRIVE_SRC/active" "$WORK/drive/active"
    PEDALS=$WORK/drive/active/pedals.txt
    cp "$PEDALS" "$WORK/pedals.before.txt"
}

# kbt_bg CMD...: starts a command in the background in its own process group
# and remembers its pid, for kbt_cleanup.
kbt_bg() {
    set -m # a background job gets a process group of its own
    "$@" &
    LAST_PID=$!
    set +m
    KBT_PIDS+=($LAST_PID)
}

# Ends only the processes this script started (their process groups), newest first.
kbt_cleanup() {
    local i pid
    for ((i = ${#KBT_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${KBT_PIDS[i]}
        kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null
    done
    sleep 1
    for ((i = ${#KBT_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${KBT_PIDS[i]}
        kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null
    done
    KBT_PIDS=()
    # This run's private Wayland runtime dir (sockets), if it made one.
    case "${XDG_RUNTIME_DIR:-}" in /tmp/kbtrial-xdg-*) rm -rf "$XDG_RUNTIME_DIR" ;; esac
}

# kbt_wait_saved TIMEOUT_S: waits until pedals.txt differs from the copy made
# before the run (the save went through).
kbt_wait_saved() {
    local n=$((${1:-10} * 10))
    while [ $n -gt 0 ]; do
        cmp -s "$PEDALS" "$WORK/pedals.before.txt" || return 0
        sleep 0.1
        n=$((n - 1))
    done
    return 1
}

# kbt_line INPUT: the saved line of an input (lpedal, mpedal, ...).
kbt_line() {
    grep -aE "^[[{]$1[]}]>" "$PEDALS" || echo "(no line for $1)"
}

# kbt_result LABEL: prints the left pedal's saved line, and keeps it in
# $WORK/result-LABEL.txt.
kbt_result() {
    local label=$1 line
    if cmp -s "$PEDALS" "$WORK/pedals.before.txt"; then
        line="(NOT SAVED: pedals.txt unchanged) $(kbt_line lpedal)"
    else
        line=$(kbt_line lpedal)
    fi
    printf '%s\n' "$line" >"$WORK/result-$label.txt"
    printf 'RESULT %s: %s\n' "$label" "$line"
    # Which inputs' lines changed (the left pedal alone is right).
    local changed
    changed=$(diff "$WORK/pedals.before.txt" "$PEDALS" | sed -n 's/^> [[{]\([a-z0-9]*\)[]}]>.*/\1/p' | sort -u | paste -sd' ')
    if [ -n "$changed" ] && [ "$changed" != lpedal ]; then
        printf 'WARNING %s: the saved change is in [%s], not in lpedal alone: focus or Tab count wrong?\n' "$label" "$changed"
        diff "$WORK/pedals.before.txt" "$PEDALS" | grep '^>' | sed 's/^/  /'
    fi
}

# ---- Wayland (headless sway as a non-root user) -------------------------
KBT_USER=${KBTRIAL_USER:-kbtrial}

# as_user CMD...: runs CMD as $KBT_USER in this run's Wayland session.
as_user() {
    setpriv --reuid="$KBT_USER" --regid="$KBT_USER" --init-groups -- \
        env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$KBT_HOME" USER="$KBT_USER" \
        LOGNAME="$KBT_USER" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
        ${WAYLAND_DISPLAY:+WAYLAND_DISPLAY="$WAYLAND_DISPLAY"} LANG="${KBT_LANG:-C.UTF-8}" \
        "${KBT_USER_ENV[@]}" "$@"
}
KBT_USER_ENV=()

# kbt_sway_start: a headless sway of its own (private XDG_RUNTIME_DIR, so its
# socket never meets another session's), run as $KBT_USER. Sets
# XDG_RUNTIME_DIR, WAYLAND_DISPLAY, SWAYSOCK.
kbt_sway_start() {
    command -v sway >/dev/null || die "missing sway"
    if ! id "$KBT_USER" >/dev/null 2>&1; then
        [ "$(id -u)" = 0 ] || die "user $KBT_USER missing and not root"
        useradd -m -s /bin/bash "$KBT_USER" || die "useradd $KBT_USER"
    fi
    [ "$(id -u)" = 0 ] || die "run as root (it starts sway as the user $KBT_USER)"
    KBT_HOME=$(getent passwd "$KBT_USER" | cut -d: -f6)
    XDG_RUNTIME_DIR=$(mktemp -d "/tmp/kbtrial-xdg-${KBT_NAME}.XXXXXX")
    chown "$KBT_USER:" "$XDG_RUNTIME_DIR"
    chmod 0700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
    unset WAYLAND_DISPLAY DISPLAY SWAYSOCK
    # The work dir and the drive copy must be the user's: quillex saves there.
    chown -R "$KBT_USER:" "$WORK"
    cat >"$WORK/sway.config" <<CONF
# Minimal sway for the kbtrial rig: one headless output, no Xwayland, a
# German keyboard layout for the seat's keyboards (as a German user has it).
xwayland disable
output HEADLESS-1 resolution 1600x1000 position 0 0 bg #2e3440 solid_color
input type:keyboard xkb_layout ${KBT_SWAY_LAYOUT:-de}
focus_on_window_activation focus
default_border normal
CONF
    chown "$KBT_USER:" "$WORK/sway.config"
    local swayenv=(WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=${WLR_RENDERER:-pixman} WLR_HEADLESS_OUTPUTS=1)
    KBT_USER_ENV=("${swayenv[@]}")
    kbt_bg as_user sway -c "$WORK/sway.config" >"$WORK/sway.log" 2>&1
    KBT_USER_ENV=()
    SWAY_PID=$LAST_PID
    local n=100 s
    while [ $n -gt 0 ]; do
        s=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'wayland-*' -type s 2>/dev/null | head -1)
        [ -n "$s" ] && break
        kill -0 "$SWAY_PID" 2>/dev/null || { tail -20 "$WORK/sway.log" >&2; die "sway exited"; }
        sleep 0.1
        n=$((n - 1))
    done
    [ -n "$s" ] || die "no Wayland socket from sway"
    export WAYLAND_DISPLAY=$(basename "$s")
    sleep 0.5
    SWAYSOCK=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'sway-ipc.*' -type s | head -1)
    export SWAYSOCK
    log "sway up: XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR WAYLAND_DISPLAY=$WAYLAND_DISPLAY"
}

swaymsg_() { KBT_USER_ENV=(SWAYSOCK="$SWAYSOCK"); as_user swaymsg "$@"; local rc=$?; KBT_USER_ENV=(); return $rc; }

# kbt_quillex_wayland: starts quillex on the copy with Qt's Wayland plugin
# and waits for its window to be mapped and focused in sway.
kbt_quillex_wayland() {
    KBT_USER_ENV=(QT_QPA_PLATFORM=wayland ${KBTRIAL_QT_DEBUG:+QT_LOGGING_RULES=qt.qpa.*=true})
    kbt_bg as_user "$QUILLEX" "$PEDALS" >"$WORK/quillex-${KBT_NAME}.log" 2>&1
    KBT_USER_ENV=()
    QPID=$LAST_PID
    local n=300
    while [ $n -gt 0 ]; do
        swaymsg_ -t get_tree 2>/dev/null | grep -q '"pid": *[0-9]' && break
        kill -0 "$QPID" 2>/dev/null || { cat "$WORK/quillex-${KBT_NAME}.log" >&2; die "quillex exited"; }
        sleep 0.1
        n=$((n - 1))
    done
    [ $n -gt 0 ] || die "no quillex window in sway within 30 s"
    sleep 1.5
    swaymsg_ '[app_id=".*"] focus' >/dev/null 2>&1 || true
    sleep 0.3
    swaymsg_ -t get_tree | grep -E '"(app_id|name|focused)"' | tr -s ' ' | paste -sd' ' | cut -c1-400 >&2
}

# kbt_shot NAME: screenshot with grim (optional).
kbt_shot() {
    command -v grim >/dev/null || return 0
    as_user grim "$WORK/$1.png" 2>>"$WORK/grim.log" || log "grim failed (see grim.log)"
}

# ---- vkbd: one virtual keyboard with a real keymap, fed line by line --------
# Built outside the source tree.
VKBD=${KBTRIAL_VKBD_BUILD:-/tmp/quillex-vkbd}/vkbd
vk_build() {
    if [ ! -x "$VKBD" ] || [ "$KBT_DIR/vkbd/vkbd.c" -nt "$VKBD" ]; then
        "$KBT_DIR/vkbd/build.sh" "$(dirname "$VKBD")" || die "vkbd does not build (apt-get install libwayland-dev libxkbcommon-dev)"
    fi
}
vk_start() { # vk_start LAYOUT
    vk_build
    coproc VK { as_user "$VKBD" --layout "${1:-de}" --settle "${KBTRIAL_VKBD_SETTLE:-0}" -v --stdin 2>>"$WORK/vkbd.log"; }
    KBT_PIDS+=("$VK_PID")
    VKIN=${VK[1]} VKOUT=${VK[0]}
}
vk_send() { # vk_send TOKENS...: one line; waits until vkbd has sent it
    log "vkbd $*"
    echo "$*" >&"$VKIN"
    local ok
    read -r -t 60 ok <&"$VKOUT" || die "vkbd did not answer (see vkbd.log)"
}
vk_stop() {
    exec {VKIN}>&-
    wait "$VK_PID" 2>/dev/null
}
