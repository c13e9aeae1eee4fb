#!/usr/bin/env bash
# Builds the browser game into a static folder any web server can serve:
#   <out>/site/  index.html, mergefall.js, mergefall.wasm, asset-list.json,
#                assets/ (sounds, the font as WOFF2 cut to the characters
#                the game draws, particle files), assets/1x/ and assets/2x/
#                (the pictures as WebP at the design size and at twice it),
#                sw.js (the offline copy), manifest.webmanifest,
#                icon-192.png, icon-512.png, icon-maskable-512.png,
#                and a .br and a .gz next to every file that compresses
#                (serve-web.sh sends them to browsers that take them).
# The program is compiled with emscripten in <out>/wasm (incremental); the
# pictures, sounds and font are the ones the native build generates, and its
# asset generator encodes the pictures (assetgen --webp).
#
# Usage: scripts/build-web.sh [--assets DIR] [--out DIR]
#   --assets DIR  the generated asset folder (default build/assets; when that
#                 is missing, scripts/build.sh makes it first); the asset
#                 generator next to it (DIR/../assetgen) encodes the pictures
#   --out DIR     where the build and the site go (default build/web)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
assets=""
out="$root/build/web"

usage() { sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; }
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
# Debian's own Python, which has the packages below.
py=/usr/bin/python3
[ -x "$py" ] || py=$(command -v python3 || true)
[ -n "$py" ] || fail "python3 is needed to put the site together"
# The font's web form and the Brotli copies.
"$root/scripts/deps.sh" python3-fonttools python3-brotli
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
encoder="$(dirname "$assets")/assetgen"
[ -x "$encoder" ] || fail "no asset generator at $encoder to encode the pictures (build the 'assetgen' target)"

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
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
# Pictures: WebP under the game's own names (the page asks for NAME.png and
# fetches NAME.webp), at the design size and, where painted, at twice it. The
# dense set is seen at three device pixels per unit or more, where a lighter
# encoding does not show; the design-size set keeps the finer one.
"$encoder" --webp "$assets" "$stage/assets/1x" 85
[ -d "$assets/2x" ] && "$encoder" --webp "$assets/2x" "$stage/assets/2x" 75
# Everything else as it is, but for the fonts (below).
(cd "$assets" && find . -maxdepth 1 -type f ! -name '.*' ! -name '*.png' ! -iname '*.ttf' ! -iname '*.otf' -print0 |
   sed -z 's|^\./||' | sort -z |
  while IFS= read -r -d '' f; do cp "$f" "$stage/assets/$f"; done)
for icon in icon-192.png icon-512.png icon-maskable-512.png; do
  [ -f "$assets/icons/$icon" ] || fail "no $icon in $assets/icons (the asset generator draws it)"
  cp "$assets/icons/$icon" "$stage/"
done
# The tab's icon, which every visit fetches, as WebP (the manifest and the
# home screen keep the PNGs, fetched only to install).
mkdir -p "$stage/.icon"
cp "$assets/icons/icon-192.png" "$stage/.icon/"
"$encoder" --webp "$stage/.icon" "$stage/.icon/webp" 80
mv "$stage/.icon/webp/icon-192.webp" "$stage/"
rm -rf "$stage/.icon"

"$py" - "$stage" "$page" "$assets" "$root/engine/backend/browser/asset_preload.js" "$(dirname "$assets")/mergefall" <<'PY'
import brotli, gzip, hashlib, json, os, shutil, struct, subprocess, sys, tempfile
import logging
from fontTools import subset
# Tables the cutter does not know are dropped, as they should be: no need to say so.
logging.getLogger("fontTools").setLevel(logging.ERROR)
stage, page, assets, loader, program = sys.argv[1:6]

# Fonts go to the page as WOFF2 with only the characters the game draws (its
# texts are plain ASCII: labels, numbers, captions).
web_fonts = {}
for name in sorted(os.listdir(assets)):
    if not name.lower().endswith((".ttf", ".otf")):
        continue
    web = os.path.splitext(name)[0] + ".woff2"
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    font = subset.load_font(os.path.join(assets, name), options)
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=range(0x20, 0x7f))
    cutter.subset(font)
    subset.save_font(font, os.path.join(stage, "assets", web), options)
    web_fonts[name] = web

# The loader is part of the page, so that it starts with the page and not
# after the program's script has come and been compiled.
with open(os.path.join(stage, "index.html")) as f:
    index_html = f.read()
with open(loader) as f:
    loader_js = f.read()
if "/*@MERGEFALL_LOADER@*/" not in index_html:
    sys.exit("build-web: index.html has no /*@MERGEFALL_LOADER@*/")
if "</script" in loader_js.lower():
    sys.exit("build-web: the loader may not contain '</script'")
with open(os.path.join(stage, "index.html"), "w") as f:
    f.write(index_html.replace("/*@MERGEFALL_LOADER@*/", loader_js))

def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return list(struct.unpack(">II", head[16:24]))

# The list the page loads from: every file of the game with a picture's
# design size, and which pictures have a dense version.
files = {}
for name in sorted(os.listdir(assets)):
    path = os.path.join(assets, name)
    if name.startswith(".") or not os.path.isfile(path):
        continue
    files[name] = png_size(path) if name.endswith(".png") else 0
