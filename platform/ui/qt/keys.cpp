// Keys and characters: the key tables (only the keys the program's handlers and the layer's own
// steps look at), and the keyboard steps a control runs on each keystroke, input-method commit
// and posted key.
#include "platform/ui/qt/keys.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "platform/ui/control.h"
#include "platform/ui/form.h"
#include "platform/ui/qt/native_bridge.h"

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers) {
  TShiftState shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (modifiers & Qt::AltModifier) shift |= ssAlt;
  if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
  return shift;
}

TKey VirtualKeyOf(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<TKey>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<TKey>('0' + (key - Qt::Key_0));
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
  }
}

Qt::Key QtKeyOfCharacter(char16_t c) {
  switch (c) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 10:
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    default: return Qt::Key_unknown;
  }
}

QString CharactersOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers();
  if (mods & Qt::AltModifier) return {};
  if (mods & Qt::ControlModifier) {
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return QString(QChar(char16_t(1 + key - Qt::Key_A)));
    return {};
  }
  QString text = event.text();
  text.remove(QChar(0x7F));
  return text;
}

// ---- The keyboard steps of a control ---------------------------------------------------------

bool TNativeBridge::HandleKeyPress(QKeyEvent* event) {
  const TShiftState shift = ShiftOf(event->modifiers());
  bool keyDownToNative = true;
  TKey key = VirtualKeyOf(event->key());
  if (key != 0) {
    keyDownToNative = control_->RunKeyDown(key, shift);
    if (key == VK_TAB && !(shift & (ssCtrl | ssAlt))) return true;
    if (!native) return true;  // a handler took the widget away
  }

  const QString typed = CharactersOf(*event);
  const bool paste = event->matches(QKeySequence::Paste);
  if (typed.isEmpty()) return !keyDownToNative || (paste && control_->Paste(TPasteSource::Clipboard));

  // Each character passes the key-press step on its own. When all come through unchanged, the
  // native widget gets the original event, so Ctrl+V still pastes and Enter still acts as Enter.
  QString entered;
  bool unchanged = true;
  for (qsizetype i = 0; i < typed.size();) {
    const TPressedCharacter pressed = PressCharacter(typed, i);
    if (!native) return true;
    entered += pressed.Entered;
    unchanged = unchanged && !pressed.Changed;
    i += pressed.Units;
  }
  // Ctrl+V's character came through: the control may paste itself.
  if (unchanged) return paste && control_->Paste(TPasteSource::Clipboard);
  EnterCharacters(entered);
  return true;
}

TNativeBridge::TPressedCharacter TNativeBridge::PressCharacter(const QString& text, qsizetype at) {
  const bool pair = text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
  const char16_t original = text.at(at).unicode();
  char16_t c = original;
  control_->KeyPress(c);
  const qsizetype units = pair ? 2 : 1;
  if (c == original) return {text.mid(at, units), units, false};
  return {c != 0 ? QString(QChar(c)) : QString(), units, true};
}

bool TNativeBridge::HandleInputMethod(QInputMethodEvent* event) {
  const QString committed = event->commitString();
  if (committed.isEmpty()) return false;
  // Windows hands committed text over as typed characters, one at a time, each seeing the text
  // the ones before it left. So the composition is ended without its text, and each character
  // passes the key-press step and goes in as typed before the next one is looked at.
  QInputMethodEvent ended;
  ended.setCommitString(QString(), event->replacementStart(), event->replacementLength());
  SendToNative(ended);
  for (qsizetype i = 0; i < committed.size();) {
    const TPressedCharacter pressed = PressCharacter(committed, i);
    if (!native) return true;
    EnterCharacters(pressed.Entered);
    i += pressed.Units;
  }
  // A composition that goes on after the commit is shown again behind the characters entered.
  if (!event->preeditString().isEmpty()) {
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    SendToNative(composing);
  }
  return true;
}

void TNativeBridge::EnterCharacters(const QString& text) {
  // Printable runs go in as typed text; a control character goes in as the key that makes it.
  QString run;
  auto flush = [&] {
    if (run.isEmpty()) return;
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, run);
    SendToNative(typed);
    run.clear();
  };
  for (QChar c : text) {
    if (c.unicode() >= 0x20) {
      run += c;
      continue;
    }
    flush();
    const Qt::Key key = QtKeyOfCharacter(c.unicode());
    if (key == Qt::Key_unknown) continue;
    QKeyEvent typed(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    SendToNative(typed);
  }
  flush();
}

void TNativeBridge::HandleMessage(unsigned msg, std::uintptr_t wParam) {
  if (msg != WM_KEYDOWN) return;
  TKey key = static_cast<TKey>(wParam);
  control_->RunKeyDown(key, ShiftOf(QGuiApplication::queryKeyboardModifiers()));
}
