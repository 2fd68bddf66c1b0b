#ifndef halvaneChildRun_h
#define halvaneChildRun_h

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

/// Output and status of one run of a program in a child process.
struct halvaneChildRun
{
  /// -1 when the program did not end by itself.
  int ExitCode = -1;
  QString Out;
  QString Err;

  /// The values the program printed as "key=value" lines under \a key, in order.
  QStringList values(const QString& key) const
  {
    QStringList found;
    for (const QString& line : this->Out.split('\n'))
    {
      if (line.startsWith(key + "="))
      {
        found << line.mid(key.size() + 1);
      }
    }
    return found;
  }
  QString value(const QString& key) const { return this->values(key).value(0); }
};

/// Runs \a program with \a arguments as the application is started by a user: its settings,
/// cache, temporary files and home folder live below \a root, and nothing tells it where its
/// home or its Python package are. \a environment adds entries ("NAME=value") or removes them
/// ("-NAME"). A run that does not end within \a timeout milliseconds is killed; the default
/// leaves room for a machine busy running many tests at once.
inline halvaneChildRun halvaneRunChild(const QString& program, const QStringList& arguments,
                                       const QString& root, const QStringList& environment = {},
                                       int timeout = 180000)
{
  QProcessEnvironment processEnvironment = QProcessEnvironment::systemEnvironment();
  for (const char* name : { "ORVEX_HOME", "PYTHONPATH", "PYTHONHOME" })
  {
    processEnvironment.remove(name);
  }
  const QDir folder(root);
  processEnvironment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
  processEnvironment.insert("XDG_CACHE_HOME", folder.filePath("cache"));
  processEnvironment.insert("TMPDIR", folder.filePath("tmp"));
  processEnvironment.insert("HOME", folder.filePath("home"));
  for (const QString& entry : environment)
  {
    if (entry.startsWith('-'))
    {
      processEnvironment.remove(entry.mid(1));
    }
    else
    {
      processEnvironment.insert(entry.section('=', 0, 0), entry.section('=', 1));
    }
  }
  QProcess process;
  process.setProcessEnvironment(processEnvironment);
  process.start(program, arguments);
  halvaneChildRun result;
  if (!process.waitForFinished(timeout) || process.exitStatus() != QProcess::NormalExit)
  {
    qWarning() << "the program did not finish:" << program << arguments
               << process.readAllStandardError();
    process.kill();
    process.waitForFinished();
    return result;
  }
  result.ExitCode = process.exitCode();
  result.Out = QString::fromUtf8(process.readAllStandardOutput());
  result.Err = QString::fromUtf8(process.readAllStandardError());
  return result;
}

/// The Halvane program of the build tree, for a test executable of the build tree's Testing/bin.
inline QString halvaneProgramPath()
{
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../../bin/Halvane");
}

/// The Python string literal of a path; the tests' own folders hold no quote or backslash.
inline QString halvanePythonLiteral(const QString& path)
{
  return "'" + path + "'";
}

/// Copies the picture \a name that a run left in \a root into the test's working folder, where a
/// reader finds it.
inline void halvaneKeepPicture(const QString& root, const QString& name)
{
  const QString picture = QDir(root).filePath(name);
  if (QFile::exists(picture))
  {
    QFile::remove(QDir::current().filePath(name));
    QFile::copy(picture, QDir::current().filePath(name));
  }
}

/// Python for the program's --python-code, run once its start-up is over: \a checks are asserts
/// on `window` (the shown main window or None) and `others` (the other shown top-level widgets);
/// with --exit-after-startup a failing assert ends the run with status 1 and the message on
/// standard error.
inline QString halvanePythonChecks(const QString& checks)
{
  return "import qt\n"
         "shown = [w for w in qt.QApplication.topLevelWidgets() if w.isVisible()]\n"
         "windows = [w for w in shown if isinstance(w, qt.QMainWindow)]\n"
         "window = windows[0] if windows else None\n"
         "others = [w for w in shown if not isinstance(w, qt.QMainWindow)]\n" +
         checks;
}

#endif
