#pragma once

#include <QString>
#include <QUrl>

namespace Platform {

/// The web address "http://HOST/?qq=VALUE". The host is fixed by the build and the value is
/// only ever the query: whatever it holds, it cannot change where the link leads.
QUrl QueryLink(const QString &host, const QString &value);

/// Hands \a url to the desktop, which opens it in the user's default browser. What the desktop
/// does with it is its own affair; nothing comes back.
void OpenLink(const QUrl &url);

} // namespace Platform
