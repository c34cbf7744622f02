#!/usr/bin/env bash
# Makes the program's artwork once; the results are committed beside this
# script and compiled in through assets.qrc, and the menu icons in
# ../packaging/icons/. Needs ImageMagick, python3 and fonts-wqy-microhei.
# The icon and cursor files are written byte by byte (ImageMagick's ICO
# writer may store PNG entries and knows no hot spot).
set -euo pipefail
cd "$(dirname "$0")"

font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
[[ -f $font ]] || { echo "make_artwork: $font missing (apt-get install fonts-wqy-microhei)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The preview box's placeholder: red text on green, asking for a picture.
convert -size 120x120 gradient:'#5fd35f-#2e9e3c' \
  -fill '#1d7a2b' -draw 'roundrectangle 8,8 111,111 10,10' \
  -fill '#48c057' -draw 'roundrectangle 11,11 108,108 8,8' \
  -font "$font" -fill '#ff0000' -stroke '#ff0000' -strokewidth 0.8 -pointsize 22 \
  -gravity center -annotate +0-16 '拖入图片' -annotate +0+16 '生成图标' \
  -strip -quality 92 -sampling-factor 1x1 placeholder.jpg

# The About window's picture; its labels write the text over it.
convert -size 176x290 gradient:'#fff8dc-#d8ecff' -rotate -90 \
  -fill none -stroke '#e6b450' -strokewidth 2 -draw 'rectangle 3,3 286,172' \
  -stroke none -fill '#ffffff80' -draw 'circle 250,40 250,4' -draw 'circle 270,140 270,118' \
  -fill '#f3d7a060' -draw 'circle 214,96 214,74' \
  -strip -quality 92 -sampling-factor 1x1 about.jpg

# The window icon's drawing, laid out on 48 pixels, as SIZE x SIZE RGBA
# bytes: the same shapes at any size, each pixel centre where it falls at 48.
icon_drawing() {
  local size=$1 scale shift
  scale=$(awk -v s="$size" 'BEGIN { print s / 48 }')
  shift=$(awk -v s="$size" 'BEGIN { print (s / 48 - 1) / 2 }')
  convert -size "${size}x${size}" xc:none -affine "$scale,0,0,$scale,$shift,$shift" \
    -fill '#1d6fd6' -draw 'roundrectangle 2,2 45,45 9,9' \
    -fill '#ffffff' -draw 'roundrectangle 7,8 40,39 4,4' \
    -fill '#8fd0ff' -draw 'rectangle 10,11 37,36' \
    -fill '#ffd23c' -draw 'circle 30,18 30,22' \
    -fill '#2e9e3c' -draw 'polygon 10,36 19,22 27,31 31,27 37,36' \
    -depth 8 rgba:"$2"
}

# The window icon: 48x48, 32 bits with an alpha channel.
icon_drawing 48 "$tmp/icon.raw"

# The editor grid's pointer: a brush, its tip at the top-left corner;
# black outline, white inside, the rest transparent.
convert -size 32x32 xc:none +antialias \
  -fill white -stroke black -strokewidth 1 \
  -draw 'polygon 0,0 9,4 13,8 8,13 4,9' \
  -draw 'polygon 9,13 13,9 18,14 14,18' \
  -draw 'polygon 15,18 18,15 29,26 30,30 26,29' \
  -depth 8 rgba:"$tmp/cursor.raw"

python3 - "$tmp/icon.raw" "$tmp/cursor.raw" <<'PY'
import struct, sys

def rows(raw, size):
    return [raw[y * size * 4:(y + 1) * size * 4] for y in range(size)]

def mask(rows_, size, transparent):
    # 1 bit per pixel, set where transparent; rows padded to 4 bytes.
    stride = (size + 31) // 32 * 4
    out = b''
    for row in reversed(rows_):
        bits = bytearray(stride)
        for x in range(size):
            if transparent(row[x * 4:x * 4 + 4]):
                bits[x // 8] |= 0x80 >> (x % 8)
        out += bytes(bits)
    return out

# Window icon: one 48x48 32-bit entry, BGRA rows bottom-up, then the mask.
raw = open(sys.argv[1], 'rb').read()
size = 48
assert len(raw) == size * size * 4
r = rows(raw, size)
colour = b''.join(bytes(p for x in range(size) for p in (row[x*4+2], row[x*4+1], row[x*4], row[x*4+3]))
                  for row in reversed(r))
andMask = mask(r, size, lambda px: px[3] == 0)
header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(colour) + len(andMask), 0, 0, 0, 0)
image = header + colour + andMask
ico = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(image), 22) + image
assert len(ico) == 9662, len(ico)
open('window_icon.ico', 'wb').write(ico)

# Brush cursor: one 32x32 two-colour entry, hot spot (0, 0).
raw = open(sys.argv[2], 'rb').read()
size = 32
assert len(raw) == size * size * 4
r = rows(raw, size)
opaque = lambda px: px[3] >= 128
white = lambda px: opaque(px) and px[0] + px[1] + px[2] >= 3 * 128
xorBits = mask(r, size, white)                    # 1 = white (palette entry 1)
andBits = mask(r, size, lambda px: not opaque(px))  # 1 = transparent
palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 1, 0, len(xorBits) + len(andBits), 0, 0, 2, 0)
image = header + palette + xorBits + andBits
hotX, hotY = 0, 0
cur = struct.pack('<HHH', 0, 2, 1) + struct.pack('<BBBBHHII', size, size, 2, 0, hotX, hotY, len(image), 22) + image
open('brush.cur', 'wb').write(cur)
PY

# The menu icons (hicolor). Up to 48 the window icon itself, reduced as the
# desktop would; above it the drawing made at each size, where the 48-pixel
# icon enlarged would blur. Software centres want 64 at least.
icons=../packaging/icons
for size in 16 32 48; do
  convert "window_icon.ico[0]" -filter Box -resize "${size}x${size}" -strip "PNG32:$icons/$size.png"
done
for size in 64 128 256; do
  icon_drawing "$size" "$tmp/icon$size.raw"
  convert -size "${size}x${size}" -depth 8 rgba:"$tmp/icon$size.raw" -strip "PNG32:$icons/$size.png"
done

ls -l placeholder.jpg about.jpg window_icon.ico brush.cur "$icons"/*.png
