// What the shared headers of the UI layer name of Win32: text is TString (UTF-16 for the wide API),
// a control's native widget its window (HWND), and what reaches a control from the system a
// window message.
#pragma once

#include <vector>

#include "platform/ui/win32/wide_string.h"

struct HWND__;
struct TWindowMessage;

using TStringList = std::vector<TString>;
using TNativeWidget = HWND__;
using TNativeEvent = TWindowMessage;
