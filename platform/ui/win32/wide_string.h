// TString on Windows: the UI layer's text as the wide API takes it, UTF-16 in a std::wstring, with
// the few operations the program and the layer use, named as on the Qt backend's QString so that
// the same code reads the same on both.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

// One UTF-16 unit of a TString, as at() returns it.
struct TChar {
  char16_t Unit;
  char16_t unicode() const { return Unit; }
  bool isHighSurrogate() const { return Unit >= 0xD800 && Unit < 0xDC00; }
  bool isLowSurrogate() const { return Unit >= 0xDC00 && Unit < 0xE000; }
};

class TString {
 public:
  TString() = default;
  TString(std::ptrdiff_t count, char16_t c) : text_(static_cast<std::size_t>(count), static_cast<wchar_t>(c)) {}
  // From UTF-8, as QString takes a C string.
  TString(const char* utf8) : TString(fromUtf8(utf8 ? utf8 : "")) {}
  explicit TString(std::wstring text) : text_(std::move(text)) {}
  explicit TString(const wchar_t* text) : text_(text ? text : L"") {}

  static TString fromUtf8(std::string_view utf8);
  static TString fromStdString(const std::string& utf8) { return fromUtf8(utf8); }
  static TString fromLatin1(const char* bytes, std::ptrdiff_t size);
  static TString number(long long value) { return TString(std::to_wstring(value)); }
  std::string toStdString() const;

  const std::wstring& Wide() const { return text_; }
  const wchar_t* c_str() const { return text_.c_str(); }

  bool isEmpty() const { return text_.empty(); }
  std::ptrdiff_t size() const { return static_cast<std::ptrdiff_t>(text_.size()); }
  TChar at(std::ptrdiff_t i) const { return {static_cast<char16_t>(text_[static_cast<std::size_t>(i)])}; }
  char16_t back() const { return static_cast<char16_t>(text_.back()); }
  bool endsWith(char16_t c) const { return !text_.empty() && text_.back() == static_cast<wchar_t>(c); }
  bool contains(char16_t c) const { return indexOf(c) >= 0; }
  std::ptrdiff_t indexOf(char16_t c, std::ptrdiff_t from = 0) const;
  std::ptrdiff_t lastIndexOf(char16_t c) const;

  TString left(std::ptrdiff_t n) const { return mid(0, n); }
  TString mid(std::ptrdiff_t position, std::ptrdiff_t n = -1) const;
  void truncate(std::ptrdiff_t position);
  TString& insert(std::ptrdiff_t position, char16_t c);
  TString& remove(std::ptrdiff_t position, std::ptrdiff_t n);
  // Letters in the other case, one unit for one, as Unicode's simple case mapping gives them.
  TString toLower() const;
  TString toUpper() const;

  TString& operator+=(const TString& other) {
    text_ += other.text_;
    return *this;
  }
  TString& operator+=(char16_t c) {
    text_ += static_cast<wchar_t>(c);
    return *this;
  }
  friend TString operator+(TString a, const TString& b) { return a += b; }
  friend TString operator+(TString a, char16_t c) { return a += c; }
  friend bool operator==(const TString&, const TString&) = default;
  // Readable in test failures.
  friend void PrintTo(const TString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

 private:
  std::wstring text_;
};
