// Plays the web build in headless Chromium (puppeteer-core driving the system's browser):
//  - a desktop-sized page: the privacy screen, the menu after Consent, the world after PLAY, the
//    frame rate there, and the consent still given after a reload (the store on IndexedDB); a
//    query string with a bad escape refused by name on the page;
//  - the autopilot from the query string, to the end of its route with no failed task; a reload
//    afterwards still has the cash it earned;
//  - a phone-sized page (844x390, 3 pixels per CSS pixel, touch) in a fresh profile: taps through
//    the privacy screen, the menu, the modes and the maps with the touch screen, then holds the
//    on-screen throttle and steering with two fingers at once: the car drives off and turns; in
//    the garage a finger dragged across the car turns it.
// The page's gameState() (the game's screens, cash and car) tells when a screen is up.
// Screenshots and the figures (figures.json) go to OUT_DIR.
//   node tests/web/WebTest.cjs URL OUT_DIR     (puppeteer-core from tests/web/install;
//                                              WEB_TEST_ONLY=desktop|autopilot|phone: one run)
"use strict";
const fs = require("fs");
const path = require("path");
const { sleep, launchBrowser, framesPerSecond, press } = require("./PageTools.cjs");

const [base, outDir] = process.argv.slice(2);
if (!base || !outDir) {
  console.error("usage: node WebTest.cjs URL OUT_DIR");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const failures = [];
const figures = {};
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures.push(what);
}

// One page and its log: every console line with the time since navigation began.
async function openPage(browser, viewport, query) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const log = [];
  const started = { at: Date.now() };
  page.on("console", m => log.push({ ms: Date.now() - started.at, text: m.text() }));
  page.on("pageerror", e => log.push({ ms: Date.now() - started.at, text: "pageerror: " + e.message }));
  page.goToGame = async q => {
    started.at = Date.now();
    log.length = 0;
    await page.goto(base + q);
  };
  page.log = log;
  page.sinceStart = () => Date.now() - started.at;
  // Waits for a log line containing `text`; answers its entry, or null after `seconds`.
  page.waitForLine = async (text, seconds) => {
    for (let waited = 0; waited < seconds * 1000; waited += 100) {
      const hit = log.find(e => e.text.includes(text));
      if (hit) return hit;
      await sleep(100);
    }
    return null;
  };
  page.errors = () => log.filter(e => /^(error:|pageerror:)/.test(e.text)).map(e => e.text);
  // The running game's state ({cash, state: {currentScreen, screens, vehicle, ...}}), or null
  // while it starts.
  page.state = () => page.evaluate(() => window.Module && Module.gameState ? Module.gameState() : null);
  // What the last wait saw, for the failure's message.
  page.seen = () => page.lastState ? JSON.stringify({ current: page.lastState.state.currentScreen,
                                                      screens: page.lastState.state.screens }) : "nothing";
  // Waits until `screen` is the current one (the screen manager's, or the one panel up beside
  // it: the privacy screen); answers the state, or null after `seconds`.
  page.waitForScreen = async (screen, seconds) => {
    for (let waited = 0; waited < seconds * 1000; waited += 250) {
      const state = page.lastState = await page.state();
      const current = state && (state.state.currentScreen ||
                                (state.state.screens.length === 1 && state.state.screens[0]));
      if (current === screen) return state;
      await sleep(250);
    }
    return null;
  };
  page.shot = async name => page.screenshot({ path: path.join(outDir, name + ".png") });
  await page.goToGame(query);
  return page;
}

// The touch screen, through the browser's own input pipeline (touch, pointer and the mouse events
// a browser makes up from taps): every finger held is listed in each event, as a screen reports.
async function touchScreen(page) {
  const cdp = await page.target().createCDPSession();
  const send = (type, fingers) => cdp.send("Input.dispatchTouchEvent", {
    type, touchPoints: fingers.map(f => ({ x: f.x, y: f.y, id: f.id, radiusX: 4, radiusY: 4 })) });
  return {
    down: fingers => send("touchStart", fingers),
    move: fingers => send("touchMove", fingers),
    up: () => send("touchEnd", []),
    // A tap held over a few frames, as a finger's is.
    tap: async (x, y) => { await send("touchStart", [{ x, y, id: 1 }]); await sleep(250); await send("touchEnd", []); },
  };
}

// How far apart two of the car's states are: metres driven and degrees turned about the vertical.
function carMoved(before, after) {
  const [a, b] = [before.position, after.position];
  const metres = Math.hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
  let degrees = Math.abs(after.rotation[1] - before.rotation[1]) % 360;
  if (degrees > 180) degrees = 360 - degrees;
  return { metres, degrees };
}

