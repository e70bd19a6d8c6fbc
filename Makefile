# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

# Gulvane from a fresh machine. The commands prepare the build root on first
# use (tools/devroot), then build inside it; nothing else needs installing.
#   make play       build and start the game on this desktop
#   make test       build and run every test (window tests on their own
#                   Xvfb), and beside them the Debian package built and
#                   checked by Debian's tools (tools/build-deb: sbuild,
#                   lintian, piuparts, autopkgtest, reprotest, the arm64
#                   build under qemu-user), and the host-side checks of the
#                   set-up and of make install
#   make check ARGS="-R '^Pipes\.'"
#                   the inner loop: the dev build (clang-tidy on what was
#                   rebuilt) and the tests that ctest's ARGS select (every
#                   test of the dev build without ARGS), nothing else
#   make install    the game for this user: a gulvane command, a menu entry
#   make uninstall  remove what make install placed
DEVROOT := tools/devroot
# The tools import the tests' harness package (tests/harness); with-xvfb in it
# gives a command an X server of its own.
HARNESS := env PYTHONPATH=$(CURDIR)/tests
WITH_XVFB := tests/harness/with-xvfb

.PHONY: play test check test-host build install uninstall root-path assets screenshot

# The display is asked first, as the Makefile is read: with no screen to show
# the game on, one line says so before anything is made, fetched or built.
ifneq ($(filter play,$(or $(MAKECMDGOALS),play)),)
display_problem := $(shell $(DEVROOT) check-display 2>&1 | sed 's/^devroot: //')
ifneq ($(display_problem),)
$(error $(display_problem))
endif
endif

play:
	@$(MAKE) --no-print-directory build
	@$(DEVROOT) run-display ./build/default/gulvane

# The package's steps, the gates in the build root and the host checks, all
# three side by side; the host checks' report comes once they are done.
test:
	@tools/build-deb --beside sh -c '$(DEVROOT) run tools/run-tests & gates=$$!; \
		tests/host/test-devroot >build/host-checks.log 2>&1; host=$$?; \
		gates_status=0; wait $$gates || gates_status=$$?; \
		cat build/host-checks.log; [ $$gates_status -eq 0 ] && [ $$host -eq 0 ]'

check:
	@$(DEVROOT) run tools/run-tests $(or $(ARGS),-R .)

# The host-side checks alone.
test-host:
	@tests/host/test-devroot

build:
	@$(DEVROOT) run sh -c 'cmake --preset default >/dev/null && cmake --build --preset default --target gulvane'

install:
	@tools/user-install install

uninstall:
	@tools/user-install uninstall

# Where the cached root lives (made first if missing).
root-path:
	@$(DEVROOT) path

# Makes the eight files of assets/ again from their source in tools/.
assets:
	@$(DEVROOT) run $(HARNESS) python3 tools/make_assets.py

# Makes docs/screenshot.png from a run of the game under Xvfb.
screenshot: build
	@$(DEVROOT) run $(HARNESS) $(WITH_XVFB) python3 tools/screenshot.py

.PHONY: bench memcheck

# Frame cost, micro-benchmarks, start-up and memory, under Xvfb (tools/bench).
# Prints figures only; takes some three minutes.
bench:
	@$(DEVROOT) run $(HARNESS) $(WITH_XVFB) tools/bench

# The game under valgrind through some seconds of play (tools/memcheck).
memcheck:
	@$(DEVROOT) run $(HARNESS) $(WITH_XVFB) tools/memcheck
