#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ (or $SPROUT_FUZZ_BUILD_DIR) and
# runs each for a while: SECONDS each (default 60). Crash, timeout and out-of-memory
# inputs are findings: they are written to build-fuzz/findings/ and the script fails.
# New inputs that reach new code go to a scratch copy of the corpus; to keep them, merge
# them into the repository's: build-fuzz/fuzz/TARGET -merge=1 fuzz/corpus/NAME build-fuzz/corpus/NAME
#
#   tools/fuzz.sh [SECONDS] [TARGET...]      (SPROUT_JOBS=N limits the build's jobs)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SPROUT_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene_loader_fuzz scene_values_fuzz gltf_fuzz)

"$root/tools/deps.sh"
# Only the targets and what they link are built; a compiler cache is used when there is one.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DSPROUT_FUZZ=ON -DSPROUT_BENCHMARKS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
started=$(date +%s)
cmake --build "$build" --target "${targets[@]}" ${SPROUT_JOBS:+-j "$SPROUT_JOBS"}
echo "fuzz build: $(($(date +%s) - started)) s"

# Where each target's inputs come from besides its own corpus.
seeds_for() {
  case "$1" in
    scene_loader_fuzz) echo "$root/content/scenes $root/tests/fixtures/scenes $root/tests/fixtures/content/scenes" ;;
    gltf_fuzz) echo "$root/tests/fixtures/gltf" ;;
    *) echo "" ;;
  esac
}

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for target in "${targets[@]}"; do
  name="${target%_fuzz}"
  corpus="$build/corpus/$name"
  findings="$build/findings/$name"
  seeds=("$root/fuzz/corpus/$name/"*)
  if [ "$seconds" -lt 300 ] && [ "$target" = scene_values_fuzz ]; then
    # A short run mutates from the named seeds (one a scene) in a fresh scratch corpus:
    # a run of this target costs a good part of a second, and libFuzzer replays its
    # whole starting corpus before its time limit counts. The normal build's tests
    # replay the whole corpus once.
    corpus="$build/corpus-short/$name"
    rm -rf "$corpus"
    seeds=("$root/fuzz/corpus/$name/"[0-9][0-9]_*)
  fi
  mkdir -p "$corpus" "$findings"
  cp -n "${seeds[@]}" "$corpus/" 2>/dev/null || true
  regressions="$root/fuzz/regressions/$name"
  # Known crash inputs first: each must run clean.
  if compgen -G "$regressions/*" >/dev/null; then
    if ! "$build/fuzz/$target" -runs=0 "$regressions" >"$build/findings/$name.regressions.log" 2>&1; then
      echo "error: $target: a regression input fails again (see $build/findings/$name.regressions.log)" >&2
      status=1
      continue
    fi
  fi
  dict=()
  [ -f "$root/fuzz/scene.dict" ] && [ "$target" = scene_loader_fuzz ] && dict=(-dict="$root/fuzz/scene.dict")
  # shellcheck disable=SC2046
  # Leaks are not looked for (the monkey watches memory); that halves the cost of a run.
  if "$build/fuzz/$target" "${dict[@]}" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -detect_leaks=0 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" $(seeds_for "$target") \
      >"$build/findings/$name.log" 2>&1; then
    echo "$target: $(grep -E '^stat::number_of_executed_units' "$build/findings/$name.log" | awk '{print $2}') runs, \
$(grep -oE 'cov: [0-9]+' "$build/findings/$name.log" | tail -1), nothing found"
  else
    echo "error: $target found a crash; the input is in $findings/ (log: $build/findings/$name.log)" >&2
    tail -40 "$build/findings/$name.log" >&2
    status=1
  fi
done
exit $status
