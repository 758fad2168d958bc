#include "PeriodReader.h"

#include "ArticleFormat.h"
#include "ContentStore.h"
#include "Files.h"

#include <QFileInfo>
#include <QIODevice>
#include <QImageReader>

using namespace Qt::Literals::StringLiterals;

namespace Content {

namespace {

// Reads the picture back by its file name's extension. QImage, not QPixmap::load(): the pixmap
// cache knows a file by its path, time and size, so a chart rewritten with the same size within
// a second would come back as the one before.
QImage loadChartFile(const QString &path)
{
    QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
    return reader.read();
}

// A JPEG cut short still decodes, with the missing part painted grey; such a chart is not shown.
bool isCompleteJpeg(const QByteArray &bytes)
{
    qsizetype end = bytes.size();
    while (end > 0 && bytes.at(end - 1) == '\0')
        --end;
    return bytes.startsWith("\xFF\xD8") && end >= 4 && bytes.at(end - 2) == '\xFF'
        && bytes.at(end - 1) == '\xD9';
}

} // namespace

PeriodReader::PeriodReader(QString directory)
    : m_tempChartPath(directory + u"/temp.jpg"_s)
{ }

QString PeriodReader::TempChartPath() const
{
    return m_tempChartPath;
}

std::optional<PeriodReading> PeriodReader::Read(int number) const
{
    const std::unique_ptr<QIODevice> articleItem = OpenItem(ArticleItemName(number));
    const std::unique_ptr<QIODevice> chartItem = OpenItem(ChartItemName(number));

    QStringList lines;
    try {
        lines = DecodeArticleLines(articleItem->readAll());
    } catch (const std::exception &) {
        return std::nullopt;
    }

    const QByteArray chartBytes = chartItem->readAll();
    QImage chart;
    const bool written = Platform::ReplaceFileContents(m_tempChartPath, chartBytes);
    if (isCompleteJpeg(chartBytes)) {
        if (written)
            chart = loadChartFile(m_tempChartPath);
        // A program installed where its user may not write still shows its charts.
        if (chart.isNull())
            chart = QImage::fromData(chartBytes, "JPEG");
    }

    return PeriodReading { JoinArticleLines(lines), chart };
}

} // namespace Content
