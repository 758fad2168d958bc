#pragma once

#include <QStringList>
#include <QStringView>

class TForm1;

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
/// When this Qt cannot read the pictures the program carries, an error box says which.
void prepareApplication(Look look = Look::Theme, MissingTheme missing = MissingTheme::ShowError);

/// Shows \a window and runs the event loop until it closes; returns the program's exit code. A
/// request from outside to end (a logout, Ctrl+C in a terminal) and the end of the desktop
/// session close the window the way its close button does.
int runWindow(TForm1 &window);

/// The picture formats the program's pictures come in that this Qt cannot read, by name.
QStringList missingImageFormats();

/// Applies the carried theme called \a name, compared without regard to case. When there is no
/// such theme the standard look stays and, with MissingTheme::ShowError, an error box says so.
bool TrySetStyle(QStringView name, MissingTheme missing = MissingTheme::ShowError);

} // namespace Startup
