#!/usr/bin/env bash
# Measures the game's speed and memory in one run and writes the figures, with
# the machine and the date, into README.md between the lines
# "<!-- bench:begin -->" and "<!-- bench:end -->". Takes about ten minutes.
#
#   scripts/bench.sh [--no-readme]
#
# It builds a Release tree (build/bench, or $BENCH_BUILD_DIR) with the
# benchmarks, runs every Google Benchmark of bench/ once, then times the real
# program: launch to first frame, and a headless demo game for its peak memory
# and frame rate; then the real window under Xvfb with Mesa's software OpenGL,
# beside the peer and floor programs (bench/window_bench.py, bench/peer_window.cpp,
# bench/floor_*.cpp): process CPU on still, menu and play screens, side by side
# in the same intervals, SDL's software renderer, pacing
# without vsync, the longest frame of the first minute, launch to first frame;
# and the browser build in headless chromium beside a plain DOM page
# (bench/browser_bench.mjs), when emscripten, chromium and node are there,
# and a first visit's bytes over the wire and its times over mobile lines
# (bench/browser_load_bench.mjs);
# and plays the browser game (tests/scripts/browser_e2e.sh on the same tree)
# for its first-visit bytes, time to the splash and screen fill.
# The record files of the benchmarks go to a folder inside the build tree (or
# $MERGEFALL_BENCH_DIR): it should be on the disk the game's data lives on,
# since fsync on a RAM file system costs nothing.
# --no-readme prints the section instead of writing it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build/bench}
write_readme=1
for a in "$@"; do
  case "$a" in
    --no-readme) write_readme=0 ;;
    *) echo "usage: scripts/bench.sh [--no-readme]" >&2; exit 2 ;;
  esac
done

"$root/scripts/deps.sh" python3 xvfb xdotool libgl1-mesa-dri
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$build"
log="$build/bench-build.log"
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMERGEFALL_BENCH=ON -DMERGEFALL_TESTS=OFF &&
       cmake --build "$build" -j"$jobs" --target mergefall mergefall_bench mergefall_peer mergefall_floor_whole \
         mergefall_floor_rect; } >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "bench: the build failed (whole log: $log)" >&2
  exit 1
fi

