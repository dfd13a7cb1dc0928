// The Qt side of a control: its QWidget, the event filter that hands the widget's events to the
// control inside the dispatch point, and the control's posted messages. Private to the Qt backend.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/ui/control.h"

class QInputMethodEvent;
class QKeyEvent;

// It lives as long as the control, so a message posted before a re-creation still arrives.
class TNativeBridge : public QObject {
 public:
  explicit TNativeBridge(TControl* control) : control_(control) {}

  bool eventFilter(QObject*, QEvent* event) override;
  bool event(QEvent* event) override;

  QPointer<QWidget> native;

  // Sets the tab bit of the widget's focus policy from TabStop.
  void ApplyTabStop();
  // Hands a key or input-method event to the native widget itself, past the keyboard steps.
  void SendToNative(QEvent& event);

 private:
  bool HandleEvent(QEvent* event);
  bool HandleKeyPress(QKeyEvent* event);
  bool HandleInputMethod(QInputMethodEvent* event);
  // The key-press step on the character at `at` of text; a surrogate pair counts as one
  // character, represented by its first unit. Entered is empty when the step discarded it.
  struct TPressedCharacter {
    QString Entered;
    qsizetype Units;
    bool Changed;
  };
  TPressedCharacter PressCharacter(const QString& text, qsizetype at);
  void HandleMessage(unsigned msg, std::uintptr_t wParam);
  void EnterCharacters(const QString& text);

  TControl* control_;
  bool passToNative_ = false;
};
