/*
 * Builds the slice widgets for the base factory's registry and ties them together through one
 * logic collection and one button group. createViewFromNode() adds a widget's logic to the
 * collection and deleteView() takes it out again, so the collection follows the registry as views
 * come and go.
 */
#include "qKivoLayoutSliceViewFactory.h"

#include "qKivoLayoutManager.h"
#include "qKivoSliceControllerWidget.h"
#include "qKivoSliceWidget.h"

#include <QButtonGroup>

#include <vtkCollection.h>
#include <vtkKivoSliceLogic.h>
#include <vtkKivoSliceNode.h>

//----------------------------------------------------------------------------
qKivoLayoutSliceViewFactory::qKivoLayoutSliceViewFactory(QObject* parent)
  : Superclass(parent)
  , ControllerButtonGroup(new QButtonGroup(this))
  , SliceLogics(vtkCollection::New())
{
  // QButtonGroup is exclusive by default, which would let only one checkable button across all the
  // slice bars stay checked.
  this->ControllerButtonGroup->setExclusive(false);
}

//----------------------------------------------------------------------------
qKivoLayoutSliceViewFactory::~qKivoLayoutSliceViewFactory()
{
  // Gives back the reference from New(). The base destructor removes the remaining views
  // afterwards with its own deleteView(), not with the override below that uses this collection.
  this->SliceLogics->Delete();
}

//----------------------------------------------------------------------------
QString qKivoLayoutSliceViewFactory::viewClassName() const
{
  return "vtkKivoSliceNode";
}

//----------------------------------------------------------------------------
vtkCollection* qKivoLayoutSliceViewFactory::sliceLogics() const
{
  return this->SliceLogics;
}

//----------------------------------------------------------------------------
QWidget* qKivoLayoutSliceViewFactory::createViewFromNode(vtkKivoAbstractViewNode* node)
{
  qKivoLayoutManager* manager = this->layoutManager();
  if (!node || !manager || !manager->viewport())
  {
    return nullptr;
  }
  qKivoSliceWidget* widget = new qKivoSliceWidget(manager->viewport());
  widget->setSliceLogics(this->SliceLogics);
  this->SliceLogics->AddItem(widget->sliceLogic());
  widget->sliceController()->setControllerButtonGroup(this->ControllerButtonGroup);
  widget->setObjectName(
    QString("qKivoSliceWidget%1").arg(QString::fromUtf8(node->GetLayoutName())));
  // Unlike the other views, the node comes before the scene.
  widget->setKivoSliceNode(vtkKivoSliceNode::SafeDownCast(node));
  widget->setKivoScene(this->kivoScene());
  return widget;
}

//----------------------------------------------------------------------------
void qKivoLayoutSliceViewFactory::deleteView(vtkKivoAbstractViewNode* node)
{
  // The logic is reached through the widget, so this must precede the base call: once the registry
  // entry is gone, viewWidget() returns null and the logic would stay in the collection.
  if (qKivoSliceWidget* widget = qobject_cast<qKivoSliceWidget*>(this->viewWidget(node)))
  {
    this->SliceLogics->RemoveItem(widget->sliceLogic());
  }
  this->Superclass::deleteView(node);
}

#include "moc_qKivoLayoutSliceViewFactory.cpp"
