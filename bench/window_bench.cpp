// The main window's costs beside their floors, under a real X server when there is one: a START
// run beside the raw transfer, the same run with a million lines already in the log, one browser
// step beside a START run, and start-up (in a running application and from a fresh process) and
// peak memory beside a bare Qt window of the same size showing one label. A message box counts as
// shown once it has been painted; the fields hold upper-case names, as a user's do.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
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

// The folder of the window's files holds a few hundred other entries, as a downloads folder does.
constexpr int kOtherEntries = 300;

const bench::BenchFiles& Files() {
  static const bench::BenchFiles files(kOtherEntries);
  return files;
}

// Closes each message box once it has been painted, with the Return a user would press, and keeps
// its text, so that a run which failed cannot pass for a fast one.
class BoxCloser : public BoxAnswerer {
 public:
  BoxCloser() : BoxAnswerer(Moment::AfterFirstPaint) { copyText = false; }
};

// Handles events, sleeping while there are none, until the window has been painted once: what a
// user sees as the window being there.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget* window) : window_(window) { window->installEventFilter(this); }
  bool Wait() {
    QTimer::singleShot(10000, &loop_, [this] { loop_.exit(1); });
    return painted_ || loop_.exec() == 0;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      // The loop ends once this paint and the flush that follows it are done.
      loop_.quit();
    }
    return false;
  }

 private:
  QWidget* window_;
  QEventLoop loop_;
  bool painted_ = false;
};

// A bare window of the main window's size, with one label when asked (it loads the font stack, as
// any window with text must).
std::unique_ptr<QWidget> BareWindow(bool withLabel) {
  auto window = std::make_unique<QWidget>();
  window->setGeometry(kWindowArea);
  if (withLabel) (new QLabel(QStringLiteral("Source file name"), window.get()))->move(16, 16);
  return window;
}

// Shows a bare window and activates it, as a program shows its main window, and waits for its
// first paint; false when it never came.
bool ShowPainted(QWidget* window) {
  FirstPaint paint(window);
  window->show();
  window->activateWindow();
  return paint.Wait();
}

// A shown main window whose fields name the bench's image and destination, as a user would leave them.
std::unique_ptr<TForm1> ShownForm() {
  auto form = std::make_unique<TForm1>();
  Form1 = form.get();
  form->DoCreate();
  form->Show();
  // Showing only posts the paint, so the watch is in time.
  FirstPaint(form->Native()).Wait();
  form->DeftEdit1->SetText(QString::fromStdString(Files().typedSource));
  form->DeftEdit2->SetText(QString::fromStdString(Files().typedDest));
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
BENCHMARK(BM_StartRun)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

// A window whose log holds a million lines of earlier runs, filled once for the whole bench; main
// lets it go before the application.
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
  QApplication::processEvents();
  // Heap in use: the arenas' blocks and the blocks large enough to be mapped on their own.
  auto heapInUse = [] {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
  };
  const double heapBefore = heapInUse();
  // The log as runs leave it: the lines of each run reach it within one turn of the event loop.
  qsizetype added = 0;
  for (qsizetype lines = runLines.size(); lines < kMillion; lines += runLines.size()) {
    for (const QString& line : runLines) form->Memo1->AppendLine(line);
    added += runLines.size();
    QApplication::processEvents();
  }
  const double perLine = (heapInUse() - heapBefore) / static_cast<double>(added);
  std::printf("log memory: %.0f bytes of heap per logged line, over %lld lines of %lld characters on average\n",
              perLine, static_cast<long long>(added),
              static_cast<long long>(runLines.join(QString()).size() / std::max<qsizetype>(1, runLines.size())));
  return form;
}

void BM_StartRunMillionLines(benchmark::State& state) {
  BoxCloser closer;
  TForm1* form = MillionLineForm();
  static const bool filled = form->Memo1->Lines().size() >= kMillion;
  if (!filled) state.SkipWithError("the log does not hold a million lines");
  TakeLog(form);
  for (auto _ : state) {
    if (!RunStart(form, closer)) state.SkipWithError("START did not end in the success box");
  }
}
BENCHMARK(BM_StartRunMillionLines)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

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
BENCHMARK(BM_BrowserStep)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

