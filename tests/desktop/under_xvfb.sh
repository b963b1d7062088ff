#!/bin/sh
# Runs a command inside a virtual X display. Without xvfb-run the command is not run and
# the exit code is 77, which CTest reports as skipped.
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "SKIPPED: xvfb-run is not installed (Debian: apt-get install xvfb xauth); the window tests need a virtual X display"
  exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
