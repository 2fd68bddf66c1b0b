/*
 * Connects the console to a Python interpreter and completes Python names in it. Each typed line
 * joins a buffer until Python's codeop module no longer calls the statement incomplete; then the
 * manager runs the whole text, and PythonQt's output signals print the results. The prompt tells
 * the two states apart: ">>> " for a new statement, "... " for a continued one. The completer
 * splits the text before the cursor at its last dot, lists the attributes of the object on the
 * left, and remembers that object for placing the cursor after insertion. initialize() must
 * succeed before commands can be entered.
 */
#include "PythonQtPythonInclude.h"

#include "ctkPythonConsole.h"

#include "PythonQt.h"
#include "ctkAbstractPythonManager.h"

#include <QPointer>
#include <QStringListModel>

class ctkPythonConsolePrivate
{
public:
  // Turns null by itself when the manager is destroyed; executeCommand() then does nothing.
  QPointer<ctkAbstractPythonManager> Manager;
  // Lines of a statement not yet complete; empty when the next line starts a new one.
  QStringList Buffer;
  // Links to PythonQt's output signals, kept so that they can be cut when the manager changes or
  // the console goes away.
  QList<QMetaObject::Connection> Connections;
};

class ctkPythonConsoleCompleterPrivate
{
public:
  explicit ctkPythonConsoleCompleterPrivate(ctkAbstractPythonManager& manager)
    : Manager(manager)
  {
  }
  ctkAbstractPythonManager& Manager;
  QStringListModel* Model = nullptr;
  QString Expression; // the object part of the last completed text
};

namespace
{
enum class Completeness
{
  Complete,
  Incomplete,
  Invalid
};

/// Whether \a source is a whole statement, as Python's interactive
/// interpreter decides it.
Completeness statementCompleteness(const QString& source)
{
  // compile_command() returns a code object for a whole statement and None for an unfinished one
  // such as "for i in x:", and raises an error for invalid source. Nothing is executed here. The
  // caller must hold the interpreter lock.
  PyObject* codeop = PyImport_ImportModule("codeop");
  PyObject* code = codeop ? PyObject_CallMethod(codeop, "compile_command", "sss",
                                                source.toUtf8().constData(), "<console>", "single")
                          : nullptr;
  Py_XDECREF(codeop);
  if (!code)
  {
    PyErr_Clear(); // the run shows the error
    return Completeness::Invalid;
  }
  // Compared before the reference is released, as the pointer must not be used afterwards.
  const bool incomplete = code == Py_None;
  Py_DECREF(code);
  return incomplete ? Completeness::Incomplete : Completeness::Complete;
}

/// The object of a dotted expression in __main__, parts "name()" called.
PythonQtObjectPtr resolve(const QString& expression)
{
  PythonQt* python = PythonQt::self();
  return python ? python->evaluateDottedExpression(python->getMainModule(), expression)
                : PythonQtObjectPtr();
}

/// Whether a callable takes arguments; unknown counts as not.
bool takesArguments(PyObject* callable)
{
  // Slots of wrapped QObjects say how many parameters their overloads have.
  PyObject* count = PyObject_GetAttrString(callable, "parameterCount");
  if (count && PyLong_Check(count))
  {
    const bool takes = PyLong_AsLong(count) > 0;
    Py_DECREF(count);
    return takes;
  }
  Py_XDECREF(count);
  // A missing attribute leaves a Python error set, which has to be cleared before the next calls
  // into the interpreter.
  PyErr_Clear();
  bool takes = false;
  PyObject* inspect = PyImport_ImportModule("inspect");
  // Optional parameters count too, so "def f(a=1)" takes arguments. Some built-in callables have
  // no signature; the call then fails, parameters stays null and the answer is false.
  PyObject* signature =
    inspect ? PyObject_CallMethod(inspect, "signature", "O", callable) : nullptr;
  PyObject* parameters = signature ? PyObject_GetAttrString(signature, "parameters") : nullptr;
  if (parameters)
  {
    takes = PyObject_Length(parameters) > 0;
  }
  Py_XDECREF(parameters);
  Py_XDECREF(signature);
  Py_XDECREF(inspect);
  PyErr_Clear();
  return takes;
}
} // namespace

//----------------------------------------------------------------------------
ctkPythonConsole::ctkPythonConsole(QWidget* parent)
  : ctkConsole(parent)
  , d_ptr(new ctkPythonConsolePrivate)
{
  this->setPrompt(QStringLiteral(">>> "));
}

//----------------------------------------------------------------------------
ctkPythonConsole::~ctkPythonConsole()
{
  Q_D(ctkPythonConsole);
  // Left alone, these links would last until ~QObject, and output arriving in between would reach
  // a console whose private data is already gone.
  for (const QMetaObject::Connection& connection : d->Connections)
  {
    QObject::disconnect(connection);
  }
}

//----------------------------------------------------------------------------
void ctkPythonConsole::initialize(ctkAbstractPythonManager* newPythonManager)
{
  Q_D(ctkPythonConsole);
  // A second call with the same manager changes nothing, so the welcome text is not repeated.
  if (!newPythonManager || newPythonManager == d->Manager)
  {
    return;
  }
  // The signals come from the one PythonQt instance; links left from an earlier call would print
  // every output twice.
  for (const QMetaObject::Connection& connection : d->Connections)
  {
    QObject::disconnect(connection);
  }
  d->Connections.clear();
  d->Manager = newPythonManager;
  if (newPythonManager->mainContext().isNull() || !PythonQt::self())
  {
    this->printErrorMessage(tr("The Python interpreter could not be started.\n"));
    // No prompt has been shown at this point on a first call, so Enter has no effect.
    return;
  }
  d->Connections << connect(PythonQt::self(), &PythonQt::pythonStdOut, this,
                            &ctkConsole::printOutputMessage);
  d->Connections << connect(PythonQt::self(), &PythonQt::pythonStdErr, this,
                            &ctkConsole::printErrorMessage);
  // Printed before showPrompt(), so that the prompt comes below it.
  this->printWelcomeMessage(QString("Python %1 on %2\n")
                              .arg(QString::fromUtf8(Py_GetVersion()))
                              .arg(QString::fromUtf8(Py_GetPlatform())));
  this->setPrompt(QStringLiteral(">>> "));
  this->showPrompt();
}

