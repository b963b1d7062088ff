#!/usr/bin/env bash
# Installs missing packages, configures and builds into build/ (or $SPROUT_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SPROUT_BUILD_DIR:-$root/build}"
"$root/tools/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${SPROUT_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build "$build"
