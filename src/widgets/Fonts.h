#pragma once

#include <QFontDatabase>
#include <QStringList>

namespace Platform {

/// The \a preferred families that are installed, in order of preference; when none is, the first
/// family the system offers for \a writingSystem. A font should name only these: Qt looks up
/// every family a font names, each time it makes an engine for it, and a family that is not
/// installed sends it through the system's whole list of substitutes.
QStringList installedFamilies(
    const QStringList &preferred, QFontDatabase::WritingSystem writingSystem);

} // namespace Platform
