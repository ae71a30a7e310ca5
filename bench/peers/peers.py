#!/usr/bin/env python3
"""Stunt Drive side by side with three open-source driving games from Debian (SuperTuxKart,
TORCS, Trigger Rally), on one machine, under one Xvfb screen of 1280x720 and Mesa's software GL
(llvmpipe, LP_NUM_THREADS = the cores given), every program pinned to the same cores.

Figures, each the median of --runs runs:
  drive fps        frames presented per second while driving
  drive CPU/frame  the process's CPU time over all its threads (/proc/PID/stat) / frames
  drive RSS        resident memory while driving (median of samples once a second)
  menu start       a returning player's launch to the first frame of the settled main menu
  menu idle        cores used on that menu, untouched, 10 s after it settled
  sim CPU/sim s    CPU per simulated second headless, marginal: (CPU of a long run - CPU of a
                   short run) / (their simulated seconds' difference), so loading is left out

Frames are counted the same way for every program: framestamp.so (built from framestamp.c
beside this file) is preloaded into each and stamps every SDL_GL_SwapWindow / glXSwapBuffers.
For the start-up it also keeps a 32x18 thumbnail of each presented picture; the menu is settled
at the first picture that (a) differs from the last one of the run (the menu, 12 s after the
launch) in less than 30% of its blocks, (b) stays so, and (c) starts half a second in which no
picture differs from it in 10% or more of the blocks. A banner or a glint may come and go on a
settled menu; a fade, a loading screen or a splash may not.

What each program does while "driving":
  stuntdrive     a journal of the headless autopilot's route (privacy, menu, into the open
                 world, along the path guides) replayed in the window; measured from its 500th
                 presented frame (the car is in the streamed Day Scene)
  supertuxkart   its own profile mode: one kart on "sandtrack", driven by its AI
                 (--profile-time --race-now --numkarts=1), its simpler pipeline
                 (--disable-dynamic-lights: with the advanced one it does not get through
                 loading a race under llvmpipe in ten minutes)
  torcs          a Quick Race started through its menus by xdotool clicks, one robot car
                 (berniw) on its default track, the camera on it
  trigger-rally  the first single race ("Aegyptian") with the first car, started by xdotool
                 clicks, the throttle held down by xdotool
Headless: stuntdrive --headless --autopilot; SuperTuxKart --no-graphics --profile-laps; TORCS's
text-mode race (-r, "results only"); Trigger Rally has no headless or results-only mode.
Sound: every program gets a working silent device (ALSOFT_DRIVERS=null for OpenAL,
SDL_AUDIODRIVER=dummy for SDL); Trigger Rally does not start without one.
"""
import argparse
import json
import os
import re
import shutil
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
CLK_TCK = os.sysconf("SC_CLK_TCK")
W, H = 1280, 720


def now():
    return time.clock_gettime(time.CLOCK_BOOTTIME)


def log(msg):
    print(msg, file=sys.stderr, flush=True)


# --- processes ---------------------------------------------------------------------------------

