// The message box, error box and question over QMessageBox, with Ctrl+C copying the box as plain
// text; a question's details are the box's detailed text. The
// rules of their texts and the application title are shared (../message_box.cpp).
#include "platform/ui/message_box.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QWindow>

#include "platform/ui/qt/font.h"

namespace {

class TSystemMessageBox : public QMessageBox {
 public:
  enum class Buttons { Ok, YesNo };

  explicit TSystemMessageBox(Buttons buttons = Buttons::Ok) {
    setTextFormat(Qt::PlainText);
    setWindowModality(Qt::ApplicationModal);
    if (buttons == Buttons::Ok) {
      QPushButton* ok = addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      setDefaultButton(ok);
      setEscapeButton(ok);
    } else {
      // No is both default and escape: Enter or Esc pressed in a hurry changes nothing. Y and N
      // answer as the letters the buttons underline.
      yes_ = addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
      QPushButton* no = addButton(QStringLiteral("&No"), QMessageBox::NoRole);
      setDefaultButton(no);
      setEscapeButton(no);
    }
    // The text is drawn side by side, without kerning, as the system's box draws it; that also
    // spares the shaping engine when the box measures and paints it.
    if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) label->setFont(Unshaped(label->font()));
  }

  // Whether the last showing was answered with Yes.
  bool AnsweredYes() const { return yes_ != nullptr && clickedButton() == yes_; }

  void Show(QMessageBox::Icon icon, const QString& text, qsizetype wholeFrom = -1) {
    if (wholeFrom_ != wholeFrom) {
      wholeFrom_ = wholeFrom;
      sized_ = false;
    }
    // A new title, icon or text lays the box out again; most boxes repeat the one before.
    if (windowTitle() != ApplicationTitle()) {
      setWindowTitle(ApplicationTitle());
      sized_ = false;
    }
    if (this->icon() != icon) {
      setIcon(icon);
      sized_ = false;
    }
    if (this->text() != text) {
      setText(text);
      sized_ = false;
    }
    const QPointer<QWidget> before = QApplication::activeWindow();
    exec();
    ForgetFocusTracking();
    // A box kept for later is only hidden, and where no window manager hands the activation on
    // (the offscreen platform) it would stay the active window: the window that was active before
    // the box takes the activation back, as the system gives it back to a box's owner.
    if (before && before != this && before->isVisible() && QApplication::activeWindow() == this)
      before->activateWindow();
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy)) {
      QString buttonTexts;
      for (QAbstractButton* button : buttons()) buttonTexts += button->text().remove(u'&') + QStringLiteral("   ");
      QGuiApplication::clipboard()->setText(MessageBoxCopyText(windowTitle(), text(), buttonTexts));
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }

  void showEvent(QShowEvent* event) override {
    if (sized_) {
      // The box is as it was when last shown: QMessageBox would only measure its text again,
      // at several widths, to arrive at the same size. It is announced as a box is.
      QDialog::showEvent(event);
      QAccessibleEvent alert(this, QAccessible::Alert);
      QAccessible::updateAccessibility(&alert);
    } else {
      QMessageBox::showEvent(event);
      KeepNameWhole();
      sized_ = true;
    }
    // Centred on the screen, not on whichever window happens to be active.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }

 private:
  // Closing a box throws its platform window away. When the box had the focus, Qt forgets it as
  // the focus window without also dropping its link from the box's window to the application's
  // focus tracking; the next activation adds another. A box shown again and again would carry one
  // link per earlier showing, and every focus change in it would run the tracking (input-method
  // queries and all) that many times: the thousandth conversion of a session would pay a thousand
  // times over. A hidden box is not the focus window, so it needs no link until it is shown.
  void ForgetFocusTracking() {
    if (QWindow* window = windowHandle(); window && QGuiApplication::focusWindow() != window)
      QObject::disconnect(window, SIGNAL(focusObjectChanged(QObject*)), qApp, SLOT(_q_updateFocusObject(QObject*)));
  }

  // Where QMessageBox wrapped the text inside the name at its end, the box grows to show the text
  // unwrapped, as far as the screen allows.
  void KeepNameWhole() {
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (wholeFrom_ < 0 || !label || !label->wordWrap() || !BreaksInside(*label, wholeFrom_)) return;
    label->setWordWrap(false);
    layout()->activate();
    const int width = layout()->totalMinimumSize().width();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && width > screen->availableGeometry().width()) {
      label->setWordWrap(true);  // too long for any box: wrapped as before
      layout()->activate();
      return;
    }
    setFixedSize(width, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                      : layout()->totalMinimumSize().height());
    // As QMessageBox does after sizing: a layout request still queued would size the box anew.
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
  }

  // Whether the label, wrapped at its width, starts a line inside the text from `from` on.
  static bool BreaksInside(const QLabel& label, qsizetype from) {
    QTextLayout layout(label.text(), label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    bool breaks = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(label.contentsRect().width());
      breaks = breaks || line.textStart() > from;
    }
    layout.endLayout();
    return breaks;
  }

  bool sized_ = false;        // laid out for the title, icon, text and name it has
  qsizetype wholeFrom_ = -1;  // where the name that must not be broken starts
  QAbstractButton* yes_ = nullptr;
};

// The box of the running application, built the first time one is shown and kept hidden between
// showings: building a box, its button, style and layout costs more than showing it. It goes
// when the application does, before the window system.
TSystemMessageBox* SharedBox() {
  static TSystemMessageBox* box = nullptr;
  if (!box) {
    box = new TSystemMessageBox;
    qAddPostRoutine([] {
      delete box;
      box = nullptr;
    });
  }
  return box;
}

void ShowBox(QMessageBox::Icon icon, const QString& text, qsizetype wholeFrom = -1) {
  TSystemMessageBox* shared = SharedBox();
  if (!shared->isVisible()) {
    shared->Show(icon, text, wholeFrom);
    return;
  }
  // A box asked for while the shared one is still up gets one of its own.
  TSystemMessageBox box;
  box.Show(icon, text, wholeFrom);
}

}  // namespace

void ShowMessage(const TString& text, std::ptrdiff_t nameFrom) { ShowBox(QMessageBox::NoIcon, text, nameFrom); }

void ShowErrorBox(const TString& message) { ShowBox(QMessageBox::Critical, ErrorBoxText(message)); }

bool AskYesNo(const TString& text, const TString& details) {
  // Asked seldom, so built for each question rather than kept.
  TSystemMessageBox box(TSystemMessageBox::Buttons::YesNo);
  box.setDetailedText(details);
  box.Show(QMessageBox::Warning, text);
  return box.AnsweredYes();
}
