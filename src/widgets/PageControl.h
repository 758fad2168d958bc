#pragma once

#include <QTabWidget>

namespace Widgets {

/// Pages with their tabs drawn as a row of buttons, the selected one pressed, in whatever look
/// the application has: a theme's style sheet draws them its own way, the standard look as push
/// buttons of the application's style.
class PageControl : public QTabWidget
{
    Q_OBJECT

public:
    explicit PageControl(QWidget *parent = nullptr);
};

} // namespace Widgets
