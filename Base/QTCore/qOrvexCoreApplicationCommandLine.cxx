// Command-line handling of the core application: parsing, the options that print and exit,
// and the files and URLs given on the command line. Its Python part is in
// qOrvexCoreApplicationPython.cxx.

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreApplication_p.h"

#include "qOrvexCoreCommandOptions.h"
#include "qOrvexCoreIOManager.h"

#include <QDebug>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

// Hands Qt's copy of the argument list to the options object and ends the process with a failure
// code when there is no such object or it rejects the list. An ordinary return therefore means the
// options are filled in and can be queried.
void qOrvexCoreApplicationPrivate::parseArguments()
{
  Q_Q(qOrvexCoreApplication);
  qOrvexCoreCommandOptions* options = this->CoreCommandOptions.data();
  if (!options)
  {
    q->showConsoleMessage(
      "Failed to parse arguments - it seems you forgot to call setCoreCommandOptions()");
    // quickExit must not return here, since the null options pointer would be dereferenced by the
    // parse call that follows.
    this->quickExit(EXIT_FAILURE);
  }
  if (!options->parse(QCoreApplication::arguments()))
  {
    q->showConsoleMessage("Problem parsing command line arguments.  Try with --help.");
    this->quickExit(EXIT_FAILURE);
  }
}

void qOrvexCoreApplication::parseArguments(bool& exitWhenDone)
{
  Q_D(qOrvexCoreApplication);
  d->parseArguments();
  // Any decided code counts, success included: 0 and 1 both give true, and only -1 gives false.
  exitWhenDone = d->ReturnCode != ExitNotRequested;
}

//-----------------------------------------------------------------------------
// Command line

void qOrvexCoreApplication::handlePreApplicationCommandLineArguments()
{
  // The print-and-exit options are tested in a fixed order and the first match ends the process,
  // so help combined with version prints the help alone. The attributes at the end are reached
  // only when none of them was given.
  Q_D(qOrvexCoreApplication);
  qOrvexCoreCommandOptions* options = this->coreCommandOptions();
  if (!options)
  {
    return;
  }
  if (options->displayHelpAndExit())
  {
    // In a build tree the usage heading is left out and only the option list is printed.
    if (this->isInstalled())
    {
      this->showConsoleMessage(
        QString("Usage\n  %1 [options]\n\nOptions").arg(this->applicationName()), false);
    }
    this->showConsoleMessage(options->helpText(' '), false);
    d->quickExit(EXIT_SUCCESS);
  }
  if (options->displayVersionAndExit())
  {
    this->showConsoleMessage(this->applicationName() + " " + this->applicationVersion(), false);
    d->quickExit(EXIT_SUCCESS);
  }
  if (options->displayProgramPathAndExit())
  {
    // value(0) yields an empty string for an empty argument list, where indexing would be out of
    // range.
    this->showConsoleMessage(QCoreApplication::arguments().value(0), false);
    d->quickExit(EXIT_SUCCESS);
  }
  if (options->displayHomePathAndExit())
  {
    this->showConsoleMessage(this->orvexHome(), false);
    d->quickExit(EXIT_SUCCESS);
  }
  if (options->displaySettingsPathAndExit())
  {
    this->showConsoleMessage(this->settings()->fileName(), false);
    d->quickExit(EXIT_SUCCESS);
  }
  if (options->displayTemporaryPathAndExit())
  {
    this->showConsoleMessage(this->temporaryPath(), false);
    d->quickExit(EXIT_SUCCESS);
  }
  if (options->ignoreRest())
  {
    qDebug() << "Ignored arguments:" << options->unparsedArguments();
  }
  // Options given before "--" still count.
  if (!options->settingsDisabled() && options->keepTemporarySettings())
  {
    this->showConsoleMessage("Argument '--keep-temporary-settings' requires "
                             "'--disable-settings' to be specified.");
  }
  if (options->isTestingEnabled())
  {
    qOrvexCoreApplication::setAttribute(TestingAttribute);
  }
  if (options->isPythonDisabled())
  {
    qOrvexCoreApplication::setAttribute(PythonDisabledAttribute);
  }
}

// Leftover arguments are taken as URLs or files only when neither script option is set; with a
// script they are not interpreted here. The Python step runs in both cases.
void qOrvexCoreApplication::handleCommandLineArguments()
{
  qOrvexCoreCommandOptions* options = this->coreCommandOptions();
  if (!options)
  {
    return;
  }
  const QStringList unparsed = options->unparsedArguments();
  if (!unparsed.isEmpty() && options->pythonScript().isEmpty() &&
      options->extraPythonScript().isEmpty())
  {
    // The URL scheme is the application's own name, also while settings are disabled.
    const QString scheme = qOrvexCoreApplicationPrivate::permanentApplicationName().toLower();
    QStringList files;
    for (const QString& argument : unparsed)
    {
      // The scheme is compared before the disk is checked. A plain path has an empty scheme and
      // "C:/a.txt" has the scheme "c", so such paths normally fall through to the file test.
      if (QUrl(argument).scheme().toLower() == scheme)
      {
        qDebug() << "URL received via command-line: " << argument;
        // URLs are announced during the loop while files are only collected, so every URL signal
        // precedes the loading, even when a file came first on the command line.
        emit this->urlReceived(argument);
      }
      else if (QFileInfo::exists(argument))
      {
        qDebug() << "Local filepath received via command-line: " << argument;
        files << argument;
      }
      else
      {
        // A file the user asked for and does not get: told where the user looks.
        qWarning() << "Ignore argument received via command-line (not a valid URL or existing "
                      "local file): "
                   << argument;
      }
    }
    if (!files.isEmpty())
    {
      // The result is dropped, so a failed load does not stop the Python step below.
      this->loadFiles(files, nullptr);
    }
  }

  Q_D(qOrvexCoreApplication);
  // Comes last so that Python code finds the files' loading already attempted.
  d->runCommandLinePython();
}

bool qOrvexCoreApplication::loadFiles(const QStringList& filePaths,
                                      vtkKivoMessageCollection* userMessages)
{
  Q_D(qOrvexCoreApplication);
  if (filePaths.isEmpty())
  {
    // An empty list counts as success, even without an IO manager.
    return true;
  }
  // Files are read by the core IO manager's readers; without one nothing can be loaded.
  if (!d->CoreIOManager)
  {
    qWarning() << Q_FUNC_INFO << "failed: no core IO manager to load" << filePaths;
    return false;
  }
  bool success = true;
  for (const QString& filePath : filePaths)
  {
    qOrvexIO::IOProperties properties;
    properties["fileName"] = QFileInfo(filePath).absoluteFilePath();
    const qOrvexIO::IOFileType fileType = d->CoreIOManager->fileType(filePath);
    // The call stands left of && so that short-circuiting cannot skip it: with results true,
    // false, true, all three files are tried and the method returns false.
    success = d->CoreIOManager->loadNodes(fileType, properties, nullptr, userMessages) && success;
  }
  return success;
}

// Loads nothing itself; it raises the same signal as a URL on the command line, leaving the
// handling to connected slots.
void qOrvexCoreApplication::openUrl(const QString& url)
{
  emit this->urlReceived(url);
}
