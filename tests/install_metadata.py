# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""The desktop entry, the AppStream metainfo and the icons as cmake --install
lays them out: valid to their own tools, and naming one another."""
import configparser
import os
import shutil
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from PIL import Image

from harness.assets import ICON_SIZES
from harness.display import WINDOW_SIZE
from harness.installkit import APP_ID, SOURCE_DIR, install_into, require_build, run
from harness.runner import main


class InstalledMetadata(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_build("desktop-file-validate", "appstreamcli")
        cls.prefix = tempfile.mkdtemp(prefix="gulvane-metadata-")
        cls.addClassCleanup(shutil.rmtree, cls.prefix, True)
        install_into(cls.prefix)
        cls.desktop = os.path.join(cls.prefix, "share", "applications", f"{APP_ID}.desktop")
        cls.metainfo = os.path.join(cls.prefix, "share", "metainfo", f"{APP_ID}.metainfo.xml")

    def test_desktop_entry_validates(self):
        # desktop-file-validate prints its findings and fails on errors alone.
        self.assertEqual(run("desktop-file-validate", self.desktop), "")

    def test_metainfo_validates(self):
        for command in (["appstreamcli", "validate", "--no-net", "--pedantic", self.metainfo],
                        # The whole tree: the metainfo with the desktop entry it launches.
                        ["appstreamcli", "validate-tree", "--no-net", self.prefix]):
            with self.subTest(command[1]):
                output = run(*command)
                self.assertNotRegex(output, r"(?m)^[EW]: ")

    def test_entry_starts_the_command_with_the_installed_icon(self):
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(self.desktop)
        section = entry["Desktop Entry"]
        self.assertEqual(section["Name"], "Gulvane")
        self.assertEqual(section["Exec"], "gulvane")
        self.assertTrue(os.path.isfile(os.path.join(self.prefix, "bin", section["Exec"])))
        self.assertEqual(section["Icon"], APP_ID)
        self.assertIn("Game", section["Categories"].split(";"))
        # A window of its own, no terminal; shells match that window
        # (WM_CLASS "gulvane", "Gulvane") to this entry by its class.
        self.assertEqual(section["Terminal"], "false")
        self.assertEqual(section["StartupWMClass"], "Gulvane")

    def test_metainfo_names_the_entry_the_screenshot_and_the_release(self):
        root = ElementTree.parse(self.metainfo).getroot()
        self.assertEqual(root.findtext("id"), APP_ID)
        self.assertEqual(root.findtext("launchable[@type='desktop-id']"), f"{APP_ID}.desktop")
        image = root.find("screenshots/screenshot[@type='default']/image")
        self.assertTrue(image.text.endswith("/docs/screenshot.png"), image.text)
        # The size the README's screenshot has.
        with Image.open(os.path.join(SOURCE_DIR, "docs", "screenshot.png")) as screenshot:
            width, height = screenshot.size
        self.assertEqual((image.get("width"), image.get("height")), (str(width), str(height)))
        self.assertEqual([r.get("version") for r in root.iterfind("releases/release")], ["1.0.0"])
        self.assertEqual(root.findtext("project_license"), "MIT")
        self.assertEqual(root.findtext("metadata_license"), "CC0-1.0")
        # Software centres show no age rating without it; appstreamcli
        # reports its absence only as a note.
        self.assertIsNotNone(root.find("content_rating[@type='oars-1.1']"))
        # The command the metainfo says the package provides is the one installed.
        self.assertEqual(root.findtext("provides/binary"), "gulvane")
        self.assertTrue(os.path.isfile(os.path.join(self.prefix, "bin", root.findtext("provides/binary"))))

    def test_metainfo_requires_a_display_the_window_fits(self):
        # A software centre offers the game only where its window fits: the
        # window's longer side, its height, within the display's shorter
        # one (the side AppStream means when none is named), in pixels.
        root = ElementTree.parse(self.metainfo).getroot()
        lengths = root.findall("requires/display_length")
        self.assertEqual(len(lengths), 1, "one display requirement")
        self.assertEqual((lengths[0].get("compare"), lengths[0].get("side", "shortest"), lengths[0].text.strip()),
                         ("ge", "shortest", str(max(WINDOW_SIZE))))
        self.assertIsNone(root.find("recommends/display_length"), "a recommendation would be read beside it")

    def test_icon_at_every_size_of_the_hicolor_theme(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                path = os.path.join(self.prefix, "share", "icons", "hicolor", f"{size}x{size}", "apps",
                                    f"{APP_ID}.png")
                with Image.open(path) as icon:
                    self.assertEqual((icon.format, icon.size, icon.mode), ("PNG", (size, size), "RGBA"))


if __name__ == "__main__":
    main()
