// The raw block browser with real clicks: Browse, the stepper's arrows and their guards, the rows
// of each block, the one open handle, and what stays after each kind of failure.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QWindow>

#include <filesystem>

#include "tests/support/box_answerer.h"
#include "tests/window/window_fixture.h"

namespace fs = std::filesystem;

namespace {

// The ten lines a view of a block adds, worked out from the image apart from the program.
QStringList ExpectedView(const fixtures::Bytes& image, int block) {
  QStringList lines;
  for (const std::string& line : fixtures::ExpectedBlockView(image, block)) lines << QString::fromStdString(line);
  return lines;
}

int OpenHandlesOn(const std::string& path) {
  int handles = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    if (fs::read_symlink(entry.path(), ignored) == fs::path(path)) ++handles;
  }
  return handles;
}

class BrowserTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    form->DeftEdit1->SetText(QString::fromStdString(source));
    form->DeftEdit2->SetText(QString::fromStdString(dest));
    Click(form->Button1);  // a completed run makes Browse available
    ASSERT_TRUE(form->Button2->Enabled());
    answerer.boxes.clear();
  }
  void ClickArrow(TUDBtnType arrow, int times = 1) {
    QWidget* button = form->UpDown1->ArrowButton(arrow);
    for (int i = 0; i < times; ++i) QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
  }
  QStringList Lines() const { return form->Memo1->Lines(); }
  QStringList LastLines(int count) const { return Lines().mid(Lines().size() - count); }

  BoxAnswerer answerer;
};

TEST_F(BrowserTest, BrowseShowsTheCurrentBlockAndEnablesTheStepper) {
  const int before = static_cast<int>(Lines().size());
  const QString label5 = form->Label5->Caption();
  Click(form->Button2);
  EXPECT_EQ(Lines().size(), before + 10);
  EXPECT_EQ(LastLines(10), ExpectedView(image, 0));
  EXPECT_EQ(form->Label5->Caption(), label5) << "Browse leaves Label5 alone";
  EXPECT_EQ(form->Label4->Caption(), "T = 0 s=0 rec= 0");
  EXPECT_TRUE(BrowseOpen);
  EXPECT_TRUE(form->UpDown1->Enabled());
  EXPECT_TRUE(answerer.boxes.empty());

  ClickArrow(btNext);
  EXPECT_EQ(LastLines(10), ExpectedView(image, 1));
  EXPECT_EQ(form->Label5->Caption(), "BLOCK = 1");
}

TEST_F(BrowserTest, TheArrowsStepWithinTheBlocksWhileTheStepperRunsOn) {
  Click(form->Button2);
  const int before = static_cast<int>(Lines().size());
  ClickArrow(btPrev);  // position 0: nothing at all
  EXPECT_EQ(Lines().size(), before);
  EXPECT_EQ(form->Label5->Caption(), "Label5");

  ClickArrow(btNext, 279);
  EXPECT_EQ(CurrentBlock, 279);
  EXPECT_EQ(form->Label5->Caption(), "BLOCK = 279");
  EXPECT_EQ(LastLines(10), ExpectedView(image, 279));
  ClickArrow(btNext);  // the 280th click shows block 279 again
  EXPECT_EQ(Lines().size(), before + 2800);
  EXPECT_EQ(LastLines(10), ExpectedView(image, 279));

  ClickArrow(btNext, 20);  // position 300
  ClickArrow(btPrev);
  EXPECT_EQ(CurrentBlock, 278);
  EXPECT_EQ(LastLines(10), ExpectedView(image, 278));

  ClickArrow(btNext, 2000);  // runs into the stepper's end at 2000
  EXPECT_EQ(form->UpDown1->Position(), 2000);
  const int atEnd = static_cast<int>(Lines().size());
  ClickArrow(btNext, 3);
  EXPECT_EQ(Lines().size(), atEnd) << "a click that cannot move raises nothing";
}

TEST_F(BrowserTest, BrowseAgainReopensTheNamedFileAtTheCurrentBlockHoldingOneHandle) {
  Click(form->Button2);
  ClickArrow(btNext, 5);
  // Another image under another name: Browse reads block 5 from it.
  const fixtures::Bytes other = fixtures::StampedImage(fixtures::ImageSize);
  fixtures::Bytes shifted(other.begin() + 256, other.end());
  shifted.resize(other.size(), 0x41);
  const std::string otherName = temp / "other.dsk";
  fixtures::WriteFile(otherName, shifted);
  form->DeftEdit1->SetText(QString::fromStdString(otherName));
  for (int press = 0; press < 5; ++press) Click(form->Button2);
  EXPECT_EQ(LastLines(10), ExpectedView(shifted, 5));
  EXPECT_EQ(form->Label5->Caption(), "BLOCK = 5");
  EXPECT_EQ(OpenHandlesOn(otherName), 1);
  EXPECT_EQ(OpenHandlesOn(source), 0);

  EXPECT_TRUE(form->Native()->close());
  EXPECT_EQ(OpenHandlesOn(otherName), 0) << "closing the window closes what Browse opened";
  EXPECT_EQ(fixtures::ReadFile(otherName), shifted);
}

