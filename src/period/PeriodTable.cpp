/*
 * Holds the fixed table of the twelve two-hour periods and answers lookups on it: from a formatted
 * time text by its hour markers, from a clock hour by arithmetic, and from a period number by row
 * index. Out-of-range input throws std::out_of_range with a message naming the bad value.
 */
#include "PeriodTable.h"

#include <stdexcept>
#include <string>

namespace Period {

// clang-format off
// One row per period; the texts are shown exactly as they stand, so keep each on its own line.
const std::array<PeriodEntry, PeriodCount> PeriodTable { {
    { 1, u"子时 ( 23时至01时)", { u"23时", u"00时" },
      u"【子时】 23:00-00:59（鼠），五行为“水”。",
      u"【子时】夜半，又名子夜、中夜：十二时辰的第一个时辰。（23时至01时）。",
      u"【子时】胆经当令", u"足少阳胆经" },
    { 2, u"丑时 ( 01时至03时)", { u"01时", u"02时" },
      u"【丑时】 01:00-02:59（牛），五行为“土、金、水”。",
      u"【丑时】鸡鸣，又名荒鸡：十二时辰的第二个时辰。（01时至03时）。",
      u"【丑时】肝经当令", u"足厥阴肝经" },
    { 3, u"寅时 ( 03时至05时)", { u"03时", u"04时" },
      u"【寅时】 03:00-04:59（虎），五行为“木、火”。",
      u"【寅时】平旦，又称黎明、早晨、日旦等：时是夜与日的交替之际。（03时至05时）。",
      u"【寅时】肺经当令", u"手太阴肺经" },
    { 4, u"卯时 ( 05时至07时)", { u"05时", u"06时" },
      u"【卯时】 05:00-06:59（兔），五行为“木”。",
      u"【卯时】日出，又名日始、破晓、旭日等：指太阳刚刚露脸，冉冉初升的那段时间。（05时至07时）。",
      u"【卯时】大肠经当令", u"手阳明大肠经" },
    { 5, u"辰时 ( 07时至09时)", { u"07时", u"08时" },
      u"【辰时】 07:00-08:59（龙），五行为“土、水、木”。",
      u"【辰时】食时，又名早食等：古人“朝食”之时也就是吃早饭时间，（07时至09时）。",
      u"【辰时】胃经当令", u"足阳明胃经" },
    { 6, u"巳时 ( 09时至11时)", { u"09时", u"10时" },
      u"【巳时】 09:00-10:59（蛇），五行为“火、金”。",
      u"【巳时】隅中，又名日禺等：临近中午的时候称为隅中。（09 时至11时）。",
      u"【巳时】脾经当令", u"足太阴脾经" },
    { 7, u"午时 ( 11时至13时)", { u"11时", u"12时" },
      u"【午时】 11:00-12:59（马），五行为“火、土”。",
      u"【午时】日中，又名日正、中午等：（11时至13时）。",
      u"【午时】心经当令", u"手少阴心经" },
    { 8, u"未时 ( 13时至15时)", { u"13时", u"14时" },
      u"【未时】 13:00-14:59（羊），五行为“土、火、木”。",
      u"【未时】日昳，又名日跌、日央等：太阳偏西为日跌。（13时至15时）。",
      u"【未时】小肠经当令", u"手太阳小肠经" },
    { 9, u"申时 ( 15时至17时)", { u"15时", u"16时" },
      u"【申时】 15:00-16:59（猴），五行为“金、水”。",
      u"【申时】哺时，又名日铺、夕食等：（15时至17时）。",
      u"【申时】膀胱经当令", u"足太阳膀胱经" },
    { 10, u"酉时 ( 17时至19时)", { u"17时", u"18时" },
      u"【酉时】 17:00-18:59（鸡），五行为“金”。",
      u"【酉时】日入，又名日落、日沉、傍晚：意为太阳落山的时候。（17时至19时）。",
      u"【酉时】肾经当令", u"足少阴肾经" },
    { 11, u"戌时 ( 19时至21时)", { u"19时", u"20时" },
      u"【戌时】 19:00-20:59（狗），五行为“土、金、火”。",
      u"【戌时】黄昏，又名日夕、日暮、日晚等：此时太阳已落山，天将黑未黑。天地昏黄，万物朦胧，故称黄昏。（19时至21时）。",
      u"【戌时】心包经当令", u"手厥阴心包经" },
    { 12, u"亥时 ( 21时至23时)", { u"21时", u"22时" },
      u"【亥时】 21:00-22:59（猪），五行为“水、木”。",
      u"【亥时】人定，又名定昏等：此时夜色已深，人们已经停止活动，安歇睡眠了。人定也就是人静。（21时至23时）。",
      u"【亥时】三焦经当令", u"手少阳三焦经" },
} };
// clang-format on

std::optional<int> PeriodOfTimeText(QStringView timeText)
{
    // Every marker ends in 时, which a time text holds only right after the hour, so the
    // digits of the day or the minutes can never match.
    for (const PeriodEntry &entry : PeriodTable) {
        // Rows are tried in table order, and the first marker found returns that row's number. The
        // 24 markers name 24 different hours, so at most one row can match a formatted text; for
        // example, a text holding 14时 stops at row 8, 未时.
        for (QStringView marker : entry.HourMarkers) {
            if (timeText.contains(marker))
                return entry.Number;
        }
    }
    return std::nullopt;
}

int PeriodOfHour(int hour)
{
    // Checked before the formula, which would otherwise quietly give hour 24 period 1.
    if (hour < 0 || hour > 23)
        throw std::out_of_range("时钟的小时数 " + std::to_string(hour)
            + " 不在 0 到 23 之间。这是程序的错误，请告知发布者。");
    // Pairs hours so each period starts on an odd hour, with 23 wrapping to 子时: 23 gives 24/2=12,
    // 12%12=0, so 1; 0 gives 0, so 1; 1 gives 1, so 2; 22 gives 11, so 12.
    return (hour + 1) / 2 % PeriodCount + 1;
}

QStringList ListCaptions()
{
    QStringList captions;
    captions.reserve(PeriodCount);
    for (const PeriodEntry &entry : PeriodTable)
        captions.append(entry.ListCaption.toString());
    return captions;
}

const PeriodEntry &Entry(int number)
{
    if (number < 1 || number > PeriodCount)
        throw std::out_of_range("时辰序号 " + std::to_string(number)
            + " 不在 1 到 12 之间。这是程序的错误，请告知发布者。");
    // Numbers are 1-based and rows 0-based, so number 1 (子时) reads row 0.
    return PeriodTable[static_cast<std::size_t>(number - 1)];
}

} // namespace Period
