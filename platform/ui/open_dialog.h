// TOpenDialog: the file-open dialog, run modally, remembering the file chosen last.
#pragma once

#include "platform/ui/component.h"

// The system's (on Qt: Qt's own) dialog as it comes: no filter, no default extension, no initial folder, the system's
// title, no read-only box; a name that does not exist may be typed. Resizable. Each run starts from the file chosen
// last time (none the first time).
class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

  // Runs the dialog; true when the user confirmed a file, whose full name is then FileName.
  bool Execute();
  const TString& FileName() const { return fileName_; }

 private:
  TString fileName_;
};

// The full name of a file: a relative name joined to the current folder, as the dialog gives its names.
TString ExpandFileName(const TString& name);
