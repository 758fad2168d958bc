#pragma once

#include <QUrl>

#include <functional>

class QObject;

namespace Widgets {

/// Hands \a url to the desktop's browser and returns at once. \a failed is called when nothing
/// takes it: at once, or from the event loop while \a context lives when the opener gives up in
/// its first seconds. An opener still working then has handed the link on, and outlives us.
void openLink(const QUrl &url, QObject *context, std::function<void()> failed);

} // namespace Widgets
