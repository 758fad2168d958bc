#pragma once

namespace Platform {

/// Sets back what a parent hands the program at exec that the program does not rely on: an
/// ignored SIGCHLD, with which the system reaps the program's children itself (the link opener
/// among them, whose answer is then lost), and a SIGPIPE at its default, with which the first
/// line written to an output pipe whose reader has gone ends the program. Call it first thing in
/// main(), before any child or thread is started.
void resetInheritedSignals();

} // namespace Platform
