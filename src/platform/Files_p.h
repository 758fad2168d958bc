#pragma once

// What the systems' implementations of the program's file share.

#include <QString>
#include <QtGlobal>

namespace Platform::FileNaming {

/// A file at the name is only ever read to recognise it; nothing the program writes is larger.
inline constexpr qint64 MaxRecognisedSize = 4 * 1024 * 1024;

/// The unfinished files made on the way to the name "NAME": ".NAME.~writing-" and six letters or
/// digits. Hidden, and unlike anything a person names a copy of a file.
QString unfinishedPrefix(const QString &fileName);
bool isUnfinishedName(const QString &candidate, const QString &fileName);

} // namespace Platform::FileNaming
