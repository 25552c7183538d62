#!/usr/bin/env bash
# Checks the Debian package the way a firm's workstation gets it. It installs and removes the
# package kestrel, so it runs as root on a machine of its own (as CI does):
#  - the package holds the programs, the shipped settings, the menu entry and the icons, nothing
#    under /usr/local, no test or benchmark, no maintainer script; lintian finds no error;
#    desktop-file-validate passes;
#  - an installation made with the previous tagged version's package is kept by an upgrade to
#    this one and opens with it (skipped, saying so, when there is no earlier tag; or
#    KESTREL_PREVIOUS_DEB names the earlier package to use);
#  - dpkg -i installs it; both programs print the version of project(VERSION);
#    kestrel-setup --demo makes an installation in a temporary data root (KESTREL_ROOT) with the
#    installed settings; kestrel starts on it (offscreen) and reaches its catalogue window;
#  - dpkg -r removes it and leaves the data root as it was.
# Usage: scripts/check-package.sh [kestrel_<version>_<arch>.deb]   (default: the one in build/package)
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

fail() {
    echo "check-package: $*" >&2
    exit 1
}
step() { echo "== $*"; }

deb=${1:-}
if [ -z "$deb" ]; then
    debs=(build/package/kestrel_*.deb)
    [ -e "${debs[0]}" ] || fail "no package in build/package: run scripts/package.sh first"
    deb=${debs[0]}
fi
deb=$(realpath "$deb")
[ "$(id -u)" -eq 0 ] || fail "this check installs the package: run it as root"
installed() { dpkg-query -W -f='${Status}' kestrel 2>/dev/null | grep -q "ok installed"; }
installed && fail "the package kestrel is installed already; remove it first (dpkg -r kestrel)"

version=$(grep -oP '^project\(Kestrel VERSION \K[0-9.]+' CMakeLists.txt)
[ "$(dpkg-deb -f "$deb" Package)" = kestrel ] || fail "$deb is not the package kestrel"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package is not version $version"

