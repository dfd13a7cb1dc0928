// Reading one block from the DOS-order source image and writing it to the block-order volume,
// through the two module-level record files. Every block read is reported to the installed report.
#pragma once

#include "conversion/conversion_report.h"
#include "format/disk_geometry.h"
#include "platform/files/record_file.h"

// The source image and the destination volume, for the whole life of the program.
extern platform::TRecordFile SourceFile;
extern platform::TRecordFile DestFile;
// Receives each sector read before it is copied into its half of the block.
extern TSector SectorBuffer;

// Where block reads leave their log line and status text; the window installs itself once.
// Without a report, block reads report nowhere.
void SetConversionReport(TConversionReport* report);

// Sets the status text, then reads records Track*16+S1 and Track*16+S2 into the two halves of Data.
void ReadSectors(std::int32_t Track, std::int32_t S1, std::int32_t S2, TBlock& Data);
// Logs the block, then reads it from SourceFile; Data changes only once both sectors were read.
void ReadBlock(std::int32_t Block, TBlock& Data);
// Writes the block as records 2*Block and 2*Block+1 of DestFile.
void WriteBlock(std::int32_t Block, const TBlock& Data);
