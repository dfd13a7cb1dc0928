// What makes a p-System name legal, one rule for the names read from a directory and the names
// written to one, and the letter case the p-System ignores when it looks a name up.
#pragma once

#include <string>
#include <string_view>

namespace volume {

// A name is 1 to 15 characters (a volume's 1 to 7) of printable ASCII without a space. No stored
// name holds : = ? , $ or [, which the Filer takes apart as volume, size or wildcard syntax: a
// directory with one is damaged. ] and # a p-System may have let through, so a name read with them
// is taken; the names made here leave them out as well, since the Filer reads ] as the end of a
// size and # as a unit number, and such a name could not be typed back to it.
enum class NameCharacter { Legal, AvoidedInNewNames, Illegal };
NameCharacter ClassifyNameCharacter(char c);
bool LegalNameLength(std::size_t length, int maxLength);

// Why a name read from a directory is damaged, by its length byte `storedLength` and the
// characters read, or "".
std::string StoredNameProblem(std::string_view name, int storedLength, int maxLength);
// Whether StoredNameProblem has nothing to tell, without building its words: every unused slot of
// every directory read is asked.
bool StoredNameSound(std::string_view name, int storedLength, int maxLength);

// Why a name cannot be written, or "".
std::string FileNameProblem(std::string_view name);
std::string VolumeNameProblem(std::string_view name);

// A file name as the volume stores it: upper-cased.
std::string VolumeFileName(std::string_view name);
// The p-System finds a file by its name ignoring letter case.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace volume
