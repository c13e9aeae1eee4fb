#!/usr/bin/env python3
"""The game's real window under Xvfb (Mesa's software OpenGL), measured as a
player feels it, beside plain SDL2 programs in the same intervals: process
CPU on a still screen (pause), the main menu and an idle play screen, of the
game as it picks its drawing itself (on this machine, without a graphics
card: SDL's software renderer, sending only the changed rectangles), of the
game made to draw with OpenGL (SDL_RENDER_DRIVER=opengl: its path for a
graphics card, here on the software rasteriser), of the peer program
(bench/peer_window.cpp, the same screen's pictures and texts drawn whole every
frame) and of the two floors: a window redrawn whole each frame
(bench/floor_whole_window.cpp) and one updating only a rectangle of the area
the game draws per frame on that screen (bench/floor_changed_rect.cpp). Every
program has an X server of its own, all at the game's window size, and all
are measured over the same ROUNDS intervals of MEASURE seconds (medians).
Then frames per second on SDL's software renderer; frames shown per second
without vsync; the longest pass of the main thread in the first minute;
launch to the first frame shown.

    window_bench.py GAME PEER FLOOR_WHOLE FLOOR_RECT ASSETS DRAWS WORKDIR > figures.json

DRAWS holds the draw lists of the menu, play and pause screens written by the
rendering benchmark (MERGEFALL_PEER_DRAWS), which the peer draws.

CPU is read from /proc/PID/stat (user + system time of every thread), side by
side from each thread's /proc/PID/task/TID/sched where the kernel has it.
Prints one JSON object."""
import json, os, re, shutil, subprocess, sys, tempfile, threading, time

game, peer, floor_whole, floor_rect, assets, draws, work = sys.argv[1:8]
MEASURE = float(os.environ.get("MERGEFALL_WINDOW_MEASURE", "8"))
ROUNDS = int(os.environ.get("MERGEFALL_WINDOW_ROUNDS", "3"))
# The picture the floors show: the menu's and the play screen's background.
FLOOR_PICTURE = "g_bg_1.png"
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime, stime


def cpu_precise(pid):
    """The process's CPU time to the microsecond where the kernel tells it per
    thread (/proc/PID/task/*/sched), else in clock ticks: a program near the
    floor uses a few ticks in an interval."""
    total, found = 0.0, False
    try:
        for tid in os.listdir("/proc/%d/task" % pid):
            try:
                with open("/proc/%d/task/%s/sched" % (pid, tid)) as f:
                    for line in f:
                        if line.startswith("se.sum_exec_runtime"):
                            total += float(line.split(":")[1]) / 1000.0  # milliseconds
                            found = True
            except OSError:
                pass  # a thread that just ended
    except OSError:
        pass
    return total if found else cpu_seconds(pid)


def start_x():
    r, w = os.pipe()
    log = open(os.path.join(work, "xvfb.log"), "w")
    x = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                         pass_fds=(w,), stdout=log, stderr=log)
    os.close(w)
    display = b""
    deadline = time.time() + 10
    while not display.endswith(b"\n") and time.time() < deadline:
        chunk = os.read(r, 16)
        if not chunk:
            break
        display += chunk
    os.close(r)
    if not display.strip():
        x.kill()
        sys.exit("window bench: Xvfb did not start")
    return x, ":" + display.decode().strip()


class Window:
    """A program with a window, its stdout read line by line in the background."""

    def __init__(self, argv, env):
        self.t0 = time.perf_counter()
        self.p = subprocess.Popen(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.lines = []
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        for line in self.p.stdout:
            line = line.strip()
            self.lines.append((time.perf_counter(), line))

    def stats(self, since=0.0, until=1e18):
        out = []
        for t, line in list(self.lines):
            if since <= t <= until and line.startswith("frame-stats:"):
                out.append({k: float(v) for k, v in re.findall(r"(\w+)=([0-9.]+)", line)})
        return out

    def window_id(self, env, timeout=15):
        deadline = time.time() + timeout
        while time.time() < deadline:
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.p.pid), "--name", "."],
                               env=env, capture_output=True, text=True)
            ids = r.stdout.split()
            if ids:
                return ids[0]
            if self.p.poll() is not None:
                sys.exit("window bench: %s ended before its window appeared" % self.p.args[0])
            time.sleep(0.05)
        sys.exit("window bench: no window from " + self.p.args[0])

    def sample(self, env, settle, seconds):
        """Its stats lines over `seconds`, once its window is up and `settle` seconds have passed; then it is closed."""
        self.window_id(env)
        time.sleep(settle)
        t0 = time.perf_counter()
        time.sleep(seconds)
        st = self.stats(t0, time.perf_counter())
        self.close()
        return st

    def cpu(self, seconds):
        """Share of one core the whole process used over the next `seconds`."""
        c0, t0 = cpu_seconds(self.p.pid), time.perf_counter()
        time.sleep(seconds)
        c1, t1 = cpu_seconds(self.p.pid), time.perf_counter()
        return 100.0 * (c1 - c0) / (t1 - t0)

    def close(self):
        if self.p.poll() is None:
            self.p.terminate()
            try:
                self.p.wait(5)
            except subprocess.TimeoutExpired:
                self.p.kill()
                self.p.wait()


