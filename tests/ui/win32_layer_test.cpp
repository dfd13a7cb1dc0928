// The UI layer on its Win32 backend, driven by window messages as the system delivers them: the
// edit control's key steps inside the system's EDIT, Enter moving on behind its character, Tab
// along the tab order, leaving and entering, re-creation, the stepper, the log and a failing
// handler. Runs under Wine (no display needed) as part of scripts/windows-tests.sh.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "controls/deftedit.h"
#include "platform/ui/button.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/memo.h"
#include "platform/ui/message_box.h"
#include "platform/ui/updown.h"
#include "platform/ui/win32/native.h"

// After the layer's headers, whose message and key numbers it defines again as macros.
#include <windows.h>

#include <commctrl.h>

namespace {

// Handles what is queued, as the program's message loop would, and what waits for it to be idle.
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  RunIdleWork();
}

// A keystroke as the keyboard queues it: the key-down, whose character the loop makes.
void Type(HWND window, UINT key) {
  PostMessageW(window, WM_KEYDOWN, key, 1);
  Pump();
}

void TypeText(HWND window, const wchar_t* text) {
  for (; *text; ++text) PostMessageW(window, WM_CHAR, *text, 1);
  Pump();
}

// A form with two name fields that move on with Enter, a button, a memo, a label and a stepper
// that Tab passes by, in that tab order; events are written down as they run.
class Win32LayerTest : public testing::Test {
 protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->SetBounds(10, 10, 400, 300);
    form->SetFont({TString("MS Sans Serif"), 11});
    first = Field("first", 10);
    second = Field("second", 40);
    button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(10, 70, 100, 25);
    button->SetCaption("Go");
    button->OnEnter = [this](TObject*) { events.push_back("enter button"); };
    upDown = new TUpDown(form);
    upDown->SetParent(form);
    upDown->SetBounds(200, 70, 60, 25);
    upDown->SetOrientation(udHorizontal);
    upDown->SetMax(2);
    upDown->SetTabStop(false);
    memo = new TMemo(form);
    memo->SetParent(form);
    memo->SetBounds(10, 100, 300, 100);
    memo->SetWordWrap(false);
    label = new TLabel(form);
    label->SetParent(form);
    label->SetBounds(10, 210, 10, 13);
    form->SetActiveControl(first);
    form->Show();
    Pump();
  }
  void TearDown() override {
    delete form;
    SetErrorHandler({});
  }

  TDeftEdit* Field(const char* name, int top) {
    auto* field = new TDeftEdit(form);
    field->SetParent(form);
    field->SetBounds(10, top, 200, 21);
    field->SetExitOnReturn(true);
    field->SetCharCase(ecUpperCase);
    field->OnEnter = [this, name](TObject*) { events.push_back(std::string("enter ") + name); };
    field->OnExit = [this, name](TObject*) { events.push_back(std::string("exit ") + name); };
    field->OnKeyDown = [this](TObject*, TKey& key, TShiftState) { events.push_back("key " + std::to_string(key)); };
    return field;
  }

  HWND Focus() const { return GetFocus(); }

  TForm* form = nullptr;
  TDeftEdit* first = nullptr;
  TDeftEdit* second = nullptr;
  TButton* button = nullptr;
  TUpDown* upDown = nullptr;
  TMemo* memo = nullptr;
  TLabel* label = nullptr;
  std::vector<std::string> events;
};

