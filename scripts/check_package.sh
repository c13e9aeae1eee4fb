#!/usr/bin/env bash
# Checks the game's Debian packages as a user and a packager would meet them:
#   - apt finds every package they depend on (a simulated install);
#   - they install with dpkg into a scratch root (a prefix the build never saw);
#   - the installed program, run from another folder, prints its version and
#     plays the demo headless with its three screenshots: it found its assets;
#   - the desktop entry, the metainfo, the icon set and the man page hold up
#     (desktop-file-validate, appstreamcli validate, the icons' sizes, the
#     version in the man page);
#   - lintian reports no error and no warning.
#
#   scripts/check_package.sh PACKAGE.deb...   (what scripts/package.sh printed)
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: check_package.sh PACKAGE.deb..." >&2; exit 2; }
debs=()
for d in "$@"; do debs+=("$(realpath "$d")"); done
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" lintian desktop-file-utils appstream >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/mergefall-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

version=$(dpkg-deb -f "${debs[0]}" Version)
id=org.mergefall.Mergefall

# --- dependencies and the install ------------------------------------------------------
apt-get install --simulate --no-install-recommends "${debs[@]}" >"$work/apt.log" 2>&1 ||
    fail "apt cannot install the packages here: $(grep -E '^E:|Depends:' "$work/apt.log" | head -3)"
scratch="$work/root"
mkdir -p "$scratch/var/lib/dpkg/info" "$scratch/var/lib/dpkg/updates"
touch "$scratch/var/lib/dpkg/status"
# The dependencies are this machine's (apt has just found them): the scratch
# root holds the package alone.
dpkg_flags=(--root="$scratch" --force-depends --force-script-chrootless)
[ "$(id -u)" -ne 0 ] && dpkg_flags+=(--force-not-root)
dpkg "${dpkg_flags[@]}" -i "${debs[@]}" >"$work/dpkg.log" 2>&1 || fail "dpkg -i failed: $(tail -3 "$work/dpkg.log")"
for d in "${debs[@]}"; do
    name=$(dpkg-deb -f "$d" Package)
    dpkg "${dpkg_flags[@]}" -s "$name" 2>/dev/null | grep -q '^Status: install ok installed' ||
        fail "dpkg does not list $name as installed"
done
# A link into a dependency (the font) finds the dependency's file as it is
# installed on this machine.
while IFS= read -r link; do
    to=$(readlink "$link")
    [ "${to#/}" != "$to" ] || to="$(dirname "${link#"$scratch"}")/$to"
    target=$(realpath -m "$to")
    [ -e "$link" ] || [ ! -e "$target" ] || { mkdir -p "$(dirname "$scratch$target")" && ln -s "$target" "$scratch$target"; }
done < <(find "$scratch/usr" -type l)

# --- the installed game, from another folder --------------------------------------------
program=$(for d in "${debs[@]}"; do dpkg-deb -c "$d"; done | awk '{ print $6 }' |
    grep -E '^\./usr/(games|bin)/mergefall$' | sed 's/^\.//')
[ -n "$program" ] || fail "no package holds usr/games/mergefall or usr/bin/mergefall"
bin="$scratch$program"
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere"
if [ -x "$bin" ]; then
    got=$(cd "$elsewhere" && "$bin" --version)
    [ "$got" = "mergefall $version" ] || fail "--version says '$got', the package is $version"
    (cd "$elsewhere" && "$bin" --help) | head -1 | grep -qF "$version" || fail "--help does not show the version"
    (cd "$elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --headless --demo --seed 5 --screenshots shots \
        >"$work/demo.log" 2>"$work/demo.err") || fail "the installed demo failed: $(head -3 "$work/demo.err")"
    for shot in menu board gameover; do
        [ -s "$elsewhere/shots/$shot.png" ] || fail "the installed demo wrote no $shot.png"
    done
    grep -q "asset" "$work/demo.err" && fail "the installed game misses assets: $(grep -m2 asset "$work/demo.err")"
fi

# --- desktop integration -----------------------------------------------------------------
desktop="$scratch/usr/share/applications/$id.desktop"
metainfo="$scratch/usr/share/metainfo/$id.metainfo.xml"
[ -f "$desktop" ] && { desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"; } ||
    fail "no $id.desktop"
[ -f "$metainfo" ] && { appstreamcli validate --no-net --explain "$metainfo" >"$work/as.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/as.log")"; } || fail "no $id.metainfo.xml"
grep -qF "version=\"$version\"" "$metainfo" 2>/dev/null || fail "the metainfo's release is not $version"
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
for n in 16 22 24 32 48 64 128 256 512; do
    icon="$scratch/usr/share/icons/hicolor/${n}x${n}/apps/$id.png"
    if [ ! -f "$icon" ]; then fail "no ${n}x${n} icon"; continue; fi
    [ "$(png_size "$icon")" = "${n}x${n}" ] || fail "the ${n}x${n} icon is $(png_size "$icon")"
done
man="$scratch/usr/share/man/man6/mergefall.6.gz"
if [ -f "$man" ]; then
    zcat "$man" | head -1 | grep -qF "mergefall $version" || fail "the man page does not show version $version"
    # Every flag the program's own usage names.
    flags=$(cd "$elsewhere" && "$bin" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u)
    [ -n "$flags" ] || fail "the installed program's --help names no flag"
    for flag in $flags; do
        zcat "$man" | sed 's/\\-/-/g' | grep -qF -- "$flag" || fail "the man page does not list $flag"
    done
else
    fail "no man page"
fi

# --- lintian -----------------------------------------------------------------------------
# What it still reports at the information level goes to the output.
lintian --fail-on error,warning "${debs[@]}" >"$work/lintian.log" 2>&1 ||
    fail "lintian: $(grep -E '^[EW]:' "$work/lintian.log")"
grep -E '^[EWI]:' "$work/lintian.log" | sed 's/^/lintian: /'

sizes=$(for d in "${debs[@]}"; do printf '%s %s kB, ' "$(basename "$d")" "$(du -k "$d" | cut -f1)"; done)
[ "$failed" = 0 ] && echo "package check: passed (${sizes%, })"
exit "$failed"