def click(env, wid, x, y):
    """Design point (768 x 1024, y up) clicked in the window."""
    g = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], env=env, capture_output=True, text=True).stdout
    geo = dict(l.split("=", 1) for l in g.split() if "=" in l)
    w, h = int(geo["WIDTH"]), int(geo["HEIGHT"])
    subprocess.run(["xdotool", "mousemove", "--window", wid, str(x * w // 768), str((1024 - y) * h // 1024),
                    "click", "1"], env=env, check=True)


def game_window(env, extra=()):
    store = tempfile.mktemp(suffix=".sqlite", dir=work)
    return Window([game, "--store", store, "--ads", "none", "--assets", assets] + list(extra), env)


def rate_of(stats, key):
    """Per second over the stats lines: "shown" frames, "changed" frames (each should be shown), "steps"."""
    total = sum(s.get(key, 0) for s in stats)
    secs = sum(s["seconds"] for s in stats)
    return total / secs if secs else 0.0


def fps_of(stats):
    return rate_of(stats, "shown")


def median(values):
    v = sorted(values)
    return v[len(v) // 2] if v else float("nan")


def window_size(env, wid):
    g = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], env=env, capture_output=True, text=True).stdout
    geo = dict(l.split("=", 1) for l in g.split() if "=" in l)
    return "%sx%s" % (geo["WIDTH"], geo["HEIGHT"])


class Display:
    """A program in an X server of its own, so that no window covers another."""

    def __init__(self, argv, env):
        self.x, self.display = start_x()
        self.env = dict(env, DISPLAY=self.display)
        self.w = Window(argv, self.env)
        self.wid = self.w.window_id(self.env)

    def click(self, x, y):
        click(self.env, self.wid, x, y)

    def close(self):
        self.w.close()
        self.x.terminate()
        self.x.wait()


def side_by_side(env):
    """Menu, idle play and pause: every program's CPU over the same intervals."""
    out = {}
    store = lambda: tempfile.mktemp(suffix=".sqlite", dir=work)
    game_argv = lambda: [game, "--store", store(), "--ads", "none", "--assets", assets]
    games = {"game": Display(game_argv(), env), "gl": Display(game_argv(), dict(env, SDL_RENDER_DRIVER="opengl"))}
    size = window_size(games["game"].env, games["game"].wid)
    out["window_size"] = size
    picture = os.path.join(assets, FLOOR_PICTURE)
    try:
        for scene, settle, draws_file, moving in (("menu", 3.0, "menu.draws", True), ("play", 4.0, "play.draws", True),
                                                  ("pause", 2.0, "pause.draws", False)):
            if scene == "play":
                for g in games.values():
                    g.click(384, 420)  # play
            elif scene == "pause":
                for g in games.values():
                    g.click(40, 990)  # pause
            time.sleep(settle)
            # What the game draws per frame here, drawing only what changed.
            t0 = time.perf_counter()
            time.sleep(2.0)
            st = games["game"].w.stats(t0, time.perf_counter())
            partial = sum(s.get("partial", 0) for s in st)
            area = sum(s.get("partial_px", 0) for s in st) / partial if partial else 0.0
            out["%s_area_px" % scene] = area
            others = {}
            peer_argv = [peer, os.path.join(draws, draws_file), assets] + ([] if moving else ["still"]) + [size]
            others["peer"] = Display(peer_argv, env)
            if moving:
                others["floor_whole"] = Display([floor_whole, picture, size], env)
                others["floor_rect"] = Display([floor_rect, picture, str(max(1, int(area))), size], env)
            time.sleep(2.0)
            programs = dict(games, **others)
            rounds = []
            for _ in range(ROUNDS):
                c0 = {k: cpu_precise(p.w.p.pid) for k, p in programs.items()}
                t0 = time.perf_counter()
                time.sleep(MEASURE)
                c1 = {k: cpu_precise(p.w.p.pid) for k, p in programs.items()}
                t1 = time.perf_counter()
                rounds.append({k: 100.0 * (c1[k] - c0[k]) / (t1 - t0) for k in programs})
            for o in others.values():
                o.close()
            for k in programs:
                out["%s_%s_cpu" % (k, scene)] = median([r[k] for r in rounds])
            if moving:
                # Ratios within each interval, then their median.
                out["%s_gl_over_whole" % scene] = median([r["gl"] / max(r["floor_whole"], 0.1) for r in rounds])
                out["%s_game_over_rect" % scene] = median([r["game"] / max(r["floor_rect"], 0.1) for r in rounds])
                out["%s_game_over_whole" % scene] = median([r["game"] / max(r["floor_whole"], 0.1) for r in rounds])
            out["%s_rounds" % scene] = rounds
    finally:
        for g in games.values():
            g.close()
    return out


