#pragma once
// The installer's and the pack format's refusals are written in English: the log keeps
// them so, and callers and tests compare them. What a user reads is this, in the
// interface's language.

#include <QString>

namespace zorva {

// The refusal in the interface's language. A text that is not one of the installer's
// own (an already translated one, a system error's wording) comes back unchanged;
// translated refusals keep the details they quote (names, paths, the system's reason).
// A sentence of its own, so it starts with a capital letter.
QString packFailureText(const QString& message);
// The refusal is one that fetching or installing the same file again cannot change
// (its signature, its format, what its manifest says).
bool packRefusalIsFinal(const QString& message);

} // namespace zorva
