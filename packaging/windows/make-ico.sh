#!/usr/bin/env bash
# Makes vantelo.ico, the program's icon on Windows, from the Linux icons: the drawn 16 and
# 32 pixel images and the SVG rendered at 48 and 256 pixels, the sizes Explorer, the task
# bar and the Start menu ask for. Run it again after changing a drawing; the .ico is kept
# in the tree so that a build needs no image tools.
# Needs: librsvg2-bin (rsvg-convert), imagemagick (convert).
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 48 256; do
    rsvg-convert -w "$size" -h "$size" ../icons/vantelo.svg -o "$work/$size.png"
done
convert ../icons/vantelo-16-16.png ../icons/vantelo-32-16.png "$work/48.png" "$work/256.png" \
    vantelo.ico
