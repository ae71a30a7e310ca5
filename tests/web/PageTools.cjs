// What the web build's browser scripts (WebTest.cjs, Figures.cjs) share: the headless Chromium
// they drive, the frame counter and the held mouse press.
"use strict";
const puppeteer = require("puppeteer-core");

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// Debian's Chromium (or $CHROMIUM), headless, with WebGL 2 through its software rasteriser.
function launchBrowser() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    protocolTimeout: 120000,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--ignore-gpu-blocklist"],
  });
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

module.exports = { sleep, launchBrowser, framesPerSecond, press };
