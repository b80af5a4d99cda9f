# orca-env.sh: sourced by orca-transcript, orca-heard, chord-probe and
# menu-probe (not run alone).
# Expects: EXE, KEY_DELAY, STEP_WAIT, DISPLAY_NUM, FULL, KEEP, ORCA_LEVEL, HERE;
# optional WITH_ORCA (default 1), QUILLEX_ENV (VAR=value words for Quillex),
# BIG_JACK3 (default 1: write the 2,000-entry macro into jack3).
# Starts Xvfb, a session bus, openbox, the AT-SPI bus, speech-dispatcher and
# Orca; defines start_quillex, keys, step, key_until; cleans up on exit.
die() { echo "orca-transcript: $*" >&2; exit 1; }
log() { echo "orca-transcript: $*" >&2; }

for tool in Xvfb openbox xdotool dbus-daemon speech-dispatcher /usr/bin/python3 \
    /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null 2>&1 || die "missing $tool (see --help for the packages)"
done
/usr/bin/python3 -c 'import orca.debug, speechd, pyatspi' 2>/dev/null ||
    die "python3 cannot import orca and speechd (packages orca, python3-speechd)"
[ -x "$EXE" ] || die "not an executable: $EXE"

EXE=$(readlink -f "$EXE")
MACOS_DIR=$(dirname "$EXE")
DRIVE=$(dirname "$(dirname "$(dirname "$MACOS_DIR")")")
APP_REL=${EXE#"$DRIVE"/}
[ -d "$DRIVE/active" ] || log "warning: $DRIVE has no active/ folder"

RUN=$(mktemp -d /tmp/orca-transcript.XXXXXX)
RUN_ID=$(basename "$RUN")
export ORCA_TRANSCRIPT_RUN=$RUN_ID
PIDS=()

# --- cleanup: only what this run started -------------------------------------
descendants() { # PID -> PID and all its descendants
    local p=$1 c
    echo "$p"
    for c in $(ps -o pid= --ppid "$p" 2>/dev/null); do descendants "$c"; done
}
marked() { # processes whose environment carries this run's marker
    local d pid
    for d in /proc/[0-9]*; do
        pid=${d#/proc/}
        [ "$pid" = "$$" ] && continue
        { tr '\0' '\n' <"$d/environ"; } 2>/dev/null | grep -qx "ORCA_TRANSCRIPT_RUN=$RUN_ID" &&
            echo "$pid"
    done
}
CLEANED=0
stop_tree() { # PID: TERM it and its descendants, wait up to 3 s, then KILL
    local t=() p i alive
    for p in $(descendants "$1"); do
        [ "$p" = "$$" ] || [ "$p" = "$PPID" ] || t+=("$p")
    done
    [ ${#t[@]} -eq 0 ] && return
    kill -TERM "${t[@]}" 2>/dev/null
    for i in $(seq 15); do
        alive=0
        for p in "${t[@]}"; do kill -0 "$p" 2>/dev/null && alive=1; done
        [ $alive = 0 ] && return
        sleep 0.2
    done
    kill -KILL "${t[@]}" 2>/dev/null
}
cleanup() {
    [ "$CLEANED" = 1 ] && return
    CLEANED=1
    local i p
    # the other way round from starting: Quillex first, Xvfb last
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        stop_tree "${PIDS[i]}" 2>/dev/null
    done
    # what a child left behind (e.g. at-spi2-registryd, reparented to init)
    for p in $(marked); do stop_tree "$p" 2>/dev/null; done
    if [ "$KEEP" = 1 ]; then
        log "run folder kept: $RUN"
    else
        rm -rf "$RUN"
    fi
}
set +m
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

start() { # NAME COMMAND... : start in the background, remember the PID
    local name=$1
    shift
    "$@" >"$RUN/log/$name.log" 2>&1 &
    PIDS+=($!)
    eval "PID_${name//-/_}=$!"
}

mkdir -p "$RUN/log" "$RUN/home" "$RUN/xdg-runtime" "$RUN/speechd/modules"
chmod 700 "$RUN/xdg-runtime"

# --- the drive copy -----------------------------------------------------------
cp -r "$DRIVE" "$RUN/drive" || die "cannot copy $DRIVE"
PEDALS=$RUN/drive/active/pedals.txt
if [ -f "$PEDALS" ] && [ "${BIG_JACK3:-1}" = 1 ]; then
    # jack3: a 2,000-entry mixed macro (500 x 4 entries)
    big="{jack3}>"
    for ((i = 0; i < 500; i++)); do big+="{a}{F5}{space}{enter}"; done
    if grep -q '^[[{]jack3[]}]>' "$PEDALS"; then
        awk -v line="$big" '/^[[{]jack3[]}]>/ { print line; next } { print }' \
            "$PEDALS" >"$PEDALS.new" && mv "$PEDALS.new" "$PEDALS"
    else
        echo "$big" >>"$PEDALS"
    fi
fi
QUILLEX=$RUN/drive/$APP_REL

# --- a private environment ----------------------------------------------------
while [ -e "/tmp/.X$DISPLAY_NUM-lock" ] || [ -e "/tmp/.X11-unix/X$DISPLAY_NUM" ]; do
    DISPLAY_NUM=$((DISPLAY_NUM + 1))
    [ "$DISPLAY_NUM" -gt 99 ] && die "no free X display number"
done
export DISPLAY=:$DISPLAY_NUM
export HOME=$RUN/home
export XDG_RUNTIME_DIR=$RUN/xdg-runtime
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export LANG=C.UTF-8 LC_ALL=C.UTF-8
export GSETTINGS_BACKEND=memory
export NO_AT_BRIDGE=0 GTK_MODULES=gail:atk-bridge
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
export SPEECHD_ADDRESS=unix_socket:$RUN/speechd.sock
unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

start xvfb Xvfb "$DISPLAY" -screen 0 1366x768x24 -nolisten tcp -noreset
for i in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getmouselocation >/dev/null 2>&1 || die "Xvfb did not start on $DISPLAY (see $RUN/log/xvfb.log)"

# session bus, in the foreground of its own PID (no --fork: it would leave us)
start dbus dbus-daemon --session --nofork --address="unix:path=$RUN/session-bus" --print-pid
for i in $(seq 50); do [ -S "$RUN/session-bus" ] && break; sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS=unix:path=$RUN/session-bus

start openbox openbox --sm-disable
start atspi /usr/libexec/at-spi-bus-launcher --launch-immediately
for i in $(seq 50); do
    AT_SPI_BUS=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ')
    [ -n "$AT_SPI_BUS" ] && break
    sleep 0.1
done
[ -n "${AT_SPI_BUS:-}" ] || die "AT-SPI bus did not start (see $RUN/log/atspi.log)"
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true \
    >/dev/null 2>&1

# speech-dispatcher: espeak-ng, sound to ALSA's null device
cp /etc/speech-dispatcher/modules/espeak-ng.conf "$RUN/speechd/modules/"
cat >"$RUN/speechd/speechd.conf" <<EOF
LogLevel 3
LogDir "$RUN/log"
DefaultVolume 100
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "en"
EOF
start speechd speech-dispatcher -s -t 0 -C "$RUN/speechd" -c unix_socket -S "$RUN/speechd.sock"
for i in $(seq 50); do [ -S "$RUN/speechd.sock" ] && break; sleep 0.1; done
[ -S "$RUN/speechd.sock" ] || die "speech-dispatcher did not start (see $RUN/log/speechd.log)"

# Orca, its debug log line-buffered
ORCA_LOG=$RUN/orca-debug.log
: >"$ORCA_LOG"
if [ "${WITH_ORCA:-1}" = 1 ]; then
start orca /usr/bin/python3 "$HERE/orca_launcher.py" "$ORCA_LOG" "$ORCA_LEVEL"
for i in $(seq 150); do
    grep -q "ATSPI registry initialized" "$ORCA_LOG" 2>/dev/null && break
    kill -0 "$PID_orca" 2>/dev/null || die "Orca exited (see $RUN/log/orca.log)"
    sleep 0.1
done
grep -q "ATSPI registry initialized" "$ORCA_LOG" 2>/dev/null || die "Orca did not start (see $ORCA_LOG)"
sleep 1
fi

# --- reading what Orca said ---------------------------------------------------
OFFSET=0
SAID=""
said_since_last() { # sets SAID to the SPEECH OUTPUT text since the last call
    local size
    size=$(stat -c %s "$ORCA_LOG")
    SAID=$(tail -c +$((OFFSET + 1)) "$ORCA_LOG" | head -c $((size - OFFSET)) |
        /usr/bin/python3 -c '
import re, sys
full = sys.argv[1] == "1"
text = sys.stdin.read()
# a SPEECH OUTPUT entry may run over several lines (indented continuation)
for m in re.finditer(r"^(\d\d:\d\d:\d\d\.\d+) - SPEECH OUTPUT: (.*?)(?=^\d\d:\d\d:\d\d\.\d+ - |^\S|\Z)", text, re.M | re.S):
    stamp, said = m.group(1), m.group(2).rstrip("\n")
    said = re.sub(r"\n {18}", "\\\\n", said)
    # drop the voice description Orca appends after the quoted text
    q = re.match(r"(\x27.*\x27)( voice=\w+)?\s*(\{[^{}]*\}|\[\{[^{}]*\}\]|)$", said, re.S)
    if q:
        said = q.group(1) + (q.group(2) or "")
    if not full and len(said) > 400:
        said = said[:400] + "... [%d characters in all]" % len(said)
    print("  %s %s" % (stamp, said))
' "$FULL")
    OFFSET=$size
}
step() { # NAME: print what was said since the previous step under this name
    said_since_last
    echo "STEP $1"
    [ -n "$SAID" ] && echo "$SAID"
}
keys() { xdotool key --delay "$KEY_DELAY" "$@"; }
settle() { sleep "$STEP_WAIT"; }
# Press KEY until Orca has said TEXT (at most N times). After each press it
# waits until Orca's log has been quiet for 0.5 s (at most 8 s): a long text
# takes Orca a while. The speech stays unread for the step that follows.
key_until() { # KEY TEXT N
    local k=$1 text=$2 n=$3 i j off=$OFFSET size last
    for ((i = 0; i < n; i++)); do
        keys "$k"
        last=$(stat -c %s "$ORCA_LOG")
        for ((j = 0, quiet = 0; j < 80 && quiet < 5; j++)); do
            sleep 0.1
            size=$(stat -c %s "$ORCA_LOG")
            if [ "$size" = "$last" ] && [ "$j" -ge 4 ]; then quiet=$((quiet + 1)); else quiet=0; fi
            last=$size
        done
        tail -c +$((off + 1)) "$ORCA_LOG" | grep -F "SPEECH OUTPUT" | grep -qF "$text" && return 0
        off=$(stat -c %s "$ORCA_LOG")
    done
    log "did not reach \"$text\" with $n x $k"
    return 1
}

start_quillex() { # start the copied Quillex, wait for its window, focus it
    start quillex env ${QUILLEX_ENV:-} "$QUILLEX"
    WIN=""
    for i in $(seq 100); do
        WIN=$(xdotool search --onlyvisible --pid "$PID_quillex" 2>/dev/null | head -1)
        [ -n "$WIN" ] && break
        kill -0 "$PID_quillex" 2>/dev/null || die "Quillex exited (see $RUN/log/quillex.log)"
        sleep 0.1
    done
    [ -n "$WIN" ] || die "no Quillex window"
    xdotool windowactivate --sync "$WIN" >/dev/null 2>&1 || xdotool windowfocus "$WIN" 2>/dev/null
}
