#include "Fonts.h"

#include <algorithm>
#include <iterator>

namespace Widgets {

QStringList installedFamilies(
    const QStringList &preferred, QFontDatabase::WritingSystem writingSystem)
{
    // One listing, checked in memory: asking for each family by name costs a lookup per name.
    const QStringList installed = QFontDatabase::families();
    QStringList families;
    std::copy_if(preferred.cbegin(), preferred.cend(), std::back_inserter(families),
        [&installed](
            const QString &family) { return installed.contains(family, Qt::CaseInsensitive); });
    if (families.isEmpty()) {
        const QStringList offered = QFontDatabase::families(writingSystem);
        families = offered.isEmpty() ? preferred : QStringList { offered.constFirst() };
    }
    return families;
}

} // namespace Widgets
