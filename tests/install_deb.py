"""The Debian package made by cpack: its control fields, and its whole life
in a fresh copy of the root (installed with apt, played, purged)."""
import glob
import os
import re
import shutil
import tempfile
import unittest

from harness.installkit import BUILD_DIR, ScratchRoot, require_build, run, stop_descendants
from harness import WINDOW_SIZE, WINDOW_TITLE, Display, GameRun


def make_package(folder):
    """cpack -G DEB from the build folder, the package written into folder."""
    run("cpack", "-G", "DEB", "-B", folder, "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"),
        cwd=BUILD_DIR)
    packages = glob.glob(os.path.join(folder, "gulvane_*.deb"))
    if len(packages) != 1:
        raise AssertionError(f"cpack made {packages} in {folder}")
    return packages[0]


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_build("cpack", "dpkg-deb", "dpkg-shlibdeps")
        cls.scratch = tempfile.mkdtemp(prefix="gulvane-deb-")
        cls.addClassCleanup(shutil.rmtree, cls.scratch, True)
        cls.package = make_package(cls.scratch)

    def field(self, name):
        return run("dpkg-deb", "--field", self.package, name).strip()

    def test_control_fields(self):
        self.assertEqual(os.path.basename(self.package), "gulvane_1.0.0_amd64.deb")
        for name, expected in [("Package", "gulvane"), ("Version", "1.0.0"), ("Section", "games")]:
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
        self.assertEqual([p for p in paths if not p.startswith("./usr/")], [])
        for path in ("./usr/bin/gulvane", "./usr/libexec/gulvane/gulvane", "./usr/share/gulvane/assets/bg.png"):
            with self.subTest(path):
                self.assertIn(path, paths)


class PackageInFreshRoot(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_build("cpack", "dpkg-deb", "dpkg-shlibdeps")
        cls.root = ScratchRoot()
        cls.addClassCleanup(cls.root.remove)
        cls.root.check()
        cls.server = Display()

    def test_install_play_and_purge(self):
        root = self.root
        package = os.path.basename(make_package(root.exchange))
        # The copy holds the root's packages and none of the build.
        self.assertFalse(root.installed("gulvane"))
        for path in ("/usr/bin/gulvane", os.path.join(BUILD_DIR, "CMakeCache.txt")):
            with self.subTest(absent=path):
                self.assertEqual(root.sh(f"test -e '{path}' && echo present || echo absent"), "absent\n")
        before = root.file_list()

        # Offline: apt has no package lists here, so it can only take the
        # dependencies from what the root already holds.
        root.apt("install", "--yes", f"{root.INSIDE_EXCHANGE}/{package}")
        self.assertTrue(root.installed("gulvane"))

        with GameRun(self.server, root.launcher("cd / && exec gulvane"), assets=None) as game:
            try:
                self.assertEqual(game.window.get_wm_name(), WINDOW_TITLE)
                self.assertEqual(game.size(), WINDOW_SIZE)
                game.wait_drawn()
                game.key("Escape")
                status = game.wait_exit()
                self.assertEqual(status, 0, f"stderr: {game.stderr_tail()}")
                self.assertEqual(game.stdout, "")
            finally:
                stop_descendants(game.process.pid)

        root.apt("purge", "--yes", "gulvane")
        self.assertFalse(root.installed("gulvane"))
        after = root.file_list()
        self.assertEqual(sorted(after - before), [], "left behind by the purge")
        self.assertEqual(sorted(before - after), [], "removed by the install and purge")


if __name__ == "__main__":
    unittest.main(verbosity=2)
