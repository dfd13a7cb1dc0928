// What the commands that change a volume share: the date they stamp, the --force they take, the
// names a pattern finds, and ChangeImage, which holds the image, changes a copy of its volume,
// verifies it and only then puts it in place of the image, in the order the image was in.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_table.h"
#include "volume/volume_writer.h"

namespace cli {

// The exit code of a change the volume refused.
int ExitFor(volume::EditFailure failure);

// The date word of --date, else of today; Done or the code of a reported failure.
int DateWord(const ParsedArguments& parsed, Reporter& reporter, std::uint16_t& word);

// --date as the changes declare it.
Option DateOption(const std::string& description);

// --force of a change: always lets it change an image that fails the check, has other hard links,
// or whose group the user cannot give; `more` says what else it does.
Option ForceOption(const std::string& more = "");

// An option whose value is the kind a file is given: every kind but bad blocks and subdirectories.
Option KindOption(const std::string& longName, const std::string& description);

// "HELLO.TEXT (text, 1024 bytes in 2 blocks from block 6)": a file of the changed volume, or its
// name alone when it is not there.
std::string DescribeFile(const volume::Bytes& volume, const std::string& name);

// The names of the files the patterns match, once for each file (two files of one name give it
// twice); each pattern that matches none is reported. A pattern never matches an empty entry, nor a
// bad-block file: those blocks must stay marked, so such a file is only ever named alone, and then
// only with `force` (else refused).
std::vector<std::string> MatchingNames(const volume::Bytes& volume, const std::vector<std::string>& patterns,
                                       Reporter& reporter, const std::string& path, int& worst, bool force);

// Keeps the notices of a change that succeeded, to be told once the image is replaced.
void KeepNotices(Reporter& reporter, const std::string& path, const volume::EditOutcome& outcome);

// What an edit does to the copy: returns the worst code of what it reported; `expected` is what
// every file must read back as afterwards.
using Edit =
    std::function<int(volume::Bytes& volume, volume::StoredFiles& expected, Reporter& reporter, std::ostream& out)>;

// Holds the image (the first operand), refuses a read-only one or one whose directory has problems
// (unless --force), makes the edit on a copy, verifies it and replaces the image; what the edit
// said is told once it is on disk. `renamed`, when given, is filled by the edit with the files it
// renamed (old name to new).
int ChangeImage(CommandRun& run, const Edit& edit, const std::map<std::string, std::string>* renamed = nullptr);

}  // namespace cli
