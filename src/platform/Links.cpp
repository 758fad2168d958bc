/*
 * Builds an http link to a given host with a qq query, and hands links to Qt's desktop services to
 * open.
 */
#include "Links.h"

#include <QDesktopServices>

using namespace Qt::Literals::StringLiterals;

namespace Platform {

QUrl queryLink(const QString &host, const QString &value)
{
    QUrl url;
    url.setScheme(u"http"_s);
    url.setHost(host, QUrl::StrictMode);
    url.setPath(u"/"_s);
    url.setQuery(u"qq="_s + value);
    return url;
}

bool openLink(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace Platform
