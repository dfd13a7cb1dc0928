// TUpDown built from two auto-repeating tool buttons; the position and its steps are shared
// (../updown.cpp).
#include "platform/ui/updown.h"

#include <QBoxLayout>
#include <QEvent>
#include <QToolButton>
#include <QWidget>

#include "platform/ui/dispatch.h"

namespace {

// An arrow that stops repeating when a modal box opens (the error box of a failed step, say). The
// box takes the mouse, so the release would never reach the arrow, and its repeat would go on
// stepping, and failing, behind the box; so the arrow lets go as soon as its window is blocked.
//
// A tool button paints itself at once when pressed and again before it reports its click, each
// time a paint and a flush to the window system of their own, which cost more than the step the
// click makes. Here both are left to the next paint, which shows the button and what the step
// changed together; the button's signals run with painting allowed again.
class TArrowButton : public QToolButton {
 public:
  explicit TArrowButton(QWidget* parent) : QToolButton(parent) {
    connect(this, &QAbstractButton::pressed, this, &TArrowButton::PaintLater);
    connect(this, &QAbstractButton::released, this, &TArrowButton::PaintLater);
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::WindowBlocked) setDown(false);
    return QToolButton::event(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    setUpdatesEnabled(false);
    QToolButton::mousePressEvent(event);
    PaintLater();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    setUpdatesEnabled(false);
    QToolButton::mouseReleaseEvent(event);
    PaintLater();
  }

 private:
  // Allows painting again, which asks for the paint skipped meanwhile.
  void PaintLater() {
    if (!updatesEnabled()) setUpdatesEnabled(true);
  }
};

}  // namespace

QWidget* TUpDown::ArrowButton(TUDBtnType button) const {
  // The frame holds the two arrows in the order they are made: btPrev, then btNext.
  return Native() ? Native()->findChildren<QToolButton*>().value(button == btNext ? 1 : 0) : nullptr;
}

bool TUpDown::NativeEvent(QEvent*) { return false; }

QWidget* TUpDown::CreateNative(QWidget* parent) {
  auto* frame = new QWidget(parent);
  auto* layout = orientation_ == udHorizontal ? new QBoxLayout(QBoxLayout::LeftToRight, frame)
                                              : new QBoxLayout(QBoxLayout::BottomToTop, frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (TUDBtnType button : {btPrev, btNext}) {
    auto* arrow = new TArrowButton(frame);
    const bool next = button == btNext;
    arrow->setArrowType(orientation_ == udHorizontal ? (next ? Qt::RightArrow : Qt::LeftArrow)
                                                     : (next ? Qt::UpArrow : Qt::DownArrow));
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setAutoRepeat(true);
    arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(arrow);
    QObject::connect(arrow, &QToolButton::clicked, frame,
                     [this, button] { Dispatch([this, button] { Step(button); }); });
  }
  return frame;
}
