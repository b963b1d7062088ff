#!/usr/bin/env bash
# Builds the game and starts it; extra arguments go to sprout.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SPROUT_BUILD_DIR:-$root/build}"
"$root/tools/build.sh"
exec "$build/src/sprout" "$@"
