#ifndef ctkAbstractPythonManager_h
#define ctkAbstractPythonManager_h

#include "CTKScriptingExport.h"

#include "PythonQtObjectPtr.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

class PythonQtForeignWrapperFactory;
class ctkAbstractPythonManagerPrivate;

/// Owns the start of the embedded interpreter (through PythonQt) and runs
/// script text and files in its main module. Python's output is written to
/// the process's standard output and error; every Python error is printed
/// with its traceback and counted, so `pythonErrorOccured` stays true once
/// one happened. Initialisation flags default to 3 (redirect the standard
/// streams, skip the site module). The interpreter lives until the process
/// ends.
///
/// At initialisation the folder `python` beside this library (where the
/// VTK-side platform libraries are wrapped, package `halvane`) is put on
/// `sys.path` when it exists.
class CTKSCRIPTING_EXPORT ctkAbstractPythonManager : public QObject
{
  Q_OBJECT
public:
  enum ExecuteStringMode
  {
    EvalInput = 0,
    FileInput = 1,
    SingleInput = 2
  };
  Q_ENUM(ExecuteStringMode)

  explicit ctkAbstractPythonManager(QObject* parent = nullptr);
  ~ctkAbstractPythonManager() override;

  int initializationFlags() const;
  /// Only accepted before the interpreter is initialised.
  void setInitializationFlags(int flags);

  bool initialize();
  bool isPythonInitialized() const;

  /// The main module; initialises the interpreter on first use.
  PythonQtObjectPtr mainContext();

  QVariant executeString(const QString& code, ExecuteStringMode mode = FileInput);
  void executeFile(const QString& filename);

  void addObjectToPythonMain(const QString& name, QObject* obj);
  /// Not owned; handed to PythonQt now or at initialisation.
  void addWrapperFactory(PythonQtForeignWrapperFactory* factory);

  bool pythonErrorOccured() const;
  void resetErrorFlag();

  void setSystemExitExceptionHandlerEnabled(bool value);
  bool systemExitExceptionHandlerEnabled() const;

  /// \a text as a single-quoted Python string literal. Backslashes and single quotes are
  /// escaped, and so are line breaks, tabs and every other control character, so that the
  /// literal always stays one token on one line whatever the text holds.
  static QString toPythonStringLiteral(QString text);

  /// Attribute names of the dotted expression \a pythonVariableName in the
  /// module \a module (its own names when the expression is empty).
  QStringList pythonAttributes(const QString& pythonVariableName,
                               const QString& module = QLatin1String("__main__"),
                               bool appendParenthesis = false) const;

  void setInitializationScripts(const QStringList& files);
  QStringList initializationScripts() const;

Q_SIGNALS:
  void systemExitExceptionRaised(int returnCode);
  void pythonPreInitialized();
  void pythonInitialized();

protected:
  virtual QStringList pythonPaths();
  virtual void preInitialization();
  virtual void executeInitializationScripts();

  QScopedPointer<ctkAbstractPythonManagerPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkAbstractPythonManager);
  Q_DISABLE_COPY(ctkAbstractPythonManager);
};

#endif
