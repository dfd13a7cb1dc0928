// What users of Unix tools and of other disk tools expect of trovik-cli: - for standard input and
// output, the words they know as aliases, a tally after a batch, and ls of several images.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "cli/command_help.h"
#include "cli/command_table.h"
#include "cli/output_text.h"
#include "tests/cli/cli_run.h"

namespace {

namespace fs = std::filesystem;
using clitest::Cli;
using clitest::CliRun;
using fixtures::Bytes;

// Built from the iterators, so zero bytes survive and a whole image can be compared with captured
// output.
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Checks each direction alone and then both together, with the same volume in block order and in
// DOS order as the two known answers.
TEST(StandardStreams, AnImageThroughAPipeConvertsByteForByteAsAFileDoes) {
  fixtures::TempFolder folder;
  const Bytes volume = clitest::SampleVolume();
  const Bytes dos = fixtures::ScatterToDosOrder(volume);
  fixtures::WriteFile(folder / "work.dsk", dos);

  const CliRun toFile = Cli({"convert", folder / "work.dsk", "-o", folder / "work.vol"});
  ASSERT_EQ(toFile.code, 0) << toFile.err;
  const CliRun toPipe = Cli({"convert", folder / "work.dsk", "-o", "-"});
  EXPECT_EQ(toPipe.code, 0) << toPipe.err;
  // Equality over the whole output also proves that no message is mixed into the image on standard
  // output.
  EXPECT_EQ(toPipe.out, Text(fixtures::ReadFile(folder / "work.vol")));
  EXPECT_EQ(toPipe.out, Text(volume));

  // A pipe has no file name whose extension could hint at the order, so DOS order has to be told
  // from the bytes alone.
  const CliRun fromPipe = Cli({"convert", "-", "-o", folder / "piped.vol"}, Text(dos));
  EXPECT_EQ(fromPipe.code, 0) << fromPipe.err;
  EXPECT_EQ(fixtures::ReadFile(folder / "piped.vol"), volume);
  const CliRun bothPipes = Cli({"convert", "-", "--to", "dos", "-o", "-"}, Text(volume));
  EXPECT_EQ(bothPipes.out, Text(dos));

  // A file really called "-" is reached by any other spelling of its name.
  const CliRun named = Cli({"convert", folder / "work.dsk", "-o", folder / "-"});
  EXPECT_EQ(named.code, 0) << named.err;
  EXPECT_EQ(fixtures::ReadFile(folder / "-"), volume);
  EXPECT_EQ(Cli({"convert", folder / "-", "--to", "dos", "-o", "-"}).out, Text(dos));
}

TEST(StandardStreams, ReadCommandsAndPutTakeAPipe) {
  fixtures::TempFolder folder;
  const Bytes volume = clitest::SampleVolume();
  fixtures::WriteFile(folder / "work.vol", volume);

  // The scattered copy is given on purpose: the report must name the order found in the piped
  // bytes, as well as the volume.
  const CliRun info = Cli({"info", "-"}, Text(fixtures::ScatterToDosOrder(volume)));
  EXPECT_EQ(info.code, 0) << info.err;
  EXPECT_NE(info.out.find("dos    WORK"), std::string::npos) << info.out;
  EXPECT_EQ(Cli({"cat", "-", "HELLO.TEXT"}, Text(volume)).out, "PROGRAM HELLO;\nBEGIN\n  WRITELN('HI')\nEND.\n");

  // With "-" as the source there is no file name to derive one from, so --name supplies it, and it
  // is put in capitals. The cat that follows reads the image file again, which proves that the
  // text and its indentation were stored and not merely reported.
  const CliRun put = Cli({"put", folder / "work.vol", "-", "--name", "notes.text"}, "one\n  two\n");
  EXPECT_EQ(put.code, 0) << put.err;
  EXPECT_EQ(put.out.find("- -> NOTES.TEXT (text, "), 0u) << put.out;
  EXPECT_EQ(Cli({"cat", folder / "work.vol", "NOTES.TEXT"}).out, "one\n  two\n");
}

TEST(StandardStreams, RefusesWhatAPipeCannotBe) {
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "work.vol", clitest::SampleVolume());
  // The second case shows that a folder given with -d does not replace -o, since a piped image has
  // no name from which to form the output's. The last case is the only one that gets as far as
  // judging the empty input.
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"convert", "-"}, "trovik-cli convert: usage: an image read from standard input (-) needs -o OUT\n"},
      {{"convert", "-", "-d", folder.Path().string()},
       "trovik-cli convert: usage: an image read from standard input (-) needs -o OUT\n"},
      {{"put", folder / "work.vol", "-"}, "trovik-cli put: usage: a FILE read from standard input (-) needs --name\n"},
      {{"rm", "-", "SCORES"}, "trovik-cli rm: -: an image read from standard input cannot be changed; name its file\n"},
      {{"info", "-"},
       "trovik-cli info: -: not a disk image: 0 bytes (a volume is a whole number of 512-byte blocks, 6 to "
       "32767, or a 2IMG file)\n"},
  };
  for (const auto& c : cases) {
    // Standard input is empty in each case, yet the first four complain of the arguments and not
    // of 0 bytes, so those refusals come before the image is judged.
    const CliRun run = Cli(c.arguments, "");
    EXPECT_NE(run.code, 0) << c.arguments[0];
    EXPECT_EQ(run.err, c.err) << c.arguments[0];
  }
  // The refused put must leave the image as it was, byte for byte.
  EXPECT_EQ(fixtures::ReadFile(folder / "work.vol"), clitest::SampleVolume());
}

