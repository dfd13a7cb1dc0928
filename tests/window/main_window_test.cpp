// The main window with real key and mouse events: state after start, tab order, Enter, upper
// case, the destination check, the file picker, START with its boxes, and closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <QtTest/QTest>

#include <filesystem>
#include <memory>

#include "platform/ui/message_box.h"
#include "tests/support/box_answerer.h"
#include "tests/window/window_fixture.h"
#include "window/UTrovik1.h"

namespace fs = std::filesystem;

namespace {

class MainWindowTest : public WindowTest {};

TEST_F(MainWindowTest, StartsWithItsLayoutTextsAndStates) {
  EXPECT_EQ(form->Native()->windowTitle(), "Trovik");
  EXPECT_EQ(FocusWidget(), form->DeftEdit1->Native());
  EXPECT_EQ(form->DeftEdit1->Text(), "C:\\APPLE EMULATORS\\APPLE DISKS\\SCRATCH.DSK");
  EXPECT_EQ(form->DeftEdit2->Text(), "C:\\IISOURCE\\TEMP.VOL");
  EXPECT_FALSE(form->Button2->Enabled());
  EXPECT_FALSE(form->UpDown1->Enabled());
  EXPECT_EQ(form->Label4->Caption(), "Label4");
  EXPECT_EQ(form->Label5->Caption(), "Label5");
  EXPECT_EQ(form->Memo1->Lines(), QStringList{"Memo1"});
  EXPECT_FALSE(BrowseOpen);
  EXPECT_EQ(CurrentBlock, 0);

  struct Place {
    TControl* control;
    int left, top, width, height;
  };
  const Place places[] = {
      {form->Label1, 8, 16, -1, -1},    {form->Label4, 8, 128, -1, -1},      {form->Label5, 600, 504, -1, -1},
      {form->Label2, 8, 48, -1, -1},    {form->DeftEdit1, 152, 16, 281, 21}, {form->Button1, 8, 80, 393, 41},
      {form->Memo1, 440, 56, 457, 441}, {form->UpDown1, 656, 512, 89, 33},   {form->Button2, 440, 504, 153, 49},
      {form->Button3, 440, 16, 57, 21}, {form->DeftEdit2, 152, 48, 281, 21}, {form->Memo2, 8, 152, 425, 385},
  };
  for (const Place& p : places) {
    const QRect geometry = p.control->Native()->geometry();
    EXPECT_EQ(geometry.left(), p.left) << p.control->Name().toStdString();
    EXPECT_EQ(geometry.top(), p.top) << p.control->Name().toStdString();
    if (p.width >= 0) {
      EXPECT_EQ(geometry.size(), QSize(p.width, p.height)) << p.control->Name().toStdString();
    }
  }
  EXPECT_EQ(form->Button1->Caption(),
            "START: Convert 280 block Apple disk image to .VOL file. Write to destination file");
  EXPECT_EQ(form->Button2->Caption(), "Browse raw sector data");
  EXPECT_EQ(form->Button3->Caption(), "Select....");
  EXPECT_EQ(form->DeftEdit1->Hint(), "The name of the raw disk image file");
  EXPECT_EQ(form->DeftEdit2->Hint(), "the name of the file to create");
  EXPECT_EQ(form->Button1->Hint(), "Generate the new/destination file");
  EXPECT_EQ(form->Button3->Hint(), "navigate to your file");
  EXPECT_TRUE(QFontInfo(form->Memo1->Native()->font()).fixedPitch());

  const QStringList help = form->Memo2->Lines();
  ASSERT_GE(help.size(), 13);
  EXPECT_TRUE(help[1].isEmpty()) << "the background paragraph is followed by an empty line";
  QStringList expected;
  for (const char* line : HelpLines) expected << QString::fromUtf8(line);
  EXPECT_EQ(help.mid(help.size() - 11), expected);
  EXPECT_TRUE(expected[0].endsWith(u' '));
  EXPECT_TRUE(expected[3].endsWith(u' '));
}

TEST_F(MainWindowTest, TabCyclesThroughTheFocusableControlsInTabOrder) {
  std::vector<TControl*> expected = {form->DeftEdit2, form->Button1, form->Memo1,
                                     form->Button3,   form->Memo2,   form->DeftEdit1};
  for (TControl* next : expected) {
    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusWidget(), next->Native()) << next->Name().toStdString();
  }
  form->Button2->SetEnabled(true);
  expected = {form->DeftEdit2, form->Button1, form->Memo1, form->Button2, form->Button3, form->Memo2, form->DeftEdit1};
  for (TControl* next : expected) {
    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusWidget(), next->Native()) << next->Name().toStdString();
  }
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(FocusWidget(), form->Memo2->Native());
}

