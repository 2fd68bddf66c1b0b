/*
 * Builds the plot widgets that the base factory registers, places and deletes. The base calls
 * createViewFromNode() when it meets a supported view node that has no widget yet; the new widget
 * sits in the manager's main viewport and gets its scene and node before it is returned. The
 * colour logic is only stored and read back here and plays no part in making widgets.
 */
#include "qKivoLayoutPlotViewFactory.h"

#include "qKivoLayoutManager.h"
#include "qKivoPlotWidget.h"

#include <vtkKivoColorLogic.h>
#include <vtkKivoPlotViewNode.h>

//----------------------------------------------------------------------------
qKivoLayoutPlotViewFactory::qKivoLayoutPlotViewFactory(QObject* parent)
  : Superclass(parent)
{
}

//----------------------------------------------------------------------------
qKivoLayoutPlotViewFactory::~qKivoLayoutPlotViewFactory() = default;

//----------------------------------------------------------------------------
QString qKivoLayoutPlotViewFactory::viewClassName() const
{
  return "vtkKivoPlotViewNode";
}

//----------------------------------------------------------------------------
vtkKivoColorLogic* qKivoLayoutPlotViewFactory::colorLogic() const
{
  return this->ColorLogic;
}

//----------------------------------------------------------------------------
void qKivoLayoutPlotViewFactory::setColorLogic(vtkKivoColorLogic* colorLogic)
{
  this->ColorLogic = colorLogic;
}

//----------------------------------------------------------------------------
QWidget* qKivoLayoutPlotViewFactory::createViewFromNode(vtkKivoAbstractViewNode* node)
{
  qKivoLayoutManager* manager = this->layoutManager();
  // Checked before anything is allocated; on null the base registers nothing for the node.
  if (!node || !manager || !manager->viewport())
  {
    return nullptr;
  }
  qKivoPlotWidget* widget = new qKivoPlotWidget(manager->viewport());
  widget->setObjectName(QString("qKivoPlotWidget%1").arg(QString::fromUtf8(node->GetLayoutName())));
  widget->setKivoScene(this->kivoScene());
  // The base has already tested the node against viewClassName(), so the cast gives null only if
  // this method is called by another route.
  widget->setKivoPlotViewNode(vtkKivoPlotViewNode::SafeDownCast(node));
  return widget;
}

#include "moc_qKivoLayoutPlotViewFactory.cpp"
