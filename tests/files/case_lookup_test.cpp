// Finding a name ignoring letter case on a case-sensitive file system: the comparison of one name
// with another's upper case, read on the fly, and the lookups through a folder's kept names.
#include <gtest/gtest.h>

#include <string>

#include "platform/files/case_folding.h"

using platform::os::FoldCase;
using platform::os::FoldedHash;
using platform::os::MatchesFolded;

namespace {

TEST(CaseFolding, ANameMatchesWhereItsUpperCaseEqualsTheTypedNamesOne) {
  struct Case {
    const char* entry;
    const char* typed;
    bool matches;
  };
  const Case cases[] = {
      {"disk.dsk", "DISK.DSK", true},
      {"Disk.Dsk", "dISK.dSK", true},
      {"", "", true},
      {"disk.dsk", "DISK.DSKX", false},  // a prefix
      {"disk.dsk", "DISK.DS", false},    // longer
      {"abcd", "ABCE", false},           // differs last
      {"a", "", false},
      // Turkish: dotless ı upper-cases to I; dotted İ stays itself and i becomes plain I.
      {"d\xC4\xB1sk", "DISK", true},
      {"disk", "D\xC4\xB0SK", false},
      {"d\xC4\xB0sk", "D\xC4\xB0SK", true},
      {"d\xC4\xB1sk", "d\xC4\xB0sk", false},
      // German: ß has no single upper-case letter and capital ẞ is a letter of its own.
      {"stra\xC3\x9F\x65", "STRASSE", false},               // straße
      {"stra\xC3\x9F\x65", "STRA\xC3\x9F\x45", true},       // STRAßE
      {"stra\xC3\x9F\x65", "STRA\xE1\xBA\x9E\x45", false},  // STRAẞE
      // Greek: both small sigmas upper-case to Σ.
      {"\xCF\x83", "\xCF\x82", true},
      {"\xCF\x82", "\xCE\xA3", true},
      {"\xCE\xA3", "\xCF\x83", true},
      // Different byte lengths: long ſ (2 bytes) is S; the Kelvin sign (3 bytes) is no K.
      {"\xC5\xBF", "s", true},
      {"\xC5\xBF", "S", true},
      {"k", "\xE2\x84\xAA", false},
      {"\xE2\x84\xAA", "K", false},
      {"\xC3\xBF", "\xC5\xB8", true},  // ÿ and Ÿ: two bytes each, far apart
      // The edges of each length, and a four-byte letter with its own upper case.
      {"\xDF\xBF", "\xDF\xBF", true},
      {"\xE0\xA0\x80", "\xE0\xA0\x80", true},
      {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80", true},  // Deseret 𐐨 and 𐐀
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", true},
      // Not UTF-8: overlong forms, a cut sequence, a lone continuation byte, a surrogate, past
      // Unicode. Such a name matches nothing ignoring case, not even its own bytes.
      {"\xC1\x8Eotes", "NOTES", false},
      {"\xE0\x81\x8Eotes", "NOTES", false},
      {"notes\xC0\xAEtxt", "NOTES.TXT", false},
      {"abc\xE2\x82", "ABC", false},
      {"x\x80", "X", false},
      {"\xED\xA0\x80", "\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80", false},
      {"\xFF", "\xFF", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " / " + c.typed);
    const auto folded = FoldCase(c.typed);
    const bool matches = folded && MatchesFolded(c.entry, *folded);
    EXPECT_EQ(matches, c.matches);
    // The whole-string upper cases agree, and so do the hashes the folder index files names by.
    EXPECT_EQ(folded && FoldCase(c.entry) == folded, c.matches);
    if (c.matches) {
      EXPECT_EQ(FoldedHash(c.entry), FoldedHash(*folded));
    }
  }
}

}  // namespace