async function desktopRun(browser) {
  const page = await openPage(browser, { width: 1280, height: 720 }, "");
  const windowLine = await page.waitForLine("in a window", 60);
  const consent = await page.waitForLine("Obtaining Consent", 30);
  check(windowLine && consent, "the page opens the game and asks for consent");
  if (!consent) return;
  // The browser's WebGL runs on SwiftShader here: the game finds that behind the WebGL name and
  // draws with its software settings.
  check(page.log.some(e => e.text.includes("a software rasteriser draws this window")),
        "the software rasteriser under WebGL is recognised");
  figures.firstFrameMs = windowLine.ms;
  figures.privacyScreenMs = consent.ms;
  await sleep(1500);
  await page.shot("privacy");
  await press(page, 454, 540);  // Consent
  const ready = await page.waitForLine("Initialization complete.", 20);
  check(ready, "Consent leads to the menu");
  // Each button is pressed once its screen is up (a press on the screen before, READ POLICY say,
  // would open another tab).
  // The consent form answered, the game's own privacy screen is not asked for.
  const steps = [["Menu", 640, 406, "menu"], ["Mode", 400, 480, "modes"],
                 ["Level", 918, 473, "maps"]];
  for (const [shown, x, y, shot] of steps) {
    const up = await page.waitForScreen(shown, 60);
    check(up, `the ${shown} screen shows` + (up ? "" : ` (the game shows ${page.seen()})`));
    if (!up) return;
    await sleep(1000);  // the screen's entrance
    await page.shot(shot);
    await press(page, x, y);
  }
  check(await page.waitForScreen("Gameplay", 120), "DRIVE leads to the world");
  await sleep(5000);
  await page.shot("world");
  // The world runs: its frames keep coming (how fast depends on the machine's software
  // rasteriser: a figure, not a check).
  const framesBefore = (await page.state()).frame;
  figures.worldFramesPerSecond = await framesPerSecond(page, 5);
  const framesRun = (await page.state()).frame - framesBefore;
  check(framesRun >= 2, `the world runs (${framesRun} frames in 5 s, ${figures.worldFramesPerSecond} frames/s)`);
  check(page.errors().length === 0, "no error logged: " + page.errors().join(" | "));

  // The consent was stored: after a reload the game does not ask again.
  await sleep(1000);  // the store's background write to IndexedDB
  await page.goToGame("");
  const again = await page.waitForLine("Consent Not Required", 60);
  check(again && !page.log.some(e => e.text.includes("Obtaining Consent")),
        "after a reload the consent given before is still there");
  await sleep(2000);
  await page.shot("reloaded");
  await page.close();
}

// A query string the game cannot decode stops it with the reason on the page.
async function badQueryRun(browser) {
  const page = await openPage(browser, { width: 1280, height: 720 }, "?seed=%zz");
  const line = await page.waitForLine("is not an escape", 60);
  const shown = await page.evaluate(() => document.getElementById("status").textContent);
  check(line && shown.includes("'seed=%zz'") && !page.log.some(e => e.text.includes("in a window")),
        `a bad escape in the query string is refused by name on the page ("${shown}")`);
  await page.close();
}

async function autopilotRun(browser) {
  const page = await openPage(browser, { width: 1280, height: 720 },
                              "?autopilot&consent-region=other&report=%2Fautopilot-report.json");
  const done = await page.waitForLine("route finished with", 600);
  check(done && done.text.includes("route finished with 0 failed tasks"),
        "the autopilot finishes its route: " + (done ? done.text : "no end in 600 s"));
  if (done) figures.autopilotRouteMs = done.ms;
  const ended = await page.waitForLine("[app] ran", 30);
  check(page.errors().length === 0, "no error logged by the autopilot: " + page.errors().join(" | "));
  // Its screenshots and report are in the page's file system.
  const files = await page.evaluate(() => Module.FS.readdir("/")
    .filter(n => n.endsWith(".png") || n.endsWith(".json"))
    .map(n => [n, Array.from(Module.FS.readFile("/" + n))]));
  for (const [name, bytes] of files)
    fs.writeFileSync(path.join(outDir, "autopilot-" + name), Buffer.from(bytes));
  const shots = files.filter(f => f[0].endsWith(".png")).map(f => f[0]);
  check(shots.length > 0, `the autopilot's screenshots (${shots.join(", ")})`);
  const report = files.find(f => f[0] === "autopilot-report.json");
  check(ended && report, "the autopilot's report was written (the query string's %2F is a '/')");
  if (!report) return;
  const dumps = JSON.parse(Buffer.from(report[1]).toString()).dumps;
  const earned = dumps[dumps.length - 1].cash;
  figures.autopilotCash = earned;

  // What it earned is in the store: a reload of the game shows the same cash.
  await sleep(2000);  // the store's background write to IndexedDB
  await page.goToGame("?consent-region=other");
  const menuAgain = await page.waitForScreen("Menu", 60);
  if (menuAgain) figures.menuInteractiveMs = page.sinceStart();  // to a quarter second
  check(earned > 0 && menuAgain && menuAgain.cash === earned,
        `after a reload the cash the autopilot earned is still there (${earned} earned, ` +
        `${menuAgain ? menuAgain.cash : "no menu"} after the reload)`);
  await page.shot("autopilot-reloaded");
  await page.close();
}

