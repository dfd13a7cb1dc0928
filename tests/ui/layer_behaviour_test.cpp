// The UI layer's behaviour, the same on every backend: the application title and the boxes' texts,
// and in a shown form Tab along the tab order, leaving and entering, errors escaping handlers,
// posted messages, the edit's key steps and letter case, re-creation, closing, the stepper, the log
// and the label. Driven by keystrokes and clicks through the toolkit (tests/support/ui_driver.h);
// built for Qt and, as a .exe run under Wine, for Win32.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/memo.h"
#include "platform/ui/message_box.h"
#include "platform/ui/updown.h"
#include "tests/support/ui_driver.h"
#include "tests/ui/edit_form.h"

namespace {

using namespace ui_driver;

constexpr TKey kHome = 0x24;
constexpr TKey kEnd = 0x23;

// Collects the text of every error that escapes a handler while it lives.
class ErrorCatcher {
 public:
  ErrorCatcher()
      : previous_(SetErrorHandler([this](std::exception_ptr error) {
          try {
            std::rethrow_exception(error);
          } catch (const std::exception& e) {
            errors.push_back(e.what());
          } catch (...) {
            errors.push_back("(not an exception)");
          }
        })) {}
  ~ErrorCatcher() { SetErrorHandler(previous_); }
  std::vector<std::string> errors;

