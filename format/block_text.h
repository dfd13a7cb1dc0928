// The text form of a block as the browser and `trovik-cli block` show it: eight rows of 64
// characters.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

constexpr int BlockTextRows = 8;
constexpr int BlockTextColumns = 64;

// The character a byte shows as: its top bit cleared, then codes 32 to 126 as themselves and
// every other code as a space.
char BlockTextCharacter(std::uint8_t byte);

// Row r shows bytes 64r to 64r + 63; rows 0 to 3 are the first sector, 4 to 7 the second. A block
// cut short shows spaces where its bytes are missing.
std::array<std::string, BlockTextRows> BlockTextRowsOf(std::span<const std::uint8_t> Data);
