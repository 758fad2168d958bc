// Checks the icon encoder against Qt's independent ico reader.

#include "icowriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTest>

namespace {

// A disc on a transparent square with a soft edge and a colour ramp inside,
// so it has partial alpha and more colours than any palette.
QImage rampDisc(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ramp(0, 0, size, size);
    ramp.setColorAt(0, QColor(0x20, 0x60, 0xa0));
    ramp.setColorAt(1, QColor(0xe0, 0x90, 0x30));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ramp);
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    painter.end();
    return image;
}

// Vertical stripes of `colours` distinct opaque colours, last column clear.
QImage stripes(int size, int colours)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int x = 0; x < size - 1; ++x) {
        const int c = x % colours;
        const QRgb rgb = qRgb(40 + 13 * c, 200 - 11 * c, (77 * c) % 256);
        for (int y = 0; y < size; ++y)
            image.setPixel(x, y, rgb);
    }
    return image;
}

// What the icon should show: the encoder's own palette, or the image itself at 32 bits. Compared
// premultiplied, as Qt's reader hands it out and so that transparent pixels' colour is ignored.
QImage expectedImage(const IcoWriter::Entry &entry)
{
    const QImage shown = entry.bitsPerPixel == 32
        ? entry.image
        : IcoWriter::toPalette(entry.image, 1 << entry.bitsPerPixel);
    return shown.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

class TestIcoWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void fewColoursAreKeptExactly_data();
    void fewColoursAreKeptExactly();
    void directoryListsEveryEntry();
};

void TestIcoWriter::roundTrip_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("bitsPerPixel");

    // 22 and 20 px rows need padding in both the pixels and the mask.
    QTest::newRow("4 bpp, 16 px") << 16 << 4;
    QTest::newRow("4 bpp, 22 px") << 22 << 4;
    QTest::newRow("8 bpp, 48 px") << 48 << 8;
    QTest::newRow("8 bpp, 22 px") << 22 << 8;
    QTest::newRow("32 bpp, 64 px") << 64 << 32;
    QTest::newRow("32 bpp, 20 px") << 20 << 32;
}

void TestIcoWriter::roundTrip()
{
    QFETCH(int, size);
    QFETCH(int, bitsPerPixel);

    const IcoWriter::Entry entry { rampDisc(size), bitsPerPixel };
    QByteArray bytes = IcoWriter::encode({ entry });
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    const QImage decoded = reader.read();
    QVERIFY2(!decoded.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied), expectedImage(entry));
}

void TestIcoWriter::fewColoursAreKeptExactly_data()
{
    QTest::addColumn<int>("paletteSize");
    QTest::addColumn<int>("colours");

    // One entry always goes to transparency.
    QTest::newRow("16 entries, 15 colours") << 16 << 15;
    QTest::newRow("256 entries, 200 colours") << 256 << 200;
}

void TestIcoWriter::fewColoursAreKeptExactly()
{
    QFETCH(int, paletteSize);
    QFETCH(int, colours);

    const QImage source = stripes(colours + 1, colours);
    const QImage indexed = IcoWriter::toPalette(source, paletteSize);
    QCOMPARE(indexed.colorCount(), paletteSize);
    QCOMPARE(indexed.convertToFormat(QImage::Format_ARGB32), source);
}

void TestIcoWriter::directoryListsEveryEntry()
{
    const QList<IcoWriter::Entry> entries { { rampDisc(16), 4 }, { rampDisc(32), 8 },
        { rampDisc(48), 32 }, { rampDisc(256), 32 } };
    QByteArray bytes = IcoWriter::encode(entries);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    QCOMPARE(reader.imageCount(), entries.size());

    for (const IcoWriter::Entry &entry : entries) {
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), entry.image.size());
        reader.jumpToNextImage();
    }
}

QTEST_GUILESS_MAIN(TestIcoWriter)
#include "tst_icowriter.moc"
