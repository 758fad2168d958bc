/*
 * Produces the bytes of a Windows .ico file. encode turns each entry into an image block through
 * encodeBitmap, then writes the 6-byte header, one 16-byte record per entry with offsets derived
 * from the block sizes, and then the blocks in order. 32-bit blocks hold straight-alpha BGRA
 * pixels. 4- and 8-bit blocks go through toPalette, which median-cuts the opaque colours into at
 * most paletteSize - 1 entries after a transparent index 0 and maps each pixel to the nearest
 * weighted colour. Bitmaps are stored bottom row first, with rows padded to four bytes.
 */
#include "icowriter.h"

#include "straightalpha.h"

#include <QDataStream>
#include <QHash>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <vector>

namespace IcoWriter {

namespace {

// Alpha of at least 128 counts as opaque in the palette, the index mapping and both masks; 127
// already becomes transparent.
constexpr int opaqueThreshold = 128;
// With two entries the first image block starts at 6 + 2 * 16 = 38.
constexpr quint32 bitmapInfoHeaderSize = 40;
constexpr int iconDirSize = 6;
constexpr int iconDirEntrySize = 16;

// Pixel distance weights: the eye is most sensitive to green, least to blue.
constexpr std::array<int, 3> channelWeights { 3, 4, 2 };

// Pixel counts weight the means, spreads and median, so common colours pull the palette toward
// them.
struct ColourCount
{
    QRgb rgb;
    qint64 count;
};

using Box = std::vector<ColourCount>;

int channelValue(QRgb rgb, int channel)
{
    switch (channel) {
    case 0:
        return qRed(rgb);
    case 1:
        return qGreen(rgb);
    default:
        return qBlue(rgb);
    }
}

struct Spread
{
    double error = 0; // weighted sum of squared distances from the mean
    int widestChannel = 0;
};

// Sums count-weighted squared deviations from each channel's mean, scaled by channelWeights;
// widestChannel is the largest term, and the lower channel wins on ties. Callers pass only boxes
// of two or more colours, so total is positive.
Spread spreadOf(const Box &box)
{
    qint64 total = 0;
    std::array<double, 3> sum {};
    for (const ColourCount &c : box) {
        total += c.count;
        for (int ch = 0; ch < 3; ++ch)
            sum[ch] += double(channelValue(c.rgb, ch)) * c.count;
    }
    Spread spread;
    double widest = -1;
    for (int ch = 0; ch < 3; ++ch) {
        const double mean = sum[ch] / total;
        double error = 0;
        for (const ColourCount &c : box) {
            const double d = channelValue(c.rgb, ch) - mean;
            error += d * d * c.count;
        }
        error *= channelWeights[ch];
        spread.error += error;
        if (error > widest) {
            widest = error;
            spread.widestChannel = ch;
        }
    }
    return spread;
}

// Adding half the total rounds to nearest: red 10 and 11, one pixel each, give (21 + 1) / 2 = 11.
QRgb meanColour(const Box &box)
{
    qint64 total = 0;
    std::array<qint64, 3> sum {};
    for (const ColourCount &c : box) {
        total += c.count;
        for (int ch = 0; ch < 3; ++ch)
            sum[ch] += qint64(channelValue(c.rgb, ch)) * c.count;
    }
    auto average = [total](qint64 s) { return int((s + total / 2) / total); };
    return qRgb(average(sum[0]), average(sum[1]), average(sum[2]));
}

// Splits `box` at the population median of its widest channel.
std::pair<Box, Box> split(Box box, int channel)
{
    // Breaking ties on the whole colour keeps the cut independent of input order.
    std::sort(box.begin(), box.end(), [channel](const ColourCount &a, const ColourCount &b) {
        const int va = channelValue(a.rgb, channel);
        const int vb = channelValue(b.rgb, channel);
        return va != vb ? va < vb : a.rgb < b.rgb;
    });
    qint64 total = 0;
    for (const ColourCount &c : box)
        total += c.count;
    qint64 running = 0;
    // cut counts the colours in the low half. Counts 1, 1, 5 (total 7) reach half only at the end,
    // so cut becomes 3 and the clamp makes it 2, leaving {5} as the high half; the box must hold
    // two or more colours.
    std::size_t cut = 1;
    for (; cut < box.size(); ++cut) {
        running += box[cut - 1].count;
        if (2 * running >= total)
            break;
    }
    cut = std::min(cut, box.size() - 1);
    return { Box(box.begin(), box.begin() + cut), Box(box.begin() + cut, box.end()) };
}

// Repeatedly splits the box with the largest spread, the first on ties, and inserts its high half
// just after it, until there are colourCount boxes or none has two colours. So with no more
// distinct colours than colourCount, each colour keeps its exact value.
std::vector<QRgb> medianCut(const std::map<QRgb, qint64> &histogram, int colourCount)
{
    std::vector<Box> boxes;
    if (histogram.empty())
        return {};
    boxes.emplace_back();
    for (const auto &[rgb, count] : histogram)
        boxes.front().push_back({ rgb, count });

    while (int(boxes.size()) < colourCount) {
        int chosen = -1;
        Spread chosenSpread;
        for (int i = 0; i < int(boxes.size()); ++i) {
            if (boxes[i].size() < 2)
                continue;
            const Spread spread = spreadOf(boxes[i]);
            if (chosen < 0 || spread.error > chosenSpread.error) {
                chosen = i;
                chosenSpread = spread;
            }
        }
        if (chosen < 0)
            break;
        auto [low, high] = split(std::move(boxes[chosen]), chosenSpread.widestChannel);
        boxes[chosen] = std::move(low);
        boxes.insert(boxes.begin() + chosen + 1, std::move(high));
    }

    std::vector<QRgb> palette;
    palette.reserve(boxes.size());
    for (const Box &box : boxes)
        palette.push_back(meanColour(box));
    return palette;
}

// At most 9 * 255 * 255 = 585225, well inside int.
int weightedDistance(QRgb a, QRgb b)
{
    int distance = 0;
    for (int ch = 0; ch < 3; ++ch) {
        const int d = channelValue(a, ch) - channelValue(b, ch);
        distance += channelWeights[ch] * d * d;
    }
    return distance;
}

// Starting at 1 keeps opaque pixels off the transparent entry 0; ties go to the lower index.
int nearestIndex(const QList<QRgb> &table, QRgb rgb)
{
    int best = 1;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 1; i < table.size(); ++i) {
        const int distance = weightedDistance(table[i], rgb);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

bool isOpaque(QRgb argb)
{
    return qAlpha(argb) >= opaqueThreshold;
}

// 22 pixels at 4 bits are 88 bits, rounded up to 96, so 12 bytes; at 1 bit they take 4.
int rowStride(int width, int bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// The XOR bitmap of a palettised image, bottom row first.
QByteArray indexedPixels(const QImage &indexed, int bitsPerPixel)
{
    const int stride = rowStride(indexed.width(), bitsPerPixel);
    QByteArray bytes(stride * indexed.height(), '\0');
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar *source = indexed.constScanLine(y);
        // Row y lands at height - 1 - y because the bitmap is stored bottom up.
        char *row = bytes.data() + (indexed.height() - 1 - y) * stride;
        for (int x = 0; x < indexed.width(); ++x) {
            if (bitsPerPixel == 8) {
                row[x] = char(source[x]);
            } else {
                // Even pixels take the high nibble; OR works because the buffer starts zeroed and
                // 4-bit indices stay below 16.
                const int shift = x % 2 == 0 ? 4 : 0;
                row[x / 2] = char(uchar(row[x / 2]) | (source[x] << shift));
            }
        }
    }
    return bytes;
}

// The XOR bitmap of a 32-bit image: straight BGRA, bottom row first.
QByteArray truecolourPixels(const QImage &argb)
{
    const int stride = rowStride(argb.width(), 32);
    QByteArray bytes(stride * argb.height(), '\0');
    for (int y = 0; y < argb.height(); ++y) {
        const auto *source = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        char *row = bytes.data() + (argb.height() - 1 - y) * stride;
        for (int x = 0; x < argb.width(); ++x) {
            // Fully transparent pixels are written as all zero.
            const QRgb p = qAlpha(source[x]) == 0 ? 0 : source[x];
            row[4 * x + 0] = char(qBlue(p));
            row[4 * x + 1] = char(qGreen(p));
            row[4 * x + 2] = char(qRed(p));
            row[4 * x + 3] = char(qAlpha(p));
        }
    }
    return bytes;
}

// One bit per pixel, set where the screen shows through; bottom row first.
template<typename IsTransparent>
QByteArray andMask(int width, int height, IsTransparent isTransparent)
{
    const int stride = rowStride(width, 1);
    QByteArray bytes(stride * height, '\0');
    for (int y = 0; y < height; ++y) {
        char *row = bytes.data() + (height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            if (isTransparent(x, y))
                row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
        }
    }
    return bytes;
}

void writeBitmapInfoHeader(
    QDataStream &out, const QImage &image, int bitsPerPixel, int paletteSize, quint32 imageBytes)
{
    out << bitmapInfoHeaderSize << qint32(image.width())
        << qint32(2 * image.height()) // the XOR bitmap and the AND mask, stacked
        << quint16(1) << quint16(bitsPerPixel) << quint32(0) // uncompressed
        << imageBytes << qint32(0) << qint32(0) << quint32(paletteSize) << quint32(0);
}

// The image data (header, palette, XOR bitmap, AND mask) of one entry.
QByteArray encodeBitmap(const Entry &entry)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);

