# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""cmake --install into a prefix, the prefix moved, and the game started from
elsewhere through the moved gulvane command."""
import configparser
import os
import shutil
import tempfile
import unittest
from unittest import mock

from harness.assets import ICON_SIZES
from harness.installkit import APP_ID, files_under, install_into, require_build, stop_descendants
from harness import ASSET_NAMES, WINDOW_SIZE, WINDOW_TITLE, Display, GameRun
from harness.runner import main

EXPECTED_FILES = {
    "bin/gulvane",
    "libexec/gulvane/gulvane",
    *(f"share/gulvane/assets/{name}" for name in ASSET_NAMES),
    f"share/applications/{APP_ID}.desktop",
    f"share/metainfo/{APP_ID}.metainfo.xml",
    *(f"share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in ICON_SIZES),
    "share/man/man6/gulvane.6",
}


class MovedPrefix(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        require_build("cmake")
        cls.scratch = tempfile.mkdtemp(prefix="gulvane-prefix-")
        cls.addClassCleanup(shutil.rmtree, cls.scratch, True)
        installed = os.path.join(cls.scratch, "installed")
        install_into(installed)
        # Moved as a whole: nothing may point back at where it was installed.
        cls.prefix = os.path.join(cls.scratch, "moved", "elsewhere")
        os.makedirs(os.path.dirname(cls.prefix))
        os.rename(installed, cls.prefix)
        cls.server = Display()

    def test_tree_holds_the_game_its_assets_and_its_desktop_files(self):
        self.assertEqual(files_under(self.prefix), EXPECTED_FILES)
        for program in ("bin/gulvane", "libexec/gulvane/gulvane"):
            with self.subTest(program):
                self.assertTrue(os.access(os.path.join(self.prefix, program), os.X_OK))

    def test_command_starts_the_game_in_its_data_folder_from_anywhere(self):
        command = os.path.join(self.prefix, "bin", "gulvane")
        links = os.path.join(self.scratch, "links")
        os.makedirs(links, exist_ok=True)
        absolute_link = os.path.join(links, "gulvane")
        os.symlink(command, absolute_link)
        # A relative link to the first one: two steps back to the script.
        relative_link = os.path.join(links, "nested", "play")
        os.makedirs(os.path.dirname(relative_link))
        os.symlink(os.path.join("..", "gulvane"), relative_link)
        # A folder on the way that is a link to the prefix's bin: the tree
        # is found by its physical path (a logical one leads to links/share).
        linked_bin = os.path.join(links, "bin-link")
        os.symlink(os.path.join(self.prefix, "bin"), linked_bin)
        # Started by a relative path from the prefix, with CDPATH naming a
        # folder that holds a bin/ of its own: a cd that searched CDPATH
        # would go there (and print it).
        decoy = os.path.join(self.scratch, "decoy")
        os.makedirs(os.path.join(decoy, "bin"), exist_ok=True)
        relative_start = os.path.join(links, "from-the-prefix")
        with open(relative_start, "w", encoding="utf-8") as script:
            script.write(f'#!/bin/sh\ncd "{self.prefix}" && exec bin/gulvane\n')
        os.chmod(relative_start, 0o755)
        cases = [
            ("the command itself", command, {}),
            ("a link to it", absolute_link, {}),
            ("a relative link to a link to it", relative_link, {}),
            ("through a linked folder on the way", os.path.join(linked_bin, "gulvane"), {}),
            ("by a relative path, with CDPATH set", relative_start, {"CDPATH": decoy}),
        ]
        for name, path, env in cases:
            # GameRun starts it in an empty working directory of its own.
            with self.subTest(name), mock.patch.dict(os.environ, env), GameRun(self.server, path, assets=None) as game:
                try:
                    self.check_run(game)
                finally:
                    stop_descendants(game.process.pid)

    def check_run(self, game):
        window = game.window
        self.assertEqual(window.get_wm_name(), WINDOW_TITLE)
        self.assertEqual(game.size(), WINDOW_SIZE)
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(os.path.join(self.prefix, "share", "applications", f"{APP_ID}.desktop"))
        # Shells match a window to its menu entry by the class part of
        # WM_CLASS (SFML sets the instance "gulvane", the class "Gulvane").
        self.assertEqual(window.get_wm_class(), ("gulvane", entry["Desktop Entry"]["StartupWMClass"]))
        # The launcher replaced itself with the game (so the game's exit
        # status is the command's) after going to the data folder.
        proc = f"/proc/{game.process.pid}"
        self.assertEqual(os.readlink(f"{proc}/exe"), os.path.join(self.prefix, "libexec", "gulvane", "gulvane"))
        self.assertEqual(os.readlink(f"{proc}/cwd"), os.path.join(self.prefix, "share", "gulvane"))
        game.wait_drawn()
        game.key("Escape")
        status = game.wait_exit()
        self.assertEqual(status, 0, f"stderr: {game.stderr_tail()}")
        # Every asset was found: no "Failed to load" line.
        self.assertEqual(game.stdout, "")


if __name__ == "__main__":
    main()
