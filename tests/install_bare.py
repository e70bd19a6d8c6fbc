# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""The game configured and built with plain CMake in a fresh copy of the root
from which the test tools have been removed: the tests are left out with a
warning, and the game builds."""
import os
import shutil
import unittest

from harness.installkit import SOURCE_DIR, ScratchRoot
from harness.runner import main

# What the tests need beyond the game's own build: GoogleTest, the Python X
# library and the X server.
TEST_PACKAGES = ("libgtest-dev", "googletest", "python3-xlib", "xvfb")


class BuildWithoutTestTools(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = ScratchRoot()
        cls.addClassCleanup(cls.root.remove)
        cls.root.check()
        present = [p for p in TEST_PACKAGES if cls.root.installed(p)]
        cls.root.apt("remove", "--yes", *present)
        # Only the sources: no build folder, no repository.
        cls.sources = os.path.join(cls.root.INSIDE_EXCHANGE, "src")
        shutil.copytree(SOURCE_DIR, os.path.join(cls.root.exchange, "src"),
                        ignore=shutil.ignore_patterns("build", "build-*", ".git", "__pycache__"))

    def test_test_tools_are_gone(self):
        for package in TEST_PACKAGES:
            with self.subTest(package):
                self.assertFalse(self.root.installed(package))

    def test_configure_warns_and_the_game_builds(self):
        build = os.path.join(self.root.INSIDE_EXCHANGE, "build")
        # CMake wraps its warnings, so words are compared, not lines.
        configured = " ".join(self.root.run("cmake", "-S", self.sources, "-B", build).split())
        self.assertIn("The tests are left out of this build.", configured)
        for missing in ("GoogleTest (libgtest-dev)", "python3-xlib", "Xvfb (xvfb)"):
            with self.subTest(missing):
                self.assertIn(missing, configured)
        self.root.run("cmake", "--build", build, "--parallel", str(os.cpu_count() or 1))
        game = os.path.join(self.root.exchange, "build", "gulvane")
        self.assertTrue(os.access(game, os.X_OK), f"no game binary at {game}")

    def test_configure_stops_where_the_tests_are_required(self):
        build = os.path.join(self.root.INSIDE_EXCHANGE, "build-required")
        status, output = self.root.attempt("cmake", "-S", self.sources, "-B", build, "-DGULVANE_REQUIRE_TESTS=ON")
        self.assertNotEqual(status, 0, output)
        self.assertIn("The tests need GoogleTest (libgtest-dev)", output)


if __name__ == "__main__":
    main()
