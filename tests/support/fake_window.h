// A stand-in for the main window in conversion tests: it holds the two names its fields would
// show and records everything the run reports.
#pragma once

#include <string>
#include <vector>

#include "conversion/block_transfer.h"
#include "conversion/conversion_report.h"

namespace fixtures {

class FakeWindow : public TConversionReport {
 public:
  FakeWindow(std::string source, std::string destination)
      : source(std::move(source)), destination(std::move(destination)) {
    SetConversionReport(this);
  }
  ~FakeWindow() { SetConversionReport(nullptr); }
  FakeWindow(const FakeWindow&) = delete;
  FakeWindow& operator=(const FakeWindow&) = delete;

  void SetBrowseEnabled(bool enabled) override { browseEnabled = enabled; }
  void SetStepperEnabled(bool enabled) override { stepperEnabled = enabled; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void AppendLogLine(const std::string& line) override { log.push_back(line); }
  void SetStatusText(const std::string& text) override {
    status = text;
    statusHistory.push_back(text);
  }

  std::string source;
  std::string destination;
  bool browseEnabled = false;
  bool stepperEnabled = true;
  std::vector<std::string> messages;
  std::vector<std::string> log{"Memo1"};
  std::string status = "Label4";
  std::vector<std::string> statusHistory;
};

}  // namespace fixtures