class Session:
    """The screen, the cores and the folders every program of the run shares."""

    def __init__(self, work, cores, shim):
        self.work = work
        self.cores = cores
        self.shim = shim
        self.xvfb = None
        self.display = None
        self.started = []  # every program launched, ended again at the latest by stop_screen

    def start_screen(self):
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % (W, H), "-nolisten",
             "tcp"], pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=lambda: os.sched_setaffinity(0, self.cores))
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(r)
        self.display = ":" + number.decode().strip()

    def stop_screen(self):
        for proc in self.started:
            stop(proc, grace=2.0)
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()

    def env(self, home, frames=None, picture_until=None):
        e = {k: v for k, v in os.environ.items()
             if k in ("PATH", "LANG", "LC_ALL", "TERM", "USER", "LOGNAME")}
        e.update({"HOME": home, "DISPLAY": self.display, "XDG_RUNTIME_DIR": home,
                  "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                  "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
                  "XDG_CACHE_HOME": os.path.join(home, ".cache"),
                  "LIBGL_ALWAYS_SOFTWARE": "1", "GALLIUM_DRIVER": "llvmpipe",
                  "LP_NUM_THREADS": str(len(self.cores)), "ALSOFT_DRIVERS": "null",
                  "SDL_AUDIODRIVER": "dummy"})
        if frames:
            e["LD_PRELOAD"] = self.shim
            e["FRAMESTAMP_OUT"] = frames
        if picture_until:
            e["FRAMESTAMP_PICTURE"] = "1"
            e["FRAMESTAMP_PICTURE_UNTIL"] = "%.3f" % picture_until
        return e

    def launch(self, argv, env, out, cwd=None):
        with open(out, "ab") as logf:
            proc = subprocess.Popen(argv, env=env, cwd=cwd, stdout=logf, stderr=subprocess.STDOUT,
                                    stdin=subprocess.DEVNULL, start_new_session=True,
                                    preexec_fn=lambda: os.sched_setaffinity(0, self.cores))
        self.started.append(proc)
        return proc

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env={"DISPLAY": self.display, "PATH": os.environ["PATH"]},
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)

    def click(self, x, y, wait=1.5):
        self.xdotool("mousemove", str(x), str(y), "click", "1")
        time.sleep(wait)

    def screenshot(self, path):
        xwd = subprocess.run(["xwd", "-root", "-silent"], env={"DISPLAY": self.display},
                             capture_output=True, check=False).stdout
        if xwd and shutil.which("convert"):
            subprocess.run(["convert", "xwd:-", "-resize", "50%", path], input=xwd,
                           check=False, capture_output=True)


