#!/usr/bin/python3
"""Start Orca with its debug log written line by line.

Usage: orca_launcher.py DEBUG_FILE [LEVEL]

Does what /usr/bin/orca does for `--debug-file`, except that the debug file is
opened line-buffered (so every "SPEECH OUTPUT:" line is on disk at once), the
process keeps its own name (python3, not "orca": no other Orca on the machine
is looked at, touched or refused by it) and no "other Orcas" check or
`--replace` cleanup is done. Settings come from $HOME/$XDG_* as set by the
caller (orca-transcript gives it a private home).

LEVEL is "info" (default: speech, keyboard events, focus changes) or "all".
"""
import sys

if len(sys.argv) < 2:
    sys.stderr.write(__doc__)
    sys.exit(2)

debug_path = sys.argv[1]
level = sys.argv[2] if len(sys.argv) > 2 else "info"

from orca import debug  # noqa: E402

debug.debugLevel = debug.LEVEL_ALL if level == "all" else debug.LEVEL_INFO
debug.eventDebugLevel = debug.LEVEL_OFF
# buffering=1: line-buffered text file; every println ends with "\n".
debug.debugFile = open(debug_path, "w", buffering=1)

from orca import orca  # noqa: E402

manager = orca.getSettingsManager()
if not manager:
    sys.stderr.write("orca_launcher: no settings manager\n")
    sys.exit(1)
manager.activate(None, {})
sys.path.insert(0, manager.getPrefsDir())

debug.println(debug.LEVEL_INFO, "INFO: orca_launcher: about to launch Orca.", True)
sys.exit(orca.main())
