// The tween benchmark's workload in two JavaScript tweening libraries, for the same-run comparison
// that bench_tween prints. Each library animates COUNT plain objects {x, y} (the stand-in for an
// anchored position) towards (100, 50) over 1 s with out-back easing, driven by hand at a fixed
// 1/60 s frame:
//   steady: every tween loops for ever (restart), start delays spread over the first second so
//           that cycle ends fall on every frame; a frame is one update of all of them.
//   churn:  every tween plays once; its completion starts a fresh 1 s tween on the same object,
//           so about COUNT/60 tweens end and begin in every frame.
// Frames are timed after 1.1 warm seconds, in ROUNDS rounds of FRAMES frames, by the process's
// CPU time (the garbage collector's threads included), which a busy machine disturbs far less
// than the clock; the fastest round gives the figure (as bench_tween takes the fastest of its
// repetitions' CPU time). Prints one JSON line per library and workload.
//
//   node tween-peers.mjs [--count N] [--frames F] [--rounds R] [--only tweenjs|gsap]
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);

function option(name, fallback) {
    const i = process.argv.indexOf(`--${name}`);
    return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const COUNT = Number(option('count', 100000));
const FRAMES = Number(option('frames', 60));
const ROUNDS = Number(option('rounds', 9));
const ONLY = option('only', '');
const FRAME_S = 1 / 60;
const WARM_FRAMES = 66; // past the last start delay: every tween is playing (or churning)

// The installed version of a package (read from its folder: not every package exports it).
function versionOf(name) {
    const file = new URL(`./node_modules/${name}/package.json`, import.meta.url);
    return JSON.parse(readFileSync(file, 'utf8')).version;
}

function makeTargets() {
    const targets = new Array(COUNT);
    for (let i = 0; i < COUNT; ++i) targets[i] = { x: 0, y: 0 };
    return targets;
}

// Runs `step(frameIndex)` for the warm frames, then times ROUNDS x FRAMES frames.
function timeFrames(step) {
    let frame = 0;
    for (let i = 0; i < WARM_FRAMES; ++i) step(++frame);
    const perFrameNs = [];
    for (let r = 0; r < ROUNDS; ++r) {
        const t0 = process.cpuUsage();
        for (let i = 0; i < FRAMES; ++i) step(++frame);
        const used = process.cpuUsage(t0);
        perFrameNs.push(((used.user + used.system) * 1e3) / FRAMES);
    }
    return Math.min(...perFrameNs);
}

function report(library, version, workload, nsPerFrame, check) {
    const line = {
        library,
        version,
        workload,
        count: COUNT,
        ns_per_frame: nsPerFrame,
        ns_per_tween_update: nsPerFrame / COUNT,
        check,
    };
    console.log(JSON.stringify(line));
}

function tweenjs(workload) {
    const TWEEN = require('@tweenjs/tween.js');
    const version = versionOf('@tweenjs/tween.js');
    const group = new TWEEN.Group();
    const targets = makeTargets();
    let nowMs = 0;
    const start = (target, delayMs) => {
        const tween = new TWEEN.Tween(target, group)
            .to({ x: 100, y: 50 }, 1000)
            .easing(TWEEN.Easing.Back.Out)
            .delay(delayMs);
        if (workload === 'steady') {
            tween.repeat(Infinity).repeatDelay(0);
        } else {
            tween.onComplete(() => {
                target.x = 0;
                target.y = 0;
                start(target, 0);
            });
        }
        tween.start(nowMs);
    };
    for (let i = 0; i < COUNT; ++i) start(targets[i], (1000 * i) / COUNT);
    const ns = timeFrames((frame) => {
        nowMs = frame * FRAME_S * 1000;
        group.update(nowMs);
    });
    report('tween.js', version, workload, ns, targets[Math.floor(COUNT / 3)].x);
}

// GSAP's root clock, driven by hand and only ever forward (seconds).
let gsapClock = null;

function gsapRun(workload) {
    const { gsap } = require('gsap');
    const version = versionOf('gsap');
    if (gsapClock === null) {
        // Off the library's own ticker, no lag smoothing.
        gsap.ticker.remove(gsap.updateRoot);
        gsap.ticker.lagSmoothing(0);
        gsapClock = gsap.ticker.time;
    }
    const targets = makeTargets();
    const start = (target, delay) => {
        const vars = { x: 100, y: 50, duration: 1, ease: 'back.out', delay };
        if (workload === 'steady') {
            vars.repeat = -1;
        } else {
            vars.onComplete = () => {
                target.x = 0;
                target.y = 0;
                start(target, 0);
            };
        }
        gsap.to(target, vars);
    };
    const base = gsapClock;
    gsap.updateRoot(base);
    for (let i = 0; i < COUNT; ++i) start(targets[i], i / COUNT);
    const ns = timeFrames((frame) => {
        gsapClock = base + frame * FRAME_S;
        gsap.updateRoot(gsapClock);
    });
    report('GSAP', version, workload, ns, targets[Math.floor(COUNT / 3)].x);
    gsap.globalTimeline.clear();
}

const runs = [];
if (!ONLY || ONLY === 'tweenjs') runs.push(() => tweenjs('steady'), () => tweenjs('churn'));
if (!ONLY || ONLY === 'gsap') runs.push(() => gsapRun('steady'), () => gsapRun('churn'));
for (const run of runs) run();
process.exit(0);
