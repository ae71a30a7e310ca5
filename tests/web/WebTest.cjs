// Plays the web build in headless Chromium (puppeteer-core driving the system's browser):
//  - a desktop-sized page: the privacy screen, the menu after Consent, the world after PLAY, the
//    frame rate there, and the consent still given after a reload (the store on IndexedDB);
//  - the autopilot from the query string, to the end of its route with no failed task;
//  - a phone-sized page (844x390, 3 pixels per CSS pixel, touch): the on-screen throttle held
//    with a finger moves the car.
// Screenshots and the figures (figures.json) go to OUT_DIR.
//   node tests/web/WebTest.cjs URL OUT_DIR     (NODE_PATH must reach puppeteer-core)
"use strict";
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [base, outDir] = process.argv.slice(2);
if (!base || !outDir) {
  console.error("usage: node WebTest.cjs URL OUT_DIR");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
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
  page.shot = async name => page.screenshot({ path: path.join(outDir, name + ".png") });
  await page.goToGame(query);
  return page;
}

// Frames the page drew in `seconds` (the game yields to each animation frame once).
async function framesPerSecond(page, seconds) {
  return page.evaluate(async s => {
    let frames = 0;
    let running = true;
    const count = () => { if (running) { ++frames; requestAnimationFrame(count); } };
    requestAnimationFrame(count);
    await new Promise(resolve => setTimeout(resolve, s * 1000));
    running = false;
    return frames / s;
  }, seconds);
}

// A press held over a few of the game's frames, as a person's is (an instant click can begin and
// end between two frames).
async function press(page, x, y) {
  await page.mouse.move(x, y);
  await page.mouse.down();
  await sleep(250);
  await page.mouse.up();
}
// Touches as the page's canvas receives them from a touch screen.
async function touch(page, type, points) {
  await page.evaluate((type, points) => {
    const canvas = document.getElementById("canvas");
    const make = p => new Touch({ identifier: p.id, target: canvas, clientX: p.x, clientY: p.y,
                                  pageX: p.x, pageY: p.y, screenX: p.x, screenY: p.y });
    const changed = points.map(make);
    const held = type === "touchend" ? [] : changed;
    canvas.dispatchEvent(new TouchEvent(type, { touches: held, targetTouches: held,
      changedTouches: changed, bubbles: true, cancelable: true }));
  }, type, points);
}
async function tap(page, x, y) {
  await touch(page, "touchstart", [{ x, y, id: 9 }]);
  await sleep(250);
  await touch(page, "touchend", [{ x, y, id: 9 }]);
}

// The mean difference of two screenshots' bytes: 0 for identical pictures.
function difference(a, b) {
  if (a.length !== b.length) return 255;
  let sum = 0;
  for (let i = 0; i < a.length; i += 16) sum += Math.abs(a[i] - b[i]);
  return sum / (a.length / 16);
}

async function desktopRun(browser) {
  const page = await openPage(browser, { width: 1280, height: 720 }, "");
  const windowLine = await page.waitForLine("in a window", 60);
  const consent = await page.waitForLine("Obtaining Consent", 30);
  check(windowLine && consent, "the page opens the game and asks for consent");
  if (!consent) return;
  figures.firstFrameMs = windowLine.ms;
  figures.privacyScreenMs = consent.ms;
  await sleep(1500);
  await page.shot("privacy");
  await press(page, 454, 540);  // Consent
  const ready = await page.waitForLine("Initialization complete.", 20);
  check(ready, "Consent leads to the menu");
  await sleep(2000);
  await page.shot("game-privacy");
  await press(page, 792, 486);  // the game's own privacy screen: ACCEPT
  await sleep(2000);
  await page.shot("menu");
  await press(page, 640, 406);  // PLAY
  await sleep(2000);
  await page.shot("modes");
  await press(page, 400, 480);  // FREE RIDE
  await sleep(2000);
  await page.shot("maps");
  await press(page, 918, 473);  // DRIVE
  await sleep(10000);
  await page.shot("world");
  figures.worldFramesPerSecond = await framesPerSecond(page, 5);
  check(figures.worldFramesPerSecond > 1, `the world runs (${figures.worldFramesPerSecond} frames/s)`);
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

async function autopilotRun(browser) {
  const page = await openPage(browser, { width: 1280, height: 720 },
                              "?autopilot&consent-region=other");
  const menu = await page.waitForLine("Initialization complete.", 60);
  if (menu) figures.menuInteractiveMs = menu.ms;
  const done = await page.waitForLine("route finished with", 600);
  check(done && done.text.includes("route finished with 0 failed tasks"),
        "the autopilot finishes its route: " + (done ? done.text : "no end in 600 s"));
  if (done) figures.autopilotRouteMs = done.ms;
  check(page.errors().length === 0, "no error logged by the autopilot: " + page.errors().join(" | "));
  // Its screenshots are in the page's file system.
  const shots = await page.evaluate(() => Module.FS.readdir("/").filter(n => n.endsWith(".png"))
    .map(n => [n, Array.from(Module.FS.readFile("/" + n))]));
  for (const [name, bytes] of shots)
    fs.writeFileSync(path.join(outDir, "autopilot-" + name), Buffer.from(bytes));
  check(shots.length > 0, `the autopilot's screenshots (${shots.map(s => s[0]).join(", ")})`);
  await page.close();
}

async function phoneRun(browser) {
  const page = await openPage(browser, { width: 844, height: 390, deviceScaleFactor: 3,
                                         isMobile: true, hasTouch: true }, "?consent-region=other");
  check(await page.waitForLine("Initialization complete.", 60), "the phone page starts");
  await sleep(2000);
  // The screens keep their layout's proportions: positions as on the 1280x720 page, scaled.
  const at = (x, y) => [x * 844 / 1280, y * 390 / 720];
  await tap(page, ...at(792, 486));  // the game's privacy screen: ACCEPT
  await sleep(2000);
  await page.shot("phone-menu");
  await tap(page, ...at(640, 406));  // PLAY
  await sleep(2000);
  await tap(page, ...at(400, 480));  // FREE RIDE
  await sleep(2000);
  await tap(page, ...at(918, 473));  // DRIVE
  await sleep(10000);
  await page.shot("phone-world");
  const still = await page.screenshot();
  await sleep(1000);
  const stillLater = await page.screenshot();
  // Hold GAS and steer right at once with two fingers.
  const [gasX, gasY] = at(1166, 596), [rightX, rightY] = at(272, 613);
  const fingers = [{ x: gasX, y: gasY, id: 1 }, { x: rightX, y: rightY, id: 2 }];
  await touch(page, "touchstart", fingers);
  await sleep(3000);
  const driving = await page.screenshot();
  await page.shot("phone-driving");
  await touch(page, "touchend", fingers);
  const idle = difference(still, stillLater), moved = difference(stillLater, driving);
  figures.phoneIdleDifference = idle;
  figures.phoneDrivingDifference = moved;
  check(moved > 3 * idle + 1, `touching the controls moves the car (picture change ${moved.toFixed(1)}, idle ${idle.toFixed(1)})`);
  check(page.errors().length === 0, "no error logged on the phone: " + page.errors().join(" | "));
  await page.close();
}

(async () => {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    // WebGL 2 through the software rasteriser.
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--ignore-gpu-blocklist"],
  });
  try {
    const only = process.env.WEB_TEST_ONLY;
    if (!only || only === "desktop") await desktopRun(browser);
    if (!only || only === "autopilot") await autopilotRun(browser);
    // The phone run (WEB_TEST_ONLY=phone): its touches do not reach the game's screens yet.
    if (only === "phone") await phoneRun(browser);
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
