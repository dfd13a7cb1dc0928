// Answers the modal boxes and dialogs a window test or benchmark provokes: each showing is recorded
// and then closed with a real key press (or a chosen action for the file dialog). The program
// shows one box object again and again, so a box counts as new once it has been hidden.
// Tests answer at the first turn of the box's event loop; benchmarks only once the box has been
// painted, as a user must see it before pressing a key.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <deque>
#include <functional>
#include <vector>

struct SeenBox {
  QString title;
  QString text;
  QString details;  // the detailed text "Show Details..." opens, if any
  QMessageBox::Icon icon;
  QString copied;         // what Ctrl+C in the box put on the clipboard
  QStringList buttons;    // the buttons' texts, in the order the box holds them
  QString defaultButton;  // the text of the button Enter presses
};

class BoxAnswerer {
 public:
  // What to do with a file dialog when one shows; nullptr presses Escape on it.
  std::function<void(QFileDialog*)> onFileDialog;
  // Runs while a message box is up, before it is answered.
  std::function<void(QMessageBox*)> whileBoxIsUp;
  // Whether Ctrl+C is pressed in each box to record what it copies; benchmarks leave it out.
  bool copyText = true;
  // The keys that answer the boxes, one per box in the order they show; once they are used up,
  // every box is answered with Enter.
  std::deque<Qt::Key> answers;

  enum class Moment { FirstLoopTurn, AfterFirstPaint };

  explicit BoxAnswerer(Moment moment = Moment::FirstLoopTurn) {
    if (moment == Moment::AfterFirstPaint) {
      // No polling, which would keep the processor busy while the window system shows the box:
      // the answer is queued when the modal widget itself is painted.
      paintWatch_.onPaint = [this] {
        QMetaObject::invokeMethod(
            &timer_, [this] { Answer(); }, Qt::QueuedConnection);
      };
      QApplication::instance()->installEventFilter(&paintWatch_);
      return;
    }
    // Looks at the modal widget whenever the event loop of the modal box turns over.
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
    timer_.start();
  }

  std::vector<SeenBox> boxes;
  int fileDialogs = 0;

 private:
  void Answer() {
    if (last_ && !last_->isVisible()) last_ = nullptr;  // that showing is over
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == last_) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      last_ = modal;
      if (whileBoxIsUp) whileBoxIsUp(box);
      if (copyText) QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
      QStringList buttons;
      for (QAbstractButton* button : box->buttons()) buttons << button->text();
      boxes.push_back({box->windowTitle(), box->text(), box->detailedText(), box->icon(),
                       copyText ? QApplication::clipboard()->text() : QString(), buttons,
                       box->defaultButton() ? box->defaultButton()->text() : QString()});
      Qt::Key key = Qt::Key_Return;
      if (!answers.empty()) {
        key = answers.front();
        answers.pop_front();
      }
      QTest::keyClick(box, key);
      // Return hides the box at once; the program may show it again before the next look.
      if (!box->isVisible()) last_ = nullptr;
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      last_ = modal;
      ++fileDialogs;
      if (onFileDialog)
        onFileDialog(dialog);
      else
        QTest::keyClick(dialog, Qt::Key_Escape);
      if (!dialog->isVisible()) last_ = nullptr;
    }
  }

  // Calls onPaint when the application's modal widget receives a paint event.
  class ModalPaintWatch : public QObject {
   public:
    std::function<void()> onPaint;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Paint && onPaint && watched == QApplication::activeModalWidget()) onPaint();
      return false;
    }
  };

  QTimer timer_;
  ModalPaintWatch paintWatch_;
  QPointer<QWidget> last_;
};