# Small text files (the particle descriptions) come inside the page: each
# would cost a round trip of its own on a slow line before the splash.
inline = {}
for name, size in files.items():
    if size != 0 or name.lower().endswith((".mp3", ".ogg", ".wav", ".m4a", ".ttf", ".otf", ".woff", ".woff2")):
        continue
    with open(os.path.join(assets, name), "rb") as f:
        data = f.read()
    if len(data) > 16384:
        continue
    try:
        inline[name] = data.decode("utf-8")
    except UnicodeDecodeError:
        pass
dense_dir = os.path.join(assets, "2x")
dense = sorted(n for n in os.listdir(dense_dir) if n.endswith(".png")) if os.path.isdir(dense_dir) else []

# What the first screens show, in the order a player meets them, so the page
# fetches those first: the native program plays the way in, headless, on a
# copy of the files, and every file it reads is one that screen needs (seen
# by the files' access times). Without the program the page goes by what the
# game asks for as it runs.
def opening_files():
    if not os.access(program, os.X_OK):
        print("build-web: no native program at %s: the page fetches by need alone" % program)
        return {}
    with tempfile.TemporaryDirectory() as work:
        copy = os.path.join(work, "assets")
        os.mkdir(copy)
        for name in files:
            shutil.copy2(os.path.join(assets, name), copy)
        def unread():
            for name in files:
                path = os.path.join(copy, name)
                st = os.stat(path)
                os.utime(path, (st.st_mtime - 100, st.st_mtime))
        def read():
            out = []
            for name in files:
                st = os.stat(os.path.join(copy, name))
                if st.st_atime > st.st_mtime - 50:
                    out.append(name)
            return out
        unread()
        steps = {}
        game = subprocess.Popen([program, "--headless", "--script", "-", "--assets", copy, "--seed", "1"],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        try:
            for step, script in (("menu", "launch\nwait 3\n"), ("play", "tap 384 420\nwait 3\n")):
                game.stdin.write(script + "dump\n")
                game.stdin.flush()
                if not game.stdout.readline():
                    raise OSError("the program ended early")
                steps[step] = read()
                unread()
            game.stdin.write("quit\n")
            game.stdin.flush()
            game.wait(timeout=30)
        except (OSError, subprocess.TimeoutExpired) as e:
            game.kill()
            print("build-web: the way in could not be played (%s): the page fetches by need alone" % e)
            return {}
        if not steps["menu"]:
            print("build-web: no file was seen read (no access times here?): the page fetches by need alone")
            return {}
        return steps
opening = opening_files()

# The build's identifier: everything the offline copy keeps, so any change
# gives the service worker a new cache.
digest = hashlib.sha256()
for d, _, names in sorted(os.walk(stage)):
    for f in sorted(names):
        path = os.path.join(d, f)
        digest.update(os.path.relpath(path, stage).encode() + b"\0")
        with open(path, "rb") as data:
            digest.update(data.read())
build = digest.hexdigest()[:16]
asset_list = json.dumps({"build": build, "files": files, "dense": dense, "webFonts": web_fonts, "opening": opening,
                         "inline": inline},
                        separators=(",", ":"))
with open(os.path.join(stage, "asset-list.json"), "w") as out:
    out.write(asset_list + "\n")

# The page names the offline copy it fills, and carries the list (one round
# trip less before the splash's files are asked for); the service worker
# carries the page itself, so the offline copy of it needs no second download.
with open(os.path.join(stage, "index.html")) as f:
    index_html = f.read()
for key in ("'@MERGEFALL_BUILD_ID@'", "'@MERGEFALL_ASSET_LIST@'"):
    if key not in index_html:
        sys.exit("build-web: index.html has no %s" % key)
index_html = index_html.replace("'@MERGEFALL_BUILD_ID@'", json.dumps(build))
index_html = index_html.replace("'@MERGEFALL_ASSET_LIST@'", asset_list.replace("<!--", "\\u003c!--").replace("</", "<\\/"))
with open(os.path.join(stage, "index.html"), "w") as f:
    f.write(index_html)
for name, values in (("sw.js", {"'@MERGEFALL_BUILD_ID@'": json.dumps(build),
                                "'@MERGEFALL_PAGE@'": json.dumps(index_html)}),
                     ("manifest.webmanifest", {})):
    with open(os.path.join(page, name)) as src:
        text = src.read()
    for key, value in values.items():
        if key not in text:
            sys.exit("build-web: %s has no %s" % (name, key))
        text = text.replace(key, value)
    with open(os.path.join(stage, name), "w") as dst:
        dst.write(text)

# Precompressed copies of what compresses (pictures, sounds and WOFF2 already are).
packed = 0
for d, _, names in os.walk(stage):
    for f in names:
        if not f.endswith((".html", ".js", ".wasm", ".json", ".webmanifest", ".TTF", ".ttf", ".plist")):
            continue
        path = os.path.join(d, f)
        with open(path, "rb") as src:
            data = src.read()
        small = gzip.compress(data, 9, mtime=0)
        if len(small) < len(data) * 0.9:
            with open(path + ".gz", "wb") as dst:
                dst.write(small)
            with open(path + ".br", "wb") as dst:
                dst.write(brotli.compress(data, quality=11))
            packed += 1
print("build-web: %d files, %d pictures with a dense version, %d compressed, build %s" %
      (len(files), len(dense), packed, build))
PY

rm -rf "$out/site.old"
[ -d "$out/site" ] && mv "$out/site" "$out/site.old"
mv "$stage" "$out/site"
rm -rf "$out/site.old"
echo "build-web: site ready in $out/site (serve it with scripts/serve-web.sh)"
