// The application object over QApplication.
#include "platform/ui/application.h"

#include <fontconfig/fontconfig.h>

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

#include <thread>

#include "platform/ui/dispatch.h"
#include "platform/ui/message_box.h"

class TNativeApplication : public QApplication {
 public:
  using QApplication::QApplication;
};

namespace {

// Before the window's first font, fontconfig must read its configuration (a few dozen XML files)
// and its caches, and Qt must list every installed font: together more than building all the
// controls. Neither needs the window. fontconfig reads while QApplication connects to the display,
// on another core; Qt lists the fonts while the accessibility bridge, which the first control to
// take a text starts anyway, waits for the session bus (without one, for the bus's launcher to give
// up). Each thread is joined before the next step and before anything asks for a font, so the font
// database is never filled from two threads at once.
std::unique_ptr<TNativeApplication> StartNativeApplication(int& argc, char** argv) {
  std::thread configuration([] { FcInit(); });
  auto application = std::make_unique<TNativeApplication>(argc, argv);
  configuration.join();
  std::thread fonts([] { QFontDatabase::families(); });
  QAccessible::isActive();
  fonts.join();
  return application;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : native_(StartNativeApplication(argc, argv)) {
  // The title comes from the executable's name; Qt's display name stays unset, since Qt would
  // append it to every window caption.
  SetApplicationTitle(TitleFromExecutableName(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString()));
}

TApplication::~TApplication() {
  DestroyComponents();
  SetErrorHandler({});
}

int TApplication::ParamCount() const { return static_cast<int>(QCoreApplication::arguments().size()) - 1; }

TString TApplication::ParamStr(int index) const { return QCoreApplication::arguments().value(index); }

int TApplication::Run() {
  if (!mainForm_) return 0;
  mainForm_->Show();
  return QApplication::exec();
}