//----------------------------------------------------------------------------
ctkAbstractPythonManager* ctkPythonConsole::pythonManager() const
{
  Q_D(const ctkPythonConsole);
  return d->Manager;
}

//----------------------------------------------------------------------------
void ctkPythonConsole::executeCommand(const QString& command)
{
  Q_D(ctkPythonConsole);
  if (!d->Manager)
  {
    return;
  }
  // Keys reach the console also from Python code that let the lock go (PySide's sendEvent).
  const PythonQtGILScope lock;
  d->Buffer << command;
  // A block ends with an empty line: "for i in x:" and "  print(i)" are still incomplete together,
  // and a third, empty line adds the closing '\n' that completes them.
  const QString source = d->Buffer.join('\n');
  if (statementCompleteness(source) == Completeness::Incomplete)
  {
    // Only stored here; the console shows it once this method returns.
    this->setPrompt(QStringLiteral("... "));
    return;
  }
  // Invalid source gets here as well, so that running it reports the error. The buffer is emptied
  // first, and the next line starts a new statement whatever the run does.
  d->Buffer.clear();
  this->setPrompt(QStringLiteral(">>> "));
  // Python's interactive grammar wants a newline after a compound statement, hence the one added.
  d->Manager->executeString(source + '\n', ctkAbstractPythonManager::SingleInput);
}

//----------------------------------------------------------------------------
ctkPythonConsoleCompleter::ctkPythonConsoleCompleter(ctkAbstractPythonManager& pythonManager)
  : d_ptr(new ctkPythonConsoleCompleterPrivate(pythonManager))
{
  Q_D(ctkPythonConsoleCompleter);
  d->Model = new QStringListModel(this);
  this->setModel(d->Model);
  // Python names are case-sensitive, and the prefix test in updateCompletionModel() is too.
  this->setCaseSensitivity(Qt::CaseSensitive);
}

//----------------------------------------------------------------------------
ctkPythonConsoleCompleter::~ctkPythonConsoleCompleter() = default;

//----------------------------------------------------------------------------
void ctkPythonConsoleCompleter::updateCompletionModel(const QString& completion)
{
  Q_D(ctkPythonConsoleCompleter);
  // Keys reach the console also from Python code that let the lock go (PySide's sendEvent).
  const PythonQtGILScope lock;
  // For "os.path.jo" the last dot is at 7, giving the expression "os.path" and the prefix "jo".
  // Without a dot the index is -1, so the whole text is the prefix and the expression is empty.
  const int dot = completion.lastIndexOf('.');
  d->Expression = dot >= 0 ? completion.left(dot) : QString();
  const QString prefix = completion.mid(dot + 1);
  QStringList names;
  // Text such as ".x" has a dot but no object before it, and gets no names.
  if (dot < 0 || !d->Expression.isEmpty())
  {
    names = d->Manager.pythonAttributes(d->Expression, QLatin1String("__main__"), true);
  }
  QStringList preferred;
  QStringList others;
  const QStringList preferences = this->autocompletePreferenceList();
  for (const QString& name : names)
  {
    // Names with a leading underscore are offered only once the user has typed an underscore.
    if (!name.startsWith(prefix) || (name.startsWith('_') && !prefix.startsWith('_')))
    {
      continue;
    }
    // Preferences are compared without the call parentheses: "getcwd()" under "os" is looked up as
    // "os.getcwd", while the list keeps the name with them.
    QString bare = name;
    if (bare.endsWith(QLatin1String("()")))
    {
      bare.chop(2);
    }
    const QString full = d->Expression.isEmpty() ? bare : d->Expression + '.' + bare;
    (preferences.contains(full) ? preferred : others) << name;
  }
  // Preferred names follow the order of the preference list; each was found there above, so its
  // rank is never -1. The others keep the order they came in.
  std::sort(preferred.begin(), preferred.end(),
            [&](const QString& a, const QString& b)
            {
              auto rank = [&](QString name)
              {
                if (name.endsWith(QLatin1String("()")))
                {
                  name.chop(2);
                }
                return preferences.indexOf(d->Expression.isEmpty() ? name
                                                                   : d->Expression + '.' + name);
              };
              return rank(a) < rank(b);
            });
  d->Model->setStringList(preferred + others);
  // Only the part after the dot is the prefix, because insertCompletion() overwrites exactly that
  // many characters and must leave the expression in place.
  this->setCompletionPrefix(prefix);
}

//----------------------------------------------------------------------------
int ctkPythonConsoleCompleter::cursorOffset(const QString& completion)
{
  Q_D(ctkPythonConsoleCompleter);
  if (!completion.endsWith(QLatin1String("()")))
  {
    return 0;
  }
  const QString name = completion.left(completion.size() - 2);
  // Relies on the expression stored by the last updateCompletionModel(). With "items" and
  // "insert()" it looks up "items.insert"; that takes arguments, so -1 puts the cursor between the
  // parentheses. A name that cannot be resolved gives 0.
  PythonQtObjectPtr callable = resolve(d->Expression.isEmpty() ? name : d->Expression + '.' + name);
  return !callable.isNull() && takesArguments(callable) ? -1 : 0;
}

#include "moc_ctkPythonConsole.cpp"
