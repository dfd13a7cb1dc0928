// check: every problem of each volume's directory, one per line, with the entry it concerns.
#include <algorithm>

#include "cli/commands/command_list.h"
#include "cli/json_writer.h"
#include "cli/output_text.h"
#include "cli/tally.h"

namespace cli {

namespace {

// Checks the directory of each image in turn and reports what it finds as text lines or, with
// --json, as one object per image. An image that cannot be loaded is counted and the run goes on
// to the next. Each image feeds two results: the tally of sound and damaged images, and the worst
// code seen, which becomes the exit code. Notes are printed beside problems but affect neither.
int RunCheck(CommandRun& run) {
  Reporter& reporter = run.reporter;
  std::ostream& out = run.out;
  const bool json = run.arguments.Has("json");
  int worst = Done;
  Tally tally("sound", "damaged");
  for (const std::string& path : run.arguments.operands) {
    LoadedImage image;
    // A damaged directory is found by its volume entry alone, so that its problems can be told.
    const int code = LoadVolume(path, reporter, image);
    if (code != Done) {
      tally.Count(code);
      worst = std::max(worst, code);
      // An image that did not load still gets its JSON, built from the error just reported, so a
      // reader finds a result for each operand.
      if (json) out << UnreadableImageJson(path, reporter.LastMessage());
      continue;
    }
    const std::vector<volume::DirectoryProblem> problems = volume::CheckDirectory(*image.directory, image.blocks);
    // Notes are listed but do not fail the check.
    const bool damaged = volume::Damaged(problems);
    // The template argument is spelled out because worst is an int and ProblemsFound an
    // enumerator, from which std::max could not deduce one type.
    if (damaged) worst = std::max<int>(worst, ProblemsFound);
    tally.Count(damaged ? ProblemsFound : Done);
    if (json) {
      JsonWriter document;
      document.BeginObject()
          .Member("image", path)
          .Member("order", volume::FindingWord(image.verdict.finding))
          .Key("problems")
          .BeginArray();
      for (const volume::DirectoryProblem& problem : problems) {
        document.BeginObject()
            .Member("entry", problem.slot)
            .VolumeMember("name", problem.name)
            .VolumeMember("message", problem.message)
            .Member("severity", std::string(problem.note ? "note" : "problem"))
            .EndObject();
      }
      out << document.EndArray().EndObject().Text() << "\n";
      continue;
    }
    for (const volume::DirectoryProblem& p : problems) {
      // Slot 0 is the volume's own entry; files are shown by their slot number, such as "entry 3".
      out << Printable(path) << ": " << (p.slot == 0 ? "volume " : "entry " + std::to_string(p.slot) + " ")
          << Printable(p.name) << ": " << Printable(p.message) << "\n";
    }
    // Tested on damage and not on an empty list, so a volume with notes alone prints its notes and
    // then this line.
    if (!damaged) out << Printable(path) << ": no problems found\n";
  }
  // Told once after the loop, with the number of operands, so images that failed to load are part
  // of the count.
  tally.Tell(reporter, run.arguments.operands.size());
  return worst;
}

}  // namespace

Command CheckCommand() {
  return {
      .name = "check",
      .summary = "problems and notes, one per line; exit 3 if any problem",
      .operands = {{"IMAGE", Arity::OneOrMore}},
      .operandsError = "no IMAGE given",
      .options = {{.longName = "json", .description = "one JSON object per image and line"}},
      .description =
          "Reports every problem in each volume's directory, one per line: overlaps, blocks out of\n"
          "range, entries out of block order, two files of one name (ignoring case), bad names, bad\n"
          "counts, bad dates, a file count that does not match the entries, a volume larger than the\n"
          "image, a duplicate directory that differs from the first; and, as notes, entries past the\n"
          "file count that look like files (every disk that has had a file removed has one). A note is\n"
          "no problem: a volume with notes alone is sound. With --json each has a severity, \"problem\"\n"
          "or \"note\".\n"
          "Exits with 3 when any image has a problem.\n",
      .run = RunCheck,
  };
}

}  // namespace cli
