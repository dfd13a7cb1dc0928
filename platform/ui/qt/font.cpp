// Font lookup with fallbacks.
#include "platform/ui/qt/font.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

// Families drawn to the same widths as the old Windows faces, tried before the system's own
// fonts so that captions fit the places laid out for them.
QStringList Substitutes(TFontPitch pitch) {
  if (pitch == TFontPitch::Fixed) return {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
  return {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")};
}

// Whether a family is installed. The list is read once: asking fontconfig about a missing family
// by name, as QFontDatabase::hasFamily does, costs more than building the whole window.
bool IsInstalled(const QString& family) {
  static const QStringList installed = QFontDatabase::families();
  return installed.contains(family, Qt::CaseInsensitive);
}

}  // namespace

QFont MakeFont(const QString& family, int pixelHeight, TFontPitch pitch) {
  QFont font;
  QStringList candidates = Substitutes(pitch);
  candidates.prepend(family);
  bool found = false;
  for (const QString& candidate : candidates) {
    if (IsInstalled(candidate)) {
      font = QFont(candidate);
      found = true;
      break;
    }
  }
  if (!found) {
    font =
        QFontDatabase::systemFont(pitch == TFontPitch::Fixed ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
  }
  if (pitch == TFontPitch::Fixed) {
    font.setFixedPitch(true);
    font.setStyleHint(QFont::Monospace);
  } else {
    font.setStyleHint(QFont::SansSerif);
  }
  font.setPixelSize(pixelHeight);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  return font;
}

QFont Unshaped(QFont font) {
  font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
  return font;
}
