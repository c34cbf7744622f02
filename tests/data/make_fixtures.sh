#!/usr/bin/env bash
# Makes the decoder fixtures under tests/data/ with ImageMagick. The files are
# committed; run this again only to change them (from any folder).
set -euo pipefail
cd "$(dirname "$0")"

# Six named colours in two rows, the starting point of several fixtures.
six() { convert \( xc:red xc:lime xc:blue +append \) \( xc:white xc:black xc:'#808080' +append \) -append "$@"; }

# --- PNG ---
# No time chunks, so running this again gives the same files.
notime=(-define png:exclude-chunks=date,time)
six "${notime[@]}" -define png:color-type=2 -define png:bit-depth=8 png/rgb8.png
six -sample 300% -interlace PNG "${notime[@]}" -define png:color-type=2 png/interlaced.png
convert \( xc:'#FF000080' xc:'#0000FF00' +append \) -depth 16 "${notime[@]}" \
  -define png:color-type=6 -define png:bit-depth=16 png/rgba16.png
# ImageMagick writes palette transparency only as all or nothing.
convert \( xc:red xc:lime xc:'#0000FF00' +append \) "${notime[@]}" png8:png/palette_trns.png
convert \( xc:'#000000' xc:'#555555' xc:'#AAAAAA' xc:'#FFFFFF' +append \) "${notime[@]}" \
  -define png:color-type=0 -define png:bit-depth=2 png/grey2.png
convert \( xc:'#40404080' xc:'#C0C0C0FF' +append \) "${notime[@]}" \
  -define png:color-type=4 -define png:bit-depth=8 png/grey_alpha.png

# --- JPEG ---
# 32x16 in four quadrants, red and lime above blue and white, so a turned or
# mirrored picture shows by the colour at each quadrant's centre. Full-size
# chroma keeps the colours clean at the quadrant edges.
quadrants() {
  convert \( -size 16x8 xc:"$1" xc:"$2" +append \) \( -size 16x8 xc:"$3" xc:"$4" +append \) -append \
    -strip -quality 95 -sampling-factor 1x1 "${@:5}"
}
quadrants red lime blue white jpeg/colour.jpg
quadrants red lime blue white -interlace JPEG jpeg/progressive.jpg
quadrants red lime blue white -colorspace CMYK jpeg/cmyk.jpg
quadrants black white '#808080' '#404040' -colorspace Gray jpeg/grey.jpg

# A small photo-like picture at 4:2:0, at 4:4:4 with a restart marker after
# every block, and in grey, each baseline and turned progressive losslessly
# (the same coefficients, so the same picture at any scale). cjpeg and
# jpegtran come with libjpeg-turbo.
photo=$(mktemp)
convert -size 96x64 -seed 5 plasma:fractal -blur 0x1 -seed 5 -attenuate 0.3 +noise Gaussian \
  -depth 8 "ppm:$photo"
cjpeg -quality 90 -sample 2x2 "$photo" > jpeg/photo_420.jpg
cjpeg -quality 90 -sample 1x1 -restart 1 "$photo" > jpeg/photo_444.jpg
cjpeg -quality 90 -grayscale "$photo" > jpeg/photo_grey.jpg
rm "$photo"
jpegtran -progressive -copy none jpeg/photo_420.jpg > jpeg/photo_420_progressive.jpg
jpegtran -progressive -restart 1 -copy none jpeg/photo_444.jpg > jpeg/photo_444_progressive.jpg
jpegtran -progressive -copy none jpeg/photo_grey.jpg > jpeg/photo_grey_progressive.jpg

# The colour picture with an EXIF block (APP1) right after SOI whose IFD0
# holds just the orientation tag, in little-endian (II) or big-endian (MM)
# byte order.
with_orientation() {
  local o=$1 order=$2 tiff
  if [[ $order == II ]]; then
    tiff="II\x2a\x00\x08\x00\x00\x00\x01\x00\x12\x01\x03\x00\x01\x00\x00\x00\x0$o\x00\x00\x00\x00\x00\x00\x00"
  else
    tiff="MM\x00\x2a\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00\x0$o\x00\x00\x00\x00\x00\x00"
  fi
  { head -c 2 jpeg/colour.jpg; printf "\xff\xe1\x00\x22Exif\x00\x00$tiff"; tail -c +3 jpeg/colour.jpg; } \
    > "jpeg/orientation$o.jpg"
}
for o in 1 2 3 4; do with_orientation $o II; done
for o in 5 6 7 8; do with_orientation $o MM; done

