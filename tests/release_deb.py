# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""The Debian package as sbuild made it, in the folder that tools/build-deb
fills (or those GULVANE_DEB_DIRS names, separated by ':'), each holding a
build's .changes, .deb files and its log as build.log. lintian (pedantic,
experimental tags too, with the package's own justified overrides) finds
nothing; blhc finds no missing hardening flag; the command, the binary and
the data lie where Debian's games go and find one another. That two builds
make the same package is reprotest's to show (tools/build-deb reprotest)."""
import glob
import os
import shutil
import tempfile
import unittest

from harness.installkit import APP_ID, attempt, built_package, package_builds
from harness.runner import main


class BuiltPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folders = package_builds()
        missing = [tool for tool in ("lintian", "blhc", "dpkg-deb") if shutil.which(tool) is None]
        if missing:
            raise unittest.SkipTest("needs %s on PATH" % ", ".join(missing))
        cls.package = built_package()

    def test_lintian_finds_nothing(self):
        for folder in self.folders:
            # The .changes names the source package and every .deb of the build.
            found = glob.glob(os.path.join(folder, "*.changes"))
            self.assertEqual(len(found), 1, f"one .changes in {folder}")
            for changes in found:
                with self.subTest(changes):
                    status, output = attempt("lintian", "-EvIL", "+pedantic", "--display-experimental",
                                              "--fail-on", "none", changes)
                    self.assertEqual(status, 0, output)
                    # Notes (N:) and overridden tags (O:, with --show-overrides) aside.
                    findings = [line for line in output.splitlines()
                                if line[:2] in ("E:", "W:", "I:", "P:", "X:", "C:")]
                    self.assertEqual(findings, [])

    def test_blhc_finds_no_missing_flag(self):
        for folder in self.folders:
            with self.subTest(folder):
                log = os.path.join(folder, "build.log")
                # The package asks for every hardening flag, -z now among them,
                # which blhc checks by default only when it sees it asked for.
                status, output = attempt("blhc", "--buildd", "--bindnow", log)
                self.assertEqual((status, output), (0, ""))

    def test_layout_of_a_debian_game(self):
        unpacked = tempfile.mkdtemp(prefix="gulvane-unpacked-")
        self.addCleanup(shutil.rmtree, unpacked, True)
        status, output = attempt("dpkg-deb", "-x", self.package, unpacked)
        self.assertEqual(status, 0, output)
        for path in ("usr/games/gulvane", "usr/libexec/gulvane/gulvane", "usr/share/man/man6/gulvane.6.gz",
                     "usr/share/games/gulvane/assets/font.ttf", "usr/share/doc/gulvane/copyright",
                     f"usr/share/applications/{APP_ID}.desktop"):
            with self.subTest(path):
                self.assertTrue(os.path.isfile(os.path.join(unpacked, path)))
        # The command finds the binary and the data relative to its own
        # folder, so the unpacked tree works as the installed one does.
        with open(os.path.join(unpacked, "usr/games/gulvane"), encoding="utf-8") as launcher:
            text = launcher.read()
        self.assertIn('data="$here/../share/games/gulvane"\n', text)
        self.assertIn('binary="$here/../libexec/gulvane/gulvane"\n', text)
        # Without its data folder the command fails at once with one line.
        shutil.rmtree(os.path.join(unpacked, "usr/share/games/gulvane/assets"))
        status, output = attempt(os.path.join(unpacked, "usr/games/gulvane"))
        self.assertNotEqual(status, 0)
        self.assertEqual(len(output.splitlines()), 1, output)


if __name__ == "__main__":
    main()