 private:
  TErrorHandler previous_;
};

using LayerTest = EditFormTest;

// A control of kind T on the form, at its place in the layout.
template <typename T>
T* Placed(TForm& form, int left, int top, int width, int height) {
  auto* control = new T(&form);
  control->SetParent(&form);
  control->SetBounds(left, top, width, height);
  return control;
}

TEST_F(LayerTest, NativeWindowsAreBuiltOnlyWhenTheFormIsShownAndKeepWhatWasSetBefore) {
  auto* later = new TEdit(&form);
  EXPECT_EQ(later->Native(), nullptr);
  later->RecreateWnd();  // nothing to re-create yet
  EXPECT_EQ(later->Native(), nullptr);
  later->SetText("kept");
  later->SetParent(&form);
  EXPECT_EQ(later->Native(), nullptr);
  Show();
  ASSERT_NE(later->Native(), nullptr);
  EXPECT_EQ(later->Text(), TString("kept"));

  // A control placed on a form that already has its windows gets one at once.
  auto* placed = new TEdit(&form);
  placed->SetParent(&form);
  EXPECT_NE(placed->Native(), nullptr);
}

TEST_F(LayerTest, TabFollowsTabOrderSkippingDisabledAndNonTabStopControls) {
  edits[1]->SetEnabled(false);
  edits[2]->SetTabStop(false);
  Show();
  ASSERT_EQ(Focus(), "A");

  const std::pair<TShiftState, std::string> steps[] = {
      {0, "D"},       {0, "A"},  // round the end
      {ssShift, "D"}, {ssShift, "A"}, {ssCtrl, "A"}, {ssAlt, "A"},
  };
  for (const auto& [shift, expected] : steps) {
    Press(VK_TAB, shift);
    EXPECT_EQ(Focus(), expected) << "shift state " << shift;
  }
  EXPECT_EQ(edits[0]->Text(), TString("")) << "Tab is not typed into the control";

  // A control reached by the mouse or SetFocus despite TabStop off still moves on by Tab.
  edits[2]->SetFocus();
  Press(VK_TAB);
  EXPECT_EQ(Focus(), "D");
}

// An edit the focus reaches by Tab or Shift+Tab has its text selected, so typing replaces it, as
// in the system's dialogs; one reached by a click keeps the caret where the click put it.
TEST_F(LayerTest, TabIntoAnEditSelectsItsTextAndAClickDoesNot) {
  for (TEdit* edit : edits) edit->SetText(edit->Name() + "old");
  Show();
  Press(VK_TAB);
  Type(u"x");
  EXPECT_EQ(edits[1]->Text(), TString("x"));
  Press(VK_TAB, ssShift);
  Type(u"y");
  EXPECT_EQ(edits[0]->Text(), TString("y"));
  Click(*edits[2]);
  Type(u"z");
  EXPECT_EQ(edits[2]->Text(), TString("Coldz"));
}

// Text given before the window exists is shown from its start, as the system's edit control shows
// the text it is made with; text assigned to a shown field puts the caret behind it.
TEST_F(LayerTest, TextGivenBeforeTheWindowIsShownFromItsStart) {
  const TString name("C:\\APPLE EMULATORS\\APPLE DISKS\\SCRATCH.DSK");
  edits[0]->SetText(name);
  Show();
  EXPECT_EQ(edits[0]->SelStart(), 0);
  edits[0]->SetText(name);
  EXPECT_EQ(edits[0]->SelStart(), name.size());
}

TEST_F(LayerTest, SettingTabOrderMovesTheControlAndShiftsTheOthers) {
  edits[3]->SetTabOrder(0);
  EXPECT_EQ(edits[3]->TabOrder(), 0);
  EXPECT_EQ(edits[0]->TabOrder(), 1);
  EXPECT_EQ(edits[2]->TabOrder(), 3);
  edits[3]->SetTabOrder(99);
  EXPECT_EQ(edits[3]->TabOrder(), 3);
  edits[2]->SetTabOrder(0);
  Show();
  std::string order = Focus();
  for (int i = 0; i < 4; ++i) {
    Press(VK_TAB);
    order += Focus();
  }
  EXPECT_EQ(order, "CABDC");
}

TEST_F(LayerTest, LeavingAndEnteringFollowMovesInsideTheWindowOnly) {
  Show();
  Press(VK_TAB);
  EXPECT_EQ(log, (std::vector<std::string>{"exit A", "enter B"}));
  log.clear();

  // Another window takes the focus and gives it back: no control left or entered.
  TForm other;
  other.SetBounds(340, 20, 200, 100);
  ASSERT_TRUE(ShowActive(other));
  ASSERT_TRUE(Activate(form));
  EXPECT_EQ(Focus(), "B");
  EXPECT_EQ(log, std::vector<std::string>{});

  // A click on another control is a move inside the window.
  Click(*edits[3]);
  EXPECT_EQ(log, (std::vector<std::string>{"exit B", "enter D"}));
}

// A box shown while the focus leaves takes the focus away and gives it back; that is no move
// inside the window, so neither OnExit nor OnEnter runs again.
TEST_F(LayerTest, ABoxShownFromOnExitDoesNotRaiseLeavingOrEnteringAgain) {
  TBoxAnswerer answerer;
  edits[0]->OnExit = [this](TObject*) {
    log.push_back("exit A");
    ShowMessage("leaving");
  };
  Show();
  Press(VK_TAB);
  ProcessEvents();
  // Offscreen, no window manager hands the activation back when the box has gone.
  ASSERT_TRUE(Activate(form));
  EXPECT_EQ(answerer.Boxes().size(), 1u);
  EXPECT_EQ(log, (std::vector<std::string>{"exit A", "enter B"}));
  EXPECT_EQ(Focus(), "B");
}

TEST_F(LayerTest, FocusMovedAgainByOnExitSettlesOnTheLastTarget) {
  // OnExit sends the focus back, the usual way to refuse leaving a field.
  edits[0]->OnExit = [this](TObject*) {
    log.push_back("exit A");
    edits[0]->SetFocus();
  };
  Show();
  Press(VK_TAB);
  ProcessEvents();
  EXPECT_EQ(Focus(), "A");
  EXPECT_EQ(log, (std::vector<std::string>{"exit A", "enter A"}));
}

TEST_F(LayerTest, AnEscapingErrorEndsItsEventReachesTheErrorHandlerAndTheWindowGoesOn) {
  ErrorCatcher caught;
  edits[0]->OnKeyDown = [](TObject*, TKey& key, TShiftState) {
    if (key == 'X') throw std::runtime_error("File not found");
  };
  auto* button = Placed<TButton>(form, 220, 10, 60, 25);
  button->OnClick = [](TObject*) { throw std::runtime_error("Disk full"); };
  Show();
  Type(u"axb");
  EXPECT_EQ(edits[0]->Text(), TString("ab"));
  EXPECT_EQ(caught.errors, std::vector<std::string>{"File not found"});

  // Errors from posted messages and from clicks take the same road.
  edits[0]->PostMessage(WM_KEYDOWN, 'X', 0);
  ProcessEvents();
  Click(*button);
  EXPECT_EQ(caught.errors, (std::vector<std::string>{"File not found", "File not found", "Disk full"}));
  edits[0]->SetFocus();
  Type(u"c");
  EXPECT_EQ(edits[0]->Text(), TString("abc")) << "the window still takes keys";
}

TEST(ApplicationTitle, ComesFromTheExecutableName) {
  const std::pair<const char*, const char*> cases[] = {
      {"CONVERT.EXE", "Convert"},
      {"C:\\BIN\\CONVERT.EXE", "Convert"},
      {"/usr/local/bin/trovik", "trovik"},
      {"build/TROVIK", "Trovik"},
      {"./Trovik.Tests.exe", "Trovik"},
      {"x", "x"},
      {"", ""},
  };
  for (const auto& [path, title] : cases) EXPECT_EQ(TitleFromExecutableName(path), title) << path;
}

TEST(ErrorBox, AddsAFullStopOnlyAfterCharactersSortingAboveIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"File not found", "File not found."},
      {"I/O error 103", "I/O error 103."},
      {"Done.", "Done."},
      {"Stop!", "Stop!"},
      {"ends in space ", "ends in space "},
      {"", ""},
      {"comma,", "comma,"},
      {"slash/", "slash/."},
      {"caf\xC3\xA9", "caf\xC3\xA9."},
  };
  for (const auto& [message, shown] : cases) {
    EXPECT_EQ(ErrorBoxText(TString::fromUtf8(message)), TString::fromUtf8(shown)) << message;
  }
}