// A count of one takes the singular wherever a count is told, and every line on standard error
// starts with the program's and the command's names, warnings too.
TEST(Wording, OneIsSingularAndEveryDiagnosticNamesItsCommand) {
  fixtures::TempFolder folder;
  const std::string tiny = folder / "tiny.vol";  // blocks 6 and 7 for files
  ASSERT_EQ(Cli({"new", tiny, "--name", "TINY", "--blocks", "8"}).code, 0);
  fixtures::WriteFile(folder / "one", Bytes{'x'});
  // One byte more than a block, so this file needs two blocks and cannot fit once A has taken one
  // of the two.
  fixtures::WriteFile(folder / "two", Bytes(513, 'y'));
  fixtures::WriteFile(folder / "byte.po", Bytes{0});
  // One block of data is well under the six a volume needs, so the refusal has to tell a count of
  // one.
  fixtures::WriteFile(folder / "small.2mg", fixtures::TwoImgFile(Bytes(512), 1));
  Bytes odd = fixtures::PascalTextFile({"A"});
  // A Pascal text file starts with a header of two 512-byte blocks, so offset 1024 is the first
  // byte of the text itself, here the letter A.
  odd[1024] = 0xC1;  // one byte of the text that is no plain text
  fixtures::WriteFile(folder / "odd.po", fixtures::BuildPascalVolume("ODD", {{"ODD.TEXT", 3, odd}}));
  fs::create_directory(folder.Path() / "got");
  struct Case {
    std::vector<std::string> arguments;
    std::string said;  // on standard output or error
  };
  // The order matters, since the cases share the tiny volume. A takes block 6, TWO finds a gap of
  // one block, B takes block 7 and C finds no gap. Removing A frees block 6, so crunch moves B
  // down from 7 and leaves block 7 as the one free block.
  const std::vector<Case> cases = {
      {{"put", tiny, folder / "one", "--name", "A", "--as", "data"}, "A (data, 1 byte in 1 block from block 6)"},
      {{"put", tiny, folder / "two", "--name", "TWO", "--as", "data"},
       "TWO needs 2 blocks; the largest gap is 1 block"},
      {{"put", tiny, folder / "one", "--name", "B", "--as", "data"}, "B (data, 1 byte in 1 block from block 7)"},
      {{"put", tiny, folder / "one", "--name", "C", "--as", "data"}, "C needs 1 block; the largest gap is 0 blocks"},
      {{"rm", tiny, "A"}, "removed A"},
      {{"crunch", tiny}, "1 file moved; 1 block free in one gap"},
      {{"info", folder / "byte.po"}, "not a disk image: 1 byte ("},
      {{"info", folder / "small.2mg"}, "2IMG data of 1 block ("},
      {{"cat", folder / "odd.po", "ODD.TEXT"}, "ODD.TEXT: 1 byte that is not plain text"},
      {{"get", folder / "odd.po", "-d", folder / "got"}, "1 byte of ODD.TEXT that is not plain text"},
  };
  // The character before the 1 must not be a digit, so "11 blocks" is accepted and "1 blocks" is
  // caught.
  const std::regex plural("(^|[^0-9])1 (blocks|bytes|files)\\b");
  for (const Case& c : cases) {
    const CliRun run = Cli(c.arguments);
    const std::string what = c.arguments[0] + " " + c.arguments.back();
    // Both streams are searched together because some cases succeed and report on standard output,
    // while others are refused on standard error.
    EXPECT_NE((run.out + run.err).find(c.said), std::string::npos) << what << ":\n" << run.out << run.err;
    EXPECT_FALSE(std::regex_search(run.out + run.err, plural)) << what << ":\n" << run.out << run.err;
    std::istringstream lines(run.err);
    // Checked line by line, so a second line of a longer diagnostic cannot go without the prefix.
    for (std::string line; std::getline(lines, line);) {
      EXPECT_EQ(line.rfind("trovik-cli " + c.arguments[0] + ": ", 0), 0u) << what << ": " << line;
    }
  }
}