TEST_F(MainWindowTest, EnterMovesOnAndTypingShowsUpperCase) {
  BoxAnswerer answerer;
  Retype(form->DeftEdit1, "c:\\disks\\mine.dsk");
  EXPECT_EQ(form->DeftEdit1->Text(), "C:\\DISKS\\MINE.DSK");
  Key(Qt::Key_Return);
  EXPECT_EQ(FocusWidget(), form->DeftEdit2->Native());
  Key(Qt::Key_A, Qt::ControlModifier);
  Type("c:\\disks\\mine.dsk");
  Key(Qt::Key_Return);
  // Enter left the destination field, whose check found the same name.
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, "The destination is the same as the source file");
  EXPECT_EQ(form->DeftEdit2->Text(), "");
  EXPECT_EQ(FocusWidget(), form->DeftEdit2->Native());
}

TEST_F(MainWindowTest, LeavingTheDestinationChecksItAgainstTheSource) {
  BoxAnswerer answerer;
  Retype(form->DeftEdit2, "C:\\APPLE EMULATORS\\APPLE DISKS\\SCRATCH.DSK");
  Click(form->Memo1);  // a click elsewhere leaves the field
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].title, ApplicationTitle());
  EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::NoIcon);
  EXPECT_EQ(form->DeftEdit2->Text(), "");
  EXPECT_EQ(FocusWidget(), form->DeftEdit2->Native());

  Key(Qt::Key_Tab);  // empty against a non-empty source: no message
  EXPECT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(FocusWidget(), form->Button1->Native());

  Retype(form->DeftEdit1, "");
  form->DeftEdit2->SetFocus();
  QApplication::processEvents();
  for (int attempt = 0; attempt < 3; ++attempt) {
    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusWidget(), form->DeftEdit2->Native()) << "both empty: the focus comes back";
  }
  EXPECT_EQ(answerer.boxes.size(), 4u);
}

TEST_F(MainWindowTest, TheFilePickerPutsTheFullNameInUpperCaseAndCancelChangesNothing) {
  BoxAnswerer answerer;
  const std::string picked = temp / "Picked.dsk";  // need not exist
  answerer.onFileDialog = [&](QFileDialog* dialog) {
    dialog->selectFile(QString::fromStdString(picked));
    static_cast<QDialog*>(dialog)->accept();
  };
  Click(form->Button3);
  EXPECT_EQ(answerer.fileDialogs, 1);
  EXPECT_EQ(form->DeftEdit1->Text(), Shown(picked));

  answerer.onFileDialog = nullptr;  // Escape
  Click(form->Button3);
  EXPECT_EQ(answerer.fileDialogs, 2);
  EXPECT_EQ(form->DeftEdit1->Text(), Shown(picked));

  // Picking the destination's name runs no check; START then refuses the pair.
  form->DeftEdit2->SetText(Shown(dest));
  answerer.onFileDialog = [&](QFileDialog* dialog) {
    EXPECT_EQ(dialog->selectedFiles().value(0), QString::fromStdString(picked)) << "starts from the last file";
    dialog->selectFile(QString::fromStdString(dest));
    static_cast<QDialog*>(dialog)->accept();
  };
  Click(form->Button3);
  EXPECT_EQ(form->DeftEdit1->Text(), Shown(dest));
  EXPECT_TRUE(answerer.boxes.empty());
  Click(form->Button1);
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, "The source and destination file names are the same!. Change destination name");
}