// Inside a running application, so only what the window itself adds is measured: its controls,
// their fonts and the first paint.
void BM_StartUpWindowShown(benchmark::State& state) {
  for (auto _ : state) {
    auto form = std::make_unique<TForm1>();
    Form1 = form.get();
    form->DoCreate();
    form->Show();
    if (!FirstPaint(form->Native()).Wait()) state.SkipWithError("the window was never painted");
    state.PauseTiming();
    form.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpWindowShown)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

void StartUpBare(benchmark::State& state, bool withLabel) {
  for (auto _ : state) {
    auto window = BareWindow(withLabel);
    if (!ShowPainted(window.get())) state.SkipWithError("the window was never painted");
    state.PauseTiming();
    window.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
void BM_StartUpLabelWindowShown(benchmark::State& state) { StartUpBare(state, true); }
void BM_StartUpBareWindowShown(benchmark::State& state) { StartUpBare(state, false); }
BENCHMARK(BM_StartUpLabelWindowShown)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_StartUpBareWindowShown)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

// What Qt itself asks for one box: a plain QMessageBox with the success text, built, shown over a
// bare window with a focused button, painted and answered with Return, as the START run's box is.
// Nothing of the program runs, so this is the least a run that ends in a box can cost.
void BM_PlainQtMessageBox(benchmark::State& state) {
  auto window = BareWindow(true);
  auto* button = new QPushButton(QStringLiteral("START"), window.get());
  button->move(16, 48);
  if (!ShowPainted(window.get())) state.SkipWithError("the window was never painted");
  button->setFocus();
  BoxCloser closer;
  const QString text = QString::fromUtf8(ConvertedMessage) + QString::fromStdString(Files().typedDest);
  for (auto _ : state) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Trovik"), text, QMessageBox::Ok);
    box.exec();
    QApplication::processEvents();
  }
  if (closer.boxes.size() != static_cast<std::size_t>(state.iterations()))
    state.SkipWithError("a box was not answered");
}
BENCHMARK(BM_PlainQtMessageBox)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

// What Qt itself asks for one browser step: a bare window with a plain text log of the log's size
// and font holding a few hundred lines, an arrow button and a label; a click on the arrow sets the
// label and appends the step's ten lines (the read, the heading and eight rows of 64 characters)
// the plain way, one call per line, and the window catches up, as after the program's step.
void BM_PlainQtLogStep(benchmark::State& state) {
  auto window = BareWindow(false);
  auto* log = new QPlainTextEdit(window.get());
  log->setGeometry(440, 56, 457, 441);
  QFont font(QStringLiteral("Liberation Mono"));
  font.setPixelSize(12);
  log->setFont(font);
  log->setLineWrapMode(QPlainTextEdit::NoWrap);
  log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* label = new QLabel(QStringLiteral("BLOCK = 0"), window.get());
  label->move(600, 504);
  auto* arrow = new QToolButton(window.get());
  arrow->setArrowType(Qt::RightArrow);
  arrow->setGeometry(700, 500, 20, 20);
  const QString row(64, u'.');
  int block = 0;
  QObject::connect(arrow, &QToolButton::clicked, [&] {
    ++block;
    label->setText(QStringLiteral("BLOCK = ") + QString::number(block));
    log->appendPlainText(QStringLiteral("Block ") + QString::number(block) + QStringLiteral(" read"));
    log->appendPlainText(QStringLiteral("B=") + QString::number(block));
    for (int i = 0; i < 8; ++i) log->appendPlainText(row);
  });
  for (int i = 0; i < 300; ++i) log->appendPlainText(row);
  if (!ShowPainted(window.get())) state.SkipWithError("the window was never painted");
  for (auto _ : state) Click(arrow);
}
BENCHMARK(BM_PlainQtLogStep)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

// --- Whole-process start-up and peak memory, each in a fresh process -----------------------------

std::int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// What a child builds before it exits: the program as its start routine builds it, or a bare
// window with or without a label. Once the window is painted it tells the parent the time on its
// standard output.
int RunChild(const std::string& kind, char* program) {
  int argc = 1;
  char* argv[] = {program, nullptr};
  auto report = [](bool painted) {
    if (!painted) return 1;
    std::printf("%lld\n", static_cast<long long>(MonotonicNanoseconds()));
    std::fflush(stdout);
    return 0;
  };
  if (kind == "window") {
    TApplication application(argc, argv);
    application.Initialize();
    application.CreateForm(Form1);
    Form1->Show();
    return report(FirstPaint(Form1->Native()).Wait());
  }
  QApplication application(argc, argv);
  auto window = BareWindow(kind == "label");
  return report(ShowPainted(window.get()));
}

struct ChildCosts {
  double startUpMs = -1;  // from the spawn to the window painted
  double cpuMs = -1;      // user and system time of the child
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
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return {static_cast<double>(std::atoll(said.c_str()) - spawned) / 1e6, ms(usage.ru_utime) + ms(usage.ru_stime),
          usage.ru_maxrss};
}

struct ProcessCosts {
  std::vector<ChildCosts> window, label, bare;
  bool failed = false;
};

// Linux hands the spawning process's own peak to the child at exec, so this must run while the
// bench is still small: before Qt starts and before the million-line log exists. The three kinds
// take turns, so each pair shares the machine's state of the moment.
ProcessCosts MeasureProcesses(char* name) {
  constexpr int kPairs = 15;
  ProcessCosts costs;
  for (int pair = 0; pair < kPairs; ++pair) {
    costs.window.push_back(RunChildOf(name, "window"));
    costs.label.push_back(RunChildOf(name, "label"));
    costs.bare.push_back(RunChildOf(name, "bare"));
    if (costs.window.back().peakKiB < 0 || costs.label.back().peakKiB < 0 || costs.bare.back().peakKiB < 0) {
      costs.failed = true;
      break;
    }
  }
  return costs;
}

void ReportProcesses(const ProcessCosts& costs) {
  if (costs.failed || costs.window.empty()) {
    std::printf("process start-up and peak memory: a child process failed\n");
    return;
  }
  auto figures = [](const std::vector<ChildCosts>& children, double ChildCosts::*field) {
    std::vector<double> values;
    for (const ChildCosts& child : children) values.push_back(child.*field);
    return values;
  };
  auto peak = [](const std::vector<ChildCosts>& children) {
    std::vector<double> values;
    for (const ChildCosts& child : children) values.push_back(static_cast<double>(child.peakKiB));
    return values;
  };
  auto ratios = [](const std::vector<double>& measured, const std::vector<double>& baseline) {
    std::vector<double> values;
    for (std::size_t i = 0; i < measured.size(); ++i) values.push_back(measured[i] / baseline[i]);
    return values;
  };
  std::printf("\nfresh processes, spawn to first painted frame (ms) and peak resident memory (KiB):\n");
  std::printf("%-22s %10s %10s %10s %10s %10s\n", "", "wall min", "median", "max", "cpu median", "peak KiB");
  const std::pair<const char*, const std::vector<ChildCosts>*> kinds[] = {
      {"program window", &costs.window}, {"bare window + label", &costs.label}, {"empty bare window", &costs.bare}};
  for (const auto& [title, children] : kinds) {
    const bench::Spread wall = bench::SpreadOf(figures(*children, &ChildCosts::startUpMs));
    std::printf("%-22s %10.1f %10.1f %10.1f %10.1f %10.0f\n", title, wall.min, wall.median, wall.max,
                bench::SpreadOf(figures(*children, &ChildCosts::cpuMs)).median,
                bench::SpreadOf(peak(*children)).median);
  }
  const auto cpu =
      bench::SpreadOf(ratios(figures(costs.window, &ChildCosts::cpuMs), figures(costs.label, &ChildCosts::cpuMs)));
  bench::PrintRatio("PROC_StartUpToFirstPaint", "PROC_LabelWindowStartUpToFirstPaint",
                    bench::SpreadOf(ratios(figures(costs.window, &ChildCosts::startUpMs),
                                           figures(costs.label, &ChildCosts::startUpMs))),
                    cpu.median, 1.1);
  bench::PrintRatio("PROC_StartUpToFirstPaint", "PROC_EmptyWindowStartUpToFirstPaint",
                    bench::SpreadOf(ratios(figures(costs.window, &ChildCosts::startUpMs),
                                           figures(costs.bare, &ChildCosts::startUpMs))),
                    -1, 0);
  bench::PrintRatio("MEM_PeakWithWindowPainted", "MEM_LabelWindowPeak",
                    bench::SpreadOf(ratios(peak(costs.window), peak(costs.label))), -1, 1.1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strncmp(argv[1], kChildFlag, std::strlen(kChildFlag)) == 0) {
    return RunChild(argv[1] + std::strlen(kChildFlag), argv[0]);
  }
  // A user meets the window on an X server; without one the figures are the offscreen platform's
  // and say little about what a user feels, so the bench says so.
  if (!std::getenv("QT_QPA_PLATFORM")) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
      std::printf("window system: X server at DISPLAY=%s\n", display);
    } else {
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      std::printf("window system: none found (no DISPLAY); running offscreen, which is NOT what a user meets\n");
    }
  } else {
    std::printf("window system: QT_QPA_PLATFORM=%s as set\n", std::getenv("QT_QPA_PLATFORM"));
  }
  std::printf("files in %s, beside %d other entries\n", Files().folder.Path().c_str(), kOtherEntries);
  std::fflush(stdout);
  // Fresh processes are measured unless a filter leaves them out (it must then name PROC).
  bool measureProcesses = true;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--benchmark_filter=", 0) == 0) measureProcesses = argument.find("PROC") != std::string::npos;
  }
  const ProcessCosts processes = measureProcesses ? MeasureProcesses(argv[0]) : ProcessCosts{};

  int qtArgc = 1;
  TApplication application(qtArgc, argv);
  application.Initialize();
  bench::RegisterRawTransferFloor(Files);
  const int result = bench::RunAndReportRatios(argc, argv,
                                               {{"BM_StartRun", "BM_RawTransferFloor", 1.0, "BM_PlainQtMessageBox"},
                                                {"BM_StartRunMillionLines", "BM_StartRun", 1.1},
                                                {"BM_BrowserStep", "BM_PlainQtLogStep", 0.5},
                                                {"BM_StartRun", "BM_RawTransferFloor", 0},
                                                {"BM_BrowserStep", "BM_StartRun", 0},
                                                {"BM_PlainQtMessageBox", "BM_RawTransferFloor", 0},
                                                {"BM_PlainQtLogStep", "BM_StartRun", 0},
                                                {"BM_StartUpWindowShown", "BM_StartUpLabelWindowShown", 0},
                                                {"BM_StartUpWindowShown", "BM_StartUpBareWindowShown", 0}});
  millionLineForm.reset();
  if (measureProcesses) ReportProcesses(processes);
  return result;
}
