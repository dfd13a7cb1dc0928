// What a listing says of a damaged directory.
#include "volume/entry_marks.h"

#include <algorithm>

#include "volume/counted.h"

namespace volume {

// Splits a directory check's findings into damage and notes by each problem's flag, and words them
// for display. ProblemsBySlot builds the message lists in the form DamageMark takes, while
// ProblemCount works on the ungrouped list, so problems of the volume entry are counted though
// they mark no slot.
bool IsNote(const DirectoryProblem& problem) { return problem.note; }

// Searching backwards from position 0 can match only at the start, making this a prefix test.
bool IsNoteText(const std::string& line) { return line.rfind("note: ", 0) == 0; }

std::map<int, std::vector<std::string>> ProblemsBySlot(const std::vector<DirectoryProblem>& problems) {
  std::map<int, std::vector<std::string>> bySlot;
  for (const DirectoryProblem& problem : problems) {
    if (problem.slot != 0 && !IsNote(problem)) bySlot[problem.slot].push_back(problem.message);
  }
  return bySlot;
}

std::string DamageMark(const std::vector<std::string>& problems,
                       const std::function<std::string(const std::string&)>& shown) {
  if (problems.empty()) return "";
  std::string mark = "damaged: " + shown(problems[0]);
  if (problems.size() > 1) mark += " (and " + std::to_string(problems.size() - 1) + " more)";
  return mark;
}

std::string ProblemCount(const std::vector<DirectoryProblem>& problems) {
  const int notes = static_cast<int>(std::count_if(problems.begin(), problems.end(), IsNote));
  const int real = static_cast<int>(problems.size()) - notes;
  // An empty list also ends here, as a count of zero problems.
  if (notes == 0) return Counted(real, "problem");
  if (real == 0) return Counted(notes, "note");
  return Counted(real, "problem") + " and " + Counted(notes, "note");
}

}  // namespace volume
