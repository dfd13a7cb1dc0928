// Whether a file given as a DOS-order floppy would survive a conversion to block order. The
// conversion takes the first 280 blocks of the file as DOS-order sectors, whatever they hold; a
// file the image and order readers recognise as something else comes out scrambled.
#pragma once

#include <string>

#include "volume/image.h"

namespace volume {

enum class DosSourceFinding {
  Convertible,       // DOS order, or nothing the readers recognise: converted as it stands
  BlockOrderFloppy,  // a 140 KB p-System disk in block order already
  OtherSizeVolume,   // a block-order p-System volume that is not 140 KB (800 KB, a hard disk's)
  TwoImg,            // a 2IMG file: its header comes first, the disk behind it
};

struct DosSourceJudgement {
  DosSourceFinding finding = DosSourceFinding::Convertible;
  std::string evidence;   // the order reader's evidence line, for all but Convertible
  std::size_t bytes = 0;  // the disk's size, behind any header
};

// Judges a file by its bytes.
DosSourceJudgement JudgeDosSource(ByteSpan file);

// How much of a file the judging needs: one byte past the largest raw volume the readers know, so
// a longer file shows as longer; behind a 2IMG header, up to a 32 MB disk with room for notes.
constexpr std::size_t RawJudgingBytes = static_cast<std::size_t>(MaxVolumeBlocks) * BlockBytes + 1;
constexpr std::size_t TwoImgJudgingBytes = 32 * 1024 * 1024 + 64 * 1024;

}  // namespace volume