async function phoneRun(browser) {
  // A fresh profile: the privacy screen is asked again, as on a new phone.
  const context = await browser.createBrowserContext();
  const page = await openPage(context, { width: 844, height: 390, deviceScaleFactor: 3,
                                         isMobile: true, hasTouch: true }, "?consent-region=other");
  const screen = await touchScreen(page);
  // The screens keep their layout's proportions: positions as on the 1280x720 page, scaled.
  const at = (x, y) => [x * 844 / 1280, y * 390 / 720];
  const steps = [["Privacy", 792, 486, "ACCEPT"], ["Menu", 640, 406, "PLAY"],
                 ["Mode", 400, 480, "FREE RIDE"], ["Level", 918, 473, "DRIVE"]];
  for (const [shown, x, y, button] of steps) {
    const up = await page.waitForScreen(shown, 60);
    check(up, `the phone shows the ${shown} screen` + (up ? "" : ` (it shows ${page.seen()})`));
    if (!up) return;
    await sleep(1000);  // the screen's entrance
    await page.shot("phone-" + shown.toLowerCase());
    await screen.tap(...at(x, y));
  }
  const driving = await page.waitForScreen("Gameplay", 120);
  check(driving && driving.state.vehicle, "DRIVE tapped on the phone leads to the car in the world");
  if (!driving || !driving.state.vehicle) return;
  await sleep(3000);  // the car settles on its wheels
  await page.shot("phone-world");
  const still = (await page.state()).state.vehicle;
  await sleep(1000);
  const stillLater = (await page.state()).state.vehicle;
  // GAS and the right arrow held at once with two fingers.
  const [gasX, gasY] = at(1166, 596), [rightX, rightY] = at(272, 613);
  await screen.down([{ x: gasX, y: gasY, id: 1 }, { x: rightX, y: rightY, id: 2 }]);
  await sleep(5000);
  await page.shot("phone-driving");
  const after = (await page.state()).state.vehicle;
  await screen.up();
  const idle = carMoved(still, stillLater), moved = carMoved(stillLater, after);
  figures.phoneDriveMetres = moved.metres;
  figures.phoneDriveDegrees = moved.degrees;
  check(idle.metres < 0.5 && moved.metres > 2 && moved.degrees > 10,
        `two fingers on GAS and the right arrow drive the car off and turn it ` +
        `(${moved.metres.toFixed(1)} m, ${moved.degrees.toFixed(0)} degrees; ` +
        `${idle.metres.toFixed(2)} m untouched)`);

  // The garage: a finger dragged across the car turns it.
  await screen.tap(...at(1194, 146));  // GARAGE
  let garage = null;
  for (let waited = 0; waited < 60000 && !garage; waited += 250) {
    const state = await page.state();
    if (state && state.state.screens.includes("Garage") && state.turntables.length) garage = state;
    else await sleep(250);
  }
  check(garage, "GARAGE tapped on the phone opens the garage with a car on show");
  if (garage) {
    await sleep(2000);  // the screen's entrance
    await page.shot("phone-garage");
    // Every car a drag may turn (the one on show, those beside it): the most any one turned.
    const yaws = async () => (await page.state()).turntables;
    const turned = (from, to) => Math.max(0, ...from.map(a => {
      const b = to.find(t => t.path === a.path);
      const d = b ? Math.abs(b.yaw - a.yaw) % 360 : 0;
      return d > 180 ? 360 - d : d;
    }));
    const before = await yaws();
    await sleep(1000);
    const start = await yaws();
    const untouched = turned(before, start);
    const [carX, carY] = at(620, 340);  // the car on show
    await screen.down([{ x: carX, y: carY, id: 3 }]);
    for (let step = 1; step <= 10; ++step) {
      await sleep(100);
      await screen.move([{ x: carX + 15 * step, y: carY, id: 3 }]);
    }
    await sleep(300);
    await screen.up();
    await sleep(300);
    const dragged = turned(start, await yaws());
    figures.phoneGarageDragDegrees = dragged;
    check(dragged > 20 && dragged > untouched + 10,
          `dragging a finger across the garage's car turns it (${dragged.toFixed(0)} degrees; ` +
          `${untouched.toFixed(0)} untouched)`);
  }
  check(page.errors().length === 0, "no error logged on the phone: " + page.errors().join(" | "));
  await page.close();
  await context.close();
}

(async () => {
  const browser = await launchBrowser();
  try {
    const only = process.env.WEB_TEST_ONLY;
    if (!only || only === "desktop") await desktopRun(browser);
    if (!only || only === "desktop") await badQueryRun(browser);
    if (!only || only === "autopilot") await autopilotRun(browser);
    if (!only || only === "phone") await phoneRun(browser);
  } catch (e) {
    check(false, "the run threw: " + e.stack);
  } finally {
    await browser.close();
  }
  fs.writeFileSync(path.join(outDir, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
  console.log(JSON.stringify(figures));
  console.log(failures.length ? `${failures.length} check(s) failed` : "all checks passed");
  process.exit(failures.length ? 1 : 0);
})();
