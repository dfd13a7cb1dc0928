// TOpenDialog: the file-open dialog, run modally, remembering the file chosen last.
#pragma once

#include <QString>

#include "platform/ui/component.h"

// Qt's dialog as it comes: no filter, no default extension, no initial folder, the system's title,
// no read-only box; a name that does not exist may be typed. Resizable. Each run starts from the
// file chosen last time (none the first time).
class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

  // Runs the dialog; true when the user confirmed a file, whose full name is then FileName.
  bool Execute();
  const QString& FileName() const { return fileName_; }

 private:
  QString fileName_;
};
