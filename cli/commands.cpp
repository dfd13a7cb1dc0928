// The command dispatch, the shared steps of every command, and the commands that only read:
// info, ls, map, check, cat, block.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <stdexcept>

#include "cli/command_support.h"
#include "cli/edit_commands.h"
#include "cli/output_text.h"
#include "format/block_place_text.h"
#include "format/block_text.h"
#include "format/dates.h"
#include "format/disk_geometry.h"
#include "format/text_file.h"

#ifndef TROVIK_VERSION
#define TROVIK_VERSION "0.1.0"
#endif

namespace cli {

namespace {

const char* const ProgramHelp =
    "Usage: trovik-cli COMMAND [ARGUMENTS]\n"
    "Reads, converts and changes Apple Pascal (UCSD p-System) disk images.\n"
    "\n"
    "  info    IMAGE...            order, evidence, volume name, size, files, free blocks\n"
    "  convert IMAGE... [-o OUT | -d DIR] [--to block|dos] [--from auto|dos|block] [--force]\n"
    "  ls      IMAGE [-l]          directory; -l adds first/next block and the free gaps\n"
    "  map     IMAGE               one character per block, one row per track\n"
    "  check   IMAGE...            problems, one per line; exit 3 if any\n"
    "  cat     IMAGE FILE          a TEXT file decoded to standard output; other kinds raw\n"
    "  get     IMAGE [NAME|GLOB...] [-d DIR] [--raw] [--force]\n"
    "  block   IMAGE N[-M] [--hex] the browser's text rows of blocks N..M, or a hex dump\n"
    "  new     IMAGE --name VOL [--blocks N] [--order block|dos]\n"
    "  put     IMAGE FILE... [--as text|code|data|untyped] [--name NAME] [--date YYYY-MM-DD] [--force]\n"
    "  rm      IMAGE NAME|GLOB...\n"
    "  rename  IMAGE OLD NEW\n"
    "  crunch  IMAGE               move files down to close the gaps, like the Filer's Krunch\n"
    "\n"
    "'trovik-cli COMMAND --help' describes a command; --version prints the version.\n"
    "Exit status: 0 done; 1 usage or I/O error; 2 not a p-System volume (order ambiguous, no\n"
    "p-System directory, not a disk image, a volume entry that cannot be read); 3 the directory has\n"
    "problems, and all that could be read was given; 4 refused (output exists,\n"
    "output is the input, already in the target order, the name is taken, the image is read-only\n"
    "or fails the check). With several images or files the highest applies.\n";

const OptionRule HelpOption{"help", 'h', false};

std::string Plural(int count, const char* word) { return std::to_string(count) + " " + word + (count == 1 ? "" : "s"); }

std::string FormatName(volume::ImageFormat format) { return format == volume::ImageFormat::TwoImg ? "2img" : "raw"; }

// ---- info ----

const char* const InfoHelp =
    "Usage: trovik-cli info [--json] IMAGE...\n"
    "For each image: its sector order and the evidence for it, the volume's name, size, number of\n"
    "files and free blocks. --json writes one JSON object per image and line. A damaged volume is\n"
    "given with \"damaged\" and the count of its problems (exit 3).\n";

int RunInfo(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  Reporter reporter(err, "info");
  ParsedArguments parsed;
  if (auto end = ParseOrHelp(arguments, {{"json", 0, false}}, InfoHelp, parsed, out, reporter)) return *end;
  if (parsed.operands.empty()) return reporter.Fail(UsageOrIoError, "usage", "no IMAGE given");
  const bool json = parsed.Has("json");
  std::vector<std::vector<std::string>> rows = {{"ORDER", "VOLUME", "BLOCKS", "FILES", "FREE", "IMAGE", "EVIDENCE"}};
  int worst = Done;
  for (const std::string& path : parsed.operands) {
    LoadedImage image;
    // info reads no file, so no more of a large volume than its directory.
    const int code = LoadImage(path, reporter, image, false, volume::Strictness::VolumeEntry, true);
    worst = std::max(worst, code);
    if (image.file.empty() && code != Done) {
      if (json) out << "{\"image\":" << JsonString(path) << ",\"error\":true}\n";
      continue;
    }
    const std::string order = volume::FindingWord(image.verdict.finding);
    const volume::Directory* directory = image.directory ? &*image.directory : nullptr;
    std::string evidence = image.verdict.evidence;
    if (directory != nullptr && directory->blocks < image.blocks) {
      evidence += "; the image's blocks " + std::to_string(directory->blocks) + "-" + std::to_string(image.blocks - 1) +
                  " lie past the volume, unused";
    }
    if (!image.problems.empty()) {
      evidence += "; damaged: " + ProblemCount(image.problems) + " (trovik-cli check lists them)";
      worst = std::max<int>(worst, ProblemsFound);
    }
    if (json) {
      out << "{\"image\":" << JsonString(path) << ",\"format\":\"" << FormatName(image.layout.format)
          << "\",\"order\":\"" << order << "\",\"evidence\":" << JsonString(evidence, true);
      if (directory != nullptr) {
        out << ",\"volume\":" << JsonString(directory->volumeName, true) << ",\"blocks\":" << directory->blocks
            << ",\"image_blocks\":" << image.blocks << ",\"file_count\":" << directory->fileCount
            << ",\"free_blocks\":" << volume::FreeBlocks(*directory, image.blocks)
            << ",\"date\":" << JsonString(volume::FormatDate(directory->date))
            << ",\"problems\":" << image.problems.size();
      }
      out << "}\n";
    } else if (directory != nullptr) {
      rows.push_back({order, Printable(directory->volumeName), std::to_string(directory->blocks),
                      std::to_string(directory->fileCount),
                      std::to_string(volume::FreeBlocks(*directory, image.blocks)), Printable(path),
                      Printable(evidence)});
    } else {
      rows.push_back({order, "-", "-", "-", "-", Printable(path), Printable(image.verdict.evidence)});
    }
    if (directory == nullptr) ReportNoDirectory(image, reporter);
  }
  if (!json && rows.size() > 1) out << Columns(rows, {false, false, true, true, true, false, false});
  return worst;
}

// ---- ls ----

const char* const LsHelp =
    "Usage: trovik-cli ls [-l] [--json] IMAGE\n"
    "Lists the volume's directory: name, kind, blocks, bytes, date. -l adds each file's first and\n"
    "next block, shows the free gaps between files, and lists apart the entries past the file count\n"
    "that look like files. On a damaged volume a PROBLEM column marks the damaged entries (exit 3).\n"
    "--json writes one JSON object.\n";

int RunLs(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  Reporter reporter(err, "ls");
  ParsedArguments parsed;
  if (auto end = ParseOrHelp(arguments, {{"long", 'l', false}, {"json", 0, false}}, LsHelp, parsed, out, reporter)) {
    return *end;
  }
  if (parsed.operands.size() != 1) return reporter.Fail(UsageOrIoError, "usage", "give exactly one IMAGE");
  LoadedImage image;
  if (const int code = LoadImage(parsed.operands[0], reporter, image, true, volume::Strictness::VolumeEntry);
      code != Done)
    return code;
  const volume::Directory& directory = *image.directory;
  const std::vector<volume::FreeGap> gaps = volume::FreeGaps(directory, image.blocks);
  const int free = volume::FreeBlocks(directory, image.blocks);
  // Each listed entry's problems; the notes of entries past the count belong to their own list.
  std::map<int, std::vector<std::string>> problemsOf;
  for (const volume::DirectoryProblem& problem : image.problems) {
    if (problem.slot != 0 && !IsNote(problem)) problemsOf[problem.slot].push_back(problem.message);
  }
  if (parsed.Has("json")) {
    auto entriesJson = [&](const std::vector<volume::DirectoryEntry>& entries) {
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const volume::DirectoryEntry& e = entries[i];
        out << (i ? "," : "") << "{\"name\":" << JsonString(e.name, true)
            << ",\"kind\":" << JsonString(volume::KindName(e.kind)) << ",\"first_block\":" << e.firstBlock
            << ",\"next_block\":" << e.nextBlock << ",\"blocks\":" << std::max(0, e.nextBlock - e.firstBlock)
            << ",\"bytes\":" << e.Length() << ",\"last_block_bytes\":" << e.lastBlockBytes
            << ",\"date\":" << JsonString(volume::FormatDate(e.date)) << ",\"problems\":[";
        const std::vector<std::string>& problems = problemsOf[e.slot];
        for (std::size_t p = 0; p < problems.size(); ++p) out << (p ? "," : "") << JsonString(problems[p], true);
        out << "]}";
      }
    };
    out << "{\"image\":" << JsonString(image.path) << ",\"volume\":" << JsonString(directory.volumeName, true)
        << ",\"blocks\":" << directory.blocks << ",\"file_count\":" << directory.fileCount
        << ",\"free_blocks\":" << free << ",\"date\":" << JsonString(volume::FormatDate(directory.date))
        << ",\"entries\":[";
    entriesJson(directory.entries);
    out << "],\"past_count\":[";
    entriesJson(directory.pastCount);
    out << "],\"free\":[";
    for (std::size_t i = 0; i < gaps.size(); ++i) {
      out << (i ? "," : "") << "{\"first_block\":" << gaps[i].firstBlock << ",\"next_block\":" << gaps[i].nextBlock
          << "}";
    }
    out << "]}\n";
    return TellDamage(image, reporter);
  }
  const bool long_ = parsed.Has("long");
  // A damaged entry is marked with the first of its problems in a column of its own.
  const bool marked = !problemsOf.empty();
  out << Printable(directory.volumeName) << ": " << Plural(directory.fileCount, "file") << ", "
      << Plural(directory.blocks, "block") << ", " << free << " free";
  const std::string date = volume::FormatDate(directory.date);
  out << (date.empty() ? "" : ", " + date) << "\n";
  struct Row {
    int first;
    std::vector<std::string> cells;
  };
  auto rowOf = [&](const volume::DirectoryEntry& e, bool withProblem) {
    std::vector<std::string> cells = {Printable(e.name), volume::KindName(e.kind),
                                      std::to_string(std::max(0, e.nextBlock - e.firstBlock)),
                                      std::to_string(e.Length()), volume::FormatDate(e.date)};
    if (long_) cells.insert(cells.begin(), {std::to_string(e.firstBlock), std::to_string(e.nextBlock)});
    if (withProblem) {
      const std::vector<std::string>& problems = problemsOf[e.slot];
      std::string cell = problems.empty() ? "" : "damaged: " + Printable(problems[0]);
      if (problems.size() > 1) cell += " (and " + std::to_string(problems.size() - 1) + " more)";
      cells.push_back(cell);
    }
    return Row{e.firstBlock, cells};
  };
  std::vector<Row> rows;
  for (const volume::DirectoryEntry& e : directory.entries) rows.push_back(rowOf(e, marked));
  if (long_) {
    for (const volume::FreeGap& gap : gaps) {
      rows.push_back({gap.firstBlock,
                      {std::to_string(gap.firstBlock), std::to_string(gap.nextBlock), "<free>", "",
                       std::to_string(gap.nextBlock - gap.firstBlock), "", ""}});
      if (marked) rows.back().cells.push_back("");
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.first < b.first; });
  }
  auto heading = [&](bool withProblem) {
    std::vector<std::string> cells =
        long_ ? std::vector<std::string>{"FIRST", "NEXT", "NAME", "KIND", "BLOCKS", "BYTES", "DATE"}
              : std::vector<std::string>{"NAME", "KIND", "BLOCKS", "BYTES", "DATE"};
    if (withProblem) cells.push_back("PROBLEM");
    return cells;
  };
  auto alignment = [&](bool withProblem) {
    std::vector<bool> right = long_ ? std::vector<bool>{true, true, false, false, true, true, false}
                                    : std::vector<bool>{false, false, true, true, false};
    if (withProblem) right.push_back(false);
    return right;
  };
  std::vector<std::vector<std::string>> table = {heading(marked)};
  for (Row& row : rows) table.push_back(std::move(row.cells));
  out << Columns(table, alignment(marked));
  // What lies past the file count is shown apart, so that it can be got before a change takes
  // its blocks.
  if (long_ && !directory.pastCount.empty()) {
    out << "\nPast the file count (the p-System ignores these and counts their blocks as free):\n";
    std::vector<std::vector<std::string>> past = {heading(false)};
    for (const volume::DirectoryEntry& e : directory.pastCount) past.push_back(rowOf(e, false).cells);
    out << Columns(past, alignment(false));
  }
  return TellDamage(image, reporter);
}

