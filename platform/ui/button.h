// TButton: a push button that raises OnClick when pressed by mouse, Space or Enter on it.
#pragma once

#include "platform/ui/control.h"

class TButton : public TControl {
 public:
  explicit TButton(TComponent* AOwner = nullptr) : TControl(AOwner, true) {}

  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& value);

  TNotifyEvent OnClick;

 protected:
  QWidget* CreateNative(QWidget* parent) override;

 private:
  QString caption_;
};
