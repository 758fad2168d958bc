#pragma once

// What each system's implementation of the window's fit to its screen provides.

#include "ScreenFit.h"

#include <QByteArrayView>

#include <optional>

namespace Platform::ScreenFitSystem {

/// The facts of the screen a new window of the program opens on, read through the system's own
/// calls; none where the system does not tell.
std::optional<ScreenFacts> readScreen();

#ifndef Q_OS_WIN
/// The density the X resources give (their "Xft.dpi" line), as Qt reads it: a whole number, or
/// a fraction rounded.
std::optional<int> dpiFromResources(QByteArrayView resources);

/// The density an XSETTINGS manager gives (its "Xft/DPI" setting, in 1024ths of a dot per inch);
/// none for settings that are cut short or malformed.
std::optional<int> dpiFromXSettings(QByteArrayView settings);
#endif

} // namespace Platform::ScreenFitSystem