def main():
    x, display = start_x()
    base = dict(os.environ, DISPLAY=display, MERGEFALL_FRAME_STATS="1")
    base.pop("SDL_RENDER_DRIVER", None)
    base.pop("SDL_AUDIODRIVER", None)
    silent = dict(base, SDL_AUDIODRIVER="dummy")
    out = {"measure_seconds": MEASURE, "rounds": ROUNDS}
    try:
        # --- side by side: the game both ways, the peer and the floors -------------
        out.update(side_by_side(silent))

        # --- SDL's software renderer: menu and the demo --------------------------------
        soft = dict(silent, SDL_RENDER_DRIVER="software")
        st = game_window(soft).sample(soft, 3.0, MEASURE)
        out["soft_menu_fps"], out["soft_menu_changed"] = fps_of(st), rate_of(st, "changed")
        demo = [game, "--demo", "--seed", "1", "--demo-seconds", str(MEASURE + 8), "--assets", assets]
        st = Window(demo, soft).sample(soft, 6.0, MEASURE)
        out["soft_demo_fps"], out["soft_demo_changed"] = fps_of(st), rate_of(st, "changed")
        out["peer_soft_fps"] = fps_of(Window([peer, os.path.join(draws, "play.draws"), assets], soft).sample(soft, 2.0, MEASURE))

        # --- without vsync: frames shown per second during the demo -------------------
        novsync = dict(silent, vblank_mode="0")
        demo = [game, "--demo", "--seed", "2", "--demo-seconds", str(MEASURE + 6), "--assets", assets]
        st = Window(demo, novsync).sample(novsync, 4.0, MEASURE)
        out["novsync_fps"] = fps_of(st)
        out["novsync_steps"] = rate_of(st, "steps")
        out["novsync_changed"] = rate_of(st, "changed")

        # --- the first minute of a demo game: the longest pass of the main thread --------
        g = Window([game, "--demo", "--seed", "3", "--demo-seconds", "60", "--assets", assets], silent)
        g.p.wait(120)
        g.reader.join(5)
        st = g.stats()
        out["first_minute_worst_cpu_ms"] = max((s["worst_cpu_ms"] for s in st), default=0)
        out["first_minute_worst_wall_ms"] = max((s["worst_wall_ms"] for s in st), default=0)
        first = [l for _, l in g.lines if l.startswith("first-frame")]
        if first:
            out["first_frame_cpu_ms"] = float(re.search(r"cpu_ms=([0-9.]+)", first[0]).group(1))

        # --- launch to the first frame shown, with and without a sound device ------------
        def launch(env, argv):
            times = []
            for _ in range(5):
                w = Window(argv, env)
                # Process start to the line the program prints once its first frame is shown.
                deadline = time.time() + 20
                while time.time() < deadline and not any(l.startswith("first-frame") for _, l in w.lines):
                    if w.p.poll() is not None:
                        break
                    time.sleep(0.002)
                first = [t for t, l in w.lines if l.startswith("first-frame")]
                if first:
                    times.append((first[0] - w.t0) * 1000)
                w.close()
            times.sort()
            return times[len(times) // 2] if times else float("nan")

        out["game_launch_ms"] = launch(silent, [game, "--store", tempfile.mktemp(dir=work), "--ads", "none",
                                                "--assets", assets])
        out["game_launch_no_sound_ms"] = launch(base, [game, "--store", tempfile.mktemp(dir=work), "--ads", "none",
                                                       "--assets", assets])
        out["peer_launch_ms"] = launch(silent, [peer, os.path.join(draws, "menu.draws"), assets])
    finally:
        x.terminate()
        x.wait()
    load = os.getloadavg()
    out["load"] = load[0]
    print(json.dumps(out))


main()
