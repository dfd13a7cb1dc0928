// What the page asks of the volume library: one image held in memory, read as trovik-cli reads it
// (order, volume, directory with its damage, files, blocks), converted, and changed by putting
// host files on it. Every answer is a plain JavaScript object; every byte array a copy.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "format/block_place_text.h"
#include "format/block_text.h"
#include "format/dates.h"
#include "format/disk_geometry.h"
#include "format/kinds.h"
#include "format/names.h"
#include "format/text_file.h"
#include "volume/block_map.h"
#include "volume/change.h"
#include "volume/directory.h"
#include "volume/entry_marks.h"
#include "volume/host_name.h"
#include "volume/image.h"
#include "volume/order.h"
#include "volume/volume_writer.h"

using emscripten::val;

namespace {

// Names on a volume may hold any byte: printable ASCII passes, every other byte shows as \xHH, so
// that the page never shows a control character or a broken UTF-8 sequence.
std::string Shown(const std::string& text) {
  std::string shown;
  for (const unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      shown += code;
    }
  }
  return shown;
}

val BytesOf(volume::ByteSpan bytes) {
  return val::global("Uint8Array").new_(emscripten::typed_memory_view(bytes.size(), bytes.data()));
}

volume::Bytes BytesFrom(const val& array) { return emscripten::convertJSArrayToNumberVector<std::uint8_t>(array); }

template <typename T>
val ArrayOf(const std::vector<T>& items) {
  val array = val::array();
  for (const T& item : items) array.call<void>("push", item);
  return array;
}

class Session {
 public:
  // Reads an image as the command line does: the whole directory first, else a sound volume entry
  // alone, so that a damaged directory is still shown entry by entry with its problems.
  val Open(const val& fileArray) {
    file_ = BytesFrom(fileArray);
    volume_.clear();
    directory_.reset();
    problems_.clear();
    val report = val::object();
    const volume::ImageOpening opening = volume::OpenImage(file_);
    if (!opening.layout) {
      file_.clear();
      report.set("ok", false);
      report.set("message", "Cannot open this file: " + opening.error + ".");
      return report;
    }
    layout_ = *opening.layout;
    const volume::ByteSpan disk = volume::DiskData(file_, layout_);
    blocks_ = static_cast<int>(disk.size() / volume::BlockBytes);
    verdict_ = volume::DetectOrder(disk, layout_.declaredOrder);
    if (verdict_.finding == volume::OrderFinding::NoDirectory) {
      verdict_ = volume::DetectOrder(disk, layout_.declaredOrder, volume::Strictness::VolumeEntry);
    }
    if (verdict_.finding == volume::OrderFinding::Dos || verdict_.finding == volume::OrderFinding::Block) {
      volume_ = volume::ToBlockOrder(
          disk, verdict_.finding == volume::OrderFinding::Dos ? volume::SectorOrder::Dos : volume::SectorOrder::Block);
      directory_ = volume::ReadDirectory(volume_, blocks_);
      if (directory_ && !volume::JudgeDirectory(*directory_, blocks_, volume::Strictness::VolumeEntry).empty()) {
        directory_.reset();
      }
      if (directory_) problems_ = volume::CheckDirectory(*directory_, blocks_);
    }
    report.set("ok", true);
    report.set("format", layout_.format == volume::ImageFormat::TwoImg ? "2IMG" : "raw");
    report.set("order", volume::FindingWord(verdict_.finding));
    report.set("evidence", Shown(verdict_.evidence));
    report.set("imageBlocks", blocks_);
    if (!directory_) {
      const bool ambiguous = verdict_.finding == volume::OrderFinding::Ambiguous;
      report.set("message", "No p-System volume was found in this image" +
                                std::string(ambiguous ? " (its order is ambiguous)" : "") + ": " +
                                Shown(verdict_.evidence) + ".");
      return report;
    }
    report.set("volume", VolumeReport());
    report.set("entries", EntriesReport(directory_->entries, false));
    report.set("pastCount", EntriesReport(directory_->pastCount, true));
    val problems = val::array();
    for (const volume::DirectoryProblem& p : problems_) {
      val problem = val::object();
      problem.set("slot", p.slot);
      problem.set("name", Shown(p.name));
      problem.set("message", Shown(p.message));
      problem.set("note", volume::IsNote(p));
      problems.call<void>("push", problem);
    }
    report.set("problems", problems);
    report.set("problemCount", volume::ProblemCount(problems_));
    report.set("damaged", Damaged());
    report.set("map", BlockMap());
    return report;
  }

