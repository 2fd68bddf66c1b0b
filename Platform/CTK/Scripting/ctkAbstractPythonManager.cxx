/*
 * Starts the embedded Python interpreter once and runs text and files in its main module. Calls
 * that need the main module go through `mainContext`, which triggers `initialize` on first use.
 * Before that, settings, scripts and wrapper factories are stored in the private object;
 * `initialize` then applies them in a fixed order: search paths, factories, subclass hook,
 * scripts. Errors are not tracked individually: PythonQt's running error count is compared with a
 * remembered baseline. Functions that touch Python objects hold the interpreter lock for their
 * whole duration.
 */
#include "PythonQtPythonInclude.h"

#include "ctkAbstractPythonManager.h"

#include "PythonQt.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>
#include <iostream>

class ctkAbstractPythonManagerPrivate
{
public:
  int InitializationFlags = PythonQt::RedirectStdOut | PythonQt::IgnoreSiteModule;
  bool Initialized = false;
  QStringList InitializationScripts;
  // Factories added before PythonQt exists. The pointers are not owned and must stay valid until
  // `initialize` hands them over.
  QList<PythonQtForeignWrapperFactory*> PendingFactories;
  // PythonQt's error count at the last reset. With a baseline of 2, a count of 3 means that an
  // error has happened since.
  quint64 ErrorBaseline = 0;
  bool SystemExitHandlerEnabled = true;
  QList<QMetaObject::Connection> Connections;
};

namespace
{
/// The folder `python` beside this library: the wrapped platform libraries.
QString platformPythonPath()
{
  // Passing the address of this very function makes `dladdr` name the library that contains it,
  // wherever it is installed, and not the executable.
  Dl_info info;
  if (!dladdr(reinterpret_cast<void*>(&platformPythonPath), &info) || !info.dli_fname)
  {
    return QString();
  }
  // A library at /opt/app/lib/libscripting.so gives /opt/app/lib/python. If that folder is
  // missing, the result is empty and `initialize` adds no path for it.
  const QString path =
    QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir().filePath("python");
  return QFileInfo(path).isDir() ? path : QString();
}
} // namespace

//----------------------------------------------------------------------------
ctkAbstractPythonManager::ctkAbstractPythonManager(QObject* parent)
  : QObject(parent)
  , d_ptr(new ctkAbstractPythonManagerPrivate)
{
}

//----------------------------------------------------------------------------
ctkAbstractPythonManager::~ctkAbstractPythonManager()
{
  Q_D(ctkAbstractPythonManager);
  // Cut before the cleanup below, so nothing PythonQt emits while shutting down reaches this
  // half-destroyed object.
  for (const QMetaObject::Connection& connection : d->Connections)
  {
    QObject::disconnect(connection);
  }
  // The interpreter stays: re-initialising it with extension modules loaded
  // is unsafe.
  PythonQt::cleanup();
}

//----------------------------------------------------------------------------
int ctkAbstractPythonManager::initializationFlags() const
{
  Q_D(const ctkAbstractPythonManager);
  return d->InitializationFlags;
}

//----------------------------------------------------------------------------
void ctkAbstractPythonManager::setInitializationFlags(int flags)
{
  Q_D(ctkAbstractPythonManager);
  // The flags are read once, by `PythonQt::init`, so a later change could have no effect and is
  // refused with a warning.
  if (d->Initialized)
  {
    qWarning() << Q_FUNC_INFO << "ignored: the interpreter is already initialised";
    return;
  }
  d->InitializationFlags = flags;
}

//----------------------------------------------------------------------------
bool ctkAbstractPythonManager::initialize()
{
  Q_D(ctkAbstractPythonManager);
  // True on a repeated call says that a start was already made. Callers that need PythonQt itself
  // also test `PythonQt::self()`, as `mainContext` does.
  if (d->Initialized)
  {
    return true;
  }
  // Set before the work begins, because the hook, the signal handlers and the scripts below may
  // call `mainContext`, which calls this method again. With the flag set, that inner call returns
  // at once and does not start a second initialisation.
  d->Initialized = true;
  PythonQt::init(d->InitializationFlags);
  PythonQt* python = PythonQt::self();
  if (!python)
  {
    return false;
  }
  // Starts from the current count, so errors PythonQt counted earlier are not charged to this
  // manager.
  d->ErrorBaseline = python->errorCount();
  // Flushed on each signal, so output appears at once and keeps its order relative to the error
  // stream.
  d->Connections << connect(python, &PythonQt::pythonStdOut, this,
                            [](const QString& text)
                            { std::cout << text.toStdString() << std::flush; });
  d->Connections << connect(python, &PythonQt::pythonStdErr, this,
                            [](const QString& text)
                            { std::cerr << text.toStdString() << std::flush; });
  d->Connections << connect(python, &PythonQt::systemExitExceptionRaised, this,
                            &ctkAbstractPythonManager::systemExitExceptionRaised);
  // Applies the value that was stored if the setter was called before the start.
  python->setSystemExitExceptionHandlerEnabled(d->SystemExitHandlerEnabled);

  // Search paths come before factories and scripts, so that imports made by either can already be
  // resolved.
  const QString platformPath = platformPythonPath();
  if (!platformPath.isEmpty())
  {
    python->addSysPath(platformPath);
  }
  for (const QString& path : this->pythonPaths())
  {
    python->addSysPath(path);
  }
  for (PythonQtForeignWrapperFactory* factory : d->PendingFactories)
  {
    python->addWrapperFactory(factory);
  }
  d->PendingFactories.clear();

  // Runs after the pending factories are registered and before the first script, so whatever a
  // subclass sets up here is available to the initialisation scripts.
  this->preInitialization();
  emit this->pythonPreInitialized();
  this->executeInitializationScripts();
  emit this->pythonInitialized();
  return Py_IsInitialized();
}

