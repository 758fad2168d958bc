/*
 * Formats a local time as the clock panel's zero-padded Chinese date-time text, then builds the
 * panel's lines from the table row of the period whose hour marker that text holds.
 */
#include "ClockText.h"

#include "PeriodTable.h"

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace Period {

QString FormatTimeText(const QDateTime &localTime)
{
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    // Padding to two digits makes the hour read exactly like a marker: 9:05:07 gives 09时05分07秒,
    // whose 09时 matches 巳时.
    const auto twoDigits = [](int value) { return QString::number(value).rightJustified(2, u'0'); };
    return QString::number(date.year()).rightJustified(4, u'0') % u"年" % twoDigits(date.month())
        % u"月" % twoDigits(date.day()) % u"日 " % twoDigits(time.hour()) % u"时"
        % twoDigits(time.minute()) % u"分" % twoDigits(time.second()) % u"秒";
}

QStringList ComposeClockLines(const QString &timeText)
{
    QStringList lines { timeText };
    const std::optional<int> period = PeriodOfTimeText(timeText);
    if (!period)
        return lines;
    const PeriodEntry &entry = Entry(*period);
    // The spacer lines hold a single space, not nothing, so that no line of the panel is empty.
    lines << entry.HeaderLine.toString() << u" "_s << entry.DescriptionLine.toString() << u" "_s
          << entry.MeridianLine.toString();
    return lines;
}

} // namespace Period
