#!/usr/bin/env bash
# Makes the program's larger icon images and vantelo.ico, its icon on Windows. The 16 and
# 32 pixel images are drawn (packaging/icons/draw_icons.py); the others are the SVG
# rendered at the sizes that Explorer, the task bar, Alt+Tab and the Start menu ask for at
# 100 to 200 % scale (20, 24, 40, 48, 64, 128 and 256 pixels). The window takes the same
# images as its icon (ui/vantelo.qrc). Run it again after changing a drawing; the images
# and the .ico are kept in the tree so that a build needs no image tools.
# Needs: librsvg2-bin (rsvg-convert), imagemagick (convert).
set -euo pipefail
cd "$(dirname "$0")"
icons=../icons
for size in 20 24 40 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$icons/vantelo.svg" -o "$icons/vantelo-$size.png"
done
# No dates in the images: the same drawing gives the same bytes.
convert "$icons/vantelo-16-16.png" "$icons/vantelo-20.png" "$icons/vantelo-24.png" \
    "$icons/vantelo-32-16.png" "$icons/vantelo-40.png" "$icons/vantelo-48.png" \
    "$icons/vantelo-64.png" "$icons/vantelo-256.png" \
    -define png:exclude-chunks=date,time vantelo.ico
