// The main window's costs beside their floors: a START run beside the raw transfer, the same run
// with a million lines already in the log, one browser step beside a START run, and start-up (in
// a running application and from a fresh process) and peak memory beside a bare Qt window of the
// same size. Runs offscreen.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/raw_floor.h"
#include "platform/ui/application.h"
#include "tests/support/box_answerer.h"
#include "window/UTrovik1.h"

extern char** environ;

namespace {

// The main window's client area; the bare window gets the same.
const QRect kWindowArea(247, 114, 902, 554);
constexpr int kMillion = 1000000;
const char* const kChildFlag = "--window-bench-child=";

// Closes each message box as soon as its event loop turns, with the Return a user would press, and
// keeps its text, so that a run which failed cannot pass for a fast one.
class BoxCloser : public BoxAnswerer {
 public:
  BoxCloser() { copyText = false; }
};

// Handles events until the window system has exposed the window, then once more so that what the
// exposure queued (the first paint, layout requests) is done too.
bool ProcessUntilExposed(QWidget* window) {
  for (int turn = 0; turn < 100000; ++turn) {
    if (window->windowHandle() && window->windowHandle()->isExposed()) {
      QApplication::processEvents();
      return true;
    }
    QApplication::processEvents();
  }
  return false;
}

// A shown main window whose fields name the bench's image and destination, as a user would leave them.
std::unique_ptr<TForm1> ShownForm() {
  auto form = std::make_unique<TForm1>();
  Form1 = form.get();
  form->DoCreate();
  form->Show();
  ProcessUntilExposed(form->Native());
  form->DeftEdit1->SetText(QString::fromStdString(bench::Files().source));
  form->DeftEdit2->SetText(QString::fromStdString(bench::Files().dest));
  return form;
}

// Only the window constructed last reports block reads, and a destroyed one leaves nobody; each
// benchmark hands the log back to its own window.
void TakeLog(TForm1* form) {
  Form1 = form;
  SetConversionReport(form);
}

void Click(QWidget* widget) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  QApplication::processEvents();
}

// Presses START and lets the window catch up; true when the run ended in the success box.
bool RunStart(TForm1* form, BoxCloser& closer) {
  closer.boxes.clear();
  Click(form->Button1->Native());
  return closer.boxes.size() == 1 && closer.boxes[0].text.startsWith(QString::fromUtf8(ConvertedMessage));
}

BENCHMARK(bench::RawTransferFloor)->Name("BM_RawTransferFloor")->Unit(benchmark::kMicrosecond);

// Each run starts from the log as the window opened with it.
void BM_StartRun(benchmark::State& state) {
  BoxCloser closer;
  auto form = ShownForm();
  TakeLog(form.get());
  for (auto _ : state) {
    state.PauseTiming();
    form->Memo1->SetText(QStringLiteral("Memo1"));
    QApplication::processEvents();
    state.ResumeTiming();
    if (!RunStart(form.get(), closer)) state.SkipWithError("START did not end in the success box");
  }
}
BENCHMARK(BM_StartRun)->Unit(benchmark::kMicrosecond);

// A window whose log holds a million lines of an earlier session's log, filled once for the whole
// bench; main lets it go before the application.
std::unique_ptr<TForm1> millionLineForm;

TForm1* MillionLineForm() {
  if (millionLineForm) return millionLineForm.get();
  BoxCloser closer;
  millionLineForm = ShownForm();
  TForm1* form = millionLineForm.get();
  TakeLog(form);
  RunStart(form, closer);
  QStringList runLines = form->Memo1->Lines();
  runLines.removeFirst();  // the initial "Memo1"
  QString text;
  text.reserve(static_cast<qsizetype>(kMillion) * (runLines.front().size() + 4));
  for (int line = 0; line < kMillion; ++line) {
    text += runLines[line % runLines.size()];
    text += u'\n';
  }
  form->Memo1->SetText(text);
  QApplication::processEvents();
  return form;
}

void BM_StartRunMillionLines(benchmark::State& state) {
  BoxCloser closer;
  TForm1* form = MillionLineForm();
  TakeLog(form);
  for (auto _ : state) {
    if (!RunStart(form, closer)) state.SkipWithError("START did not end in the success box");
  }
}
BENCHMARK(BM_StartRunMillionLines)->Unit(benchmark::kMicrosecond);

// One click on the right arrow after Browse: the log line, two reads, the heading and eight rows.
void BM_BrowserStep(benchmark::State& state) {
  BoxCloser closer;
  auto form = ShownForm();
  TakeLog(form.get());
  if (!RunStart(form.get(), closer)) state.SkipWithError("START did not end in the success box");
  Click(form->Button2->Native());
  QWidget* right = form->UpDown1->ArrowButton(btNext);
  for (auto _ : state) {
    // At its top the stepper raises nothing more; bring it back without a step.
    if (form->UpDown1->Position() == form->UpDown1->Max()) form->UpDown1->SetPosition(0);
    Click(right);
  }
  if (closer.boxes.size() != 1) state.SkipWithError("a step showed a box");
}
BENCHMARK(BM_BrowserStep)->Unit(benchmark::kMicrosecond);

