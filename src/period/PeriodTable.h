#pragma once

#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

namespace Period {

/// One of the twelve two-hour periods of the day. Every text is shown exactly as written.
struct PeriodEntry
{
    int Number; ///< 1 (子时) to 12 (亥时), in the order of the day
    QStringView ListCaption; ///< row text of the period list
    std::array<QStringView, 2>
        HourMarkers; ///< the period's two hours as they appear in a time text
    QStringView HeaderLine; ///< clock panel: hours, animal, five elements
    QStringView DescriptionLine; ///< clock panel: classical names
    QStringView MeridianLine; ///< clock panel: the governing meridian
    QStringView Meridian; ///< full name of the governing meridian
};

inline constexpr int PeriodCount = 12;

/// The twelve periods in the order of the day, starting with 子时 at 23:00 of the previous day.
/// Row i holds period number i + 1.
extern const std::array<PeriodEntry, PeriodCount> PeriodTable;

/// The period whose hour marker occurs in a time text made by FormatTimeText(), or no period
/// for a text that carries no hour marker.
std::optional<int> PeriodOfTimeText(QStringView timeText);

/// The period of a clock hour 0..23. Throws std::out_of_range for any other hour. The rule the
/// period table's hour markers follow; the tests and the soak run check the panel's lines by it.
int PeriodOfHour(int hour);

/// The twelve list captions in table order.
QStringList ListCaptions();

/// The row of period \a number (1..12). Throws std::out_of_range for any other number.
const PeriodEntry &Entry(int number);

} // namespace Period
