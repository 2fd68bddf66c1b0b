// Times starts of the Halvane program until its main window is shown with all modules loaded
// (`--exit-after-startup --no-splash`, process start to exit) against starts of a bare Qt+VTK
// program built beside this one (the embedded Python importing the outside packages the
// program's start-up imports, and a main window with the default layout's 3D view and three
// slice views of a small volume, ending after every view's first frame), alternating, after one
// warm-up run of each. Every run is a child process with a home and settings of its own, as a
// user's first start.
//
// Usage: HalvaneStartupBenchmark [starts] (default 7). Run it under an X server (xvfb-run).
// Prints both medians, their ratio and the number of modules the program loaded, then the
// program's start-up phases: each start-up is also run once more with verbose module discovery,
// whose lines (and the phase lines it adds) are timed as they arrive; the phase times are the
// medians over those runs.

#include "halvaneChildRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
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

/// The lines a verbose start prints, each with the seconds since the process started.
std::vector<std::pair<double, QString>> stampedStart(const QString& program,
                                                     const QStringList& arguments)
{
  QTemporaryDir root;
  QDir(root.path()).mkpath("tmp");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : { "ORVEX_HOME", "PYTHONPATH", "PYTHONHOME" })
  {
    environment.remove(name);
  }
  const QDir folder(root.path());
  environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
  environment.insert("XDG_CACHE_HOME", folder.filePath("cache"));
  environment.insert("TMPDIR", folder.filePath("tmp"));
  environment.insert("HOME", folder.filePath("home"));
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  QElapsedTimer timer;
  timer.start();
  process.start(program, arguments);
  std::vector<std::pair<double, QString>> lines;
  auto readLines = [&]
  {
    while (process.canReadLine())
    {
      lines.emplace_back(timer.nsecsElapsed() / 1e9,
                         QString::fromUtf8(process.readLine()).trimmed());
    }
  };
  while (process.state() != QProcess::NotRunning)
  {
    process.waitForReadyRead(5);
    readLines();
  }
  readLines();
  lines.emplace_back(timer.nsecsElapsed() / 1e9, QString("(exit)"));
  return lines;
}

/// The phases of one verbose start: name and seconds, in order.
std::vector<std::pair<QString, double>> phases(const std::vector<std::pair<double, QString>>& lines)
{
  // A phase ends at the first line starting with its mark; a module's set-up runs from its
  // "Loading module" line to the next mark.
  const std::vector<std::pair<QString, QString>> marks = {
    { "Start-up phase done: settings", "application object and settings" },
    { "Start-up phase done: Python", "Python" },
    { "Start-up phase done: application", "error log, console, settings dialog" },
    { "Number of registered modules", "module discovery" },
    { "Number of instantiated modules", "module instantiation" },
    { "Start-up phase done: main window", "main window" },
    { "Loading module", "" },
    { "Number of loaded modules", "" },
    { "Uninstantiating", "window shown, first render" },
    { "(exit)", "exit" },
  };
  std::vector<std::pair<QString, double>> result;
  double last = 0;
  QString module;
  size_t next = 0;
  for (const auto& [time, text] : lines)
  {
    if (next < marks.size() && marks[next].first == "Loading module" &&
        text.startsWith("Loading module"))
    {
      if (!module.isEmpty())
      {
        result.emplace_back("set-up of module " + module, time - last);
      }
      else
      {
        result.emplace_back("(before the first module)", time - last);
      }
      module = text.section('"', 1, 1);
      last = time;
      continue;
    }
    for (size_t mark = next; mark < marks.size(); ++mark)
    {
      if (!text.startsWith(marks[mark].first))
      {
        continue;
      }
      if (marks[mark].first == "Number of loaded modules")
      {
        result.emplace_back("set-up of module " + module, time - last);
      }
      else if (!marks[mark].second.isEmpty())
      {
        result.emplace_back(marks[mark].second, time - last);
      }
      last = time;
      next = mark + 1;
      break;
    }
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
  std::vector<QString> names;
  std::map<QString, std::vector<double>> phaseTimes;
  for (int i = 0; i < starts; ++i)
  {
    plain.push_back(start(baseline, {}).Seconds);
    ours.push_back(start(halvane, arguments).Seconds);
    for (const auto& [name, seconds] :
         phases(stampedStart(halvane, arguments + QStringList{ "--verbose-module-discovery" })))
    {
      if (!phaseTimes.count(name))
      {
        names.push_back(name);
      }
      phaseTimes[name].push_back(seconds);
    }
  }
  std::printf("start-up, medians of %d starts: Halvane %.3f s (%s modules loaded), bare Qt+VTK "
              "window with the same four views and Python %.3f s, ratio %.2f\n",
              starts, median(ours), loaded.hasMatch() ? qPrintable(loaded.captured(1)) : "?",
              median(plain), median(ours) / median(plain));
  std::printf("phases of Halvane's start-up (medians of %d verbose starts, from the output's "
              "arrival times):\n",
              starts);
  double total = 0;
  for (const QString& name : names)
  {
    const double seconds = median(phaseTimes[name]);
    total += seconds;
    std::printf("  %-40s %7.3f s\n", qPrintable(name), seconds);
  }
  std::printf("  %-40s %7.3f s\n", "(sum of the medians)", total);
  return EXIT_SUCCESS;
}
