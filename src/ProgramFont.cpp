/*
 * Builds the program's Chinese font at a given pixel size from one family list shared by every
 * size.
 */
#include "ProgramFont.h"

#include "Fonts.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace ProgramFont {

QFont chinese(int pixelSize)
{
    // Being static, this list is worked out on the first call only and reused by each later call.
    static const QStringList families
        = Widgets::installedFamilies({ u"微软雅黑"_s, u"Microsoft YaHei"_s, u"Noto Sans CJK SC"_s },
            QFontDatabase::SimplifiedChinese);
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace ProgramFont
