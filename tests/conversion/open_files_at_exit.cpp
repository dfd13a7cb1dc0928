// Ends the program the way the window does after a failed run: the source and the destination are
// still open when the module-level file variables are destroyed. Run under a memory checker, which
// fails it if a destructor touches anything already destroyed. Exits 0 when the run failed as
// expected and the program then ended cleanly.
#include <cstdio>

#include "conversion/block_transfer.h"
#include "conversion/conversion_run.h"
#include "tests/support/disk_images.h"
#include "tests/support/fake_window.h"

int main() {
  fixtures::TempFolder temp;
  fixtures::WriteFile(temp / "short.dsk", fixtures::StampedImage(71680));
  fixtures::FakeWindow window(temp / "short.dsk", temp / "out.vol");
  int code = 0;
  try {
    RunConversion(window.source, window.destination, window);
  } catch (const platform::EInOutError& error) {
    code = error.ErrorCode();
  }
  if (code != 100 || !SourceFile.IsOpen() || !DestFile.IsOpen()) {
    std::fprintf(stderr, "expected the run to fail with 100 leaving both files open; got %d\n", code);
    return 3;
  }
  return 0;
}
