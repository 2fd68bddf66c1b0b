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
  this->executeString(QString("import sys, os\n"
                              "___path = os.path.abspath(%1)\n"
                              "if ___path not in sys.path:\n"
                              "  sys.path.append(___path)\n"
                              "del sys, os")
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
  QString literal;
  literal.reserve(path.size() + 2);
  literal += QLatin1Char('\'');
  for (const QChar character : qAsConst(path))
  {
    const ushort code = character.unicode();
    switch (code)
    {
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

#include "moc_qOrvexCorePythonManager.cpp"
