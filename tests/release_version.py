# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""The release's version and date, written once in NEWS, as the build made
them reach the project version, the metainfo and the man page; the Debian
changelog, written by hand, names the same release. The man page is clean to
man's own checks and names the data folder the install uses."""
import email.utils
import os
import re
import shutil
import subprocess
import unittest
import xml.etree.ElementTree as ElementTree

from harness.installkit import APP_ID
from harness.runner import main

BUILD_DIR = os.environ.get("GULVANE_BUILD_DIR", "")
SOURCE_DIR = os.environ.get("GULVANE_SOURCE_DIR",
                            os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def output_of(*command, env=None):
    done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True, env=env)
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(command)} exited with status {done.returncode}:\n{done.stderr}")
    return done.stdout, done.stderr


def cache_value(name):
    with open(os.path.join(BUILD_DIR, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            key, _, value = line.rstrip("\n").partition("=")
            if key.split(":")[0] == name:
                return value
    raise AssertionError(f"{name} is not in the build's CMakeCache.txt")


class Release(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not BUILD_DIR or not os.path.isfile(os.path.join(BUILD_DIR, "CMakeCache.txt")):
            raise unittest.SkipTest("GULVANE_BUILD_DIR does not name a configured build folder")
        with open(os.path.join(SOURCE_DIR, "NEWS"), encoding="utf-8") as news:
            first = news.readline().rstrip("\n")
        match = re.fullmatch(r"Gulvane (\d+\.\d+\.\d+) \((\d{4}-\d\d-\d\d)\)", first)
        if match is None:
            raise AssertionError(f"NEWS starts with no release line: {first!r}")
        cls.version, cls.date = match.groups()
        cls.man_page = os.path.join(BUILD_DIR, "gulvane.6")

    def test_project_version(self):
        self.assertEqual(cache_value("CMAKE_PROJECT_VERSION"), self.version)

    def test_metainfo_release(self):
        root = ElementTree.parse(os.path.join(BUILD_DIR, f"{APP_ID}.metainfo.xml")).getroot()
        # The newest release comes first.
        newest = root.find("releases/release")
        self.assertEqual((newest.get("version"), newest.get("date")), (self.version, self.date))

    def test_man_page_header(self):
        with open(self.man_page, encoding="utf-8") as page:
            headers = [line for line in page if line.startswith(".TH ")]
        self.assertEqual(headers, [f'.TH GULVANE 6 "{self.date}" "Gulvane {self.version}" "Games"\n'])

    def test_debian_changelog_names_the_release(self):
        if shutil.which("dpkg-parsechangelog") is None:
            self.skipTest("needs dpkg-parsechangelog (dpkg-dev) on PATH")
        changelog = os.path.join(SOURCE_DIR, "debian", "changelog")
        fields = {}
        for name in ("Version", "Date", "Distribution"):
            fields[name] = output_of("dpkg-parsechangelog", "-l", changelog, "-S", name)[0].strip()
        # A native package: the upstream version with no Debian revision.
        self.assertEqual(fields["Version"], self.version)
        self.assertEqual(email.utils.parsedate_to_datetime(fields["Date"]).date().isoformat(), self.date)
        self.assertEqual(fields["Distribution"], "unstable")

    def test_man_page_is_clean_to_man(self):
        if shutil.which("man") is None:
            self.skipTest("needs man (man-db) on PATH")
        # man sends groff's warnings to standard error; none is expected.
        environment = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        text, warnings = output_of("man", "--warnings", "-l", "-P", "cat", self.man_page, env=environment)
        self.assertEqual(warnings, "")
        with self.subTest("sections"):
            for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "CONTROLS", "FILES",
                            "DIAGNOSTICS", "EXIT STATUS"):
                self.assertRegex(text, rf"(?m)^{heading}$")

    def test_man_page_is_clean_to_mandoc(self):
        if shutil.which("mandoc") is None:
            self.skipTest("needs mandoc on PATH")
        # mandoc's lint reads the page more strictly than groff (an empty
        # link block, say); style remarks aside, it finds nothing.
        done = subprocess.run(["mandoc", "-Tlint", "-W", "warning", self.man_page],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, check=False)
        self.assertEqual((done.returncode, done.stdout), (0, ""))

    def test_man_page_names_the_installed_data_folder(self):
        prefix = cache_value("CMAKE_INSTALL_PREFIX")
        data = cache_value("GULVANE_INSTALL_DATADIR")
        folder = data if os.path.isabs(data) else f"{prefix}/{data}"
        with open(self.man_page, encoding="utf-8") as page:
            names = [line.rstrip("\n") for line in page if line.startswith(".I /")]
        self.assertIn(f".I {folder}/assets", names)


if __name__ == "__main__":
    main()
