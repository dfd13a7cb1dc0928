// What the conversion core shows while it works. The window implements it; the core only calls
// it, and never asks the window for anything.
#pragma once

#include <string>

class TConversionReport {
 public:
  virtual void AppendLogLine(const std::string& line) = 0;  // one new last line of the log
  virtual void SetStatusText(const std::string& text) = 0;  // the status label
  virtual void SetBrowseEnabled(bool enabled) = 0;
  virtual void SetStepperEnabled(bool enabled) = 0;
  virtual void ShowMessage(const std::string& text) = 0;  // modal; returns once dismissed

 protected:
  ~TConversionReport() = default;
};
