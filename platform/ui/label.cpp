// TLabel over QLabel.
#include "platform/ui/label.h"

#include <QFontMetrics>
#include <QLabel>

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {
  tabStopDefault_ = false;
  SetTabStop(false);
}

void TLabel::SetCaption(const QString& value) {
  caption_ = value;
  if (!Native()) return;
  // A status label may be set hundreds of times within one handler (once per block read), and
  // only the last text is ever seen: the widget takes it, and is measured, when the event loop
  // next turns, before anything is painted.
  if (updateQueued_) return;
  updateQueued_ = true;
  QMetaObject::invokeMethod(
      Native(), [this] { ShowCaption(); }, Qt::QueuedConnection);
}

void TLabel::ShowCaption() {
  updateQueued_ = false;
  if (auto* label = qobject_cast<QLabel*>(Native())) label->setText(caption_);
  AdjustSize();
}

void TLabel::SetAutoSize(bool value) {
  autoSize_ = value;
  AdjustSize();
}

void TLabel::SetFont(const QFont& font) {
  font_ = font;
  if (Native()) Native()->setFont(font);
  AdjustSize();
}

void TLabel::AdjustSize() {
  if (!autoSize_ || !Native()) return;
  const QFontMetrics metrics(Native()->font());
  SetBounds(Left(), Top(), metrics.horizontalAdvance(caption_), metrics.height());
}

void TLabel::CreateHandle() {
  TControl::CreateHandle();
  updateQueued_ = false;
  AdjustSize();
}

QWidget* TLabel::CreateNative(QWidget* parent) {
  auto* label = new QLabel(caption_, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFocusPolicy(Qt::NoFocus);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (font_) label->setFont(*font_);
  return label;
}
