// TUpDown: two arrow buttons with a position of their own; each move raises OnClick with its direction.
#pragma once

#include <functional>

#include "platform/ui/control.h"

enum TUDBtnType { btNext, btPrev };
enum TUDOrientation { udHorizontal, udVertical };

using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;

// Laid horizontally, the right arrow raises the position and the left arrow lowers it, by
// Increment, within Min to Max. A click that moves the position raises OnClick (btNext when it
// rose, btPrev when it fell); a click that cannot move it raises nothing. Holding an arrow down
// repeats until the button is let go or a modal box opens, so a step that fails and shows the
// error box is not repeated behind it. Never a tab stop: the arrows do not take the focus.
class TUpDown : public TControl {
 public:
  explicit TUpDown(TComponent* AOwner = nullptr) : TControl(AOwner) {}

  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetMin(int value) { min_ = value; }
  void SetMax(int value) { max_ = value; }
  void SetPosition(int value);
  void SetIncrement(int value) { increment_ = value; }
  void SetWrap(bool value) { wrap_ = value; }
  void SetOrientation(TUDOrientation value);

  // The arrow's native button, for tests and for clicking: btNext is the right (or upper) arrow.
  TNativeWidget* ArrowButton(TUDBtnType button) const;

  TUDClickEvent OnClick;

 protected:
  TNativeWidget* CreateNative(TNativeWidget* parent) override;
  // The system's notification of an arrow's press (on Win32; Qt reports it by signal).
  bool NativeEvent(TNativeEvent* event) override;

 private:
  void Step(TUDBtnType button);

  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int increment_ = 1;
  bool wrap_ = false;
  TUDOrientation orientation_ = udVertical;
};
