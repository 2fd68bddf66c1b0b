/*
 * Keeps one prototype widget per class name and makes new widgets by asking the prototype for an
 * instance. The registry holds QPointers, so a prototype deleted elsewhere reads as null while its
 * entry remains. The single factory is created by the first instance() call and goes away through
 * cleanup(), at the latest when the process's static objects are destroyed. Prototypes are
 * normally deleted earlier, when the application announces that it is about to quit, because
 * widgets need a living application.
 */
#include "qKivoMarkupsOptionsWidgetsFactory.h"

#include "qKivoMarkupsAbstractOptionsWidget.h"

#include <QCoreApplication>
#include <QDebug>

namespace
{
// The signatures as the messages name them, the same with every compiler.
const char* const RegisterSignature =
  "bool qKivoMarkupsOptionsWidgetsFactory::registerOptionsWidget("
  "qKivoMarkupsAbstractOptionsWidget *)";
const char* const UnregisterWidgetSignature =
  "bool qKivoMarkupsOptionsWidgetsFactory::unregisterOptionsWidget("
  "qKivoMarkupsAbstractOptionsWidget *)";
const char* const UnregisterNameSignature =
  "bool qKivoMarkupsOptionsWidgetsFactory::unregisterOptionsWidget(const QString &)";
const char* const CreateSignature = "qKivoMarkupsAbstractOptionsWidget "
                                    "*qKivoMarkupsOptionsWidgetsFactory::createWidget("
                                    "const QString &)";

// Starts as a constant null, so instance() can be called even while other static objects are still
// being constructed.
qKivoMarkupsOptionsWidgetsFactory* Instance = nullptr;

/// Deletes the factory at process exit.
struct qKivoMarkupsOptionsWidgetsFactoryCleanup
{
  ~qKivoMarkupsOptionsWidgetsFactoryCleanup() { qKivoMarkupsOptionsWidgetsFactory::cleanup(); }
};
// Its destructor runs with the static objects at exit; cleanup() returns at once if the factory is
// already gone or was not created.
qKivoMarkupsOptionsWidgetsFactoryCleanup CleanupAtExit;
} // namespace

//----------------------------------------------------------------------------
qKivoMarkupsOptionsWidgetsFactory::qKivoMarkupsOptionsWidgetsFactory(QObject* parent)
  : Superclass(parent)
{
  // Prototypes are widgets, which must not outlive the application.
  if (QCoreApplication* application = QCoreApplication::instance())
  {
    // The connection is made only if the application object exists by now, so the first instance()
    // call should come after its construction.
    QObject::connect(application, &QCoreApplication::aboutToQuit, this,
                     &qKivoMarkupsOptionsWidgetsFactory::unregisterAll);
  }
}

qKivoMarkupsOptionsWidgetsFactory::~qKivoMarkupsOptionsWidgetsFactory()
{
  this->unregisterAll();
  // True when the factory is deleted directly; cleanup() has already reset the pointer on its own
  // path.
  if (Instance == this)
  {
    Instance = nullptr;
  }
}

qKivoMarkupsOptionsWidgetsFactory* qKivoMarkupsOptionsWidgetsFactory::instance()
{
  if (!Instance)
  {
    Instance = new qKivoMarkupsOptionsWidgetsFactory;
  }
  return Instance;
}

void qKivoMarkupsOptionsWidgetsFactory::cleanup()
{
  if (!Instance)
  {
    return;
  }
  qKivoMarkupsOptionsWidgetsFactory* factory = Instance;
  // Reset before the deletion so that code run by a prototype's destructor cannot get the dying
  // factory from instance().
  Instance = nullptr;
  if (!QCoreApplication::instance())
  {
    // Widgets cannot be deleted once the application is gone (at process exit without a quit):
    // the prototypes left are forgotten instead.
    factory->Registry.clear();
  }
  // The destructor deletes the prototypes still filed. After the clear above it finds none,
  // because a QPointer does not own its target.
  delete factory;
}

