// Counting a batch's outcomes by exit code, and the one line that tells them.
#include "cli/tally.h"

#include "cli/command_support.h"

namespace cli {

void Tally::Count(int code, const std::string& why) {
  if (code == Done) {
    ++succeeded_;
  } else if ((code == Refused && middle_ == "refused") || (code == ProblemsFound && middle_ == "damaged")) {
    ++middleCount_;
    if (!why.empty()) ++reasons_[why];
  } else {
    ++failed_;
  }
}

std::string Tally::Line() const {
  std::string reasons;
  for (const auto& [why, count] : reasons_) {
    // One reason for all is said alone; several are each counted.
    const bool alone = reasons_.size() == 1 && count == middleCount_;
    reasons += (reasons.empty() ? "" : ", ") + (alone ? "" : std::to_string(count) + " ") + why;
  }
  return std::to_string(succeeded_) + " " + done_ + ", " + std::to_string(middleCount_) + " " + middle_ +
         (reasons.empty() ? "" : " (" + reasons + ")") + ", " + std::to_string(failed_) + " failed";
}

void Tally::Tell(Reporter& reporter, std::size_t images) const {
  if (images > 1) reporter.Note(Line());
}

}  // namespace cli
