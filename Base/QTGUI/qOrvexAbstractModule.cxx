/*
 * Gives a module its window side: a default icon, an empty logo and a menu action built on demand.
 * The action copies icon, title, name and index from the module when it is first asked for, so
 * later changes to them do not reach it.
 */
#include "qOrvexAbstractModule.h"

#include <QAction>

class qOrvexAbstractModulePrivate
{
public:
  /// Child of the module, which deletes it.
  QAction* Action = nullptr;
};

//-----------------------------------------------------------------------------
qOrvexAbstractModule::qOrvexAbstractModule(QObject* parent)
  : Superclass(parent)
  , ModulePrivate(new qOrvexAbstractModulePrivate)
{
}

//-----------------------------------------------------------------------------
qOrvexAbstractModule::~qOrvexAbstractModule() = default;

//-----------------------------------------------------------------------------
QIcon qOrvexAbstractModule::icon() const
{
  return QIcon(":Icons/Extension.png");
}

//-----------------------------------------------------------------------------
QImage qOrvexAbstractModule::logo() const
{
  return QImage();
}

//-----------------------------------------------------------------------------
QAction* qOrvexAbstractModule::action()
{
  Q_D(qOrvexAbstractModule);
  // Built here and not in the constructor, where icon() could not yet reach a derived module's
  // override.
  if (!d->Action)
  {
    d->Action = new QAction(this->icon(), this->title(), this);
    d->Action->setObjectName(QString("action%1").arg(this->name()));
    // Menus and the module selector find the module by it.
    d->Action->setData(this->name());
    d->Action->setIconVisibleInMenu(true);
    d->Action->setProperty("index", this->index());
  }
  return d->Action;
}

#include "moc_qOrvexAbstractModule.cpp"
