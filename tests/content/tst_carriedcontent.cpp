/*
 * Reads every item the program carries through the same Content calls the program uses, and checks
 * each one against fixed expectations. These cover the article text and layout for each period,
 * the chart JPEG encoding and size, the shape of the introduction and origins pages, the clock
 * picture's PNG header and transparency, the status line and the icons. The helpers in the
 * anonymous namespace check what Content itself does not. hoursWithDian() rebuilds the hours an
 * article must name, inGbk() re-encodes a decoded article for comparison with its stored bytes,
 * and jpegFrame() finds the frame header.
 */
#include "ArticleFormat.h"
#include "ContentStore.h"
#include "Definitions.h"
#include "IcoReader.h"
#include "PeriodTable.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTest>

#include <optional>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

// The hours of a period as the first paragraph of its article writes them, with 点 and without
// leading zeros: "（23点至1点）".
QString hoursWithDian(int number)
{
    // Period 1 starts at (2 + 21) % 24 = 23 and ends at 1, giving "（23点至1点）"; period 2 runs from 1
    // to 3.
    const int first = (number * 2 + 21) % 24;
    return u"（"_s + QString::number(first) + u"点至"_s + QString::number((first + 2) % 24)
        + u"点）"_s;
}

// \a text in GBK: through Qt's converter where Qt has one (it comes with ICU), else through the
// system's code page 936. None when a character has no GBK form or there is no converter.
std::optional<QByteArray> inGbk(const QString &text)
{
    // Stateless, so each call encodes the text on its own; hasError() then reports any character
    // GBK cannot hold.
    QStringEncoder gbk("GBK", QStringConverter::Flag::Stateless);
    if (gbk.isValid()) {
        QByteArray bytes = gbk.encode(text);
        return gbk.hasError() ? std::nullopt : std::optional(bytes);
    }
#ifdef Q_OS_WIN
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    BOOL substituted = FALSE;
    // The first call only measures the output and the second fills it; WC_NO_BEST_FIT_CHARS with
    // the substituted flag rejects any character that would be swapped for a look-alike or
    // default.
    const int size = WideCharToMultiByte(
        936, WC_NO_BEST_FIT_CHARS, wide, int(text.size()), nullptr, 0, nullptr, &substituted);
    QByteArray bytes(size, Qt::Uninitialized);
    if (WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide, int(text.size()), bytes.data(), size,
            nullptr, &substituted)
            != size
        || substituted)
        return std::nullopt;
    return bytes;
#else
    return std::nullopt;
#endif
}

// A page text as it is stored, final line end included.
QString storedText(QStringView name)
{
    return QString::fromUtf8(Content::readItem(name, Content::ItemType::Layout));
}

// Reads a JPEG's start-of-frame segment: baseline or progressive, precision and components.
struct JpegFrame
{
    // The marker byte of the frame found: 0xC0 for baseline, 0xC2 for progressive.
    int marker = 0;
    int precision = 0;
    int components = 0;
};

JpegFrame jpegFrame(const QByteArray &bytes)
{
    // Starts past the two-byte start-of-image marker; each segment begins with 0xFF, a marker byte
    // and a big-endian length.
    qsizetype at = 2;
    while (at + 4 <= bytes.size() && uchar(bytes.at(at)) == 0xFF) {
        const int marker = uchar(bytes.at(at + 1));
        const int length = uchar(bytes.at(at + 2)) << 8 | uchar(bytes.at(at + 3));
        // In a frame header the byte after the length is the sample precision and offset 9, after
        // height and width, is the component count; the bounds check keeps both reads inside the
        // array.
        if (marker >= 0xC0 && marker <= 0xC2 && at + 10 <= bytes.size())
            return { marker, uchar(bytes.at(at + 4)), uchar(bytes.at(at + 9)) };
        // The length counts its own two bytes but not the marker's, hence the extra 2.
        at += 2 + length;
    }
    // Reached when the walk meets a byte other than 0xFF or runs out; the zeroed result fails
    // every frame check in charts().
    return {};
}

} // namespace

// Everything the program carries, checked as the program reads it.
class TestCarriedContent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void articles_data();
    void articles();
    void charts_data() { articles_data(); }
    void charts();
    void introduction();
    void origins();
    void clockPicture();
    void statusText();
    void icons();
};

void TestCarriedContent::articles_data()
{
    QTest::addColumn<int>("number");
    for (int number = 1; number <= Period::PeriodCount; ++number)
        QTest::addRow("%d", number) << number;
}