// ---- map ----

const char* const MapHelp =
    "Usage: trovik-cli map IMAGE\n"
    "Draws the volume one character per block, one row of 8 blocks per track: '#' boot blocks,\n"
    "'=' the directory, '.' free, a letter per file (named below the map), '!' a block that two\n"
    "files claim.\n";

int RunMap(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  Reporter reporter(err, "map");
  ParsedArguments parsed;
  if (auto end = ParseOrHelp(arguments, {}, MapHelp, parsed, out, reporter)) return *end;
  if (parsed.operands.size() != 1) return reporter.Fail(UsageOrIoError, "usage", "give exactly one IMAGE");
  LoadedImage image;
  if (const int code = LoadImage(parsed.operands[0], reporter, image, true, volume::Strictness::VolumeEntry);
      code != Done)
    return code;
  static const std::string Letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // The volume's own blocks: those of the image past its count are no part of it.
  const int volumeBlocks = volume::UsableBlocks(*image.directory, image.blocks);
  std::string blocks(static_cast<std::size_t>(volumeBlocks), '.');
  for (int b = 0; b < std::min(volumeBlocks, image.directory->FilesStart()); ++b)
    blocks[static_cast<std::size_t>(b)] = b < 2 ? '#' : '=';
  std::vector<std::vector<std::string>> legend;
  for (std::size_t i = 0; i < image.directory->entries.size(); ++i) {
    const volume::DirectoryEntry& e = image.directory->entries[i];
    const char mark = i < Letters.size() ? Letters[i] : '+';
    const int first = std::max(e.firstBlock, 0);
    const int next = std::min(e.nextBlock, volumeBlocks);
    for (int b = first; b < next; ++b) {
      char& cell = blocks[static_cast<std::size_t>(b)];
      cell = cell == '.' ? mark : '!';
    }
    legend.push_back({std::string(1, mark), Printable(e.name),
                      "blocks " + std::to_string(e.firstBlock) + "-" + std::to_string(e.nextBlock - 1)});
  }
  const int rows = (volumeBlocks + BlocksPerTrack - 1) / BlocksPerTrack;
  const int width = static_cast<int>(std::max<std::size_t>(2, std::to_string(rows - 1).size()));
  for (int t = 0; t < rows; ++t) {
    char label[16];
    std::snprintf(label, sizeof label, "T%0*d ", width, t);
    out << label << blocks.substr(static_cast<std::size_t>(t * BlocksPerTrack), BlocksPerTrack) << "\n";
  }
  if (!legend.empty()) out << "\n" << Columns(legend, {});
  return TellDamage(image, reporter);
}

