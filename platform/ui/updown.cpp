// TUpDown's position and the step each arrow makes, on every backend.
#include "platform/ui/updown.h"

#include <algorithm>

// Setting a position clamps it silently, while an arrow's step stops or wraps at the limits and
// raises OnClick.
void TUpDown::SetPosition(int value) { position_ = std::clamp(value, min_, max_); }

void TUpDown::SetOrientation(TUDOrientation value) {
  orientation_ = value;
  RecreateWnd();
}

void TUpDown::Step(TUDBtnType button) {
  int next = button == btNext ? position_ + increment_ : position_ - increment_;
  if (next > max_) next = wrap_ ? min_ : max_;
  if (next < min_) next = wrap_ ? max_ : min_;
  if (next == position_) return;
  // Compared after wrapping, so btNext going from 100 round to 0 is reported as btPrev.
  const TUDBtnType moved = next > position_ ? btNext : btPrev;
  position_ = next;
  if (OnClick) OnClick(this, moved);
}
