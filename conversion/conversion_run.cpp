// One pass over the image: block n is read and written before block n + 1, nothing buffered.
#include "conversion/conversion_run.h"

#include "conversion/block_transfer.h"

const char* const SameNamesMessage = "The source and destination file names are the same!. Change destination name";
const char* const ConvertedMessage = "Disc IMAGE converted, saved in ";

void RunConversion(const std::string& Source, const std::string& Destination, TConversionReport& report) {
  if (PassesNameCheck(Source, Destination, report)) ConvertImage(Source, Destination, report);
}

bool PassesNameCheck(const std::string& Source, const std::string& Destination, TConversionReport& report) {
  if (Source != Destination) return true;
  report.ShowMessage(SameNamesMessage);
  return false;
}

void ConvertImage(const std::string& Source, const std::string& Destination, TConversionReport& report) {
  report.SetBrowseEnabled(false);
  report.SetStepperEnabled(false);
  SourceFile.OpenForReading(Source);
  DestFile.Create(Destination);
  TBlock block{};
  for (std::int32_t n = 0; n < BlockCount; ++n) {
    ReadBlock(n, block);
    WriteBlock(n, block);
  }
  DestFile.Close();
  SourceFile.Close();
  report.ShowMessage(ConvertedMessage + Destination);
  report.SetBrowseEnabled(true);
}
