// The fixture of the window tests: a stamped source image in a temporary folder and a fresh
// main window, shown and focused, with helpers that type, press keys and click like a user.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QtTest/QTest>

#include <memory>
#include <string>

#include "tests/support/disk_images.h"
#include "tests/support/faulty_files.h"
#include "window/UTrovik1.h"

#include "tests/support/upper.h"

// A name as the window's fields show it.
inline QString Shown(const std::string& name) { return QString::fromStdString(fixtures::Upper(name)); }

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::WriteFile(source, image);
    form = std::make_unique<TForm1>();
    Form1 = form.get();
    form->DoCreate();
    form->Show();
    QApplication::setActiveWindow(form->Native());
    QApplication::processEvents();
  }
  void TearDown() override {
    fixtures::fault::Disarm();
    form.reset();
    if (SourceFile.IsOpen()) SourceFile.Close();
    if (DestFile.IsOpen()) DestFile.Close();
    EXPECT_EQ(fixtures::ReadFile(source), image) << "the source image must never change";
  }

  // The focused widget of the window. Offscreen there is no window manager to give the window
  // back its activation when a modal box closes, so the test does that itself.
  QWidget* FocusWidget() const {
    if (!QApplication::activeWindow()) {
      form->Native()->activateWindow();
      QApplication::processEvents();
    }
    return form->Native()->focusWidget();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(FocusWidget(), key, modifiers);
    QApplication::processEvents();
  }
  void Type(const QString& text) {
    QTest::keyClicks(FocusWidget(), text);
    QApplication::processEvents();
  }
  void Click(TControl* control) {
    QTest::mouseClick(control->Native(), Qt::LeftButton, {}, control->Native()->rect().center());
    QApplication::processEvents();
  }
  // Replaces a field's text the way a user would: select all, type.
  void Retype(TDeftEdit* field, const QString& text) {
    field->SetFocus();
    QApplication::processEvents();
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    Type(text);
  }

  fixtures::TempFolder temp;
  std::string source = temp / "disk.dsk";
  std::string dest = temp / "temp.vol";
  fixtures::Bytes image = fixtures::StampedImage();
  std::unique_ptr<TForm1> form;
};
