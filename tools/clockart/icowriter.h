#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// Writes Windows icon files. Qt's ico writer makes only 32-bit images and ImageMagick fills the
// transparent background of 16- and 256-colour ones, so the container and its bitmaps are ours.
namespace IcoWriter {

struct Entry
{
    QImage image;
    int bitsPerPixel; // 4, 8 or 32
};

// `image` in Format_Indexed8 with exactly `paletteSize` entries, the first for pixels less than
// half opaque. The colours come from a median cut and every pixel takes the nearest, without
// dithering, so that small icons stay crisp.
QImage toPalette(const QImage &image, int paletteSize);

// The bytes of an .ico holding the entries in the given order. Images must
// be at most 256 x 256 and bitsPerPixel one of 4, 8, 32.
QByteArray encode(const QList<Entry> &entries);

} // namespace IcoWriter
