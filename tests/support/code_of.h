// The code of the I/O error an action ends in, for tests that check codes in tables.
#pragma once

#include "platform/files/record_file.h"

namespace fixtures {

// The code `action` fails with, or 0 when it succeeds.
template <typename Action>
int CodeOf(Action action) {
  try {
    action();
  } catch (const platform::EInOutError& error) {
    return error.ErrorCode();
  }
  return 0;
}

}  // namespace fixtures
