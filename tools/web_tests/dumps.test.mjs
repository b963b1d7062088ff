// The web build plays as the native one: every shipped scene and every end-to-end input
// script, run headless by the native program and by the WebAssembly program under node,
// must give byte-identical state dumps, the same exit code and the same stored settings.
// Run by tools/web.sh test (SPROUT_NATIVE and SPROUT_WEB_BUILD say where the programs are).
//
// Two faults once kept them apart, and are what a difference points to first:
// - The C library's maths (glibc's last bits differ from musl's): the program brings its
//   own (src/platform/maths), the same on both.
// - Code whose result the compiler may choose: the order in which a call's arguments are
//   evaluated, or a compiler fault (clang 14's sibling calls; see cmake/web.cmake).
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync, mkdirSync } from "node:fs";
import { availableParallelism, tmpdir } from "node:os";
import { join, resolve } from "node:path";

const root = resolve(new URL("../..", import.meta.url).pathname);
const native = process.env.SPROUT_NATIVE || join(root, "build/src/sprout");
const web = join(process.env.SPROUT_WEB_BUILD || join(root, "build/web"), "sprout.js");
const content = join(root, "content");
const scripts = join(root, "tests/e2e/scripts");

// Where each script starts, as its end-to-end test plays it; a script not named here
// starts at the build list's first scene.
const scriptStarts = {
  "adventure_pots.txt": ["--seed", "7"],
  "adventure_hud.txt": ["--seed", "7"],
  "adventure_screenshot.txt": ["--scene", "Adventure"],
  "hub_carousel.txt": ["--scene", "SceneSelection"],
  "viz_coins_back.txt": ["--scene", "SceneSelection"],
  "viz_coins_level2.txt": ["--scene", "SceneSelection"],
  "viz_coins_level3.txt": ["--scene", "SceneSelection"],
  "viz_look.txt": ["--scene", "SceneSelection"],
  "viz_look_slider.txt": ["--scene", "SceneSelection"],
  "viz_market_keys.txt": ["--scene", "SceneSelection"],
  "viz_range_screenshot_letters.txt": ["--scene", "VizRange", "--screen", "960x540"],
  "viz_range_screenshot_slingshot.txt": ["--scene", "VizRange", "--screen", "960x540"],
  "viz_screenshot_coin_level.txt": ["--scene", "SceneSelection"],
  "viz_temple_ar.txt": ["--scene", "SceneSelection", "--ar"],
  "viz_temple_phone.txt": ["--scene", "SceneSelection"],
  "viz_temple_screenshot_ar.txt": ["--scene", "VizTemple", "--ar"],
  "viz_temple_screenshot_door.txt": ["--scene", "VizTemple"],
  "viz_treasure_level1.txt": ["--scene", "SceneSelection", "--dt", "0.0333333"],
};
// Settings a script's test stores before it plays.
const scriptSettings = {
  "viz_look.txt": { float: { volume: 1, sensitivity: 5 }, string: { viz: "Garden" } },
};

// A scene left to itself: dumps at its first frame, after one second and after three.
const sceneScript = "dump\nwait 59\ndump\nwait 120\ndump\n";

function run(command, args, cwd) {
  return new Promise((done) => {
    execFile(command, args, { cwd, maxBuffer: 256 << 20, timeout: 600_000 }, (error, stdout, stderr) => {
      done({ code: error ? (typeof error.code === "number" ? error.code : -1) : 0, stdout, stderr });
    });
  });
}

// Plays `args` in a folder of its own with each program; what each left behind.
async function playBoth(name, args, settings) {
  const scratch = mkdtempSync(join(tmpdir(), `sprout-web-${name}-`));
  try {
    const outcomes = await Promise.all(
      [["native", native, []], ["web", process.execPath, ["--no-experimental-fetch", web]]].map(
        async ([kind, command, prefix]) => {
          const folder = join(scratch, kind);
          mkdirSync(join(folder, "data"), { recursive: true });
          const settingsFile = join(folder, "settings.json");
          if (settings) writeFileSync(settingsFile, JSON.stringify(settings));
          const dump = join(folder, "dump.jsonl");
          const r = await run(command, [...prefix, "--headless", "--content", content, "--settings", settingsFile,
            "--data-dir", join(folder, "data"), "--dump", dump, ...args], folder);
          return {
            ...r,
            dump: existsSync(dump) ? readFileSync(dump, "utf8") : null,
            settings: existsSync(settingsFile) ? readFileSync(settingsFile, "utf8") : null,
          };
        }));
    return { native: outcomes[0], web: outcomes[1], scratch };
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// The coarse agreement first, for a clearer message: exit code, dumps and their scenes,
// and the objects of the first dump.
function assertSamePlay(r) {
  assert.equal(r.web.code, r.native.code, `exit codes differ; web stderr:\n${r.web.stderr}\nnative stderr:\n${r.native.stderr}`);
  assert.ok(r.native.dump && r.native.dump.length > 0, `the native run wrote no dump:\n${r.native.stderr}`);
  const parse = (text) => text.trim().split("\n").map((l) => JSON.parse(l));
  const a = parse(r.native.dump), b = parse(r.web.dump || "");
  assert.equal(b.length, a.length, "the number of dumps differs");
  assert.deepEqual(b.map((d) => [d.frame, d.scene]), a.map((d) => [d.frame, d.scene]), "the dumps' frames or scenes differ");
  assert.deepEqual(b[0].objects.map((o) => o.path), a[0].objects.map((o) => o.path), "the first dump's objects differ");
}

function assertSame(r) {
  assertSamePlay(r);
  if (r.web.dump !== r.native.dump) {
    const a = r.native.dump.split("\n"), b = (r.web.dump || "").split("\n");
    const line = a.findIndex((l, i) => l !== b[i]);
    let at = 0;
    while (at < a[line].length && a[line][at] === (b[line] || "")[at]) ++at;
    assert.fail(`dump line ${line + 1} differs at character ${at}:\n native: …${a[line].slice(Math.max(0, at - 120), at + 80)}\n    web: …${(b[line] || "").slice(Math.max(0, at - 120), at + 80)}`);
  }
  assert.equal(r.web.settings, r.native.settings, "the stored settings differ");
}

assert.ok(existsSync(native), `no native program at ${native}`);
assert.ok(existsSync(web), `no web program at ${web}`);
const concurrency = Math.max(1, Math.min(availableParallelism(), Number(process.env.SPROUT_JOBS) || 64));

// Byte-identical dumps and settings.
function check(title, name, args, settings) {
  it(title, async () => assertSame(await playBoth(name, args, settings)));
}

describe("every shipped scene gives the same dumps", { concurrency }, () => {
  const { scenes } = JSON.parse(readFileSync(join(content, "scenes/build.json"), "utf8"));
  const scriptFolder = mkdtempSync(join(tmpdir(), "sprout-web-scenes-"));
  const script = join(scriptFolder, "scene.txt");
  writeFileSync(script, sceneScript);
  for (const scene of scenes) check(`scene ${scene}`, scene, ["--scene", scene, "--input", script]);
});

describe("every end-to-end script gives the same dumps", { concurrency }, () => {
  for (const file of readdirSync(scripts).filter((f) => f.endsWith(".txt")).sort())
    check(file, file.replace(/\.txt$/, ""), [...(scriptStarts[file] || []), "--input", join(scripts, file)],
          scriptSettings[file]);
});
