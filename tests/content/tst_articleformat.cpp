/*
 * Checks the article decoder in two layers: decodeArticleLines() turns raw bytes into a list of
 * lines, taking the encoding from a leading byte-order mark or falling back to GBK, and
 * DecodeArticle() joins those lines into one text. Each test slot takes its rows from the matching
 * _data slot, so a new case is one more row there. The last slot does not pin the exact output of
 * a bad byte. It only requires a replacement character somewhere between an expected start and an
 * expected end.
 */
#include "ArticleFormat.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// "子时" in GBK, UTF-8, UTF-16 LE and UTF-16 BE.
static const QByteArray gbkZiShi = QByteArray::fromHex("d7d3cab1");
static const QByteArray utf8ZiShi = QByteArray::fromHex("e5ad90e697b6");
static const QByteArray utf16LeZiShi = QByteArray::fromHex("505bf665");
static const QByteArray utf16BeZiShi = QByteArray::fromHex("5b5065f6");

class TestArticleFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesLines_data();
    void decodesLines();
    void joinsLinesWithBreaks_data();
    void joinsLinesWithBreaks();
    void invalidBytesBecomeReplacementCharacters_data();
    void invalidBytesBecomeReplacementCharacters();
};

void TestArticleFormat::decodesLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // Every encoding row expects these same two lines, so a wrong choice of encoding shows up as a
    // different first line.
    const QStringList ziShiAndA { u"子时"_s, u"a"_s };
    // With no mark the bytes are read as GBK; the trailing CR LF ends the second line without
    // adding an empty third one.
    QTest::newRow("GBK without a mark") << gbkZiShi + "\r\na\r\n" << ziShiAndA;
    QTest::newRow("UTF-8 mark") << "\xEF\xBB\xBF" + utf8ZiShi + "\r\na\r\n" << ziShiAndA;
    QTest::newRow("UTF-16 LE mark")
        << "\xFF\xFE" + utf16LeZiShi + QByteArray::fromHex("0d000a0061000d000a00") << ziShiAndA;
    QTest::newRow("UTF-16 BE mark")
        << "\xFE\xFF" + utf16BeZiShi + QByteArray::fromHex("000d000a0061000d000a") << ziShiAndA;

    const QStringList abc { u"a"_s, u"b"_s, u"c"_s };
    QTest::newRow("CR LF") << "a\r\nb\r\nc\r\n"_ba << abc;
    QTest::newRow("lone LF") << "a\nb\nc\n"_ba << abc;
    QTest::newRow("lone CR") << "a\rb\rc\r"_ba << abc;
    QTest::newRow("mixed") << "a\rb\nc\r\n"_ba << abc;
    QTest::newRow("last line without line end") << "a\r\nb\r\nc"_ba << abc;
    // LF followed by CR is not one line end, so "a\n\rb" yields a, an empty line, and b.
    QTest::newRow("LF CR is two line ends") << "a\n\rb"_ba << QStringList { u"a"_s, {}, u"b"_s };
    QTest::newRow("empty lines kept")
        << "a\r\n\r\n\r\nb"_ba << QStringList { u"a"_s, {}, {}, u"b"_s };
    // A lone line end gives one empty line, while empty input, in the next row, gives no lines at
    // all.
    QTest::newRow("only a line end") << "\r\n"_ba << QStringList { QString() };
    QTest::newRow("empty") << QByteArray() << QStringList();
    // The explicit size of 10 keeps the embedded NUL in the array; everything from the NUL on is
    // dropped, so "c" and "d" never appear.
    QTest::newRow("NUL ends the text")
        << QByteArray("a\r\nb\0c\r\nd", 10) << QStringList { u"a"_s, u"b"_s };
    // A NUL as the first byte leaves no text, so the result is an empty list rather than one empty
    // line.
    QTest::newRow("NUL first") << QByteArray("\0a", 2) << QStringList();
    // In UTF-16 only a zero code unit ends the text; the zero byte inside the encoded "a" does
    // not.
    QTest::newRow("NUL in UTF-16")
        << QByteArray::fromHex("fffe61000000620000") << QStringList { u"a"_s };
}

void TestArticleFormat::decodesLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(Content::decodeArticleLines(bytes), lines);
}

void TestArticleFormat::joinsLinesWithBreaks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // DecodeArticle puts CR LF after every line, the last one included, so "a\nb" gains a trailing
    // CR LF.
    QTest::newRow("every line ends in CR LF") << "a\nb"_ba << u"a\r\nb\r\n"_s;
    QTest::newRow("<br> breaks the line") << "a<br>b"_ba << u"a\r\nb\r\n"_s;
    // Only the lower-case tag is a break; other casings pass through unchanged.
    QTest::newRow("<BR> is left alone") << "a<BR>b"_ba << u"a<BR>b\r\n"_s;
    QTest::newRow("<Br> is left alone") << "a<Br>b"_ba << u"a<Br>b\r\n"_s;
    // Traced: the text splits into an empty line, "a", and two empty lines, so four CR LF pairs
    // come out.
    QTest::newRow("several <br>") << "<br>a<br><br>"_ba << u"\r\na\r\n\r\n\r\n"_s;
    // The tag is sought within each line only, so one split by a line end is kept as written.
    QTest::newRow("<br> made of two lines stays") << "a<b\nr>b"_ba << u"a<b\r\nr>b\r\n"_s;
    // The inner "<br>" is replaced once and the result is not scanned again, so the outer "<br"
    // and ">" do not join into a new tag.
    QTest::newRow("overlapping <br<br>>") << "<br<br>>"_ba << u"<br\r\n>\r\n"_s;
    // Empty input yields an empty string, with no trailing CR LF.
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestArticleFormat::joinsLinesWithBreaks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Content::DecodeArticle(bytes), text);
}

void TestArticleFormat::invalidBytesBecomeReplacementCharacters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // The bytes after the bad lead byte must still decode, so "cd" follows the replacement.
    QTest::newRow("GBK lead byte before a space") << "ab\x81 cd"_ba << u"ab"_s << u"cd\r\n"_s;
    QTest::newRow("GBK lead byte before a line end")
        << gbkZiShi + "\xD7\r\n" + gbkZiShi << u"子时"_s << u"\r\n子时\r\n"_s;
    QTest::newRow("GBK lead byte at the end") << gbkZiShi + "\xD7" << u"子时"_s << QString();
    QTest::newRow("GBK lead byte at the end after LF") << "a\n\xD7"_ba << u"a\r\n"_s << QString();
    QTest::newRow("UTF-8 broken sequence") << "\xEF\xBB\xBF"
                                              "a\xE5\xAD"
                                              "b"_ba
                                           << u"a"_s << u"b\r\n"_s;
    // A trailing odd byte cannot form a UTF-16 code unit and must become a replacement character
    // after "a".
    QTest::newRow("UTF-16 odd byte count")
        << QByteArray::fromHex("fffe610062") << u"a"_s << QString();
}

void TestArticleFormat::invalidBytesBecomeReplacementCharacters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, before);
    QFETCH(QString, after);
    const QString text = Content::DecodeArticle(bytes);
    QVERIFY2(text.startsWith(before), qPrintable(text));
    QVERIFY2(text.contains(QChar::ReplacementCharacter), qPrintable(text));
    // An empty expected ending still demands the final CR LF, since every non-empty result ends
    // with one.
    QVERIFY2(text.endsWith(after + (after.isEmpty() ? u"\r\n"_s : QString())), qPrintable(text));
}

QTEST_APPLESS_MAIN(TestArticleFormat)
#include "tst_articleformat.moc"
