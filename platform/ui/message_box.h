// The application title, and the two boxes through which the program speaks: the message box
// (no icon) and the error box (stop icon), both captioned with the application title.
#pragma once

#include <cstddef>

#include "platform/ui/types.h"

// The title made from an executable's file name: folder dropped, cut at the first ".", every
// character after the first in lower case ("C:\\BIN\\CONVERT.EXE" gives "Convert").
TString TitleFromExecutableName(const TString& path);

// The application title; the application object sets it once from its executable's name.
TString ApplicationTitle();
void SetApplicationTitle(const TString& title);

// The text Ctrl+C copies from a box: its caption, text and buttons between lines of 27 "-", each
// button's text followed by three spaces.
TString MessageBoxCopyText(const TString& caption, const TString& text,
                           const TString& buttons = TString::fromUtf8("OK   "));

// A modal box with the text and one "OK" that is default and escape, centred on the screen;
// returns once it has been dismissed. A text that ends in a file name may say where the name
// starts: the box then never wraps the text inside the name, and is as wide as the text needs
// unwrapped (up to the screen's width) where wrapping would break it.
void ShowMessage(const TString& text, std::ptrdiff_t nameFrom = -1);
// The text the error box shows: the message, with "." added when its last character sorts after ".".
TString ErrorBoxText(const TString& message);
// The same with the stop icon, showing ErrorBoxText(message).
void ShowErrorBox(const TString& message);
// A question in a box captioned like the others, with the warning icon and "Yes" and "No", No
// being both default and escape; true only when the user answered Yes. Details, when given, stay
// out of the text and are shown only when the user asks for them: on Qt as the box's detailed text
// ("Show Details..."), on Windows in a box of their own behind the box's Help button; No is the
// default again once they have been looked at.
bool AskYesNo(const TString& text, const TString& details = TString());