    // 32-bit blocks keep full alpha in the pixels and still set mask bits where alpha is below the
    // threshold.
    if (entry.bitsPerPixel == 32) {
        const QImage argb = StraightAlpha::fromPremultiplied(entry.image);
        const QByteArray pixels = truecolourPixels(argb);
        const QByteArray mask = andMask(argb.width(), argb.height(),
            [&argb](int x, int y) { return !isOpaque(argb.pixel(x, y)); });
        writeBitmapInfoHeader(out, argb, 32, 0, quint32(pixels.size() + mask.size()));
        out.writeRawData(pixels.constData(), int(pixels.size()));
        out.writeRawData(mask.constData(), int(mask.size()));
        return bytes;
    }

    // toPalette pads the table to exactly 16 or 256 entries, matching the count in the header;
    // index 0 marks the mask.
    const int paletteSize = 1 << entry.bitsPerPixel;
    const QImage indexed = toPalette(entry.image, paletteSize);
    const QByteArray pixels = indexedPixels(indexed, entry.bitsPerPixel);
    const QByteArray mask = andMask(indexed.width(), indexed.height(),
        [&indexed](int x, int y) { return indexed.pixelIndex(x, y) == 0; });
    writeBitmapInfoHeader(
        out, indexed, entry.bitsPerPixel, paletteSize, quint32(pixels.size() + mask.size()));
    // Each entry is blue, green, red, then a zero byte.
    for (const QRgb colour : indexed.colorTable())
        out << quint8(qBlue(colour)) << quint8(qGreen(colour)) << quint8(qRed(colour)) << quint8(0);
    out.writeRawData(pixels.constData(), int(pixels.size()));
    out.writeRawData(mask.constData(), int(mask.size()));
    return bytes;
}

} // namespace

