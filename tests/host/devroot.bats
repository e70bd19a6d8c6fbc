#!/usr/bin/env bats

# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

# Host-side checks of the build root's set-up (tools/devroot) and of
# make install, run by tests/host/test-devroot. Each failure of the set-up is
# made to happen for real, in a scratch cache with a scratch copy of the
# script, and the one line the user reads is compared with what it must say.
# The cases that mount, switch users or hide the checkout need root and are
# skipped without it; the cached root itself is only ever used, never
# changed. The checks named "mirror: ..." make roots against the mirror (real
# mmdebstrap runs, a minute or so each).

load helpers

setup_file() {
    export checkout devroot scratch probe real_cache run_mirror mirror_reason mirror_stamp probe_ids
    checkout=$(cd "$BATS_TEST_DIRNAME/../.." && pwd)
    devroot=$checkout/tools/devroot
    scratch=$(mktemp -d /tmp/gulvane-host.XXXXXX)
    chmod 755 "$scratch"
    # Named after this run, so that runs side by side keep to their own user.
    probe=gulvane-probe-$$
    probe_ids="$probe:100000:65536\n"
    if is_root; then
        # The probe user, with no home and no subordinate ids of its own: the
        # cases give it the /etc/subuid and /etc/subgid they need.
        useradd --system --no-create-home --home-dir /nonexistent --shell /bin/bash "$probe"
        mkdir -p "$scratch/probe-home"
        chown "$probe:" "$scratch/probe-home"
    fi
    real_cache=$("$devroot" cache-folder)
    local key
    key=$(cat "$devroot" "$checkout/tools/sigint.bash" "$checkout/tools/build-deb" "$BATS_TEST_DIRNAME"/*.bats "$BATS_TEST_DIRNAME"/helpers.bash | sha256sum | cut -c1-16)
    mirror_stamp=$real_cache/host-checks-passed-$key
    run_mirror=1 mirror_reason=""
    if [ "${CI:-}" != true ] && [ -e "$mirror_stamp" ]; then
        run_mirror=0 mirror_reason="passed before with this tools/devroot; CI=true or removing $mirror_stamp runs it again"
    elif ! is_root; then
        run_mirror=0 mirror_reason="needs root to switch users and to mount"
    fi
}

teardown() {
    # A mirror check that did not pass keeps the stamp from being written;
    # one that passed is marked, so that a run of some checks alone (-f)
    # writes none either.
    if [[ $BATS_TEST_DESCRIPTION == mirror:* ]] && [ "$run_mirror" = 1 ]; then
        if [ -n "${BATS_TEST_COMPLETED:-}" ]; then
            touch "$scratch/mirror-passed-$BATS_TEST_NUMBER"
        else
            touch "$scratch/mirror-failed"
        fi
    fi
}

teardown_file() {
    local passed every
    passed=$(find "$scratch" -maxdepth 1 -name 'mirror-passed-*' | wc -l)
    every=$(grep -c '^@test "mirror: ' "$BATS_TEST_FILENAME")
    if [ "$run_mirror" = 1 ] && [ ! -e "$scratch/mirror-failed" ] && [ "$passed" -eq "$every" ]; then
        rm -f "$real_cache"/host-checks-passed-*
        touch "$mirror_stamp"
    fi
    is_root && userdel "$probe" 2>/dev/null
    find "$scratch" -xdev -type d ! -perm -u+w -exec chmod u+w {} + 2>/dev/null
    rm -rf "$scratch"
}

# --- the display, asked first ---

@test "DISPLAY not set" {
    copy=$(scratch_script display)
    expect_failure "devroot: DISPLAY is not set, so there is no screen for the game's window; start it from a terminal of your desktop session" \
        env -u DISPLAY GULVANE_ROOT_CACHE="$scratch/display-cache" "$copy" run-display true
}

# Every form of DISPLAY that names no answering server: one line, at once,
# before anything is made (the scratch cache folder is not even created).
no_server_displays=(bogus :4937 :4937.1 unix:4937 unix/:4937 localhost:4937 127.0.0.1:4937 "[::1]:4937" tcp/localhost:4937
    no-such-host.invalid:0 "host::0" :4937.x :x /tmp/no-such-socket:0)

@test "a DISPLAY naming no server, of every form: one line, nothing made" {
    copy=$(scratch_script display)
    local setting problems=()
    for setting in "${no_server_displays[@]}"; do
        local cache=$scratch/display-cache-$RANDOM
        if ! expect_failure "devroot: no X server answers on DISPLAY=${setting//[/\\[}; start the game from a terminal of your desktop session" \
            env DISPLAY="$setting" GULVANE_ROOT_CACHE="$cache" "$copy" run-display sh -c 'echo the command ran'; then
            problems+=("DISPLAY=$setting: $(cat "$err_file")")
        elif [ "$(wc -l <"$err_file")" -ne 1 ] || [ -s "$out_file" ] || [ -e "$cache" ]; then
            problems+=("DISPLAY=$setting: more than one line, the command ran, or the cache was made: $(cat "$out_file" "$err_file")")
        fi
    done
    [ "${#problems[@]}" -eq 0 ] || { printf '%s\n' "${problems[@]}"; return 1; }
}

# The same check lets every form of an answering server's name through: a
# server listening on its local socket and on TCP.
@test "a DISPLAY naming an answering server, of every form, passes the check" {
    # Xvfb on its local socket and on TCP (IPv4 and IPv6), which the tests'
    # own servers do not open, on a number whose port nothing holds.
    local number=4950
    while [ -n "$(ss -Hltn "sport = :$((6000 + number))")" ] || grep -q "/X$number\$" /proc/net/unix; do
        number=$((number + 1))
    done
    "$devroot" run Xvfb ":$number" -listen tcp -noreset >/dev/null 2>&1 3>&- &
    local server=$! setting problems=()
    while [ "$(ss -Hltn "sport = :$((6000 + number))" | wc -l)" -lt 2 ] && kill -0 "$server" 2>/dev/null; do sleep 0.1; done
    for setting in ":$number" ":$number.0" "unix:$number" "unix/:$number" "127.0.0.1:$number" "localhost:$number" \
        "[::1]:$number" "tcp/localhost:$number"; do
        DISPLAY=$setting "$devroot" check-display 2>"$scratch/check.err" || problems+=("DISPLAY=$setting: $(cat "$scratch/check.err")")
    done
    # A screen the server lacks names no server to show the game on.
    if DISPLAY=":$number.1" "$devroot" check-display 2>"$scratch/check.err" ||
        [ "$(cat "$scratch/check.err")" != "devroot: no X server answers on DISPLAY=:$number.1; start the game from a terminal of your desktop session" ]; then
        problems+=("DISPLAY=:$number.1, a screen the server lacks: $(cat "$scratch/check.err")")
    fi
    kill "$server"
    wait "$server" || true
    [ "${#problems[@]}" -eq 0 ] || { printf '%s\n' "${problems[@]}"; return 1; }
}

# A display number no server on this machine uses, asked through the real root.
@test "DISPLAY with no server, asked through the root" {
    expect_failure "devroot: no X server answers on DISPLAY=:4937; start the game from a terminal of your desktop session" \
        env DISPLAY=:4937 "$devroot" run-display sh -c 'echo the command ran'
    [ "$(wc -l <"$err_file")" -eq 1 ] && [ ! -s "$out_file" ]
}

# A server that wants a cookie this user lacks.
@test "X server refusing this user" {
    start_xvfb 'xauth -q -f /tmp/cookies add :0 . "$(mcookie)"' -auth /tmp/cookies --
    local status=0
    expect_failure "devroot: the X server on DISPLAY=$display refuses this user (no authority for it in $scratch/no-cookies); start the game as the desktop session's own user, from its terminal" \
        env DISPLAY="$display" XAUTHORITY="$scratch/no-cookies" "$devroot" run-display sh -c 'echo the command ran' || status=$?
    stop_xvfb
    return "$status"
}

# make play asks for the display before anything is made or built: one line,
# and the (scratch) cache folder is not even made.
@test "make play with no display, of every form: one line, nothing made" {
    local play=() setting problems=()
    if is_root; then
        # A socket file left by a server that is gone, which must not count.
        # No network either: should the check let it pass, the set-up fails at once.
        play=(unshare -m -n sh -c 'mount -t tmpfs tmpfs /tmp/.X11-unix 2>/dev/null || mkdir -p /tmp/.X11-unix; : >/tmp/.X11-unix/X4937; exec "$@"' play)
    fi
    for setting in "" "${no_server_displays[@]}"; do
        local cache=$scratch/play-cache-$RANDOM out=$scratch/play.out status=0 expected
        if [ -z "$setting" ]; then
            expected="*DISPLAY is not set, so there is no screen for the game's window; start it from a terminal of your desktop session*"
            "${play[@]}" env -u DISPLAY GULVANE_ROOT_CACHE="$cache" make -C "$checkout" --no-print-directory play >"$out" 2>&1 || status=$?
        else
            expected="*no X server answers on DISPLAY=${setting//[/\\[}; start the game from a terminal of your desktop session*"
            "${play[@]}" env DISPLAY="$setting" GULVANE_ROOT_CACHE="$cache" make -C "$checkout" --no-print-directory play >"$out" 2>&1 || status=$?
        fi
        # shellcheck disable=SC2053 # the expected text is a glob
        if [ "$status" -eq 0 ] || [ "$(wc -l <"$out")" -ne 1 ] || [[ $(cat "$out") != $expected ]] || [ -e "$cache" ]; then
            problems+=("DISPLAY=${setting:-(unset)}: exit status $status; cache folder made: $([ -e "$cache" ] && echo yes || echo no); $(cat "$out")")
        fi
    done
    [ "${#problems[@]}" -eq 0 ] || { printf '%s\n' "${problems[@]}"; return 1; }
}

# --- failures of the set-up ---

# Another run holds the lock, as while it makes the root; once it is done
# (here: the root appears) the waiting run takes it.
@test "root being made by another run" {
    copy=$(scratch_script lock)
    lock_cache=$scratch/lock-cache
    mkdir -p "$lock_cache"
    flock "$lock_cache/.lock" sh -c 'while [ ! -e "$1" ]; do sleep 0.1; done' holder "$scratch/lock-release" 3>&- &
    holder=$!
    until ! flock -n "$lock_cache/.lock" true; do sleep 0.1; done
    GULVANE_ROOT_CACHE=$lock_cache "$copy" prepare >/dev/null 2>"$scratch/lock.err" 3>&- &
    waiter=$!
    for _ in $(seq 200); do
        grep -q waiting "$scratch/lock.err" && break
        sleep 0.1
    done
    lock_root=$(sed -n 's/^devroot: another run is preparing the build root in \(.*\); waiting until it is done$/\1/p' "$scratch/lock.err")
    if [ -n "$lock_root" ]; then
        mkdir -p "$lock_root"
        touch "$lock_root/.gulvane-root-ready"
    fi
    touch "$scratch/lock-release"
    wait "$holder"
    waiter_status=0
    wait "$waiter" || waiter_status=$?
    expected_lock="devroot: another run is preparing the build root in $lock_cache/root-*; waiting until it is done
devroot: the build root is ready"
    cat "$scratch/lock.err"
    # shellcheck disable=SC2053 # the expected text is a glob
    [ "$waiter_status" -eq 0 ] && [[ $(cat "$scratch/lock.err") == $expected_lock ]]
}

@test "no network" {
    needs_root
    copy=$(scratch_script network)
    expect_failure "devroot: preparing the build root failed: the mirror * could not be reached; check the network connection, then run this again" \
        env GULVANE_ROOT_CACHE="$scratch/network-cache" unshare -n "$copy" prepare
}

# A launch from the desktop's menu (no terminal) that must make the root
# says so on the desktop with whatever it offers, each tried in turn: a
# notification, a terminal following the progress, a small window. Here the
# set-up then fails at once, for want of a mirror in the host's apt sources.
@test "a menu launch that must make the root says so on the desktop" {
    needs_root
    copy=$(scratch_script menu)
    start_xvfb
    local offered problems=()
    for offered in notify-send x-terminal-emulator xmessage; do
        local bin=$scratch/menu-bin-$offered calls=$scratch/menu-calls-$offered
        mkdir -p "$bin"
        # The host's programs, less the three, and a stand-in for the one offered.
        find /usr/bin/ /bin/ -maxdepth 1 ! -type d ! -name notify-send ! -name x-terminal-emulator ! -name xmessage \
            -exec ln -sf -t "$bin" {} + 2>/dev/null
        # It notes its arguments, and runs the command a terminal is given.
        printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>%s\nwhile [ $# -gt 0 ] && [ "$1" != -e ]; do shift; done\n[ $# -gt 0 ] && shift && exec "$@" >>%s 2>&1\nexit 0\n' "$calls" "$calls" >"$bin/$offered"
        chmod 755 "$bin/$offered"
        rm -f "$calls"
        env PATH="$bin" DISPLAY="$display" GULVANE_ROOT_CACHE="$scratch/menu-cache" unshare -m sh -c '
            mount -t tmpfs tmpfs /etc/apt && mkdir /etc/apt/sources.list.d && exec "$@"' menu "$copy" --keep menu run-display true \
            >/dev/null 2>"$scratch/menu.err" </dev/null 3>&- || true
        sleep 0.5
        grep -q "Preparing the game's build root" "$calls" 2>/dev/null ||
            problems+=("$offered: not called to show the set-up: $(cat "$calls" 2>/dev/null); $(tail -n 1 "$scratch/menu.err")")
    done
    stop_xvfb
    [ "${#problems[@]}" -eq 0 ] || { printf '%s\n' "${problems[@]}"; return 1; }
}

@test "too little room in the cache folder" {
    needs_root
    copy=$(scratch_script small)
    mkdir -p "$scratch/small-fs"
    expect_failure "devroot: only 100 MB are free where the cache folder $scratch/small-fs/cache lies, and making the root needs about 2500 MB there; free some space there or set GULVANE_ROOT_CACHE to a folder with room" \
        unshare -m sh -c 'mount -t tmpfs -o size=100m tmpfs "$1" && GULVANE_ROOT_CACHE=$1/cache exec "$2" prepare' \
        small "$scratch/small-fs" "$copy"
}

# A read-only cache folder, and one to be made below a read-only folder.
@test "cache folder that cannot be written, or made" {
    needs_root
    copy=$(scratch_script readonly)
    mkdir -p "$scratch/readonly/cache"
    local cache expected problems=()
    while IFS='|' read -r cache expected; do
        expect_failure "$expected" \
            unshare -m sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && GULVANE_ROOT_CACHE=$3 exec "$2" prepare' \
            readonly "$scratch/readonly" "$copy" "$cache" || problems+=("$cache")
    done <<EOF2
$scratch/readonly/cache|devroot: the cache folder $scratch/readonly/cache cannot be written by root; set GULVANE_ROOT_CACHE to a folder you can write
$scratch/readonly/cache/inner/gulvane|devroot: cannot create the cache folder $scratch/readonly/cache/inner/gulvane (Read-only file system); set GULVANE_ROOT_CACHE to a folder you can write
EOF2
    [ "${#problems[@]}" -eq 0 ] || { printf 'failed: %s\n' "${problems[@]}"; return 1; }
}

# Every range already given to anyone, in either file, lies below the
# advised one; the new range starts at the highest end of them all.
@test "no subordinate ids" {
    needs_root
    copy=$(scratch_script subids)
    local name subuid subgid files options problems=()
    while IFS='|' read -r name subuid subgid files options; do
        expect_failure "devroot: user $probe has no range in $files, which mmdebstrap needs to make the root without root; add one with: sudo usermod $options $probe" \
            as_probe "$subuid" "$subgid" GULVANE_ROOT_CACHE="$scratch/subids-cache" "$copy" prepare || problems+=("$name")
    done <<EOF2
in neither file|alice:100000:65536\nbob:165536:65536\n|carol:100000:65536\ndave:300000:70000\n|/etc/subuid and /etc/subgid|--add-subuids 370000-435535 --add-subgids 370000-435535
in /etc/subgid only|alice:100000:65536\n$probe:500000:65536\n|alice:100000:65536\n|/etc/subgid|--add-subgids 565536-631071
on a host where nobody has any|||/etc/subuid and /etc/subgid|--add-subuids 100000-165535 --add-subgids 100000-165535
EOF2
    [ "${#problems[@]}" -eq 0 ] || { printf 'failed: %s\n' "${problems[@]}"; return 1; }
}

@test "cache folder of another user" {
    needs_root
    copy=$(scratch_script readonly)
    mkdir -p "$scratch/readonly/cache"
    expect_failure "devroot: the cache folder $scratch/readonly/cache cannot be written by $probe; set GULVANE_ROOT_CACHE to a folder you can write" \
        as_probe "$probe_ids" "$probe_ids" GULVANE_ROOT_CACHE="$scratch/readonly/cache" "$copy" prepare
}

# user.max_user_namespaces is a limit of each user namespace: set to 0 in
# one of its own, it refuses the probe's namespaces and nobody else's.
userns_refused() {
    printf 'root:0:65536\n' >"$scratch/root-ids"
    unshare -m bash -c '
        mount --bind "$1" /etc/subuid && mount --bind "$1" /etc/subgid || exit 1
        shift
        exec unshare --user --map-users=0,0,65536 --map-groups=0,0,65536 sh -c "
            echo 0 >/proc/sys/user/max_user_namespaces || exit 1
            home=\$1
            shift
            exec setpriv --reuid=\"\$0\" --regid=\"\$0\" --clear-groups env -i HOME=\"\$home\" PATH=/usr/bin:/bin \"\$@\"
        " "$@"
    ' userns "$scratch/root-ids" "$probe" "$scratch/probe-home" "$@"
}
userns_advice="devroot: this system allows no user namespaces (user.max_user_namespaces is 0), which the build root needs without root; allow them with: sudo sysctl -w user.max_user_namespaces=15000"

@test "user namespaces refused, root ready" {
    needs_root
    copy=$(scratch_script userns)
    # A ready root (its mark is all that prepare asks for), so the warm path is taken.
    cache=$scratch/userns-ready-cache
    ready=$(root_path "$copy" "$cache")
    mkdir -p "$ready" && touch "$ready/.gulvane-root-ready"
    chmod -R a+rX "$cache"
    expect_failure "$userns_advice" userns_refused GULVANE_ROOT_CACHE="$cache" "$copy" run true
}

@test "user namespaces refused, root to be made" {
    needs_root
    copy=$(scratch_script userns)
    expect_failure "$userns_advice" userns_refused GULVANE_ROOT_CACHE="$scratch/userns-cache" "$copy" prepare
}

# A PATH holding every program of the host but one that the set-up
# needs, which an administrator installs.
@test "a program of the set-up missing, normal user" {
    needs_root
    copy=$(scratch_script bare)
    local missing_program problems=()
    for missing_program in mmdebstrap newuidmap bwrap; do
        mkdir -p "$scratch/bare-bin-$missing_program"
        find /usr/bin/ /bin/ -maxdepth 1 ! -type d ! -name "$missing_program" \
            -exec ln -sf -t "$scratch/bare-bin-$missing_program" {} + 2>/dev/null
        expect_failure "devroot: mmdebstrap, newuidmap or bwrap is missing, which an administrator installs once with: sudo apt-get install mmdebstrap uidmap bubblewrap" \
            as_probe "$probe_ids" "$probe_ids" PATH="$scratch/bare-bin-$missing_program" GULVANE_ROOT_CACHE="$scratch/bare-cache" "$copy" prepare ||
            problems+=("$missing_program")
    done
    [ "${#problems[@]}" -eq 0 ] || { printf 'failed: %s\n' "${problems[@]}"; return 1; }
}

# Without root, mmdebstrap's scratch tree lies in TMPDIR, checked first.
@test "too little room in TMPDIR" {
    needs_root
    copy=$(scratch_script tmpdir)
    mkdir -p "$scratch/tiny" "$scratch/tmpdir-cache"
    chown "$probe:" "$scratch/tmpdir-cache"
    probe_mounts="$scratch/tiny=size=1m" expect_failure "devroot: only 1 MB are free in TMPDIR=$scratch/tiny, where mmdebstrap makes the root before it is unpacked into the cache, and it needs about 2500 MB there; set TMPDIR to a folder with room that every user can enter, such as /var/tmp" \
        as_probe "$probe_ids" "$probe_ids" TMPDIR="$scratch/tiny" GULVANE_ROOT_CACHE="$scratch/tmpdir-cache" "$copy" prepare
}

@test "TMPDIR in a folder closed to others" {
    needs_root
    copy=$(scratch_script tmpdir)
    mkdir -p "$scratch/closed/tmp" "$scratch/tmpdir-cache"
    chown "$probe:" "$scratch/closed" "$scratch/closed/tmp" "$scratch/tmpdir-cache"
    chmod 700 "$scratch/closed"
    expect_failure "devroot: TMPDIR=$scratch/closed/tmp lies in $scratch/closed, which other users cannot enter, and mmdebstrap's own users work there; set TMPDIR to a folder with room that every user can enter, such as /var/tmp" \
        as_probe "$probe_ids" "$probe_ids" TMPDIR="$scratch/closed/tmp" GULVANE_ROOT_CACHE="$scratch/tmpdir-cache" "$copy" prepare
}

# --- make install, for a user of a scratch home, on the real cached root ---

as_user() { env -u XDG_DATA_HOME -u CDPATH HOME="$home" GULVANE_ROOT_CACHE="$real_cache" "$@"; }
home=$scratch/home
command=$scratch/home/.local/bin/gulvane

@test "make install" {
    mkdir -p "$home/.local/bin" "$home/.local/share/applications"
    # Files of the user's own, which neither install nor uninstall may touch.
    echo 'echo mine' >"$home/.local/bin/other-tool"
    printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other-tool\n' >"$home/.local/share/applications/other.desktop"
    (cd "$home" && find . -type f | sort) >"$scratch/own-files"
    (cd "$home" && find . -type d | sort) >"$scratch/own-folders"
    as_user make -s -C "$checkout" install >"$scratch/install.out" 2>&1 || { tail -n 20 "$scratch/install.out"; return 1; }
}

@test "make install ends saying how to start the game" {
    last=$(tail -n 1 "$scratch/install.out")
    echo "last line: $last"
    [[ $last == *"$command"*"open a new terminal if \`gulvane\` is not found"* ]]
}

# The game alone is built for an install, not the tests.
@test "make install builds the game alone" {
    ! grep -E 'Built target .*(test|Test)' "$scratch/install.out"
}

@test "the gulvane command is in ~/.local/bin" {
    [ -x "$command" ]
}

@test "the desktop entry starts the command by its full path, its icon installed" {
    entry=$(find "$home/.local/share/applications" -name '*.desktop' ! -name other.desktop)
    [ -n "$entry" ]
    # The menu may start it without ~/.local/bin on PATH.
    grep -qxF "Exec=$command" "$entry" || { grep '^Exec=' "$entry"; return 1; }
    icon=$(sed -n 's/^Icon=//p' "$entry")
    icons=$(find "$home/.local/share/icons/hicolor" -path "*/apps/$icon.png" 2>/dev/null | wc -l)
    echo "Icon=$icon, files found: $icons"
    [ -n "$icon" ] && [ "$icons" -gt 0 ]
}

# man looks beside each bin folder on PATH: ~/.local/bin gives ~/.local/share/man.
@test "man gulvane finds the page after make install" {
    command -v man >/dev/null || skip "this host has no man"
    page=$(as_user env PATH="$home/.local/bin:/usr/bin:/bin" MANPATH= man -w gulvane 2>&1) || { echo "$page"; return 1; }
    echo "$page"
    [[ $page == "$home/.local/share/man/man6/gulvane.6"* ]]
}

kept_name() { sed -n 's/.* --keep \([^ ]*\) .*/\1/p' "$1"; }

@test "the installed game keeps its root" {
    root=$("$devroot" path)
    name=$(kept_name "$command")
    echo "kept as: $name"
    [ -n "$name" ]
    [ "$(cat "$real_cache/kept/$name" 2>/dev/null)" = "$(basename "$root")" ]
    echo "$name" >"$scratch/kept-name"
}

# Started from / with the checkout out of sight: the installed game needs
# nothing of it. Through a linked folder on the way, with CDPATH set, as a
# user's shell may have them. The window is closed as a user closes it and
# the game's whole output read once it has ended.
game_run() {
    local hide
    if is_root; then
        hide=(unshare -m sh -c 'mount -t tmpfs tmpfs "$1" && cd / && shift && exec "$@"' hide "$checkout")
    else
        hide=(sh -c 'cd / && shift && exec "$@"' hide "$checkout")
    fi
    local launcher=$1
    shift
    as_user DISPLAY="$display" "$@" "${hide[@]}" "$launcher" >"$scratch/game.out" 2>"$scratch/game.err" </dev/null 3>&- &
    local game=$! shown
    # shellcheck disable=SC2016 # run inside the root
    shown=$("$devroot" run env DISPLAY="$display" python3 -c '
import sys, time, Xlib.display, Xlib.X, Xlib.protocol.event
display = Xlib.display.Display()
deadline = time.monotonic() + 120
while time.monotonic() < deadline:
    windows = [w for w in display.screen().root.query_tree().children if w.get_wm_name() == "Gulvane"]
    if windows:
        break
    time.sleep(0.2)
else:
    print("no window")
    sys.exit(0)
time.sleep(1)
protocols = display.intern_atom("WM_PROTOCOLS")
delete = display.intern_atom("WM_DELETE_WINDOW")
windows[0].send_event(Xlib.protocol.event.ClientMessage(window=windows[0], client_type=protocols, data=(32, [delete, Xlib.X.CurrentTime, 0, 0, 0])))
display.flush()
print("shown")' 2>&1)
    local status=0 waited=0
    while kill -0 "$game" 2>/dev/null && [ "$waited" -lt 300 ]; do sleep 0.1; waited=$((waited + 1)); done
    kill "$game" 2>/dev/null || true
    wait "$game" || status=$?
    printf 'window: %s; exit status %s\n' "$shown" "$status"
    cat "$scratch/game.out" "$scratch/game.err"
    [ "$shown" = shown ] && [ "$status" -eq 0 ] && ! grep -q 'Failed to load' "$scratch/game.out"
}

@test "the command opens the game's window, from / with the checkout hidden, and finds every asset" {
    start_xvfb
    local status=0
    game_run "$command" || status=$?
    stop_xvfb
    return "$status"
}

@test "the command through a linked folder, with CDPATH set, finds every asset" {
    ln -sfn "$home/.local" "$scratch/linked-local"
    mkdir -p "$scratch/cdpath/share/gulvane"
    start_xvfb
    local status=0
    game_run "$scratch/linked-local/bin/gulvane" CDPATH="$scratch/cdpath" || status=$?
    stop_xvfb
    return "$status"
}

# The command goes to the game's data folder first; should that fail, the
# game must not start (here it would say that DISPLAY is not set).
@test "a command whose data folder is gone does not start the game" {
    data=$home/.local/lib/gulvane/share/gulvane
    mv "$data" "$data.away"
    local status=0
    as_user env -u DISPLAY "$command" >"$scratch/nocd.out" 2>&1 || status=$?
    mv "$data.away" "$data"
    cat "$scratch/nocd.out"
    [ "$status" -ne 0 ] && ! grep -q 'devroot' "$scratch/nocd.out"
}

@test "make uninstall leaves exactly the user's own files and folders, and lets go of the root" {
    # Files of the user's, dotfiles, in folders that install made: the
    # icons' and the game's own.
    icon_folder=$(dirname "$(find "$home/.local/share/icons" -name '*.png' | head -n 1)")
    echo mine >"$icon_folder/.my-note"
    echo mine >"$home/.local/lib/gulvane/share/.my-settings"
    printf '%s\n' "./${icon_folder#"$home"/}/.my-note" ./.local/lib/gulvane/share/.my-settings |
        sort -o "$scratch/own-files" - "$scratch/own-files"
    # Those folders stay for them, with their parents.
    for f in "$icon_folder/.my-note" "$home/.local/lib/gulvane/share/.my-settings"; do
        d=$(dirname "$f")
        while [ "$d" != "$home" ]; do echo ".${d#"$home"}"; d=$(dirname "$d"); done
    done | sort -u - "$scratch/own-folders" >"$scratch/kept-folders"
    as_user make -s -C "$checkout" uninstall >"$scratch/uninstall.out" 2>&1 || { cat "$scratch/uninstall.out"; return 1; }
    diff "$scratch/own-files" <(cd "$home" && find . -type f | sort)
    diff "$scratch/kept-folders" <(cd "$home" && find . -type d | sort)
    [ ! -e "$real_cache/kept/$(cat "$scratch/kept-name")" ]
    last=$(tail -n 1 "$scratch/uninstall.out")
    echo "$last"
    [[ $last == *"$real_cache"*"rm -rf $real_cache" ]]
}

@test "make install on an account without ~/.local/bin, and its uninstall" {
    home=$scratch/bare-home
    mkdir -p "$home"
    as_user make -s -C "$checkout" install >"$scratch/bare-install.out" 2>&1 || { tail -n 20 "$scratch/bare-install.out"; return 1; }
    [ -x "$home/.local/bin/gulvane" ]
    as_user make -s -C "$checkout" uninstall >"$scratch/bare-uninstall.out" 2>&1 || { cat "$scratch/bare-uninstall.out"; return 1; }
    left=$(cd "$home" && find . | sort)
    echo "left: $left"
    [ "$left" = . ]
}

# --- making roots against the mirror ---

# A real attempt each way: the package is looked for only once mmdebstrap
# runs. As root it must not need the small TMPDIR either.
missing="devroot: preparing the build root failed: tools/root-packages.txt names no-such-package-gulvane, which Debian testing does not have; correct the list"

@test "mirror: package missing from Debian testing, normal user" {
    mirror_checks
    copy=$(scratch_script missing no-such-package-gulvane)
    mkdir -p "$scratch/missing-cache"
    chown "$probe:" "$scratch/missing-cache"
    expect_failure "$missing" as_probe "$probe_ids" "$probe_ids" GULVANE_ROOT_CACHE="$scratch/missing-cache" "$copy" prepare
}

@test "mirror: package missing from Debian testing, root with a small TMPDIR" {
    mirror_checks
    copy=$(scratch_script missing no-such-package-gulvane)
    mkdir -p "$scratch/tiny"
    expect_failure "$missing" \
        unshare -m sh -c 'mount -t tmpfs -o size=1m tmpfs "$1" && TMPDIR=$1 GULVANE_ROOT_CACHE=$2 exec "$3" prepare' \
        tiny "$scratch/tiny" "$scratch/missing-root-cache" "$copy"
}

# A file system runs out of room while the root is made (a tmpfs with room
# enough for the checks but few files): the message names that place, and
# not the other, which has room.
@test "mirror: TMPDIR fills while the cache has room, normal user" {
    mirror_checks
    copy=$(scratch_script full-tmp-script)
    mkdir -p "$scratch/full-tmp" "$scratch/full-tmp-cache"
    chown "$probe:" "$scratch/full-tmp-cache"
    probe_mounts="$scratch/full-tmp=size=3g,nr_inodes=3000" expect_failure \
        "devroot: preparing the build root failed: TMPDIR=$scratch/full-tmp filled up while mmdebstrap made the root there (it needs about 2500 MB); free some space there or set TMPDIR to a folder with room that every user can enter, such as /var/tmp" \
        as_probe "$probe_ids" "$probe_ids" TMPDIR="$scratch/full-tmp" GULVANE_ROOT_CACHE="$scratch/full-tmp-cache" "$copy" prepare
}

@test "mirror: the cache fills while TMPDIR has room, normal user; the progress in words" {
    mirror_checks
    copy=$(scratch_script full-cache-script)
    mkdir -p "$scratch/full-cache" "$scratch/roomy-tmp"
    chown "$probe:" "$scratch/roomy-tmp"
    probe_mounts="$scratch/full-cache=size=3g,nr_inodes=3000" expect_failure \
        "devroot: preparing the build root failed: the file system of the cache folder $scratch/full-cache/gulvane filled up while the root was made there (it needs about 1800 MB); free some space there or set GULVANE_ROOT_CACHE to a folder with room" \
        as_probe "$probe_ids" "$probe_ids" TMPDIR="$scratch/roomy-tmp" GULVANE_ROOT_CACHE="$scratch/full-cache/gulvane" "$copy" prepare
    # Every stage in words with its share of the wait, the unpacking into the
    # cache among them; never a temporary folder's name alone.
    cat "$err_file"
    grep -q '^devroot: \[[0-9]:[0-9][0-9]\] unpacking the root into the cache (step 7 of 8, about [0-9]* % of the wait)$' "$err_file"
    [ -z "$(grep '^devroot: \[' "$err_file" | grep -v '(step [0-9] of [0-9], about [0-9]* % of the wait)$' | grep -v '\] still ')" ]
    [ -z "$(grep 'mmdebstrap\.' "$err_file")" ]
}

# Ctrl-C, a closed terminal, a kill: each sent to the whole process group
# of make or of devroot once mmdebstrap is at work. The cases share one
# cache in turn, so each starts where the one before it left off.
intr_cache=$scratch/intr-cache intr_tmp=$scratch/intr-tmp
intr_env=(env GULVANE_ROOT_CACHE="$intr_cache" TMPDIR="$intr_tmp")

@test "mirror: interrupted by a closed terminal (SIGHUP), normal user" {
    mirror_checks
    mkdir -p "$intr_cache" "$intr_tmp"
    # A failure log and a making-* folder left by runs long gone.
    echo "an old failure" >"$intr_cache/last-failure.log"
    mkdir -p "$intr_cache/making-old/tree"
    chown -R "$probe:" "$intr_cache" "$intr_tmp"
    interrupt HUP "$intr_cache" "$intr_tmp" \
        as_probe "$probe_ids" "$probe_ids" GULVANE_ROOT_CACHE="$intr_cache" TMPDIR="$intr_tmp" "$devroot" prepare
}

@test "mirror: Ctrl-C (SIGINT) to make" {
    mirror_checks
    mkdir -p "$intr_cache" "$intr_tmp"
    interrupt INT "$intr_cache" "$intr_tmp" "${intr_env[@]}" make -s -C "$checkout" build
}

@test "mirror: SIGTERM, root" {
    mirror_checks
    mkdir -p "$intr_cache" "$intr_tmp"
    interrupt TERM "$intr_cache" "$intr_tmp" "${intr_env[@]}" "$devroot" prepare
}

@test "mirror: Ctrl-C (SIGINT), once more" {
    mirror_checks
    mkdir -p "$intr_cache" "$intr_tmp"
    interrupt INT "$intr_cache" "$intr_tmp" "${intr_env[@]}" "$devroot" prepare
}

# make test from a checkout of its own, which makes the build root first.
@test "mirror: Ctrl-C (SIGINT) to make test's group while the build root is made" {
    mirror_checks
    mkdir -p "$intr_cache" "$intr_tmp"
    local tree=$scratch/make-test
    mkdir -p "$tree/tools" "$tree/debian"
    cp "$checkout/Makefile" "$tree/"
    cp "$checkout/tools/devroot" "$checkout/tools/sigint.bash" "$checkout/tools/build-deb" "$checkout/tools/root-packages.txt" "$tree/tools/"
    cp "$checkout/debian/control" "$tree/debian/"
    interrupt INT "$intr_cache" "$intr_tmp" "${intr_env[@]}" make -C "$tree" test
}

# The package steps of make test, in a copy of the checkout whose cache
# holds the checkout's own build root (linked) and no tarball: SIGINT to the
# group of a make test started from a script, with SIGINT ignored, while
# mmdebstrap makes the first tarball.
@test "mirror: Ctrl-C (SIGINT) to make test's group while a package tarball is made" {
    mirror_checks
    local tree=$scratch/package-steps cache=$scratch/package-cache err=$scratch/package.err real
    real=$("$devroot" path)
    mkdir -p "$tree" "$cache"
    (cd "$checkout" && git ls-files -z | xargs -0 tar -c -f - --no-recursion) | tar -x -C "$tree"
    ln -s "$real" "$cache/$(basename "$real")"
    GULVANE_ROOT_CACHE=$cache setsid bash -c 'make -C "$1" test' package-steps "$tree" >/dev/null 2>"$err" </dev/null 3>&- &
    local leader=$!
    while ! grep -q '^build-deb: making the [a-z0-9-]* tarball' "$err" && kill -0 "$leader" 2>/dev/null; do sleep 0.2; done
    sleep 3
    local commands
    commands=$(descendants "$leader" | awk '{ print $1 }' | xargs -r ps -o comm= -p 2>/dev/null || true)
    kill -INT -- "-$leader" 2>/dev/null || true
    local waited=0 status=0
    while kill -0 -- "-$leader" 2>/dev/null && [ "$waited" -lt 300 ]; do sleep 0.1; waited=$((waited + 1)); done
    wait "$leader" || status=$?
    cat "$err"
    echo "ended ${waited}00 ms after the signal, status $status; left in the cache: $(ls -A "$cache/tarballs" | tr '\n' ' ')"
    grep -qx mmdebstrap <<<"$commands"
    [ "$waited" -lt 300 ]
    [ "$status" -ne 0 ]
    grep -q '^build-deb: interrupted' "$err"
    [ -z "$(ps -eo sid= | awk -v s="$leader" '$1 == s')" ]
    [ -z "$(ls "$cache/tarballs" | grep -v '^\.lock')" ]
    [ -z "$(find /proc/[0-9]*/fd -lname "$cache/*" 2>/dev/null)" ]
}

# A small root, from a list of one package: it holds that package and none
# of the full list's. Made in a cache holding an old failure's leftovers,
# which its success removes, a root kept by an installed game, which stays,
# and an old root nobody uses, which goes. A second run begun while the
# first makes the root waits for it, and only for it: once the root is
# ready it runs, while the first run's command still runs.
@test "mirror: a small root made and entered, a second run beside it" {
    mirror_checks
    local cache=$scratch/small-cache
    copy=$(scratch_script small file)
    mkdir -p "$cache/making-old"
    echo "an old failure" >"$cache/last-failure.log"
    # The kept root: another package list's, made ready by hand, kept as an
    # installed game keeps its own.
    kept_copy=$(scratch_script small-kept file cmake)
    kept_root=$(root_path "$kept_copy" "$cache")
    mkdir -p "$kept_root" && touch "$kept_root/.gulvane-root-ready"
    GULVANE_ROOT_CACHE=$cache "$kept_copy" --keep probe-install path >/dev/null
    mkdir -p "$cache/root-0000000000000000" && touch "$cache/root-0000000000000000/.gulvane-root-ready"

    local out=$scratch/small.out hold=$scratch/small.hold
    mkfifo "$hold"
    # shellcheck disable=SC2016 # run inside the root
    GULVANE_ROOT_CACHE=$cache "$copy" run sh -c '
        for p in file cmake; do
            dpkg-query -W -f="\${db:Status-Status}" "$p" 2>/dev/null | grep -q "^installed$" && echo "has $p" || echo "lacks $p"
        done
        exec cat >/dev/null' <"$hold" >"$out" 2>"$out.err" 3>&- &
    local first=$!
    exec {hold_fd}>"$hold"
    while ! grep -q '^devroot: preparing' "$out.err" && kill -0 "$first" 2>/dev/null; do sleep 0.2; done
    GULVANE_ROOT_CACHE=$cache "$copy" run true >/dev/null 2>"$scratch/second.err" </dev/null 3>&- {hold_fd}>&- &
    local second=$!
    while ! grep -q 'cmake' "$out" && kill -0 "$first" 2>/dev/null; do sleep 0.2; done
    # The first run's command runs now; the second may wait no longer.
    local waited=0 second_status=0 holders
    while kill -0 "$second" 2>/dev/null && [ "$waited" -lt 600 ]; do sleep 0.1; waited=$((waited + 1)); done
    holders=$(find /proc/[0-9]*/fd -lname "$cache/.lock" 2>/dev/null | cut -d/ -f3 | sort -u | tr '\n' ' ')
    kill "$second" 2>/dev/null || true
    wait "$second" || second_status=$?
    exec {hold_fd}>&-
    local first_status=0
    wait "$first" || first_status=$?
    cat "$out" "$out.err"
    echo "second run: exit status $second_status, after ${waited}0 ms; $(cat "$scratch/second.err")"
    echo "processes holding the lock while the first run's command ran: ${holders:-none}"
    [ "$first_status" -eq 0 ]
    [ "$(cat "$out")" = "$(printf 'has file\nlacks cmake')" ]
    [ "$waited" -lt 600 ]
    [ "$second_status" -eq 0 ]
    [ -z "$holders" ]
    grep -q '^devroot: another run is preparing the build root' "$scratch/second.err"
    # The old failure's leftovers and the unused old root went; the kept one stayed.
    left=$(cd "$cache" && ls -A | grep -v '^\.lock$' | grep -v '^kept$' | grep -vxF "$(basename "$kept_root")" | grep -v "^$(basename "$(GULVANE_ROOT_CACHE=$cache "$copy" path)")\$" || true)
    echo "left in the cache: $left"
    [ -z "$left" ]
    [ -f "$kept_root/.gulvane-root-ready" ]
    grep -q '^devroot: \[' "$out.err"
}
