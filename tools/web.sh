#!/usr/bin/env bash
# The game in a web browser. Installs what the web build needs, builds SDL2, SDL2_mixer
# and Bullet for WebAssembly once (kept under build/web-deps), builds the page and the
# node program into build/web, then:
#   tools/web.sh [PORT]     serves the page at http://127.0.0.1:PORT/ (default 8080)
#   tools/web.sh build      only builds
#   tools/web.sh test       also runs the web tests: dumps of the node program against the
#                           native program's (built first when missing), and the page in
#                           headless Chromium
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export SPROUT_WEB_DEPS="${SPROUT_WEB_DEPS:-$root/build/web-deps}"
export SPROUT_WEB_BUILD="${SPROUT_WEB_BUILD:-$root/build/web}"
export SPROUT_JOBS="${SPROUT_JOBS:-$(nproc)}"
what="${1:-serve}"

"$root/tools/web_deps.sh"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

launcher=()
if [ -n "${CCACHE_DIR:-}" ] && command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
emcmake cmake -S "$root" -B "$SPROUT_WEB_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DSPROUT_WEB_PREFIX="$SPROUT_WEB_DEPS/prefix" "${launcher[@]}" >/dev/null
cmake --build "$SPROUT_WEB_BUILD" -j "$SPROUT_JOBS"

case "$what" in
  build) ;;
  test)
    export SPROUT_NATIVE="${SPROUT_NATIVE:-${SPROUT_BUILD_DIR:-$root/build}/src/sprout}"
    [ -x "$SPROUT_NATIVE" ] || "$root/tools/build.sh"
    node --test --test-concurrency=1 "$root"/tools/web_tests/*.test.mjs
    ;;
  *)
    port="$what"
    [ "$port" = serve ] && port=8080
    exec node "$root/tools/web_serve.mjs" "$port" "$SPROUT_WEB_BUILD/page"
    ;;
esac
