#pragma once

#include "OwnedFile.h"

#include <QImage>
#include <QString>

#include <optional>

namespace Content {

/// What the reader shows for one period: its article and its meridian chart.
struct PeriodReading
{
    QString article; ///< the decoded article, every line ending in CR LF
    QImage chart; ///< the chart; null when it could not be decoded
};

/// Reads a period's article and chart. The chart passes through a file in the program's folder,
/// "temp.jpg", which removeChartFile() takes away again when the window closes.
class PeriodReader
{
public:
    /// A reader that keeps the chart file in \a directory; with no directory there is no file
    /// and the charts are shown from memory.
    explicit PeriodReader(std::optional<QString> directory);

    /// Where the chart file stands; none without a directory.
    std::optional<QString> TempChartPath() const;

    /// Reads period \a number (1..12). A missing item throws ItemNotFound before anything changes.
    /// The chart is shown from what the chart file holds, read through the reader's own handle,
    /// or from the item where the file cannot be written.
    PeriodReading read(int number);

    /// Removes the chart file the reader wrote while it still holds that chart, and charts and
    /// unfinished chart files left by earlier runs; anything else stays.
    void removeChartFile();

private:
    Platform::OwnedFile m_chartFile;
};

} // namespace Content
