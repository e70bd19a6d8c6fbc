"""Every file of the tree says its copyright and licence, in SPDX lines of
its own or through REUSE.toml: reuse lint (Debian's reuse) passes."""
import os
import shutil
import subprocess
import unittest

SOURCE_DIR = os.environ.get("GULVANE_SOURCE_DIR",
                            os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Reuse(unittest.TestCase):
    def test_reuse_lint(self):
        if shutil.which("reuse") is None:
            self.skipTest("needs reuse on PATH")
        done = subprocess.run(["reuse", "--root", SOURCE_DIR, "lint"], stdin=subprocess.DEVNULL,
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
