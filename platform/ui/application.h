// TApplication: the program's application object. It takes its title from the executable's file
// name, creates the forms, shows every error that escapes a handler in the error box, and runs
// the event loop until the main form has closed.
#pragma once

#include <memory>

#include "platform/ui/form.h"

class TNativeApplication;  // the toolkit's application: QApplication, or the Win32 message loop

class TApplication : public TComponent {
 public:
  // Creates the toolkit's application; argc and argv must outlive the object.
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  void Initialize();
  // Creates a form owned by the application; the first one becomes the main form. Its OnCreate
  // runs once all its controls exist and before it is shown.
  template <typename T>
  void CreateForm(T*& reference) {
    auto* form = new T(this);
    reference = form;
    AddForm(form);
  }
  // Shows the main form and handles events until it has closed.
  int Run();

  // The arguments the program was started with, as the system passed them (on Windows the wide
  // command line): ParamStr(0) is the program, 1 to ParamCount() the arguments.
  int ParamCount() const;
  TString ParamStr(int index) const;

 private:
  void AddForm(TForm* form);

  std::unique_ptr<TNativeApplication> native_;
  TForm* mainForm_ = nullptr;
};
