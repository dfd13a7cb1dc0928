// Trovik's start routine: the application object, the main window, the event loop.
#include <cstdio>
#include <cstdlib>

#include "UTrovik1.h"
#include "platform/ui/application.h"

namespace {

// Qt aborts without a display; say so plainly instead.
bool HasDisplay()
{
#if defined(__linux__) || defined(__unix__)
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0') return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
#else
    return true;
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    if (!HasDisplay()) {
        std::fprintf(stderr, "Trovik needs a graphical display, and none is set (DISPLAY is empty).\n");
        return 1;
    }
    TApplication application(argc, argv);
    application.Initialize();
    application.CreateForm(Form1);
    return application.Run();
}
