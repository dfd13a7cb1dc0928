// The conversion run behind START: the name check, then all 280 blocks from source to destination.
#pragma once

#include <string>

#include "conversion/conversion_report.h"

extern const char* const SameNamesMessage;
extern const char* const ConvertedMessage;

// Runs one conversion from the file named Source to the file named Destination, as the two
// fields spelled them. The first failed file operation ends it with platform::EInOutError,
// leaving files, log and buttons as they stood at that moment.
void RunConversion(const std::string& Source, const std::string& Destination, TConversionReport& report);

// The run's two halves, for a caller that looks at the source in between: the name check, false
// (after its message) when the two names are the same text; then everything after it.
bool PassesNameCheck(const std::string& Source, const std::string& Destination, TConversionReport& report);
void ConvertImage(const std::string& Source, const std::string& Destination, TConversionReport& report);
