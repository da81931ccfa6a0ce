// The diagnostic entries of a process with their levels, for the program that
// runs the pipeline: it learns why a filter or a stand-in gave up without
// parsing the debug output. Entries are delivered on the thread that writes
// them, so an observer can tell which of its workers wrote one.
#pragma once

#include <string>

namespace platform {

// Called for every entry at a level of 2 or below (errors); the observer must
// not write entries itself. Null removes it.
typedef void (*DiagnosticObserver)(int level, const std::string& text);
void SetDiagnosticObserver(DiagnosticObserver observer);

// Hands an entry to the observer, when there is one.
void NoteDiagnostic(int level, const std::string& text);

}  // namespace platform
