// File kinds: bits 0-3 of an entry's kind word (bit 15 is a Filer flag), their names and the words
// and suffixes that choose one.
#pragma once

#include <string>
#include <string_view>

namespace volume {

constexpr int UntypedKind = 0;
constexpr int BadKind = 1;  // the Filer's marked bad blocks
constexpr int CodeKind = 2;
constexpr int TextKind = 3;
constexpr int InfoKind = 4;
constexpr int DataKind = 5;
constexpr int GrafKind = 6;
constexpr int FotoKind = 7;

// The kind a kind word holds.
constexpr int KindOf(int kindWord) { return kindWord & 0x0F; }

// untyped, bad, code, text, info, data, graf, foto, securedir; other codes as "kind N".
std::string KindName(int kind);

// Kind words of the command line (the kinds a file from the host may take: untyped, code, text,
// info, data, graf, foto) and of the name's suffix (.TEXT, .CODE, .DATA); -1 for none.
int KindFromWord(std::string_view word);
int KindFromSuffix(std::string_view name);

}  // namespace volume
