// The key tables as tables: which Qt keys have virtual keys, which characters a key
// event delivers, and which key a control character is typed with.
#include <gtest/gtest.h>
#include <QKeyEvent>

#include "platform/ui/qt/keys.h"
#include "tests/support/qt_print.h"

namespace {

TEST(Keys, TheKeysTheProgramActsOnHaveVirtualKeys) {
  const std::pair<Qt::Key, TKey> cases[] = {
      {Qt::Key_A, 'A'},
      {Qt::Key_X, 'X'},
      {Qt::Key_Z, 'Z'},
      {Qt::Key_0, '0'},
      {Qt::Key_9, '9'},
      {Qt::Key_Backspace, VK_BACK},
      {Qt::Key_Tab, VK_TAB},
      {Qt::Key_Return, VK_RETURN},
      {Qt::Key_Escape, VK_ESCAPE},
      {Qt::Key_Delete, VK_DELETE},
  };
  for (const auto& [qt, vk] : cases) EXPECT_EQ(VirtualKeyOf(qt), vk) << qt;
  // Shift+Tab arrives as Backtab and the keypad's Enter as Enter: the same keys to a handler.
  EXPECT_EQ(VirtualKeyOf(Qt::Key_Backtab), VK_TAB);
  EXPECT_EQ(VirtualKeyOf(Qt::Key_Enter), VK_RETURN);
  // Keys nobody acts on have no key-down step.
  for (Qt::Key other : {Qt::Key_Insert, Qt::Key_Left, Qt::Key_F1, Qt::Key_Shift, Qt::Key_Space, Qt::Key_Comma}) {
    EXPECT_EQ(VirtualKeyOf(other), 0) << other;
  }
}

TEST(Keys, KeyEventsDeliverTheCharactersWindowsWould) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char16_t* text;
    const char16_t* delivered;
  };
  const Case cases[] = {
      {Qt::Key_A, Qt::NoModifier, u"a", u"a"},
      {Qt::Key_A, Qt::ShiftModifier, u"A", u"A"},
      {Qt::Key_A, Qt::ControlModifier, u"\x01", u"\x01"},
      {Qt::Key_V, Qt::ControlModifier, u"", u"\x16"},
      {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, u"", u"\x1A"},
      {Qt::Key_1, Qt::ControlModifier, u"1", u""},
      {Qt::Key_A, Qt::AltModifier, u"a", u""},
      {Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, u"a", u""},
      {Qt::Key_Delete, Qt::NoModifier, u"\x7F", u""},
      {Qt::Key_unknown, Qt::NoModifier, u"\x7F\u00E9", u"\u00E9"},
      {Qt::Key_Return, Qt::NoModifier, u"\r", u"\r"},
  };
  for (const Case& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, QString::fromUtf16(c.text));
    EXPECT_EQ(CharactersOf(event), QString::fromUtf16(c.delivered)) << c.key << " " << c.modifiers;
  }
}

TEST(Keys, ControlCharactersAreTypedWithTheirKeysAndShiftStatesKeepTheirBits) {
  const std::pair<char16_t, Qt::Key> cases[] = {
      {8, Qt::Key_Backspace}, {9, Qt::Key_Tab},     {10, Qt::Key_Return},    {13, Qt::Key_Return},
      {27, Qt::Key_Escape},   {1, Qt::Key_unknown}, {u'a', Qt::Key_unknown},
  };
  for (const auto& [c, key] : cases) EXPECT_EQ(QtKeyOfCharacter(c), key) << int(c);

  EXPECT_EQ(ShiftOf(Qt::NoModifier), 0u);
  EXPECT_EQ(ShiftOf(Qt::ShiftModifier | Qt::ControlModifier), ssShift | ssCtrl);
  EXPECT_EQ(ShiftOf(Qt::AltModifier | Qt::MetaModifier), unsigned(ssAlt));
}

}  // namespace
