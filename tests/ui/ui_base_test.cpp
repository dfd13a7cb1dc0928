// The UI layer's base classes in a shown form: Tab order and skipping, OnEnter/OnExit only for
// moves inside a window, errors escaping handlers, posted messages, and TEdit's own steps.
#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/dispatch.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "tests/support/qt_print.h"

namespace {

// A form with four edits A, B, C, D in tab order that logs entering and leaving.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.SetBounds(0, 0, 300, 250);
    for (const char* name : {"A", "B", "C", "D"}) {
      auto* edit = new TEdit(&form);
      edit->SetName(name);
      edit->SetBounds(10, 10 + 50 * static_cast<int>(edits.size()), 200, 30);
      edit->SetParent(&form);
      edit->OnEnter = [this](TObject* s) { log.push_back("enter " + NameOf(s)); };
      edit->OnExit = [this](TObject* s) { log.push_back("exit " + NameOf(s)); };
      edits.push_back(edit);
    }
  }

  void Show() {
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Native()));
    log.clear();
  }

  static std::string NameOf(TObject* sender) { return static_cast<TComponent*>(sender)->Name().toStdString(); }

  // The name of the control holding the focus, or "" for none of ours.
  std::string Focus() const {
    for (TEdit* e : edits)
      if (e->Native() && QApplication::focusWidget() == e->Native()) return e->Name().toStdString();
    return "";
  }

  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    // QTest reports a modifier released with itself still held; say it is let go.
    if (modifiers & Qt::ShiftModifier) QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Shift, Qt::NoModifier);
    if (modifiers & Qt::ControlModifier)
      QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control, Qt::NoModifier);
  }

  TForm form;
  std::vector<TEdit*> edits;
  std::vector<std::string> log;
};

TEST_F(FormTest, NativeWidgetsAreBuiltOnlyWhenTheFormIsShown) {
  auto* later = new TEdit(&form);
  EXPECT_EQ(later->Native(), nullptr);
  later->RecreateWnd();  // nothing to re-create yet
  EXPECT_EQ(later->Native(), nullptr);
  later->SetText("kept");
  later->SetParent(&form);
  EXPECT_EQ(later->Native(), nullptr);
  Show();
  ASSERT_NE(later->Native(), nullptr);
  EXPECT_EQ(qobject_cast<QLineEdit*>(later->Native())->text(), QString("kept"));

  // A control placed on a form that already has its widgets gets one at once.
  auto* placed = new TEdit(&form);
  placed->SetParent(&form);
  EXPECT_NE(placed->Native(), nullptr);
}

TEST_F(FormTest, TabFollowsTabOrderSkippingDisabledAndNonTabStopControls) {
  edits[1]->SetEnabled(false);
  edits[2]->SetTabStop(false);
  Show();
  ASSERT_EQ(Focus(), "A");

  struct Step {
    Qt::KeyboardModifiers modifiers;
    std::string expected;
  };
  const Step steps[] = {
      {Qt::NoModifier, "D"},    {Qt::NoModifier, "A"},  // wraps round
      {Qt::ShiftModifier, "D"}, {Qt::ShiftModifier, "A"}, {Qt::ControlModifier, "A"}, {Qt::AltModifier, "A"},
  };
  for (const Step& step : steps) {
    Press(Qt::Key_Tab, step.modifiers);
    EXPECT_EQ(Focus(), step.expected) << int(step.modifiers);
  }
  EXPECT_EQ(edits[0]->Text(), QString()) << "Tab is not typed into the control";

  // A control reached by mouse or SetFocus despite TabStop off still moves on by Tab.
  edits[2]->SetFocus();
  Press(Qt::Key_Tab);
  EXPECT_EQ(Focus(), "D");
  // TabStop is the widget's tab focus, so Qt's own moves (when a focused widget goes) pass it too.
  EXPECT_FALSE(edits[2]->Native()->focusPolicy() & Qt::TabFocus);
  EXPECT_TRUE(edits[2]->Native()->focusPolicy() & Qt::ClickFocus);
  edits[2]->SetTabStop(true);
  EXPECT_TRUE(edits[2]->Native()->focusPolicy() & Qt::TabFocus);
}

TEST_F(FormTest, SettingTabOrderMovesTheControlAndShiftsTheOthers) {
  edits[3]->SetTabOrder(0);
  EXPECT_EQ(edits[3]->TabOrder(), 0);
  EXPECT_EQ(edits[0]->TabOrder(), 1);
  EXPECT_EQ(edits[2]->TabOrder(), 3);
  edits[3]->SetTabOrder(99);
  EXPECT_EQ(edits[3]->TabOrder(), 3);
  edits[2]->SetTabOrder(0);
  Show();
  EXPECT_EQ(Focus(), "C");
  std::string order = Focus();
  for (int i = 0; i < 4; ++i) {
    Press(Qt::Key_Tab);
    order += Focus();
  }
  EXPECT_EQ(order, "CABDC");
}

TEST_F(FormTest, LeavingAndEnteringFollowMovesInsideTheWindowOnly) {
  Show();
  Press(Qt::Key_Tab);
  EXPECT_EQ(log, (std::vector<std::string>{"exit A", "enter B"}));
  log.clear();

  // Another window takes the focus and gives it back: no control left or entered.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  form.Native()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.Native()));
  EXPECT_EQ(Focus(), "B");
  EXPECT_TRUE(log.empty()) << log.front();

  // A click on another control is a move inside the window.
  QTest::mouseClick(edits[3]->Native(), Qt::LeftButton);
  EXPECT_EQ(log, (std::vector<std::string>{"exit B", "enter D"}));
}

