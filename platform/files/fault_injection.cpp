// The fault seam's state: one armed fault and the count of matching operations.
#include "fault_injection.h"

namespace platform::fault {
namespace {
bool armed = false;
bool fired = false;
int seen = 0;
Fault current;
}  // namespace

void Arm(const Fault& fault) {
  current = fault;
  armed = true;
  fired = false;
  seen = 0;
}

void Disarm() { armed = false; }

bool Fired() { return fired; }

const Fault* Check(Operation operation) {
  if (!armed) return nullptr;
  if (current.kind != Operation::Any && current.kind != operation) return nullptr;
  ++seen;
  if (current.nth != 0 && seen != current.nth) return nullptr;
  fired = true;
  return &current;
}

}  // namespace platform::fault
