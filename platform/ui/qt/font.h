// Fonts asked for by name and pixel height, with the machine's fallback when the name is missing.
#pragma once

#include <QFont>
#include <QString>

#include "platform/ui/types.h"

// A font of the given family and character height in pixels. Where the family is not installed,
// a face of the same widths is taken (Liberation Sans or Mono), else the system's sans or fixed font.
QFont MakeFont(const QString& family, int pixelHeight, TFontPitch pitch = TFontPitch::Default);
inline QFont MakeFont(const TFont& font) { return MakeFont(font.Name, font.Height, font.Pitch); }

// The font with its characters drawn side by side, without kerning or ligatures, as the system's
// own controls draw them. That also spares the shaping engine, which costs more than anything
// else when a control is measured or repainted. Of a default QFont only the strategy is set, so
// the widget still takes everything else from its parent.
QFont Unshaped(QFont font);