TEST_F(MainWindowTest, ThePickedFileIsTheOneStartAndBrowseOpenWhileTheFieldShowsIt) {
  BoxAnswerer answerer;
  std::string toPick;
  answerer.onFileDialog = [&](QFileDialog* dialog) {
    dialog->selectFile(QString::fromStdString(toPick));
    static_cast<QDialog*>(dialog)->accept();
  };
  auto pick = [&](const std::string& path) {
    toPick = path;
    Click(form->Button3);
    EXPECT_EQ(form->DeftEdit1->Text(), Shown(path));
  };
  auto browsed = [&](const fixtures::Bytes& from) {
    Click(form->Button2);
    QStringList expected;
    for (const std::string& line : fixtures::ExpectedBlockView(from, CurrentBlock))
      expected << QString::fromStdString(line);
    const QStringList lines = form->Memo1->Lines();
    return lines.mid(lines.size() - 10) == expected;
  };
  // Beside each picked file lies one whose name differs from it only in letter case, so the
  // name in upper case, as the field shows it, leads to the other file or to none.
  const fixtures::Bytes other(fixtures::ImageSize, 0x41);
  const std::string picked = temp / "Disk.dsk";
  fixtures::WriteFile(picked, image);
  fixtures::WriteFile(temp / "DISK.DSK", other);
  form->DeftEdit2->SetText(QString::fromStdString(dest));

  pick(picked);
  Click(form->Button1);
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, "Disc IMAGE converted, saved in " + Shown(dest));
  EXPECT_EQ(fixtures::ReadFile(temp / "TEMP.VOL"), fixtures::ExpectedStampedVolume());
  EXPECT_TRUE(browsed(image));

  const std::string otherPicked = temp / "Other.dsk";
  fixtures::WriteFile(otherPicked, other);
  fixtures::WriteFile(temp / "other.dsk", image);
  pick(otherPicked);
  EXPECT_TRUE(browsed(other));
  Click(form->Button1);
  ASSERT_EQ(answerer.boxes.size(), 2u);
  EXPECT_EQ(answerer.boxes[1].text, "Disc IMAGE converted, saved in " + Shown(dest));

  // The name the source field shows, typed into the destination, is still refused as the same.
  form->DeftEdit2->SetText(Shown(otherPicked));
  Click(form->Button1);
  ASSERT_EQ(answerer.boxes.size(), 3u);
  EXPECT_EQ(answerer.boxes[2].text, "The source and destination file names are the same!. Change destination name");
  EXPECT_EQ(fixtures::ReadFile(otherPicked), other);

  // Typing another name ends it: Browse opens the typed name.
  const std::string typed = temp / "typed.dsk";
  fixtures::WriteFile(typed, image);
  Retype(form->DeftEdit1, QString::fromStdString(typed));
  EXPECT_TRUE(browsed(image));
}

TEST_F(MainWindowTest, StartOnAMissingSourceShowsTheErrorBoxAndLeavesTheWindowUsable) {
  BoxAnswerer answerer;
  form->DeftEdit1->SetText(QString::fromStdString(temp / "missing.dsk"));
  form->DeftEdit2->SetText(QString::fromStdString(dest));
  Click(form->Button1);
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, "File not found.");
  EXPECT_EQ(answerer.boxes[0].title, ApplicationTitle());
  EXPECT_NE(answerer.boxes[0].title, "Trovik");
  EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(answerer.boxes[0].copied, MessageBoxCopyText(ApplicationTitle(), "File not found."));
  EXPECT_FALSE(fs::exists(dest));
  EXPECT_FALSE(form->Button2->Enabled());
  EXPECT_FALSE(form->UpDown1->Enabled());
  EXPECT_EQ(form->Memo1->Lines(), QStringList{"Memo1"});

  Retype(form->DeftEdit1, QString::fromStdString(source));  // still usable
  EXPECT_EQ(form->DeftEdit1->Text(), Shown(source));
}

