// The key tables: only the keys the program's handlers and the layer's own steps look at.
#include "platform/ui/keys.h"

#include <QKeyEvent>

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    return shift;
}

TKey VirtualKeyOf(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<TKey>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<TKey>('0' + (key - Qt::Key_0));
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    default: return 0;
    }
}

Qt::Key QtKeyOf(TKey key)
{
    if (key >= 'A' && key <= 'Z') return static_cast<Qt::Key>(Qt::Key_A + (key - 'A'));
    if (key >= '0' && key <= '9') return static_cast<Qt::Key>(Qt::Key_0 + (key - '0'));
    switch (key) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    default: return Qt::Key_unknown;
    }
}

Qt::Key QtKeyOfCharacter(char16_t c)
{
    switch (c) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 10:
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    default: return Qt::Key_unknown;
    }
}

QString CharactersOf(const QKeyEvent& event)
{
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
