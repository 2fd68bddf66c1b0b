/*
 * Builds the 3D widgets for the base factory's registry and keeps their view logics in a
 * collection beside it. A logic joins the collection when createViewFromNode() has set up its
 * widget and leaves it in deleteView(), just before the base drops the widget.
 */
#include "qKivoLayoutThreeDViewFactory.h"

#include "qKivoLayoutManager.h"
#include "qKivoThreeDWidget.h"

#include <vtkCollection.h>
#include <vtkKivoViewLogic.h>
#include <vtkKivoViewNode.h>

//----------------------------------------------------------------------------
qKivoLayoutThreeDViewFactory::qKivoLayoutThreeDViewFactory(QObject* parent)
  : Superclass(parent)
  , ViewLogics(vtkCollection::New())
{
}

//----------------------------------------------------------------------------
qKivoLayoutThreeDViewFactory::~qKivoLayoutThreeDViewFactory()
{
  // Matches New() in the constructor; the collection lives on if another object still holds a
  // reference.
  this->ViewLogics->Delete();
}

//----------------------------------------------------------------------------
QString qKivoLayoutThreeDViewFactory::viewClassName() const
{
  return "vtkKivoViewNode";
}

//----------------------------------------------------------------------------
vtkCollection* qKivoLayoutThreeDViewFactory::viewLogics() const
{
  return this->ViewLogics;
}

//----------------------------------------------------------------------------
QWidget* qKivoLayoutThreeDViewFactory::createViewFromNode(vtkKivoAbstractViewNode* node)
{
  qKivoLayoutManager* manager = this->layoutManager();
  if (!node || !manager || !manager->viewport())
  {
    return nullptr;
  }
  qKivoThreeDWidget* widget = new qKivoThreeDWidget(manager->viewport());
  widget->setObjectName(QString("ThreeDWidget%1").arg(QString::fromUtf8(node->GetLayoutName())));
  widget->setKivoScene(this->kivoScene());
  widget->setKivoViewNode(vtkKivoViewNode::SafeDownCast(node));
  // The collection takes a reference to the logic, which deleteView() has to release by removing
  // it.
  this->ViewLogics->AddItem(widget->viewLogic());
  return widget;
}

//----------------------------------------------------------------------------
void qKivoLayoutThreeDViewFactory::deleteView(vtkKivoAbstractViewNode* node)
{
  // Null for a node without a 3D widget here; the collection is then left alone and the base call
  // finds nothing to delete.
  if (qKivoThreeDWidget* widget = qobject_cast<qKivoThreeDWidget*>(this->viewWidget(node)))
  {
    this->ViewLogics->RemoveItem(widget->viewLogic());
  }
  this->Superclass::deleteView(node);
}

#include "moc_qKivoLayoutThreeDViewFactory.cpp"
