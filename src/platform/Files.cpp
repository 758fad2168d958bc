#include "Files.h"

#include "Files_p.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace Platform {

namespace FileNaming {

QString unfinishedPrefix(const QString &fileName)
{
    return u'.' + fileName + u".~writing-"_s;
}

bool isUnfinishedName(const QString &candidate, const QString &fileName)
{
    const QString prefix = unfinishedPrefix(fileName);
    if (candidate.size() != prefix.size() + 6 || !candidate.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < candidate.size(); ++i) {
        const QChar c = candidate.at(i);
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

} // namespace FileNaming

std::optional<QString> directoryOfExecutable(QByteArrayView executable)
{
    const qsizetype slash = executable.lastIndexOf('/');
    if (!executable.startsWith('/') || slash < 0)
        return std::nullopt;
    const QByteArrayView folder = slash == 0 ? executable.first(1) : executable.first(slash);
    QString name = QFile::decodeName(folder.toByteArray());
    // A name the file-name encoding cannot carry comes back changed; a path made from it would
    // lead somewhere else, or nowhere.
    if (QFile::encodeName(name) != folder)
        return std::nullopt;
    return name;
}

} // namespace Platform
