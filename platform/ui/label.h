// TLabel: a line of static text that sizes itself to its caption.
#pragma once

#include "platform/ui/control.h"

// The label takes the size of its text in its container's font, keeping its top-left corner: when
// its widget is built and after every change of the caption. A caption set while the widget exists
// reaches the screen when the event loop next turns. The text is drawn unshaped, as the system's
// labels draw it. On Windows a label is no window of its own: its form draws it, which spares a
// window per label at every start and every repaint (Native() stays nullptr).
class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* AOwner = nullptr) : TControl(AOwner) {}

  const TString& Caption() const { return caption_; }
  void SetCaption(const TString& value);
  void SetBounds(int left, int top, int width, int height) override;

 protected:
  TNativeWidget* CreateNative(TNativeWidget* parent) override;
  void CreateHandle() override;

 private:
  void AdjustSize();
  void ShowCaption();

  TString caption_;
  bool updateQueued_ = false;
};
