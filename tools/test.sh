#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SPROUT_BUILD_DIR:-$root/build}"
# Warnings fail the build here (GCC, as CI runs it).
if [[ "$(${CXX:-c++} --version 2>/dev/null | head -1)" != *clang* ]]; then
  "$root/tools/build.sh" -DSPROUT_WERROR=ON
else
  "$root/tools/build.sh"
fi
cd "$build"
ctest --output-on-failure -j "$(nproc)"
