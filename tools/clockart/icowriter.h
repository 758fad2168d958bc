#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// Windows icon files. Qt's own ico writer only produces 32-bit images, and
// ImageMagick turns the transparent background of 16- and 256-colour images
// into a solid colour, so the container and its palettised bitmaps are
// written here.
namespace IcoWriter {

struct Entry
{
    QImage image;
    int bitsPerPixel; // 4, 8 or 32
};

// Reduces `image` to a palette of exactly `paletteSize` entries whose first
// entry stands for "transparent". Pixels at least half opaque become opaque,
// the rest transparent. Colours are chosen by median cut over the opaque
// pixels and every pixel takes the nearest of them, without dithering, so
// small icons stay crisp. The result is Format_Indexed8.
QImage toPalette(const QImage &image, int paletteSize);

// The bytes of an .ico holding the entries in the given order. Images must
// be at most 256 x 256 and bitsPerPixel one of 4, 8, 32.
QByteArray encode(const QList<Entry> &entries);

} // namespace IcoWriter