// ---- check ----

const char* const CheckHelp =
    "Usage: trovik-cli check [--json] IMAGE...\n"
    "Reports every problem in each volume's directory, one per line: overlaps, blocks out of\n"
    "range, entries out of block order, two files of one name (ignoring case), bad names, bad\n"
    "counts, bad dates, a file count that does not match the entries, a volume larger than the\n"
    "image, a duplicate directory that differs from the first; and, as notes, entries past the\n"
    "file count that look like files.\n"
    "Exits with 3 when any image has a problem. --json writes one JSON object per image and line.\n";

int RunCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  Reporter reporter(err, "check");
  ParsedArguments parsed;
  if (auto end = ParseOrHelp(arguments, {{"json", 0, false}}, CheckHelp, parsed, out, reporter)) return *end;
  if (parsed.operands.empty()) return reporter.Fail(UsageOrIoError, "usage", "no IMAGE given");
  const bool json = parsed.Has("json");
  int worst = Done;
  for (const std::string& path : parsed.operands) {
    LoadedImage image;
    // A damaged directory is found by its volume entry alone, so that its problems can be told.
    const int code = LoadImage(path, reporter, image, true, volume::Strictness::VolumeEntry);
    if (code != Done) {
      worst = std::max(worst, code);
      if (json) out << "{\"image\":" << JsonString(path) << ",\"error\":true}\n";
      continue;
    }
    const std::vector<volume::DirectoryProblem> problems = volume::CheckDirectory(*image.directory, image.blocks);
    if (!problems.empty()) worst = std::max<int>(worst, ProblemsFound);
    if (json) {
      out << "{\"image\":" << JsonString(path) << ",\"order\":\"" << volume::FindingWord(image.verdict.finding)
          << "\",\"problems\":[";
      for (std::size_t i = 0; i < problems.size(); ++i) {
        out << (i ? "," : "") << "{\"entry\":" << problems[i].slot << ",\"name\":" << JsonString(problems[i].name, true)
            << ",\"message\":" << JsonString(problems[i].message, true) << "}";
      }
      out << "]}\n";
      continue;
    }
    for (const volume::DirectoryProblem& p : problems) {
      out << Printable(path) << ": " << (p.slot == 0 ? "volume " : "entry " + std::to_string(p.slot) + " ")
          << Printable(p.name) << ": " << Printable(p.message) << "\n";
    }
    if (problems.empty()) out << Printable(path) << ": no problems found\n";
  }
  return worst;
}

