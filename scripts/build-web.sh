#!/usr/bin/env bash
# Builds the browser game into a static folder any web server can serve:
#   <out>/site/  index.html, mergefall.js, mergefall.wasm, assets/, asset-list.json,
#                sw.js (offline copy), manifest.webmanifest, icon.png
# The program is compiled with emscripten in <out>/wasm (incremental); the
# pictures, sounds and font are the ones the native build generates.
#
# Usage: scripts/build-web.sh [--assets DIR] [--out DIR]
#   --assets DIR  the generated asset folder (default build/assets; when that
#                 is missing, scripts/build.sh makes it first)
#   --out DIR     where the build and the site go (default build/web)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
assets=""
out="$root/build/web"

usage() { sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; }
fail() { echo "build-web: $*" >&2; exit 1; }

while [ $# -gt 0 ]; do
  case "$1" in
    --assets|--out)
      [ $# -ge 2 ] && [ -n "$2" ] || fail "$1 needs a folder"
      if [ "$1" = --assets ]; then assets="$2"; else out="$2"; fi
      shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) fail "unknown argument '$1' (try --help)" ;;
  esac
done

command -v emcmake >/dev/null && command -v em++ >/dev/null ||
  fail "emscripten is not installed (apt-get install emscripten node-acorn)"
command -v python3 >/dev/null || fail "python3 is needed to put the site together"
# Debian's emscripten runs its JavaScript tools with the system's node modules.
if [ -z "${NODE_PATH:-}" ] && [ -d /usr/share/nodejs ]; then export NODE_PATH=/usr/share/nodejs; fi

if [ -z "$assets" ]; then
  assets="$root/build/assets"
  if [ ! -f "$assets/GOTHICB.TTF" ]; then
    echo "build-web: no generated assets in $assets yet; building the native game first"
    "$root/scripts/build.sh"
  fi
fi
[ -d "$assets" ] || fail "--assets: '$assets' is not a folder"
[ -n "$(ls -A "$assets" 2>/dev/null)" ] || fail "--assets: '$assets' is empty"
mkdir -p "$out"
out=$(cd "$out" && pwd)
assets=$(cd "$assets" && pwd)

jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f "$out/wasm/CMakeCache.txt" ]; then
  emcmake cmake -S "$root" -B "$out/wasm" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$out/wasm" -j"$jobs" --target mergefall

# The new site is put together next to the old one and swapped in whole.
stage="$out/site.new"
rm -rf "$stage"
mkdir -p "$stage/assets"
page="$root/host/browser/page"
cp "$page/index.html" "$stage/"
cp "$out/wasm/mergefall.js" "$out/wasm/mergefall.wasm" "$stage/"
(cd "$assets" && find . -type f ! -name '.*' -print0 | sed -z 's|^\./||' | sort -z |
  while IFS= read -r -d '' f; do mkdir -p "$stage/assets/$(dirname "$f")"; cp "$f" "$stage/assets/$f"; done)
python3 "$root/scripts/make-web-icon.py" "$stage/icon.png" 192

python3 - "$stage" "$page" <<'EOF'
import hashlib, json, os, sys
stage, page = sys.argv[1], sys.argv[2]
assets = os.path.join(stage, "assets")
names = sorted(os.path.relpath(os.path.join(d, f), assets).replace(os.sep, "/")
               for d, _, files in os.walk(assets) for f in files)
with open(os.path.join(stage, "asset-list.json"), "w") as out:
    json.dump(names, out, indent=0)
    out.write("\n")
# The build's identifier: everything the offline copy keeps, so any change
# gives the service worker a new cache.
digest = hashlib.sha256()
for d, _, files in sorted(os.walk(stage)):
    for f in sorted(files):
        path = os.path.join(d, f)
        digest.update(os.path.relpath(path, stage).encode() + b"\0")
        with open(path, "rb") as data:
            digest.update(data.read())
for name, values in (("sw.js", {"@MERGEFALL_BUILD_ID@": digest.hexdigest()[:16]}),
                     ("manifest.webmanifest", {"@MERGEFALL_ICON_SIZE@": "192x192"})):
    with open(os.path.join(page, name)) as src:
        text = src.read()
    for key, value in values.items():
        text = text.replace(key, value)
    with open(os.path.join(stage, name), "w") as dst:
        dst.write(text)
print("build-web: %d assets, build %s" % (len(names), digest.hexdigest()[:16]))
EOF

rm -rf "$out/site.old"
[ -d "$out/site" ] && mv "$out/site" "$out/site.old"
mv "$stage" "$out/site"
rm -rf "$out/site.old"
echo "build-web: site ready in $out/site (serve it with scripts/serve-web.sh)"