//----------------------------------------------------------------------------
bool ctkAbstractPythonManager::isPythonInitialized() const
{
  Q_D(const ctkAbstractPythonManager);
  return d->Initialized && PythonQt::self() && Py_IsInitialized();
}

//----------------------------------------------------------------------------
PythonQtObjectPtr ctkAbstractPythonManager::mainContext()
{
  // The second test is needed because a repeated `initialize` returns true even when PythonQt
  // could not be created.
  if (!this->initialize() || !PythonQt::self())
  {
    return PythonQtObjectPtr();
  }
  return PythonQt::self()->getMainModule();
}

//----------------------------------------------------------------------------
QVariant ctkAbstractPythonManager::executeString(const QString& code, ExecuteStringMode mode)
{
  // Declared before `main`, so it is destroyed after it: the reference to the module is dropped
  // while the lock is still held.
  const PythonQtGILScope lock;
  PythonQtObjectPtr main = this->mainContext();
  if (main.isNull())
  {
    return QVariant();
  }
  // The mode picks the Python grammar. `6 * 7` gives 42 back in evaluation mode, gives no value in
  // file mode, and is echoed as at a prompt in single mode. Statements such as `x = 1` are syntax
  // errors in evaluation mode.
  int start = Py_file_input;
  if (mode == EvalInput)
  {
    start = Py_eval_input;
  }
  else if (mode == SingleInput)
  {
    start = Py_single_input;
  }
  return PythonQt::self()->evalScript(main, code, start);
}

//----------------------------------------------------------------------------
void ctkAbstractPythonManager::executeFile(const QString& filename)
{
  const PythonQtGILScope lock;
  PythonQtObjectPtr main = this->mainContext();
  if (main.isNull())
  {
    return;
  }
  QFileInfo file(filename);
  // An unreadable file ends in a warning only. No Python error is counted, so `pythonErrorOccured`
  // does not reveal it.
  if (!file.isFile() || !file.isReadable())
  {
    qWarning() << "ctkAbstractPythonManager::executeFile - Failed to open file" << filename;
    return;
  }
  PythonQt::self()->evalFile(main, filename);
}

//----------------------------------------------------------------------------
void ctkAbstractPythonManager::addObjectToPythonMain(const QString& name, QObject* obj)
{
  const PythonQtGILScope lock;
  PythonQtObjectPtr main = this->mainContext();
  if (!main.isNull())
  {
    PythonQt::self()->addObject(main, name, obj);
  }
}

//----------------------------------------------------------------------------
void ctkAbstractPythonManager::addWrapperFactory(PythonQtForeignWrapperFactory* factory)
{
  Q_D(ctkAbstractPythonManager);
  // Once PythonQt runs, the factory is passed straight on. The filter for null and repeated
  // pointers applies only to the waiting list.
  if (d->Initialized && PythonQt::self())
  {
    PythonQt::self()->addWrapperFactory(factory);
  }
  else if (factory && !d->PendingFactories.contains(factory))
  {
    d->PendingFactories << factory;
  }
}

//----------------------------------------------------------------------------
bool ctkAbstractPythonManager::pythonErrorOccured() const
{
  Q_D(const ctkAbstractPythonManager);
  // False before the start, since there is no count to compare yet.
  return d->Initialized && PythonQt::self() && PythonQt::self()->errorCount() > d->ErrorBaseline;
}

//----------------------------------------------------------------------------
void ctkAbstractPythonManager::resetErrorFlag()
{
  Q_D(ctkAbstractPythonManager);
  if (PythonQt::self())
  {
    // PythonQt's own count is left alone; only the point of comparison moves. With a count of 5
    // the baseline becomes 5, and the next error makes the flag true again.
    d->ErrorBaseline = PythonQt::self()->errorCount();
  }
}

