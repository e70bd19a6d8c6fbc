# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""How much of its time a process's main thread spends asleep in nanosleep
or clock_nanosleep (where SFML's frame limit puts it), and the longest sleep
it asked for: sampled from /proc by a process of its own, so that the
sampling keeps its pace whatever the caller does meanwhile.

    watch = SleepWatch(pid)   # sampling starts
    ...
    found = watch.stop()      # {"samples": ..., "asleep": ..., "longest": seconds}
"""
import json
import os
import select
import struct
import subprocess
import sys

# x86-64 system call numbers, and which argument points at the requested
# time: nanosleep(req, rem), clock_nanosleep(clock, flags, req, rem).
SLEEP_CALLS = {"35": 1, "230": 3}
CLOCK_NANOSLEEP = "230"
TIMER_ABSTIME = 1
SAMPLE_SECONDS = 0.0005


class SleepWatch:
    def __init__(self, pid):
        self.process = subprocess.Popen([sys.executable, "-m", __name__, str(pid)], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, env=dict(os.environ))

    def stop(self):
        """Ends the sampling and returns what it found; "error" says why
        there is nothing to find."""
        out, _ = self.process.communicate(b"")
        return json.loads(out)


def _sample(pid):
    syscall = f"/proc/{pid}/task/{pid}/syscall"
    found = {"samples": 0, "asleep": 0, "requests": 0, "longest": 0.0}
    try:
        mem = open(f"/proc/{pid}/mem", "rb", buffering=0)
        with open(syscall) as f:
            f.read()
    except OSError as e:
        return {"error": f"cannot read the game's system calls from /proc: {e}"}
    with mem:
        while not select.select([sys.stdin], [], [], SAMPLE_SECONDS)[0]:
            try:
                with open(syscall) as f:
                    first = f.read()
            except OSError:
                break  # the game is gone
            found["samples"] += 1
            words = first.split()
            if words[0] not in SLEEP_CALLS:
                continue
            found["asleep"] += 1
            if words[0] == CLOCK_NANOSLEEP and int(words[2], 16) & TIMER_ABSTIME:
                continue  # an absolute time, not a duration
            try:
                mem.seek(int(words[SLEEP_CALLS[words[0]]], 16))
                request = mem.read(16)
                with open(syscall) as f:
                    still = f.read() == first
            except OSError:
                continue
            # Read while the thread still sleeps in the same call: the
            # request is not yet overwritten by what came after it.
            if still and len(request) == 16:
                seconds, nanoseconds = struct.unpack("qq", request)
                found["requests"] += 1
                found["longest"] = max(found["longest"], seconds + nanoseconds / 1e9)
    return found


if __name__ == "__main__":
    print(json.dumps(_sample(int(sys.argv[1]))))
