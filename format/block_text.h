// The text form of a block as the browser shows it: eight rows of 64 characters.
#pragma once

#include <array>
#include <string>

#include "conversion/disk_geometry.h"

constexpr int BlockTextRows = 8;
constexpr int BlockTextColumns = 64;

// The character a byte shows as: its top bit cleared, then codes 32 to 126 as themselves and
// every other code as a space.
char BlockTextCharacter(std::uint8_t byte);

// Row r shows bytes 64r to 64r + 63; rows 0 to 3 are the first sector, 4 to 7 the second.
std::array<std::string, BlockTextRows> BlockTextRowsOf(const TBlock& Data);
