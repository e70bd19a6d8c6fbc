# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""Every file of the tree says its copyright and licence, in SPDX lines of
its own or through REUSE.toml: reuse lint (Debian's reuse) passes.

reuse leaves out what .gitignore names only through git; where git is not on
PATH (the build root) it would lint the build folders too. So the tree is
linted as a copy without the folders that .gitignore names."""
import fnmatch
import os
import shutil
import subprocess
import tempfile
import unittest

from harness.runner import main

SOURCE_DIR = os.environ.get("GULVANE_SOURCE_DIR",
                            os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def ignored_names():
    """The folder patterns of .gitignore ("/build/", "__pycache__/"), as
    names to leave out wherever they are."""
    with open(os.path.join(SOURCE_DIR, ".gitignore"), encoding="utf-8") as f:
        lines = [line.strip() for line in f]
    return [line.strip("/") for line in lines if line and not line.startswith("#")] + [".git"]


class Reuse(unittest.TestCase):
    def test_reuse_lint(self):
        patterns = ignored_names()
        scratch = tempfile.mkdtemp(prefix="gulvane-reuse-")
        self.addCleanup(shutil.rmtree, scratch, True)
        tree = os.path.join(scratch, "tree")
        shutil.copytree(SOURCE_DIR, tree, symlinks=True,
                        ignore=lambda folder, names: [n for n in names
                                                      if any(fnmatch.fnmatch(n, p) for p in patterns)])
        done = subprocess.run(["reuse", "--root", tree, "lint"], stdin=subprocess.DEVNULL,
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)


if __name__ == "__main__":
    main()