TEST(Aliases, EachWordRunsItsCommandAndIsListedOnceWithIt) {
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "work.vol", clitest::SampleVolume());
  const std::pair<std::string, std::string> aliases[] = {
      {"list", "ls"},    {"catalog", "ls"}, {"extract", "get"}, {"x", "get"},  {"export", "get"},
      {"import", "put"}, {"add", "put"},    {"delete", "rm"},   {"del", "rm"}, {"mv", "rename"},
  };
  const std::string summary = Cli({"--help"}).out;
  for (const auto& [alias, name] : aliases) {
    const cli::Command* command = cli::FindCommand(alias);
    // Asserted rather than expected, because the lines below dereference the pointer.
    ASSERT_NE(command, nullptr) << alias;
    EXPECT_EQ(command->name, name);
    // The help must be that of the command itself, under its own name, whichever word was typed.
    EXPECT_EQ(Cli({alias, "--help"}).out, cli::CommandHelp(*command)) << alias;
  }
  // Each command's aliases on one line below its summary.
  for (const char* name : {"ls", "get", "put", "rm", "rename"}) {
    const cli::Command& command = *cli::FindCommand(name);
    std::string words;
    // Joined in the table's order, which the summary has to follow: for ls this gives "list,
    // catalog".
    for (const std::string& alias : command.aliases) words += (words.empty() ? "" : ", ") + alias;
    EXPECT_NE(summary.find(command.summary + "\n          also: " + words + "\n"), std::string::npos) << name;
  }
  EXPECT_EQ(Cli({"list", folder / "work.vol"}).out, Cli({"ls", folder / "work.vol"}).out);
  EXPECT_NE(cli::CommandHelp(*cli::FindCommand("ls")).find("Also called: list, catalog\n"), std::string::npos);
  // The completion script needs the aliases in its case pattern, or a line typed with an alias
  // would be completed differently from one with the command's own name.
  EXPECT_NE(cli::BashCompletion().find("ls | list | catalog)"), std::string::npos);
}

// Each pair of spellings must print the same text, so the tests of --help and --version hold for
// the other forms too.
TEST(Aliases, HelpCommandAndDashCapitalVAreTheLongForms) {
  for (const cli::Command& command : cli::Commands()) {
    const CliRun help = Cli({"help", command.name});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out, Cli({command.name, "--help"}).out) << command.name;
  }
  const CliRun version = Cli({"-V"});
  EXPECT_EQ(version.out, Cli({"--version"}).out);
  EXPECT_EQ(version.out.find("trovik-cli "), 0u);
  EXPECT_NE(version.out.find("Copyright (c) "), std::string::npos);
  EXPECT_NE(version.out.find("MIT License"), std::string::npos);
  // An unknown topic is an error, not a reason to fall back to the general help.
  EXPECT_EQ(Cli({"help", "nonsense"}).code, 1);
}

