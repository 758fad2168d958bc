#include "ArticleFormat.h"

#include "Error.h"

#include <QStringDecoder>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace Content {

namespace {

struct ByteOrderMark
{
    QByteArrayView bytes;
    QStringConverter::Encoding encoding;
};

// Tested in this order: FF FE would also begin a UTF-32 LE mark, which articles never use.
constexpr ByteOrderMark byteOrderMarks[] = {
    { "\xEF\xBB\xBF", QStringConverter::Utf8 },
    { "\xFF\xFE", QStringConverter::Utf16LE },
    { "\xFE\xFF", QStringConverter::Utf16BE },
};

#ifdef Q_OS_WIN
// GBK through Windows' own code page 936, for a Qt built without ICU, byte for byte as ICU's GBK
// decodes it: a lead byte without a valid second byte is one U+FFFD, and the byte after it is
// read again on its own; every other byte and pair goes to the system's converter.
QString decodeCodePage936(QByteArrayView bytes)
{
    const auto isLead = [](uchar byte) { return byte >= 0x81 && byte <= 0xFE; };
    const auto isTrail = [](uchar byte) {
        return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE);
    };
    QString text;
    text.reserve(bytes.size());
    // Appends the run of whole characters from \a start to \a end, converted at once.
    const auto appendRun = [&text, bytes](qsizetype start, qsizetype end) {
        if (end <= start)
            return;
        const int size = int(end - start);
        const int length = MultiByteToWideChar(936, 0, bytes.data() + start, size, nullptr, 0);
        const qsizetype at = text.size();
        text.resize(at + length);
        MultiByteToWideChar(936, 0, bytes.data() + start, size,
            reinterpret_cast<wchar_t *>(text.data() + at), length);
    };
    qsizetype runStart = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const uchar byte = uchar(bytes.at(i));
        if (!isLead(byte)) {
            ++i;
        } else if (i + 1 < bytes.size() && isTrail(uchar(bytes.at(i + 1)))) {
            i += 2;
        } else {
            appendRun(runStart, i);
            text += QChar::ReplacementCharacter;
            runStart = ++i;
        }
    }
    appendRun(runStart, bytes.size());
    return text;
}
#endif

// Decodes bytes without a byte-order mark the way articles are stored, as GBK.
QString decodeGbk(QByteArrayView bytes)
{
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    if (decoder.isValid()) {
        // The converter holds back a lead byte at the very end, waiting for its second half,
        // and a stateless decoder then drops it. A line feed can never be a second half, so
        // appending one makes the converter report the cut-off character, and is taken off again.
        QByteArray terminated;
        terminated.reserve(bytes.size() + 1);
        terminated.append(bytes).append('\n');
        QString text = decoder.decode(terminated);
        if (text.endsWith(u'\n'))
            text.chop(1);
        return text;
    }
#ifdef Q_OS_WIN
    return decodeCodePage936(bytes);
#else
    throw Platform::Error(u"无法显示文章：程序所用的 Qt 库没有 GBK 编码的转换器，读不出文章的文字。"
                          u"请安装带 ICU 的完整 Qt 库后再试。"_s);
#endif
}

QString decodeText(QByteArrayView bytes)
{
    for (const ByteOrderMark &mark : byteOrderMarks) {
        if (bytes.startsWith(mark.bytes)) {
            QStringDecoder decoder(mark.encoding, QStringConverter::Flag::Stateless);
            return decoder.decode(bytes.sliced(mark.bytes.size()));
        }
    }
    return decodeGbk(bytes);
}

} // namespace

QStringList decodeArticleLines(QByteArrayView bytes)
{
    QString text = decodeText(bytes);
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0)
        text.truncate(nul);

    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // A last line without a line end still counts; a line end at the very end adds nothing.
    if (start < size)
        lines.append(text.sliced(start));
    return lines;
}

QString joinArticleLines(const QStringList &lines)
{
    QString text;
    qsizetype length = 0;
    for (const QString &line : lines)
        length += line.size() + 2;
    text.reserve(length);
    for (const QString &line : lines) {
        text += line;
        text += u"\r\n";
    }
    text.replace(u"<br>"_s, u"\r\n"_s, Qt::CaseSensitive);
    return text;
}

QString DecodeArticle(QByteArrayView bytes)
{
    return joinArticleLines(decodeArticleLines(bytes));
}

} // namespace Content
