/*
 * Ties a module panel to the module that adopts it. setModule stores the module and its logic
 * without owning either and then runs the panel's own setup, which can therefore already use both.
 * Either reference turns null by itself when its object is destroyed, so the accessors may answer
 * null late in a panel's life. On destruction the panel reports itself to the module if that still
 * exists.
 */
#include "qOrvexAbstractModuleRepresentation.h"

#include "qOrvexAbstractCoreModule.h"

#include "vtkKivoAbstractLogic.h"

#include <vtkWeakPointer.h>

#include <QDebug>
#include <QPointer>

class qOrvexAbstractModuleRepresentationPrivate
{
public:
  vtkWeakPointer<vtkKivoAbstractLogic> Logic;
  /// Guarded: a representation adopted by hand may outlive its module.
  QPointer<qOrvexAbstractCoreModule> Module;
};

qOrvexAbstractModuleRepresentation::qOrvexAbstractModuleRepresentation()
  : RepresentationPrivate(new qOrvexAbstractModuleRepresentationPrivate)
{
}

qOrvexAbstractModuleRepresentation::~qOrvexAbstractModuleRepresentation()
{
  // The derived panel is already destroyed here, so the module can use the pointer to find its
  // entry, not to call panel methods.
  if (this->RepresentationPrivate->Module)
  {
    this->RepresentationPrivate->Module->representationDeleted(this);
  }
}

bool qOrvexAbstractModuleRepresentation::setEditedNode(vtkKivoNode* node, QString role,
                                                       QString context)
{
  Q_UNUSED(node);
  Q_UNUSED(role);
  Q_UNUSED(context);
  qWarning() << "virtual bool qOrvexAbstractModuleRepresentation::setEditedNode(vtkKivoNode *, "
                "QString, QString)"
             << " failed: method is not implemented in " << this->moduleName();
  return false;
}

double qOrvexAbstractModuleRepresentation::nodeEditable(vtkKivoNode* node)
{
  Q_UNUSED(node);
  return 0.5;
}

void qOrvexAbstractModuleRepresentation::setModule(qOrvexAbstractCoreModule* module)
{
  this->RepresentationPrivate->Module = module;
  this->RepresentationPrivate->Logic = module ? module->logic() : nullptr;
  this->setup();
}

qOrvexAbstractCoreModule* qOrvexAbstractModuleRepresentation::module() const
{
  return this->RepresentationPrivate->Module;
}

QString qOrvexAbstractModuleRepresentation::moduleName() const
{
  const qOrvexAbstractCoreModule* module = this->RepresentationPrivate->Module;
  return module ? module->name() : QString();
}

vtkKivoAbstractLogic* qOrvexAbstractModuleRepresentation::logic() const
{
  return this->RepresentationPrivate->Logic;
}
