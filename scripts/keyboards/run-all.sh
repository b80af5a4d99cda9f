#!/bin/bash
# Runs the three trials against one quillex and prints their RESULT lines.
#   run-all.sh QUILLEX [WORKDIR]      (as root)
# Each trial gets its own sub-folder of WORKDIR (default: a new /tmp dir).
set -u
D=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 1 ] || { echo "usage: $0 QUILLEX [WORKDIR]" >&2; exit 1; }
W=${2:-$(mktemp -d /tmp/kbtrial-all.XXXXXX)}
mkdir -p "$W"
for t in x11 wtype vkbd; do
    "$D/run-$t.sh" "$1" "$W/$t" 2>"$W/$t.log" | tee -a "$W/results.txt"
done
echo "work dir: $W (screenshots in each sub-folder; logs in $W/*.log)"
