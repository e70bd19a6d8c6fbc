# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""The real game under valgrind's memcheck, played for some seconds.

    python3 tools/memcheck.py GAME [SUPPRESSIONS]

GULVANE_MEMCHECK_EXTRA adds valgrind options (say --show-leak-kinds=all or
-s); GULVANE_MEMCHECK_GEN=1 has valgrind write a suppression entry for each
record, to study new noise.

Run from the folder that holds assets/, on an X display with no other
"Gulvane" window (tools/memcheck gives it an Xvfb of its own). The game is
started under valgrind; once its first frame shows, Space is typed into its
window every PRESS_SECONDS for PLAY_SECONDS (so the bird flaps, crashes and
the game restarts), then Escape ends it. Valgrind's own log is kept in
build/memcheck/valgrind.log.

Prints valgrind's error summary and leak summary and every error or leak
record that was not suppressed. Exits 1 if a record that counts (an invalid
access, a use of an uninitialised value, a bad free, a definite or indirect
leak) has a frame in the game's own code (game/, app/), 2 if the run itself
failed; the known noise of the libraries beneath it is in the suppression
file, which names libraries only.
"""
import os
import re
import subprocess
import sys
import time

from Xlib import display

from harness import find_game_window, first_frame_shown, type_key, wait_for

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LOG_DIR = os.path.join(SOURCE_DIR, "build", "memcheck")
PLAY_SECONDS = 30.0
PRESS_SECONDS = 0.4
# Everything runs some 20 to 50 times slower under valgrind: the game
# shows some 2.5 frames a second, so 30 seconds are some 75 frames.
START_TIMEOUT = 240.0
EXIT_TIMEOUT = 600.0
# The game's own code as valgrind names it with --fullpath-after: its
# source files, or the binary itself where it has no line information.
GAME_FRAME = re.compile(r"\((?:game|app)/[^)]*\)|\bGame::|\(in [^)]*/gulvane\)")


def valgrind_command(game, suppressions, log):
    command = ["valgrind", "--tool=memcheck", "--leak-check=full",
               "--show-leak-kinds=definite,indirect", "--errors-for-leak-kinds=definite,indirect",
               "--num-callers=50", *os.environ.get("GULVANE_MEMCHECK_EXTRA", "").split(), f"--fullpath-after={SOURCE_DIR}/", f"--log-file={log}"]
    if suppressions:
        command.append(f"--suppressions={suppressions}")
    if os.environ.get("GULVANE_MEMCHECK_GEN"):
        # Suppression entries for whatever shows, to study new noise.
        command.append("--gen-suppressions=all")
    return command + [os.path.abspath(game)]


def play(process, client, started):
    def window():
        if process.poll() is not None:
            raise RuntimeError(f"the game exited with status {process.returncode} under valgrind")
        found = find_game_window(client)
        return found if found is not None and first_frame_shown(found) else None

    shown = wait_for(window, START_TIMEOUT, "the game's first frame under valgrind", interval=0.2)
    print(f"first frame after {time.monotonic() - started:.1f} s; playing for {PLAY_SECONDS:g} s", flush=True)
    presses = 0
    end = time.monotonic() + PLAY_SECONDS
    while time.monotonic() < end:
        type_key(client, shown, "space")
        presses += 1
        time.sleep(PRESS_SECONDS)
    type_key(client, shown, "Escape")
    print(f"{presses} Space presses, then Escape", flush=True)


def records(log_text):
    """The log's error and leak records: lists of lines, prefix dropped."""
    blocks, current = [], []
    for line in log_text.splitlines():
        body = re.sub(r"^==\d+== ?", "", line)
        if not body.strip():
            if current:
                blocks.append(current)
            current = []
        else:
            current.append(body)
    if current:
        blocks.append(current)
    return [b for b in blocks if any(re.match(r"\s+(at|by) 0x", line) for line in b)]


def counts(record):
    """Whether a record is one that counts: every error does, and of the
    leaks the definite and indirect ones. Possible leaks and reachable
    blocks show only when asked for (GULVANE_MEMCHECK_EXTRA)."""
    head = record[0]
    return "are possibly lost" not in head and "are still reachable" not in head


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    game = sys.argv[1]
    suppressions = sys.argv[2] if len(sys.argv) == 3 else None
    os.makedirs(LOG_DIR, exist_ok=True)
    log = os.path.join(LOG_DIR, "valgrind.log")
    started = time.monotonic()
    process = subprocess.Popen(valgrind_command(game, suppressions, log), stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    client = display.Display()
    try:
        play(process, client, started)
        code = process.wait(timeout=EXIT_TIMEOUT)
    except BaseException:
        process.kill()
        process.wait()
        raise
    finally:
        client.close()
    print(f"the game exited with status {code} after {time.monotonic() - started:.1f} s\n")

    with open(log) as f:
        text = f.read()
    summary = [re.sub(r"^==\d+== ?", "", line) for line in text.splitlines()
               if re.search(r"(ERROR SUMMARY|LEAK SUMMARY|definitely lost|indirectly lost|possibly lost|"
                            r"still reachable|suppressed):", line)]
    print("\n".join(summary))

    found = [r for r in records(text) if counts(r)]
    ours = [r for r in found if any(GAME_FRAME.search(line) for line in r)]
    for r in found:
        print("\n" + ("[the game's code] " if r in ours else "[libraries only] ") + "\n".join(r))
    print(f"\n{len(found)} records that count not suppressed, {len(ours)} of them with the game's code in them; "
          f"full log: {os.path.relpath(log, SOURCE_DIR)}")
    if code != 0:
        print(f"memcheck: the game exited with status {code}")
        return 2
    return 1 if ours else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (OSError, RuntimeError, TimeoutError, subprocess.TimeoutExpired) as failure:
        print(f"memcheck: {failure}")
        sys.exit(2)
