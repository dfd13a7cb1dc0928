// The layer's smaller classes with Qt's own machinery: the boxes as Qt shows them, the up-down's
// arrows as shown, and the memo's text as Qt holds, copies and draws it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest/QTest>

#include "platform/ui/button.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/memo.h"
#include "platform/ui/message_box.h"
#include "platform/ui/updown.h"
#include "tests/support/box_answerer.h"

namespace {

// Boxes one after another, and one asked for while another is up: every showing has its own text,
// icon and title and copies them, and the box that was up is answered after the inner one.
TEST(MessageBoxes, EachShowingIsItsOwnAlsoWhileAnotherIsUp) {
  SetApplicationTitle("Trovik");
  BoxAnswerer answerer;
  std::vector<SeenBox> inner;
  bool outerStayedUp = false;
  answerer.whileBoxIsUp = [&](QMessageBox* outer) {
    if (outer->text() != "outer") return;
    BoxAnswerer innerAnswerer;  // the outer answerer is busy until this returns
    ShowErrorBox("inner");
    inner = innerAnswerer.boxes;
    outerStayedUp = outer->isVisible() && outer->text() == "outer";
  };
  ShowMessage("first");
  ShowErrorBox("File not found");
  ShowMessage("outer");
  ShowMessage("last");

  const std::pair<const char*, QMessageBox::Icon> expected[] = {
      {"first", QMessageBox::NoIcon},
      {"File not found.", QMessageBox::Critical},
      {"outer", QMessageBox::NoIcon},
      {"last", QMessageBox::NoIcon},
  };
  ASSERT_EQ(answerer.boxes.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const SeenBox& box = answerer.boxes[i];
    EXPECT_EQ(box.text, expected[i].first);
    EXPECT_EQ(box.icon, expected[i].second) << expected[i].first;
    EXPECT_EQ(box.title, "Trovik");
    EXPECT_EQ(box.copied, MessageBoxCopyText("Trovik", box.text));
  }
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_EQ(inner[0].text, "inner.");
  EXPECT_EQ(inner[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(outerStayedUp);
}

// A text ending in a file name: wrapped as any other, the box would break the name where it holds
// a space, a "/" or a "-"; told where the name starts, it keeps the name on one line and grows.
TEST(MessageBoxes, KeepTheNameAtTheEndOfTheTextWhole) {
  BoxAnswerer answerer;
  std::vector<int> lines;
  std::vector<int> widths;
  answerer.whileBoxIsUp = [&](QMessageBox* box) {
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    lines.push_back(label->height() / label->fontMetrics().lineSpacing());
    widths.push_back(box->width());
  };
  const QString lead = QStringLiteral("Disc IMAGE converted, saved in ");
  const QString name = QStringLiteral("/HOME/USER/APPLE DISKS/PASCAL-1.1/SYSTEM-DISKS/APPLE0-COPY.VOL");
  ShowMessage(lead + name);
  ShowMessage(lead + name, lead.size());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_GT(lines[0], 1) << "the text is long enough to be wrapped";
  EXPECT_EQ(lines[1], 1);
  EXPECT_GT(widths[1], widths[0]);
}

// The question box: only Yes (the button or its letter) says yes; Enter, Esc and N all say no.
TEST(QuestionBox, OnlyYesSaysYesAndNoIsTheDefault) {
  SetApplicationTitle("Trovik");
  BoxAnswerer answerer;
  const std::pair<Qt::Key, bool> answers[] = {
      {Qt::Key_Return, false}, {Qt::Key_Escape, false}, {Qt::Key_N, false}, {Qt::Key_Y, true}};
  for (const auto& [key, yes] : answers) {
    answerer.answers.push_back(key);
    EXPECT_EQ(AskYesNo("Convert anyway?"), yes) << key;
  }
  ASSERT_EQ(answerer.boxes.size(), std::size(answers));
  const SeenBox& box = answerer.boxes[0];
  EXPECT_EQ(box.title, "Trovik");
  EXPECT_EQ(box.icon, QMessageBox::Warning);
  EXPECT_EQ(box.buttons, (QStringList{"&Yes", "&No"}));
  EXPECT_EQ(box.defaultButton, "&No");
  EXPECT_EQ(box.copied, MessageBoxCopyText("Trovik", "Convert anyway?", "Yes   No   "));
}

// The box is one object shown again and again; each showing must cost the focus tracking the same,
// not once more for every box shown before it.
TEST(MessageBoxes, ShownAgainMoveTheFocusAsOftenAsTheFirstTime) {
  TForm form;
  form.SetBounds(100, 100, 300, 200);
  auto* button = new TButton(&form);
  button->SetParent(&form);
  button->SetBounds(10, 10, 80, 30);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.Native()));
  BoxAnswerer answerer(BoxAnswerer::Moment::AfterFirstPaint);
  int focusChanges = 0;
  QObject guard;
  QObject::connect(qApp, &QGuiApplication::focusObjectChanged, &guard, [&] { ++focusChanges; });
  std::vector<int> perShowing;
  for (int i = 0; i < 20; ++i) {
    focusChanges = 0;
    ShowMessage("again");
    QCoreApplication::processEvents();
    perShowing.push_back(focusChanges);
  }
  ASSERT_EQ(answerer.boxes.size(), 20u);
  EXPECT_GT(perShowing.front(), 0);
  EXPECT_EQ(perShowing.back(), perShowing.front());
  EXPECT_TRUE(button->Focused());
}

// A box shown again with the text it had keeps the size that text needs; a new text is measured.
TEST(MessageBoxes, FitTheirTextWhenShownAgain) {
  BoxAnswerer answerer;
  std::vector<QSize> sizes;
  std::vector<bool> fits;
  answerer.whileBoxIsUp = [&](QMessageBox* box) {
    sizes.push_back(box->size());
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    // A wrapped text fits when the lines it breaks into at the label's width fit its height.
    fits.push_back(label && (label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                               : label->width() >= label->sizeHint().width()));
  };
  const QString longText =
      QStringLiteral("Disc IMAGE converted, saved in ") + QString(40, u'X') + QStringLiteral(" ") + QString(250, u'Y');
  for (const QString& text : {QStringLiteral("short"), longText, longText, QStringLiteral("short")}) ShowMessage(text);
  ASSERT_EQ(sizes.size(), 4u);
  EXPECT_EQ(fits, (std::vector<bool>{true, true, true, true}));
  EXPECT_GT(sizes[1].width(), sizes[0].width());
  EXPECT_EQ(sizes[2], sizes[1]);
  EXPECT_EQ(sizes[3], sizes[0]);
}

TEST(UpDown, MovesWithinItsRangeAndRaisesOnlyForAMove) {
  TForm form;
  auto* upDown = new TUpDown(&form);
  upDown->SetParent(&form);
  upDown->SetBounds(0, 0, 89, 33);
  upDown->SetOrientation(udHorizontal);
  upDown->SetMin(0);
  upDown->SetMax(3);
  std::vector<TUDBtnType> raised;
  bool arrowsPaintDuringHandlers = true;  // a handler may open a box; the arrow behind it must paint
  upDown->OnClick = [&](TObject*, TUDBtnType button) {
    raised.push_back(button);
    arrowsPaintDuringHandlers = arrowsPaintDuringHandlers && upDown->ArrowButton(button)->updatesEnabled();
  };
  form.Show();
  QWidget* right = upDown->ArrowButton(btNext);
  QWidget* left = upDown->ArrowButton(btPrev);
  ASSERT_TRUE(right && left);
  EXPECT_LT(left->geometry().center().x(), right->geometry().center().x()) << "laid out left to right";
  EXPECT_EQ(left->focusPolicy(), Qt::NoFocus);

  QTest::mouseClick(left, Qt::LeftButton);                               // at Min: nothing
  for (int i = 0; i < 5; ++i) QTest::mouseClick(right, Qt::LeftButton);  // stops at Max
  QTest::mouseClick(left, Qt::LeftButton);
  EXPECT_EQ(raised, (std::vector<TUDBtnType>{btNext, btNext, btNext, btPrev}));
  EXPECT_EQ(upDown->Position(), 2);
  EXPECT_FALSE(upDown->TabStop());
  EXPECT_TRUE(arrowsPaintDuringHandlers);

  QTest::mousePress(right, Qt::LeftButton);
  QTest::mouseRelease(right, Qt::LeftButton, {}, QPoint(-20, -20));  // let go off the arrow
  EXPECT_EQ(upDown->Position(), 2);
  EXPECT_FALSE(static_cast<QAbstractButton*>(right)->isDown());
  EXPECT_TRUE(left->updatesEnabled() && right->updatesEnabled()) << "the arrows paint after their clicks";
}

// What the window shows of an arrow, as last painted and flushed (not drawn anew as grab() would).
QImage ShownArrow(QWidget* arrow) {
  QCoreApplication::processEvents();
  const QPoint at = arrow->mapTo(arrow->window(), QPoint(0, 0));
  return arrow->screen()
      ->grabWindow(arrow->window()->winId(), at.x(), at.y(), arrow->width(), arrow->height())
      .toImage();
}

// The arrows leave their paints for later, but no later than the next turn of the event loop: a
// held arrow is shown pressed, and released once let go.
TEST(UpDown, AHeldArrowIsShownPressedUntilLetGo) {
  TForm form;
  form.SetBounds(0, 0, 200, 100);
  auto* upDown = new TUpDown(&form);
  upDown->SetParent(&form);
  upDown->SetBounds(0, 0, 89, 33);
  upDown->SetOrientation(udHorizontal);
  upDown->SetMax(100);
  form.Show();
  QWidget* right = upDown->ArrowButton(btNext);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(right->window()));
  const QImage released = ShownArrow(right);
  QTest::mouseClick(right, Qt::LeftButton);
  EXPECT_EQ(ShownArrow(right), released);
  QTest::mousePress(right, Qt::LeftButton);
  EXPECT_NE(ShownArrow(right), released) << "held";
  QTest::mouseRelease(right, Qt::LeftButton);
  EXPECT_EQ(ShownArrow(right), released) << "let go";
  QTest::mousePress(right, Qt::LeftButton);
  QTest::mouseRelease(right, Qt::LeftButton);
  EXPECT_EQ(ShownArrow(right), released) << "clicked";
  EXPECT_EQ(upDown->Position(), 3);
}

