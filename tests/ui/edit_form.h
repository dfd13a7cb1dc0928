// The form most of the layer's tests start from: four edits A, B, C, D in tab order that write
// down entering and leaving, shown and looked at through the test driver.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "tests/support/ui_driver.h"

class EditFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.SetBounds(20, 20, 300, 250);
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
    ASSERT_TRUE(ui_driver::ShowActive(form));
    log.clear();
  }

  static std::string NameOf(TObject* sender) { return static_cast<TComponent*>(sender)->Name().toStdString(); }

  // The name of the edit holding the focus, or "" for none of them.
  std::string Focus() const {
    for (TEdit* e : edits)
      if (ui_driver::HasFocus(*e)) return e->Name().toStdString();
    return "";
  }

  TForm form;
  std::vector<TEdit*> edits;
  std::vector<std::string> log;
};
