// One pass over the image: block n is read and written before block n + 1, nothing buffered.
#include "conversion_run.h"

#include "block_transfer.h"

const char* const SameNamesMessage = "The source and destination file names are the same!. Change destination name";
const char* const ConvertedMessage = "Disc IMAGE converted, saved in ";

void RunConversion(TConversionWindow& window) {
  if (window.SourceName() == window.DestinationName()) {
    window.ShowMessage(SameNamesMessage);
    return;
  }
  window.SetBrowseEnabled(false);
  window.SetStepperEnabled(false);
  SourceFile.OpenForReading(window.SourceName());
  DestFile.Create(window.DestinationName());
  TBlock block{};
  for (std::int32_t n = 0; n < BlockCount; ++n) {
    ReadBlock(n, block);
    WriteBlock(n, block);
  }
  DestFile.Close();
  SourceFile.Close();
  window.ShowMessage(ConvertedMessage + window.DestinationName());
  window.SetBrowseEnabled(true);
}
