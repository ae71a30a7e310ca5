// The web build's figures, each the median of three: the time from navigation to the first
// frame and to an interactive menu (a returning player's visit: the consent is stored), and the
// world's frame rate at 1280x720 (one game frame per animation frame). Prints JSON.
//   node tests/web/Figures.cjs URL      (puppeteer-core from tests/web/install)
"use strict";
const { sleep, launchBrowser, framesPerSecond, press } = require("./PageTools.cjs");

const base = process.argv[2];
if (!base) {
  console.error("usage: node Figures.cjs URL");
  process.exit(2);
}
const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Marks, on the page's own clock (milliseconds since navigation began), the first frame the game
// drew and the first frame its menu was the current screen.
function watchStart() {
  window.sdMarks = {};
  const look = () => {
    const state = window.Module && Module.gameState && Module.gameState();
    if (state && state.frame >= 1 && !sdMarks.firstFrame) sdMarks.firstFrame = performance.now();
    if (state && state.state.currentScreen === "Menu") { sdMarks.menu = performance.now(); return; }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

async function marks(page, query) {
  await page.goto(base + query);
  for (let waited = 0; waited < 120000; waited += 250) {
    const m = await page.evaluate(() => window.sdMarks);
    if (m && m.menu) return m;
    await sleep(250);
  }
  throw new Error("no menu in 120 s");
}

async function waitForScreen(page, screen) {
  for (let waited = 0; waited < 120000; waited += 250) {
    const current = await page.evaluate(() => Module.gameState().state.currentScreen);
    if (current === screen) return;
    await sleep(250);
  }
  throw new Error("no " + screen + " screen in 120 s");
}

(async () => {
  const browser = await launchBrowser();
  const figures = {};
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    await page.evaluateOnNewDocument(watchStart);
    // The first visit stores the choice of the privacy screen; the three timed ones come back.
    await page.goto(base + "?consent-region=other");
    await page.waitForFunction(() => window.Module && Module.gameState &&
      (Module.gameState().state.screens || []).includes("Privacy"), { timeout: 120000 });
    await sleep(2000);
    await press(page, 792, 486);  // ACCEPT
    await waitForScreen(page, "Menu");
    await sleep(2000);  // the store's background write
    const starts = [];
    for (let run = 0; run < 3; ++run) starts.push(await marks(page, "?consent-region=other"));
    figures.firstFrameMs = starts.map(m => Math.round(m.firstFrame));
    figures.menuMs = starts.map(m => Math.round(m.menu));
    figures.firstFrameMedianMs = median(figures.firstFrameMs);
    figures.menuMedianMs = median(figures.menuMs);
    // Into the world: PLAY, FREE RIDE, DRIVE; three five-second counts once it has settled.
    await sleep(2000);
    await press(page, 640, 406);
    await waitForScreen(page, "Mode");
    await sleep(1500);
    await press(page, 400, 480);
    await waitForScreen(page, "Level");
    await sleep(1500);
    await press(page, 918, 473);
    await waitForScreen(page, "Gameplay");
    await sleep(10000);
    figures.worldFramesPerSecond = [];
    for (let run = 0; run < 3; ++run)
      figures.worldFramesPerSecond.push(await framesPerSecond(page, 5));
    figures.worldFramesPerSecondMedian = median(figures.worldFramesPerSecond);
  } finally {
    await browser.close();
  }
  console.log(JSON.stringify(figures));
})();
