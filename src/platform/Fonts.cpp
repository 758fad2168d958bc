#include "Fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace Platform {

namespace {

// The preferred families that are installed, in order of preference, or else the first
// Simplified-Chinese family the system offers. Only installed families go into the font: Qt
// looks up every family a font names, each time it makes an engine for it, and a family that is
// not installed sends it through the system's whole list of substitutes.
QStringList chineseFamilies()
{
    const QStringList preferred { u"微软雅黑"_s, u"Microsoft YaHei"_s, u"Noto Sans CJK SC"_s };
    // One listing, checked in memory: asking for each family by name costs a lookup per name.
    const QStringList installed = QFontDatabase::families();
    QStringList families;
    std::copy_if(preferred.cbegin(), preferred.cend(), std::back_inserter(families),
        [&installed](
            const QString &family) { return installed.contains(family, Qt::CaseInsensitive); });
    if (families.isEmpty()) {
        const QStringList offered = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        families = offered.isEmpty() ? preferred : QStringList { offered.constFirst() };
    }
    return families;
}

} // namespace

QFont chineseUiFont(int pixelSize)
{
    static const QStringList families = chineseFamilies();
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace Platform
