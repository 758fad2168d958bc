#pragma once

#include <QObject>
#include <QStringList>
#include <QStringView>

class QWidget;

/// How the program prepares itself before it builds its window: the one start-up the program,
/// its snapshot tool and its benchmark share, so that all three show the same window.
namespace Startup {

/// The theme the program carries and applies.
inline constexpr QStringView ThemeName = u"Iceberg Classico";
/// The program's title: the caption of its error boxes.
inline constexpr QStringView ApplicationTitle = u"Quorvane";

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

/// While it lives, an end requested from outside (a logout, Ctrl+C, a closed terminal, the session
/// ending) ends the program whatever it shows: open boxes close, no other box is shown, and the
/// window closes as its close button closes it. Made first, so no start-up box holds an end up.
class EndWatch : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EndWatch)

public:
    explicit EndWatch(QObject *parent = nullptr);
    ~EndWatch() override;

    /// Whether an end was requested: then the program builds no window.
    bool requested() const { return m_requested; }

    /// The watch that lives now, if any.
    static EndWatch *current();

private:
    void end();

    bool m_requested = false;
};

/// Shows \a window and runs the event loop until it closes; returns the program's exit code.
/// Ends come through the EndWatch that lives, or one of its own.
int runWindow(QWidget &window);

/// Applies the carried theme called \a name, compared without regard to case. When there is no
/// such theme the standard look stays and, with MissingTheme::ShowError, an error box says so.
bool TrySetStyle(QStringView name, MissingTheme missing = MissingTheme::ShowError);

} // namespace Startup