// ---- cat ----

const char* const CatHelp =
    "Usage: trovik-cli cat IMAGE FILE\n"
    "Writes a file of the volume to standard output: a TEXT file decoded to lines (indentation\n"
    "expanded, CR written as LF, padding dropped), any other kind as its bytes. FILE matches\n"
    "ignoring letter case when no name matches exactly, or names an entry past the file count. On a\n"
    "damaged volume the file's blocks inside the volume are given, with a warning per problem (exit 3).\n";

// Bytes that are not plain text (kept in the text, or a stray DLE read as blanks or dropped) are
// told once, with the first of them, so that nothing passes silently.
void ReportOddities(const volume::DecodedText& decoded, const std::string& name, Reporter& reporter) {
  if (decoded.oddities.empty()) return;
  char first[64];
  std::snprintf(first, sizeof first, "first 0x%02X at offset %zu", decoded.oddities[0].byte,
                decoded.oddities[0].offset);
  reporter.Err() << "trovik-cli: " << Printable(name) << ": "
                 << Plural(static_cast<int>(decoded.oddities.size()), "byte")
                 << (decoded.oddities.size() == 1 ? " that is" : " that are") << " not plain text (" << first << ")\n";
}

int RunCat(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  Reporter reporter(err, "cat");
  ParsedArguments parsed;
  if (auto end = ParseOrHelp(arguments, {}, CatHelp, parsed, out, reporter)) return *end;
  if (parsed.operands.size() != 2) return reporter.Fail(UsageOrIoError, "usage", "give IMAGE and FILE");
  LoadedImage image;
  if (const int code = LoadImage(parsed.operands[0], reporter, image, true, volume::Strictness::VolumeEntry);
      code != Done)
    return code;
  const volume::DirectoryEntry* entry = FindAnyEntry(*image.directory, parsed.operands[1]);
  if (entry == nullptr) {
    reporter.Fail(UsageOrIoError, parsed.operands[0], "no file " + parsed.operands[1] + " on the volume");
    return std::max<int>(UsageOrIoError, TellDamage(image, reporter));
  }
  const std::optional<volume::ByteSpan> bytes = SalvageFile(image, *entry, reporter);
  if (bytes && entry->kind == volume::TextKind) {
    const volume::DecodedText decoded = volume::DecodeText(*bytes);
    out << decoded.text;
    ReportOddities(decoded, entry->name, reporter);
  } else if (bytes) {
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  }
  return TellDamage(image, reporter);
}

