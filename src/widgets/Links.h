#pragma once

#include <QUrl>

#include <functional>

class QObject;

namespace Platform {

/// Hands \a url to the desktop, which opens it in the user's default browser, and returns at
/// once. When nothing takes the link, \a failed is called: right away when no opener can be
/// started, or later from the event loop, while \a context lives, when the opener gives up in
/// its first seconds (xdg-open's exit status, on Linux). An opener still at work after that has
/// handed the link on; it is not waited for, and it goes on when the program ends. Each call is
/// a request of its own.
void openLink(const QUrl &url, QObject *context, std::function<void()> failed);

} // namespace Platform