TEST(MessageBoxCopy, LaysOutCaptionTextAndButtonBetweenRules) {
  const TString rule(27, u'-');
  EXPECT_EQ(MessageBoxCopyText("Trovik", "File not found."),
            rule + "\nTrovik\n" + rule + "\nFile not found.\n" + rule + "\nOK   \n" + rule + "\n");
}

// Every box carries the application's title, the error box's text ends in a full stop where it
// needs one, and the question says yes only when Yes is pressed: Enter, Esc and N all say no. A
// question's details stay out of its text, shown only on request, and once they have been looked
// at, Enter still says no.
TEST(Boxes, AreTitledByTheApplicationAndOnlyYesAnswersYes) {
  SetApplicationTitle("Trovik");
  TBoxAnswerer answerer({VK_RETURN, VK_RETURN, VK_RETURN, VK_ESCAPE, 'N', 'Y', VK_RETURN, 'Y'});
  ShowMessage("first");
  ShowErrorBox("File not found");
  std::vector<bool> yes;
  for (int i = 0; i < 4; ++i) yes.push_back(AskYesNo("Convert anyway?"));
  for (int i = 0; i < 2; ++i) yes.push_back(AskYesNo("Convert anyway?", "Directory found in block order."));
  EXPECT_EQ(yes, (std::vector<bool>{false, false, false, true, false, true}));
  const TShownBox question{"Trovik", "Convert anyway?"};
  const TShownBox detailed{"Trovik", "Convert anyway?", "Directory found in block order."};
  EXPECT_EQ(answerer.Boxes(), (std::vector<TShownBox>{{"Trovik", "first"},
                                                      {"Trovik", "File not found."},
                                                      question,
                                                      question,
                                                      question,
                                                      question,
                                                      detailed,
                                                      detailed}));
}

