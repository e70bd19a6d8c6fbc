# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""The install folders a packager can steer (the command's, the binary's and
the data's), each combination laid out by cmake --install: the gulvane
command starts the game's binary in the data folder, from where it was
installed, from a moved prefix, through a link to it and through a linked
folder; without the data folder it says so in one line and fails. Then the
uninstall target: the installed files and the folders the install made go,
the folders that were there before stay.

The launcher's job is which program it starts in which folder, so the game's
binary is replaced here by a small script that tells exactly that; the game
itself is started through the launcher by the install tests."""
import os
import shutil
import stat
import subprocess
import tempfile
import textwrap
import unittest

from harness.runner import main

SOURCE_DIR = os.environ.get("GULVANE_SOURCE_DIR",
                            os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Stands in for the game's binary: where it was started, with what.
STAND_IN = textwrap.dedent("""\
    #!/bin/sh
    echo "binary=$0"
    echo "folder=$(pwd -P)"
    echo "arguments=$*"
    """)


def attempt(*command, cwd=None):
    done = subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def run(*command, cwd=None):
    status, out, err = attempt(*command, cwd=cwd)
    if status != 0:
        raise AssertionError(f"{' '.join(command)} exited with status {status}:\n{out}{err}")
    return out


def configure(build, prefix, *options):
    run("cmake", "-S", SOURCE_DIR, "-B", build, "-DBUILD_TESTING=OFF", f"-DCMAKE_INSTALL_PREFIX={prefix}", *options)
    # What cmake --install copies as the game's binary.
    binary = os.path.join(build, "gulvane")
    with open(binary, "w", encoding="utf-8") as f:
        f.write(STAND_IN)
    os.chmod(binary, 0o755)


def tree(top):
    """Every path under top, relative to it, folders with a trailing slash."""
    paths = set()
    for folder, folders, files in os.walk(top):
        relative = os.path.relpath(folder, top)
        for name in folders:
            paths.add(os.path.normpath(os.path.join(relative, name)) + "/")
        for name in files:
            paths.add(os.path.normpath(os.path.join(relative, name)))
    return paths


def needs_cmake():
    if shutil.which("cmake") is None or shutil.which("c++") is None:
        raise unittest.SkipTest("needs cmake and a C++ compiler on PATH")


class Layout(unittest.TestCase):
    # (name, cache settings, command folder, binary folder, data folder): the
    # folders relative to the prefix, or absolute under {top}, the layout's
    # own scratch folder.
    LAYOUTS = [
        ("defaults", [], "bin", "libexec/gulvane", "share/gulvane"),
        ("debian", ["-DCMAKE_INSTALL_BINDIR=games", "-DGULVANE_INSTALL_DATADIR=share/games/gulvane"],
         "games", "libexec/gulvane", "share/games/gulvane"),
        ("lib-games", ["-DCMAKE_INSTALL_BINDIR=games", "-DGULVANE_INSTALL_LIBEXECDIR=lib/games/gulvane",
                       "-DGULVANE_INSTALL_DATADIR=share/games/gulvane"],
         "games", "lib/games/gulvane", "share/games/gulvane"),
        ("deeper-command", ["-DCMAKE_INSTALL_BINDIR=games/bin/x"], "games/bin/x", "libexec/gulvane",
         "share/gulvane"),
        ("absolute-data", ["-DGULVANE_INSTALL_DATADIR={top}/elsewhere/data"], "bin", "libexec/gulvane",
         "{top}/elsewhere/data"),
        ("absolute-command", ["-DCMAKE_INSTALL_BINDIR={top}/commands"], "{top}/commands", "libexec/gulvane",
         "share/gulvane"),
    ]

    @classmethod
    def setUpClass(cls):
        needs_cmake()

    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="gulvane-layout-")
        self.addCleanup(shutil.rmtree, self.top, True)

    def assert_starts(self, command, binary, data):
        status, out, err = attempt(command, "one", "two words")
        self.assertEqual((status, err), (0, ""), out)
        lines = out.splitlines()
        self.assertEqual(len(lines), 3, out)
        started = lines[0].removeprefix("binary=")
        self.assertEqual(os.path.realpath(started), os.path.realpath(binary), started)
        self.assertEqual(lines[1:], [f"folder={os.path.realpath(data)}", "arguments=one two words"])

    def test_every_layout(self):
        for name, options, command_dir, binary_dir, data_dir in self.LAYOUTS:
            with self.subTest(name):
                top = os.path.join(self.top, name)
                build, prefix = os.path.join(top, "build"), os.path.join(top, "prefix")
                command_dir, binary_dir, data_dir = (d.format(top=top) for d in (command_dir, binary_dir, data_dir))
                configure(build, prefix, *(option.format(top=top) for option in options))
                run("cmake", "--install", build)
                command = os.path.join(prefix, command_dir, "gulvane")
                binary = os.path.join(prefix, binary_dir, "gulvane")
                data = os.path.join(prefix, data_dir)
                self.assertTrue(os.path.isfile(os.path.join(data, "assets", "bg.png")))
                with self.subTest("installed"):
                    self.assert_starts(command, binary, data)
                with self.subTest("man page installed"):
                    self.assertTrue(os.path.isfile(os.path.join(prefix, "share", "man", "man6", "gulvane.6")))
                if all(not os.path.isabs(d) for d in (command_dir, binary_dir, data_dir)):
                    self.check_moved(top, prefix, command_dir, binary_dir, data_dir)
                    command = os.path.join(top, "moved", command_dir, "gulvane")
                    data = os.path.join(top, "moved", data_dir)
                self.check_missing_data(command, data)

    def check_moved(self, top, prefix, command_dir, binary_dir, data_dir):
        moved = os.path.join(top, "moved")
        os.rename(prefix, moved)
        binary = os.path.join(moved, binary_dir, "gulvane")
        data = os.path.join(moved, data_dir)
        with self.subTest("moved"):
            self.assert_starts(os.path.join(moved, command_dir, "gulvane"), binary, data)
        with self.subTest("through a relative link, as from ~/bin"):
            links = os.path.join(top, "links")
            os.mkdir(links)
            os.symlink(os.path.relpath(os.path.join(moved, command_dir, "gulvane"), links),
                       os.path.join(links, "gulvane"))
            self.assert_starts(os.path.join(links, "gulvane"), binary, data)
        with self.subTest("through a linked folder on the way"):
            # The command's folder linked elsewhere: its parent there is not
            # the prefix.
            os.symlink(os.path.join(moved, command_dir), os.path.join(top, "commands"))
            self.assert_starts(os.path.join(top, "commands", "gulvane"), binary, data)

    def check_missing_data(self, command, data):
        with self.subTest("data folder missing"):
            os.rename(os.path.join(data, "assets"), os.path.join(data, "assets.away"))
            status, out, err = attempt(command)
            self.assertNotEqual(status, 0)
            # The binary is not started; one line says what is wrong.
            self.assertEqual(out, "")
            self.assertEqual(len(err.splitlines()), 1, err)
            self.assertIn("data folder", err)
            self.assertIn("missing", err)


class Uninstall(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        needs_cmake()

    def test_uninstall_removes_what_the_install_made(self):
        # (name, files (or folders, with a trailing slash) the prefix holds
        # before the install, files added among the installed ones, what is
        # left after the uninstall)
        cases = [
            ("new prefix", [], [], None),
            ("empty folders there before", ["share/", "bin/"], [], {"share/", "bin/"}),
            ("prefix with a share folder", ["share/notes.txt"], [], {"share/", "share/notes.txt"}),
            ("a made folder holding another file", ["lib/x"], ["share/icons/hicolor/index.theme"],
             {"lib/", "lib/x", "share/", "share/icons/", "share/icons/hicolor/",
              "share/icons/hicolor/index.theme"}),
            # A dotfile of the user's counts as much as any other file.
            ("a made folder holding a dotfile", [], ["share/gulvane/.my-settings"],
             {"share/", "share/gulvane/", "share/gulvane/.my-settings"}),
        ]
        for name, before, added, left in cases:
            with self.subTest(name):
                top = tempfile.mkdtemp(prefix="gulvane-uninstall-")
                self.addCleanup(shutil.rmtree, top, True)
                build, prefix = os.path.join(top, "build"), os.path.join(top, "prefix")
                for path in before:
                    os.makedirs(os.path.dirname(os.path.join(prefix, path)), exist_ok=True)
                    if not path.endswith("/"):
                        open(os.path.join(prefix, path), "w", encoding="utf-8").close()
                configure(build, prefix)
                run("cmake", "--install", build)
                # A second install over the first changes nothing of what the
                # uninstall removes.
                run("cmake", "--install", build)
                for path in added:
                    open(os.path.join(prefix, path), "w", encoding="utf-8").close()
                with open(os.path.join(build, "install_manifest.txt"), encoding="utf-8") as manifest:
                    installed = manifest.read().split()
                self.assertIn(os.path.join(prefix, "bin", "gulvane"), installed)
                run("cmake", "--build", build, "--target", "uninstall")
                self.assertEqual([path for path in installed if os.path.lexists(path)], [])
                if left is None:
                    self.assertFalse(os.path.lexists(prefix), sorted(tree(prefix)))
                else:
                    self.assertEqual(tree(prefix), left)


if __name__ == "__main__":
    main()
