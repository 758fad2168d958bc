#pragma once

#include <QUrl>

#include <functional>

class QObject;

namespace Widgets {

/// Hands \a url to the desktop's browser and returns at once. \a failed is called when nothing
/// takes it: at once, or from the event loop while \a context lives when the opener gives up in
/// its first seconds. An opener still working then has handed the link on, and outlives us.
/// Each call asks the opener; but while \a failed runs for a link of \a context (its box is
/// shown), the failures of that link join it, and so do those of the calls made before it
/// returned: one box for however many clicks.
void openLink(const QUrl &url, QObject *context, std::function<void()> failed);

} // namespace Widgets
