// The application title, and the two boxes through which the program speaks: the message box
// (no icon) and the error box (stop icon), both captioned with the application title.
#pragma once

#include <QString>

// The title made from an executable's file name: folder dropped, cut at the first ".", every
// character after the first in lower case ("C:\\BIN\\CONVERT.EXE" gives "Convert").
QString TitleFromExecutableName(const QString& path);

// The application title; the application object sets it once from its executable's name.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// The text Ctrl+C copies from a box: its caption, text and buttons between lines of 27 "-", each
// button's text followed by three spaces.
QString MessageBoxCopyText(const QString& caption, const QString& text,
                           const QString& buttons = QStringLiteral("OK   "));

// A modal box with the text and one "OK" that is default and escape, centred on the screen;
// returns once it has been dismissed. A text that ends in a file name may say where the name
// starts: the box then never wraps the text inside the name, and is as wide as the text needs
// unwrapped (up to the screen's width) where wrapping would break it.
void ShowMessage(const QString& text, qsizetype nameFrom = -1);
// The text the error box shows: the message, with "." added when its last character sorts after ".".
QString ErrorBoxText(const QString& message);
// The same with the stop icon, showing ErrorBoxText(message).
void ShowErrorBox(const QString& message);
// A question in a box captioned like the others, with the warning icon and "Yes" and "No", No
// being both default and escape; true only when the user answered Yes.
bool AskYesNo(const QString& text);
