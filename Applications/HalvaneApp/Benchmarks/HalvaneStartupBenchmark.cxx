// Times starts of the Halvane program until its main window is shown with all modules loaded
// (`--exit-after-startup --no-splash`, process start to exit) against starts of a bare Qt+VTK
// program built beside this one (a main window with one VTK view rendering a cone, ending after
// its first frame), alternating, after one warm-up run of each. Every run is a child process with
// a home and settings of its own, as a user's first start.
//
// Usage: HalvaneStartupBenchmark [starts] (default 7). Run it under an X server (xvfb-run).
// Prints both medians, their ratio and the number of modules the program loaded.

#include "halvaneChildRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
struct Start
{
  double Seconds = 0;
  halvaneChildRun Run;
};

Start start(const QString& program, const QStringList& arguments)
{
  QTemporaryDir root;
  QDir(root.path()).mkpath("tmp");
  QElapsedTimer timer;
  timer.start();
  Start result;
  result.Run = halvaneRunChild(program, arguments, root.path());
  result.Seconds = timer.nsecsElapsed() / 1e9;
  if (result.Run.ExitCode != 0)
  {
    std::fprintf(stderr, "%s ended with %d:\n%s\n", qPrintable(program), result.Run.ExitCode,
                 qPrintable(result.Run.Err));
    std::exit(EXIT_FAILURE);
  }
  return result;
}

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}
} // namespace

int main(int argc, char* argv[])
{
  QCoreApplication app(argc, argv);
  const int starts = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
  const QDir here(QCoreApplication::applicationDirPath());
  const QString halvane = QDir::cleanPath(here.filePath("../../bin/Halvane"));
  const QString baseline = here.filePath("HalvaneStartupBaseline");
  const QStringList arguments{ "--exit-after-startup", "--no-splash" };

  // The warm-up run also tells how many modules a start loads.
  const Start warmUp = start(halvane, arguments + QStringList{ "--verbose-module-discovery" });
  const QRegularExpressionMatch loaded =
    QRegularExpression("Number of loaded modules: (\\d+)").match(warmUp.Run.Out + warmUp.Run.Err);
  start(baseline, {});

  std::vector<double> ours, plain;
  for (int i = 0; i < starts; ++i)
  {
    plain.push_back(start(baseline, {}).Seconds);
    ours.push_back(start(halvane, arguments).Seconds);
  }
  std::printf("start-up, medians of %d starts: Halvane %.3f s (%s modules loaded), bare Qt+VTK "
              "window with a cone %.3f s, ratio %.1f\n",
              starts, median(ours), loaded.hasMatch() ? qPrintable(loaded.captured(1)) : "?",
              median(plain), median(ours) / median(plain));
  return EXIT_SUCCESS;
}
