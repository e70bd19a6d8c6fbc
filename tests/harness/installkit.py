# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""Shared set-up of the install tests: the build folder and the sources from
the environment ctest gives (GULVANE_BUILD_DIR, GULVANE_SOURCE_DIR), the
folder of the built Debian package, an install of the build into a prefix of
the test's own, and a throwaway copy of the root the tests run in, to remove
packages from.
"""
import glob
import os
import shutil
import signal
import subprocess
import tempfile
import unittest

BUILD_DIR = os.environ.get("GULVANE_BUILD_DIR", "")
SOURCE_DIR = os.environ.get("GULVANE_SOURCE_DIR",
                            os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))

# The installed files' name: the desktop entry, the metainfo and the icon
# (GULVANE_APP_ID in CMakeLists.txt).
APP_ID = "invalid.gulvane.gulvane"


def require_build(*tools):
    """Skips, saying why, without a build folder or without one of the
    programs tools (which the build root has) on PATH."""
    if not BUILD_DIR or not os.path.isfile(os.path.join(BUILD_DIR, "CMakeCache.txt")):
        raise unittest.SkipTest("GULVANE_BUILD_DIR does not name a configured build folder")
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        raise unittest.SkipTest("needs %s on PATH" % ", ".join(missing))


def package_builds():
    """The folders holding one build each of the Debian package (its .deb
    files, .changes and the build's output as build.log): those that
    GULVANE_DEB_DIRS names, separated by ':', or else the one that
    tools/build-deb fills in the source tree, build/deb/build. Skips, saying
    why, where there are none."""
    named = os.environ.get("GULVANE_DEB_DIRS", "")
    if named:
        return [folder for folder in named.split(":") if folder]
    made = os.path.join(SOURCE_DIR, "build", "deb", "build")
    if os.path.isfile(os.path.join(made, "build.log")):
        return [made]
    raise unittest.SkipTest("no built Debian package: tools/build-deb (run by make test) builds it into "
                            "build/deb/build, or GULVANE_DEB_DIRS names such folders")


def built_package():
    """The game's package of the first build (not its debug symbols)."""
    folder = package_builds()[0]
    found = glob.glob(os.path.join(folder, "gulvane_*.deb"))
    if len(found) != 1:
        raise AssertionError(f"expected one gulvane_*.deb in {folder}, found {found}")
    return found[0]


def attempt(*command, cwd=None):
    """Runs a command and returns its exit status and its output (both
    streams together)."""
    done = subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return done.returncode, done.stdout.decode(errors="replace")


def run(*command, cwd=None):
    """Runs a command and returns its output; a failure raises with that
    output in its message."""
    status, output = attempt(*command, cwd=cwd)
    if status != 0:
        raise AssertionError(f"{' '.join(command)} exited with status {status}:\n{output}")
    return output


def install_into(prefix):
    """cmake --install of the build into prefix, as a user does it."""
    run("cmake", "--install", BUILD_DIR, "--prefix", prefix)


def stop_descendants(pid):
    """Kills what the process pid started and left running: a launcher that
    forks the game instead of replacing itself leaves the game, holding the
    standard output the harness reads to its end, behind the process it knows."""
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            children = [int(c) for c in f.read().split()]
    except OSError:
        return
    for child in children:
        stop_descendants(child)
        try:
            os.kill(child, signal.SIGKILL)
        except ProcessLookupError:
            pass


def files_under(top):
    """Every file and link below top, as paths relative to it."""
    found = set()
    for folder, _dirs, files in os.walk(top):
        for name in files:
            found.add(os.path.relpath(os.path.join(folder, name), top))
    return found


class ScratchRoot:
    """A fresh copy of the root the tests run in: bubblewrap lays an overlay
    over "/" with the changes kept in a temporary folder, and each command
    enters it anew. The overlay's lower layer is the root file system alone
    (the mounts on it, such as the checkout, /tmp and /proc, are not part of
    it, so the copy lacks them). Files are handed in and out through the
    folder exchange, which the copy sees at /tmp/exchange."""

    INSIDE_EXCHANGE = "/tmp/exchange"

    def __init__(self):
        self.base = tempfile.mkdtemp(prefix="gulvane-root-")
        self.exchange = os.path.join(self.base, "exchange")
        for name in ("upper", "work", "exchange", "root"):
            os.mkdir(os.path.join(self.base, name))
        self.through = []

    def _rooted(self):
        """What enters bubblewrap where "/" is no mount point (a chroot, such
        as a build root entered with chroot): bubblewrap first makes "/" a
        slave mount, which only a mount point can be. "/" bound onto a folder
        of the copy's own, in a mount namespace that ends with the command,
        and entered with chroot, is one."""
        return ["unshare", "--mount", "--propagation", "unchanged", "sh", "-c",
                'mount --rbind / "$0" && exec /usr/sbin/chroot "$0" "$@"', os.path.join(self.base, "root")]

    def entry(self, *command):
        """The command line that runs command inside the copy, in a clean
        environment."""
        base = self.base
        return [*self.through, "bwrap", "--overlay-src", "/",
                "--overlay", os.path.join(base, "upper"), os.path.join(base, "work"), "/",
                "--proc", "/proc", "--dev", "/dev", "--tmpfs", "/tmp",
                "--bind", self.exchange, self.INSIDE_EXCHANGE,
                # The copy's programs go with whoever started them.
                "--die-with-parent", "--chdir", "/", "--",
                "/usr/bin/env", "-i", "PATH=/usr/sbin:/usr/bin:/sbin:/bin", "HOME=/root", "LANG=C.UTF-8",
                "DEBIAN_FRONTEND=noninteractive", *command]

    def check(self):
        """Raises unittest.SkipTest, saying why, where this host cannot make
        the copy."""
        require_build("bwrap", "unshare", "mount", "apt-get", "dpkg-query")
        if os.geteuid() != 0:
            raise unittest.SkipTest("the scratch copy of the root needs uid 0 (root, or root of a user namespace)")
        # A normal user's build root maps that one user to uid 0 and nothing
        # else: dpkg cannot give files other owners there, and overlayfs
        # cannot mark a file of the lower layer as removed.
        with open("/proc/self/uid_map") as uid_map:
            mapped = sum(int(line.split()[2]) for line in uid_map)
        if mapped == 1:
            raise unittest.SkipTest("apt and dpkg in a copy of the root need the ids of a whole system; "
                                    "the build root of a normal user maps only one (these run as root)")
        status, output = attempt(*self.entry("true"))
        if status != 0 and "slave" in output:
            self.through = self._rooted()
            status, more = attempt(*self.entry("true"))
            output += more
        if status != 0:
            raise unittest.SkipTest("this host refuses the overlay copy of the root: " + output.strip())

    def attempt(self, *command):
        return attempt(*self.entry(*command))

    def run(self, *command):
        return run(*self.entry(*command))

    def apt(self, *arguments):
        """apt-get in the copy. A normal user's build root maps a single id,
        so apt cannot drop to its own _apt user there; in a throwaway copy
        there is nothing that sandbox would protect."""
        return self.run("apt-get", "-o", "APT::Sandbox::User=root", *arguments)

    def sh(self, script):
        return self.run("sh", "-c", script)

    def installed(self, package):
        status, output = self.attempt("dpkg-query", "--show", "--showformat", "${Status}", package)
        return status == 0 and output == "install ok installed"

    def remove(self):
        shutil.rmtree(self.base, ignore_errors=True)
