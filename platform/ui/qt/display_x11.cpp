// The display check where Qt draws through an X server: the platform Qt is told to use, the
// display named in DISPLAY, and a real connection to it, made and closed again before Qt starts.
#include "platform/ui/display.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool CanConnect(const std::string& display) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const bool connected = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return connected;
}

}  // namespace

std::string DisplayProblem() {
  // QT_QPA_PLATFORM is a plugin name, optionally followed by ":" and its options.
  const std::string platform = Environment("QT_QPA_PLATFORM");
  const std::string plugin = platform.substr(0, platform.find(':'));
  // Another plugin (offscreen, wayland, vnc) looks for its own display; so may Qt, unasked,
  // when a Wayland display is named.
  if (!plugin.empty() && plugin != "xcb") return {};
  if (plugin.empty() && !Environment("WAYLAND_DISPLAY").empty()) return {};

  const std::string display = Environment("DISPLAY");
  if (display.empty()) return "Trovik needs a graphical display, and none is set (DISPLAY is empty).";
  if (!CanConnect(display)) return "Trovik cannot reach the display \"" + display + "\" named in DISPLAY.";
  return {};
}
