#pragma once

#include <QIcon>
#include <QList>
#include <QSize>
#include <QString>

namespace Widgets {

/// One picture file of an icon, drawn for one size.
struct IconFile
{
    QSize size;
    QString path;
};

/// An icon made of one picture per size, each file read only when its size is first asked for:
/// Qt's own icons read every file they are given at once, and a desktop that wants one size
/// should not wait for eight to be decoded.
QIcon iconFromFiles(QList<IconFile> files);

} // namespace Widgets
