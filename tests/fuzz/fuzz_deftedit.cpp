// Fuzzes TDeftEdit's key rules and amount formatting with random key sequences typed into a plain
// text-and-caret stand-in for the widget, checking what every mode promises of the text it holds.
// Input: one byte of mode (low bits) and first-letter capitals (bit 7), then two-byte keys:
// 0xFF n moves the caret to n, 0x00 b types code-page byte b, any other pair types that UTF-16 unit.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "controls/deftedit_rules.h"

namespace {

void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "deftedit: %s\n", what);
    std::abort();
  }
}

bool IsDigit(QChar c) { return c >= QChar('0') && c <= QChar('9'); }

// What a field of the mode may hold once typing is over.
bool Holds(TMode mode, QChar c) {
  switch (mode) {
    case TMode::All: return true;
    case TMode::IntegerOnly: return IsDigit(c);
    case TMode::LettersOnly: return c.isLetter() && ToCodePage1254(c.unicode()).has_value();
    case TMode::RealNumbers:
    case TMode::CurrencyOnly: return IsDigit(c) || c == QChar(',') || c == QChar('.');
  }
  return false;
}

// An amount as formatted on leaving the field: thousands grouped by ".", then "," and the last two.
void CheckAmount(const QString& typed, const QString& formatted) {
  QString digits = formatted;
  digits.remove(QChar(',')).remove(QChar('.'));
  Require(digits == typed, "formatting changed the digits");
  Require(formatted.count(QChar(',')) == 1, "an amount has other than one comma");
  const qsizetype comma = formatted.indexOf(QChar(','));
  Require(formatted.size() - comma - 1 == std::min<qsizetype>(typed.size(), 2),
          "other than two places after the comma");
  const QStringList groups = formatted.left(comma).split(QChar('.'));
  for (qsizetype g = 0; g < groups.size(); ++g) {
    const qsizetype length = groups[g].size();
    Require(g == 0 ? (groups.size() == 1 ? length <= 3 : length >= 1 && length <= 3) : length == 3,
            "thousands are not grouped by threes");
  }
  Require(FormatCurrency(formatted, TMode::CurrencyOnly) == formatted, "a formatted amount is formatted again");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto mode = static_cast<TMode>((data[0] & 0x7F) % 5);
  const bool upCaseFirst = (data[0] & 0x80) != 0;
  QString text;
  QString keys;
  int caret = 0;
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    if (data[i] == 0xFF) {
      caret = data[i + 1] % (text.size() + 1);
      continue;
    }
    const char16_t typed = data[i] == 0 ? FromCodePage1254(data[i + 1]).value_or(data[i + 1])
                                        : static_cast<char16_t>((data[i] << 8) | data[i + 1]);
    keys.append(QChar(typed));
    const bool wordStart = caret == 0 || text.at(caret - 1) == QChar(' ') || text.at(caret - 1) == QChar('.');
    const char16_t entered = ApplyKeyPressRules(typed, text, caret, upCaseFirst, mode);
    const bool capitalised = upCaseFirst && wordStart && entered == QChar(typed).toUpper().unicode();
    Require(entered == 0 || entered == typed || capitalised, "a key became another character than its capital");
    Require(mode != TMode::All || entered != 0 || typed == 0, "mode All refused a key");
    if (entered == 0 || entered == u'\t' || entered == u'\r') continue;
    if (entered == u'\b') {
      if (caret > 0) text.remove(--caret, 1);
      continue;
    }
    text.insert(caret++, QChar(entered));
    Require(Holds(mode, QChar(entered)), "a field took a character its mode refuses");
  }

  const QString left = FormatCurrency(text, mode);
  if (mode == TMode::CurrencyOnly && !text.isEmpty() && !text.contains(',') && !text.contains('.')) {
    CheckAmount(text, left);
  } else {
    Require(left == text, "leaving changed a field that is not a bare amount");
  }

  const QString joined = RemoveLineBreaks(keys);
  Require(!joined.contains(QChar('\r')), "a carriage return is left");
  QString bare = keys;
  bare.remove(QChar('\r')).remove(QChar('\n'));
  QString joinedBare = joined;
  joinedBare.remove(QChar('\n'));
  Require(joinedBare == bare, "removing line breaks changed other text");
  return 0;
}