TEST(Dispatch, RunsTheBodyAndReportsWhetherItFinished) {
  int reported = 0;
  const TErrorHandler previous = SetErrorHandler([&](std::exception_ptr) { ++reported; });
  EXPECT_TRUE(Dispatch([] {}));
  EXPECT_FALSE(Dispatch([] { throw 42; }));
  EXPECT_EQ(reported, 1);
  // A failing error handler is contained too.
  SetErrorHandler([](std::exception_ptr) { throw std::logic_error("handler"); });
  EXPECT_FALSE(Dispatch([] { throw std::runtime_error("body"); }));
  SetErrorHandler(previous);
}

TEST_F(LayerTest, PostedMessagesComeAfterEventsAlreadyQueued) {
  std::vector<std::string> order;
  edits[0]->OnKeyDown = [&](TObject*, TKey& key, TShiftState) { order.push_back("down " + std::to_string(key)); };
  Show();
  QueueKey('Q');
  edits[0]->PostMessage(WM_KEYDOWN, VK_BACK, 0);
  edits[0]->PostMessage(WM_KEYDOWN, VK_TAB, 0);
  EXPECT_TRUE(order.empty());
  ProcessEvents();
  EXPECT_EQ(order, (std::vector<std::string>{"down 81", "down 8", "down 9"}));
  EXPECT_EQ(Focus(), "B");

  // A posted Tab moves on from the form's active control, wherever it was posted.
  edits[0]->PostMessage(WM_KEYDOWN, VK_TAB, 0);
  ProcessEvents();
  EXPECT_EQ(Focus(), "C");
}

TEST_F(LayerTest, KeyStepsCanSwallowOrReplaceKeysAndCharacters) {
  edits[0]->OnKeyDown = [](TObject*, TKey& key, TShiftState) {
    if (key == VK_DELETE) key = 0;
  };
  edits[0]->OnKeyPress = [](TObject*, char16_t& c) {
    if (c == u'a')
      c = u'b';
    else if (c == u'q')
      c = 0;
    else if (c == u'n')
      c = VK_BACK;
  };
  Show();
  Type(u"xaqyz");
  EXPECT_EQ(edits[0]->Text(), TString("xbyz"));
  Press(kHome);
  Press(VK_DELETE);
  EXPECT_EQ(edits[0]->Text(), TString("xbyz"));
  Press(kEnd);
  Type(u"n");  // turned into a backspace
  EXPECT_EQ(edits[0]->Text(), TString("xby"));
}

TEST_F(LayerTest, UpperCaseHoldsForTypedPastedAndAssignedText) {
  edits[0]->SetText("mixed Case");
  edits[0]->SetCharCase(ecUpperCase);
  EXPECT_EQ(edits[0]->Text(), TString("MIXED CASE"));
  Show();
  edits[0]->SetText("assigned");
  EXPECT_EQ(edits[0]->Text(), TString("ASSIGNED"));
  Press(kEnd);
  Type(u" typed \u015F\u0131");
  EXPECT_EQ(edits[0]->Text(), TString("ASSIGNED TYPED \u015EI"));
  SetClipboardText(" pasted");
  Press('V', ssCtrl);
  EXPECT_EQ(edits[0]->Text(), TString("ASSIGNED TYPED \u015EI PASTED"));
}

TEST_F(LayerTest, ReCreationKeepsTextCaretAndFocusWithoutLeavingOrEntering) {
  Show();
  Type(u"hello");
  Press(kHome);
  Press(0x27);  // Right
  Press(0x27);
  const TNativeWidget* before = edits[0]->Native();
  edits[0]->RecreateWnd();
  EXPECT_NE(edits[0]->Native(), before);
  EXPECT_TRUE(HasFocus(*edits[0]));
  EXPECT_EQ(edits[0]->Text(), TString("hello"));
  EXPECT_EQ(edits[0]->SelStart(), 2);
  EXPECT_EQ(log, std::vector<std::string>{});
  Type(u"X");
  EXPECT_EQ(edits[0]->Text(), TString("heXllo"));
}

