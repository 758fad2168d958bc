#pragma once

#include <QStringView>

/// How the program prepares itself before it builds its window: the one start-up the program,
/// its snapshot tool and its benchmark share, so that all three show the same window.
namespace Startup {

/// The theme the program carries and applies.
inline constexpr QStringView ThemeName = u"Iceberg Classico";
/// The program's title: the caption of its error boxes.
inline constexpr QStringView ApplicationTitle = u"Quorvane";
/// The height of the window font in pixels; the article panels use PanelFontPixels.
inline constexpr int WindowFontPixels = 13;
inline constexpr int PanelFontPixels = 16;

enum class Look {
    Theme, ///< the carried theme, as the program runs
    Standard, ///< Qt's standard look, as when the theme is missing
};

/// What to do when the theme cannot be applied.
enum class MissingTheme {
    ShowError, ///< the error box "Style 'NAME' not found", as the program does
    Quiet, ///< nothing: for tools that have no one to answer a box
};

/// Prepares the running application: the window icon and the desktop entry's name, the window
/// font for every control, the look and the title. May be called again to change the look.
void PrepareApplication(Look look = Look::Theme, MissingTheme missing = MissingTheme::ShowError);

/// Applies the carried theme called \a name, compared without regard to case. When there is no
/// such theme the standard look stays and, with MissingTheme::ShowError, an error box says so.
bool TrySetStyle(QStringView name, MissingTheme missing = MissingTheme::ShowError);

} // namespace Startup
