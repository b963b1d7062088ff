// The page in headless Chromium (WebGL 2 on SwiftShader), played with real pointer
// events: the home screen's Options turn the sound off, which is still stored after a
// reload; Play opens the carousel, and its Garden entry opens the garden, whose picture
// is a drawn scene rather than a blank canvas. Prints the time to the first frame and the
// garden's frame cost (measurements, not checks). Run by tools/web.sh test.
import { describe, it, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { inflateSync } from "node:zlib";
import { serve } from "../web_serve.mjs";

const root = resolve(new URL("../..", import.meta.url).pathname);
const build = process.env.SPROUT_WEB_BUILD || join(root, "build/web");
const deps = process.env.SPROUT_WEB_DEPS || join(root, "build/web-deps");
const require = createRequire(join(deps, "node/"));
const puppeteer = require("puppeteer-core");

// The browser: a setting, or the chromium found on PATH.
function chromium() {
  if (process.env.SPROUT_CHROMIUM) return process.env.SPROUT_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (set SPROUT_CHROMIUM)");
}

// RGBA rows of an 8-bit RGB or RGBA PNG, such as Chromium's screenshots.
function decodePng(png) {
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), type = png.toString("latin1", at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, "8-bit PNG");
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(channels, `PNG colour type ${body[9]}`);
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels, out = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? row[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      row[i] = (row[i] + predictor) & 255;
    }
    for (let x = 0; x < width; ++x)
      for (let k = 0; k < 4; ++k) out[(y * width + x) * 4 + k] = k < channels ? row[x * channels + k] : 255;
    previous = row;
  }
  return { width, height, rgba: out };
}

// How the picture's colours spread: the share of the commonest colour and how many
// colours there are (to 4 bits a channel).
function colours(image) {
  const counts = new Map();
  for (let i = 0; i < image.rgba.length; i += 4) {
    const key = ((image.rgba[i] >> 4) << 8) | ((image.rgba[i + 1] >> 4) << 4) | (image.rgba[i + 2] >> 4);
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const most = Math.max(...counts.values());
  return { distinct: counts.size, commonest: most / (image.width * image.height) };
}

describe("the game in headless Chromium", () => {
  let server, browser, page, profile;
  const lines = [];
  const url = () => `http://127.0.0.1:${server.address().port}/sprout.html`;

  async function waitForLine(text, ms = 60_000) {
    const until = Date.now() + ms;
    while (Date.now() < until) {
      if (lines.some((l) => l === text)) return;
      await new Promise((r) => setTimeout(r, 100));
    }
    assert.fail(`the console never said "${text}"; it said:\n${lines.slice(-40).join("\n")}`);
  }
  async function firstFrame() {
    await page.waitForFunction(() => window.sproutFirstFrameMs !== undefined, { timeout: 120_000 });
  }
  // A real click (press, release) where a script's `click PATH` would land.
  async function click(path) {
    const at = await page.evaluate((p) => {
      const m = window.Module, xy = m._malloc(16), size = m.lengthBytesUTF8(p) + 1, text = m._malloc(size);
      m.stringToUTF8(p, text, size);
      const ok = m._sprout_click_point(text, xy);
      const point = ok ? [m.HEAPF64[xy >> 3], m.HEAPF64[(xy >> 3) + 1]] : null;
      m._free(xy);
      m._free(text);
      return point;
    }, path);
    assert.ok(at, `nothing to click at ${path}`);
    await page.mouse.move(at[0], at[1]);
    await page.mouse.down();
    await new Promise((r) => setTimeout(r, 80));
    await page.mouse.up();
  }
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));

  before(async () => {
    server = await serve(join(build, "page"), 0);
    profile = mkdtempSync(join(tmpdir(), "sprout-chromium-"));
    const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic",
                  "--disable-default-apps", "--autoplay-policy=user-gesture-required"];
    // Chromium will not start as root with its sandbox; users are not root.
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    browser = await puppeteer.launch({ executablePath: chromium(), headless: true, userDataDir: profile, args,
                                       defaultViewport: { width: 540, height: 960 } });
    page = await browser.newPage();
    page.on("console", (m) => lines.push(m.text()));
    page.on("pageerror", (e) => lines.push(`page error: ${e.message}`));
  });

  after(async () => {
    await browser?.close();
    server?.close();
    if (profile) rmSync(profile, { recursive: true, force: true });
  });

  it("loads, keeps the settings across a reload, and opens the garden from the carousel", async () => {
    const start = Date.now();
    await page.goto(url(), { waitUntil: "load" });
    await firstFrame();
    const firstFrameMs = await page.evaluate(() => window.sproutFirstFrameMs);
    console.log(`measure: first frame ${firstFrameMs.toFixed(0)} ms after the page was asked for (${Date.now() - start} ms here)`);
    await waitForLine("scene: HomeScreen");
    assert.ok(lines.some((l) => l.startsWith("OpenGL OpenGL ES 3.0")), `not WebGL 2:\n${lines.join("\n")}`);

    // Sound off through the options, as a player does it; stored in IndexedDB.
    await pause(500);
    await click("Canvas/Options Button");
    await pause(700);
    await click("Canvas/Options Panel/Sound Off");
    await page.waitForFunction(() => {
      try {
        return JSON.parse(window.Module.FS.readFile("/sprout/settings.json", { encoding: "utf8" })).float.volume === 0;
      } catch { return false; }
    }, { timeout: 10_000 });
    await page.waitForFunction(() => !window.Module.sproutSyncing, { timeout: 10_000 });

    lines.length = 0;
    await page.reload({ waitUntil: "load" });
    await firstFrame();
    await waitForLine("scene: HomeScreen");
    const stored = await page.evaluate(() => window.Module.FS.readFile("/sprout/settings.json", { encoding: "utf8" }));
    assert.equal(JSON.parse(stored).float.volume, 0, `after the reload the settings are ${stored}`);

    // Home → carousel → garden.
    await pause(500);
    await click("Canvas/Play");
    await waitForLine("scene: SceneSelection");
    await pause(1500);
    for (let tries = 0; tries < 3 && !lines.includes("scene: VizGarden"); ++tries) {
      await click("Canvas/Row/Garden");
      await pause(2500);
    }
    await waitForLine("scene: VizGarden", 60_000);
    await pause(3000);
    const shot = await page.screenshot({ type: "png" });
    if (process.env.SPROUT_WEB_SHOT) writeFileSync(process.env.SPROUT_WEB_SHOT, shot);
    const seen = colours(decodePng(shot));
    assert.ok(seen.distinct >= 40 && seen.commonest < 0.8,
              `the garden looks blank: ${seen.distinct} colours, the commonest covers ${(100 * seen.commonest).toFixed(1)}%`);

    // The garden's frame cost in the page (the game's step and its drawing calls).
    await page.evaluate(() => window.Module._sprout_reset_frame_times());
    await pause(4000);
    const cost = await page.evaluate(() => [window.Module._sprout_frame_median_ms(),
                                            window.Module._sprout_frame_interval_median_ms()]);
    console.log(`measure: garden frame median ${cost[0].toFixed(2)} ms of the game's step and drawing calls, ` +
                `${cost[1].toFixed(1)} ms between frames`);
    assert.ok(!lines.some((l) => l.startsWith("page error")), lines.join("\n"));
  });
});
