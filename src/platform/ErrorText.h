#pragma once

#include <QString>

#include <exception>

namespace Platform {

/// The message of an error, as the user is told it: the program's own errors give theirs; out
/// of memory and anything unknown get a text of the program's.
QString errorMessage(std::exception_ptr error);

/// The text the error box shows for an error: its message, with a full stop added when the
/// last character comes after "." in character-code order; Chinese text gets its own full stop,
/// and none after a mark of its own.
QString errorBoxText(const QString &message);

} // namespace Platform