TEST(Aliases, AMistypedCommandGetsTheNearestName) {
  // The cases cover an added letter, a dropped one and two swapped ones, and "extrat" shows that
  // aliases are suggested too. "zz" gets no hint although changing both its letters would give
  // "ls" or "rm": a word that shares nothing with a name is not near it.
  const std::pair<std::string, std::string> cases[] = {
      {"lss", "; did you mean 'ls'?"},
      {"conevrt", "; did you mean 'convert'?"},
      {"chek", "; did you mean 'check'?"},
      {"extrat", "; did you mean 'extract'?"},
      {"renmae", "; did you mean 'rename'?"},
      {"frobnicate", ""},
      {"zz", ""},
  };
  for (const auto& [typed, hint] : cases) {
    const CliRun run = Cli({typed});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "trovik-cli: unknown command '" + typed + "'" + hint + " (see trovik-cli --help)\n");
  }
}

// Two DOS-order images, one already in block order, one missing: each counted where it belongs.
TEST(Tally, EndsAMixedBatchWithItsCountsAndQuietLeavesOnlyErrorsAndTheTally) {
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "a.dsk", fixtures::ScatterToDosOrder(clitest::SampleVolume("A")));
  fixtures::WriteFile(folder / "b.dsk", fixtures::ScatterToDosOrder(clitest::SampleVolume("B")));
  fixtures::WriteFile(folder / "c.po", clitest::SampleVolume("C"));
  const std::vector<std::string> batch = {folder / "a.dsk", folder / "b.dsk", folder / "c.po", folder / "gone.dsk"};
  // The -q stands at index 1 so that it can be erased later and the same batch run again without
  // it.
  std::vector<std::string> arguments = {"convert", "-q"};
  arguments.insert(arguments.end(), batch.begin(), batch.end());

  const CliRun quiet = Cli(arguments);
  EXPECT_EQ(quiet.code, 4);
  EXPECT_EQ(quiet.out, "");
  // One line for the refused c.po, one for the missing gone.dsk and the tally. The two conversions
  // say nothing under -q.
  EXPECT_EQ(quiet.ErrLines(), 3) << quiet.err;
  EXPECT_NE(quiet.err.find("c.po: already in block order"), std::string::npos);
  EXPECT_NE(quiet.err.find("gone.dsk: No such file"), std::string::npos);
  EXPECT_TRUE(quiet.err.ends_with("trovik-cli convert: 2 converted, 1 refused (already in block order), 1 failed\n"))
      << quiet.err;

  // Again, loud: the outputs now exist and are in the way of both.
  arguments.erase(arguments.begin() + 1);
  // Nothing is converted this time: a.dsk and b.dsk meet the outputs of the first run, and c.po is
  // refused as before. With two different reasons the tally gives a count for each, where a single
  // reason stood without one.
  const CliRun again = Cli(arguments);
  EXPECT_TRUE(again.err.ends_with(
      "trovik-cli convert: 0 converted, 3 refused (1 already in block order, 2 output in the way), 1 failed\n"))
      << again.err;

  // One image is no batch.
  EXPECT_EQ(Cli({"convert", folder / "c.po"}).ErrLines(), 1);
  // Commands that only read have a tally with other words, and it too appears once there are two
  // images, even if one cannot be opened.
  const CliRun info = Cli({"info", folder / "a.dsk", folder / "gone.dsk"});
  EXPECT_TRUE(info.err.ends_with("trovik-cli info: 1 read, 0 damaged, 1 failed\n")) << info.err;
}

TEST(Ls, ListsSeveralImagesEachUnderItsName) {
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "a.po", clitest::SampleVolume("ALPHA"));
  fixtures::WriteFile(folder / "b.dsk", fixtures::ScatterToDosOrder(clitest::SampleVolume("BETA")));
  const CliRun one = Cli({"ls", folder / "a.po"});
  const CliRun two = Cli({"ls", folder / "b.dsk"});
  const CliRun both = Cli({"ls", folder / "a.po", folder / "b.dsk", folder / "gone.po"});
  EXPECT_EQ(both.code, 1);
  // Each listing is exactly what ls prints for that image alone, under a heading and parted by an
  // empty line. The missing image keeps its heading with nothing below it; its reason goes to
  // standard error.
  EXPECT_EQ(both.out, folder / "a.po" + ":\n" + one.out + "\n" + folder / "b.dsk" + ":\n" + two.out + "\n" +
                          folder / "gone.po" + ":\n");
  EXPECT_TRUE(both.err.ends_with("trovik-cli ls: 2 read, 0 damaged, 1 failed\n")) << both.err;
  EXPECT_EQ(one.out.find(folder / "a.po"), std::string::npos);  // one image has no heading

  const CliRun json = Cli({"ls", "--json", folder / "a.po", folder / "gone.po"});
  // JSON has one line per image and no headings, so the first newline parts the good image's
  // object from that of the missing one. The failure is told as an object on standard output,
  // which keeps one line for each image asked for.
  const std::size_t lineEnd = json.out.find('\n');
  EXPECT_EQ(json.out.substr(0, lineEnd + 1), Cli({"ls", "--json", folder / "a.po"}).out);
  EXPECT_EQ(json.out.substr(lineEnd + 1), "{\"image\":" + cli::JsonString(folder / "gone.po") +
                                              ",\"error\":true,\"reason\":\"No such file or directory\"}\n");
}

}  // namespace

