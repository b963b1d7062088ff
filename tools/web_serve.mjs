// Serves the built page (build/web/page) on 127.0.0.1 only: `node tools/web_serve.mjs
// [PORT] [FOLDER]`. Also used by the browser test, with a port of 0 (any free one).
import { createServer } from "node:http";
import { createReadStream, statSync } from "node:fs";
import { extname, join, normalize, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".json": "application/json",
};

export function serve(folder, port = 0) {
  const base = resolve(folder);
  const server = createServer((request, reply) => {
    let path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    if (path === "/") path = "/sprout.html";
    const file = normalize(join(base, path));
    let size = -1;
    try {
      if (file.startsWith(base + "/") && statSync(file).isFile()) size = statSync(file).size;
    } catch {}
    if (size < 0 || (request.method !== "GET" && request.method !== "HEAD")) {
      reply.writeHead(size < 0 ? 404 : 405, { "Content-Type": "text/plain" }).end(size < 0 ? "not found\n" : "GET only\n");
      return;
    }
    reply.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream",
                           "Content-Length": size, "Cache-Control": "no-cache" });
    if (request.method === "HEAD") reply.end();
    else createReadStream(file).pipe(reply);
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => done(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const port = Number(process.argv[2] || 8080);
  const folder = process.argv[3] || fileURLToPath(new URL("../build/web/page", import.meta.url));
  const server = await serve(folder, port);
  console.log(`Sprout is served at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
}
