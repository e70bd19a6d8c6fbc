# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""The Debian package that tools/build-deb built with sbuild: its control
fields and contents. Its life on a system (installed, played, purged) is
piuparts' and autopkgtest's, which tools/build-deb runs beside this."""
import os
import re
import shutil
import unittest

from harness.installkit import built_package, run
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


if __name__ == "__main__":
    main()