TEST_F(Win32LayerTest, EnterMovesOnAfterItsCharacterAndKeyDownStillSeesEnter) {
  ASSERT_EQ(Focus(), first->Native());
  events.clear();
  char16_t pressed = 0;
  first->OnKeyPress = [&](TObject*, char16_t& key) {
    pressed = key;
    events.push_back("press");
  };
  Type(first->Native(), VK_RETURN);
  EXPECT_EQ(Focus(), second->Native());
  EXPECT_EQ(pressed, u'\r');
  const std::vector<std::string> expected = {"key 13", "press", "key 9", "exit first", "enter second"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(first->Text(), TString("")) << "Enter's character goes into no single-line field";
}

TEST_F(Win32LayerTest, WithoutExitOnReturnEnterIsSwallowedAndTheFocusStays) {
  first->SetExitOnReturn(false);
  events.clear();
  Type(first->Native(), VK_RETURN);
  EXPECT_EQ(Focus(), first->Native());
  EXPECT_EQ(events, std::vector<std::string>{"key 0"});
}

TEST_F(Win32LayerTest, TabWalksTheTabOrderPastWhatIsNoTabStopAndShiftTabGoesBack) {
  Type(first->Native(), VK_TAB);
  EXPECT_EQ(Focus(), second->Native());
  Type(second->Native(), VK_TAB);
  EXPECT_EQ(Focus(), button->Native());
  Type(button->Native(), VK_TAB);
  EXPECT_EQ(Focus(), memo->Native()) << "the stepper is no tab stop";
  Type(memo->Native(), VK_TAB);
  EXPECT_EQ(Focus(), first->Native()) << "round the end of the order";
  EXPECT_EQ(memo->Text(), TString("")) << "Tab moved on from the memo and typed nothing";
}

TEST_F(Win32LayerTest, TypedTextPassesTheModeAndTheLetterCase) {
  TypeText(first->Native(), L"c:\\disk.dsk");
  EXPECT_EQ(first->Text(), TString("C:\\DISK.DSK"));
  second->SetMode(TMode::IntegerOnly);
  TypeText(second->Native(), L"1a-2,3");
  EXPECT_EQ(second->Text(), TString("123"));
  second->SetUpCaseFirst(true);
  second->SetMode(TMode::LettersOnly);
  second->SetText("");
  TypeText(second->Native(), L"\u015F\u0131k");
  EXPECT_EQ(second->Text(), TString("\u015EIK")) << "capitals from the code page, then upper case";
}

TEST_F(Win32LayerTest, ReCreationKeepsTextCaretAndFocusWithoutLeavingOrEntering) {
  first->SetText("abc");
  const HWND before = first->Native();
  events.clear();
  first->SetAlignment(taRightJustify);
  EXPECT_NE(first->Native(), before);
  EXPECT_EQ(Focus(), first->Native());
  EXPECT_EQ(first->Text(), TString("ABC"));
  EXPECT_EQ(first->SelStart(), 3);
  EXPECT_EQ(GetWindowLongPtrW(first->Native(), GWL_STYLE) & ES_RIGHT, ES_RIGHT);
  EXPECT_TRUE(events.empty());
  first->SetMultiLine(true);
  EXPECT_NE(GetWindowLongPtrW(first->Native(), GWL_STYLE) & ES_MULTILINE, 0);
  EXPECT_FALSE(first->ExitOnReturn());
}

TEST_F(Win32LayerTest, TheStepperStepsWithinItsRangeAndReportsOnlyMoves) {
  std::vector<TUDBtnType> clicks;
  upDown->OnClick = [&](TObject*, TUDBtnType direction) { clicks.push_back(direction); };
  auto press = [&](int delta) {
    NMUPDOWN change{};
    change.hdr.hwndFrom = upDown->Native();
    change.hdr.code = UDN_DELTAPOS;
    change.iDelta = delta;
    return SendMessageW(form->Native(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&change));
  };
  for (int delta : {1, 1, 1, -1}) EXPECT_EQ(press(delta), TRUE) << "the control's own position stays put";
  EXPECT_EQ(clicks, (std::vector<TUDBtnType>{btNext, btNext, btPrev})) << "the third step is past Max";
  EXPECT_EQ(upDown->Position(), 1);
}

TEST_F(Win32LayerTest, TheLogAppendsWholeLinesAndTheLabelFitsItsCaption) {
  memo->SetText("Memo1");
  memo->AppendLine("B=0 T=0 S1=0 S2=14");
  memo->AppendLine("B=1 T=0 S1=13 S2=12");
  EXPECT_EQ(memo->Lines(), (TStringList{"Memo1", "B=0 T=0 S1=0 S2=14", "B=1 T=0 S1=13 S2=12"}));
  EXPECT_EQ(memo->Text(), TString("Memo1\r\nB=0 T=0 S1=0 S2=14\r\nB=1 T=0 S1=13 S2=12\r\n"));
  label->SetCaption("B");
  const int narrow = label->Width();
  label->SetCaption("BLOCK = 279");
  EXPECT_GT(narrow, 0);
  EXPECT_GT(label->Width(), 3 * narrow);
}

TEST_F(Win32LayerTest, AnErrorInAHandlerGoesToTheErrorHandlerAndTheWindowGoesOn) {
  std::vector<std::string> errors;
  SetErrorHandler([&](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      errors.push_back(e.what());
    }
  });
  button->OnClick = [](TObject*) { throw std::runtime_error("File not found"); };
  SendMessageW(button->Native(), BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(errors, std::vector<std::string>{"File not found"});
  TypeText(first->Native(), L"x");
  EXPECT_EQ(first->Text(), TString("X")) << "the window still takes keys";
}

TEST_F(Win32LayerTest, MovedToADenserMonitorTheWindowTakesTheSuggestedPlaceAndItsControlsScale) {
  const RECT suggested{40, 30, 940, 730};
  SendMessageW(form->Native(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
  RECT frame{};
  GetWindowRect(form->Native(), &frame);
  EXPECT_EQ(std::vector<long>({frame.left, frame.top, frame.right, frame.bottom}),
            std::vector<long>({40, 30, 940, 730}));
  // Each control at twice its layout place, in its font at twice the height.
  for (TControl* control : std::vector<TControl*>{first, second, button, memo}) {
    RECT place{};
    GetWindowRect(control->Native(), &place);
    MapWindowPoints(nullptr, form->Native(), reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(
        std::vector<long>({place.left, place.top, place.right - place.left, place.bottom - place.top}),
        std::vector<long>({2L * control->Left(), 2L * control->Top(), 2L * control->Width(), 2L * control->Height()}));
  }
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(first->Native(), WM_GETFONT, 0, 0)), sizeof(font), &font);
  EXPECT_EQ(font.lfHeight, -22);
  TypeText(first->Native(), L"a");
  EXPECT_EQ(first->Text(), TString("A")) << "the field still takes keys through its steps";
}

// What a message box shows, measured while it is up.
struct TBoxLayout {
  int textWidth = 0;   // the text's width on one line
  int labelWidth = 0;  // the width the box gives it
  bool buttonInside = false;
};

TBoxLayout shownBox;

// Measures the box of this thread that is up, then answers it with OK.
void CALLBACK MeasureAndCloseBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) -> BOOL {
        if (IsWindowVisible(window) && GetDlgItem(window, 0xFFFF)) *reinterpret_cast<HWND*>(found) = window;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&box));
  if (!box) return;
  KillTimer(nullptr, timer);
  HWND label = GetDlgItem(box, 0xFFFF);
  wchar_t text[512] = {};
  GetWindowTextW(label, text, 512);
  RECT labelRect{};
  GetClientRect(label, &labelRect);
  HDC dc = GetDC(label);
  SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  RECT line{};
  DrawTextW(dc, text, -1, &line, DT_CALCRECT | DT_NOPREFIX);
  ReleaseDC(label, dc);
  RECT client{};
  RECT ok{};
  GetClientRect(box, &client);
  GetWindowRect(GetDlgItem(box, IDOK), &ok);
  MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&ok), 2);
  shownBox = {line.right, labelRect.right, ok.left >= 0 && ok.right <= client.right && ok.bottom <= client.bottom};
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

