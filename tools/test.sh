#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SPROUT_BUILD_DIR:-$root/build}"
# The tree builds free of warnings on GCC: a new warning fails the build.
"$root/tools/build.sh" -DSPROUT_WERROR=ON
cd "$build"
ctest --output-on-failure -j "$(nproc)"
