#!/usr/bin/python3
"""chord-table.py KEYLOG [DBUS_MONITOR_LOG]

Splits keylog.so's log at each spontaneous press of the marker key "A" (typed
before every chord) and prints, per chord, the front filter's key events
(F; X = spontaneous, from the X server; REPOST = the copy Qt's AT-SPI bridge
posts once the screen reader's listener answered) and, from dbus-monitor,
the AT-SPI NotifyListenersSync round trips, in ms since the chord's first
event.
"""
import re
import sys

MODS = {"Control", "Alt", "Shift"}
line_re = re.compile(r"^(\d+\.\d+) (.*)$")


def read_keylog(path):
    events, offset = [], None
    for raw in open(path, errors="replace"):
        m = line_re.match(raw.rstrip("\n"))
        if not m:
            continue
        t, rest = float(m.group(1)), m.group(2)
        r = re.search(r"keylog: started realtime=(\d+\.\d+)", rest)
        if r:
            offset = float(r.group(1)) - t  # realtime - monotonic, ms
            continue
        events.append((t, rest))
    return events, offset


def read_dbus(path, offset):
    """NotifyListenersSync calls and their replies, in monotonic ms."""
    if not path or offset is None:
        return []
    calls, out = {}, []
    text = open(path, errors="replace").read()
    blocks = re.split(r"\n(?=\S)", text)
    for b in blocks:
        head = b.split("\n", 1)[0]
        tm = re.search(r"time=(\d+\.\d+)", head)
        if not tm:
            continue
        t = float(tm.group(1)) * 1000 - offset
        if "member=NotifyListenersSync" in head:
            serial = re.search(r"serial=(\d+)", head).group(1)
            sender = re.search(r"sender=(\S+)", head).group(1)
            nums = re.findall(r"(?:uint32|int32) (-?\d+)", b)
            s = re.search(r'string "(.*)"', b)
            kind = "press" if nums and nums[0] == "0" else "release"
            calls[(sender, serial)] = (t, kind, nums[1] if len(nums) > 1 else "?", s.group(1) if s else "")
        elif head.startswith("method return"):
            rs = re.search(r"reply_serial=(\d+)", head)
            dest = re.search(r"destination=(\S+)", head)
            if rs and dest and (dest.group(1), rs.group(1)) in calls:
                c = calls.pop((dest.group(1), rs.group(1)))
                consumed = "true" in b.split("\n", 1)[1] if "\n" in b else False
                out.append((c[0], t, c[1], c[2], c[3], consumed))
    for c in calls.values():
        out.append((c[0], None, c[1], c[2], c[3], None))
    return sorted(out)


def first_time(rows, pattern):
    for t, e in rows:
        if re.search(pattern, e):
            return t
    return None


def main():
    events, offset = read_keylog(sys.argv[1])
    recorded = sys.argv[3] if len(sys.argv) > 3 else None
    strays = None
    if recorded:
        # the entries after the n-th {a} marker, up to the next marker
        body = recorded.split(">", 1)[1]
        parts = re.split(r"\{a\}", body)[1:]
        strays = [re.findall(r"\{(?:shift|ctrl|alt)\}", p) for p in parts]
    summary = []
    dbus = read_dbus(sys.argv[2] if len(sys.argv) > 2 else None, offset)
    starts = []
    for i, (t, e) in enumerate(events):
        # the window, then the widget: one press
        if e.startswith("F press") and " A " in e[:20] and "spont=1" in e:
            if not starts or t - events[starts[-1]][0] > 1.0:
                starts.append(i)
    if not starts:
        print("no chord found in", sys.argv[1])
        return
    bounds = starts + [len(events)]
    for n in range(len(starts)):
        chunk = events[bounds[n]:bounds[n + 1]]
        # from the first Control event on (after the marker's own events)
        first = next((i for i, (t, e) in enumerate(chunk) if re.match(r"F \w+ +Control ", e)), None)
        if first is None:
            continue
        t0 = chunk[first][0]
        tend = chunk[-1][0]
        print("--- chord %d" % (n + 1))
        rows = []
        for t, e in chunk[first:]:
            if e.startswith(("F ", "S ")):
                # keep it short
                e = re.sub(r" scan=\d+ vk=\d+", "", e)
                e = re.sub(r" to=\S+", "", e)
                e = e.replace("spont=1", "X   ").replace("spont=0", "REPOST")
                rows.append((t, e))
        for call, ret, kind, code, text, consumed in dbus:
            if t0 - 5 <= call <= tend + 5:
                rows.append((call, "D call   NotifyListenersSync %-7s vk=%s" % (kind, code)))
                if ret is not None:
                    rows.append((ret, "D reply  (%s vk=%s, %.1f ms) consumed=%s"
                                 % (kind, code, ret - call, consumed)))
        ov_m = first_time(rows, r"^F override M +X ")
        rp_s = first_time(rows, r"^F press +Shift +REPOST")
        rp_mr = first_time(rows, r"^F release M +REPOST")
        rs = [(c, r) for c, r, k, code, _, _ in dbus if k == "press" and code == "65505" and t0 - 5 <= c <= tend]
        rtt = (rs[0][1] - rs[0][0]) if rs and rs[0][1] is not None else None
        got = ",".join(strays[n]) if strays is not None and n < len(strays) else "?"
        summary.append((n + 1, ov_m and ov_m - t0, rp_s and rp_s - t0, rtt,
                        (rp_s is not None and ov_m is not None and rp_s > ov_m), got or "-"))
        prev = (None, -10)
        for t, e in sorted(rows, key=lambda r: r[0]):
            # the window and then the widget get the same key: one line
            if e.startswith("F ") and e == prev[0] and t - prev[1] < 1.0:
                continue
            prev = (e, t)
            print("%8.1f  %s" % (t - t0, e))

    print()
    print("chord | M override (X) | Shift press re-posted | Orca round trip for Shift press | re-post after M override? | recorded between markers")
    for n, om, rps, rtt, late, got in summary:
        f = lambda v: "-" if v is None else "%.1f ms" % v
        print("%5d | %14s | %21s | %31s | %25s | %s" % (n, f(om), f(rps), f(rtt), "YES" if late else "no", got))


main()
