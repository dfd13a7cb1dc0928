// TButton over QPushButton; the click reaches OnClick through the layer's dispatch point.
#include "platform/ui/button.h"

#include <QPushButton>

#include "platform/ui/dispatch.h"

void TButton::SetCaption(const QString& value) {
  caption_ = value;
  if (auto* button = qobject_cast<QPushButton*>(Native())) button->setText(caption_);
}

bool TButton::NativeEvent(QEvent*) { return false; }

QWidget* TButton::CreateNative(QWidget* parent) {
  auto* button = new QPushButton(caption_, parent);
  // Enter on a focused button presses it, as Space does.
  button->setAutoDefault(true);
  button->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(button, &QPushButton::clicked, button, [this] {
    Dispatch([this] {
      if (OnClick) OnClick(this);
    });
  });
  return button;
}