void TestCarriedContent::articles()
{
    QFETCH(int, number);
    const Period::PeriodEntry &entry = Period::Entry(number);
    const QByteArray bytes = Content::readItem(Content::articleItemName(number));
    QVERIFY2(bytes.size() >= ContentLimits::ArticleMinBytes
            && bytes.size() <= ContentLimits::ArticleMaxBytes,
        QByteArray::number(bytes.size()));
    // A leading mark would make the decoder read the article as UTF-8 or UTF-16 instead of GBK.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF") && !bytes.startsWith("\xFF\xFE")
        && !bytes.startsWith("\xFE\xFF"));

    const QString text = Content::DecodeArticle(bytes);
    QVERIFY(!text.contains(QChar::ReplacementCharacter));
    QVERIFY(text.endsWith(u"\r\n"_s));
    // Stored with CR LF line ends, so the shown text is the stored text, byte for byte in GBK.
    const std::optional<QByteArray> stored = inGbk(text);
    QVERIFY2(stored, "the text does not encode in GBK");
    QCOMPARE(*stored, bytes);

    // The text ends in CR LF, so the split ends with an empty element; only the first three lines
    // are indexed directly.
    const QStringList lines = text.split(u"\r\n"_s);
    const QString name = entry.ListCaption.first(2).toString();
    // Drops four characters from the front of the meridian line and two from its end.
    const QString meridianShort = entry.MeridianLine.sliced(4).chopped(2).toString();
    QCOMPARE(lines.at(0), name + u"--养"_s + meridianShort);
    QVERIFY(lines.at(1).isEmpty());
    QVERIFY2(lines.at(2).startsWith(entry.Meridian + u' ' + name + hoursWithDian(number)),
        qPrintable(lines.at(2)));
    const QStringList paragraphs = lines.mid(2).filter(QRegularExpression(u"."_s));
    QVERIFY(std::any_of(paragraphs.begin(), paragraphs.end(),
        [](const QString &p) { return p.startsWith(u"人体状态："_s); }));
    QVERIFY(std::any_of(paragraphs.begin(), paragraphs.end(),
        [](const QString &p) { return p.startsWith(u"养生之道："_s); }));
    QVERIFY(!text.contains(u"<br>"_s));
}

void TestCarriedContent::charts()
{
    QFETCH(int, number);
    const QByteArray bytes = Content::readItem(Content::chartItemName(number));
    QVERIFY2(bytes.size() >= ContentLimits::ChartMinBytes
            && bytes.size() <= ContentLimits::ChartMaxBytes,
        QByteArray::number(bytes.size()));
    // Start-of-image plus the APP0 marker; offset 6, past the APP0 length, holds the JFIF
    // identifier with its zero.
    QVERIFY(bytes.startsWith("\xFF\xD8\xFF\xE0"));
    QCOMPARE(bytes.mid(6, 5), QByteArray("JFIF\0", 5));
    const JpegFrame frame = jpegFrame(bytes);
    QCOMPARE(frame.marker, 0xC0); // baseline, not progressive
    QCOMPARE(frame.precision, 8);
    QCOMPARE(frame.components, 3);
    const QImage chart = QImage::fromData(bytes, "JPEG");
    QVERIFY(chart.width() >= ContentLimits::ChartMinWidth
        && chart.width() <= ContentLimits::ChartMaxWidth);
    QVERIFY(chart.height() >= ContentLimits::ChartMinHeight
        && chart.height() <= ContentLimits::ChartMaxHeight);
}

void TestCarriedContent::introduction()
{
    // Page texts are split on LF alone after the one final LF is dropped, so a CR LF line end
    // would leave a CR in each line.
    QString text = storedText(Content::LayoutItem::Introduction);
    QVERIFY(text.endsWith(u'\n'));
    text.chop(1);
    const QStringList lines = text.split(u'\n');
    QCOMPARE(lines.size(), 14);
    QVERIFY(lines.at(0).startsWith(u"古人把一昼夜划分成十二个时段，每一个时段叫一个时辰。"_s));
    QVERIFY(lines.at(3).isEmpty());
    QVERIFY(lines.at(8).isEmpty());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVERIFY2(lines.at(i).size() <= 50, qPrintable(lines.at(i)));
        if (i != 3 && i != 8)
            QVERIFY(!lines.at(i).isEmpty());
    }
    QVERIFY(text.contains(u"子午流注"_s));
}

