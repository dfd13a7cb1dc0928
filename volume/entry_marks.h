// What a listing says of a damaged directory: which entries are damaged and how, and how many
// problems and notes the check found; ls and the page mark entries alike.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "volume/directory.h"

namespace volume {

// A note tells of something odd that does no harm; it marks no entry and fails no check.
bool IsNote(const DirectoryProblem& problem);
// Whether a line of a file's reading (FileReading::warnings) is a note rather than a warning.
bool IsNoteText(const std::string& line);

// Each entry's problems by its slot, notes and the volume's own problems left out.
std::map<int, std::vector<std::string>> ProblemsBySlot(const std::vector<DirectoryProblem>& problems);

// "damaged: FIRST (and 2 more)" for an entry with problems, its first made fit to show by `shown`;
// empty for a sound entry.
std::string DamageMark(const std::vector<std::string>& problems,
                       const std::function<std::string(const std::string&)>& shown);

// "2 problems", "1 note", "1 problem and 3 notes".
std::string ProblemCount(const std::vector<DirectoryProblem>& problems);

}  // namespace volume
