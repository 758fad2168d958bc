#pragma once

#include <QFontDatabase>
#include <QStringList>

namespace Widgets {

/// The \a preferred families that are installed, or else the first one offered for \a
/// writingSystem: a font that names a family not installed sends Qt through every substitute
/// each time it makes an engine for it.
QStringList installedFamilies(
    const QStringList &preferred, QFontDatabase::WritingSystem writingSystem);

} // namespace Widgets
