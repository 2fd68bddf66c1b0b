#include "qOrvexCorePythonManager.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexScriptedUtils.h"

#include "ctkVTKPythonQtWrapperFactory.h"

#include "PythonQt.h"

#include <vtkObject.h>

#include <QDebug>

// Python.h after the Qt headers (it redefines Qt's `slots`).
#include "PythonQtPythonInclude.h"

//-----------------------------------------------------------------------------
qOrvexCorePythonManager::qOrvexCorePythonManager(QObject* parent)
  : Superclass(parent)
{
  // A non-zero value keeps the user's site-packages folder off the module search path; it
  // only matters before the interpreter starts.
  bool isNumber = false;
  const int noUserSite = qEnvironmentVariable("PYTHONNOUSERSITE").toInt(&isNumber, 10);
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
  Py_NoUserSiteDirectory = isNumber ? noUserSite : 0;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

  // Standard streams redirected, and the site module imported at start.
  this->setInitializationFlags(this->initializationFlags() & ~PythonQt::IgnoreSiteModule);
}

//-----------------------------------------------------------------------------
qOrvexCorePythonManager::~qOrvexCorePythonManager()
{
  // The interpreter outlives this manager: it must not keep using a deleted factory.
  if (this->Factory && PythonQt::self())
  {
    PythonQt::self()->removeWrapperFactory(this->Factory);
  }
  delete this->Factory;
  this->Factory = nullptr;
}

//-----------------------------------------------------------------------------
QStringList qOrvexCorePythonManager::pythonPaths()
{
  return this->Superclass::pythonPaths();
}

//-----------------------------------------------------------------------------
void qOrvexCorePythonManager::preInitialization()
{
  this->Superclass::preInitialization();
  if (!this->Factory)
  {
    this->Factory = new ctkVTKPythonQtWrapperFactory;
  }
  this->addWrapperFactory(this->Factory);
  if (qOrvexCoreApplication* app = qOrvexCoreApplication::application())
  {
    this->addObjectToPythonMain("_qOrvexCoreApplicationInstance", app);
  }
}

//-----------------------------------------------------------------------------
void qOrvexCorePythonManager::addVTKObjectToPythonMain(const QString& name, vtkObject* object)
{
  QStringList parts = name.split('.', Qt::SkipEmptyParts);
  if (parts.isEmpty())
  {
    qCritical() << "qOrvexCorePythonManager::addVTKObjectToPythonMain - Failed to add VTK object:"
                << name << "has no attribute name";
    return;
  }
  const QString attributeName = parts.takeLast();
  const QString moduleName = parts.join('.');

  // Initialises the interpreter, and with it the VTK wrapper factory, on first use.
  if (this->mainContext().isNull() || !this->Factory)
  {
    qCritical() << "qOrvexCorePythonManager::addVTKObjectToPythonMain - Failed to add VTK object:"
                << name;
    return;
  }
  PythonQtObjectPtr wrapper;
  if (object)
  {
    wrapper.setNewRef(this->Factory->wrap(object->GetClassName(), object));
  }
  else
  {
    wrapper.setObject(Py_None);
  }
  if (!qOrvexScriptedUtils::setModuleAttribute(moduleName, attributeName, wrapper))
  {
    qCritical() << "qOrvexCorePythonManager::addVTKObjectToPythonMain - Failed to add VTK object:"
                << name;
  }
}

//-----------------------------------------------------------------------------
void qOrvexCorePythonManager::appendPythonPath(const QString& path)
{
  // One expression, so that no name of the user's in __main__ is set or deleted.
  this->executeString(QString("(lambda sys, path: path in sys.path or sys.path.append(path))"
                              "(__import__('sys'), __import__('os').path.abspath(%1))")
                        .arg(qOrvexCorePythonManager::toPythonStringLiteral(path)),
                      ctkAbstractPythonManager::FileInput);
}

//-----------------------------------------------------------------------------
void qOrvexCorePythonManager::appendPythonPaths(const QStringList& paths)
{
  for (const QString& path : paths)
  {
    this->appendPythonPath(path);
  }
}

//-----------------------------------------------------------------------------
QString qOrvexCorePythonManager::toPythonStringLiteral(QString path)
{
  return ctkAbstractPythonManager::toPythonStringLiteral(path);
}

#include "moc_qOrvexCorePythonManager.cpp"
