// TDeftEdit with Qt's own machinery, on Qt's offscreen platform: its stored description, the widget
// each setting builds, Enter's posted Tab against Qt's queue and modifiers, input methods, drops
// and the ways to paste. (What every backend does is in deftedit_behaviour_test.cpp.)
#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <vector>

#include "controls/deftedit.h"
#include "platform/ui/form.h"
#include "tests/support/qt_print.h"

// Readable failure messages for the types the tests compare.
void PrintTo(const TStoredProperty& p, std::ostream* out) { *out << p.Name << '=' << p.Value; }

namespace {

class DeftEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.SetBounds(0, 0, 400, 300);
    for (int i = 0; i < 3; ++i) {
      auto* edit = new TDeftEdit(&form);
      edit->SetBounds(10, 10 + 40 * i, 200, 30);
      edit->SetParent(&form);
      edits.push_back(edit);
    }
  }

  void Show() {
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Native()));
  }

  // Types text into whatever widget has the focus, character by character, as the keyboard would.
  static void Type(const QString& text) {
    for (QChar c : text) {
      QWidget* target = QApplication::focusWidget();
      ASSERT_NE(target, nullptr);
      if (c.unicode() < 0x80)
        QTest::keyClick(target, c.toLatin1());
      else
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }

  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }

  static QLineEdit* LineOf(TDeftEdit* e) { return qobject_cast<QLineEdit*>(e->Native()); }
  static QTextEdit* MultiOf(TDeftEdit* e) { return qobject_cast<QTextEdit*>(e->Native()); }

  TForm form;
  std::vector<TDeftEdit*> edits;
};

TEST(DeftEditDefaults, NewControlHasInitialValuesAndStillRecordsMode) {
  TDeftEdit edit;
  EXPECT_EQ(edit.Mode(), TMode::All);
  EXPECT_EQ(edit.Alignment(), taLeftJustify);
  EXPECT_FALSE(edit.ExitOnReturn());
  EXPECT_FALSE(edit.MultiLine());
  EXPECT_FALSE(edit.UpCaseFirst());
  EXPECT_FALSE(edit.WordWrap());
  EXPECT_EQ(edit.Native(), nullptr);
  EXPECT_EQ(sizeof(TMode), 1u);

  std::vector<std::string> names;
  for (const TStoredProperty& p : edit.StoredProperties()) names.push_back(p.Name);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Mode"), 1);
  for (const char* unstored : {"WordWrap", "Alignment", "ExitOnReturn", "UpCaseFirst", "MultiLine"})
    EXPECT_EQ(std::count(names.begin(), names.end(), unstored), 0) << unstored;
  const TStoredProperties stored = edit.StoredProperties();
  auto mode = std::find_if(stored.begin(), stored.end(), [](const TStoredProperty& p) { return p.Name == "Mode"; });
  ASSERT_NE(mode, stored.end());
  EXPECT_EQ(mode->Value, "All");
}

