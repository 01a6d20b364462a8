#!/usr/bin/env bash
# Rebuilds the raster icons in public/ from app-icon.svg; run it after changing the drawing and commit the results.
# Needs ImageMagick with SVG reading (Debian: imagemagick and librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
convert -background none icons/app-icon.svg -resize 128x128 -strip public/icon-128.png
convert -background none icons/app-icon.svg -define icon:auto-resize=48,32,16 -strip public/favicon.ico