mkdir -p "$build/bench-files"
work=$(mktemp -d "$build/bench-files/run-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/records"
export MERGEFALL_BENCH_DIR=${MERGEFALL_BENCH_DIR:-$work/records}
# Every window opens at its first-launch size: no placement kept from an earlier run or the player's own.
export XDG_CONFIG_HOME="$work/config"

echo "bench: Google Benchmarks (about two minutes)..."
mkdir -p "$work/draws"
if ! MERGEFALL_PEER_DRAWS="$work/draws" MERGEFALL_BENCH_VERBOSE=1 "$build/mergefall_bench" --benchmark_out="$work/bench.json" --benchmark_out_format=json \
  >"$work/bench.txt" 2>&1; then
  tail -n 30 "$work/bench.txt" >&2
  echo "bench: the benchmarks failed" >&2
  exit 1
fi

echo "bench: the real window beside the peer and floor programs (about five minutes)..."
echo "bench: machine load before: $(cut -d' ' -f1-3 /proc/loadavg)"
mkdir -p "$work/window"
if ! python3 "$root/bench/window_bench.py" "$build/mergefall" "$build/mergefall_peer" "$build/mergefall_floor_whole" \
    "$build/mergefall_floor_rect" "$build/assets" "$work/draws" "$work/window" >"$work/window.json" 2>"$work/window.err"; then
  cat "$work/window.err" >&2
  echo "bench: the window benchmarks failed; their rows stay empty" >&2
  echo '{}' >"$work/window.json"
fi

echo "bench: the store fuzzer, and the floor beside it (about two minutes)..."
# libFuzzer's own rate over 60 s from the grown corpus, then the same 300
# corpus files replayed ten times by the fuzzer and by the floor (one SQLite
# open, check and close of each file). Without clang the row says so.
echo '{}' >"$work/fuzz.json"
fuzz_build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
if "$root/scripts/fuzz.sh" 60 store_file_fuzz >"$work/fuzz.txt" 2>&1 &&
   cmake --build "$fuzz_build" --target record_open_floor_fuzz >>"$work/fuzz.txt" 2>&1; then
  rate=$(grep -oE 'DONE .* exec/s: [0-9]+' "$work/fuzz.txt" | grep -oE '[0-9]+$' | tail -n 1 || true)
  mapfile -t replay < <(find "$fuzz_build/corpus/store_file_fuzz" -type f | sort | head -n 300)
  replayed() {
    local start end
    start=$(date +%s.%N)
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 "$fuzz_build/$1" -runs=10 -close_fd_mask=2 "${replay[@]}" >/dev/null 2>&1 || return 1
    end=$(date +%s.%N)
    python3 -c "print(round($((${#replay[@]} * 10)) / ($end - $start)))"
  }
  if store_rate=$(replayed store_file_fuzz) && floor_rate=$(replayed record_open_floor_fuzz) && [ -n "$rate" ]; then
    printf '{"fuzz_exec_s": %s, "replay_inputs": %s, "replay_store_s": %s, "replay_floor_s": %s}\n' \
      "$rate" "$((${#replay[@]} * 10))" "$store_rate" "$floor_rate" >"$work/fuzz.json"
  fi
else
  echo "bench: the store fuzzer could not run: $(tail -n 2 "$work/fuzz.txt" | tr '\n' ' ')" >&2
fi

echo "bench: the browser build beside a plain DOM page (about a minute)..."
echo '{}' >"$work/browser.json"
echo '{}' >"$work/load.json"
if command -v emcmake >/dev/null && [ -x "${CHROMIUM:-/usr/bin/chromium}" ] && command -v node >/dev/null; then
  if [ ! -f "$root/tests/browser/node_modules/playwright-core/package.json" ]; then
    (cd "$root/tests/browser" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund >"$work/npm.log" 2>&1) || true
  fi
  if "$root/scripts/build-web.sh" --assets "$build/assets" --out "$build/web" >"$work/web-build.log" 2>&1; then
    node "$root/bench/browser_bench.mjs" --site "$build/web/site" --chromium "${CHROMIUM:-/usr/bin/chromium}" \
      >"$work/browser.json" 2>"$work/browser.err" || { cat "$work/browser.err" >&2; echo '{}' >"$work/browser.json"; }
    echo "bench: a first visit over the wire, and over mobile lines (about two minutes)..."
    node "$root/bench/browser_load_bench.mjs" --site "$build/web/site" --chromium "${CHROMIUM:-/usr/bin/chromium}" \
      >"$work/load.json" 2>"$work/load.err" || { cat "$work/load.err" >&2; echo '{}' >"$work/load.json"; }
  else
    echo "bench: the web build failed (log: $work/web-build.log); its rows stay empty" >&2
  fi
else
  echo "bench: no emscripten, chromium or node; the browser rows stay empty" >&2
fi

echo "bench: the browser game (first visits on a phone and a desktop)..."
# Its figures land in $build/web/browser-figures.json; without a browser the
# rows say so and the rest of the table stands.
rm -f "$build/web/browser-figures.json"
if ! bash "$root/tests/scripts/browser_e2e.sh" "$build/mergefall" "$root" >"$work/browser.txt" 2>&1; then
  echo "bench: the browser game could not be measured: $(tail -n 3 "$work/browser.txt" | tr '\n' ' ')" >&2
fi

echo "bench: the real program (launch, demo game)..."
python3 - "$root/README.md" "$build/mergefall" "$work" "$write_readme" "$MERGEFALL_BENCH_DIR" \
  "$build/web/browser-figures.json" <<'PY'
import datetime, json, os, platform, re, subprocess, sys, time

readme, program, work, write_readme, record_dir = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] == "1", sys.argv[5]
browser_figures = sys.argv[6]
FRAME_MS, LAUNCH_MS, MEMORY_MIB = 2.0, 200.0, 100.0
PHONE_BYTES, DESKTOP_BYTES, SPLASH_MS = 3e6, 2e6, 500

with open(os.path.join(work, "bench.json")) as f:
    results = json.load(f)

def bench(prefix):
    """The result of the benchmark whose name starts with prefix (the median of repetitions)."""
    found = [b for b in results["benchmarks"] if b["name"].startswith(prefix)]
    medians = [b for b in found if b.get("aggregate_name") == "median"]
    plain = [b for b in found if b.get("run_type") != "aggregate"]
    if not medians and not plain:
        sys.exit("bench: no result for " + prefix)
    b = medians[0] if medians else plain[0]
    if b.get("error_occurred"):
        sys.exit("bench: %s failed: %s" % (b["name"], b.get("error_message")))
    return b

