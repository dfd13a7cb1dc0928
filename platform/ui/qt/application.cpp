// The application object over QApplication.
#include "platform/ui/application.h"

#include <QApplication>
#include <QStringList>

#include "platform/ui/dispatch.h"
#include "platform/ui/message_box.h"

namespace {

// Shows an escaped error in the error box: its message for an exception, a fixed text otherwise.
void ShowEscapedError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromUtf8(e.what()));
  } catch (...) {
    ShowErrorBox(QStringLiteral("Unknown error"));
  }
}

}  // namespace

class TNativeApplication : public QApplication {
 public:
  using QApplication::QApplication;
};

TApplication::TApplication(int& argc, char** argv) : native_(std::make_unique<TNativeApplication>(argc, argv)) {
  // The title comes from the executable's name; Qt's display name stays unset, since Qt would
  // append it to every window caption.
  SetApplicationTitle(TitleFromExecutableName(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString()));
}

TApplication::~TApplication() {
  DestroyComponents();
  SetErrorHandler({});
}

void TApplication::Initialize() { SetErrorHandler(ShowEscapedError); }

void TApplication::AddForm(TForm* form) {
  if (!mainForm_) mainForm_ = form;
  form->DoCreate();
}

int TApplication::ParamCount() const { return static_cast<int>(QCoreApplication::arguments().size()) - 1; }

TString TApplication::ParamStr(int index) const { return QCoreApplication::arguments().value(index); }

int TApplication::Run() {
  if (!mainForm_) return 0;
  mainForm_->Show();
  return QApplication::exec();
}
