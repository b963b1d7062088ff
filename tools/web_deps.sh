#!/usr/bin/env bash
# Installs and builds what the web build needs, once: Debian's emscripten, Chromium and
# Node.js packages; SDL2, SDL2_mixer (WAV only) and Bullet built for WebAssembly from
# Debian's source packages; puppeteer-core for the browser test. Everything it builds is
# kept under build/web-deps (or $SPROUT_WEB_DEPS); a second run finds it there.
# The source packages are fetched through an apt configuration of its own, whose deb-src
# lines name the suites the machine already uses: the system's apt sources stay as they
# are.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="${SPROUT_WEB_DEPS:-$root/build/web-deps}"
prefix="$deps/prefix"
jobs="${SPROUT_JOBS:-$(nproc)}"
mkdir -p "$deps" "$prefix/include" "$prefix/lib"

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "error: need root (or sudo) to install packages" >&2; exit 1; }
  sudo="sudo"
fi

# Debian packages: the toolchain, the browser for the test, what the native build's
# header-only libraries are (the web build uses the same headers), and GoogleTest's
# sources for the unit tests under node.
packages=(emscripten nodejs npm chromium xz-utils python3
          libglm-dev nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core googletest)
missing=()
for p in "${packages[@]}"; do
  # nodejs and npm may come from elsewhere than Debian: a working command will do.
  case "$p" in nodejs) command -v node >/dev/null && continue ;; npm) command -v npm >/dev/null && continue ;; esac
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's emscripten finds its JavaScript tools in Debian's node module folder.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# --- source packages, through a private apt configuration
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(-o APT::Sandbox::User=root)  # apt's download user cannot write here
fetch_source() {  # fetch_source PACKAGE VERSION-GLOB
  local package=$1
  local apt="$deps/apt"
  if ! ls "$deps/src/${package}_"*.orig.tar.* >/dev/null 2>&1; then
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$deps/src"
    if [ ! -f "$apt/apt.conf" ]; then
      # deb-src lines for the suites of the enabled deb lines (deb822 and one-line files).
      for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        sed -e 's/^Types:.*\bdeb\b.*/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"
      done
      for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -n -e 's/^deb \(.*\)/deb-src \1/p' "$f" >"$apt/sources.list.d/$(basename "$f")"
      done
      cat >"$apt/apt.conf" <<EOF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$apt/sources.list.d";
Dir::State::Lists "$apt/lists";
Dir::Cache "$apt/cache";
EOF
      APT_CONFIG="$apt/apt.conf" apt-get update -qq
    fi
    (cd "$deps/src" && APT_CONFIG="$apt/apt.conf" apt-get source -qq --download-only "${sandbox[@]}" "$package")
  fi
  local tarball
  tarball=$(ls "$deps/src/${package}_"*.orig.tar.* | head -n1)
  local dir="$deps/src/$package"
  if [ ! -d "$dir" ]; then
    mkdir -p "$dir"
    tar -xf "$tarball" -C "$dir" --strip-components=1
  fi
  echo "$dir"
}

configure_and_install() {  # NAME SOURCE-DIR CMAKE-ARGS...
  local name=$1 source=$2
  shift 2
  emcmake cmake -S "$source" -B "$deps/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/build-$name.log" 2>&1 ||
    { tail -30 "$deps/build-$name.log" >&2; exit 1; }
  cmake --build "$deps/build-$name" -j "$jobs" >>"$deps/build-$name.log" 2>&1 &&
    cmake --install "$deps/build-$name" >>"$deps/build-$name.log" 2>&1 ||
    { tail -30 "$deps/build-$name.log" >&2; exit 1; }
}

if [ ! -f "$prefix/.sdl2" ]; then
  echo "building SDL2 for the web"
  src=$(fetch_source libsdl2)
  configure_and_install sdl2 "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF
  touch "$prefix/.sdl2"
fi
if [ ! -f "$prefix/.sdl2-mixer" ]; then
  echo "building SDL2_mixer (WAV) for the web"
  src=$(fetch_source libsdl2-mixer)
  configure_and_install sdl2-mixer "$src" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_GME=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_INSTALL=ON
  touch "$prefix/.sdl2-mixer"
fi
if [ ! -f "$prefix/.bullet" ]; then
  echo "building Bullet for the web"
  src=$(fetch_source bullet)
  # Single precision, as Debian's libbullet-dev that the native build links.
  configure_and_install bullet "$src" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF \
    -DINSTALL_LIBS=ON -DCMAKE_CXX_FLAGS="-O2"
  touch "$prefix/.bullet"
fi

# The header-only libraries, as the native build sees them.
for h in glm nlohmann CLI stb; do
  [ -e "/usr/include/$h" ] && ln -sfn "/usr/include/$h" "$prefix/include/$h"
done

# puppeteer-core drives the system's Chromium; it downloads no browser of its own.
if [ ! -d "$deps/node/node_modules/puppeteer-core" ]; then
  echo "installing puppeteer-core"
  npm install --silent --no-audit --no-fund --prefix "$deps/node" puppeteer-core@24 >/dev/null
fi
