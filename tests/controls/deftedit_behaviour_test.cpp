// TDeftEdit in a shown form, the same on every backend: letter case, Enter moving on behind its
// character, multi-line switching, re-creation, the modes, capitals and amounts, driven by
// keystrokes through the toolkit (tests/support/ui_driver.h); built for Qt and, as a .exe run
// under Wine, for Win32.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/deftedit.h"
#include "platform/ui/form.h"
#include "tests/support/ui_driver.h"

namespace {

using namespace ui_driver;

constexpr TKey kHome = 0x24;
constexpr TKey kEnd = 0x23;
constexpr TKey kRight = 0x27;

class DeftEditBehaviour : public ::testing::Test {
 protected:
  void SetUp() override {
    form.SetBounds(20, 20, 400, 300);
    for (int i = 0; i < 3; ++i) {
      auto* edit = new TDeftEdit(&form);
      edit->SetBounds(10, 10 + 40 * i, 200, 30);
      edit->SetParent(&form);
      edits.push_back(edit);
    }
  }

  void Show() { ASSERT_TRUE(ShowActive(form)); }

  // The caret after the first n characters of the focused single-line field.
  static void CaretAt(int n) {
    Press(kHome);
    for (int i = 0; i < n; ++i) Press(kRight);
  }

  TForm form;
  std::vector<TDeftEdit*> edits;
};

TEST_F(DeftEditBehaviour, EnterMovesOnBehindItsCharacterAndTheKeyDownStillSeesEnter) {
  std::vector<std::string> events;
  for (int i = 0; i < 2; ++i) {
    const std::string name = i == 0 ? "first" : "second";
    edits[i]->SetExitOnReturn(true);
    edits[i]->OnEnter = [&events, name](TObject*) { events.push_back("enter " + name); };
    edits[i]->OnExit = [&events, name](TObject*) { events.push_back("exit " + name); };
  }
  edits[0]->OnKeyDown = [&](TObject*, TKey& key, TShiftState) { events.push_back("key " + std::to_string(key)); };
  edits[0]->OnKeyPress = [&](TObject*, char16_t& c) { events.push_back("press " + std::to_string(int(c))); };
  Show();
  events.clear();
  Press(VK_RETURN);
  ProcessEvents();
  EXPECT_TRUE(HasFocus(*edits[1]));
  EXPECT_EQ(events, (std::vector<std::string>{"key 13", "press 13", "key 9", "exit first", "enter second"}));
  EXPECT_EQ(edits[0]->Text(), TString("")) << "Enter's character goes into no single-line field";
}

// Enter moves on as Tab does, into a field whose text is then selected: what is typed replaces it,
// and the caret (the selection's start) is at the start of the text, where UpCaseFirst capitalises.
TEST_F(DeftEditBehaviour, EnterMovesIntoTheNextFieldWithItsTextSelected) {
  edits[0]->SetExitOnReturn(true);
  edits[1]->SetText("old name");
  edits[1]->SetUpCaseFirst(true);
  Show();
  Press(VK_RETURN);
  ProcessEvents();
  ASSERT_TRUE(HasFocus(*edits[1]));
  EXPECT_EQ(edits[1]->SelStart(), 0);
  Type(u"new disk");
  EXPECT_EQ(edits[1]->Text(), TString("New Disk"));
}

TEST_F(DeftEditBehaviour, EnterWithoutExitOnReturnIsSwallowedAndTheFocusStays) {
  std::vector<TKey> keys;
  edits[0]->OnKeyDown = [&](TObject*, TKey& key, TShiftState) { keys.push_back(key); };
  edits[1]->SetMultiLine(true);
  Show();
  Type(u"ab");
  Press(VK_RETURN);
  ProcessEvents();
  EXPECT_EQ(keys, (std::vector<TKey>{'A', 'B', 0}));
  EXPECT_TRUE(HasFocus(*edits[0]));
  EXPECT_EQ(edits[0]->Text(), TString("ab"));

  // In a multi-line control the character Enter produces still makes a line break.
  edits[1]->SetFocus();
  Type(u"cd");
  Press(VK_RETURN);
  Type(u"ef");
  ProcessEvents();
  EXPECT_TRUE(HasFocus(*edits[1]));
  EXPECT_EQ(edits[1]->Text(), TString("cd\r\nef"));
}

TEST_F(DeftEditBehaviour, UpperCaseHoldsForTypedTextInEitherKindOfField) {
  edits[0]->SetCharCase(ecUpperCase);
  edits[1]->SetCharCase(ecUpperCase);
  edits[1]->SetMultiLine(true);
  Show();
  Type(u"c:\\disk.dsk \u015F\u0131");
  EXPECT_EQ(edits[0]->Text(), TString("C:\\DISK.DSK \u015EI"));
  Press(VK_TAB);
  ASSERT_TRUE(HasFocus(*edits[1]));
  Type(u"xy");
  Press(VK_RETURN);
  Type(u"z");
  EXPECT_EQ(edits[1]->Text(), TString("XY\r\nZ"));
  Press(VK_TAB);
  EXPECT_EQ(edits[0]->Text(), TString("C:\\DISK.DSK \u015EI"));
  EXPECT_EQ(edits[1]->Text(), TString("XY\r\nZ"));
}

TEST_F(DeftEditBehaviour, SwitchingMultiLineOffJoinsTheLinesAndKeepsTheFocus) {
  edits[0]->SetMultiLine(true);
  Show();
  Type(u"ab");
  Press(VK_RETURN);
  Type(u"cd");
  ASSERT_EQ(edits[0]->Text(), TString("ab\r\ncd"));
  const TNativeWidget* before = edits[0]->Native();
  edits[0]->SetMultiLine(false);
  EXPECT_NE(edits[0]->Native(), before);
  EXPECT_EQ(edits[0]->Text(), TString("abcd"));
  EXPECT_TRUE(HasFocus(*edits[0]));
  Press(VK_RETURN);
  EXPECT_EQ(edits[0]->Text(), TString("abcd")) << "a single line again";
}

TEST_F(DeftEditBehaviour, ExitOnReturnAndMultiLineExcludeEachOther) {
  edits[0]->SetMultiLine(true);
  edits[0]->SetText("ab\r\ncd");
  Show();
  edits[0]->SetExitOnReturn(true);
  EXPECT_FALSE(edits[0]->MultiLine());
  EXPECT_EQ(edits[0]->Text(), TString("abcd"));

  edits[0]->SetMultiLine(true);
  EXPECT_FALSE(edits[0]->ExitOnReturn());
  EXPECT_EQ(edits[0]->Text(), TString("abcd"));

  // Switching one off leaves the other alone.
  edits[0]->SetExitOnReturn(false);
  EXPECT_TRUE(edits[0]->MultiLine());
}

TEST_F(DeftEditBehaviour, ReCreationKeepsTextCaretAndFocusWithoutLeavingOrEntering) {
  int exits = 0;
  int enters = 0;
  edits[0]->OnExit = [&](TObject*) { ++exits; };
  edits[0]->OnEnter = [&](TObject*) { ++enters; };
  Show();
  ASSERT_EQ(enters, 1);
  Type(u"hello");
  CaretAt(2);
  const TNativeWidget* before = edits[0]->Native();

  edits[0]->SetAlignment(taCenter);
  EXPECT_NE(edits[0]->Native(), before);
  EXPECT_TRUE(HasFocus(*edits[0]));
  EXPECT_EQ(edits[0]->Text(), TString("hello"));
  EXPECT_EQ(edits[0]->SelStart(), 2);
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(enters, 1);
  Type(u"X");
  EXPECT_EQ(edits[0]->Text(), TString("heXllo"));

  // The value it has already: nothing to make anew.
  const TNativeWidget* centred = edits[0]->Native();
  edits[0]->SetAlignment(taCenter);
  EXPECT_EQ(edits[0]->Native(), centred);
}

TEST_F(DeftEditBehaviour, UpCaseFirstCapitalisesWordStartsAsTyped) {
  edits[0]->SetUpCaseFirst(true);
  edits[1]->SetUpCaseFirst(true);
  edits[1]->SetMultiLine(true);
  Show();
  Type(u"ab cd.ef \u0131 \u011Fh");
  EXPECT_EQ(edits[0]->Text(), TString("Ab Cd.Ef I \u011Fh"));

  // The caret is the start of the selection: typing over a selection from the start capitalises.
  Press(kHome);
  Press(kEnd, ssShift);
  Type(u"x");
  EXPECT_EQ(edits[0]->Text(), TString("X"));

  // After a line break the character in front of the caret is the line feed.
  edits[1]->SetFocus();
  Type(u"ab");
  Press(VK_RETURN);
  Type(u"cd");
  EXPECT_EQ(edits[1]->Text(), TString("Ab\r\ncd"));
}

TEST_F(DeftEditBehaviour, ModeFilterRefusesTypedCharactersAndOnKeyPressSeesTheResult) {
  edits[0]->SetMode(TMode::IntegerOnly);
  std::vector<int> pressed;
  edits[0]->OnKeyPress = [&](TObject*, char16_t& c) { pressed.push_back(c); };
  edits[1]->SetMode(TMode::LettersOnly);
  edits[1]->SetUpCaseFirst(true);
  Show();
  Type(u"1a-2 3");
  EXPECT_EQ(edits[0]->Text(), TString("123"));
  EXPECT_EQ(pressed, (std::vector<int>{'1', 0, 0, '2', 0, '3'}));
  Press(VK_BACK);
  EXPECT_EQ(edits[0]->Text(), TString("12"));

  // A handler may put back what the mode refused.
  edits[0]->OnKeyPress = [](TObject*, char16_t& c) {
    if (c == 0) c = u'#';
  };
  Type(u"x");
  EXPECT_EQ(edits[0]->Text(), TString("12#"));

  edits[1]->SetFocus();
  Type(u"\u015Fe 4\u011F\u00E7");
  EXPECT_EQ(edits[1]->Text(), TString("\u015Ee\u00E7"));
}

TEST_F(DeftEditBehaviour, CurrencyIsFormattedOnLeavingBeforeOnExit) {
  edits[0]->SetMode(TMode::CurrencyOnly);
  TString seenByOnExit;
  edits[0]->OnExit = [&](TObject* sender) { seenByOnExit = static_cast<TDeftEdit*>(sender)->Text(); };
  Show();

  // Grouping does not depend on where the caret was left: at the end, before the last character
  // or in the middle.
  for (int caret : {9, 8, 5}) {
    edits[0]->SetFocus();
    edits[0]->SetText("");
    Type(u"123456789");
    CaretAt(caret);
    Press(VK_TAB);
    ASSERT_TRUE(HasFocus(*edits[1]));
    EXPECT_EQ(seenByOnExit, TString("1.234.567,89")) << "caret " << caret;
    EXPECT_EQ(edits[0]->Text(), TString("1.234.567,89"));
  }

  // Leaving again changes nothing: the text has its separators now.
  edits[0]->SetFocus();
  Press(VK_TAB);
  EXPECT_EQ(edits[0]->Text(), TString("1.234.567,89"));
}

}  // namespace
