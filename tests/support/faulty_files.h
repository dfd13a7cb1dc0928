// A file backend for tests that wraps the OS's own and fails the Nth operation, or every operation
// of one kind, with a chosen OS error number or a short byte count, the way a failing disk would.
#pragma once

namespace fixtures::fault {

enum class Operation { Any, Open, Create, Position, Read, Write, Close };

struct Fault {
  Operation kind = Operation::Any;  // which operations count towards `nth` and can fail
  int nth = 0;                      // 1 = the first matching operation; 0 = every matching operation
  int osError = 0;                  // the OS error number to fail with, mapped as the OS's own would be
  int shortCount = -1;              // reads and writes: report this many bytes moved instead (0..255)
};

// Installs the failing backend with this fault and resets the count of operations seen.
void Arm(const Fault& fault);
// Puts the OS's own backend back.
void Disarm();
// Whether the armed fault has failed an operation since it was armed.
bool Fired();

}  // namespace fixtures::fault
