# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""The real binary started with standard descriptors closed: each closed one
is held open on /dev/null, the open ones are left as they were, and the game
plays and exits 0 on Escape."""
import itertools
import os
import shlex
import stat

from harness import BINARY, GameRun, WindowTest, main

STANDARD = {0: "standard input", 1: "standard output", 2: "standard error"}
# The shell's way of closing each descriptor for the program it starts.
CLOSE = {0: "<&-", 1: ">&-", 2: "2>&-"}
# What the harness gives the game on each descriptor it leaves open.
GIVEN = {0: "/dev/null", 1: "pipe:", 2: "stderr.txt"}
# One asset left out, so that the game writes its line while the
# descriptors are as the start left them.
MISSING = "jump.wav"


def descriptor_target(pid, number):
    return os.readlink(f"/proc/{pid}/fd/{number}")


class ClosedDescriptors(WindowTest):
    def launcher(self, closed):
        """A script that starts the game with the descriptors closed."""
        path = os.path.join(self.scratch, "closed-" + "".join(map(str, closed)) + ".sh")
        redirections = " ".join(CLOSE[n] for n in closed)
        with open(path, "w") as f:
            f.write(f"#!/bin/sh\nexec {shlex.quote(os.path.abspath(BINARY))} {redirections}\n")
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        return path

    def test_each_closed_descriptor_is_held_on_dev_null(self):
        # Every way of closing some of the three, one alone included.
        cases = [closed for count in (1, 2, 3) for closed in itertools.combinations(STANDARD, count)]
        for closed in cases:
            with self.subTest(" and ".join(STANDARD[n] for n in closed) + " closed"):
                with GameRun(self.server, self.launcher(closed), self.real_assets(without=(MISSING,))) as game:
                    game.wait_drawn()
                    # The script exec'd the game: its process is the game's.
                    pid = game.process.pid
                    for number in STANDARD:
                        target = descriptor_target(pid, number)
                        if number in closed:
                            self.assertEqual(target, "/dev/null", STANDARD[number])
                        else:
                            self.assertIn(GIVEN[number], target, f"{STANDARD[number]}, left open")
                    game.key("Escape")
                    self.assertExitsWith(game, 0)
                    self.assertEqual(game.stdout, "" if 1 in closed else f"Failed to load {MISSING}\n")


if __name__ == "__main__":
    main()