// The hint the form's tooltip holds for a control's window, or "(none)".
std::wstring HintShown(HWND form, HWND control) {
  const auto tip = static_cast<HWND>(GetPropW(form, L"Trovik.Tooltip"));
  if (!tip) return L"(none)";
  wchar_t text[256] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = form;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text;
  if (!SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))) return L"(none)";
  SendMessageW(tip, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
  return text;
}

// Each control's window is built at the control's place and in its state, the label's at its
// caption's size, and a window re-created later the same.
TEST(Win32Controls, AreBuiltAtTheirPlaceShownAndEnabledAsTheyAre) {
  TForm form(nullptr);
  form.SetBounds(10, 10, 300, 200);
  form.SetFont({"MS Sans Serif", 11});
  auto* button = new TButton(&form);
  button->SetParent(&form);
  button->SetBounds(10, 10, 100, 25);
  button->SetEnabled(false);
  auto* field = new TDeftEdit(&form);
  field->SetParent(&form);
  field->SetBounds(10, 40, 200, 21);
  auto* memo = new TMemo(&form);
  memo->SetParent(&form);
  memo->SetBounds(10, 70, 200, 60);
  memo->SetVisible(false);
  auto* stepper = new TUpDown(&form);
  stepper->SetParent(&form);
  stepper->SetBounds(220, 10, 60, 25);
  auto* label = new TLabel(&form);
  label->SetParent(&form);
  label->SetBounds(10, 140, 5, 5);
  label->SetCaption("BLOCK = 0");
  form.Show();
  Pump();
  const auto check = [&](const char* when) {
    for (TControl* control : std::vector<TControl*>{button, field, memo, stepper, label}) {
      RECT place{};
      GetWindowRect(control->Native(), &place);
      MapWindowPoints(nullptr, form.Native(), reinterpret_cast<POINT*>(&place), 2);
      EXPECT_EQ(std::vector<long>({place.left, place.top, place.right - place.left, place.bottom - place.top}),
                std::vector<long>({control->Left(), control->Top(), control->Width(), control->Height()}))
          << when;
    }
    EXPECT_GT(label->Width(), 5) << when << ": the label has its caption's size";
    EXPECT_FALSE(IsWindowEnabled(button->Native())) << when;
    EXPECT_TRUE(IsWindowEnabled(field->Native()) && IsWindowVisible(field->Native())) << when;
    EXPECT_FALSE(GetWindowLongW(memo->Native(), GWL_STYLE) & WS_VISIBLE) << when;
    EXPECT_TRUE(IsWindowVisible(stepper->Native()) && IsWindowVisible(label->Native())) << when;
  };
  check("built");
  for (TControl* control : std::vector<TControl*>{button, field, memo, stepper, label}) control->RecreateWnd();
  check("re-created");
}

