# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

# Sourced first by the set-up's bash scripts (tools/devroot, tools/build-deb).
# A shell's background command starts with SIGINT ignored (so does a make
# test started from a script), and a script cannot trap a signal ignored at
# its start: the script starts again with it restored, so that Ctrl-C or
# kill -INT stops it wherever it was started from.
if ignored=$(awk '$1 == "SigIgn:" { print $2 }' "/proc/$$/status" 2>/dev/null) &&
    [ -n "$ignored" ] && ((16#$ignored & 2)) && env --default-signal=INT true 2>/dev/null; then
    exec env --default-signal=INT "$0" "$@"
fi
