#!/usr/bin/env bash
# Builds everything (tests and benchmarks included) with clang into build-clang/ (or
# $SPROUT_CLANG_BUILD_DIR), warnings as errors, and runs the whole test suite there.
# The tree builds free of warnings on GCC and clang alike.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SPROUT_CLANG_BUILD_DIR:-$root/build-clang}"
"$root/tools/deps.sh"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DSPROUT_WERROR=ON "${launcher[@]}" >/dev/null
started=$(date +%s)
cmake --build "$build" ${SPROUT_JOBS:+-j "$SPROUT_JOBS"}
echo "clang build: $(($(date +%s) - started)) s"
cd "$build"
ctest --output-on-failure -j "$(nproc)"