namespace {

TEST(Put, TakesTextOfAnyScriptAsTextAndNamesIt) {
  fixtures::TempFolder folder;
  ASSERT_EQ(Cli({"new", folder / "work.vol", "--name", "WORK"}).code, 0);
  // Without --as, text must be valid UTF-8, hold no zero byte and end its last line; the lone E9
  // of "latin1" fails the first of these. "a.data" stays data despite its contents, and --as
  // overrides the judgement both ways. LONGERNAME.TEXT fills the 15 characters a Pascal file name
  // may have, so ".pas" has to be replaced rather than kept. The strings with control bytes give
  // their length, as a zero byte would end them early.
  const struct {
    std::string host;
    std::string contents;
    std::vector<std::string> options;
    std::string line;  // what put says it took
  } cases[] = {
      {"readme", "plain\n", {}, "README.TEXT (text, "},
      {"notes.txt", "über\r\nÇay\r\n", {}, "NOTES.TEXT (text, "},
      {"a.data", "looks like text\n", {}, "A.DATA (data, "},
      {"noend", "no line end", {}, "NOEND (data, "},
      {"latin1", "caf\xE9\n", {}, "LATIN1 (data, "},
      {"zero", std::string("a\0b\n", 4), {}, "ZERO (data, "},
      {"forced", "x\n", {"--as", "data"}, "FORCED (data, "},
      {"forcedtext", std::string("\x01\x02", 2), {"--as", "text"}, "FORCEDTEXT.TEXT (text, "},
      {"longername.pas", "x\n", {}, "LONGERNAME.TEXT (text, "},
  };
  for (const auto& c : cases) {
    fixtures::WriteFile(folder / c.host, Bytes(c.contents.begin(), c.contents.end()));
    std::vector<std::string> arguments = {"put", folder / "work.vol", folder / c.host};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const CliRun run = Cli(arguments);
    EXPECT_EQ(run.code, 0) << c.host << ": " << run.err;
    // Compared up to the bracket, so that the source path and the new name must match in full
    // while the sizes after the kind are left open.
    EXPECT_EQ(run.out.substr(0, run.out.find("(") + 1),
              folder / c.host + " -> " + c.line.substr(0, c.line.find("(") + 1))
        << run.out;
    EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
  }
  // The carriage returns are gone, and the letters outside ASCII come back as the UTF-8 they were
  // put in as.
  EXPECT_EQ(Cli({"cat", folder / "work.vol", "NOTES.TEXT"}).out, "über\nÇay\n");
}

TEST(Map, LabelsTheRowsOfALargeVolumeByBlock) {
  fixtures::TempFolder folder;
  ASSERT_EQ(Cli({"new", folder / "big.vol", "--name", "BIG", "--blocks", "1600"}).code, 0);
  const CliRun run = Cli({"map", folder / "big.vol"});
  ASSERT_EQ(run.code, 0) << run.err;
  std::istringstream lines(run.out);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  // 1600 blocks at 32 to a row make 50 rows. This is asserted because the lines below index up to
  // row 49.
  ASSERT_EQ(rows.size(), 50u);
  // Labels are right-aligned in four columns. The first six marks are blocks 0 to 5, which files
  // cannot use, so 26 free blocks complete the row; the last row starts at 49 * 32 = 1568.
  EXPECT_EQ(rows[0], "   0 ##====" + std::string(26, '.'));
  EXPECT_EQ(rows[1], "  32 " + std::string(32, '.'));
  EXPECT_EQ(rows[49], "1568 " + std::string(32, '.'));
  // In JSON the map is one unbroken string with a character per block, 6 + 1594 = 1600, so a
  // block's number is its index.
  EXPECT_EQ(Cli({"map", folder / "big.vol", "--json"}).out,
            "{\"image\":" + cli::JsonString(folder / "big.vol") +
                ",\"blocks\":1600,\"map\":\"##====" + std::string(1594, '.') + "\",\"files\":[]}\n");
}

}  // namespace

