// Small text helpers of the command line: JSON strings, columns lined up like `ls -l`, names
// made safe for the host, and name patterns.
#pragma once

#include <string>
#include <vector>

#include "volume/host_name.h"

namespace cli {

// A JSON string literal, always valid UTF-8. Names from a volume may hold bytes above 0x7F, which
// are no UTF-8: with `bytesAsCodes` each such byte becomes its \u00XX code; host names pass through
// as UTF-8, and any byte of theirs that is not part of a UTF-8 character becomes its code too.
std::string JsonString(const std::string& text, bool bytesAsCodes = false);

// A name from a volume or a host folder (or a line holding one) as it may reach a terminal: the
// one rule for all text output and diagnostics. Printable ASCII and UTF-8 characters stay; control
// characters (below 0x20, DEL, and U+0080 to U+009F), the invisible characters that reorder a line
// or hide in it (bidirectional marks, embeddings, overrides and isolates, zero-width spaces and
// joiners, the byte-order mark) and bytes that are no UTF-8 become \xHH, a byte each.
std::string Printable(const std::string& text);

// Rows of cells lined up in columns: cells of columns in `rightAligned` are padded on the left.
// The last column is never padded.
std::string Columns(const std::vector<std::vector<std::string>>& rows, const std::vector<bool>& rightAligned);

// A volume file name as a host file name, as the page names its downloads too.
using volume::SafeHostName;

// Shell-style match with * and ?, ignoring letter case as the p-System does.
bool MatchesPattern(const std::string& pattern, const std::string& name);

}  // namespace cli
