#!/usr/bin/env bash
# Makes the fixtures of the stretched-decoding tests with ImageMagick:
# photo-like pictures (plasma with grain) in every format, at a size that
# the icon sizes divide (64x48) and one that nothing divides (61x43), and a
# few larger JPEGs for the codec-scaling tolerance. The files are committed; run
# this again only to change them (from any folder).
set -euo pipefail
cd "$(dirname "$0")"
im=/usr/bin/convert
notime=(-define png:exclude-chunks=date,time)

base() {  # base WxH OUT: the photo-like picture
  "$im" -size "$1" -seed 3 plasma:fractal -blur 0x0.5 -seed 3 -attenuate 0.4 +noise Gaussian "$2"
}
# Alpha that varies smoothly and is 0 along a few columns.
alpha=(\( +clone -alpha off -fx 'i%9==0 ? 0 : 0.25 + 0.75*j/h' \) -alpha off -compose CopyOpacity -composite)

for size in 64x48 61x43; do
  base "$size" base.miff
  "$im" base.miff "${notime[@]}" PNG24:rgb_$size.png
  "$im" base.miff "${alpha[@]}" "${notime[@]}" PNG32:rgba_$size.png
  "$im" base.miff "${alpha[@]}" -interlace PNG "${notime[@]}" PNG32:interlaced_$size.png
  "$im" base.miff -type TrueColor BMP3:rgb_$size.bmp
  "$im" base.miff -colors 200 -type Palette -compress RLE BMP3:rle8_$size.bmp
  "$im" base.miff -type TrueColor rgb_$size.pcx
  "$im" base.miff -colors 256 -type Palette palette_$size.pcx
  # A frame smaller than its screen, with transparent pixels, and interlaced.
  "$im" base.miff -crop 50x30+3+4 "${alpha[@]}" -colors 64 -repage "$size+5+7" offset_$size.gif
  "$im" base.miff -colors 128 -interlace GIF interlaced_$size.gif
  "$im" base.miff "${alpha[@]}" alpha_$size.ico
  "$im" base.miff -quality 90 photo_$size.jpg
done
base 480x320 base.miff
"$im" base.miff -quality 90 photo_480x320.jpg
"$im" base.miff -quality 90 -interlace JPEG progressive_480x320.jpg
# Large enough that an icon's largest sizes are scaled in the codec too.
base 1200x800 base.miff
"$im" base.miff -quality 80 photo_1200x800.jpg
base 480x320 base.miff
# Stored turned a quarter, with an EXIF block (APP1) right after SOI whose
# IFD0 holds only orientation 8 (turn back a quarter), big-endian.
"$im" base.miff -rotate 90 -strip -quality 90 stored.jpg
tiff="MM\x00\x2a\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00\x08\x00\x00\x00\x00\x00\x00"
{ head -c 2 stored.jpg; printf "\xff\xe1\x00\x22Exif\x00\x00$tiff"; tail -c +3 stored.jpg; } > turned_480x320.jpg
rm -f base.miff stored.jpg
