# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

# Helpers of the host checks (devroot.bats). The scratch folder, the probe
# user and the checkout come from setup_file, exported.

is_root() { [ "$(id -u)" -eq 0 ]; }
needs_root() { is_root || skip "needs root to mount and to switch users"; }

# A checkout holding only the script and a package list: the given packages,
# or the real list (and so the real root's key) when none are given.
scratch_script() {
    local dir=$scratch/$1
    shift
    mkdir -p "$dir/tools"
    cp "$devroot" "$(dirname "$devroot")/sigint.bash" "$dir/tools/"
    if [ $# -gt 0 ]; then
        printf '%s\n' "$@" >"$dir/tools/root-packages.txt"
    else
        cp "$checkout/tools/root-packages.txt" "$dir/tools/"
    fi
    chmod -R a+rX "$dir"
    printf '%s\n' "$dir/tools/devroot"
}

# expect_failure PATTERN CMD...: CMD must fail, every line it writes to
# standard error must be the script's own (no shell errors, no internals),
# and the last one must match the glob PATTERN. Leaves the output's files
# in $out_file and $err_file.
expect_failure() {
    local pattern=$1
    shift
    local base
    base=$(mktemp "$scratch/out.XXXXXX")
    out_file=$base.out err_file=$base.err
    local status=0
    "$@" >"$out_file" 2>"$err_file" 3>&- || status=$?
    local last
    last=$(tail -n 1 "$err_file")
    if [ "$status" -eq 0 ]; then
        printf 'exit status 0, expected a failure\n%s\n' "$(cat "$err_file")"
        return 1
    fi
    if grep -qv '^devroot: ' "$err_file"; then
        printf 'standard error holds lines not from devroot:\n%s\n' "$(cat "$err_file")"
        return 1
    fi
    # shellcheck disable=SC2053 # the pattern is a glob
    if [[ $last != $pattern ]]; then
        printf 'expected: %s\nseen:     %s\n' "$pattern" "$last"
        return 1
    fi
}

# as_probe SUBUID SUBGID CMD...: CMD as the probe user in a mount namespace
# where /etc/subuid and /etc/subgid hold the given lines, and where each
# folder named in $probe_mounts ("FOLDER=TMPFS_OPTIONS" words) is a tmpfs.
as_probe() {
    local ids
    ids=$(mktemp -d "$scratch/ids.XXXXXX")
    printf '%b' "$1" >"$ids/subuid"
    printf '%b' "$2" >"$ids/subgid"
    shift 2
    unshare -m bash -c '
        mount --bind "$1/subuid" /etc/subuid && mount --bind "$1/subgid" /etc/subgid || exit 1
        for m in $2; do mount -t tmpfs -o "${m#*=},mode=1777" tmpfs "${m%%=*}" || exit 1; done
        shift 2
        exec setpriv --reuid="$1" --regid="$1" --clear-groups env -i HOME="$2" PATH=/usr/local/bin:/usr/bin:/bin "${@:3}"
    ' probe "$ids" "${probe_mounts:-}" "$probe" "$scratch/probe-home" "$@"
}
export -f as_probe

# start_xvfb [SETUP [XVFB_OPTION... --]]: an X server of the root's own,
# through tests/harness/with-xvfb after the shell command SETUP, kept until
# stop_xvfb; host processes reach it through its abstract socket. Sets
# $display.
start_xvfb() {
    local setup=${1:-true}
    shift $(($# > 0 ? 1 : 0))
    rm -f "$scratch/xvfb.hold" "$scratch/xvfb.display"
    mkfifo "$scratch/xvfb.hold"
    # shellcheck disable=SC2016 # expanded inside the root
    "$devroot" run sh -c "$setup"' && exec tests/harness/with-xvfb "$@" sh -c '\''echo "$DISPLAY"; exec cat >/dev/null'\' \
        xvfb "$@" <"$scratch/xvfb.hold" >"$scratch/xvfb.display" 2>/dev/null 3>&- &
    xvfb=$!
    exec {xvfb_hold}>"$scratch/xvfb.hold"
    while [ ! -s "$scratch/xvfb.display" ] && kill -0 "$xvfb" 2>/dev/null; do sleep 0.1; done
    display=$(cat "$scratch/xvfb.display")
}
# Its command ends at the end of its input, and with-xvfb ends the server.
stop_xvfb() {
    [ -n "${xvfb_hold:-}" ] && exec {xvfb_hold}>&-
    [ -n "${xvfb:-}" ] && { wait "$xvfb" 2>/dev/null || true; }
    xvfb="" xvfb_hold=""
}

# descendants PID: PID and every process below it, one "pid pgid" a line.
descendants() {
    ps -eo pid=,ppid=,pgid= | awk -v top="$1" '
        { parent[$1] = $2; group[$1] = $3 }
        END { for (p in parent) { q = p; while (q != "" && q != top && q > 1) q = parent[q]; if (q == top) print p, group[p] } }'
}

# interrupt SIGNAL CACHE TMPDIR CMD...: CMD in a process group of its own
# (started as a shell's background command, so with SIGINT ignored, as a
# make test started from a script has it), the signal sent to that whole
# group once mmdebstrap is at work. Every process it had started must be
# gone within a minute, the lock free, no half-made file left, and the last
# line says "interrupted".
interrupt() {
    local signal=$1 cache=$2 tmp=$3
    shift 3
    local err
    err=$(mktemp "$scratch/intr.XXXXXX")
    # Through bash, which knows the helpers (as_probe) exported below.
    setsid bash -c '"$@"' interrupt "$@" >/dev/null 2>"$err" </dev/null 3>&- &
    local leader=$!
    while ! grep -q '^devroot: \[' "$err" && kill -0 "$leader" 2>/dev/null; do sleep 0.2; done
    local started commands
    started=$(descendants "$leader")
    commands=$(ps -o comm= -p "$(printf '%s\n' "$started" | awk '{ printf "%s,", $1 }')$leader" 2>/dev/null || true)
    kill -"$signal" -- "-$leader" 2>/dev/null || true
    local waited=0
    while kill -0 -- "-$leader" 2>/dev/null && [ "$waited" -lt 600 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    local status=0 problems=() pid group
    wait "$leader" || status=$?
    [ "$waited" -lt 600 ] || problems+=("still running a minute after the signal")
    grep -q "^devroot: preparing the [a-z]* root in $cache/" "$err" ||
        problems+=("the run did not start cleanly: $(head -n 1 "$err")")
    grep -qx mmdebstrap <<<"$commands" || problems+=("no mmdebstrap ran when the signal was sent")
    [ "$status" -ne 0 ] || problems+=("exit status 0")
    grep -q '^devroot: interrupted: ' "$err" || problems+=("no line saying interrupted")
    ! grep -q 'failed' "$err" || problems+=("a line saying failed")
    while read -r pid group; do
        [ -n "$pid" ] || continue
        if kill -0 "$pid" 2>/dev/null || kill -0 -- "-$group" 2>/dev/null; then
            problems+=("left running: $(ps -o pid=,args= -p "$pid" --pgid "$group" | head -n 3)")
            break
        fi
    done <<<"$started"
    flock -n "$cache/.lock" true || problems+=("the lock is still held")
    ! compgen -G "$cache/making-*" >/dev/null || problems+=("left: $(ls -d "$cache"/making-*)")
    [ -z "$(ls -A "$tmp")" ] || problems+=("left in TMPDIR: $(ls -A "$tmp")")
    ! grep -qF " $cache/" /proc/self/mountinfo || problems+=("left mounted: $(grep -F " $cache/" /proc/self/mountinfo | head -n 1)")
    if [ "${#problems[@]}" -ne 0 ]; then
        printf '%s\n' "${problems[@]}" "standard error:" "$(cat "$err")"
        return 1
    fi
    grep '^devroot: interrupted' "$err"
}

# The mirror checks run when tools/devroot or these checks have changed
# since they last passed here, and always with CI=true.
mirror_checks() {
    [ "$run_mirror" = 1 ] || skip "$mirror_reason"
}

# root_path SCRIPT CACHE: the path of the root that SCRIPT would make in
# CACHE, as its first line names it; the making, offline, is stopped there.
root_path() {
    local err
    err=$(mktemp "$scratch/root-path.XXXXXX")
    GULVANE_ROOT_CACHE=$2 unshare -n "$1" prepare >/dev/null 2>"$err" </dev/null 3>&- &
    local maker=$!
    while ! grep -q '^devroot: preparing the build root in ' "$err" && kill -0 "$maker" 2>/dev/null; do sleep 0.1; done
    kill -TERM "$maker" 2>/dev/null || true
    wait "$maker" 2>/dev/null || true
    local root
    root=$(sed -n 's/^devroot: preparing the build root in \([^ ]*\) .*/\1/p' "$err")
    [ -n "$root" ] || { cat "$err" >&2; return 1; }
    printf '%s\n' "$root"
}