// ---- block ----

const char* const BlockHelp =
    "Usage: trovik-cli block [--hex] IMAGE N[-M]\n"
    "Shows blocks N to M of the volume as the window's block browser does: for a DOS-order image\n"
    "the line naming the block's track and sectors, then \"B=N\" and eight rows of 64 characters.\n"
    "--hex gives a hex dump with offsets into the volume instead.\n";

bool ParseBlockRange(const std::string& text, int& first, int& last) {
  const std::size_t dash = text.find('-');
  auto number = [](const std::string& digits, int& value) {
    if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
      return false;
    value = std::stoi(digits);
    return true;
  };
  if (dash == std::string::npos) return number(text, first) && number(text, last);
  return number(text.substr(0, dash), first) && number(text.substr(dash + 1), last);
}

int RunBlock(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  Reporter reporter(err, "block");
  ParsedArguments parsed;
  if (auto end = ParseOrHelp(arguments, {{"hex", 0, false}}, BlockHelp, parsed, out, reporter)) return *end;
  if (parsed.operands.size() != 2) return reporter.Fail(UsageOrIoError, "usage", "give IMAGE and N or N-M");
  int first = 0, last = 0;
  if (!ParseBlockRange(parsed.operands[1], first, last) || last < first) {
    return reporter.Fail(UsageOrIoError, "usage", "'" + parsed.operands[1] + "' is not a block number N or range N-M");
  }
  LoadedImage image;
  if (const int code = LoadImage(parsed.operands[0], reporter, image, true, volume::Strictness::VolumeEntry);
      code != Done)
    return code;
  if (last >= image.blocks) {
    return reporter.Fail(UsageOrIoError, parsed.operands[0],
                         "blocks " + parsed.operands[1] + " do not lie in 0-" + std::to_string(image.blocks - 1));
  }
  const bool dosOrder = image.verdict.finding == volume::OrderFinding::Dos;
  for (int b = first; b <= last; ++b) {
    const volume::ByteSpan block(image.volume.data() + static_cast<std::size_t>(b) * volume::BlockBytes,
                                 volume::BlockBytes);
    if (parsed.Has("hex")) {
      for (std::size_t row = 0; row < volume::BlockBytes; row += 16) {
        char line[96];
        int at = std::snprintf(line, sizeof line, "%08zX ", static_cast<std::size_t>(b) * volume::BlockBytes + row);
        std::string text;
        for (std::size_t i = 0; i < 16; ++i) {
          at += std::snprintf(line + at, sizeof line - static_cast<std::size_t>(at), i == 8 ? "  %02X" : " %02X",
                              block[row + i]);
          const std::uint8_t c = block[row + i];
          text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
        }
        out << line << "  |" << text << "|\n";
      }
      continue;
    }
    if (dosOrder) {
      const TBlockSectors sectors = BlockToSectors(b);
      out << LogLine(b, sectors.Track, sectors.S1, sectors.S2) << "\n";
    }
    out << "B=" << b << "\n";
    for (const std::string& row : BlockTextRowsOf(block)) out << row << "\n";
  }
  return TellDamage(image, reporter);
}

}  // namespace

