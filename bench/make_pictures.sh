#!/bin/bash
# Makes the benchmark pictures in FOLDER (once: existing files are kept):
# photo-like content (fractal plasma with fine grain, not flat colour), so
# the codecs work as hard as on real photos.
#   photo.jpg      6000x4000 JPEG, quality 90
#   photo_progressive.jpg  the same made progressive (jpegtran, losslessly)
#   photo_rgb.png  the same as an RGB PNG, photo_rgba.png with varying alpha
#   photo_interlaced.png  the same as an interlaced (Adam7) RGB PNG
#   photo_16.png   the same as a 16-bit RGB PNG
#   photo.pcx      the same as a 24-bit PCX
#   second.png     another 6000x4000 RGB PNG, the second picture of a pair
#   square.png     1024x1024 PNG
#   small.jpg      120x120 JPEG, quality 90
#   big.gif        4000x4000 GIF (256 colours), big.bmp 4000x4000 24-bit BMP
#   big_rle.bmp    the GIF's 256 colours as an RLE8 BMP, big_256.pcx as a 256-colour PCX
#   icon.ico       a 256x256 32-bit icon with alpha and 48, 32, 16 below it
#   photos/        100 photos of 3000x2000, quality 90, each another part of
#                  the big one: a folder for --output-dir
set -euo pipefail
folder=${1:?usage: make_pictures.sh FOLDER}
mkdir -p "$folder"
cd "$folder"
# The real ImageMagick, not a wrapper script in front of it.
im=${MAGICK:-$(command -v magick || true)}
[ -n "$im" ] || im=/usr/bin/convert

make() {  # make NAME COMMAND...: runs the command unless NAME exists
  local name=$1
  shift
  [ -s "$name" ] && return
  echo "making $folder/$name" >&2
  "$@"
}

pictures=(photo.jpg photo_progressive.jpg photo_rgb.png photo_rgba.png photo_interlaced.png photo_16.png photo.pcx second.png
  square.png small.jpg big.gif big.bmp big_rle.bmp big_256.pcx icon.ico photos/photo-99.jpg)
missing=0
for picture in "${pictures[@]}"; do [ -s "$picture" ] || missing=1; done
[ "$missing" = 1 ] || exit 0

make base.miff "$im" -size 6000x4000 -seed 7 plasma:fractal -blur 0x1 \
  -seed 7 -attenuate 0.25 +noise Gaussian base.miff
make photo.jpg "$im" base.miff -quality 90 -sampling-factor 2x2 photo.jpg
make photo_progressive.jpg jpegtran -progressive -copy all -outfile photo_progressive.jpg photo.jpg
make photo_rgb.png "$im" base.miff -define png:compression-level=6 PNG24:photo_rgb.png
make photo_rgba.png "$im" base.miff \( -size 4000x6000 gradient:white-gray20 -rotate 90 \) \
  -alpha off -compose CopyOpacity -composite -define png:compression-level=6 PNG32:photo_rgba.png
make photo_interlaced.png "$im" base.miff -interlace PNG -define png:compression-level=6 \
  PNG24:photo_interlaced.png
make photo_16.png "$im" base.miff -depth 16 -define png:compression-level=6 PNG48:photo_16.png
make photo.pcx "$im" base.miff -type TrueColor photo.pcx
make second.png "$im" base.miff -flop -modulate 100,60,170 -define png:compression-level=6 \
  PNG24:second.png
make square.png "$im" base.miff -resize 1024x1024! PNG24:square.png
make small.jpg "$im" base.miff -resize 120x120! -quality 90 small.jpg
make big.gif "$im" base.miff -resize 4000x4000! +dither -colors 256 big.gif
make big.bmp "$im" base.miff -resize 4000x4000! -type TrueColor BMP3:big.bmp
make big_rle.bmp "$im" base.miff -resize 4000x4000! +dither -colors 256 -type Palette \
  -compress RLE BMP3:big_rle.bmp
make big_256.pcx "$im" base.miff -resize 4000x4000! +dither -colors 256 -type Palette big_256.pcx
make icon.ico "$im" base.miff -resize 256x256! \( +clone -channel A -fx 'hypot(i-128,j-128)<120?1:0.4' +channel \) \
  -delete 0 -define icon:auto-resize=256,48,32,16 icon.ico
if [ ! -s photos/photo-99.jpg ]; then
  echo "making $folder/photos" >&2
  mkdir -p photos
  crops=()
  for i in $(seq 0 99); do
    crops+=(\( mpr:base -crop "3000x2000+$((i % 10 * 300))+$((i / 10 * 200))" +repage -quality 90
            -sampling-factor 2x2 -write "$(printf 'photos/photo-%02d.jpg' "$i")" +delete \))
  done
  "$im" base.miff -write mpr:base "${crops[@]}" null:
fi
rm -f base.miff
