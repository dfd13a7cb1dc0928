// The conversion run behind START: the name check, then all 280 blocks from source to destination.
#pragma once

#include <string>

// What the run needs from the window it runs in.
class TConversionWindow {
 public:
  virtual ~TConversionWindow() = default;
  virtual std::string SourceName() = 0;        // the text of the source field
  virtual std::string DestinationName() = 0;   // the text of the destination field
  virtual void SetBrowseEnabled(bool enabled) = 0;
  virtual void SetStepperEnabled(bool enabled) = 0;
  virtual void ShowMessage(const std::string& text) = 0;  // modal; returns once dismissed
};

extern const char* const SameNamesMessage;
extern const char* const ConvertedMessage;

// Runs one conversion. The first failed file operation ends it with platform::EInOutError,
// leaving files, log and buttons as they stood at that moment.
void RunConversion(TConversionWindow& window);
