// Runs program code for the toolkit and routes escaped exceptions to the replaceable error handler.
#include "platform/ui/dispatch.h"

#include <cstdio>
#include <utility>

namespace {

TErrorHandler& CurrentHandler() {
  static TErrorHandler handler;
  return handler;
}

// Writes an escaped error to standard error, the way the default handler reports it.
void ReportErrorToConsole(std::exception_ptr error) noexcept {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "error: unknown exception\n");
  }
}

}  // namespace

TErrorHandler SetErrorHandler(TErrorHandler handler) { return std::exchange(CurrentHandler(), std::move(handler)); }

bool Dispatch(const std::function<void()>& body) noexcept {
  try {
    body();
    return true;
  } catch (...) {
    std::exception_ptr error = std::current_exception();
    // Copy the handler: it may replace itself while it runs.
    TErrorHandler handler = CurrentHandler();
    if (!handler) {
      ReportErrorToConsole(error);
      return false;
    }
    try {
      handler(error);
    } catch (...) {
      ReportErrorToConsole(std::current_exception());
    }
    return false;
  }
}