  // A file's bytes as far as the directory lets them be read; a TEXT file decoded beside them.
  val File(int slot) const {
    val view = val::object();
    const volume::DirectoryEntry* entry = EntryAt(slot);
    if (entry == nullptr) return val::null();
    const volume::FileReading reading = volume::ReadFileOf(volume_, *directory_, *entry);
    view.set("name", Shown(entry->name));
    view.set("hostName", volume::SafeHostName(entry->name));
    view.set("readable", reading.readable);
    view.set("warnings", ArrayOf(reading.warnings));
    view.set("bytes", BytesOf(reading.bytes));
    view.set("isText", entry->kind == volume::TextKind);
    if (entry->kind == volume::TextKind) {
      const volume::DecodedText decoded = volume::DecodeText(reading.bytes);
      view.set("text", decoded.text);
      view.set("oddities", static_cast<int>(decoded.oddities.size()));
    }
    if (entry->date.state == volume::DateState::Valid) view.set("date", volume::FormatDate(entry->date));
    return view;
  }

  // One block as the window's browser shows it: for a DOS-order image the line naming its track
  // and sectors, then its eight rows of 64 characters; its bytes for the hex view.
  val Block(int block) const {
    if (block < 0 || block >= static_cast<int>(volume_.size() / volume::BlockBytes)) return val::null();
    const volume::ByteSpan bytes(volume_.data() + static_cast<std::size_t>(block) * volume::BlockBytes,
                                 volume::BlockBytes);
    val view = val::object();
    if (verdict_.finding == volume::OrderFinding::Dos) {
      const TBlockSectors sectors = BlockToSectors(block);
      view.set("logLine", LogLine(block, sectors.Track, sectors.S1, sectors.S2));
    }
    const std::array<std::string, BlockTextRows> rows = BlockTextRowsOf(bytes);
    view.set("rows", ArrayOf(std::vector<std::string>(rows.begin(), rows.end())));
    view.set("bytes", BytesOf(bytes));
    return view;
  }

  // The image in the other order, as `trovik-cli convert` makes it: an image whose directory reads
  // in the target order already, or in neither, is refused unless `insist`, which takes it to be
  // in the order opposite the target.
  val Convert(bool toDos, bool insist) const {
    val result = val::object();
    result.set("ok", false);
    if (file_.empty()) return result;
    const volume::SectorOrder target = toDos ? volume::SectorOrder::Dos : volume::SectorOrder::Block;
    const volume::SectorOrder opposite = toDos ? volume::SectorOrder::Block : volume::SectorOrder::Dos;
    if (!insist) {
      const bool known =
          verdict_.finding == volume::OrderFinding::Dos || verdict_.finding == volume::OrderFinding::Block;
      const volume::SectorOrder found =
          verdict_.finding == volume::OrderFinding::Dos ? volume::SectorOrder::Dos : volume::SectorOrder::Block;
      if (!known) {
        result.set("message",
                   std::string(verdict_.finding == volume::OrderFinding::Ambiguous ? "Order ambiguous: " : "") +
                       Shown(verdict_.evidence) + "; nothing converted.");
        result.set("refused", true);
        return result;
      }
      if (found == target) {
        result.set("message", "Already in " + volume::OrderName(target) + " (" + Shown(verdict_.evidence) +
                                  "); nothing converted.");
        result.set("refused", true);
        return result;
      }
    }
    const volume::ByteSpan disk = volume::DiskData(file_, layout_);
    if (disk.size() != volume::FloppyBytes) {
      result.set("message",
                 "Only a 140 KB image has a DOS order; this one holds " + std::to_string(disk.size()) + " bytes.");
      return result;
    }
    const volume::Bytes converted = toDos ? volume::ToDosOrder(disk) : volume::ToBlockOrder(disk, opposite);
    result.set("ok", true);
    result.set("bytes", BytesOf(converted));
    return result;
  }

