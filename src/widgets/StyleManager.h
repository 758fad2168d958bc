#pragma once

#include <QString>

namespace Platform {

/// Switches the application between a style sheet and Qt's standard look.
class StyleManager
{
public:
    /// Draws every widget of the application with the style sheet \a sheet, over Qt's Fusion
    /// style, and remembers \a name as the style in force.
    static void applyStyleSheet(const QString &name, const QString &sheet);

    /// The name of the style in force, empty for the standard look.
    static QString activeStyleName();

    /// Goes back to the standard look: no style sheet, the style the application started with.
    static void resetToStandardLook();
};

} // namespace Platform