//----------------------------------------------------------------------------
void ctkAbstractPythonManager::setSystemExitExceptionHandlerEnabled(bool value)
{
  Q_D(ctkAbstractPythonManager);
  // Stored in every case, because `initialize` reads it when PythonQt does not exist yet.
  d->SystemExitHandlerEnabled = value;
  if (d->Initialized && PythonQt::self())
  {
    PythonQt::self()->setSystemExitExceptionHandlerEnabled(value);
  }
}

//----------------------------------------------------------------------------
bool ctkAbstractPythonManager::systemExitExceptionHandlerEnabled() const
{
  Q_D(const ctkAbstractPythonManager);
  // While PythonQt runs, its own setting is the answer, which also covers a change made there
  // directly.
  if (d->Initialized && PythonQt::self())
  {
    return PythonQt::self()->systemExitExceptionHandlerEnabled();
  }
  return d->SystemExitHandlerEnabled;
}

//----------------------------------------------------------------------------
QString ctkAbstractPythonManager::toPythonStringLiteral(QString text)
{
  QString literal;
  // Room for the text and its two quotes; the string grows if escapes make it longer.
  literal.reserve(text.size() + 2);
  literal += QLatin1Char('\'');
  for (const QChar character : qAsConst(text))
  {
    // Works on single UTF-16 units. The halves of a surrogate pair belong to none of the
    // categories escaped below, so they are copied in order and the character stays whole.
    const ushort code = character.unicode();
    switch (code)
    {
      // Backslashes in the input are doubled so that Python does not read them as the start of an
      // escape: the two characters \n come back as those two, not as a line break.
      case '\\':
        literal += QLatin1String("\\\\");
        break;
      case '\'':
        literal += QLatin1String("\\'");
        break;
      case '\n':
        literal += QLatin1String("\\n");
        break;
      case '\r':
        literal += QLatin1String("\\r");
        break;
      case '\t':
        literal += QLatin1String("\\t");
        break;
      default:
      {
        // Control characters (a null byte ends the script text, a line break ends the
        // literal) and line separators are written as escapes.
        const QChar::Category category = character.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
        {
          literal += code < 0x100 ? QString("\\x%1").arg(code, 2, 16, QLatin1Char('0'))
                                  : QString("\\u%1").arg(code, 4, 16, QLatin1Char('0'));
        }
        else
        {
          literal += character;
        }
      }
    }
  }
  literal += QLatin1Char('\'');
  return literal;
}

//----------------------------------------------------------------------------
QStringList ctkAbstractPythonManager::pythonAttributes(const QString& pythonVariableName,
                                                       const QString& module,
                                                       bool appendParenthesis) const
{
  Q_D(const ctkAbstractPythonManager);
  // Asking for names does not start the interpreter; before the start the list is simply empty.
  if (!d->Initialized || !PythonQt::self())
  {
    return QStringList();
  }
  const PythonQtGILScope lock;
  PythonQtObjectPtr context;
  if (module.isEmpty() || module == QLatin1String("__main__"))
  {
    context = PythonQt::self()->getMainModule();
  }
  else
  {
    // Quietly: completion must not print import errors.
    context.setNewRef(PyImport_ImportModule(module.toUtf8().constData()));
    if (context.isNull())
    {
      // The failed import leaves an exception pending, which would otherwise surface in the next
      // Python call. It is dropped here without being printed.
      PyErr_Clear();
      return QStringList();
    }
  }
  return PythonQt::self()->attributeNames(context, pythonVariableName, appendParenthesis);
}

//----------------------------------------------------------------------------
void ctkAbstractPythonManager::setInitializationScripts(const QStringList& files)
{
  Q_D(ctkAbstractPythonManager);
  // Read when `initialize` runs the scripts, so a list set after that is stored but not run by it.
  d->InitializationScripts = files;
}

//----------------------------------------------------------------------------
QStringList ctkAbstractPythonManager::initializationScripts() const
{
  Q_D(const ctkAbstractPythonManager);
  return d->InitializationScripts;
}

//----------------------------------------------------------------------------
QStringList ctkAbstractPythonManager::pythonPaths()
{
  // Subclasses return extra folders here. They are added after the platform folder, in the order
  // given.
  return QStringList();
}

//----------------------------------------------------------------------------
void ctkAbstractPythonManager::preInitialization() {}

//----------------------------------------------------------------------------
void ctkAbstractPythonManager::executeInitializationScripts()
{
  Q_D(ctkAbstractPythonManager);
  // Runs the files in list order. `executeFile` reports no result, so a script that is missing or
  // raises an error does not keep the later ones from running.
  for (const QString& file : d->InitializationScripts)
  {
    this->executeFile(file);
  }
}

#include "moc_ctkAbstractPythonManager.cpp"
