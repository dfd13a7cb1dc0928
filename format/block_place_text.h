// The texts that tell where a block of a DOS-order disk lies: the log line of each block read
// and the status text of its first sector.
#pragma once

#include <cstdint>
#include <string>

// "B=… T=… S1=… S2=…", appended to the log for every block read.
std::string LogLine(std::int32_t Block, std::int32_t Track, std::int32_t S1, std::int32_t S2);
// "T = … s=… rec= …", the status text set before a block's first sector is read.
std::string StatusText(std::int32_t Track, std::int32_t S1, std::int32_t Record);