TEST(Memo, AppendedLinesEndWithALineBreakAndTheCaretFollows) {
  TForm form;
  auto* memo = new TMemo(&form);
  memo->SetParent(&form);
  memo->SetBounds(0, 0, 200, 100);
  memo->SetText("Memo1");  // no line break of its own
  form.Show();
  memo->AppendLine("B=0 T=0 S1=0 S2=14");
  memo->AppendLine("");
  memo->AppendLine("last");
  EXPECT_EQ(memo->Text(), "Memo1\nB=0 T=0 S1=0 S2=14\n\nlast\n");
  EXPECT_EQ(memo->Lines(), (QStringList{"Memo1", "B=0 T=0 S1=0 S2=14", "", "last"}));
  auto* edit = static_cast<QPlainTextEdit*>(memo->Native());
  EXPECT_EQ(edit->textCursor().position(), memo->Text().size());

  // What the user copies reads as the text does, and typing goes on behind the last line.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), memo->Text());
  QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(edit, "typed");
  memo->AppendLine("after");
  EXPECT_EQ(memo->Lines().mid(3), (QStringList{"last", "typed", "after"}));
}

// The log keeps the shaped text of what it shows and lets it go once scrolled away: scrolled back
// to lines it gave up, and at its end, it draws what a fresh view of the same document draws.
TEST(Memo, AppendedLinesDrawAsAFreshViewOfThemDraws) {
  TForm form;
  form.SetBounds(0, 0, 480, 480);
  auto* memo = new TMemo(&form);
  memo->SetParent(&form);
  memo->SetBounds(0, 0, 457, 441);
  memo->SetFont({"Lucida Console", 12, TFontPitch::Fixed});
  memo->SetWordWrap(false);
  memo->SetText("Memo1");
  form.Show();
  for (int step = 0; step < 12; ++step) {  // browser steps: a heading and rows of block text
    memo->AppendLine(QStringLiteral("B=%1").arg(step));
    for (int row = 0; row < 8; ++row) memo->AppendLine(QString(64, QChar(u'!' + (step * 8 + row) % 90)));
    QCoreApplication::processEvents();
  }
  for (int line = 0; line < 100; ++line) memo->AppendLine(QStringLiteral("Block %1 read").arg(line));  // a run
  QCoreApplication::processEvents();

  auto* edit = static_cast<QPlainTextEdit*>(memo->Native());
  edit->clearFocus();  // no caret, which blinks
  QPlainTextEdit fresh;
  QTextDocument* copy = edit->document()->clone(&fresh);  // the same paragraphs, laid out anew
  copy->setDocumentLayout(new QPlainTextDocumentLayout(copy));
  fresh.setDocument(copy);
  fresh.setFont(edit->font());
  fresh.setLineWrapMode(edit->lineWrapMode());
  fresh.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fresh.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fresh.setFocusPolicy(Qt::NoFocus);  // no caret either
  fresh.resize(edit->size());
  fresh.show();
  for (const auto where : {QTextCursor::End, QTextCursor::Start}) {
    edit->moveCursor(where);
    fresh.moveCursor(where);
    EXPECT_EQ(edit->viewport()->grab().toImage(), fresh.viewport()->grab().toImage())
        << (where == QTextCursor::End ? "end" : "start");
  }
}

}  // namespace
