#!/bin/sh
# Makes the small pictures the codec tests decode. Run once from this folder
# (needs ImageMagick); the results are committed, so the tests do not need it.
set -e

# 8 x 4 pixels: the top row holds eight different colours, the others are
# grey steps; every format below that can hold them stores them exactly.
cat > colours.ppm <<'PPM'
P3
8 4
255
255 0 0  0 255 0  0 0 255  255 255 255  0 0 0  255 255 0  0 255 255  255 0 255
16 16 16  48 48 48  80 80 80  112 112 112  144 144 144  176 176 176  208 208 208  240 240 240
255 0 0  255 0 0  255 0 0  255 0 0  0 0 255  0 0 255  0 0 255  0 0 255
0 0 0  0 0 0  0 0 0  0 0 0  255 255 255  255 255 255  255 255 255  255 255 255
PPM

convert colours.ppm -type TrueColor BMP3:bmp24.bmp
convert colours.ppm -type TrueColorAlpha -define bmp:format=bmp4 bmp32.bmp
convert colours.ppm -type Palette BMP3:bmp4.bmp
convert colours.ppm -type Palette -compress RLE BMP3:bmp8rle.bmp
convert colours.ppm -define bmp:subtype=RGB565 bmp565.bmp

# The same colours in the newer formats, all lossless.
convert colours.ppm -type TrueColor PNG24:png24.png
convert colours.ppm -type Palette PNG8:png8.png
convert colours.ppm -depth 16 PNG48:png48.png
convert colours.ppm -type TrueColorAlpha PNG32:png32.png
convert colours.ppm -compress None tiff.tif
convert colours.ppm -compress LZW tifflzw.tiff
convert colours.ppm -define webp:lossless=true webp.webp
# Formats Qt could read but the program does not take.
convert colours.ppm tga.tga
# Damaged: a PNG cut short, a TIFF whose strip offset points past its end.
head -c 60 png24.png > truncated.png
python3 - <<'PY'
import struct
data = bytearray(open('tiff.tif', 'rb').read())
order = '<' if data[:2] == b'II' else '>'
ifd = struct.unpack(order + 'I', data[4:8])[0]
count = struct.unpack(order + 'H', data[ifd:ifd + 2])[0]
for i in range(count):
    at = ifd + 2 + 12 * i
    tag, kind, n = struct.unpack(order + 'HHI', data[at:at + 8])
    if tag == 273:  # StripOffsets
        fmt = 'I' if kind == 4 else 'H'
        data[at + 8:at + 8 + struct.calcsize(fmt)] = struct.pack(order + fmt, 0xFFF0)
open('damaged.tif', 'wb').write(bytes(data))
PY

# JPEG: 32 x 32 in four solid 16 x 16 quadrants (red, green, blue, white).
convert -size 16x16 xc:'#ff0000' -size 16x16 xc:'#00ff00' +append \
        \( -size 16x16 xc:'#0000ff' -size 16x16 xc:'#ffffff' +append \) -append quad.ppm
convert quad.ppm -quality 95 -sampling-factor 1x1 -interlace none baseline.jpg
convert quad.ppm -quality 95 -sampling-factor 1x1 -interlace JPEG progressive.jpg
convert quad.ppm -colorspace Gray -quality 95 grey.jpg

# GIF: interlaced 8 x 8, row y has colour number y; a two-frame animation
# (red, then blue); a picture with a transparent left half.
convert -size 8x1 xc:'#ff0000' xc:'#00ff00' xc:'#0000ff' xc:'#ffff00' \
        xc:'#00ffff' xc:'#ff00ff' xc:'#808080' xc:'#000000' -append -interlace GIF interlaced.gif
convert -size 4x4 xc:'#ff0000' xc:'#0000ff' -loop 0 animated.gif
convert -size 2x2 xc:none -size 2x2 xc:'#00ff00' +append transparent.gif

# 1-bit bitmaps, written directly: an 8 x 2 stripe pattern (white columns
# 0, 2, 4, 6 on row 0, black ones on row 1), then the largest side the
# program accepts and one pixel more.
python3 - <<'PY'
import struct
def bmp1(name, w, h, white):
    row = ((w + 31) // 32) * 4
    data = bytearray()
    for y in reversed(range(h)):
        bits = bytearray(row)
        for x in range(w):
            if white(x, y):
                bits[x // 8] |= 0x80 >> (x % 8)
        data += bits
    header = struct.pack('<2sIHHI', b'BM', 62 + len(data), 0, 0, 62)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 1, 0, len(data), 3780, 3780, 2, 0)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    open(name, 'wb').write(header + info + palette + data)
bmp1('bmp1.bmp', 8, 2, lambda x, y: (x + y) % 2 == 0)
bmp1('wide32767.bmp', 32767, 1, lambda x, y: x == 32766)
bmp1('wide32768.bmp', 32768, 1, lambda x, y: True)
PY
# Above Qt's default allocation limit of 128 MB once decoded (6000 x 6000 x 4 bytes).
convert -size 6000x6000 xc:'#336699' -colors 2 big.gif

printf 'not a picture\n' > notapicture.jpg
head -c 200 baseline.jpg > truncated.jpg

rm -f colours.ppm quad.ppm