// Inside a running application, so only what the window itself adds is measured: its controls,
// their fonts and the first paint.
void BM_StartUpWindowShown(benchmark::State& state) {
  for (auto _ : state) {
    auto form = std::make_unique<TForm1>();
    Form1 = form.get();
    form->DoCreate();
    form->Show();
    if (!ProcessUntilExposed(form->Native())) state.SkipWithError("the window was never exposed");
    state.PauseTiming();
    form.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpWindowShown)->Unit(benchmark::kMicrosecond);

void BM_StartUpBareWindowShown(benchmark::State& state) {
  for (auto _ : state) {
    auto window = std::make_unique<QWidget>();
    window->setGeometry(kWindowArea);
    window->show();
    window->activateWindow();
    if (!ProcessUntilExposed(window.get())) state.SkipWithError("the window was never exposed");
    state.PauseTiming();
    window.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpBareWindowShown)->Unit(benchmark::kMicrosecond);

// --- Whole-process start-up and peak memory, each in a fresh process -----------------------------

std::int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// What a child builds before it exits: the program as its start routine builds it, or a bare
// window. Once the window is exposed it tells the parent the time on its standard output.
int RunChild(const std::string& kind, char* program) {
  int argc = 1;
  char* argv[] = {program, nullptr};
  auto report = [](bool exposed) {
    if (!exposed) return 1;
    std::printf("%lld\n", static_cast<long long>(MonotonicNanoseconds()));
    std::fflush(stdout);
    return 0;
  };
  if (kind == "window") {
    TApplication application(argc, argv);
    application.Initialize();
    application.CreateForm(Form1);
    Form1->Show();
    return report(ProcessUntilExposed(Form1->Native()));
  }
  QApplication application(argc, argv);
  QWidget window;
  window.setGeometry(kWindowArea);
  window.show();
  window.activateWindow();
  return report(ProcessUntilExposed(&window));
}

struct ChildCosts {
  double startUpMs = -1;  // from the spawn to the window exposed
  long peakKiB = -1;      // the largest resident set the child had
};

ChildCosts RunChildOf(char* name, const char* kind) {
  std::string flag = std::string(kChildFlag) + kind;
  char* argv[] = {name, flag.data(), nullptr};
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  const std::int64_t spawned = MonotonicNanoseconds();
  const int failed = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string said;
  char buffer[64];
  for (ssize_t got; !failed && (got = read(out[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<std::size_t>(got));
  close(out[0]);
  if (failed) return {};
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return {static_cast<double>(std::atoll(said.c_str()) - spawned) / 1e6, usage.ru_maxrss};
}

struct ProcessCosts {
  ChildCosts window, bare;
};

// Linux hands the spawning process's own peak to the child at exec, so this must run while the
// bench is still small: before Qt starts and before the million-line log exists. Medians of
// alternating children keep one disturbed start from deciding.
ProcessCosts MeasureProcesses(char* name) {
  constexpr int kChildren = 9;
  std::vector<double> windowMs, bareMs;
  std::vector<long> windowKiB, bareKiB;
  for (int child = 0; child < kChildren; ++child) {
    const ChildCosts window = RunChildOf(name, "window");
    const ChildCosts bare = RunChildOf(name, "bare");
    if (window.peakKiB < 0 || bare.peakKiB < 0) return {};
    windowMs.push_back(window.startUpMs);
    bareMs.push_back(bare.startUpMs);
    windowKiB.push_back(window.peakKiB);
    bareKiB.push_back(bare.peakKiB);
  }
  auto median = [](auto values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  return {{median(windowMs), median(windowKiB)}, {median(bareMs), median(bareKiB)}};
}

void PrintRatio(const char* measured, const char* baseline, double value, double goal) {
  std::printf("ratio %s / %s = %.3f (goal at most %.2f): %s\n", measured, baseline, value, goal,
              value <= goal ? "met" : "NOT met");
}

void ReportProcesses(const ProcessCosts& costs) {
  if (costs.window.peakKiB <= 0 || costs.bare.peakKiB <= 0) {
    std::printf("process start-up and peak memory: a child process failed\n");
    return;
  }
  std::printf("process start-up to the window exposed (median of children): program %.1f ms, bare window %.1f ms\n",
              costs.window.startUpMs, costs.bare.startUpMs);
  PrintRatio("PROC_StartUpWindowShown", "PROC_StartUpBareWindowShown", costs.window.startUpMs / costs.bare.startUpMs,
             1.3);
  std::printf("peak memory with the window shown (median of children): program %ld KiB, bare window %ld KiB\n",
              costs.window.peakKiB, costs.bare.peakKiB);
  PrintRatio("MEM_WindowShown", "MEM_BareWindowShown",
             static_cast<double>(costs.window.peakKiB) / static_cast<double>(costs.bare.peakKiB), 1.3);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc == 2 && std::strncmp(argv[1], kChildFlag, std::strlen(kChildFlag)) == 0) {
    return RunChild(argv[1] + std::strlen(kChildFlag), argv[0]);
  }
  const ProcessCosts processes = MeasureProcesses(argv[0]);

  int qtArgc = 1;
  TApplication application(qtArgc, argv);
  application.Initialize();
  const int result = bench::RunAndReportRatios(argc, argv,
                                               {{"BM_StartRun", "BM_RawTransferFloor", 3.0},
                                                {"BM_StartRunMillionLines", "BM_StartRun", 1.2},
                                                {"BM_StartUpWindowShown", "BM_StartUpBareWindowShown", 1.3},
                                                {"BM_BrowserStep", "BM_StartRun", 0.05}});
  millionLineForm.reset();
  ReportProcesses(processes);
  return result;
}