void TestCarriedContent::origins()
{
    QString text = storedText(Content::LayoutItem::Origins);
    QVERIFY(text.endsWith(u'\n'));
    text.chop(1);
    const QStringList lines = text.split(u'\n');
    QCOMPARE(lines.size(), 31);
    int paragraph = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool startsParagraph = i == 0 || lines.at(i - 1).isEmpty();
        if (lines.at(i).isEmpty())
            continue;
        // The counter rises only at a paragraph start, through short-circuit evaluation; each of
        // the first twelve must open with its number and a period and contain the first character
        // of that period's list caption.
        if (startsParagraph && ++paragraph <= 12) {
            const QString branch = Period::Entry(paragraph).ListCaption.first(1).toString();
            QVERIFY2(
                lines.at(i).startsWith(QString::number(paragraph) + u'.'), qPrintable(lines.at(i)));
            QVERIFY2(lines.at(i).contains(branch), qPrintable(lines.at(i)));
        }
    }
    QCOMPARE(paragraph, 13); // twelve numbered paragraphs and the closing line
    QVERIFY(lines.at(29).isEmpty());
    QVERIFY(lines.at(30).contains(
        u"子鼠、丑牛、寅虎、卯兔、辰龙、巳蛇、午马、未羊、申猴、酉鸡、戌狗、亥猪"_s));
}

void TestCarriedContent::clockPicture()
{
    const QByteArray bytes
        = Content::readItem(Content::LayoutItem::ClockPicture, Content::ItemType::Layout);
    // first(26) needs at least 26 bytes; the eight-byte signature, the IHDR length and type,
    // width, height, bit depth and colour type end at offset 25.
    const QByteArray header = bytes.first(26);
    QVERIFY(header.startsWith("\x89PNG\r\n\x1A\n"));
    QCOMPARE(header.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(int(header.at(24)), 8); // bits per channel
    QCOMPARE(int(header.at(25)), 6); // RGBA

    QBuffer buffer;
    buffer.setData(bytes);
    // No file name is given, so the reader detects the format from the bytes.
    QImageReader reader(&buffer);
    QCOMPARE(reader.format(), QByteArray("png"));
    QCOMPARE(reader.size(), QSize(1024, 1024));
    const QImage clock = reader.read();
    QVERIFY(clock.hasAlphaChannel());
    QCOMPARE(clock.depth(), 32);
    // Transparent outside the disc, opaque at its centre.
    QCOMPARE(qAlpha(clock.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(clock.pixel(512, 512)), 255);
}

void TestCarriedContent::statusText()
{
    // Trimmed first, so a trailing line end is allowed and only an inner one fails.
    const QString text = storedText(Content::LayoutItem::Status).trimmed();
    QVERIFY(!text.isEmpty());
    QVERIFY(!text.contains(u'\n'));
}

void TestCarriedContent::icons()
{
    // The window's icon, carried in every size the desktops are given.
    for (const int size : Identity::IconSizes) {
        const QImage icon = QImage::fromData(
            Content::readItem(Content::iconItemName(size), Content::ItemType::Layout), "PNG");
        QCOMPARE(icon.size(), QSize(size, size));
        QVERIFY(icon.hasAlphaChannel());
    }

    // The Windows icon: a directory of nine images, each a bitmap whose header gives its depth.
    QFile file(QStringLiteral(TESSAMID_ASSETS_DIR) + u"/icons/tessamid.ico"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray ico = file.readAll();
    QCOMPARE(int(IcoReader::word(ico, 0)), 0);
    QCOMPARE(IcoReader::type(ico), 1); // an icon, not a cursor
    // The lists are compared in order, so the nine (width, bit depth) pairs must appear in exactly
    // this directory order.
    const QList<std::pair<int, int>> expected { { 16, 4 }, { 32, 4 }, { 16, 8 }, { 32, 8 },
        { 48, 8 }, { 16, 32 }, { 32, 32 }, { 48, 32 }, { 64, 32 } };
    QList<std::pair<int, int>> found;
    for (const IcoReader::Image &image : IcoReader::images(ico)) {
        const QByteArray &bitmap = image.bytes;
        QCOMPARE(IcoReader::dword(bitmap, 0), quint32(40)); // BITMAPINFOHEADER
        QCOMPARE(IcoReader::dword(bitmap, 4), quint32(image.width));
        QCOMPARE(IcoReader::dword(bitmap, 8), quint32(2 * image.height)); // colour bitmap and mask
        // The bit count sits at offset 14 of the 40-byte bitmap header.
        found.append({ image.width, int(IcoReader::word(bitmap, 14)) });
    }
    QCOMPARE(found, expected);
}

QTEST_APPLESS_MAIN(TestCarriedContent)
#include "tst_carriedcontent.moc"
