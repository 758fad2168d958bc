#pragma once

#include <QFont>
#include <QString>

#include <initializer_list>

namespace Widgets {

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

    /// Sets \a font as the font of each widget class in \a kinds, in place of the platform
    /// theme's (QApplication::setFont() with a class name), through every change of style.
    static void setFontOfKinds(const QFont &font, std::initializer_list<const char *> kinds);
};

} // namespace Widgets
