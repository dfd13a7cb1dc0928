// What the UI layer's base classes do with Qt's own machinery: the tab focus policy, and a Qt
// dialog shown while the focus moves. (What every backend does is in layer_behaviour_test.cpp.)
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QTest>

#include "tests/support/qt_print.h"
#include "tests/ui/edit_form.h"

namespace {

class FormTest : public EditFormTest {
 protected:
  static void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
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
