# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""Start-up time and peak memory of the game beside its bare picture.

    python3 tools/startup.py GAME PICTURE [RUNS]

GAME is the game's binary, PICTURE bench/'s gulvane_picture, which opens the
same window and draws the same first picture from the same files with no game
behind it. Run from the folder that holds assets/, on an X display with no
other "Gulvane" window (tools/bench gives it an Xvfb of its own).

Each run, alternating between the two programs:
- start: the time of the parent's fork and exec (just before it);
- mapped: the first poll that finds the window viewable;
- first frame: the first poll that finds its probe row (y 100) not black.
  The window starts black and the first frame's sky fills that row, so this
  is when the first displayed frame has reached the X server. Polls come
  every 2 ms, so both times are late by up to that plus one round trip;
- displayed (the picture only): when its line "displayed", written right
  after its first display() returned, reached the parent; a check on the
  outside view, which should come out close to it;
- peak RSS: VmHWM of /proc/PID/status after two seconds of running, and
  ru_maxrss of the child from wait4 once it has quit (after Escape), which
  covers its whole life.
"""
import os
import select
import statistics
import subprocess
import sys
import time

from Xlib import display

from harness import find_game_window, first_frame_shown, peak_memory_kb, type_key, wait_for

RUNNING_SECONDS = 2.0
START_TIMEOUT = 60.0


def binary_writes_line(process):
    return os.path.basename(process.args[0]) == "gulvane_picture"


def one_run(client, binary):
    start = time.monotonic()
    process = subprocess.Popen([os.path.abspath(binary)], stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    result = {}
    try:
        window = None
        while "first" not in result:
            now = time.monotonic()
            if now - start > START_TIMEOUT:
                raise TimeoutError(f"{binary} showed no frame in {START_TIMEOUT:g} s")
            if process.poll() is not None:
                raise RuntimeError(f"{binary} exited with status {process.returncode} before its first frame")
            if "displayed" not in result and select.select([process.stdout], [], [], 0)[0]:
                if process.stdout.readline().strip() == b"displayed":
                    result["displayed"] = now - start
            if window is None:
                window = find_game_window(client)
                if window is not None:
                    result["mapped"] = now - start
            if window is not None and first_frame_shown(window):
                result["first"] = now - start
                break
            time.sleep(0.002)
        # The picture's line may come just after its pixels: display()
        # returns once the frame has been handed to the server.
        if binary_writes_line(process) and "displayed" not in result:
            if select.select([process.stdout], [], [], 1.0)[0] and process.stdout.readline().strip() == b"displayed":
                result["displayed"] = time.monotonic() - start
        time.sleep(RUNNING_SECONDS)
        result["hwm"] = peak_memory_kb(process.pid)
        type_key(client, window, "Escape")
        _, status, usage = wait_for(lambda: _reaped(process), 20.0, f"{binary} to quit")
        result["status"] = os.waitstatus_to_exitcode(status)
        result["maxrss"] = usage.ru_maxrss
    finally:
        if process.returncode is None and process.poll() is None:
            process.kill()
            process.wait()
    return result


def _reaped(process):
    pid, status, usage = os.wait4(process.pid, os.WNOHANG)
    if pid == 0:
        return None
    process.returncode = os.waitstatus_to_exitcode(status)  # keeps Popen from waiting again
    return pid, status, usage


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    programs = [("game", sys.argv[1]), ("picture", sys.argv[2])]
    runs = int(sys.argv[3]) if len(sys.argv) == 4 else 5
    client = display.Display()
    results = {name: [] for name, _ in programs}
    print(f"{runs} runs each, alternating; times in ms from just before fork and exec")
    print(f"{'run':<4} {'program':<8} {'mapped':>8} {'1st frame':>10} {'displayed':>10} "
          f"{'VmHWM MiB':>10} {'maxrss MiB':>11} {'exit':>5}")
    for run in range(1, runs + 1):
        for name, binary in programs:
            r = one_run(client, binary)
            results[name].append(r)
            shown = f"{r['displayed'] * 1e3:10.1f}" if "displayed" in r else f"{'-':>10}"
            print(f"{run:<4} {name:<8} {r['mapped'] * 1e3:8.1f} {r['first'] * 1e3:10.1f} {shown} "
                  f"{r['hwm'] / 1024:10.1f} {r['maxrss'] / 1024:11.1f} {r['status']:>5}", flush=True)
    print("\nMedians")
    for name, _ in programs:
        rs = results[name]
        median = lambda key: statistics.median(r[key] for r in rs)  # noqa: E731
        shown = f"{median('displayed') * 1e3:10.1f}" if all("displayed" in r for r in rs) else f"{'-':>10}"
        print(f"     {name:<8} {median('mapped') * 1e3:8.1f} {median('first') * 1e3:10.1f} {shown} "
              f"{median('hwm') / 1024:10.1f} {median('maxrss') / 1024:11.1f}")
    game, picture = (statistics.median(r["first"] for r in results[n]) for n, _ in programs)
    print(f"\nFirst frame, game minus picture: {(game - picture) * 1e3:.1f} ms")
    client.close()
    return 0 if all(r["status"] == 0 for rs in results.values() for r in rs) else 1


if __name__ == "__main__":
    sys.exit(main())