#ifndef _WIN32
#include <cstdio>

namespace {

// What a shell command wrote to standard output.
std::string Shell(const std::string& command) {
  std::string out;
  // A command that cannot be started gives an empty string, the same as one that prints nothing.
  // Standard error is not captured unless the command redirects it, and the exit status is
  // dropped.
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, got);
    ::pclose(pipe);
  }
  return out;
}

// Standard input that cannot be read says why, as a file that cannot be read does.
TEST(StandardStreams, StandardInputThatCannotBeReadSaysWhy) {
  fixtures::TempFolder folder;
  // The built program is run here because the in-process helper feeds a string stream, which
  // cannot fail as a descriptor does. A folder can be opened for reading but not read, and the
  // echo puts the exit code into the captured text.
  EXPECT_EQ(Shell(std::string(TROVIK_CLI) + " info - < " + folder.Path().string() + " 2>&1; echo \"exit $?\""),
            "trovik-cli info: -: cannot read standard input: Is a directory\nexit 1\n");
}

// Every line of JSON the commands write is read back by a real JSON parser (node's), and the
// fields a program relies on come back as such.
TEST(Json, EachLineParsesAndDatesAreADateOrNullWithTheProblemApart) {
  fixtures::TempFolder folder;
  // One file for each state of a date: valid, none (0), the year 100 that marks a file still being
  // written, and 30 February, which does not exist.
  const Bytes volume = fixtures::BuildPascalVolume(
      "WORK", {{"GOOD.TEXT", 3, fixtures::PascalTextFile({"A"}), 512, fixtures::PascalDate(86, 12, 15)},
               {"UNDATED", 5, Bytes(512, 1), 512, 0},
               {"OPEN", 5, Bytes(512, 2), 512, fixtures::PascalDate(100, 1, 1)},
               {"BAD", 5, Bytes(512, 3), 512, fixtures::PascalDate(86, 2, 30)}});
  fixtures::WriteFile(folder / "work.vol", volume);
  // Holds only the first two files, unchanged, so that diff finds two files the same and two only
  // in the first image.
  fixtures::WriteFile(folder / "less.vol",
                      fixtures::BuildPascalVolume("WORK", {{"GOOD.TEXT", 3, fixtures::PascalTextFile({"A"}), 512,
                                                            fixtures::PascalDate(86, 12, 15)},
                                                           {"UNDATED", 5, Bytes(512, 1), 512, 0}}));
  // The script picks the lines by position, so the order of the commands matters: ls writes two,
  // one per image, and the others one each, which makes d[0] to d[6].
  std::string lines;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"ls", "--json", folder / "work.vol", folder / "gone.vol"},
        {"info", "--json", folder / "work.vol"},
        {"check", "--json", folder / "gone.vol"},
        {"map", "--json", folder / "work.vol"},
        {"block", "--json", folder / "work.vol", "6-7"},
        {"diff", "--json", folder / "work.vol", folder / "less.vol"}}) {
    lines += Cli(arguments).out;
  }
  fixtures::WriteFile(folder / "out.json", Bytes(lines.begin(), lines.end()));
  // The script stands between double quotes on the shell's command line, so it uses single quotes
  // and no dollar sign. With node -e, argv[1] is the first argument after the script.
  const std::string script =
      "const d = require('fs').readFileSync(process.argv[1], 'utf8').trim().split('\\n').map(l => JSON.parse(l));"
      "const out = [d[0].entries.map(e => [e.name, e.date, e.date_problem]), d[1], d[2].date, d[3].reason,"
      " d[4].map.slice(0, 10), d[4].files.map(f => f.mark + f.name), d[5].blocks.map(b => [b.block, b.rows.length,"
      " b.hex.length]), d[6].files.map(f => [f.name, f.status, f.first.date, f.first.date_problem])];"
      "console.log(JSON.stringify(out));";
  // JSON.stringify writes a missing field in an array as null, so null here covers both an absent
  // and a null field. GOOD.TEXT fills blocks 6 to 9, hence "aaaa", and 512 bytes make 1024 hex
  // digits. The diff is sorted by name, while ls keeps the order of the directory.
  EXPECT_EQ(Shell("node -e \"" + script + "\" " + folder / "out.json"),
            "[[[\"GOOD.TEXT\",\"1986-12-15\",null],[\"UNDATED\",null,null],[\"OPEN\",null,\"being written\"],"
            "[\"BAD\",null,\"bad date\"]],{\"image\":\"" +
                folder / "gone.vol" +
                "\",\"error\":true,\"reason\":\"No such file or directory\"},\"1986-12-15\","
                "\"No such file or directory\",\"##====aaaa\",[\"aGOOD.TEXT\",\"bUNDATED\",\"cOPEN\",\"dBAD\"],"
                "[[6,8,1024],[7,8,1024]],"
                "[[\"BAD\",\"only_first\",null,\"bad date\"],[\"GOOD.TEXT\",\"same\",\"1986-12-15\",null],"
                "[\"OPEN\",\"only_first\",null,\"being written\"],[\"UNDATED\",\"same\",null,null]]]\n");
}

