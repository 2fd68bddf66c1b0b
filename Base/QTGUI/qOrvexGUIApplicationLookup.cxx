#include "qOrvexGUIApplicationLookup.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexIOManager.h"

#include "ctkLayoutManager.h"

#include <QMainWindow>
#include <QMetaMethod>

//-----------------------------------------------------------------------------
QObject* qOrvexGUIApplicationLookup::guiApplication()
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  return application && application->inherits("qOrvexApplication") ? application : nullptr;
}

//-----------------------------------------------------------------------------
QMainWindow* qOrvexGUIApplicationLookup::mainWindow()
{
  if (!guiApplication())
  {
    return nullptr;
  }
  for (QWidget* widget : QApplication::topLevelWidgets())
  {
    if (auto* window = qobject_cast<QMainWindow*>(widget))
    {
      return window;
    }
  }
  return nullptr;
}

//-----------------------------------------------------------------------------
QWidget* qOrvexGUIApplicationLookup::layoutManagerViewport()
{
  QObject* application = guiApplication();
  if (!application)
  {
    return nullptr;
  }
  // The GUI layout manager is a layout manager of the CTK kit; its accessor is called by name
  // and its result read as a plain object pointer.
  const QMetaObject* metaObject = application->metaObject();
  const int index = metaObject->indexOfMethod("layoutManager()");
  if (index < 0)
  {
    return nullptr;
  }
  const QMetaMethod method = metaObject->method(index);
  // The pointer is checked below as an object; its type need not be registered with Qt.
  if (!QByteArray(method.typeName()).endsWith('*'))
  {
    return nullptr;
  }
  QObject* layoutManager = nullptr;
  if (!method.invoke(application, Qt::DirectConnection,
                     QGenericReturnArgument(method.typeName(), &layoutManager)))
  {
    return nullptr;
  }
  auto* manager = qobject_cast<ctkLayoutManager*>(layoutManager);
  return manager ? manager->viewport() : nullptr;
}

//-----------------------------------------------------------------------------
qOrvexIOManager* qOrvexGUIApplicationLookup::ioManager()
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  return application ? qobject_cast<qOrvexIOManager*>(application->coreIOManager()) : nullptr;
}
