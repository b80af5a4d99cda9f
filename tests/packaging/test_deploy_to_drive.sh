#!/usr/bin/env bash
# scripts/deploy-to-drive on temporary drives: the program and the guide at
# the top, active/ and Logs/ untouched, and a folder that is no pedal drive
# refused unless forced.
set -euo pipefail
source_dir=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
deploy() { bash "$source_dir/scripts/deploy-to-drive" --from "$build" "$@"; }

drive=$work/drive
mkdir -p "$drive/active" "$drive/Logs"
printf '[lpedal]>[escape]\n' >"$drive/active/pedals.txt"
printf 'report\n' >"$drive/Logs/20240131140509123.txt"
before=$(cd "$drive" && find active Logs -type f -exec sha256sum {} + | sort)
deploy "$drive" >/dev/null
[[ -x $drive/Quillex.app/Contents/MacOS/quillex ]] || fail "no program on the drive"
[[ -f "$drive/TD3 Quillex App Help.pdf" ]] || fail "no guide on the drive"
after=$(cd "$drive" && find active Logs -type f -exec sha256sum {} + | sort)
[[ $before == "$after" ]] || fail "active/ or Logs/ changed"
# Again, over the copy already there.
deploy "$drive" >/dev/null || fail "a second deploy"

other=$work/other
mkdir -p "$other"
if deploy "$other" 2>/dev/null; then fail "a folder without active/ was accepted"; fi
[[ -z $(ls -A "$other") ]] || fail "something was copied to a refused folder"
deploy --force "$other" >/dev/null
[[ -x $other/Quillex.app/Contents/MacOS/quillex ]] || fail "--force copied nothing"
echo "PASS: deploy-to-drive"
