// TOpenDialog over Qt's own file dialog, so it behaves alike on every desktop and under test.
#include "platform/ui/open_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

// A relative name resolves against the current directory; Execute stores its pick in the same
// absolute form, so the next showing can start there, and a cancelled one leaves the stored name
// as it was.
TString ExpandFileName(const TString& name) { return QFileInfo(name).absoluteFilePath(); }

bool TOpenDialog::Execute() {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("OpenDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setSizeGripEnabled(true);
  dialog.setWindowModality(Qt::ApplicationModal);
  if (!fileName_.isEmpty()) {
    const QFileInfo last(fileName_);
    dialog.setDirectory(last.absolutePath());
    // Only the bare name, since the folder is already set above.
    dialog.selectFile(last.fileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName_ = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
  return true;
}
