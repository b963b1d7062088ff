#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SPROUT_BUILD_DIR:-$root/build}"
# Warnings are printed, not fatal, until the tree builds clean with -DSPROUT_WERROR=ON.
"$root/tools/build.sh" -DSPROUT_WERROR=OFF
cd "$build"
ctest --output-on-failure -j "$(nproc)"