//----------------------------------------------------------------------------
bool qKivoMarkupsOptionsWidgetsFactory::registerOptionsWidget(
  qKivoMarkupsAbstractOptionsWidget* widget)
{
  if (!widget)
  {
    qCritical() << RegisterSignature << ":  Invalid widget.";
    return false;
  }
  // A widget refused for an empty name stays with the caller, whereas a refused duplicate is
  // deleted below, so its pointer must not be used after a false result.
  const QString className = widget->className();
  if (className.isEmpty())
  {
    qCritical() << RegisterSignature << ":  options widget has no class name.";
    return false;
  }
  auto found = this->Registry.constFind(className);
  if (found != this->Registry.constEnd())
  {
    qWarning() << RegisterSignature << ":  options widget type " << className
               << " already registered.";
    // The registered prototype itself, offered again, stays.
    if (found.value() != widget)
    {
      delete widget;
    }
    return false;
  }
  this->Registry.insert(className, widget);
  // Emitted after the insertion, so a slot already finds the new class name in the registry.
  emit this->optionsWidgetRegistered();
  return true;
}

bool qKivoMarkupsOptionsWidgetsFactory::unregisterOptionsWidget(
  qKivoMarkupsAbstractOptionsWidget* widget)
{
  if (!widget)
  {
    qCritical() << UnregisterWidgetSignature << ":  Invalid widget.";
    return false;
  }
  // Copied before the widget is deleted, since the name is still needed to remove the entry.
  const QString className = widget->className();
  auto found = this->Registry.constFind(className);
  if (found == this->Registry.constEnd())
  {
    qWarning() << UnregisterWidgetSignature << ":  options widget type " << className
               << " not registered.";
    return false;
  }
  // Only the registered prototype goes: a widget of the same class owned by someone else is
  // left alone.
  if (found.value() != widget)
  {
    qWarning() << UnregisterWidgetSignature
               << ":  widget is not the registered prototype of options widget type " << className;
    return false;
  }
  // Deleting the widget only turns the entry's QPointer null; the entry itself is removed by name
  // in the next step. The signal follows once both are done.
  delete widget;
  if (!this->unregisterOptionsWidget(className))
  {
    return false;
  }
  emit this->optionsWidgetUnregistered();
  return true;
}

bool qKivoMarkupsOptionsWidgetsFactory::unregisterOptionsWidget(const QString& className)
{
  if (className.isEmpty())
  {
    qCritical() << UnregisterNameSignature << ":  options widget has no type name.";
    return false;
  }
  // The factory loses its pointer to the prototype here and so will no longer delete it.
  if (this->Registry.remove(className) == 0)
  {
    qWarning() << UnregisterNameSignature << ":  options widget type " << className
               << " not registered.";
    return false;
  }
  return true;
}

void qKivoMarkupsOptionsWidgetsFactory::unregisterAll()
{
  // Taken first: a prototype's destruction must not find itself still filed.
  const QMap<QString, QPointer<qKivoMarkupsAbstractOptionsWidget>> registry = this->Registry;
  this->Registry.clear();
  // Prototypes that are already gone, including one destroyed along with another during this loop,
  // read as null, and deleting null does nothing.
  for (const QPointer<qKivoMarkupsAbstractOptionsWidget>& prototype : registry)
  {
    delete prototype.data();
  }
}

QList<QString> qKivoMarkupsOptionsWidgetsFactory::registeredOptionsWidgetsClassNames() const
{
  // Lists entries, not live prototypes: createWidget() can still return null for a listed name if
  // its prototype was destroyed.
  return this->Registry.keys();
}

qKivoMarkupsAbstractOptionsWidget* qKivoMarkupsOptionsWidgetsFactory::createWidget(
  const QString& widgetClassName)
{
  if (widgetClassName.isEmpty())
  {
    qCritical() << CreateSignature << ":  options widget has no class name.";
    return nullptr;
  }
  // value() gives a null pointer for an unknown name, so the single test below covers both a
  // missing entry and a dead prototype.
  const QPointer<qKivoMarkupsAbstractOptionsWidget> prototype =
    this->Registry.value(widgetClassName);
  // A prototype destroyed by other code can make nothing.
  if (!prototype)
  {
    qWarning() << CreateSignature << ":  options widget type " << widgetClassName
               << " not registered.";
    return nullptr;
  }
  return prototype->createInstance();
}

#include "moc_qKivoMarkupsOptionsWidgetsFactory.cpp"
