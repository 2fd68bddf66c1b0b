// Python start-up of the core application: the interpreter started during start-up with its
// SystemExit handling, and the scripts and code given on the command line.

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreApplication_p.h"

#include "qOrvexCoreCommandOptions.h"
#include "qOrvexCorePythonManager.h"

#include "PythonQt.h"

#include <QFile>
#include <QStandardPaths>

// Python.h after the Qt headers (it redefines Qt's `slots`).
#include "PythonQtPythonInclude.h"

// Does nothing when Python is disabled or there is no manager, so later code has to make the same
// two checks itself, as runCommandLinePython() does.
void qOrvexCoreApplicationPrivate::startPython()
{
  Q_Q(qOrvexCoreApplication);
  qOrvexCorePythonManager* pythonManager = q->corePythonManager();
  if (q->testAttribute(qOrvexCoreApplication::PythonDisabledAttribute) || !pythonManager)
  {
    return;
  }
  pythonManager->mainContext();
  pythonManager->setSystemExitExceptionHandlerEnabled(true);
  // Carries the exit code of a Python SystemExit into terminate(): a script calling sys.exit(3)
  // reaches it with 3.
  QObject::connect(pythonManager, SIGNAL(systemExitExceptionRaised(int)), q, SLOT(terminate(int)));
}

void qOrvexCoreApplicationPrivate::runCommandLinePython()
{
  Q_Q(qOrvexCoreApplication);
  qOrvexCoreCommandOptions* options = q->coreCommandOptions();
  qOrvexCorePythonManager* pythonManager = q->corePythonManager();
  if (!options || !pythonManager ||
      qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::PythonDisabledAttribute))
  {
    return;
  }
  QString script = options->pythonScript();
  QStringList scriptArguments = options->unparsedArguments();
  scriptArguments.removeAll("--attach-process");
  if (!options->extraPythonScript().isEmpty())
  {
    // Drops the leading plain arguments that named the script, since the script is put back in
    // front for sys.argv below. For "-I x.py a" the count is 2, "a" remains and sys.argv becomes
    // x.py, a.
    scriptArguments = scriptArguments.mid(options->extraPythonScriptProcessedArgumentsCount());
    script = options->extraPythonScript();
  }

  // sys.argv: the script path (empty without one) followed by its arguments.
  pythonManager->mainContext();
  {
    // The raw Python C API calls in this block need the GIL held.
    const PythonQtGILScope lock;
    PyObject* argv = PyList_New(0);
    for (const QString& argument : QStringList(script) + scriptArguments)
    {
      PyObject* item = PyUnicode_FromString(argument.toUtf8().constData());
      if (item)
      {
        PyList_Append(argv, item);
        // PyList_Append takes a reference of its own, so the one from PyUnicode_FromString is
        // given back here. The same holds for argv after PySys_SetObject.
        Py_DECREF(item);
      }
    }
    PySys_SetObject("argv", argv);
    Py_DECREF(argv);
  }

  pythonManager->executeString(QString("import sys; sys.executable = %1; del sys")
                                 .arg(qOrvexCorePythonManager::toPythonStringLiteral(
                                   QStandardPaths::findExecutable("PythonOrvex"))));

  if (!options->displayMessageAndExit() && !options->ignoreOrvexRC())
  {
    pythonManager->executeString("loadOrvexRCFile()");
  }
  if (qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::TestingAttribute))
  {
    // Under testing the run ends after its Python, even when no script or code was given.
    options->setRunPythonAndExit(true);
  }
  if (!script.isEmpty())
  {
    if (QFile::exists(script))
    {
      QCoreApplication::processEvents();
      pythonManager->executeFile(script);
    }
    else
    {
      q->showConsoleMessage(QString("Specified python script doesn't exist: %1").arg(script));
      // A missing script does not stop the run: code from the command line still executes below,
      // but the exit status becomes EXIT_FAILURE.
      this->CommandLineScriptMissing = true;
    }
  }
  const QString code = options->pythonCode();
  if (!code.isEmpty())
  {
    QCoreApplication::processEvents();
    pythonManager->executeString(code);
  }
  if (options->runPythonAndExit())
  {
    QCoreApplication::exit(this->CommandLineScriptMissing || pythonManager->pythonErrorOccured()
                             ? EXIT_FAILURE
                             : EXIT_SUCCESS);
  }
}