TEST(DeftEditDescription, StoresInDeclarationOrderAndLoadsWithoutBuildingWidgets) {
  TDeftEdit source;
  source.SetMultiLine(true);
  source.SetUpCaseFirst(true);
  source.SetMode(TMode::CurrencyOnly);
  source.SetAlignment(taCenter);
  source.SetWordWrap(true);
  std::vector<std::string> own;
  for (const TStoredProperty& p : source.StoredProperties())
    if (p.Name == "WordWrap" || p.Name == "Alignment" || p.Name == "ExitOnReturn" || p.Name == "Mode" ||
        p.Name == "UpCaseFirst" || p.Name == "MultiLine")
      own.push_back(p.Name + "=" + p.Value);
  EXPECT_EQ(own, (std::vector<std::string>{"WordWrap=True", "Alignment=taCenter", "Mode=CurrencyOnly",
                                           "UpCaseFirst=True", "MultiLine=True"}));

  TForm form;
  auto* loaded = new TDeftEdit(&form);
  loaded->SetParent(&form);
  loaded->LoadProperties(source.StoredProperties());
  EXPECT_EQ(loaded->Native(), nullptr);
  auto withoutTabOrder = [](TStoredProperties list) {
    std::erase_if(list, [](const TStoredProperty& p) { return p.Name == "TabOrder"; });
    return list;
  };
  EXPECT_EQ(withoutTabOrder(loaded->StoredProperties()), source.StoredProperties());

  // The widget built later carries every loaded value.
  form.Show();
  auto* multi = qobject_cast<QTextEdit*>(loaded->Native());
  ASSERT_NE(multi, nullptr);
  EXPECT_EQ(multi->lineWrapMode(), QTextEdit::WidgetWidth);
  EXPECT_EQ(multi->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

  TDeftEdit bad;
  EXPECT_THROW(bad.LoadProperties({{"Mode", "Everything"}}), std::invalid_argument);
  EXPECT_THROW(bad.LoadProperties({{"Colour", "Red"}}), std::invalid_argument);
}

TEST_F(DeftEditTest, EnterMovesOnOnlyAfterTheEventsAlreadyQueued) {
  edits[0]->SetExitOnReturn(true);
  std::vector<std::string> log;
  edits[0]->OnKeyDown = [&](TObject*, TKey& key, TShiftState) { log.push_back("down " + std::to_string(key)); };
  edits[0]->OnKeyPress = [&](TObject*, char16_t& c) { log.push_back("press " + std::to_string(int(c))); };
  edits[0]->OnExit = [&](TObject*) { log.push_back("exit"); };
  Show();
  ASSERT_TRUE(edits[0]->Focused());

  QMetaObject::invokeMethod(
      qApp, [&] { log.push_back(edits[0]->Focused() ? "queued: still first" : "queued: moved"); },
      Qt::QueuedConnection);
  Press(Qt::Key_Return);
  EXPECT_TRUE(edits[0]->Focused());
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(edits[1]->Focused());
  EXPECT_EQ(log, (std::vector<std::string>{"down 13", "press 13", "queued: still first", "down 9", "exit"}));
  EXPECT_EQ(edits[0]->Text(), QString());
}

TEST_F(DeftEditTest, PostedTabReadsTheModifiersHeldWhenItIsHandled) {
  for (TDeftEdit* e : edits) e->SetExitOnReturn(true);
  Show();
  edits[1]->SetFocus();
  ASSERT_TRUE(edits[1]->Focused());

  Press(Qt::Key_Return);
  QTest::keyPress(QApplication::focusWidget(), Qt::Key_Shift, Qt::ShiftModifier);
  QCoreApplication::sendPostedEvents();
  QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Shift, Qt::NoModifier);
  EXPECT_TRUE(edits[0]->Focused()) << "Shift held: back to the previous control";

  Press(Qt::Key_Return);
  QTest::keyPress(QApplication::focusWidget(), Qt::Key_Control, Qt::ControlModifier);
  QCoreApplication::sendPostedEvents();
  QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control, Qt::NoModifier);
  EXPECT_TRUE(edits[0]->Focused()) << "Ctrl held: no move";

  // Shift+Enter, and Shift let go before the posted Tab comes up. (QTest's own release of Shift
  // still reports Shift held, so the release is sent once more the way a keyboard reports it.)
  Press(Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Shift, Qt::NoModifier);
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(edits[1]->Focused());
}

