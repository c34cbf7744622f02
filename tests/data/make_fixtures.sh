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

# --- BMP ---
# The six colours as other programs commonly store them: 24 bits, a 4-bit
# palette, RLE8 (which encodes each row's padding as pixels), 5-6-5 bit
# fields and 32 bits with alpha, the last two with the 124-byte header.
six -type TrueColor BMP3:bmp/six_24.bmp
six -type Palette BMP3:bmp/six_4.bmp
six -type Palette -compress RLE BMP3:bmp/six_rle8.bmp
six -define bmp:subtype=RGB565 BMP:bmp/six_565.bmp
six -alpha on BMP:bmp/six_v5_32.bmp