TEST_F(FormTest, DialogShownFromOnExitDoesNotRaiseItAgain) {
  edits[0]->OnExit = [this](TObject*) {
    log.push_back("exit A");
    QDialog box(form.Native());
    box.setModal(true);
    // Closed as soon as the box's own event loop runs, like a user pressing OK.
    QMetaObject::invokeMethod(
        &box, [&box] { box.accept(); }, Qt::QueuedConnection);
    box.exec();
  };
  Show();
  Press(Qt::Key_Tab);
  // The offscreen platform has no window manager to hand activation back on its own.
  form.Native()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.Native()));
  EXPECT_EQ(log, (std::vector<std::string>{"exit A", "enter B"}));
  EXPECT_EQ(Focus(), "B");
}

TEST_F(FormTest, FocusMovedAgainByOnExitSettlesOnTheLastTarget) {
  // OnExit sends the focus back, the usual way to refuse leaving a field.
  edits[0]->OnExit = [this](TObject*) {
    log.push_back("exit A");
    edits[0]->SetFocus();
  };
  Show();
  Press(Qt::Key_Tab);
  EXPECT_EQ(Focus(), "A");
  EXPECT_EQ(log, (std::vector<std::string>{"exit A", "enter A"}));
}

TEST_F(FormTest, EscapingErrorEndsTheEventAndReachesTheErrorHandler) {
  std::vector<std::string> errors;
  const TErrorHandler previous = SetErrorHandler([&](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      errors.push_back(e.what());
    }
  });
  edits[0]->OnKeyDown = [](TObject*, TKey& key, TShiftState) {
    if (key == 'X') throw std::runtime_error("File not found");
  };
  Show();
  QTest::keyClicks(edits[0]->Native(), "axb");
  EXPECT_EQ(edits[0]->Text(), QString("ab"));
  EXPECT_EQ(errors, (std::vector<std::string>{"File not found"}));

  // Errors from posted messages take the same road.
  edits[0]->PostMessage(WM_KEYDOWN, 'X', 0);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(errors.size(), 2u);
  SetErrorHandler(previous);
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

TEST_F(FormTest, PostedMessagesComeAfterEventsAlreadyQueued) {
  std::vector<std::string> order;
  edits[0]->OnKeyDown = [&](TObject*, TKey& key, TShiftState) { order.push_back("down " + std::to_string(key)); };
  Show();
  QMetaObject::invokeMethod(
      qApp, [&] { order.push_back("queued"); }, Qt::QueuedConnection);
  edits[0]->PostMessage(WM_KEYDOWN, VK_BACK, 0);
  edits[0]->PostMessage(WM_KEYDOWN, VK_TAB, 0);
  EXPECT_TRUE(order.empty());
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(order, (std::vector<std::string>{"queued", "down 8", "down 9"}));
  EXPECT_EQ(Focus(), "B");

  // A posted Tab moves on from the form's active control, wherever it was posted.
  edits[0]->PostMessage(WM_KEYDOWN, VK_TAB, 0);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(Focus(), "C");
}

TEST_F(FormTest, KeyStepsCanSwallowOrReplaceKeysAndCharacters) {
  edits[0]->OnKeyDown = [](TObject*, TKey& key, TShiftState) {
    if (key == 0x2E) key = 0;  // Delete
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
  QTest::keyClicks(edits[0]->Native(), "xaqyz");
  EXPECT_EQ(edits[0]->Text(), QString("xbyz"));
  Press(Qt::Key_Home);
  Press(Qt::Key_Delete);
  EXPECT_EQ(edits[0]->Text(), QString("xbyz"));
  Press(Qt::Key_End);
  QTest::keyClicks(edits[0]->Native(), "n");  // turned into a backspace
  EXPECT_EQ(edits[0]->Text(), QString("xby"));
}

TEST_F(FormTest, UpperCaseHoldsForTypedPastedAndAssignedText) {
  edits[0]->SetText("mixed Case");
  edits[0]->SetCharCase(ecUpperCase);
  EXPECT_EQ(edits[0]->Text(), QString("MIXED CASE"));
  Show();
  edits[0]->SetText("assigned");
  EXPECT_EQ(edits[0]->Text(), QString("ASSIGNED"));
  QTest::keyClicks(edits[0]->Native(), " typed");
  EXPECT_EQ(edits[0]->Text(), QString("ASSIGNED TYPED"));
  QApplication::clipboard()->setText(" pasted");
  Press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edits[0]->Text(), QString("ASSIGNED TYPED PASTED"));
}

TEST_F(FormTest, ClosingAsksOnClose) {
  TCloseAction answer = caNone;
  int asked = 0;
  form.OnClose = [&](TObject*, TCloseAction& action) {
    ++asked;
    EXPECT_EQ(action, caHide);
    action = answer;
  };
  Show();
  form.Native()->close();
  EXPECT_TRUE(form.Native()->isVisible());
  answer = caHide;
  form.Native()->close();
  EXPECT_FALSE(form.Native()->isVisible());
  EXPECT_EQ(asked, 2);
}

}  // namespace
