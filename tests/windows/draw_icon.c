/* Shows an .ico the way Windows itself does: LoadImage picks (or scales) the
 * entry for the asked size and DrawIconEx puts it over a solid background.
 * The pixels go to a binary PPM, so a check on Linux can compare them.
 *
 *   draw_icon.exe ICON SIZE RRGGBB OUT.ppm
 *
 * ICON may also be a program (.exe): its icon resource 1 is drawn, as the
 * Explorer draws a program's icon.
 *
 * Build: x86_64-w64-mingw32-gcc-posix -O2 draw_icon.c -o draw_icon.exe -lgdi32
 */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char **argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: %s ICON SIZE RRGGBB OUT.ppm\n", argv[0]);
        return 2;
    }
    char *end;
    long size = strtol(argv[2], &end, 10);
    if (*end || size < 1 || size > 1024) {
        fprintf(stderr, "size must be 1 to 1024, not %s\n", argv[2]);
        return 2;
    }
    unsigned long background = strtoul(argv[3], &end, 16);
    if (*end || strlen(argv[3]) != 6) {
        fprintf(stderr, "background must be RRGGBB, not %s\n", argv[3]);
        return 2;
    }

    const size_t nameLength = strlen(argv[1]);
    HICON icon;
    if (nameLength > 4 && _stricmp(argv[1] + nameLength - 4, ".exe") == 0) {
        HMODULE program = LoadLibraryExA(argv[1], NULL, LOAD_LIBRARY_AS_DATAFILE);
        icon = program ? (HICON)LoadImageA(program, MAKEINTRESOURCEA(1), IMAGE_ICON, (int)size, (int)size, 0)
                       : NULL;
    } else {
        icon = (HICON)LoadImageA(NULL, argv[1], IMAGE_ICON, (int)size, (int)size, LR_LOADFROMFILE);
    }
    if (!icon) {
        fprintf(stderr, "LoadImage cannot read %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }

    /* Top-down 32-bit rows, so the buffer is already in PPM order. */
    BITMAPINFO info = {0};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP dib = dc ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0) : NULL;
    if (!dib) {
        fprintf(stderr, "cannot make a %ldx%ld bitmap\n", size, size);
        return 1;
    }
    HGDIOBJ previous = SelectObject(dc, dib);

    DWORD *pixels = bits;
    for (long i = 0; i < size * size; ++i)
        pixels[i] = background & 0xffffff;
    if (!DrawIconEx(dc, 0, 0, icon, (int)size, (int)size, 0, NULL, DI_NORMAL)) {
        fprintf(stderr, "DrawIconEx failed (error %lu)\n", GetLastError());
        return 1;
    }
    GdiFlush();

    FILE *out = fopen(argv[4], "wb");
    if (!out) {
        fprintf(stderr, "cannot write %s\n", argv[4]);
        return 1;
    }
    fprintf(out, "P6\n%ld %ld\n255\n", size, size);
    for (long i = 0; i < size * size; ++i) {
        unsigned char rgb[3] = {(pixels[i] >> 16) & 0xff, (pixels[i] >> 8) & 0xff, pixels[i] & 0xff};
        fwrite(rgb, 1, 3, out);
    }
    if (fclose(out) != 0) {
        fprintf(stderr, "cannot write %s\n", argv[4]);
        return 1;
    }

    SelectObject(dc, previous);
    DeleteObject(dib);
    DeleteDC(dc);
    DestroyIcon(icon);
    return 0;
}
