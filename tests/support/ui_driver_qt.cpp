// The test driver on Qt: key and mouse events through QTest, as the window system delivers them.
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QWidget>
#include <QtTest/QTest>

#include "tests/support/box_answerer.h"
#include "tests/support/ui_driver.h"

namespace ui_driver {
namespace {

Qt::Key QtKeyOf(TKey key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return static_cast<Qt::Key>(key);
  switch (key) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_DELETE: return Qt::Key_Delete;
    case 0x23: return Qt::Key_End;
    case 0x24: return Qt::Key_Home;
    case 0x25: return Qt::Key_Left;
    case 0x27: return Qt::Key_Right;
    default: return Qt::Key_unknown;
  }
}

Qt::KeyboardModifiers ModifiersOf(TShiftState shift) {
  Qt::KeyboardModifiers modifiers;
  if (shift & ssShift) modifiers |= Qt::ShiftModifier;
  if (shift & ssCtrl) modifiers |= Qt::ControlModifier;
  if (shift & ssAlt) modifiers |= Qt::AltModifier;
  return modifiers;
}

}  // namespace

bool ShowActive(TForm& form) {
  form.Show();
  return QTest::qWaitForWindowActive(form.Native());
}

bool Activate(TForm& form) {
  form.Native()->activateWindow();
  return QTest::qWaitForWindowActive(form.Native());
}

void ProcessEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

void Press(TKey key, TShiftState shift) {
  QWidget* target = QApplication::focusWidget();
  if (!target) return;
  QTest::keyClick(target, QtKeyOf(key), ModifiersOf(shift));
  // QTest reports a modifier let go with itself still held; say it is up.
  for (auto [flag, modifierKey] :
       {std::pair{ssShift, Qt::Key_Shift}, std::pair{ssCtrl, Qt::Key_Control}, std::pair{ssAlt, Qt::Key_Alt}}) {
    if ((shift & flag) && QApplication::focusWidget())
      QTest::keyRelease(QApplication::focusWidget(), modifierKey, Qt::NoModifier);
  }
}

void Type(std::u16string_view text) {
  for (char16_t c : text) {
    QWidget* target = QApplication::focusWidget();
    if (!target) return;
    if (c < 0x80)
      QTest::keyClick(target, static_cast<char>(c));
    else
      QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(QChar(c)), Qt::NoModifier);
  }
}

void QueueKey(TKey key) {
  if (QWidget* target = QApplication::focusWidget())
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, QtKeyOf(key), Qt::NoModifier));
}

bool HasFocus(const TControl& control) { return control.Native() && QApplication::focusWidget() == control.Native(); }

void Click(const TControl& control) { QTest::mouseClick(control.Native(), Qt::LeftButton); }

void ClickArrow(const TUpDown& upDown, TUDBtnType arrow) {
  QTest::mouseClick(upDown.ArrowButton(arrow), Qt::LeftButton);
}

void Close(TForm& form) { form.Native()->close(); }

bool IsShown(const TForm& form) { return form.Native() && form.Native()->isVisible(); }

void SetClipboardText(const TString& text) { QApplication::clipboard()->setText(text); }

int TextWidth(const TControl& control, const TString& text) {
  return QFontMetrics(control.Native()->font()).horizontalAdvance(text);
}

int NativeWidth(const TControl& control) {
  ProcessEvents();
  return control.Native()->width();
}

struct TBoxAnswerer::TWatch {
  BoxAnswerer answerer;
  mutable std::vector<TShownBox> read;
};

TBoxAnswerer::TBoxAnswerer(std::vector<TKey> keys) : watch_(std::make_unique<TWatch>()) {
  watch_->answerer.copyText = false;
  for (TKey key : keys) watch_->answerer.answers.push_back(QtKeyOf(key));
}

TBoxAnswerer::~TBoxAnswerer() = default;

const std::vector<TShownBox>& TBoxAnswerer::Boxes() const {
  watch_->read.clear();
  for (const SeenBox& box : watch_->answerer.boxes) watch_->read.push_back({box.title, box.text, box.details});
  return watch_->read;
}

}  // namespace ui_driver
