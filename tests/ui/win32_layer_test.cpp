// What only the UI layer's Win32 backend has: the edit's styles, a move to a denser monitor, the
// tooltips, the command line as Windows splits it and the message box's layout. Runs under Wine
// as part of scripts/windows-tests.sh. (What every backend does is in layer_behaviour_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/deftedit.h"
#include "platform/ui/button.h"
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

void TypeText(HWND window, const wchar_t* text) {
  for (; *text; ++text) PostMessageW(window, WM_CHAR, *text, 1);
  Pump();
}

// A control of kind T placed on the form (at the end of its tab order), at the given place.
template <typename T>
T* Placed(TForm* form, int left, int top, int width, int height) {
  auto* control = new T(form);
  control->SetParent(form);
  control->SetBounds(left, top, width, height);
  return control;
}

// A form with two name fields that move on with Enter, a button, a stepper, a memo and a label.
class Win32LayerTest : public testing::Test {
 protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->SetBounds(10, 10, 400, 300);
    form->SetFont({TString("MS Sans Serif"), 11});
    first = Field(10);
    second = Field(40);
    button = Placed<TButton>(form, 10, 70, 100, 25);
    button->SetCaption("Go");
    upDown = Placed<TUpDown>(form, 200, 70, 60, 25);
    upDown->SetOrientation(udHorizontal);
    upDown->SetMax(2);
    upDown->SetTabStop(false);
    memo = Placed<TMemo>(form, 10, 100, 300, 100);
    memo->SetWordWrap(false);
    label = Placed<TLabel>(form, 10, 210, 10, 13);
    form->SetActiveControl(first);
    form->Show();
    Pump();
  }
  void TearDown() override { delete form; }

  TDeftEdit* Field(int top) {
    auto* field = Placed<TDeftEdit>(form, 10, top, 200, 21);
    field->SetExitOnReturn(true);
    field->SetCharCase(ecUpperCase);
    return field;
  }

  TForm* form = nullptr;
  TDeftEdit* first = nullptr;
  TDeftEdit* second = nullptr;
  TButton* button = nullptr;
  TUpDown* upDown = nullptr;
  TMemo* memo = nullptr;
  TLabel* label = nullptr;
};

// The alignment and the lines are the system edit's styles, which it takes only when it is made.
TEST_F(Win32LayerTest, AlignmentAndLinesAreTheEditsWindowStyle) {
  first->SetAlignment(taRightJustify);
  EXPECT_EQ(GetWindowLongPtrW(first->Native(), GWL_STYLE) & ES_RIGHT, ES_RIGHT);
  EXPECT_EQ(GetWindowLongPtrW(first->Native(), GWL_STYLE) & ES_MULTILINE, 0);
  first->SetMultiLine(true);
  EXPECT_NE(GetWindowLongPtrW(first->Native(), GWL_STYLE) & ES_MULTILINE, 0);
  EXPECT_EQ(GetWindowLongPtrW(first->Native(), GWL_STYLE) & ES_RIGHT, ES_RIGHT);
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

// The message box of this thread that is up (the one window with the box's text label), or null.
HWND ShownBox() {
  HWND box = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) -> BOOL {
        if (IsWindowVisible(window) && GetDlgItem(window, 0xFFFF)) *reinterpret_cast<HWND*>(found) = window;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&box));
  return box;
}

// Answers the box of this thread that is up with OK, once it is there.
void CALLBACK CloseBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = ShownBox();
  if (!box) return;
  KillTimer(nullptr, timer);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

// A field that refuses to be left shows a box and takes the focus back, as the window's destination
// field does: the button Tab was moving to must not go on looking focused afterwards,
// as its window handled its focus after the box had sent the focus elsewhere.
TEST_F(Win32LayerTest, AButtonTheFocusOnlyPassedThroughDrawsNoFocus) {
  second->OnExit = [this](TObject*) {
    SetTimer(nullptr, 0, 10, CloseBox);
    ShowMessage("The destination is the same as the source file");
    second->SetFocus();
  };
  second->SetFocus();
  Pump();
  PostMessageW(second->Native(), WM_KEYDOWN, VK_TAB, 1);
  Pump();
  ASSERT_EQ(GetFocus(), second->Native());
  EXPECT_EQ(SendMessageW(button->Native(), BM_GETSTATE, 0, 0) & BST_FOCUS, 0);
}

