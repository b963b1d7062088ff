#!/bin/sh
# Writes the carousel's pictures, content/images/carousel_<scene>.png: each
# visualisation scene's 3D view as the program draws it (sprout --screenshot, without
# the canvases), 360 x 360 pixels, a second after the scene comes up. Needs a display
# (or xvfb-run) and the program built in build/:
#   tools/make_carousel_pictures.sh [path/to/sprout]
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
sprout=${1:-"$root/build/src/sprout"}
[ -x "$sprout" ] || { echo "make_carousel_pictures.sh: $sprout is not built" >&2; exit 1; }
run=""
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    command -v xvfb-run >/dev/null 2>&1 || { echo "make_carousel_pictures.sh: no display and no xvfb-run" >&2; exit 1; }
    run="xvfb-run -a -s -screen\ 0\ 1280x1024x24"
fi

for scene in Garden Fruits Range Market Temple; do
    lower=$(echo "$scene" | tr 'A-Z' 'a-z')
    out="$root/content/images/carousel_$lower.png"
    SDL_AUDIODRIVER=dummy $run "$sprout" --screenshot "$out" --scene "Viz$scene" --frames 60 \
        --screen 360x360 --no-ui --content "$root/content"
    echo "wrote content/images/carousel_$lower.png"
done