// ---- shared steps ----

int Reporter::Fail(int code, const std::string& subject, const std::string& message) {
  // Subjects and messages carry names from volumes and host folders: shown by the one rule.
  err_ << "trovik-cli " << command_ << ": " << Printable(subject) << ": " << Printable(message) << "\n";
  return code;
}

std::optional<int> ParseOrHelp(const std::vector<std::string>& arguments, std::vector<OptionRule> rules,
                               const std::string& help, ParsedArguments& parsed, std::ostream& out,
                               Reporter& reporter) {
  rules.push_back(HelpOption);
  parsed = ParseArguments(arguments, rules);
  if (parsed.Has("help")) {
    out << help;
    return Done;
  }
  if (!parsed.error.empty()) {
    reporter.Fail(UsageOrIoError, "usage", parsed.error + " (see --help)");
    return UsageOrIoError;
  }
  return std::nullopt;
}

bool IsNote(const volume::DirectoryProblem& problem) { return problem.message.rfind("note: ", 0) == 0; }

std::string ProblemCount(const std::vector<volume::DirectoryProblem>& problems) {
  const int notes = static_cast<int>(std::count_if(problems.begin(), problems.end(), IsNote));
  const int real = static_cast<int>(problems.size()) - notes;
  if (notes == 0) return Plural(real, "problem");
  if (real == 0) return Plural(notes, "note");
  return Plural(real, "problem") + " and " + Plural(notes, "note");
}

int TellDamage(const LoadedImage& image, Reporter& reporter) {
  if (image.problems.empty()) return Done;
  return reporter.Fail(ProblemsFound, image.path,
                       "the directory has " + ProblemCount(image.problems) +
                           "; all that could be read was given (trovik-cli check lists them)");
}

const volume::DirectoryEntry* FindAnyEntry(const volume::Directory& directory, const std::string& name) {
  if (const volume::DirectoryEntry* entry = volume::FindEntry(directory, name)) return entry;
  volume::Directory past;
  past.entries = directory.pastCount;
  if (const volume::DirectoryEntry* found = volume::FindEntry(past, name)) {
    for (const volume::DirectoryEntry& entry : directory.pastCount) {
      if (entry.slot == found->slot) return &entry;
    }
  }
  return nullptr;
}

