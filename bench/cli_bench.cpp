// trovik-cli against bare system calls: `convert -d` over 1,000 images in one process beside a
// floor that reads each image, writes a temporary file, flushes it, renames it and flushes the
// folder; and a whole `trovik-cli info IMAGE` process beside `cat IMAGE > /dev/null`, for a floppy
// and for the largest volume there is (32,767 blocks, 16 MB).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <streambuf>

#include "bench/bench_ratio.h"
#include "cli/commands.h"
#include "tests/support/disk_images.h"

// Sets a measured benchmark beside a floor in two ways. The folder conversions work inside this
// process on the images of TheBatch, with FloorCopy as the floor and RunTrovikCli as the measured
// side. The info and cat benchmarks start a whole child process per iteration through RunQuietly,
// which hands on this environment. Both sides of a pair read the same files, made on first use and
// before the timed loop, and main names the pairs and their goals.
extern char** environ;

namespace {

constexpr int ImageCount = 1000;

// 1,000 DOS-order volumes in one folder, converted into another; made once for the whole run.
struct Batch {
  // Must stay ahead of outputs, which is initialised from it: members are initialised in the order
  // they are declared.
  fixtures::TempFolder folder;
  std::vector<std::string> images;
  std::string outputs = folder / "out";
  Batch() {
    std::filesystem::create_directory(outputs);
    for (int i = 0; i < ImageCount; ++i) {
      const fixtures::Bytes volume = fixtures::BuildPascalVolume(
          "V" + std::to_string(i), {{"NOTES.TEXT", 3, fixtures::PascalTextFile({"LINE " + std::to_string(i)})},
                                    {"PROG.CODE", 2, fixtures::PascalCodeFile("PROG", 4)}});
      images.push_back(folder / ("disk" + std::to_string(i) + ".dsk"));
      fixtures::WriteFile(images.back(), fixtures::ScatterToDosOrder(volume));
    }
  }
};

const Batch& TheBatch() {
  // Built by the first call, so a filter that leaves out its users also spares the thousand files.
  static Batch batch;
  return batch;
}

// Reports every character as written, so the streams stay good and the text is still formatted but
// goes nowhere.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// After the output is open, failures are gathered in ok instead of returning, so that the
// descriptors are still closed.
bool FloorCopy(const std::string& image, const std::string& output) {
  static unsigned char bytes[fixtures::ImageSize];
  const int in = open(image.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // A short read counts as a failure, so the image must hold at least ImageSize bytes.
  bool ok = read(in, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
  close(in);
  const std::string temporary = output + ".tmp";
  // O_EXCL refuses a temporary file that already exists; the rename below frees the name for the
  // next repetition.
  const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) return false;
  ok &= write(out, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
  // Flushed before the rename, so that the final name does not point at data still waiting to be
  // written.
  ok &= fsync(out) == 0;
  ok &= close(out) == 0;
  ok &= rename(temporary.c_str(), output.c_str()) == 0;
  // The folder flushed, as the program does so that the new name survives a crash.
  const int folder = open(output.substr(0, output.find_last_of('/')).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ok &= folder >= 0 && fsync(folder) == 0;
  if (folder >= 0) close(folder);
  return ok;
}

void BM_ConvertFolderFloor(benchmark::State& state) {
  const Batch& batch = TheBatch();
  for (auto _ : state) {
    for (int i = 0; i < ImageCount; ++i) {
      if (!FloorCopy(batch.images[static_cast<std::size_t>(i)],
                     batch.outputs + "/floor" + std::to_string(i) + ".vol")) {
        // Returning leaves both loops at once, so no further images are copied after a failure.
        state.SkipWithError("floor copy failed");
        return;
      }
    }
  }
}
// One iteration is already 1,000 images; the spread comes from the repetitions.
BENCHMARK(BM_ConvertFolderFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ConvertFolder(benchmark::State& state) {
  const Batch& batch = TheBatch();
  // Put together before the loop, so that only the command itself is timed.
  std::vector<std::string> arguments = {"convert", "--force", "-d", batch.outputs};
  arguments.insert(arguments.end(), batch.images.begin(), batch.images.end());
  NullBuffer nothing;
  std::ostream out(&nothing), err(&nothing);
  for (auto _ : state) {
    if (cli::RunTrovikCli(arguments, out, err) != cli::Done) state.SkipWithError("convert failed");
  }
}
BENCHMARK(BM_ConvertFolder)->Unit(benchmark::kMillisecond)->Iterations(1);

// Takes its own copy because argv needs writable text that lives until the spawn. The first part
// must be a path, as posix_spawn does not search PATH. Only standard output is silenced.
bool RunQuietly(std::vector<std::string> command) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& part : command) argv.push_back(part.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const bool spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // Waiting makes the timing cover the child's whole life and reaps it. A child ended by a signal
  // counts as failed, like one with a nonzero exit code.
  return spawned && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A volume of 32,767 blocks with 77 files filling most of it, made once for the whole run.
const std::string& LargeVolume() {
  // Ahead of path, whose initialiser writes into this folder.
  static fixtures::TempFolder folder;
  static const std::string path = [] {
    std::vector<fixtures::VolumeFile> files;
    for (int i = 0; i < 77; ++i) {
      // Each file is 400 blocks of 512 bytes, 204,800 in all, so the 77 take 30,800 of the 32,767
      // blocks.
      files.push_back({"FILE" + std::to_string(i) + ".DATA", 5,
                       fixtures::Bytes(static_cast<std::size_t>(400) * 512, static_cast<std::uint8_t>(i))});
    }
    const std::string image = folder / "large.vol";
    fixtures::WriteFile(image, fixtures::BuildPascalVolume("LARGE", files, 32767));
    return image;
  }();
  return path;
}

void BM_CatLargeVolume(benchmark::State& state) {
  // Fetched outside the loop, so that building the volume is not timed.
  const std::string image = LargeVolume();
  for (auto _ : state) {
    if (!RunQuietly({"/bin/cat", image})) state.SkipWithError("cat failed");
  }
}
BENCHMARK(BM_CatLargeVolume)->Unit(benchmark::kMicrosecond);

void BM_InfoLargeVolume(benchmark::State& state) {
  const std::string image = LargeVolume();
  for (auto _ : state) {
    if (!RunQuietly({TROVIK_CLI_PATH, "info", image})) state.SkipWithError("trovik-cli info failed");
  }
}
BENCHMARK(BM_InfoLargeVolume)->Unit(benchmark::kMicrosecond);

void BM_CatImage(benchmark::State& state) {
  const std::string image = TheBatch().images[0];
  for (auto _ : state) {
    if (!RunQuietly({"/bin/cat", image})) state.SkipWithError("cat failed");
  }
}
BENCHMARK(BM_CatImage)->Unit(benchmark::kMicrosecond);

void BM_InfoProcess(benchmark::State& state) {
  const std::string image = TheBatch().images[0];
  for (auto _ : state) {
    if (!RunQuietly({TROVIK_CLI_PATH, "info", image})) state.SkipWithError("trovik-cli info failed");
  }
}
BENCHMARK(BM_InfoProcess)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The names must match the benchmark functions, or RunAndReportRatios passes over the pair. The
  // goal of 1.2 lets the median conversion take a fifth longer than its floor.
  return bench::RunAndReportRatios(argc, argv,
                                   {{"BM_ConvertFolder", "BM_ConvertFolderFloor", 1.2},
                                    {"BM_InfoProcess", "BM_CatImage", 2.0},
                                    {"BM_InfoLargeVolume", "BM_CatLargeVolume", 2.0}});
}
