// Unit tests of the engine's core, physics and maths, built from the native suite's
// sources by the web toolchain (cmake/web.cmake): they must pass under WebAssembly as
// they do natively, so a fault of the web's compiler or C library shows in a small case
// rather than somewhere in a long dump. Run by tools/web.sh test.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { existsSync } from "node:fs";
import { join, resolve } from "node:path";

const root = resolve(new URL("../..", import.meta.url).pathname);
const tests = join(process.env.SPROUT_WEB_BUILD || join(root, "build/web"), "tests");

describe("the unit tests pass under WebAssembly", () => {
  for (const suite of ["test_core", "test_physics", "test_maths"]) {
    it(suite, async () => {
      const program = join(tests, `${suite}.js`);
      assert.ok(existsSync(program), `no ${program}`);
      const r = await new Promise((done) => {
        execFile(process.execPath, ["--no-experimental-fetch", program], { cwd: root, maxBuffer: 64 << 20, timeout: 600_000 },
                 (error, stdout, stderr) => done({ code: error ? error.code : 0, stdout, stderr }));
      });
      const failed = r.stdout.split("\n").filter((l) => l.startsWith("[  FAILED  ]") || l.includes("Failure"));
      assert.equal(r.code, 0, `${suite} failed under node:\n${failed.join("\n")}\n${r.stderr.slice(-2000)}`);
      assert.match(r.stdout, /\[  PASSED  \] \d+ tests?\./, "the run did not finish");
    });
  }
});
