// The line a batch of several images ends with on standard error ("499 converted, 1 refused
// (already in block order), 0 failed"), so that a refusal or failure never scrolls away.
#pragma once

#include <map>
#include <string>

namespace cli {

class Reporter;

class Tally {
 public:
  // `done` names a success ("converted", "read"); `middle` the outcome between success and
  // failure the command has: "refused" (a refused code) or "damaged" (a damaged directory).
  Tally(std::string done, std::string middle) : done_(std::move(done)), middle_(std::move(middle)) {}
  // One image's exit code; a refusal may say why in a few words.
  void Count(int code, const std::string& why = "");
  std::string Line() const;
  // Tells the line when more than one image was given.
  void Tell(Reporter& reporter, std::size_t images) const;

 private:
  std::string done_;
  std::string middle_;
  int succeeded_ = 0;
  int middleCount_ = 0;
  int failed_ = 0;
  std::map<std::string, int> reasons_;
};

}  // namespace cli