TEST_F(MainWindowTest, ACompletedRunReportsAndEnablesBrowse) {
  BoxAnswerer answerer;
  Retype(form->DeftEdit1, QString::fromStdString(source));
  Retype(form->DeftEdit2, QString::fromStdString(dest));
  Click(form->Button1);
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, "Disc IMAGE converted, saved in " + Shown(dest));
  EXPECT_EQ(answerer.boxes[0].title, ApplicationTitle());
  EXPECT_EQ(answerer.boxes[0].copied, QString(27, u'-') + "\n" + ApplicationTitle() + "\n" + QString(27, u'-') +
                                          "\nDisc IMAGE converted, saved in " + Shown(dest) + "\n" + QString(27, u'-') +
                                          "\nOK   \n" + QString(27, u'-') + "\n");
  EXPECT_TRUE(form->Button2->Enabled());
  EXPECT_FALSE(form->UpDown1->Enabled());
  const QStringList lines = form->Memo1->Lines();
  ASSERT_EQ(lines.size(), 281);
  EXPECT_EQ(lines[1], "B=0 T=0 S1=0 S2=14");
  EXPECT_EQ(lines[280], "B=279 T=34 S1=1 S2=15");
  EXPECT_EQ(form->Label4->Caption(), "T = 34 s=1 rec= 545");
  EXPECT_EQ(fs::file_size(temp / "TEMP.VOL"), 143360u) << "a new file takes its name as typed";
  EXPECT_EQ(static_cast<QPlainTextEdit*>(form->Memo1->Native())->textCursor().position(), form->Memo1->Text().size())
      << "the caret sits behind the last line";
}

TEST_F(MainWindowTest, TheSuccessBoxShowsTheDestinationOnOneLine) {
  const fs::path folder = temp.Path() / "apple disks - 1";
  fs::create_directory(folder);
  const std::string longDest = (folder / "scratch-one.vol").string();
  BoxAnswerer answerer;
  int lines = 0;
  answerer.whileBoxIsUp = [&](QMessageBox* box) {
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label) lines = label->height() / label->fontMetrics().lineSpacing();
  };
  form->DeftEdit1->SetText(QString::fromStdString(source));
  form->DeftEdit2->SetText(QString::fromStdString(longDest));
  Click(form->Button1);
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, "Disc IMAGE converted, saved in " + Shown(longDest));
  EXPECT_EQ(lines, 1);
}

TEST_F(MainWindowTest, ClosingClosesWhatBrowseOpenedAndAFailedCloseKeepsTheWindow) {
  BoxAnswerer answerer;
  // Without Browse: no file operation at all.
  fixtures::fault::Arm({fixtures::fault::Operation::Any, 0, EIO, -1});
  EXPECT_TRUE(form->Native()->close());
  fixtures::fault::Disarm();
  EXPECT_TRUE(answerer.boxes.empty());

  // After Browse, the source is closed; a close that fails shows the error and keeps the window.
  form->Show();
  form->DeftEdit1->SetText(QString::fromStdString(source));
  form->Button2->SetEnabled(true);
  Click(form->Button2);
  ASSERT_TRUE(SourceFile.IsOpen());
  fixtures::fault::Arm({fixtures::fault::Operation::Close, 1, EBUSY, -1});
  EXPECT_FALSE(form->Native()->close());
  fixtures::fault::Disarm();
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, "I/O error 170.");  // EBUSY: ERROR_BUSY
  EXPECT_TRUE(form->Native()->isVisible());
  EXPECT_TRUE(form->Native()->close()) << "the second try closes";

  // After Browse and a completed run the source is closed already: the window just closes.
  form->Show();
  Click(form->Button2);
  form->DeftEdit2->SetText(QString::fromStdString(dest));
  Click(form->Button1);
  EXPECT_FALSE(SourceFile.IsOpen());
  const std::size_t boxes = answerer.boxes.size();
  EXPECT_TRUE(form->Native()->close());
  EXPECT_EQ(answerer.boxes.size(), boxes);
}

}  // namespace