  // Puts host files ({name, bytes}) on the volume as `trovik-cli put` does, dated (year, month,
  // day); the changed volume must read back with every file as expected, or nothing changes. The
  // image then holds the change, in its own order and format, and is read again.
  val Put(const val& files, int year, int month, int day, bool replace, bool force) {
    val result = val::object();
    std::vector<std::string> lines, errors;
    auto finish = [&](bool changed) {
      result.set("changed", changed);
      result.set("lines", ArrayOf(lines));
      result.set("errors", ArrayOf(errors));
      if (changed) result.set("report", Open(BytesOf(file_)));
      return result;
    };
    if (!directory_) {
      errors.push_back("There is no p-System volume to put files on.");
      return finish(false);
    }
    if (Damaged() && !force) {
      errors.push_back("The volume fails the check; nothing changed (insist to change it anyway).");
      return finish(false);
    }
    std::uint16_t date = 0;
    if (std::string why = volume::EncodeDate({year, month, day}, date); !why.empty()) {
      errors.push_back("Today cannot be a p-System date: " + why + ".");
      return finish(false);
    }
    volume::Bytes changed = volume_;
    volume::StoredFiles expected = volume::ReadStoredFiles(volume_);
    const int count = files["length"].as<int>();
    for (int i = 0; i < count; ++i) {
      volume::HostFile host;
      host.lastPart = files[i]["name"].as<std::string>();
      host.bytes = BytesFrom(files[i]["bytes"]);
      const std::string hostName = host.lastPart;
      const volume::HostFilePut put =
          volume::PutHostFile(changed, expected, std::move(host), date, volume::Placement::FirstFit, replace);
      if (put.outcome.failure == volume::EditFailure::NameTaken) {
        errors.push_back(Shown(hostName) + ": " + Shown(put.file.name) +
                         " is already on the volume (tick \u201Creplace files of the same name\u201D to replace it).");
        continue;
      }
      if (!put.outcome.Ok()) {
        errors.push_back(Shown(hostName) + ": " + put.outcome.message +
                         (put.step == volume::HostFileStep::Volume ? "." : "; not put."));
        continue;
      }
      lines.push_back(Shown(hostName) + " \u2192 " + Shown(put.file.name) + " (" + volume::KindName(put.file.kind) +
                      ")");
      // What the put did beyond the file: an entry past the count whose slot or blocks it took.
      for (const std::string& notice : put.outcome.notices) lines.push_back("Note: " + Shown(notice) + ".");
    }
    if (changed == volume_) return finish(false);
    if (const std::vector<std::string> wrong = volume::VerifyChange(volume_, changed, expected); !wrong.empty()) {
      for (const std::string& line : wrong) errors.push_back("The changed volume is wrong: " + Shown(line) + ".");
      errors.push_back("Nothing changed.");
      lines.clear();
      return finish(false);
    }
    file_ = volume::ImageWithVolume(file_, layout_, verdict_.finding, changed);
    return finish(true);
  }

  val Image() const { return BytesOf(file_); }

 private:
  // Damage is any problem but a note: an entry past the file count, which every volume a file was
  // removed from may keep, changes neither what the page says of the volume nor what it changes.
  bool Damaged() const { return !std::all_of(problems_.begin(), problems_.end(), volume::IsNote); }

  val VolumeReport() const {
    val report = val::object();
    report.set("name", Shown(directory_->volumeName));
    report.set("blocks", directory_->blocks);
    report.set("fileCount", directory_->fileCount);
    report.set("free", volume::FreeBlocks(*directory_, blocks_));
    report.set("date", volume::FormatDate(directory_->date));
    if (directory_->blocks < blocks_) {
      report.set("unused", "the image's blocks " + std::to_string(directory_->blocks) + "-" +
                               std::to_string(blocks_ - 1) + " lie past the volume, unused");
    }
    return report;
  }

  val EntriesReport(const std::vector<volume::DirectoryEntry>& entries, bool pastCount) const {
    const std::map<int, std::vector<std::string>> problemsOf = volume::ProblemsBySlot(problems_);
    val list = val::array();
    for (const volume::DirectoryEntry& e : entries) {
      val entry = val::object();
      entry.set("slot", e.slot);
      entry.set("name", Shown(e.name));
      entry.set("kind", volume::KindName(e.kind));
      entry.set("isText", e.kind == volume::TextKind);
      entry.set("first", e.firstBlock);
      entry.set("next", e.nextBlock);
      entry.set("blocks", std::max(0, e.nextBlock - e.firstBlock));
      entry.set("bytes", static_cast<double>(e.Length()));
      entry.set("date", volume::FormatDate(e.date));
      entry.set("pastCount", pastCount);
      if (const auto found = problemsOf.find(e.slot); found != problemsOf.end() && !pastCount) {
        entry.set("problem", volume::DamageMark(found->second, Shown));
      }
      list.call<void>("push", entry);
    }
    return list;
  }

  // One mark per block of the volume: boot, directory, free, claimed by two files, or the index
  // of the listed file that holds it.
  val BlockMap() const {
    const std::vector<int> owners = volume::BlockOwners(*directory_, blocks_);
    const std::vector<std::int16_t> marks(owners.begin(), owners.end());
    return val::global("Int16Array").new_(emscripten::typed_memory_view(marks.size(), marks.data()));
  }

  const volume::DirectoryEntry* EntryAt(int slot) const {
    if (!directory_) return nullptr;
    for (const auto* list : {&directory_->entries, &directory_->pastCount}) {
      for (const volume::DirectoryEntry& e : *list) {
        if (e.slot == slot) return &e;
      }
    }
    return nullptr;
  }

  volume::Bytes file_;
  volume::ImageLayout layout_;
  volume::OrderVerdict verdict_;
  int blocks_ = 0;
  volume::Bytes volume_;
  std::optional<volume::Directory> directory_;
  std::vector<volume::DirectoryProblem> problems_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(trovik) {
  emscripten::class_<Session>("Session")
      .constructor<>()
      .function("open", &Session::Open)
      .function("file", &Session::File)
      .function("block", &Session::Block)
      .function("convert", &Session::Convert)
      .function("put", &Session::Put)
      .function("image", &Session::Image);
}
