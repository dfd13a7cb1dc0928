// The log line and status text of a block, built without the heap's help per number.
#include "format/block_place_text.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

// Texts of fixed words and small numbers, built in one buffer: they are made for every block, so a
// run would otherwise spend more on building them than on some of its reads.
class TTextBuilder {
 public:
  TTextBuilder& operator<<(std::string_view words) {
    // The texts made here fit; a longer one would be cut rather than run past the buffer.
    const std::size_t count = std::min(words.size(), sizeof text_ - length_);
    std::copy_n(words.data(), count, text_ + length_);
    length_ += count;
    return *this;
  }
  TTextBuilder& operator<<(std::int32_t number) {
    length_ = static_cast<std::size_t>(std::to_chars(text_ + length_, text_ + sizeof text_, number).ptr - text_);
    return *this;
  }
  std::string Text() const { return {text_, length_}; }

 private:
  char text_[80];  // four numbers of at most 11 characters and the words between them
  std::size_t length_ = 0;
};

}  // namespace

std::string LogLine(std::int32_t Block, std::int32_t Track, std::int32_t S1, std::int32_t S2) {
  return (TTextBuilder() << "B=" << Block << " T=" << Track << " S1=" << S1 << " S2=" << S2).Text();
}

std::string StatusText(std::int32_t Track, std::int32_t S1, std::int32_t Record) {
  return (TTextBuilder() << "T = " << Track << " s=" << S1 << " rec= " << Record).Text();
}