// Only pixels at or above the threshold are counted, with alpha forced to 255 so one colour at
// several opacities counts once; entry 0 stays transparent and the median cut fills up to
// paletteSize - 1 entries after it.
QImage toPalette(const QImage &image, int paletteSize)
{
    const QImage argb = StraightAlpha::fromPremultiplied(image);

    std::map<QRgb, qint64> histogram;
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (isOpaque(line[x]))
                ++histogram[line[x] | 0xff000000u];
        }
    }

    QList<QRgb> table { qRgba(0, 0, 0, 0) };
    for (const QRgb colour : medianCut(histogram, paletteSize - 1))
        table.append(colour);

    QImage indexed(argb.size(), QImage::Format_Indexed8);
    // Caches each distinct colour's nearest index, so the palette is searched once per colour.
    QHash<QRgb, uchar> lookup;
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        uchar *target = indexed.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            if (!isOpaque(line[x])) {
                target[x] = 0;
                continue;
            }
            const QRgb rgb = line[x] | 0xff000000u;
            auto it = lookup.find(rgb);
            if (it == lookup.end())
                it = lookup.insert(rgb, uchar(nearestIndex(table, rgb)));
            target[x] = *it;
        }
    }

    // Unused entries are padded with black, so every file carries a full
    // 16- or 256-entry palette.
    while (table.size() < paletteSize)
        table.append(qRgb(0, 0, 0));
    // The black filler comes after mapping, so no pixel is matched to it.
    indexed.setColorTable(table);
    return indexed;
}

// Blocks are encoded first because each directory record needs its block's size and offset.
QByteArray encode(const QList<Entry> &entries)
{
    QList<QByteArray> bitmaps;
    for (const Entry &entry : entries)
        bitmaps.append(encodeBitmap(entry));

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(entries.size()); // reserved, type "icon", count

    // Blocks of 500 and 900 bytes behind two records start at 38 and 538.
    quint32 offset = quint32(iconDirSize + iconDirEntrySize * entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        const QImage &image = entries[i].image;
        const int bpp = entries[i].bitsPerPixel;
        // A dimension of 256 is stored as 0; the colour count only fits below 256.
        out << quint8(image.width() & 0xff) << quint8(image.height() & 0xff)
            << quint8(bpp < 8 ? 1 << bpp : 0) << quint8(0) << quint16(1) << quint16(bpp)
            << quint32(bitmaps[i].size()) << offset;
        offset += quint32(bitmaps[i].size());
    }
    for (const QByteArray &bitmap : bitmaps)
        out.writeRawData(bitmap.constData(), int(bitmap.size()));
    return bytes;
}

} // namespace IcoWriter
