// One small JSON writer for the commands' --json output: objects and arrays nest, commas and
// escaping come by themselves, and the document stays valid UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/dates.h"

namespace cli {

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  // The key of the object's next member; its value follows.
  JsonWriter& Key(const std::string& key);
  // Host text: UTF-8 passes, any byte that is no part of a UTF-8 character becomes its \u00XX.
  JsonWriter& String(const std::string& text);
  // Text from a volume, where a byte above 0x7F is no UTF-8: each such byte becomes its \u00XX.
  JsonWriter& VolumeString(const std::string& text);
  JsonWriter& Number(std::int64_t number);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();
  // "date": "YYYY-MM-DD" or null, and "date_problem": null or what is wrong with the date
  // ("being written", "bad date"), so that a program never has to parse a date it cannot trust.
  JsonWriter& DateMembers(const volume::PDate& date);
  // A member of the open object: its key and its value.
  JsonWriter& Member(const std::string& key, std::int64_t number) { return Key(key).Number(number); }
  JsonWriter& Member(const std::string& key, const std::string& text) { return Key(key).String(text); }
  JsonWriter& VolumeMember(const std::string& key, const std::string& text) { return Key(key).VolumeString(text); }

  // The document written so far.
  const std::string& Text() const { return text_; }

 private:
  void BeforeValue();
  std::string text_;
  std::vector<bool> empty_;  // for each open object or array, whether it has no member yet
  bool afterKey_ = false;
};

}  // namespace cli
