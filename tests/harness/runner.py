# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""How every Python test module runs: unittest's own runner, each case named
as it runs, and an exit status ctest reads. A module that fails a case exits
1; one that passes but skipped a case exits SKIPPED, ctest's
SKIP_RETURN_CODE (tests/CMakeLists.txt), so that ctest counts it skipped
instead of passed, and its output ("... skipped 'why'", which ctest keeps in
its JUnit report) says why. A failure beside a skip stays a failure."""
import sys
import unittest

SKIPPED = 77  # GULVANE_SKIPPED_STATUS in tests/CMakeLists.txt


def main():
    result = unittest.main(verbosity=2, exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    sys.exit(SKIPPED if result.skipped else 0)
