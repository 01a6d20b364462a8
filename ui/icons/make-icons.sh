#!/usr/bin/env bash
# Rebuilds the raster icons from app-icon.svg: the page's (public/) and the desktop's (the hicolor sizes the
# Linux package installs, in ../packaging/linux/icons/). Run it after changing the drawing and commit the results.
# Needs ImageMagick with SVG reading (Debian: imagemagick and librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
convert -background none icons/app-icon.svg -resize 128x128 -strip public/icon-128.png
convert -background none icons/app-icon.svg -define icon:auto-resize=48,32,16 -strip public/favicon.ico
for size in 16 22 24 32 48 64 128 256 512; do
  dir=../packaging/linux/icons/hicolor/${size}x${size}/apps
  mkdir -p "$dir"
  # Drawn at its size from the vector, not scaled down from a larger raster, so small sizes stay sharp.
  convert -background none -density $((72 * size / 128)) icons/app-icon.svg -resize ${size}x${size} -strip \
    "$dir/vorlane-librarian.png"
done
