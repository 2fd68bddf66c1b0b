/*
 * Ties a value widget to the unit that the scene currently assigns to its quantity. setScene()
 * looks up the selection node and moves the unit-modified connection to it; unitNode() then goes
 * from quantity to unit ID to unit node afresh at each call, so no unit is cached here. The two
 * setters report whether something changed and leave refreshing the widget to their caller.
 */
#include "qKivoUnitAwareWidget_p.h"

#include <ctkLinearValueProxy.h>
#include <ctkVTKObjectEventsObserver.h>

#include <vtkKivoScene.h>
#include <vtkKivoSelectionNode.h>
#include <vtkKivoUnitNode.h>

namespace
{
const char* const SelectionNodeID = "vtkKivoSelectionNodeSingleton";
}

//----------------------------------------------------------------------------
qKivoUnitAwareWidgetPrivate::qKivoUnitAwareWidgetPrivate(QObject& widget, int properties)
  : Properties(properties)
  , Proxy(new ctkLinearValueProxy(&widget))
  , Observer(new ctkVTKObjectEventsObserver(&widget))
  , Widget(widget)
{
}

//----------------------------------------------------------------------------
qKivoUnitAwareWidgetPrivate::~qKivoUnitAwareWidgetPrivate() = default;

//----------------------------------------------------------------------------
bool qKivoUnitAwareWidgetPrivate::setQuantity(const QString& quantity)
{
  if (quantity == this->Quantity)
  {
    return false;
  }
  this->Quantity = quantity;
  return true;
}

//----------------------------------------------------------------------------
bool qKivoUnitAwareWidgetPrivate::setScene(vtkKivoScene* scene)
{
  if (scene == this->Scene)
  {
    return false;
  }
  this->Scene = scene;
  vtkKivoSelectionNode* selectionNode =
    scene ? vtkKivoSelectionNode::SafeDownCast(scene->GetNodeByID(SelectionNodeID)) : nullptr;
  // SelectionNode must still hold the previous node here, since it names the connection to drop;
  // it is overwritten just after.
  this->Observer->addConnection(this->SelectionNode, selectionNode,
                                vtkKivoSelectionNode::UnitModifiedEvent, &this->Widget,
                                SLOT(updateWidgetFromUnitNode()));
  this->SelectionNode = selectionNode;
  return true;
}

//----------------------------------------------------------------------------
vtkKivoScene* qKivoUnitAwareWidgetPrivate::scene() const
{
  return this->Scene;
}

//----------------------------------------------------------------------------
vtkKivoUnitNode* qKivoUnitAwareWidgetPrivate::unitNode() const
{
  // The selection node can be deleted while the scene lives on, so the two weak pointers are
  // tested separately.
  if (!this->SelectionNode || !this->Scene)
  {
    return nullptr;
  }
  const char* unitNodeID = this->SelectionNode->GetUnitNodeID(this->Quantity.toUtf8().constData());
  return vtkKivoUnitNode::SafeDownCast(this->Scene->GetNodeByID(unitNodeID));
}
