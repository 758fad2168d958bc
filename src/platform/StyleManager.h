#pragma once

#include <QStringList>
#include <QStringView>

namespace Platform {

/// Applies the visual styles the program carries. A style is a Qt style sheet carried as a
/// resource under :/items/VCLSTYLE/; its first line names it: a comment "Style: NAME".
class StyleManager
{
public:
    /// Applies the carried style called \a name, compared without regard to case. When no such
    /// style is carried the standard look stays and, if \a showErrorDialog, an error box says so.
    static bool TrySetStyle(QStringView name, bool showErrorDialog = true);

    /// The names of the carried styles.
    static QStringList StyleNames();

    /// The name of the style in force, empty for the standard look.
    static QString ActiveStyleName();

    /// Goes back to the standard look.
    static void ResetToStandardLook();
};

} // namespace Platform