TEST_F(BrowserTest, FailuresLeaveWhatTheyReachedAndAddNothingMore) {
  Click(form->Button2);
  ClickArrow(btNext, 2);  // block 2

  // An open that fails adds nothing; BrowseOpen and the stepper stay as they were.
  form->DeftEdit1->SetText(QString::fromStdString(temp / "missing.dsk"));
  int before = static_cast<int>(Lines().size());
  Click(form->Button2);
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, "File not found.");
  EXPECT_EQ(Lines().size(), before);
  EXPECT_TRUE(BrowseOpen);
  EXPECT_TRUE(form->UpDown1->Enabled());
  EXPECT_FALSE(SourceFile.IsOpen());

  // A step with the file closed fails with 103 after the block, label, log line and status moved.
  ClickArrow(btNext);
  ASSERT_EQ(answerer.boxes.size(), 2u);
  EXPECT_EQ(answerer.boxes[1].text, "I/O error 103.");
  EXPECT_EQ(CurrentBlock, 3);
  EXPECT_EQ(form->Label5->Caption(), "BLOCK = 3");
  EXPECT_EQ(LastLines(1), QStringList{"B=3 T=0 S1=9 S2=8"});
  EXPECT_EQ(form->Label4->Caption(), "T = 0 s=9 rec= 9");

  // An image shorter than the disk: blocks inside it show, those reaching past its end fail
  // after their log line.
  const std::string shortImage = temp / "short.dsk";
  fixtures::WriteFile(shortImage, fixtures::StampedImage(71680));
  form->DeftEdit1->SetText(QString::fromStdString(shortImage));
  Click(form->Button2);  // block 3 lies wholly inside
  EXPECT_EQ(LastLines(10), ExpectedView(fixtures::StampedImage(), 3));
  ClickArrow(btNext, 132);  // block 135, track 16: still inside
  EXPECT_EQ(LastLines(10), ExpectedView(fixtures::StampedImage(), 135));
  const std::size_t boxes = answerer.boxes.size();
  ClickArrow(btNext);  // block 136 needs record 286, past the end
  ASSERT_EQ(answerer.boxes.size(), boxes + 1);
  EXPECT_EQ(answerer.boxes.back().text, "Read beyond end of file.");
  EXPECT_EQ(LastLines(1), QStringList{"B=136 T=17 S1=0 S2=14"});

  // A Browse whose read fails keeps the file open but does not enable the stepper.
  form->UpDown1->SetEnabled(false);
  Click(form->Button2);
  EXPECT_EQ(LastLines(1), QStringList{"B=136 T=17 S1=0 S2=14"});
  EXPECT_TRUE(SourceFile.IsOpen());
  EXPECT_FALSE(form->UpDown1->Enabled());
  EXPECT_EQ(fixtures::ReadFile(shortImage), fixtures::StampedImage(71680));
}

TEST_F(BrowserTest, AHeldArrowStopsRepeatingWhenAFailedStepOpensItsBox) {
  // A 4,096-byte image holds track 0 only: blocks 0 to 7 show, block 8 needs record 16.
  const std::string shortImage = temp / "short.dsk";
  fixtures::WriteFile(shortImage, fixtures::StampedImage(4096));
  form->DeftEdit1->SetText(QString::fromStdString(shortImage));
  Click(form->Button2);
  ASSERT_TRUE(form->UpDown1->Enabled());

  // Press and hold the right arrow through the window, as the mouse does; the button is let go
  // while the box is up, when the box keeps the release from the window.
  QWindow* window = form->Native()->windowHandle();
  QWidget* arrow = form->UpDown1->ArrowButton(btNext);
  const QPoint at = arrow->mapTo(form->Native(), arrow->rect().center());
  bool repeatingBehindTheBox = true;
  answerer.whileBoxIsUp = [&](QMessageBox*) {
    repeatingBehindTheBox = qobject_cast<QAbstractButton*>(arrow)->isDown();
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
  };
  QTest::mousePress(window, Qt::LeftButton, {}, at);
  // The repeat steps on by itself until block 8 fails.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.boxes.empty(); }, 60000));
  QApplication::processEvents();
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, "Read beyond end of file.");
  EXPECT_FALSE(repeatingBehindTheBox);
  EXPECT_FALSE(qobject_cast<QAbstractButton*>(arrow)->isDown());
  EXPECT_EQ(CurrentBlock, 8);
  EXPECT_EQ(LastLines(1), QStringList{"B=8 T=1 S1=0 S2=14"});

  // After OK the window answers: a click on the left arrow shows block 7, and nothing else runs.
  ClickArrow(btPrev);
  EXPECT_EQ(LastLines(10), ExpectedView(fixtures::StampedImage(), 7));
  EXPECT_EQ(answerer.boxes.size(), 1u);
}

}  // namespace