TEST_F(LayerTest, ClosingAsksOnClose) {
  TCloseAction answer = caNone;
  int asked = 0;
  form.OnClose = [&](TObject*, TCloseAction& action) {
    ++asked;
    EXPECT_EQ(action, caHide);
    action = answer;
  };
  Show();
  Close(form);
  EXPECT_TRUE(IsShown(form));
  answer = caHide;
  Close(form);
  EXPECT_FALSE(IsShown(form));
  EXPECT_EQ(asked, 2);
}

// A stepper laid out left to right, past which Tab goes; each click moves it one step within its
// range, and OnClick hears of moves only.
TEST(UpDownBehaviour, StepsWithinItsRangeAndRaisesOnlyForAMove) {
  TForm form;
  form.SetBounds(20, 20, 300, 120);
  auto* edit = Placed<TEdit>(form, 10, 10, 100, 25);
  auto* upDown = Placed<TUpDown>(form, 10, 50, 89, 33);
  upDown->SetOrientation(udHorizontal);
  upDown->SetMin(0);
  upDown->SetMax(3);
  upDown->SetTabStop(false);
  std::vector<TUDBtnType> raised;
  upDown->OnClick = [&](TObject*, TUDBtnType button) { raised.push_back(button); };
  ASSERT_TRUE(ShowActive(form));

  ClickArrow(*upDown, btPrev);                              // at Min: nothing
  for (int i = 0; i < 5; ++i) ClickArrow(*upDown, btNext);  // stops at Max
  ClickArrow(*upDown, btPrev);
  EXPECT_EQ(raised, (std::vector<TUDBtnType>{btNext, btNext, btNext, btPrev}));
  EXPECT_EQ(upDown->Position(), 2);
  edit->SetFocus();
  Press(VK_TAB);
  EXPECT_TRUE(HasFocus(*edit)) << "the stepper is no tab stop";
}

TEST(MemoBehaviour, AppendedLinesEachEndWithALineBreakAndTypingGoesOnBehindThem) {
  TForm form;
  form.SetBounds(20, 20, 300, 150);
  auto* memo = Placed<TMemo>(form, 10, 10, 250, 100);
  memo->SetText("Memo1");  // no line break of its own
  ASSERT_TRUE(ShowActive(form));
  memo->AppendLine("B=0 T=0 S1=0 S2=14");
  memo->AppendLine("");
  memo->AppendLine("last");
  EXPECT_EQ(memo->Lines(), (TStringList{"Memo1", "B=0 T=0 S1=0 S2=14", "", "last"}));
  memo->SetFocus();
  Press(kEnd, ssCtrl);
  Type(u"typed");
  memo->AppendLine("after");
  const TStringList lines = memo->Lines();
  EXPECT_EQ(TStringList(lines.begin() + 3, lines.end()), (TStringList{"last", "typed", "after"}));
}

TEST(LabelBehaviour, SizesItselfToItsCaptionInPlace) {
  TForm form;
  form.SetBounds(20, 20, 300, 150);
  auto* label = Placed<TLabel>(form, 8, 128, 32, 13);
  label->SetCaption("Label4");
  ASSERT_TRUE(ShowActive(form));
  for (const char* caption : {"T = 34 s=1 rec= 545", "B", "BLOCK = 279"}) {
    label->SetCaption(caption);
    EXPECT_EQ(label->Caption(), TString(caption));
    EXPECT_EQ(NativeWidth(*label), TextWidth(*label, caption)) << caption;
    EXPECT_EQ(label->Width(), TextWidth(*label, caption)) << caption;
  }
  EXPECT_EQ(label->Left(), 8);
  EXPECT_EQ(label->Top(), 128);
}

}  // namespace