def stop(proc, grace=5.0):
    """Ends the program this bench started (its whole process group) and waits for it."""
    if proc.returncode is not None:
        return
    if proc.poll() is None:
        try:
            os.killpg(proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            proc.wait(grace)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            proc.wait()
    # Helpers of its own it left behind in its group (a wrapper script's child).
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def rss_mib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


# --- the frame stamps --------------------------------------------------------------------------

class Stamps:
    def __init__(self, path):
        self.path = path

    def read(self):
        pids, frames, pictures = [], [], []
        try:
            with open(self.path) as f:
                for line in f:
                    parts = line.split()
                    if len(parts) < 2 or not line.endswith("\n"):
                        continue
                    if parts[0] == "s":
                        pids.append(int(parts[1]))
                    elif parts[0] == "f":
                        frames.append(float(parts[1]))
                    elif parts[0] == "p" and len(parts) == 3 and len(parts[2]) == 32 * 18 * 2:
                        pictures.append((float(parts[1]), bytes.fromhex(parts[2])))
        except FileNotFoundError:
            pass
        return pids, frames, pictures

    def pid(self, timeout=60.0):
        end = now() + timeout
        while now() < end:
            pids = self.read()[0]
            if pids:
                return pids[0]
            time.sleep(0.1)
        return None

    def count(self):
        return len(self.read()[1])


def differing(a, b):
    return sum(1 for x, y in zip(a, b) if abs(x - y) > 12) / len(a)


def settled_at(pictures):
    """When the picture became the settled menu (see the top of this file), or None."""
    if not pictures:
        return None
    final = pictures[-1][1]
    last_far = -1
    for i, (_, p) in enumerate(pictures):
        if differing(p, final) >= 0.30:
            last_far = i
    for i in range(last_far + 1, len(pictures)):
        t, p = pictures[i]
        quiet = all(differing(q, p) < 0.10 for u, q in pictures[i + 1:] if u - t <= 0.5)
        if quiet:
            return t
    return None


# --- the programs ------------------------------------------------------------------------------

class Program:
    key = ""
    name = ""
    play_button = None  # where a click on the settled menu starts the game, when checked

    def __init__(self, session):
        self.s = session
        self.base = os.path.join(session.work, self.key)
        self.home = os.path.join(self.base, "home")

    def fresh_home(self, tag):
        """A copy of the returning player's home for one run."""
        path = os.path.join(self.base, "run-" + tag)
        shutil.rmtree(path, ignore_errors=True)
        shutil.copytree(self.home, path, symlinks=True)
        return path

    # Each program: prepare() once, then menu_argv(), start_driving(), headless runs.
    def prepare(self):
        pass

    def menu_argv(self, home):
        raise NotImplementedError

    def drive_argv(self, home):
        return self.menu_argv(home)

    def drive_actions(self, stamps):
        """After the launch: whatever gets the car going; returns once driving has begun."""
        raise NotImplementedError

    def headless(self, home, long_run):
        """(argv, parse(output) -> simulated seconds), or None where there is no such mode."""
        return None


class StuntDrive(Program):
    key = "stuntdrive"
    name = "Stunt Drive"
    play_button = (640, 406)  # PLAY, the menu's big green button

    def __init__(self, session, exe):
        super().__init__(session)
        self.exe = exe
        self.journal = os.path.join(self.base, "route.jsonl")

    def prepare(self):
        # A returning player: privacy accepted and the consent form answered (granted).
        data = os.path.join(self.home, "data")
        os.makedirs(data, exist_ok=True)
        db = sqlite3.connect(os.path.join(data, "prefs.sqlite3"))
        db.execute("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                   "type INTEGER NOT NULL, value) WITHOUT ROWID")
        db.execute("INSERT OR REPLACE INTO prefs VALUES ('Privacy', 0, 6676)")
        db.commit()
        db.close()
        # The autopilot's route, recorded headless, for the windowed drive.
        scratch = tempfile.mkdtemp(dir=self.base)
        subprocess.run([self.exe, "--headless", "--autopilot", "--seconds", "90", "--data-dir",
                        scratch, "--record", self.journal, "--screenshot-dir", scratch],
                       env={**self.s.env(self.home), "SDL_VIDEODRIVER": "dummy"},
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False,
                       preexec_fn=lambda: os.sched_setaffinity(0, self.s.cores))
        shutil.rmtree(scratch, ignore_errors=True)
        if not os.path.exists(self.journal):
            raise RuntimeError("stuntdrive: the autopilot's journal was not written")
        # The previous run in the window, as the peers have had theirs: what it leaves in the
        # home (the GL driver's shader cache) a returning player has too.
        proc = self.s.launch(self.menu_argv(self.home), self.s.env(self.home),
                             os.path.join(self.base, "prepare.log"), cwd=self.home)
        time.sleep(8)
        stop(proc)

    def menu_argv(self, home):
        return [self.exe, "--window", "%dx%d" % (W, H), "--data-dir", os.path.join(home, "data"),
                "--consent-choice", "granted"]

    def drive_argv(self, home):
        return [self.exe, "--replay", self.journal, "--window", "%dx%d" % (W, H)]

    def drive_actions(self, stamps):
        wait_until(lambda: stamps.count() >= 500, 120)

    def headless(self, home, long_run):
        seconds = 120 if long_run else 20
        data = os.path.join(home, "headless")
        shutil.rmtree(data, ignore_errors=True)
        argv = [self.exe, "--headless", "--autopilot", "--seconds", str(seconds), "--data-dir",
                data, "--screenshot-dir", data]
        return argv, {"SDL_VIDEODRIVER": "dummy"}, lambda out: float(seconds)


class SuperTuxKart(Program):
    key = "supertuxkart"
    name = "SuperTuxKart"
    exe = "/usr/games/supertuxkart"
    track = "sandtrack"
    options = ["-w", "--screensize=%dx%d" % (W, H), "--disable-dynamic-lights"]

    def prepare(self):
        # First start: the internet question (No), an offline player, the tutorial (No).
        os.makedirs(self.home, exist_ok=True)
        proc = self.s.launch([self.exe] + self.options, self.s.env(self.home),
                             os.path.join(self.base, "prepare.log"))
        time.sleep(25)
        self.s.xdotool("mousemove", "768", "600")
        self.s.xdotool("key", "Return")
        time.sleep(2)
        self.s.click(820, 160, 0.5)
        self.s.xdotool("type", "--delay", "100", "bench")
        self.s.click(516, 630, 4)
        self.s.click(176, 620, 4)
        self.s.click(768, 484, 3)
        self.s.screenshot(os.path.join(self.base, "prepared.png"))
        stop(proc)
        # One race on the track, so that its textures are cached as a returning player's are.
        proc = self.s.launch(self.race_argv(20), self.s.env(self.home),
                             os.path.join(self.base, "prepare.log"))
        try:
            proc.wait(600)
        except subprocess.TimeoutExpired:
            stop(proc)

    def race_argv(self, seconds):
        return [self.exe] + self.options + ["--profile-time=%d" % seconds, "--race-now",
                                            "--track=" + self.track, "--numkarts=1"]

    def menu_argv(self, home):
        return [self.exe] + self.options

    def drive_argv(self, home):
        return self.race_argv(120)

    def drive_actions(self, stamps):
        wait_for_steady_frames(stamps)

    def headless(self, home, long_run):
        laps = 6 if long_run else 1

        def parse(out):
            m = re.findall(r"profile: min ([0-9.]+)", out)
            return float(m[-1]) if m else None
        return ([self.exe, "--no-graphics", "--profile-laps=%d" % laps, "--race-now",
                 "--track=" + self.track, "--numkarts=1"], {}, parse)


class Torcs(Program):
    key = "torcs"
    name = "TORCS"
    exe = "/usr/games/torcs"

    def prepare(self):
        os.makedirs(self.home, exist_ok=True)
        proc = self.s.launch([self.exe], self.s.env(self.home),
                             os.path.join(self.base, "prepare.log"))
        time.sleep(8)
        stop(proc)
        config = os.path.join(self.home, ".torcs", "config")
        edit(os.path.join(config, "screen.xml"),
             [('<attnum name="x" val="640"/>', '<attnum name="x" val="%d"/>' % W),
              ('<attnum name="y" val="480"/>', '<attnum name="y" val="%d"/>' % H)])
        quick = os.path.join(config, "raceman", "quickrace.xml")
        with open(quick) as f:
            text = f.read()
        start = text.index('<section name="Drivers">')
        end = text.index('<section name="Configuration">')
        # One robot car, the camera on it.
        text = text[:start] + """<section name="Drivers">
      <attnum name="maximum number" val="40.000000"/>
      <attstr name="focused module" val="berniw"/>
      <attnum name="focused idx" val="1.000000"/>
      <section name="1">
        <attnum name="idx" val="1"/>
        <attstr name="module" val="berniw"/>
      </section>
    </section>
    """ + text[end:]
        with open(quick, "w") as f:
            f.write(re.sub(r'<attnum name="laps" val="[0-9.]+"/>',
                           '<attnum name="laps" val="20.000000"/>', text))
        for laps in (1, 8):
            text_mode = re.sub(r'<attnum name="laps" val="[0-9.]+"/>',
                               '<attnum name="laps" val="%d.000000"/>' % laps, text)
            text_mode = text_mode.replace(
                '<attstr name="restart" val="yes"/>',
                '<attstr name="restart" val="yes"/>\n      '
                '<attstr name="display mode" val="results only"/>')
            with open(os.path.join(config, "raceman", "bench%d.xml" % laps), "w") as f:
                f.write(text_mode)

    def menu_argv(self, home):
        return [self.exe]

    def drive_actions(self, stamps):
        time.sleep(10)  # its splash, then the main menu
        for _ in range(3):  # Race, Quick Race, New Race: each the top entry of its menu
            self.s.click(640, 134, wait=3)
        wait_for_steady_frames(stamps, 60)

    def headless(self, home, long_run):
        laps = 8 if long_run else 1

        def parse(out):
            m = re.findall(r"Sim Time:\s+([0-9.]+)", out)
            return float(m[-1]) if m else None
        return ([self.exe, "-r", os.path.join(home, ".torcs", "config", "raceman",
                                              "bench%d.xml" % laps)], {}, parse)


class TriggerRally(Program):
    key = "trigger-rally"
    name = "Trigger Rally"
    exe = "/usr/games/trigger-rally"

    def prepare(self):
        os.makedirs(self.home, exist_ok=True)
        proc = self.s.launch([self.exe], self.s.env(self.home),
                             os.path.join(self.base, "prepare.log"))
        time.sleep(10)
        stop(proc)
        config = os.path.join(self.home, ".local", "share", "trigger-rally",
                              "trigger-rally-0.6.6.1.config")
        edit(config, [('automatic="yes"', 'automatic="no"'), ('width="800"', 'width="%d"' % W),
                      ('height="600"', 'height="%d"' % H)])

    def menu_argv(self, home):
        return [self.exe]

    def drive_actions(self, stamps):
        time.sleep(6)
        self.s.click(640, 418)   # single race
        self.s.click(370, 204)   # the first of the list
        self.s.click(1044, 680)  # race
        self.s.xdotool("key", "Return")  # the first car
        time.sleep(6)  # the countdown
        self.s.xdotool("keydown", "Up")
        time.sleep(4)


def edit(path, pairs):
    with open(path) as f:
        text = f.read()
    for old, new in pairs:
        if old not in text and new not in text:
            raise RuntimeError("%s: '%s' not found" % (path, old))
        text = text.replace(old, new)
    with open(path, "w") as f:
        f.write(text)


def wait_until(condition, timeout):
    end = now() + timeout
    while now() < end:
        if condition():
            return True
        time.sleep(0.2)
    return False


def wait_for_steady_frames(stamps, timeout=300):
    """Until frames have come at 5 per second or more for 3 s (a race, not a loading screen)."""
    def steady():
        frames = stamps.read()[1]
        t = now()
        return len(frames) > 0 and all(
            sum(1 for f in frames if t - k - 1 <= f < t - k) >= 5 for k in range(3))
    wait_until(steady, timeout)
    time.sleep(2)


# --- the measures ------------------------------------------------------------------------------

def measure_menu(s, prog, run):
    """Launch to the settled menu, then the cores it uses there."""
    home = prog.fresh_home("menu%d" % run)
    stamps = Stamps(os.path.join(prog.base, "menu%d.frames" % run))
    if os.path.exists(stamps.path):
        os.remove(stamps.path)
    start = now()
    proc = s.launch(prog.menu_argv(home), s.env(home, stamps.path, start + 12.0),
                    os.path.join(prog.base, "menu%d.log" % run), cwd=home)
    result = {}
    pid = stamps.pid()
    if pid is None:
        stop(proc)
        return result
    time.sleep(max(0.0, start + 14.0 - now()))
    s.screenshot(os.path.join(prog.base, "menu%d.png" % run))
    c0, f0, t0 = cpu_seconds(pid), stamps.count(), now()
    time.sleep(10)
    c1, f1, t1 = cpu_seconds(pid), stamps.count(), now()
    if prog.play_button:
        # The menu answers: a click on its Play button draws the next screen.
        s.click(*prog.play_button, wait=2.0)
        s.screenshot(os.path.join(prog.base, "menu%d-play.png" % run))
        result["menu_click_draws"] = stamps.count() - f1
    stop(proc)
    pictures = [(t, p) for t, p in stamps.read()[2] if t <= start + 12.0]
    settled = settled_at(pictures)
    if settled is not None:
        result["menu_start_s"] = settled - start
    result["menu_idle_cores"] = (c1 - c0) / (t1 - t0)
    result["menu_idle_fps"] = (f1 - f0) / (t1 - t0)
    return result


def measure_drive(s, prog, run, seconds=20.0):
    home = prog.fresh_home("drive%d" % run)
    stamps = Stamps(os.path.join(prog.base, "drive%d.frames" % run))
    if os.path.exists(stamps.path):
        os.remove(stamps.path)
    proc = s.launch(prog.drive_argv(home), s.env(home, stamps.path),
                    os.path.join(prog.base, "drive%d.log" % run), cwd=home)
    result = {}
    try:
        pid = stamps.pid(120)
        if pid is None:
            return result
        prog.drive_actions(stamps)
        if proc.poll() is not None:
            return result
        c0, f0, t0 = cpu_seconds(pid), stamps.count(), now()
        rss = []
        while now() - t0 < seconds:
            time.sleep(1.0)
            rss.append(rss_mib(pid))
            if now() - t0 > seconds / 2 and len(rss) == int(seconds / 2):
                s.screenshot(os.path.join(prog.base, "drive%d.png" % run))
        c1, f1, t1 = cpu_seconds(pid), stamps.count(), now()
        frames = f1 - f0
        # A program that stalls the whole stretch presented nothing: 0 frames per second, and
        # no CPU per frame to tell.
        result["drive_fps"] = frames / (t1 - t0)
        if frames > 0:
            result["drive_cpu_ms_per_frame"] = 1000.0 * (c1 - c0) / frames
        result["drive_rss_mib"] = statistics.median(rss)
    finally:
        s.xdotool("keyup", "Up")
        stop(proc)
    return result


def measure_headless(s, prog, run):
    home = prog.fresh_home("headless%d" % run)
    figures = []
    for long_run in (False, True):
        run_plan = prog.headless(home, long_run)
        if run_plan is None:
            return {}
        argv, extra, parse = run_plan
        env = {**s.env(home), **extra}
        env.pop("DISPLAY", None)
        out_path = os.path.join(prog.base, "headless%d-%s.log" % (run, "long" if long_run else
                                                                   "short"))
        with open(out_path, "wb") as out:
            proc = subprocess.Popen(argv, env=env, cwd=home, stdout=out, stderr=subprocess.STDOUT,
                                    stdin=subprocess.DEVNULL, start_new_session=True,
                                    preexec_fn=lambda: os.sched_setaffinity(0, s.cores))
            _, _, usage = os.wait4(proc.pid, 0)
        with open(out_path, errors="replace") as f:
            simulated = parse(f.read())
        if not simulated:
            return {}
        figures.append((usage.ru_utime + usage.ru_stime, simulated))
    (c0, s0), (c1, s1) = figures
    if s1 <= s0:
        return {}
    return {"sim_cpu_ms_per_sim_s": 1000.0 * (c1 - c0) / (s1 - s0)}


FIGURES = [
    ("drive_fps", "driving, frames per second", "fps", "%.1f", True),
    ("drive_cpu_ms_per_frame", "driving, CPU per frame (all threads)", "ms", "%.1f", False),
    ("drive_rss_mib", "driving, resident memory", "MiB", "%.0f", False),
    ("menu_start_s", "returning player: launch to a settled menu", "s", "%.2f", False),
    ("menu_idle_cores", "static menu, cores used", "cores", "%.2f", False),
    ("menu_idle_fps", "static menu, frames per second", "fps", "%.1f", False),
    ("sim_cpu_ms_per_sim_s", "headless simulation, CPU per simulated second", "ms", "%.2f",
     False),
]


def table(results, programs):
    ours = results.get("stuntdrive", {})
    peers = [p for p in programs if p.key != "stuntdrive"]
    head = "| figure | unit | Stunt Drive | " + " | ".join(p.name for p in peers) + \
        " | " + " | ".join("ours / " + p.name for p in peers) + " |"
    lines = [head, "|" + "---|" * (3 + 2 * len(peers))]
    for key, what, unit, fmt, _ in FIGURES:
        def value(prog_key):
            v = results.get(prog_key, {}).get(key)
            return fmt % v if v is not None else "none"
        cells = [what, unit, value("stuntdrive")] + [value(p.key) for p in peers]
        for p in peers:
            a, b = ours.get(key), results.get(p.key, {}).get(key)
            cells.append("%.2f" % (a / b) if a is not None and b else "-")
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


def median_of(runs):
    merged = {}
    for r in runs:
        for k, v in r.items():
            merged.setdefault(k, []).append(v)
    return {k: statistics.median(v) for k, v in merged.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--only", default="stuntdrive,supertuxkart,torcs,trigger-rally")
    parser.add_argument("--measures", default="menu,drive,headless")
    parser.add_argument("--stuntdrive", default=os.path.join(ROOT, "build", "release",
                                                             "stuntdrive"))
    parser.add_argument("--work", default=os.path.join(ROOT, "build", "peers"))
    parser.add_argument("--shim", required=True)
    parser.add_argument("--menu-limit", type=float, default=2.5,
                        help="seconds a returning player may wait for the menu (checked)")
    args = parser.parse_args()
    # A stop (Ctrl-C, SIGTERM) still ends the programs and the screen this run started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(130))
    cores = sorted(os.sched_getaffinity(0))
    os.makedirs(args.work, exist_ok=True)
    s = Session(args.work, cores, args.shim)
    makers = {"stuntdrive": lambda: StuntDrive(s, args.stuntdrive),
              "supertuxkart": lambda: SuperTuxKart(s), "torcs": lambda: Torcs(s),
              "trigger-rally": lambda: TriggerRally(s)}
    programs = [makers[k]() for k in args.only.split(",")]
    measures = args.measures.split(",")
    s.start_screen()
    results = {}
    try:
        for prog in programs:
            stamp = os.path.join(prog.base, "prepared")
            if not os.path.exists(stamp) or prog.key == "stuntdrive":
                log("peers: preparing %s (a first start, so the measured ones return)" %
                    prog.name)
                shutil.rmtree(prog.home, ignore_errors=True)
                os.makedirs(prog.base, exist_ok=True)
                prog.prepare()
                open(stamp, "w").close()
        for prog in programs:
            runs = []
            for run in range(args.runs):
                r = {}
                if "menu" in measures:
                    r.update(measure_menu(s, prog, run))
                if "drive" in measures:
                    r.update(measure_drive(s, prog, run))
                if "headless" in measures:
                    r.update(measure_headless(s, prog, run))
                log("peers: %s run %d: %s" % (prog.name, run + 1,
                                              json.dumps({k: round(v, 3) for k, v in r.items()})))
                runs.append(r)
            results[prog.key] = median_of(runs)
    finally:
        s.stop_screen()
    with open(os.path.join(args.work, "results.json"), "w") as f:
        json.dump(results, f, indent=1)
    load = open("/proc/loadavg").read().split()[:3]
    print("Side by side: Xvfb %dx%d, Mesa llvmpipe (LP_NUM_THREADS=%d), every program on cores "
          "%s; medians of %d; load average %s." % (W, H, len(cores), ",".join(map(str, cores)),
                                                   args.runs, " ".join(load)))
    print()
    print(table(results, programs))
    ours = results.get("stuntdrive", {})
    if "stuntdrive" in results and "menu" in measures:
        start = ours.get("menu_start_s")
        verdict = "ok" if start is not None and start <= args.menu_limit else "OVER"
        answers = ours.get("menu_click_draws", 0) > 0
        print()
        print("returning player to a settled menu: %s s (limit %.1f s): %s" %
              ("%.2f" % start if start is not None else "never", args.menu_limit, verdict))
        print("a click on the menu's Play button opens the next screen: %s" %
              ("ok" if answers else "FAILED"))
        return 0 if verdict == "ok" and answers else 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
