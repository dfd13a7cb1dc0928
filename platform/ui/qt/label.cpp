// TLabel over QLabel.
#include "platform/ui/label.h"

#include <QFontMetrics>
#include <QLabel>

#include "platform/ui/qt/font.h"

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

void TLabel::SetBounds(int left, int top, int width, int height) {
  // QLabel asks its parent for a relayout after every new text unless its least and greatest
  // sizes are one; pinned to the size it is given, the label changes its text without that.
  if (QWidget* widget = Native()) widget->setFixedSize(width, height);
  TControl::SetBounds(left, top, width, height);
}

void TLabel::AdjustSize() {
  const QFontMetrics metrics(Native()->font());
  const int width = metrics.horizontalAdvance(caption_);
  const int height = metrics.height();
  // "BLOCK = 12" after "BLOCK = 11" keeps the size: nothing to move, resize or repaint around.
  if (width == Width() && height == Height()) return;
  SetBounds(Left(), Top(), width, height);
}

void TLabel::CreateHandle() {
  TControl::CreateHandle();
  Native()->setFixedSize(Width(), Height());
  updateQueued_ = false;
  AdjustSize();
}

QWidget* TLabel::CreateNative(QWidget* parent) {
  auto* label = new QLabel(caption_, parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setFont(Unshaped(QFont()));
  return label;
}
