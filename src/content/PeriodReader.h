#pragma once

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

/// Reads a period's article and chart. The chart passes through a file next to the program,
/// TempChartPath(), which the window deletes when it closes.
class PeriodReader
{
public:
    /// A reader that keeps the chart file in \a directory.
    explicit PeriodReader(QString directory);

    /// "temp.jpg" in the reader's directory.
    QString TempChartPath() const;

    /// Reads period \a number (1..12). Both items are opened before anything else: a missing
    /// item throws ItemNotFound and changes nothing. Returns no reading when the article cannot
    /// be decoded. The chart is written to TempChartPath() and loaded back from there; when the
    /// file cannot be written or read, it is decoded from the item's own bytes instead.
    std::optional<PeriodReading> Read(int number) const;

private:
    QString m_tempChartPath;
};

} // namespace Content
