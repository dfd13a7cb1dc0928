// TDeftEdit in a shown form, driven by real key events on Qt's offscreen platform: letter case,
// Enter-moves-on, multi-line switching, re-creation of the native widget, filters and amounts.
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

TEST_F(DeftEditTest, UpperCaseHoldsForTypedText) {
  edits[0]->SetCharCase(ecUpperCase);
  edits[1]->SetCharCase(ecUpperCase);
  edits[1]->SetMultiLine(true);
  Show();
  Type("abc \u015F\u0131");
  EXPECT_EQ(edits[0]->Text(), QString("ABC \u015EI"));
  EXPECT_EQ(LineOf(edits[0])->text(), QString("ABC \u015EI"));
  Press(Qt::Key_Tab);
  ASSERT_TRUE(edits[1]->Focused());
  Type("xy");
  Press(Qt::Key_Return);
  Type("z");
  EXPECT_EQ(edits[1]->Text(), QString("XY\r\nZ"));
  Press(Qt::Key_Tab);
  EXPECT_EQ(edits[0]->Text(), QString("ABC \u015EI"));
  EXPECT_EQ(edits[1]->Text(), QString("XY\r\nZ"));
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

TEST_F(DeftEditTest, EnterWithoutExitOnReturnIsSwallowedAndFocusStays) {
  std::vector<TKey> keys;
  edits[0]->OnKeyDown = [&](TObject*, TKey& key, TShiftState) { keys.push_back(key); };
  edits[1]->SetMultiLine(true);
  Show();
  Type("ab");
  Press(Qt::Key_Return);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(keys, (std::vector<TKey>{'A', 'B', 0}));
  EXPECT_TRUE(edits[0]->Focused());
  EXPECT_EQ(edits[0]->Text(), QString("ab"));

  // In a multi-line control the character Enter produces still makes a line break.
  edits[1]->SetFocus();
  Type("cd");
  Press(Qt::Key_Return);
  Type("ef");
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(edits[1]->Focused());
  EXPECT_EQ(edits[1]->Text(), QString("cd\r\nef"));
}

TEST_F(DeftEditTest, SwitchingMultiLineOffJoinsTheLinesInASingleLineWidget) {
  edits[0]->SetMultiLine(true);
  Show();
  Type("ab");
  Press(Qt::Key_Return);
  Type("cd");
  ASSERT_EQ(edits[0]->Text(), QString("ab\r\ncd"));
  QWidget* before = edits[0]->Native();
  edits[0]->SetMultiLine(false);
  EXPECT_NE(edits[0]->Native(), before);
  ASSERT_NE(LineOf(edits[0]), nullptr);
  EXPECT_EQ(edits[0]->Text(), QString("abcd"));
  EXPECT_TRUE(edits[0]->Focused());
}

TEST_F(DeftEditTest, ExitOnReturnAndMultiLineExcludeEachOther) {
  edits[0]->SetMultiLine(true);
  edits[0]->SetText("ab\r\ncd");
  Show();
  edits[0]->SetExitOnReturn(true);
  EXPECT_FALSE(edits[0]->MultiLine());
  ASSERT_NE(LineOf(edits[0]), nullptr);
  EXPECT_EQ(edits[0]->Text(), QString("abcd"));

  edits[0]->SetMultiLine(true);
  EXPECT_FALSE(edits[0]->ExitOnReturn());
  EXPECT_NE(MultiOf(edits[0]), nullptr);
  EXPECT_EQ(edits[0]->Text(), QString("abcd"));

  // Switching one off leaves the other alone.
  edits[0]->SetExitOnReturn(false);
  EXPECT_TRUE(edits[0]->MultiLine());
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

TEST_F(DeftEditTest, RecreationKeepsTextCaretAndFocusWithoutLeaving) {
  int exits = 0;
  int enters = 0;
  edits[0]->OnExit = [&](TObject*) { ++exits; };
  edits[0]->OnEnter = [&](TObject*) { ++enters; };
  Show();
  ASSERT_EQ(enters, 1);
  Type("hello");
  LineOf(edits[0])->setCursorPosition(2);
  QWidget* before = edits[0]->Native();

  edits[0]->SetAlignment(taCenter);
  EXPECT_NE(edits[0]->Native(), before);
  EXPECT_TRUE(edits[0]->Focused());
  EXPECT_EQ(QApplication::focusWidget(), edits[0]->Native());
  EXPECT_EQ(edits[0]->Text(), QString("hello"));
  EXPECT_EQ(edits[0]->SelStart(), 2);
  EXPECT_EQ(LineOf(edits[0])->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(enters, 1);

  Type("X");
  EXPECT_EQ(edits[0]->Text(), QString("heXllo"));
}

TEST_F(DeftEditTest, UpCaseFirstCapitalisesWordStartsAsTyped) {
  edits[0]->SetUpCaseFirst(true);
  edits[1]->SetUpCaseFirst(true);
  edits[1]->SetMultiLine(true);
  Show();
  Type("ab cd.ef \u0131 \u011Fh");
  EXPECT_EQ(edits[0]->Text(), QString("Ab Cd.Ef I \u011Fh"));

  // The caret is the start of the selection: typing over a selection from the start capitalises.
  LineOf(edits[0])->selectAll();
  Type("x");
  EXPECT_EQ(edits[0]->Text(), QString("X"));

  // After a line break the character in front of the caret is the line feed.
  edits[1]->SetFocus();
  Type("ab");
  Press(Qt::Key_Return);
  Type("cd");
  EXPECT_EQ(edits[1]->Text(), QString("Ab\r\ncd"));
}

TEST_F(DeftEditTest, ModeFilterRefusesTypedCharactersAndOnKeyPressSeesTheResult) {
  edits[0]->SetMode(TMode::IntegerOnly);
  std::vector<int> pressed;
  edits[0]->OnKeyPress = [&](TObject*, char16_t& c) { pressed.push_back(c); };
  edits[1]->SetMode(TMode::LettersOnly);
  edits[1]->SetUpCaseFirst(true);
  Show();
  Type("1a-2 3");
  EXPECT_EQ(edits[0]->Text(), QString("123"));
  EXPECT_EQ(pressed, (std::vector<int>{'1', 0, 0, '2', 0, '3'}));
  Press(Qt::Key_Backspace);
  EXPECT_EQ(edits[0]->Text(), QString("12"));

  // A handler may put back what the mode refused.
  edits[0]->OnKeyPress = [](TObject*, char16_t& c) {
    if (c == 0) c = u'#';
  };
  Type("x");
  EXPECT_EQ(edits[0]->Text(), QString("12#"));

  edits[1]->SetFocus();
  Type("\u015Fe 4\u011F\u00E7");
  EXPECT_EQ(edits[1]->Text(), QString("\u015Ee\u00E7"));
}

TEST_F(DeftEditTest, CurrencyIsFormattedOnLeavingBeforeOnExit) {
  edits[0]->SetMode(TMode::CurrencyOnly);
  QString seenByOnExit;
  edits[0]->OnExit = [&](TObject* sender) { seenByOnExit = static_cast<TDeftEdit*>(sender)->Text(); };
  Show();

  // Grouping does not depend on where the caret was left: at the end, before the last
  // character (position 8) or at position 5.
  for (int caret : {9, 8, 5}) {
    edits[0]->SetFocus();
    edits[0]->SetText("");
    Type("123456789");
    LineOf(edits[0])->setCursorPosition(caret);
    Press(Qt::Key_Tab);
    ASSERT_TRUE(edits[1]->Focused());
    EXPECT_EQ(seenByOnExit, QString("1.234.567,89")) << "caret " << caret;
    EXPECT_EQ(edits[0]->Text(), QString("1.234.567,89"));
  }

  // Leaving again changes nothing: the text has its separators now.
  edits[0]->SetFocus();
  Press(Qt::Key_Tab);
  EXPECT_EQ(edits[0]->Text(), QString("1.234.567,89"));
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
