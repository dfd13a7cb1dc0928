// Keys and characters between Qt and the layer: the virtual keys of the keys the program acts on,
// the modifiers as a shift state, and the characters a key event delivers as Windows would.
#pragma once

#include <QString>
#include <Qt>

#include "platform/ui/types.h"

class QKeyEvent;

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers);

// The virtual key of a Qt key: letters, digits, Backspace, Tab (also Shift+Tab's Backtab), Return
// (also the keypad's Enter), Escape, and Delete (a key without a character, so only its key-down
// step can drop it); 0 for every other key, which then has no key-down step.
TKey VirtualKeyOf(int key);
// The Qt key that produces a control character, so a replaced character acts like typing it.
Qt::Key QtKeyOfCharacter(char16_t c);

// The characters a key event delivers the way Windows would: Ctrl with a letter gives the
// control character (Ctrl+V is 0x16), other Ctrl and all Alt combinations give none, and Delete
// gives none.
QString CharactersOf(const QKeyEvent& event);
