#!/usr/bin/env bash
# Runs a command as a normal user would: an unused uid and gid, no supplementary groups (so not in dialout), a
# write folder of its own as HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR and TMPDIR. Root ignores the exclusive mode of
# serial lines and every permission; this is how the tests see what a user sees. Needs root.
#
#   scripts/as-normal-user.sh [--readable DIR]... COMMAND ARGS...
#
# --readable DIR: the command reads DIR (a source or build tree): it is made readable by others and the folders
# above it passable for the run (their modes are put back at the end).
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
    echo "as-normal-user: needs root (it changes to an unused user)" >&2
    exit 2
fi
readable=()
while [ $# -gt 0 ]; do
    case "$1" in
        --readable) readable+=("$(cd "$2" && pwd)"); shift 2 ;;
        --) shift; break ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "as-normal-user: no command" >&2; exit 2; }

# A uid and gid nobody has, picked from the caller's folder so that runs from different trees stay apart.
uid=$((61000 + $(pwd | cksum | cut -d' ' -f1) % 3000))
# Taken: a user or group of that number, or a process running as it (/proc/PID belongs to the process's user).
while getent passwd "$uid" >/dev/null || getent group "$uid" >/dev/null ||
    [ -n "$(find /proc -mindepth 1 -maxdepth 1 -user "$uid" -print -quit 2>/dev/null)" ]; do
    uid=$((uid + 1))
done

work="$(mktemp -d /tmp/velmo-user-XXXXXX)"
restore=()
cleanup() {
    local i
    for ((i = ${#restore[@]} - 1; i >= 0; i--)); do chmod "${restore[$i]% *}" "${restore[$i]#* }" 2>/dev/null || true; done
    # The user's files are its own; leave nothing of them behind.
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/config" "$work/run" "$work/tmp"
chmod 700 "$work/run"
chown -R "$uid:$uid" "$work"

for dir in "${readable[@]}"; do
    chmod -R o+rX "$dir"
    d="$dir"
    while [ "$d" != / ]; do
        d="$(dirname "$d")"
        mode="$(stat -c %a "$d")"
        if [ $((8#$mode & 1)) -eq 0 ]; then
            restore+=("$mode $d")
            chmod o+x "$d"
        fi
    done
done

set +e
env -u SUDO_USER -u SUDO_UID -u SUDO_GID \
    HOME="$work/home" USER=velmo-user LOGNAME=velmo-user \
    XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" TMPDIR="$work/tmp" \
    setpriv --reuid="$uid" --regid="$uid" --clear-groups --inh-caps=-all -- "$@"
rc=$?
set -e
exit $rc