work=$(mktemp -d)
program=
cleanup() {
    if [ -n "$program" ]; then
        kill "$program" 2>/dev/null || true
        wait "$program" 2>/dev/null || true
    fi
    # A check that stops half-way leaves the machine without the package, as it found it.
    if installed; then dpkg -r kestrel >/dev/null || true; fi
    if [ -d "$work/previous" ]; then git worktree remove --force "$work/previous" >/dev/null 2>&1 || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# --- What the package holds -------------------------------------------------------------------
step "contents of $(basename "$deb")"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
for f in /usr/bin/kestrel /usr/bin/kestrel-setup /usr/share/kestrel/install.ini \
    /usr/share/applications/kestrel.desktop /usr/share/icons/hicolor/scalable/apps/kestrel.svg \
    /usr/share/icons/hicolor/48x48/apps/kestrel.png /usr/share/doc/kestrel/copyright \
    /usr/share/man/man1/kestrel.1.gz /usr/share/man/man1/kestrel-setup.1.gz; do
    grep -qx "$f" "$work/files" || fail "the package lacks $f"
done
if grep -E '^/usr/local|/tst_|bench|\.a$|^/usr/include' "$work/files"; then
    fail "the package holds files it must not (above)"
fi
dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' >"$work/control-files"
if grep -E '^(preinst|postinst|prerm|postrm|config)$' "$work/control-files"; then
    fail "the package has maintainer scripts (above): it must never touch a data root"
fi
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libsqlite3-0 libpq5 libsodium23 qt6-qpa-plugins qt6-translations-l10n \
    fonts-dejavu-core arj; do
    [[ ", $depends," == *", $d"[\ ,]* ]] || fail "Depends lacks $d: $depends"
done
[[ "$(dpkg-deb -f "$deb" Suggests)" == *postgresql-client* ]] || fail "Suggests lacks postgresql-client"
echo "Depends: $depends"

dpkg-deb -x "$deb" "$work/tree"
desktop-file-validate "$work/tree/usr/share/applications/kestrel.desktop"
for png in "$work"/tree/usr/share/icons/hicolor/*x*/apps/kestrel.png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    file "$png" | grep -q "PNG image data, ${size/x/ x }," || fail "$png is not $size"
done

step "lintian"
# Errors fail the check; the warnings that remain are listed in README.md.
lintian --fail-on error --tag-display-limit 0 "$deb"

# --- Starting the installed program -----------------------------------------------------------
# Its own home and runtime folder: nothing of the machine's user is read or written, and the
# single-instance guard is this check's own.
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
as_user() {
    local root=$1
    shift
    env HOME="$work/home" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen \
        KESTREL_ROOT="$root" "$@"
}

# Every file and folder of a data root with its mode, size, time and checksum.
snapshot() {
    (
        cd "$1"
        find . -printf '%y %m %s %T@ %p\n' | LC_ALL=C sort
        find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r md5sum
    )
}

# kestrel waits in its catalogue window (a modal dialog) until the operator chooses a database.
# It is there when it still runs with the catalogue's store open and no other store yet: the
# working databases open only once the catalogue window closes, and a failed start-up shows its
# message before the catalogue or after the stores open. A second start meanwhile must end at
# once, handing over to the running one.
reach_catalogue() {
    local root=$1 log=$work/kestrel.log
    # env hands its process over to kestrel: $! is the program's own.
    env HOME="$work/home" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen \
        KESTREL_ROOT="$root" /usr/bin/kestrel >"$log" 2>&1 &
    program=$!
    local catalogue
    catalogue=$(find "$root" -ipath "$root/super.db/db/kestrel.sqlite")
    [ -n "$catalogue" ] || fail "the installation in $root has no catalogue store"
    local tries=0 open=
    while [ $tries -lt 60 ]; do
        kill -0 "$program" 2>/dev/null || { cat "$log"; fail "kestrel ended before its catalogue window"; }
        open=$(find "/proc/$program/fd" -type l -printf '%l\n' 2>/dev/null | grep '\.sqlite$' | sort -u || true)
        [ "$open" = "$catalogue" ] && break
        sleep 0.5
        tries=$((tries + 1))
    done
    [ "$open" = "$catalogue" ] || { cat "$log"; fail "kestrel did not reach its catalogue window (stores open: ${open:-none})"; }
    sleep 2
    kill -0 "$program" 2>/dev/null || { cat "$log"; fail "kestrel ended in its catalogue window"; }
    open=$(find "/proc/$program/fd" -type l -printf '%l\n' | grep '\.sqlite$' | sort -u || true)
    [ "$open" = "$catalogue" ] || fail "kestrel went past its catalogue window by itself: $open"
    as_user "$root" timeout 20 /usr/bin/kestrel || fail "a second kestrel did not hand over to the first"
    # The offscreen platform says it cannot raise a window (the catalogue window asks it to).
    if grep -v -e '^$' -e '^This plugin does not support raise()$' "$log"; then
        fail "kestrel wrote the above on its way to the catalogue window"
    fi
    kill "$program"
    wait "$program" 2>/dev/null || true
    program=
    echo "kestrel reached its catalogue window on $root"
}

# --- The upgrade from the previous tagged version ---------------------------------------------
previous_package() {
    if [ -n "${KESTREL_PREVIOUS_DEB:-}" ]; then
        realpath "$KESTREL_PREVIOUS_DEB"
        return
    fi
    local tag
    tag=$(git describe --tags --abbrev=0 HEAD 2>/dev/null || true)
    # A tag on this very commit is this version: the previous one is the tag before it.
    if [ -n "$tag" ] && [ "$(git rev-list -n1 "$tag")" = "$(git rev-parse HEAD)" ]; then
        tag=$(git describe --tags --abbrev=0 HEAD^ 2>/dev/null || true)
    fi
    if [ -z "$tag" ]; then
        echo "upgrade: skipped, there is no earlier tagged version to upgrade from" >&2
        return
    fi
    git worktree add --detach "$work/previous" "$tag" >/dev/null 2>&1 ||
        { echo "upgrade: skipped, $tag cannot be checked out" >&2; return; }
    if [ ! -x "$work/previous/scripts/package.sh" ]; then
        echo "upgrade: skipped, $tag predates the package" >&2
        return
    fi
    echo "upgrade: building the package of $tag" >&2
    (cd "$work/previous" && scripts/package.sh | tail -n1 | xargs realpath)
}

step "upgrade from the previous version"
previous=$(previous_package)
if [ -n "$previous" ]; then
    dpkg -i "$previous" >/dev/null
    echo "installed $(dpkg-query -W -f='${Package} ${Version}' kestrel)"
    kept=$work/kept
    as_user "$kept" /usr/bin/kestrel-setup --demo --admin-password 4711 >/dev/null
    snapshot "$kept" >"$work/kept.before"
    dpkg -i "$deb" >/dev/null
    echo "upgraded to $(dpkg-query -W -f='${Package} ${Version}' kestrel)"
    snapshot "$kept" >"$work/kept.after"
    diff "$work/kept.before" "$work/kept.after" || fail "the upgrade changed the installation"
    reach_catalogue "$kept"
    dpkg -r kestrel >/dev/null
fi

# --- A fresh installation ---------------------------------------------------------------------
step "dpkg -i"
if ! dpkg -i "$deb"; then
    # What the machine lacks comes from apt, as with apt install ./kestrel_*.deb.
    DEBIAN_FRONTEND=noninteractive apt-get install -f -y --no-install-recommends
fi
installed || fail "dpkg -i did not install the package"
[ "$(kestrel --version)" = "kestrel $version" ] || fail "kestrel --version: $(kestrel --version)"
[ "$(kestrel-setup --version)" = "kestrel-setup $version" ] ||
    fail "kestrel-setup --version: $(kestrel-setup --version)"
# The help is read whole first: grep -q stops at the first match, and a help longer than the
# pipe takes at once would then die of a broken pipe and fail the pipeline.
help=$(kestrel-setup --help)
grep -q /usr/share/kestrel/install.ini <<<"$help" ||
    fail "the installed kestrel-setup does not read /usr/share/kestrel/install.ini"
echo "kestrel $version"

step "kestrel-setup --demo and the catalogue window"
root=$work/root
as_user "$root" /usr/bin/kestrel-setup --demo --admin-password 4711 | grep -v -i 'парол' || true
[ -e "$root/registry.ini" ] || fail "kestrel-setup made no installation in $root"
reach_catalogue "$root"

step "dpkg -r"
snapshot "$root" >"$work/root.before"
dpkg -r kestrel
installed && fail "dpkg -r left the package installed"
if [ -e /usr/bin/kestrel ] || [ -e /usr/share/kestrel ]; then fail "dpkg -r left the program's files"; fi
snapshot "$root" >"$work/root.after"
diff "$work/root.before" "$work/root.after" || fail "removing the package changed the data root"

echo "check-package: all checks passed in $((SECONDS - started)) s"
