#!/usr/bin/env bash
# Plays every shipped scene with random input (see tools/monkey.cpp) and fails on any
# crash, error line or growth of memory. Arguments go to the monkey:
#
#   tools/monkey.sh [--frames N] [--seed S] [--scene NAME]... [--max-growth-mib M]
#
# Uses the build in build/ (or $SPROUT_BUILD_DIR), building the monkey when needed.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SPROUT_BUILD_DIR:-$root/build}"
[ -d "$build" ] || "$root/tools/build.sh" || exit 1
cmake --build "$build" --target sprout_monkey >/dev/null || exit 1
"$build/tools/sprout_monkey" --content "$root/content" "$@"
status=$?
if [ $status -gt 128 ]; then
  echo "error: the monkey crashed with signal $((status - 128)) ($(kill -l $((status - 128)) 2>/dev/null)); rerun it with the same --seed to see it again" >&2
fi
exit $status
