#pragma once

#include <functional>

class QWidget;

namespace Widgets {

/// Runs \a action when \a widget is first shown, before the widget's own handling of that show:
/// work that only a shown widget needs (laying out a long text, say) waits until then.
void whenFirstShown(QWidget *widget, std::function<void()> action);

} // namespace Widgets
