# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""tools/skip-reasons on logs laid out as ctest writes LastTest.log: each test
that ctest counted as skipped listed with the reason its output gives, and
no other test."""
import os
import subprocess
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tools", "skip-reasons")

SKIP_VERDICT = ["Test Pass Reason:", "Skip regular expression found in output. Regex=[skipped [\"']]"]
PASS_VERDICT = ["Test Passed."]


def entry(number, name, output, verdict):
    """One test's part of LastTest.log."""
    return [f"{number}/9 Testing: {name}", f"{number}/9 Test: {name}", f'Command: "/usr/bin/python3" "{name}.py"',
            "Output:", "-" * 58, *output, "<end of output>", "Test time =   0.14 sec", "-" * 58, *verdict,
            f'"{name}" end time: Dec 20 19:30 UTC', "-" * 58, ""]


def skip_reasons(log_lines):
    with tempfile.TemporaryDirectory() as folder:
        log = os.path.join(folder, "LastTest.log")
        with open(log, "w", encoding="utf-8") as f:
            f.write("\n".join(["Start testing: Dec 20 19:30 UTC", "-" * 58, *log_lines]))
        done = subprocess.run([TOOL, log], capture_output=True, text=True, check=True)
    return done.stdout


class SkipReasons(unittest.TestCase):
    def test_each_skipped_test_with_its_reason(self):
        cases = [
            ("a module skipped in its set-up",
             entry(1, "release_deb",
                   ["setUpClass (__main__.BuiltPackage) ... skipped 'no built Debian package'", "", "OK (skipped=1)"],
                   SKIP_VERDICT),
             "  release_deb: no built Debian package\n"),
            ("a reason holding a quote, which unittest writes in double quotes",
             entry(2, "e2e_pace",
                   ["test_pace (__main__.Pace.test_pace) ... skipped \"the machine's load is too high\""],
                   SKIP_VERDICT),
             "  e2e_pace: the machine's load is too high\n"),
            ("two cases of one module skipped for two reasons, and twice for one",
             entry(3, "install_bare", ["test_a (__main__.Bare.test_a) ... skipped 'needs cmake on PATH'",
                                       "test_b (__main__.Bare.test_b) ... skipped 'needs uid 0'",
                                       "test_c (__main__.Bare.test_c) ... skipped 'needs cmake on PATH'"],
                   SKIP_VERDICT),
             "  install_bare: needs cmake on PATH\n  install_bare: needs uid 0\n"),
            ("a GoogleTest skip, its message over two lines",
             entry(4, "Reliability.OutOfMemory",
                   ["[ RUN      ] Reliability.OutOfMemory", "/src/tests/Reliability.test.cpp:382: Skipped",
                    "AddressSanitizer's allocator ends the process", "when it runs out", "",
                    "[  SKIPPED ] Reliability.OutOfMemory (0 ms)", "[  SKIPPED ] 1 test, listed below:"],
                   ["Test Pass Reason:", "Skip regular expression found in output. Regex=[\\[  SKIPPED \\]]"]),
             "  Reliability.OutOfMemory: AddressSanitizer's allocator ends the process when it runs out\n"),
            ("a skip whose output gives no reason: its last line",
             entry(5, "e2e_sound", ["starting", "no sound device", "-" * 70], SKIP_VERDICT),
             "  e2e_sound: no sound device\n"),
        ]
        for name, log, expected in cases:
            with self.subTest(name):
                self.assertEqual(skip_reasons(log), "skipped tests, and why:\n" + expected)

    def test_passed_tests_are_not_listed(self):
        # A passing test may print the words; only ctest's verdict counts.
        log = [*entry(1, "e2e_play", ["test_x (__main__.Play.test_x) ... skipped 'not here'"], PASS_VERDICT),
               *entry(2, "release_deb", ["setUpClass (__main__.BuiltPackage) ... skipped 'no package'"], SKIP_VERDICT),
               *entry(3, "Pipes.Scroll", ["[       OK ] Pipes.Scroll (1 ms)"], PASS_VERDICT)]
        self.assertEqual(skip_reasons(log), "skipped tests, and why:\n  release_deb: no package\n")
        self.assertEqual(skip_reasons(entry(1, "e2e_play", ["ok"], PASS_VERDICT)), "")

    def test_a_missing_log_says_nothing(self):
        done = subprocess.run([TOOL, "/nonexistent/LastTest.log"], capture_output=True, text=True)
        self.assertEqual((done.returncode, done.stdout, done.stderr), (0, "", ""))


if __name__ == "__main__":
    unittest.main(verbosity=2)
