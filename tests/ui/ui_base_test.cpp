// What the UI layer's base classes do with Qt's own machinery: the tab focus policy, and a Qt
// dialog shown while the focus moves. (What every backend does is in layer_behaviour_test.cpp.)
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QTest>

#include <string>
#include <vector>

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

// TabStop is the widget's tab focus, so that Qt's own moves (when a focused widget goes) pass
// what Tab passes, while a click still reaches it.
TEST_F(FormTest, TabStopIsTheWidgetsTabFocus) {
  edits[2]->SetTabStop(false);
  Show();
  EXPECT_FALSE(edits[2]->Native()->focusPolicy() & Qt::TabFocus);
  EXPECT_TRUE(edits[2]->Native()->focusPolicy() & Qt::ClickFocus);
  edits[2]->SetTabStop(true);
  EXPECT_TRUE(edits[2]->Native()->focusPolicy() & Qt::TabFocus);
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

}  // namespace