// The installed completion, run by bash: names from the image after it, values after --opt=.
TEST(Completion, OffersTheNamesOnTheVolumeAndTheValuesAfterAnEqualsSign) {
  if (!std::ifstream("/usr/share/bash-completion/bash_completion")) GTEST_SKIP() << "no bash-completion";
  fixtures::TempFolder folder;
  fixtures::WriteFile(folder / "work.vol", clitest::SampleVolume());
  const std::string script = cli::BashCompletion();
  fixtures::WriteFile(folder / "completion", Bytes(script.begin(), script.end()));
  // Sets by hand the variables bash fills when Tab is pressed. Splitting is at blanks only, so
  // "--to=" stays one word, and a line that ends in a blank gets an empty last word, as the cursor
  // then stands on a new one.
  const std::string driver =
      "source /usr/share/bash-completion/bash_completion; source \"$1\"; COMP_LINE=$2; COMP_POINT=${#2};"
      "read -ra COMP_WORDS <<<\"$2\"; [[ $2 == *' ' ]] && COMP_WORDS+=(''); COMP_CWORD=$((${#COMP_WORDS[@]} - 1));"
      "_trovik_cli x \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\";"
      "for w in \"${COMPREPLY[@]}\"; do printf '%s ' \"$w\"; done";
  fixtures::WriteFile(folder / "driver", Bytes(driver.begin(), driver.end()));
  const std::string cli = TROVIK_CLI;
  const std::string image = folder / "work.vol";
  // The driver prints a space after each offer, hence the one that ends each answer. The image is
  // found past an option and its value, and a missing image offers nothing rather than an error.
  const std::pair<std::string, std::string> cases[] = {
      {"get " + image + " ", "HELLO.TEXT HELLO.CODE SCORES "},
      {"extract -d " + folder.Path().string() + " " + image + " HELLO", "HELLO.TEXT HELLO.CODE "},
      {"cat " + image + " S", "SCORES "},
      {"rm " + image + " SCORES H", "HELLO.TEXT HELLO.CODE "},
      {"rename " + image + " HELLO.C", "HELLO.CODE "},
      {"convert " + image + " --to=", "block dos "},
      {"convert " + image + " --from=d", "dos "},
      {"get " + folder / "gone.vol" + " ", ""},
      {"rename " + image + " SCORES ", ""},  // the new name is the user's own
  };
  for (const auto& [line, want] : cases) {
    // The user's startup files are kept out so that their settings cannot change the result. The
    // single quotes keep the typed line, with its trailing blank, together as the driver's second
    // argument.
    EXPECT_EQ(Shell("bash --norc --noprofile " + folder / "driver" + " " + folder / "completion" + " '" + cli + " " +
                    line + "'"),
              want)
        << line;
  }
}

}  // namespace
#endif
