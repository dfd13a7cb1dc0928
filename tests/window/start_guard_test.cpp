// START on sources that converting would scramble: the window asks before it runs, No leaves
// files and window as they were, Yes and every other source run the conversion as ever.
#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <optional>

#include "platform/ui/message_box.h"
#include "tests/support/box_answerer.h"
#include "tests/window/window_fixture.h"
#include "window/UTrovik1.h"

namespace fs = std::filesystem;
using fixtures::Bytes;

namespace {

Bytes Prefix(const Bytes& bytes, std::size_t size) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, bytes.size())));
}

Bytes SmallVolume(int blocks = 280) {
  return fixtures::BuildPascalVolume("APPLE2",
                                     {{"HELLO.TEXT", 3, fixtures::PascalTextFile({"PROGRAM HELLO;", "BEGIN END."})},
                                      {"SCORES", 5, Bytes(1024, 0x5A), 300}},
                                     blocks);
}

class StartGuardTest : public WindowTest {};

TEST_F(StartGuardTest, AsksOnlyForSourcesTheRunWouldScrambleAndNoLeavesEverythingAsItWas) {
  const Bytes volume = SmallVolume();
  enum class Answer { NotAsked, No, Yes };
  struct Case {
    const char* what;
    Bytes bytes;
    Answer answer;
    const char* found;     // what the question says the source is; nullptr when none is asked
    const char* evidence;  // a part of the order reader's evidence, which the details give
  };
  const Case cases[] = {
      {"DOS order", fixtures::ScatterToDosOrder(volume), Answer::NotAsked, nullptr, nullptr},
      {"no p-System directory", fixtures::StampedImage(), Answer::NotAsked, nullptr, nullptr},
      {"one sector short", fixtures::StampedImage(fixtures::ImageSize - 256), Answer::NotAsked, nullptr, nullptr},
      {"short and in block order", Prefix(volume, fixtures::ImageSize - 256), Answer::NotAsked, nullptr, nullptr},
      {"block order", volume, Answer::No, "already in block order",
       "p-System directory in block order, volume APPLE2, 2 files, at offset 0x400"},
      {"block order", volume, Answer::Yes, "already in block order", "volume APPLE2"},
      {"2IMG in DOS order", fixtures::TwoImgFile(fixtures::ScatterToDosOrder(volume), 0), Answer::No, "a 2IMG file",
       "p-System directory in DOS order, volume APPLE2"},
      {"2IMG in DOS order", fixtures::TwoImgFile(fixtures::ScatterToDosOrder(volume), 0), Answer::Yes, "a 2IMG file",
       "volume APPLE2"},
      {"2IMG in block order", fixtures::TwoImgFile(volume, 1), Answer::No, "a 2IMG file", "block order"},
      {"800 KB volume", SmallVolume(1600), Answer::No, "a p-System volume of 1600 blocks", "volume APPLE2"},
      {"800 KB volume", SmallVolume(1600), Answer::Yes, "a p-System volume of 1600 blocks", "at offset 0x400"},
      {"hard disk volume", SmallVolume(2432), Answer::No, "a p-System volume of 2432 blocks", "volume APPLE2"},
      {"short volume in block order", SmallVolume(200), Answer::No, "200 blocks in block order", "volume APPLE2"},
  };
  const Bytes oldDest(1000, 0xEE);
  const QString question = QStringLiteral("Convert anyway?");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.answer == Answer::Yes ? ", Yes" : c.answer == Answer::No ? ", No" : ""));
    const std::string name = temp / "source.img";
    fixtures::WriteFile(name, c.bytes);
    fixtures::WriteFile(dest, oldDest);
    form->DeftEdit1->SetText(QString::fromStdString(name));
    form->DeftEdit2->SetText(QString::fromStdString(dest));
    // Browse and the stepper usable, as after a run and a Browse: No must leave them so.
    form->Button2->SetEnabled(true);
    form->UpDown1->SetEnabled(true);
    const QStringList logBefore = form->Memo1->Lines();
    const QString statusBefore = form->Label4->Caption();

    BoxAnswerer answerer;
    if (c.answer == Answer::Yes) answerer.answers.push_back(Qt::Key_Y);
    Click(form->Button1);

    std::size_t next = 0;
    if (c.answer != Answer::NotAsked) {
      ASSERT_GE(answerer.boxes.size(), 1u);
      const SeenBox& box = answerer.boxes[0];
      EXPECT_EQ(box.title, ApplicationTitle());
      EXPECT_TRUE(box.text.contains(QString::fromUtf8(c.found))) << box.text.toStdString();
      EXPECT_TRUE(box.text.endsWith(question)) << box.text.toStdString();
      // The evidence is for those who ask for it: the question itself speaks of the file only.
      EXPECT_FALSE(box.text.contains(QString::fromUtf8(c.evidence))) << box.text.toStdString();
      EXPECT_FALSE(box.text.contains(QStringLiteral("order ("))) << box.text.toStdString();
      EXPECT_TRUE(box.details.contains(QString::fromUtf8(c.evidence))) << box.details.toStdString();
      EXPECT_EQ(box.buttons, (QStringList{"Show Details...", "&Yes", "&No"}));
      EXPECT_EQ(box.defaultButton, "&No");
      next = 1;
    }
    if (c.answer == Answer::No) {
      EXPECT_EQ(answerer.boxes.size(), 1u);
      EXPECT_EQ(fixtures::ReadFile(dest), oldDest);
      EXPECT_EQ(form->Memo1->Lines(), logBefore);
      EXPECT_EQ(form->Label4->Caption(), statusBefore);
      EXPECT_TRUE(form->Button2->Enabled());
      EXPECT_TRUE(form->UpDown1->Enabled());
    } else if (c.bytes.size() < fixtures::ImageSize) {
      // A source one sector short fails where the run always failed: at block 279, its last.
      ASSERT_EQ(answerer.boxes.size(), next + 1);
      EXPECT_EQ(answerer.boxes[next].text, "Read beyond end of file.");
      EXPECT_EQ(fixtures::ReadFile(dest).size(), c.bytes.size() / 512 * 512);
      EXPECT_FALSE(form->Button2->Enabled());
    } else {
      ASSERT_EQ(answerer.boxes.size(), next + 1);
      EXPECT_EQ(answerer.boxes[next].text, "Disc IMAGE converted, saved in " + Shown(dest));
      EXPECT_EQ(fixtures::ReadFile(dest), fixtures::ScatterToDosOrder(Prefix(c.bytes, fixtures::ImageSize)));
      EXPECT_EQ(form->Memo1->Lines().size(), logBefore.size() + 280);
      EXPECT_TRUE(form->Button2->Enabled());
      EXPECT_FALSE(form->UpDown1->Enabled());
    }
    EXPECT_EQ(fixtures::ReadFile(name), c.bytes) << "the source is only ever read";
  }
}

TEST_F(StartGuardTest, EqualNamesAreRefusedBeforeTheSourceIsJudged) {
  const std::string name = temp / "source.po";
  fixtures::WriteFile(name, SmallVolume());
  form->DeftEdit1->SetText(QString::fromStdString(name));
  form->DeftEdit2->SetText(QString::fromStdString(name));
  BoxAnswerer answerer;
  Click(form->Button1);
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, "The source and destination file names are the same!. Change destination name");
}

}  // namespace
