#pragma once

#include <QString>
#include <QUrl>

namespace Platform {

/// The web address "http://HOST/?qq=VALUE". The host is fixed by the build and the value is
/// only ever the query: whatever it holds, it cannot change where the link leads.
QUrl queryLink(const QString &host, const QString &value);

/// Hands \a url to the desktop, which opens it in the user's default browser. Returns false when
/// the desktop could not take it (no browser is set up); what a browser then does with the link
/// is its own affair.
bool openLink(const QUrl &url);

} // namespace Platform