# --- the real program ---------------------------------------------------------------

def launch_once(store):
    """Process start to the state dump after the first frame, in ms."""
    t0 = time.perf_counter()
    p = subprocess.Popen([program, "--headless", "--script", "-", "--store", store, "--seed", "1"],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    p.stdin.write(b"launch\nframes 1\ndump\n")
    p.stdin.flush()
    line = p.stdout.readline()
    ms = (time.perf_counter() - t0) * 1000
    p.stdin.close()
    p.stdout.read()
    p.wait()
    if not line.startswith(b"{"):
        sys.exit("bench: the headless runner did not answer the dump")
    return ms

def median(v):
    v = sorted(v)
    return v[len(v) // 2]

launch_dir = os.path.join(work, "launch")
os.makedirs(launch_dir)
first_launch = [launch_once(os.path.join(launch_dir, "fresh-%d.sqlite" % i)) for i in range(10)]
kept = os.path.join(launch_dir, "kept.sqlite")
launch_once(kept)
later_launch = [launch_once(kept) for _ in range(10)]

def demo(seed):
    shots = os.path.join(work, "shots-%d" % seed)
    t0 = time.perf_counter()
    p = subprocess.Popen([program, "--headless", "--demo", "--seed", str(seed), "--screenshots", shots,
                          "--demo-seconds", "3600"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = p.stdout.read().decode()
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    m = re.search(r"(?:game over|stopped) after ([0-9.]+) s of play", out)
    if os.waitstatus_to_exitcode(status) != 0 or not m:
        sys.exit("bench: the demo game failed")
    frames = float(m.group(1)) * 60
    return usage.ru_maxrss / 1024.0, frames, wall

demos = [demo(s) for s in (1, 2, 3)]
peak_mib = max(d[0] for d in demos)
demo_frames = sum(d[1] for d in demos)
demo_wall = sum(d[2] for d in demos)

# --- the machine ------------------------------------------------------------------

def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown CPU"

def fs_type(path):
    try:
        lines = subprocess.run(["df", "--output=fstype", path], capture_output=True, text=True).stdout.split()
        return lines[-1] if len(lines) > 1 else "?"
    except OSError:
        return "?"

def compiler():
    cache = os.path.join(os.path.dirname(program), "CMakeCache.txt")
    cxx = "c++"
    try:
        with open(cache) as f:
            for line in f:
                if line.startswith("CMAKE_CXX_COMPILER:"):
                    cxx = line.split("=", 1)[1].strip()
    except OSError:
        pass
    try:
        return subprocess.run([cxx, "--version"], capture_output=True, text=True).stdout.splitlines()[0]
    except (OSError, IndexError):
        return cxx

nproc = subprocess.run(["nproc"], capture_output=True, text=True).stdout.strip() or str(os.cpu_count())
when = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")

# --- the table --------------------------------------------------------------------------

def ms(x):
    return "%.2f ms" % x if x < 10 else "%.0f ms" % x

def us(x):
    if x >= 1000:
        return ms(x / 1000)
    return "%.0f µs" % x if x >= 10 or x == 0 else "%.1f µs" % x

def met(ok):
    return "yes" if ok else "**no**"

play = bench("BM_PlayFramesOnTheRecordFile/")
first = [bench("BM_FirstLaunchFrame/%d/" % i) for i in range(3)]
ending = [bench("BM_EndOfGameFrames/%d/" % i) for i in range(3)]
flushed = bench("BM_Sqlite_OneFlushedWrite")
rewrite_flushed = bench("BM_RewriteFile_OneFlushedWrite")
headless = bench("BM_HeadlessPlayFrames/0/")

play_minutes = play["frames"] / 60 / 60
rows = []
rows.append((
    "Frame during play, the game's own work: median / 99th percentile / worst; frames over 2 ms "
    "(%d frames ≈ %.0f min of play, %d drops in %d games, %d record writes, %d background WAL checkpoints)"
    % (play["frames"], play_minutes, play["drops"], play["games"], play["record_writes"], play["checkpoints"]),
    "%s / %s / **%s**; %d over 2 ms, %d of them mostly waiting" % (
        us(play["median_us"]), us(play["p99_us"]), us(play["worst_us"]), play["frames_over_2ms"],
        play["frames_over_2ms_mostly_waiting"]),
    "every frame ≤ 2 ms", met(play["worst_us"] <= FRAME_MS * 1000)))
rows.append((
    "… the record's share: longest wait (wall time beyond the thread's CPU time: disk, lock, scheduler) "
    "in a frame that wrote to the record · in any frame",
    "**%s** · %s" % (us(play["worst_wait_writing_us"]), us(play["worst_wait_us"])),
    "≤ 2 ms", met(play["worst_wait_writing_us"] <= FRAME_MS * 1000)))

def side(bs, key):
    return "SQLite **%s** · rewrite + fsync %s · in memory %s" % (ms(bs[0][key]), ms(bs[1][key]), ms(bs[2][key]))

rows.append((
    "First launch: the launch hook (95 record writes) with the first frame, then the splash screen's frames; "
    "worst frame of %d launches · of it, the hook with the first frame" % first[0]["runs"],
    side(first, "worst_ms") + " · SQLite %s" % ms(first[0]["hook_and_first_frame_worst_ms"]),
    "≤ 2 ms", met(first[0]["worst_ms"] <= FRAME_MS)))
rows.append((
    "Record reset on the game over screen (%d record writes): its frame, worst of %d"
    % (ending[0]["reset_writes"], ending[0]["runs"]),
    side(ending, "reset_frame_worst_ms"), "≤ 2 ms", met(ending[0]["reset_frame_worst_ms"] <= FRAME_MS)))
rows.append((
    "End-of-game sequence (stuck test, game over screen, best score, reset): worst frame",
    side(ending, "end_sequence_worst_ms"), "≤ 2 ms", met(ending[0]["end_sequence_worst_ms"] <= FRAME_MS)))
rows.append((
    "New game from the game over screen (reset again, new play screen): worst frame",
    side(ending, "new_game_worst_ms"), "≤ 2 ms", met(ending[0]["new_game_worst_ms"] <= FRAME_MS)))
wal_writes = bench("BM_WalThroughBackToBackWrites/")
wal_games = bench("BM_WalThroughGamesWithoutRest/")
rows.append((
    "The record's WAL, largest size: %.0f back-to-back flushed writes (as `store` lines) · %.0f games played "
    "without rest (%.0f times real time, %.0f k flushes)"
    % (wal_writes["writes"], wal_games["games"], wal_games["times_real_time"], wal_games["flushes"] / 1000),
    "**%.2f MiB** · **%.2f MiB**" % (wal_writes["wal_peak_mib"], wal_games["wal_peak_mib"]),
    "< 8 MiB", met(max(wal_writes["wal_peak_mib"], wal_games["wal_peak_mib"]) < 8)))
cut_slow = bench("BM_PowerCutWindowOnASlowDisk/300/")
cut_healthy = bench("BM_PowerCutWindowOnASlowDisk/0/")
rows.append((
    "Power cut: the longest time from a flushed write until the disk holds it, 120 writes as play makes them "
    "across a checkpoint; syncs that take 300 ms (median) · a healthy disk",
    "**%s** (%s) · %s" % (ms(cut_slow["longest_ms"]), ms(cut_slow["median_ms"]), ms(cut_healthy["longest_ms"])),
    "—", "—"))
fuzz = json.load(open(os.path.join(work, "fuzz.json")))
if fuzz:
    rows.append((
        "Store-file fuzzer (`scripts/fuzz.sh 60 store_file_fuzz`: libFuzzer, ASan and UBSan; each damaged record "
        "opened on a sound disk or one in trouble, written, and looked at again): libFuzzer's rate over 60 s · "
        "%d inputs of its corpus replayed: the fuzzer · the floor (one SQLite open, check and close of each)"
        % fuzz["replay_inputs"],
        "**%d exec/s** · %d/s · floor %d/s" % (fuzz["fuzz_exec_s"], fuzz["replay_store_s"], fuzz["replay_floor_s"]),
        "≥ 1000 exec/s", met(fuzz["fuzz_exec_s"] >= 1000)))
else:
    rows.append(("Store-file fuzzer (`scripts/fuzz.sh 60 store_file_fuzz`)", "not measured (no clang with libFuzzer)",
                 "≥ 1000 exec/s", "—"))
rows.append((
    "Launch to first frame, `mergefall --headless`: process start to the dump after frame 1, "
    "median / worst of 10; first launch · later launch",
    "%s / **%s** · %s / **%s**" % (ms(median(first_launch)), ms(max(first_launch)),
                                   ms(median(later_launch)), ms(max(later_launch))),
    "< 200 ms", met(max(first_launch + later_launch) < LAUNCH_MS)))
rows.append((
    "Peak memory (max RSS), headless demo game (`--headless --demo`), worst of 3",
    "**%.1f MiB**" % peak_mib, "< 100 MiB", met(peak_mib < MEMORY_MIB)))
rows.append((
    "Headless frames per second: demo games, whole process (launch, 3 screenshots each) · "
    "play on a full board, frame alone",
    "%.0f k/s · %.0f k/s" % (demo_frames / demo_wall / 1000, headless["frames/s"] / 1000), "—", "—"))
# --- drawing: the renderer alone, and the real window beside the peer program ----------

def render(name):
    b = bench("BM_Render%s/" % name)
    # The per-command counter is a rate inverted: seconds per command.
    return "%s (%d commands, %.1f µs each)" % (us(b["real_time"]), b["commands"], b["us_per_command"] * 1e6)

rows.append((
    "FrameRenderer, one frame on the headless render target (SDL's software renderer, 768 x 1024): "
    "main menu · full play screen · pause screen · 400 bricks",
    " · ".join(render(n) for n in ("MainMenu", "FullPlayScreen", "PauseScreen", "400Bricks")),
    "full play screen ≤ 16.7 ms", met(bench("BM_RenderFullPlayScreen/")["real_time"] <= 16667)))

with open(os.path.join(work, "window.json")) as f:
    win = json.load(f)

def pct(key):
    return "%.1f %%" % win[key] if key in win else "—"

def fps(key):
    return "%.0f" % win[key] if key in win else "—"

def have(*keys):
    return all(k in win for k in keys)

def ratio(key):
    return "%.2f ×" % win[key] if key in win else "—"

window_note = ("" if not win else " (machine load %.0f on %s CPUs)" % (win.get("load", 0), nproc))
rows.append((
    "Window, whole-process CPU (share of one core; median of %s intervals of %s s, every program measured in the "
    "same intervals, each in an X server of its own at the game's window size, %s) under Xvfb with Mesa's "
    "software OpenGL%s: pause screen, a still screen: the game as it picks its drawing (here SDL's software "
    "renderer) · on OpenGL (`SDL_RENDER_DRIVER=opengl`) · peer program drawing it once"
    % (fps("rounds"), fps("measure_seconds"), win.get("window_size", "—"), window_note),
    "**%s** · **%s** · peer %s" % (pct("game_pause_cpu"), pct("gl_pause_cpu"), pct("peer_pause_cpu")),
    "≤ 3 %", met(have("game_pause_cpu", "gl_pause_cpu") and max(win["game_pause_cpu"], win["gl_pause_cpu"]) <= 3)))
for scene, what in (("menu", "main menu (the pulsing buttons move)"),
                    ("play", "idle play screen (first game: the hint hand and the gift box move)")):
    rows.append((
        "… %s: the game as it picks its drawing · on OpenGL · floor programs: a window redrawn whole every frame "
        "· a window updating only a square as large as what the game draws per frame here (%s pixels) · peer "
        "program drawing the screen's pictures and texts every frame; ratios, medians of the intervals' own: "
        "OpenGL game / whole-window floor · game / changed-rectangle floor" % (what, fps(scene + "_area_px")),
        "**%s** · **%s** · whole %s · rectangle %s · peer %s; **%s** · **%s**" % (
            pct("game_%s_cpu" % scene), pct("gl_%s_cpu" % scene), pct("floor_whole_%s_cpu" % scene),
            pct("floor_rect_%s_cpu" % scene), pct("peer_%s_cpu" % scene), ratio(scene + "_gl_over_whole"),
            ratio(scene + "_game_over_rect")),
        "OpenGL ≤ 1.3 × whole; game ≤ 3 × rectangle",
        met(have(scene + "_gl_over_whole", scene + "_game_over_rect") and win[scene + "_gl_over_whole"] <= 1.3 and
            win[scene + "_game_over_rect"] <= 3)))
rows.append((
    "SDL's software renderer (`SDL_RENDER_DRIVER=software`), frames shown per second · of frames that changed: "
    "main menu · demo game · peer program (play screen's draws)",
    "menu %s of %s · demo **%s** of %s · peer %s" % (fps("soft_menu_fps"), fps("soft_menu_changed"),
                                                     fps("soft_demo_fps"), fps("soft_demo_changed"), fps("peer_soft_fps")),
    "every changed frame shown, ≤ 60/s",
    met(have("soft_demo_fps", "soft_demo_changed", "soft_menu_fps", "soft_menu_changed") and
        win["soft_demo_fps"] >= 0.95 * win["soft_demo_changed"] and win["soft_menu_fps"] >= 0.95 * win["soft_menu_changed"])))
rows.append((
    "Without vsync (`vblank_mode=0`), demo game: frames shown per second · game steps per second",
    "**%s** · %s" % (fps("novsync_fps"), fps("novsync_steps")),
    "≤ 60", met(have("novsync_fps") and win["novsync_fps"] <= 61)))
rows.append((
    "First minute of a demo game in the window: longest pass of the loop after the first frame, main thread's "
    "CPU · wall time (drawing and the present's vsync wait included) · the first frame's CPU (launch: the "
    "splash pictures' textures, the drawing set-up's first use)",
    "**%s** · %s · %s" % tuple(ms(win[k]) if k in win else "—" for k in (
        "first_minute_worst_cpu_ms", "first_minute_worst_wall_ms", "first_frame_cpu_ms")),
    "≤ 20 ms", met(have("first_minute_worst_cpu_ms") and win["first_minute_worst_cpu_ms"] <= 20)))
rows.append((
    "Launch to the first frame shown in the window, median of 5: with a sound device (SDL's dummy one) · "
    "without any · peer program",
    "%s · **%s** · peer %s" % tuple(ms(win[k]) if k in win else "—"
                                    for k in ("game_launch_ms", "game_launch_no_sound_ms", "peer_launch_ms")),
    "≤ 1.2 × peer", met(have("game_launch_ms", "game_launch_no_sound_ms", "peer_launch_ms") and
                         max(win["game_launch_ms"], win["game_launch_no_sound_ms"]) <= 1.2 * win["peer_launch_ms"])))

with open(os.path.join(work, "browser.json")) as f:
    web = json.load(f)

def web_pct(screen, key):
    return "%.1f %%" % web[screen][key] if screen in web else "—"

# The DOM page that shows the same pictures moving the same way as the screen (the pause screen moves nothing).
SAME_MOTIONS = {"menu": "domMenu", "play": "domPlay", "pause": "dom"}

def web_met(screen):
    peer = SAME_MOTIONS[screen]
    return met(screen in web and "dom" in web and peer in web and
               web[screen]["main"] <= 1.5 * max(web["dom"]["main"], 1.0) and
               web[screen]["all"] <= 1.5 * web[peer]["all"])

for screen, label in (("pause", "pause screen (still)"), ("menu", "main menu"), ("play", "idle play screen")):
    peer = SAME_MOTIONS[screen]
    rows.append((
        "Browser build in headless chromium (software drawing, phone viewport at 2 device pixels per CSS pixel), "
        "%s: page's main thread busy · all browser processes' CPU · plain DOM page (the menu's background, a "
        "pulsing button) main thread · all · %s · a plain canvas of the game's size changed on every frame, main "
        "thread · all" % (label, "a DOM page showing the same pictures moving the same way, with the game's music, main thread · all"
                          if peer != "dom" else "(nothing moves)"),
        "**%s** · **%s** · DOM page %s · %s · %s · canvas %s · %s" % (
            web_pct(screen, "main"), web_pct(screen, "all"), web_pct("dom", "main"), web_pct("dom", "all"),
            "same motions %s · %s" % (web_pct(peer, "main"), web_pct(peer, "all")) if peer != "dom" else "—",
            web_pct("canvas", "main"), web_pct("canvas", "all")),
        "main thread ≤ 1.5 × DOM page (at least 1 %%); all ≤ 1.5 × %s" % (
            "the same motions' DOM page" if peer != "dom" else "DOM page"), web_met(screen)))

rows.append((
    "One flushed record write (set + flush, own commit), median / worst of a run",
    "SQLite %s / %s · rewrite + fsync %s / %s" % (
        us(flushed["median_us"]), us(flushed["max_us"]), us(rewrite_flushed["median_us"]), us(rewrite_flushed["max_us"])),
    "—", "—"))

# A first visit as a player makes it, and how soon the game can be played over mobile lines.
with open(os.path.join(work, "load.json")) as f:
    load = json.load(f)
if load.get("phone") and load.get("desktop"):
    lp, ld = load["phone"], load["desktop"]
    rows.append((
        "Browser, a first visit as a player makes it (the menu, a game's start with its advertisement, five "
        "drops, 20 s more), bytes the server sent (the service worker's fetches included): phone 390 × 844 at "
        "DPR 3 · desktop 1280 × 800 at DPR 1; requests; files fetched twice",
        "**%.2f MB** · **%.2f MB**; %d · %d; %s" % (lp["bytes"] / 1e6, ld["bytes"] / 1e6, lp["requests"], ld["requests"],
                                                 ", ".join(lp["twice"] + ld["twice"]) or "none"),
        "≤ 1.0 MB · ≤ 0.7 MB, each file once",
        met(lp["bytes"] <= 1.0e6 and ld["bytes"] <= 0.7e6 and not lp["twice"] and not ld["twice"])))
if load.get("slow4g") and load.get("fast4g"):
    slow, fast = load["slow4g"], load["fast4g"]
    rows.append((
        "Browser, first visit on the phone through a line of slow 4G (1.6 Mbit/s, 150 ms a round trip, the CPU "
        "4 × slower): navigation to the menu drawn whole · to a play tap answered on it; fast 4G (9 Mbit/s, "
        "60 ms): to the menu drawn whole (medians of %d visits; the splash alone, counted from navigation, lasts "
        "1.5 s, and the menu's first frame comes after it)" % len(slow.get("runs", [0])),
        "**%.1f s** · **%.1f s**; **%.2f s**" % (slow["menuMs"] / 1e3, slow.get("playMs", 0) / 1e3, fast["menuMs"] / 1e3),
        "≤ 4 s · ≤ 4 s; ≤ 1.5 s",
        met(slow["menuMs"] <= 4000 and 0 < slow.get("playMs", 0) <= 4000 and fast["menuMs"] <= 1500)))

# The browser game, from the browser test's figures.
web = None
if os.path.exists(browser_figures):
    with open(browser_figures) as f:
        web = json.load(f)
if web:
    ph, dk = web["phone"], web["desktop"]
    def mb(b):
        return "%.2f MB" % (b / 1e6)
    rows.append((
        "Browser, first visit on a phone (%s, touch) · on a desktop (%s): bytes over the wire, requests; "
        "files fetched twice" % (ph["viewport"].replace("@", " at DPR "), dk["viewport"].replace("@", " at DPR ")),
        "**%s**, %d · **%s**, %d; none" % (mb(ph["bytes"]), ph["requests"], mb(dk["bytes"]), dk["requests"]),
        "≤ 3 MB · ≤ 2 MB, each file once", met(ph["bytes"] <= PHONE_BYTES and dk["bytes"] <= DESKTOP_BYTES)))
    rows.append((
        "Browser, navigation to the splash's first frame on localhost: phone first visit · desktop first visit · "
        "phone reload (from the offline copy)",
        "**%d ms** · **%d ms** · %d ms" % (ph["splashMs"], dk["splashMs"], ph.get("splashReloadMs", -1)),
        "≤ 500 ms", met(max(ph["splashMs"], dk["splashMs"]) <= SPLASH_MS)))
    rows.append((
        "Browser, the game area on the 9:19.5 phone: share of the width · of the height; the play button drawn "
        "(pixels across × down) on the phone · on the desktop",
        "%.0f %% · **%.0f %%**; %d × %d · %d × %d" % (ph["widthShare"] * 100, ph["heightShare"] * 100, ph["button"][0],
                                                  ph["button"][1], dk["button"][0], dk["button"][1]),
        "full width, ≥ 80 %; round (within 2 %)",
        met(ph["widthShare"] >= 0.995 and ph["heightShare"] >= 0.8 and
            all(abs(b[0] - b[1]) <= 0.02 * b[1] for b in (ph["button"], dk["button"])))))
else:
    rows.append(("Browser game (first-visit bytes, time to the splash, screen fill)",
                 "not measured: no emscripten or chromium here", "—", "—"))

out = []
out.append("<!-- bench:begin -->")
out.append("Measured by `scripts/bench.sh` on %s: %s CPUs (nproc), %s; %s %s, record files on %s; %s, Release."
           % (when, nproc, cpu_model(), platform.system(), platform.release(), fs_type(record_dir), compiler()))
out.append("")
out.append("| What | Measured | Target | Met |")
out.append("|---|---|---|---|")
for r in rows:
    out.append("| %s | %s | %s | %s |" % r)
out.append("")
out.append("""The game's own work of a frame is the input delivered in it and `Director::mainLoop` (rules,
actions, timers, scene changes, record writes), timed in the benchmark program on the real game
with the real SQLite record file (bench/play_session_bench.cpp); the player's choices are not
timed. Every run rests 0.5 ms between frames, as the game thread rests between display frames
(and so that the record's background checkpoints run during play as they would). "Rewrite + fsync" is a
store backend (bench/RewriteFileBackend.h) that writes the whole record anew and fsyncs it at every
flush, the usual design of a settings file; "in memory" is the same work with no store at all.
Opening the record file (a new one: median %s, worst %s) comes before the launch hook, in the host, and
counts in launch to first frame, not in a frame.

The window rows run the real program under Xvfb (Mesa's llvmpipe, so drawing costs CPU as on a machine
without a graphics card), read each process's CPU time from /proc/PID/stat, and compare, in the same
intervals, with plain SDL2 programs at the game's window size, each in an X server of its own: the
peer program (bench/peer_window.cpp, drawing the same screen's pictures and texts with
`SDL_RenderCopyF`), a window that copies one picture over all of itself every frame on OpenGL
(bench/floor_whole_window.cpp) and one that draws a square of the area the game drew per frame on that
screen into its own pixels and sends only that square (bench/floor_changed_rect.cpp). The machine may
be busy with other work while they run: the figures taken alongside are the yardstick.""" % (
    ms(first[0]["open_median_ms"]), ms(first[0]["open_worst_ms"])))
if web:
    out.append("")
    out.append("""The browser rows come from the browser test (tests/browser/e2e.mjs) on this build: a fresh
chromium profile per viewport, the site served by scripts/serve-web.sh on localhost, bytes as the
server sent them (bodies, gzip where the browser takes it), the splash time from the page's own
mark at the start of its first frame drawn whole. The first-visit and mobile-line rows come from
bench/browser_load_bench.mjs: bytes from the server's own log, the lines played by a proxy in
front of it (each request a round trip late, every answer sharing one line of that rate), the
times from the page's navigation to the dump first showing the menu (which opens only once its
pictures are in) and to the menu answering a play tap made every 50 ms from the page's start,
medians of three first visits a line.""")
slow = []
with open(os.path.join(work, "bench.txt"), errors="replace") as f:
    for line in f:
        m = re.match(r"frame (\d+): (\d+) us \((\d+) us waiting\), (\d+) record writes, (.*)", line.strip())
        if m:
            slow.append("- frame %s: %s, %s record writes, %s (%s of it waiting)" % (
                m.group(1), us(float(m.group(2))), m.group(4), m.group(5), us(float(m.group(3)))))
if slow:
    out.append("")
    out.append("The play run's frames over 2 ms, with the screen on top after the frame:")
    out.append("")
    out.extend(slow)
out.append("<!-- bench:end -->")
section = "\n".join(out)

if not write_readme:
    print(section)
    sys.exit(0)
with open(readme) as f:
    text = f.read()
begin, end = "<!-- bench:begin -->", "<!-- bench:end -->"
if begin in text and end in text:
    text = text[:text.index(begin)] + section + text[text.index(end) + len(end):]
else:
    m = re.search(r"^## Benchmarks[^\n]*\n", text, re.M)
    if not m:
        sys.exit("bench: README.md has no '## Benchmarks' heading")
    text = text[:m.end()] + "\n" + section + "\n" + text[m.end():]
with open(readme + ".new", "w") as f:
    f.write(text)
os.replace(readme + ".new", readme)
print("bench: README.md updated")
print(section)
PY