TEST(Win32Hints, ReachTheTooltipOnceTheFormIsShownAndFollowChangesAndReCreation) {
  TForm form(nullptr);
  form.SetBounds(10, 10, 300, 100);
  auto* hinted = new TDeftEdit(&form);
  hinted->SetParent(&form);
  hinted->SetBounds(10, 10, 200, 21);
  hinted->SetHint("The name of the raw disk image file");
  auto* plain = new TLabel(&form);
  plain->SetParent(&form);
  plain->SetBounds(10, 40, 50, 13);
  form.Show();
  EXPECT_EQ(HintShown(form.Native(), hinted->Native()), L"(none)") << "the hints wait for the first paint";
  Pump();
  EXPECT_EQ(HintShown(form.Native(), hinted->Native()), L"The name of the raw disk image file");
  EXPECT_EQ(HintShown(form.Native(), plain->Native()), L"(none)");
  hinted->SetAlignment(taRightJustify);
  EXPECT_EQ(HintShown(form.Native(), hinted->Native()), L"The name of the raw disk image file")
      << "the new window has the hint";
  plain->SetHint("BLOCK");
  EXPECT_EQ(HintShown(form.Native(), plain->Native()), L"BLOCK");
  hinted->SetHint("");
  EXPECT_EQ(HintShown(form.Native(), hinted->Native()), L"(none)");
}

// The command line as Windows' own programs split it into arguments.
TEST(Win32CommandLine, SplitsAsWindowsProgramsDo) {
  struct Case {
    const wchar_t* line;
    TStringList arguments;
  };
  const Case cases[] = {
      {L"trovik.exe", {"trovik.exe"}},
      {L"\"C:\\Program Files\\trovik.exe\" C:\\disks\\a.dsk", {"C:\\Program Files\\trovik.exe", "C:\\disks\\a.dsk"}},
      {L"C:\\t\\trovik.exe \t \"Z:\\apple disks\\\\\"  b", {"C:\\t\\trovik.exe", "Z:\\apple disks\\", "b"}},
      {L"p a\\\\b \\\"x\\\" \"\" \"say \"\"hi\"\"\"", {"p", "a\\\\b", "\"x\"", "", "say \"hi\""}},
      {L"p a\\\\\\\"b c\"d e\"", {"p", "a\\\"b", "cd e"}},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandLineArguments(c.line), c.arguments) << TString(c.line).toStdString();
}

TEST(Win32MessageBox, ANameAtTheEndOfTheTextStaysOnOneLineWhereTheSystemWouldWrapIt) {
  SetApplicationTitle("Trovik");
  const TString prefix("Disc IMAGE converted, saved in ");
  const TString name("Z:\\HOME\\SOMEONE\\APPLE II\\PASCAL\\DISKS FROM THE SCHOOL\\SECOND BOX\\VOLUME.VOL");
  struct Case {
    std::ptrdiff_t nameFrom;
    bool oneLine;
  };
  for (const Case& c : {Case{-1, false}, Case{prefix.size(), true}}) {
    shownBox = {};
    SetTimer(nullptr, 0, 10, MeasureAndCloseBox);
    ShowMessage(prefix + name, c.nameFrom);
    EXPECT_GT(shownBox.textWidth, 0);
    EXPECT_EQ(shownBox.textWidth <= shownBox.labelWidth, c.oneLine)
        << "name from " << c.nameFrom << ": text " << shownBox.textWidth << " wide, label " << shownBox.labelWidth;
    EXPECT_TRUE(shownBox.buttonInside) << "name from " << c.nameFrom;
  }
}

}  // namespace
