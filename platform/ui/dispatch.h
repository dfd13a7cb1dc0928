// The one place where the UI layer runs program code on behalf of the toolkit: every event, signal,
// window message and posted message that reaches a control goes through Dispatch, so no exception
// crosses the toolkit's frames (Qt's, or the system's window procedures).
#pragma once

#include <exception>
#include <functional>

// Receives every exception that escapes an event handler. The application object installs one
// that shows the error box; until then escaped errors are written to standard error.
using TErrorHandler = std::function<void(std::exception_ptr error)>;

// Installs the handler for escaped errors; an empty function restores the default.
// Returns the handler that was in force, so tests can put it back.
TErrorHandler SetErrorHandler(TErrorHandler handler);

// Runs body. An exception that escapes it ends body there and is handed to the error handler;
// an exception thrown by the error handler itself is written to standard error and dropped.
// Returns false when body was ended by an exception.
bool Dispatch(const std::function<void()>& body) noexcept;