// A name too long for its field, given before the form is shown, shows its start (the drive letter),
// not its end.
TEST(Win32Fields, ShowTheStartOfALongTextGivenBeforeTheFormIsShown) {
  TForm form(nullptr);
  form.SetBounds(10, 10, 300, 100);
  form.SetFont({"MS Sans Serif", 11});
  auto* field = Placed<TDeftEdit>(&form, 10, 10, 150, 21);
  field->SetText("C:\\APPLE EMULATORS\\APPLE DISKS\\SCRATCH.DSK");
  form.Show();
  Pump();
  HWND window = field->Native();
  RECT client{};
  GetClientRect(window, &client);
  const auto x = [&](int at) { return static_cast<short>(LOWORD(SendMessageW(window, EM_POSFROMCHAR, at, 0))); };
  ASSERT_GE(x(static_cast<int>(field->Text().size()) - 1) - x(0), client.right) << "the name is longer than the field";
  EXPECT_GE(x(0), 0);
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
  HWND box = ShownBox();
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

// The hint the form's tooltip holds for a control (its window, or a label by its place), or "(none)".
std::wstring HintOf(HWND form, UINT_PTR id, RECT* place = nullptr) {
  const auto tip = static_cast<HWND>(GetPropW(form, L"Trovik.Tooltip"));
  if (!tip) return L"(none)";
  wchar_t text[256] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = form;
  tool.uId = id;
  tool.lpszText = text;
  if (!SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))) return L"(none)";
  SendMessageW(tip, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
  if (place) *place = tool.rect;
  return text;
}

std::wstring HintShown(HWND form, const TControl* control, RECT* place = nullptr) {
  return HintOf(form,
                control->Native() ? reinterpret_cast<UINT_PTR>(control->Native()) : reinterpret_cast<UINT_PTR>(control),
                place);
}

// The pixels of a rectangle of the form's client area as the window shows them now (painted first).
std::vector<COLORREF> Pixels(HWND form, RECT area) {
  UpdateWindow(form);
  std::vector<COLORREF> pixels;
  HDC dc = GetDC(form);
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) pixels.push_back(GetPixel(dc, x, y));
  ReleaseDC(form, dc);
  return pixels;
}

// How many pixels of the area are not the window's face colour: a label's ink.
std::size_t Ink(HWND form, RECT area) {
  const auto pixels = Pixels(form, area);
  return static_cast<std::size_t>(
      std::count_if(pixels.begin(), pixels.end(), [](COLORREF pixel) { return pixel != GetSysColor(COLOR_BTNFACE); }));
}

