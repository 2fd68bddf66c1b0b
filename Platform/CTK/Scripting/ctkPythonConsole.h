#ifndef ctkPythonConsole_h
#define ctkPythonConsole_h

#include "CTKScriptingExport.h"

#include "ctkConsole.h"

class ctkAbstractPythonManager;
class ctkPythonConsolePrivate;
class ctkPythonConsoleCompleterPrivate;

/// The interactive Python shell: typed lines gather until they form a
/// complete statement (prompt ">>> ", then "... "), which runs in the main
/// module with expression values echoed; Python's output and errors appear
/// in their colours.
class CTKSCRIPTING_EXPORT ctkPythonConsole : public ctkConsole
{
  Q_OBJECT
public:
  explicit ctkPythonConsole(QWidget* parent = nullptr);
  ~ctkPythonConsole() override;

  /// Binds the manager (initialising its interpreter), prints the welcome
  /// text and the first prompt.
  void initialize(ctkAbstractPythonManager* newPythonManager);
  ctkAbstractPythonManager* pythonManager() const;

protected:
  void executeCommand(const QString& command) override;

  QScopedPointer<ctkPythonConsolePrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkPythonConsole);
  Q_DISABLE_COPY(ctkPythonConsole);
};

/// Completes attribute names of the expression before the cursor from the
/// live interpreter.
class CTKSCRIPTING_EXPORT ctkPythonConsoleCompleter : public ctkConsoleCompleter
{
  Q_OBJECT
public:
  explicit ctkPythonConsoleCompleter(ctkAbstractPythonManager& pythonManager);
  ~ctkPythonConsoleCompleter() override;

  void updateCompletionModel(const QString& completion) override;
  /// -1 for a completed call "name()" whose callable takes arguments, so
  /// that the cursor lands between the parentheses.
  int cursorOffset(const QString& completion) override;

protected:
  QScopedPointer<ctkPythonConsoleCompleterPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkPythonConsoleCompleter);
  Q_DISABLE_COPY(ctkPythonConsoleCompleter);
};

#endif
