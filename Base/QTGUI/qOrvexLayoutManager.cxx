/*
 * Adds to the library's layout manager a request for another current module and a stored folder
 * path. Asking for a module changes no state here: it only emits a signal, so the effect comes
 * from the connected slots. The path lives in a private class derived from the library's own, and
 * the constructor hands that object to the base so that a single private object serves both
 * levels.
 */
#include "qOrvexLayoutManager.h"

#include "qKivoLayoutManager_p.h"

#include "qOrvexCoreApplication.h"

class qOrvexLayoutManagerPrivate : public qKivoLayoutManagerPrivate
{
public:
  explicit qOrvexLayoutManagerPrivate(qOrvexLayoutManager& object)
    : qKivoLayoutManagerPrivate(object)
  {
  }

  // Empty until the setter stores a path.
  QString ScriptedDisplayableManagerDirectory;
};

//-----------------------------------------------------------------------------
qOrvexLayoutManager::qOrvexLayoutManager(QWidget* widget)
  : Superclass(new qOrvexLayoutManagerPrivate(*this), widget, widget)
{
}

//-----------------------------------------------------------------------------
qOrvexLayoutManager::~qOrvexLayoutManager() = default;

//-----------------------------------------------------------------------------
void qOrvexLayoutManager::setCurrentModule(const QString& moduleName)
{
  emit this->selectModule(moduleName);
}

//-----------------------------------------------------------------------------
void qOrvexLayoutManager::setScriptedDisplayableManagerDirectory(
  const QString& scriptedDisplayableManagerDirectory)
{
  Q_D(qOrvexLayoutManager);
  if (qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::PythonDisabledAttribute))
  {
    // Leaves before the assignment, so a path stored earlier is kept, not cleared.
    return;
  }
  d->ScriptedDisplayableManagerDirectory = scriptedDisplayableManagerDirectory;
}

//-----------------------------------------------------------------------------
QString qOrvexLayoutManager::scriptedDisplayableManagerDirectory() const
{
  Q_D(const qOrvexLayoutManager);
  return d->ScriptedDisplayableManagerDirectory;
}

#include "moc_qOrvexLayoutManager.cpp"
