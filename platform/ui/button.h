// TButton: a push button that raises OnClick when pressed by mouse, Space or Enter on it.
#pragma once

#include "platform/ui/control.h"

class TButton : public TControl {
 public:
  explicit TButton(TComponent* AOwner = nullptr) : TControl(AOwner, true) {}

  const TString& Caption() const { return caption_; }
  void SetCaption(const TString& value);

  TNotifyEvent OnClick;

 protected:
  TNativeWidget* CreateNative(TNativeWidget* parent) override;
  // The system's notification of a press (on Win32; Qt reports it by signal).
  bool NativeEvent(TNativeEvent* event) override;

 private:
  TString caption_;
};
