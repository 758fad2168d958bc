#include "PeriodReader.h"

#include "ArticleFormat.h"
#include "ContentStore.h"
#include "PeriodTable.h"

#include <QIODevice>

using namespace Qt::Literals::StringLiterals;

namespace Content {

namespace {

// A JPEG cut short still decodes, with the missing part painted grey; such a chart is not shown.
bool isCompleteJpeg(QByteArrayView bytes)
{
    qsizetype end = bytes.size();
    while (end > 0 && bytes.at(end - 1) == '\0')
        --end;
    return bytes.startsWith("\xFF\xD8") && end >= 4 && bytes.at(end - 2) == '\xFF'
        && bytes.at(end - 1) == '\xD9';
}

QImage decodeChart(QByteArrayView bytes)
{
    if (!isCompleteJpeg(bytes))
        return {};
    // By the file name's extension, as the file is named.
    return QImage::fromData(bytes, "JPEG");
}

// Whether \a content is, byte for byte, one of the charts the program carries, or the beginning
// of one.
Platform::OwnedFile::Recognised recogniseCarriedChart(QByteArrayView content)
{
    using Recognised = Platform::OwnedFile::Recognised;
    Recognised found = Recognised::No;
    for (int number = 1; number <= Period::PeriodCount; ++number) {
        try {
            const std::unique_ptr<QIODevice> chart = OpenItem(chartItemName(number));
            if (chart->size() < content.size())
                continue;
            const QByteArray bytes = chart->read(content.size());
            if (bytes != content)
                continue;
            if (chart->size() == content.size())
                return Recognised::Whole;
            found = Recognised::Beginning;
        } catch (const ItemNotFound &) {
            continue;
        }
    }
    return found;
}

} // namespace

PeriodReader::PeriodReader(std::optional<QString> directory)
    : m_chartFile(std::move(directory), u"temp.jpg"_s, recogniseCarriedChart)
{ }

std::optional<QString> PeriodReader::TempChartPath() const
{
    return m_chartFile.path();
}

PeriodReading PeriodReader::read(int number)
{
    const std::unique_ptr<QIODevice> articleItem = OpenItem(articleItemName(number));
    const std::unique_ptr<QIODevice> chartItem = OpenItem(chartItemName(number));

    const QStringList lines = decodeArticleLines(articleItem->readAll());
    const QByteArray chartBytes = chartItem->readAll();
    // The picture is what the file the reader wrote holds, read back through its own handle:
    // whatever another program puts at the name meanwhile is never shown. Where the file
    // cannot be written (a folder the user may not write to), the item itself is shown.
    const std::optional<QByteArray> written = m_chartFile.replace(chartBytes);
    QImage chart = decodeChart(written.value_or(chartBytes));
    return PeriodReading { joinArticleLines(lines), std::move(chart) };
}

void PeriodReader::removeChartFile()
{
    m_chartFile.removeLeftovers();
}

} // namespace Content
