#pragma once

#include <QString>
#include <QStringList>

class QDateTime;

namespace Period {

/// The time text of the clock panel, "yyyy年mm月dd日 hh时nn分ss秒" with mm the month and nn the
/// minute, for a local date and time.
QString FormatTimeText(const QDateTime &localTime);

/// The lines of the clock panel for a time text: the text itself, then the period's header line,
/// a line of one space, its description line, another line of one space and its meridian line.
/// A text without an hour marker yields the time text alone.
QStringList ComposeClockLines(const QString &timeText);

} // namespace Period
