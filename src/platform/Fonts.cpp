#include "Fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Platform {

namespace {

QStringList chineseFamilies()
{
    QStringList families { u"微软雅黑"_s, u"Microsoft YaHei"_s, u"Noto Sans CJK SC"_s };
    const bool anyInstalled = std::any_of(families.cbegin(), families.cend(),
        [](const QString &family) { return QFontDatabase::hasFamily(family); });
    if (!anyInstalled) {
        const QStringList offered = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        if (!offered.isEmpty())
            families.append(offered.constFirst());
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
