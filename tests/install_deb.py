# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""The Debian package that tools/build-deb built in the buildd root: its
control fields and contents, and its whole life in a fresh copy of the root
(installed with apt, played from /, purged)."""
import configparser
import os
import re
import shutil
import unittest

from harness.installkit import APP_ID, BUILD_DIR, ScratchRoot, built_package, run, stop_descendants
from harness import WINDOW_SIZE, WINDOW_TITLE, Display, GameRun
from harness.runner import main


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.package = built_package()
        if shutil.which("dpkg-deb") is None:
            raise unittest.SkipTest("needs dpkg-deb on PATH")

    def field(self, name):
        return run("dpkg-deb", "--field", self.package, name).strip()

    def test_control_fields(self):
        self.assertEqual(os.path.basename(self.package), "gulvane_1.0.0_amd64.deb")
        for name, expected in [("Package", "gulvane"), ("Version", "1.0.0"), ("Section", "games"),
                               ("Priority", "optional"), ("Homepage", "https://gulvane.invalid/")]:
            with self.subTest(name):
                self.assertEqual(self.field(name), expected)

    def test_depends_on_the_sfml_libraries_the_binary_links(self):
        depends = [d.strip() for d in self.field("Depends").split(",")]
        for module in ("audio", "graphics", "system", "window"):
            with self.subTest(module):
                # Read off the binary, so with the library's soname version
                # and the lowest version it needs.
                self.assertTrue(any(re.fullmatch(rf"libsfml-{module}3\.\d+ \(>= 3\.[\d.]+\S*\)", d)
                                    for d in depends), depends)
        self.assertTrue(any(d.startswith("libc6 ") for d in depends), depends)

    def test_everything_lies_under_usr(self):
        paths = [line.split()[-1] for line in run("dpkg-deb", "--contents", self.package).splitlines()]
        # The archive's own top folder aside.
        self.assertEqual([p for p in paths if p != "./" and not p.startswith("./usr/")], [])
        for path in ("./usr/games/gulvane", "./usr/libexec/gulvane/gulvane",
                     "./usr/share/games/gulvane/assets/bg.png", "./usr/share/man/man6/gulvane.6.gz",
                     "./usr/share/doc/gulvane/copyright"):
            with self.subTest(path):
                self.assertIn(path, paths)


class PackageInFreshRoot(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.package = built_package()
        cls.root = ScratchRoot()
        cls.addClassCleanup(cls.root.remove)
        cls.root.check()
        cls.server = Display()

    def test_install_play_and_purge(self):
        root = self.root
        package = os.path.basename(self.package)
        shutil.copy(self.package, os.path.join(root.exchange, package))
        # The copy holds the root's packages and none of the build.
        self.assertFalse(root.installed("gulvane"))
        for path in ("/usr/games/gulvane", os.path.join(BUILD_DIR, "CMakeCache.txt")):
            with self.subTest(absent=path):
                self.assertEqual(root.sh(f"test -e '{path}' && echo present || echo absent"), "absent\n")
        before, base_before = root.file_list(), root.base_file_list()

        # Offline: apt has no package lists here, so it can only take the
        # dependencies from what the root already holds.
        root.apt("install", "--yes", f"{root.INSIDE_EXCHANGE}/{package}")
        self.assertTrue(root.installed("gulvane"))

        # Root's PATH has no /usr/games (a normal user's, from /etc/profile, has).
        with GameRun(self.server, root.launcher("cd / && exec /usr/games/gulvane"), assets=None) as game:
            try:
                self.assertEqual(game.window.get_wm_name(), WINDOW_TITLE)
                self.assertEqual(game.size(), WINDOW_SIZE)
                # The installed menu entry matches the window it starts.
                entry = configparser.ConfigParser(interpolation=None)
                entry.optionxform = str
                entry.read_string(root.sh(f"cat /usr/share/applications/{APP_ID}.desktop"))
                self.assertEqual(game.window.get_wm_class(), ("gulvane", entry["Desktop Entry"]["StartupWMClass"]))
                game.wait_drawn()
                game.key("Escape")
                status = game.wait_exit()
                self.assertEqual(status, 0, f"stderr: {game.stderr_tail()}")
                self.assertEqual(game.stdout, "")
            finally:
                stop_descendants(game.process.pid)

        root.apt("purge", "--yes", "gulvane")
        self.assertFalse(root.installed("gulvane"))
        after, base_after = root.file_list(), root.base_file_list()
        # Only what changed in the copy and not in the root beneath it.
        beneath = base_after ^ base_before
        self.assertEqual(sorted((after - before) - beneath), [], "left behind by the purge")
        self.assertEqual(sorted((before - after) - beneath), [], "removed by the install and purge")


if __name__ == "__main__":
    main()