// Each control's window is built at the control's place and in its state, and a window re-created
// later the same; the label, which has none, takes its caption's size.
TEST(Win32Controls, AreBuiltAtTheirPlaceShownAndEnabledAsTheyAre) {
  TForm form(nullptr);
  form.SetBounds(10, 10, 300, 200);
  form.SetFont({"MS Sans Serif", 11});
  auto* button = Placed<TButton>(&form, 10, 10, 100, 25);
  button->SetEnabled(false);
  auto* field = Placed<TDeftEdit>(&form, 10, 40, 200, 21);
  auto* memo = Placed<TMemo>(&form, 10, 70, 200, 60);
  memo->SetVisible(false);
  auto* stepper = Placed<TUpDown>(&form, 220, 10, 60, 25);
  auto* label = Placed<TLabel>(&form, 10, 140, 5, 5);
  label->SetCaption("BLOCK = 0");
  form.Show();
  Pump();
  const auto check = [&](const char* when) {
    for (TControl* control : std::vector<TControl*>{button, field, memo, stepper}) {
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
    EXPECT_TRUE(IsWindowVisible(stepper->Native())) << when;
    EXPECT_EQ(label->Native(), nullptr) << when << ": the form draws the label";
  };
  check("built");
  for (TControl* control : std::vector<TControl*>{button, field, memo, stepper, label}) control->RecreateWnd();
  check("re-created");
}

// A label is drawn by its form: its caption at its place, drawn again where it changes, moves, hides
// or greys, and its place painted over when it goes.
TEST(Win32Labels, AreDrawnByTheFormAtTheirPlace) {
  TForm form(nullptr);
  form.SetBounds(10, 10, 300, 120);
  auto* label = Placed<TLabel>(&form, 10, 10, 5, 5);
  label->SetCaption("BLOCK = 0");
  form.Show();
  Pump();
  const auto place = [&] { return PlaceOnForm(*label, DpiOf(form.Native())); };
  const RECT first = place();
  ASSERT_GT(Ink(form.Native(), first), 0u) << "the caption is drawn";
  const RECT below{first.left, first.bottom + 2, first.right, first.bottom + 20};
  EXPECT_EQ(Ink(form.Native(), below), 0u) << "and only at its place";

  label->SetCaption("BLOCK = 1");
  const auto before = Pixels(form.Native(), first);
  label->SetCaption("BLOCK = 2");
  EXPECT_NE(Pixels(form.Native(), place()), before) << "a new caption is drawn";

  const auto enabled = Pixels(form.Native(), place());
  label->SetEnabled(false);
  EXPECT_NE(Pixels(form.Native(), place()), enabled) << "greyed";
  label->SetEnabled(true);

  label->SetBounds(10, 60, label->Width(), label->Height());
  EXPECT_EQ(Ink(form.Native(), first), 0u) << "the old place is painted over";
  EXPECT_GT(Ink(form.Native(), place()), 0u) << "the new one drawn";
  const RECT moved = place();
  label->SetVisible(false);
  EXPECT_EQ(Ink(form.Native(), moved), 0u) << "hidden";
  label->SetVisible(true);
  EXPECT_GT(Ink(form.Native(), moved), 0u);
  label->SetCaption("");
  EXPECT_EQ(Ink(form.Native(), moved), 0u) << "an empty caption";
  label->SetCaption("BLOCK = 3");
  delete label;
  EXPECT_EQ(Ink(form.Native(), moved), 0u) << "a label gone leaves its place";
}

// The browser's block label sits just left of and above the stepper: a longer number runs on
// under the stepper's corner, where the form, which draws the label, must still draw it in full.
TEST(Win32Labels, RunningOnUnderAControlAreStillDrawnInFull) {
  TForm form(nullptr);
  form.SetBounds(10, 10, 300, 120);
  form.SetFont({"MS Sans Serif", 11});
  auto* label = Placed<TLabel>(&form, 20, 20, 5, 5);
  auto* stepper = Placed<TUpDown>(&form, 52, 28, 89, 33);
  stepper->SetOrientation(udHorizontal);
  label->SetCaption("BLOCK = 2");
  form.Show();
  Pump();
  label->SetCaption("BLOCK = 279");
  const UINT dpi = DpiOf(form.Native());
  const RECT text = PlaceOnForm(*label, dpi);
  const RECT beside = PlaceOnForm(*stepper, dpi);
  RECT under{};
  ASSERT_TRUE(IntersectRect(&under, &text, &beside)) << "the longer number reaches the stepper";
  const auto longer = Pixels(form.Native(), under);
  label->SetCaption("BLOCK = 2");
  EXPECT_NE(Pixels(form.Native(), under), longer) << "the number's end is drawn where it meets the stepper";
  label->SetCaption("BLOCK = 279");
  stepper->RecreateWnd();
  EXPECT_EQ(Pixels(form.Native(), under), longer) << "and still once the stepper is made anew";
}

TEST(Win32Hints, ReachTheTooltipOnceTheFormIsShownAndFollowChangesAndReCreation) {
  TForm form(nullptr);
  form.SetBounds(10, 10, 300, 100);
  auto* hinted = Placed<TDeftEdit>(&form, 10, 10, 200, 21);
  hinted->SetHint("The name of the raw disk image file");
  auto* plain = Placed<TLabel>(&form, 10, 40, 50, 13);
  form.Show();
  EXPECT_EQ(HintShown(form.Native(), hinted), L"(none)") << "the hints wait for the first paint";
  Pump();
  EXPECT_EQ(HintShown(form.Native(), hinted), L"The name of the raw disk image file");
  EXPECT_EQ(HintShown(form.Native(), plain), L"(none)");
  hinted->SetAlignment(taRightJustify);
  EXPECT_EQ(HintShown(form.Native(), hinted), L"The name of the raw disk image file") << "the new window has the hint";
  plain->SetHint("BLOCK");
  EXPECT_EQ(HintShown(form.Native(), plain), L"BLOCK");
  // The label is no window: its hint is its place on the form, and follows it.
  plain->SetCaption("BLOCK = 1234567");
  RECT place{};
  ASSERT_EQ(HintShown(form.Native(), plain, &place), L"BLOCK");
  EXPECT_EQ(place.right - place.left, Scaled(plain->Width(), DpiOf(form.Native())));
  plain->SetVisible(false);
  EXPECT_EQ(HintShown(form.Native(), plain), L"(none)") << "a hidden label has no hint";
  plain->SetVisible(true);
  EXPECT_EQ(HintShown(form.Native(), plain), L"BLOCK");
  const auto id = reinterpret_cast<UINT_PTR>(plain);
  delete plain;
  EXPECT_EQ(HintOf(form.Native(), id), L"(none)") << "a label gone takes its hint along";
  hinted->SetHint("");
  EXPECT_EQ(HintShown(form.Native(), hinted), L"(none)");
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