std::optional<volume::ByteSpan> SalvageFile(const LoadedImage& image, const volume::DirectoryEntry& entry,
                                            Reporter& reporter) {
  const volume::FileReading reading = volume::ReadFileOf(image.volume, *image.directory, entry);
  const std::string subject =
      image.path + ": " + (entry.name.empty() ? "entry " + std::to_string(entry.slot) : entry.name);
  for (const std::string& warning : reading.warnings) reporter.Fail(Done, subject, "warning: " + warning);
  if (!reading.readable) {
    reporter.Fail(ProblemsFound, subject, "none of its blocks lie inside the volume; nothing to read");
    return std::nullopt;
  }
  return reading.bytes;
}

int ReportNoDirectory(const LoadedImage& image, Reporter& reporter) {
  const bool ambiguous = image.verdict.finding == volume::OrderFinding::Ambiguous;
  return reporter.Fail(NotAVolume, image.path, (ambiguous ? "order ambiguous: " : "") + image.verdict.evidence);
}

int LoadImage(const std::string& path, Reporter& reporter, LoadedImage& image, bool needDirectory,
              volume::Strictness strictness, bool directoryOnly) {
  image.path = path;
  std::string error;
  std::uint64_t fileBytes = 0;
  if (!host::ReadFileStart(path, directoryOnly ? volume::FloppyBytes : SIZE_MAX, image.file, fileBytes, error)) {
    return reporter.Fail(UsageOrIoError, path, error);
  }
  const auto twoImg = [&] {
    return image.file.size() >= 4 && std::equal(image.file.begin(), image.file.begin() + 4, "2IMG");
  };
  if (image.file.size() < fileBytes && twoImg() && !host::ReadWholeFile(path, image.file, error)) {
    return reporter.Fail(UsageOrIoError, path, error);
  }
  fileBytes = std::max<std::uint64_t>(fileBytes, image.file.size());
  image.identity = host::Identify(path);
  const volume::ImageOpening opening = volume::OpenImage(image.file, static_cast<std::size_t>(fileBytes));
  if (!opening.layout) {
    image.file.clear();
    return reporter.Fail(NotAVolume, path, opening.error);
  }
  image.layout = *opening.layout;
  // Read in part, the disk is the file's start: a raw image of block order.
  const bool partial = image.file.size() < fileBytes;
  const volume::ByteSpan disk = partial ? volume::ByteSpan(image.file) : volume::DiskData(image.file, image.layout);
  const std::size_t diskBytes = partial ? static_cast<std::size_t>(fileBytes) : disk.size();
  image.blocks = static_cast<int>(diskBytes / volume::BlockBytes);
  image.verdict = volume::DetectOrder(disk, image.layout.declaredOrder, volume::Strictness::WholeDirectory, diskBytes);
  if (strictness == volume::Strictness::VolumeEntry && image.verdict.finding == volume::OrderFinding::NoDirectory) {
    image.verdict = volume::DetectOrder(disk, image.layout.declaredOrder, strictness, diskBytes);
  }
  const volume::OrderFinding finding = image.verdict.finding;
  if (finding == volume::OrderFinding::Dos || finding == volume::OrderFinding::Block) {
    image.volume = volume::ToBlockOrder(
        disk, finding == volume::OrderFinding::Dos ? volume::SectorOrder::Dos : volume::SectorOrder::Block);
    image.directory = volume::ReadDirectory(image.volume, image.blocks);
    // A 2IMG header can name an order in which no directory reads; such a volume has none.
    if (image.directory && !volume::JudgeDirectory(*image.directory, image.blocks, strictness).empty()) {
      image.directory.reset();
    }
    if (image.directory) image.problems = volume::CheckDirectory(*image.directory, image.blocks);
  }
  if (!image.directory) {
    if (needDirectory) return ReportNoDirectory(image, reporter);
    return NotAVolume;
  }
  return Done;
}

bool RunOutputs::Written(const std::string& path) const {
  if (const std::optional<host::FileIdentity> file = host::Identify(path))
    return std::find(files_.begin(), files_.end(), *file) != files_.end();
  return std::find(names_.begin(), names_.end(), path) != names_.end();
}

void RunOutputs::Add(const std::string& path) {
  names_.push_back(path);
  if (const std::optional<host::FileIdentity> file = host::Identify(path)) files_.push_back(*file);
}