TEST_F(DeftEditTest, WordWrapShowsOnlyAtTheNextRecreation) {
  edits[0]->SetMultiLine(true);
  Show();
  QWidget* built = edits[0]->Native();
  ASSERT_EQ(MultiOf(edits[0])->lineWrapMode(), QTextEdit::NoWrap);

  edits[0]->SetWordWrap(true);
  EXPECT_EQ(edits[0]->Native(), built);
  EXPECT_EQ(MultiOf(edits[0])->lineWrapMode(), QTextEdit::NoWrap);

  edits[0]->SetAlignment(taLeftJustify);  // the value it has: nothing happens
  EXPECT_EQ(edits[0]->Native(), built);

  edits[0]->SetAlignment(taRightJustify);
  EXPECT_NE(edits[0]->Native(), built);
  ASSERT_NE(MultiOf(edits[0]), nullptr);
  EXPECT_EQ(MultiOf(edits[0])->lineWrapMode(), QTextEdit::WidgetWidth);
  EXPECT_EQ(MultiOf(edits[0])->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST_F(DeftEditTest, TextFromAnInputMethodPassesTheRulesAsTypedAndDropsAreRefused) {
  // What a compose key or a dead key sends: a composition shown, then its text committed.
  auto compose = [](const QString& preedit, const QString& committed) {
    QInputMethodEvent composing(preedit, {});
    QApplication::sendEvent(QApplication::focusWidget(), &composing);
    QInputMethodEvent commit;
    commit.setCommitString(committed);
    QApplication::sendEvent(QApplication::focusWidget(), &commit);
  };
  struct Case {
    TMode mode;
    bool upCaseFirst;
    bool multiLine;
    QString committed;
    QString expected;
  };
  const Case cases[] = {
      {TMode::LettersOnly, true, false, "a 1", "A"},
      {TMode::LettersOnly, true, false, "ab", "Ab"},  // each character sees the ones before it
      {TMode::LettersOnly, true, false, "\u015F\u00E9", "\u015E"},
      {TMode::IntegerOnly, false, false, "1\u00B22", "12"},
      {TMode::IntegerOnly, false, true, "7x", "7"},
      {TMode::All, true, false, "\u00E9 \u20AC", "\u00E9 \u20AC"},
  };
  Show();
  for (const Case& c : cases) {
    TDeftEdit* edit = edits[0];
    edit->SetMode(c.mode);
    edit->SetUpCaseFirst(c.upCaseFirst);
    edit->SetMultiLine(c.multiLine);
    edit->SetText("");
    edit->SetFocus();
    compose("\u00B4", c.committed);
    EXPECT_EQ(edit->Text(), c.expected) << c.committed.toStdString();
  }

  // Text dragged in from elsewhere never lands, whatever the mode.
  edits[1]->SetMode(TMode::LettersOnly);
  edits[2]->SetMultiLine(true);
  for (TDeftEdit* edit : {edits[1], edits[2]}) {
    QWindow* window = form.Native()->windowHandle();
    const QPoint at = edit->Native()->mapTo(form.Native(), edit->Native()->rect().center());
    QMimeData dragged;
    dragged.setText("a 1");
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    EXPECT_EQ(edit->Text(), QString()) << edit->MultiLine();
  }
}

// Pasting, by Ctrl+V, Shift+Insert or the context menu's Paste: a single-line control takes the
// first line only, as the system's edit control does, and every character passes the same rules
// as a typed one, each seeing the text the ones before it left.
TEST_F(DeftEditTest, PastedTextTakesItsFirstLineAndPassesTheRulesAsTyped) {
  enum class Route { CtrlV, ShiftInsert, ContextMenu };
  struct Case {
    TMode mode;
    bool upCaseFirst;
    bool multiLine;
    TEditCharCase charCase;
    QString pasted;
    QString expected;
    Route route = Route::CtrlV;
  };
  const Case cases[] = {
      {TMode::All, false, false, ecUpperCase, "c:\\disks\\scratch.dsk\n", "C:\\DISKS\\SCRATCH.DSK"},
      {TMode::All, false, false, ecNormal, "name\r\nmore", "name"},
      {TMode::All, false, false, ecNormal, "\nname", ""},
      {TMode::All, false, false, ecNormal, "first\rsecond", "first", Route::ShiftInsert},
      {TMode::All, false, false, ecUpperCase, "one\ntwo", "ONE", Route::ContextMenu},
      {TMode::IntegerOnly, false, false, ecNormal, "12a3\n4", "123", Route::ShiftInsert},
      {TMode::IntegerOnly, false, false, ecNormal, "12", ""},  // the mode refuses Ctrl+V's character
      {TMode::All, true, false, ecNormal, "ab cd.ef", "Ab Cd.Ef"},
      {TMode::IntegerOnly, false, true, ecNormal, "1\n2x\r\n3", "1\r\n2\r\n3", Route::ShiftInsert},
      {TMode::All, false, true, ecUpperCase, "a\rb", "A\r\nB", Route::ContextMenu},
  };
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted.toStdString());
    TDeftEdit* edit = edits[0];
    edit->SetMode(c.mode);
    edit->SetUpCaseFirst(c.upCaseFirst);
    edit->SetMultiLine(c.multiLine);
    edit->SetCharCase(c.charCase);
    edit->SetText("");
    edit->SetFocus();
    QApplication::clipboard()->setText(c.pasted);
    switch (c.route) {
      case Route::CtrlV: Press(Qt::Key_V, Qt::ControlModifier); break;
      case Route::ShiftInsert: Press(Qt::Key_Insert, Qt::ShiftModifier); break;
      case Route::ContextMenu: {
        // The menu runs its own loop; its Paste is chosen as soon as it shows.
        QTimer::singleShot(0, [] {
          QWidget* menu = QApplication::activePopupWidget();
          ASSERT_NE(menu, nullptr);
          const QList<QAction*> actions = menu->actions();
          const auto paste = std::find_if(actions.begin(), actions.end(),
                                          [](QAction* a) { return a->text().startsWith(QStringLiteral("&Paste")); });
          ASSERT_NE(paste, actions.end());
          (*paste)->trigger();
          menu->close();
        });
        QWidget* widget = edit->Native();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, widget->rect().center(),
                                widget->mapToGlobal(widget->rect().center()));
        QApplication::sendEvent(widget, &event);
        QApplication::processEvents();  // a menu that was only popped up, not run, is answered now
        // Offscreen, no window manager gives the window back its activation when the menu closes.
        form.Native()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.Native()));
        break;
      }
    }
    EXPECT_EQ(edit->Text(), c.expected);
  }
}

}  // namespace