# --- BMP ---
# The six colours as other programs commonly store them: 24 bits, a 4-bit
# palette, RLE8 (which encodes each row's padding as pixels), 5-6-5 bit
# fields and 32 bits with alpha, the last two with the 124-byte header.
six -type TrueColor BMP3:bmp/six_24.bmp
six -type Palette BMP3:bmp/six_4.bmp
six -type Palette -compress RLE BMP3:bmp/six_rle8.bmp
six -define bmp:subtype=RGB565 BMP:bmp/six_565.bmp
six -alpha on BMP:bmp/six_v5_32.bmp

# --- ICO ---
# Three images of another encoder: 16x16 at 32 bits (red, a blue pixel at
# 3,1 and a transparent one at 5,2), 32x32 at 4 bits (lime, yellow at 7,4)
# and 256x256 at 1 bit (#204060, white at 9,5).
icotmp=$(mktemp -d)
convert -size 16x16 xc:red -fill blue -draw 'point 3,1' -alpha set -fill none -draw 'color 5,2 point' "$icotmp/16.png"
convert -size 32x32 xc:lime -fill yellow -draw 'point 7,4' "$icotmp/32.png"
convert -size 256x256 xc:'#204060' -fill white -draw 'point 9,5' "$icotmp/256.png"
convert "$icotmp/16.png" "$icotmp/32.png" "$icotmp/256.png" ico/three_sizes.ico
rm -r "$icotmp"

# --- GIF ---
# Ten rows of one colour each, stored interlaced (four passes).
convert xc:red xc:lime xc:blue xc:yellow xc:cyan xc:magenta xc:white xc:black xc:'#808080' xc:'#FF8000' \
  -append -scale 3x10\! -interlace GIF gif/ten_rows_interlaced.gif
# A 3x2 frame with two transparent pixels at (2, 1) of a 5x4 screen.
convert \( xc:red xc:none xc:blue +append \) \( xc:lime xc:white xc:none +append \) -append \
  -repage 5x4+2+1 gif/offset_transparent.gif

# --- PCX ---
# ImageMagick writes 3 planes of 8 bits and 1 plane of 8 bits with the
# 256-colour palette, both with an odd bytes-per-line of 3. Its 1-bit files
# store black as bit 1, which we read as white, and it writes no 16-colour
# planes, so those two layouts are made by hand in the tests instead.
six -type TrueColor PCX:pcx/six_rgb.pcx
six -type Palette PCX:pcx/six_256.pcx

# --- Pictures to convert into icons ---
# 24x24 colour ramps (red to blue downwards, plus black to lime rightwards),
# so every icon pixel differs; 200x100 in four one-colour quadrants (red,
# blue over lime, yellow), whose edges fall on icon pixel edges at 16 and
# 32, so a squeeze is exact; and ImageMagick's built-in photo of a rose.
convert -size 24x24 gradient:'#ff0000-#0000ff' \( -size 24x24 gradient:'#00ff00-#000000' -rotate 90 \) \
  -compose plus -composite "${notime[@]}" -strip PNG24:pictures/pattern.png
convert \( -size 100x50 xc:'#ff0000' -size 100x50 xc:'#0000ff' +append \) \
  \( -size 100x50 xc:'#00ff00' -size 100x50 xc:'#ffff00' +append \) -append -type TrueColor \
  BMP3:pictures/quadrants.bmp
convert rose: -resize 200% -quality 90 -strip pictures/photo.jpg

# --- Pictures for icons at Windows' sizes ---
# A 300x225 logo whose edges fade out over a few pixels (a blurred mask),
# its colour a radial ramp; a photo larger than the largest icon (the rose
# at 280x184); a 16x16 pixel-art face with transparent corners, 4 colours.
convert -size 300x225 radial-gradient:'#ffd040'-'#c02080' \
  \( -size 300x225 xc:black -fill white -draw "roundrectangle 36,28 264,197 48,48" -blur 0x6 \) \
  -alpha off -compose CopyOpacity -composite "${notime[@]}" -strip PNG32:sized/logo.png
convert rose: -resize 400% -quality 90 -strip sized/rose.jpg
convert -size 16x16 xc:none +antialias -fill '#ffcc00' -draw "circle 7.5,7.5 7.5,0.5" \
  -fill black -draw "rectangle 4,4 5,6" -draw "rectangle 10,4 11,6" \
  -fill '#c00000' -draw "rectangle 4,10 11,11" -draw "point 3,9" -draw "point 12,9" sized/pixels.gif