int WriteOutput(const std::string& path, volume::ByteSpan bytes, bool force, const LoadedImage& input,
                const std::string& from, RunOutputs& outputs, std::ostream& out, Reporter& reporter) {
  const std::optional<host::FileIdentity> existing = host::Identify(path);
  if (existing && input.identity && *existing == *input.identity) {
    return reporter.Fail(Refused, from, "output " + path + " is the input " + input.path + "; nothing written");
  }
  if (outputs.Written(path)) {
    return reporter.Fail(Refused, from, "output " + path + " was written by this run already; nothing written");
  }
  if (!force && host::NameTaken(path)) {
    return reporter.Fail(Refused, from, "output " + path + " exists; nothing written (--force replaces it)");
  }
  std::string error;
  switch (host::WriteFileSafely(path, bytes, force, error)) {
    case host::WriteOutcome::Written: break;
    case host::WriteOutcome::Exists:
      return reporter.Fail(Refused, from, "output " + path + " exists; nothing written (--force replaces it)");
    case host::WriteOutcome::Failed: return reporter.Fail(UsageOrIoError, from, "cannot write " + path + ": " + error);
  }
  outputs.Add(path);
  out << Printable(from) << " -> " << Printable(path) << "\n";
  return Done;
}

namespace {

int Dispatch(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  using Command = std::function<int(const std::vector<std::string>&, std::ostream&, std::ostream&)>;
  static const std::map<std::string, Command> commands = {
      {"info", RunInfo}, {"convert", RunConvert}, {"ls", RunLs},         {"map", RunMap}, {"check", RunCheck},
      {"cat", RunCat},   {"get", RunGet},         {"block", RunBlock},   {"new", RunNew}, {"put", RunPut},
      {"rm", RunRm},     {"rename", RunRename},   {"crunch", RunCrunch},
  };
  if (arguments.empty()) {
    err << ProgramHelp;
    return UsageOrIoError;
  }
  const std::string& name = arguments[0];
  if (name == "--help" || name == "-h" || name == "help") {
    out << ProgramHelp;
    return Done;
  }
  if (name == "--version") {
    out << "trovik-cli " << TROVIK_VERSION << "\nCopyright (c) 2026 the Trovik authors; MIT License (see LICENSE).\n";
    return Done;
  }
  const auto command = commands.find(name);
  if (command == commands.end()) {
    err << "trovik-cli: unknown command '" << Printable(name) << "' (see trovik-cli --help)\n";
    return UsageOrIoError;
  }
  // Nothing is expected to throw; should anything (memory, a stream) fail, it still ends in one line.
  try {
    return command->second(std::vector<std::string>(arguments.begin() + 1, arguments.end()), out, err);
  } catch (const std::bad_alloc&) {
    err << "trovik-cli " << Printable(name) << ": not enough memory\n";
    return UsageOrIoError;
  } catch (const std::exception& failure) {
    err << "trovik-cli " << Printable(name) << ": " << failure.what() << "\n";
    return UsageOrIoError;
  }
}

}  // namespace

int RunTrovikCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  int code = Dispatch(arguments, out, err);
  // Whatever a command wrote must have reached standard output: a full disk or a closed pipe is
  // an error of its own, told once, after the command's own diagnostics.
  out.flush();
  if (!out) {
    const auto* standard = dynamic_cast<const StandardOutput*>(out.rdbuf());
    const std::string reason = standard != nullptr && !standard->Failure().empty() ? ": " + standard->Failure() : "";
    err << "trovik-cli: cannot write to standard output" << reason << "\n";
    code = std::max(code, static_cast<int>(UsageOrIoError));
  }
  return code;
}

StandardOutput::StandardOutput(std::FILE* file) : file_(file) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

StandardOutput::~StandardOutput() { sync(); }

bool StandardOutput::Drain() {
  const auto pending = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  if (!failure_.empty()) return false;
  errno = 0;
  if (pending > 0 && std::fwrite(buffer_.data(), 1, pending, file_) != pending) return Fail();
  return true;
}

bool StandardOutput::Fail() {
  const int code = errno;
  failure_ = code != 0 ? std::strerror(code) : "write failed";
  return false;
}

StandardOutput::int_type StandardOutput::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int StandardOutput::sync() {
  if (!Drain()) return -1;
  errno = 0;
  if (std::fflush(file_) != 0) {
    Fail();
    return -1;
  }
  return 0;
}

}  // namespace cli
