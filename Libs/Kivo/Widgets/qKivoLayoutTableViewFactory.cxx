/*
 * Builds the table widgets for the base factory, which decides when one is needed and then
 * registers, shows and deletes it. Each widget is a child of the manager's main viewport and has
 * its scene and node set before the base sees it.
 */
#include "qKivoLayoutTableViewFactory.h"

#include "qKivoLayoutManager.h"
#include "qKivoTableWidget.h"

#include <vtkKivoTableViewNode.h>

//----------------------------------------------------------------------------
qKivoLayoutTableViewFactory::qKivoLayoutTableViewFactory(QObject* parent)
  : Superclass(parent)
{
}

//----------------------------------------------------------------------------
qKivoLayoutTableViewFactory::~qKivoLayoutTableViewFactory() = default;

//----------------------------------------------------------------------------
QString qKivoLayoutTableViewFactory::viewClassName() const
{
  return "vtkKivoTableViewNode";
}

//----------------------------------------------------------------------------
QWidget* qKivoLayoutTableViewFactory::createViewFromNode(vtkKivoAbstractViewNode* node)
{
  qKivoLayoutManager* manager = this->layoutManager();
  // The manager is held by a guarded pointer in the base, so it can be null before it is set and
  // after it is destroyed.
  if (!node || !manager || !manager->viewport())
  {
    return nullptr;
  }
  qKivoTableWidget* widget = new qKivoTableWidget(manager->viewport());
  widget->setObjectName(
    QString("qKivoTableWidget%1").arg(QString::fromUtf8(node->GetLayoutName())));
  widget->setKivoScene(this->kivoScene());
  widget->setKivoTableViewNode(vtkKivoTableViewNode::SafeDownCast(node));
  return widget;
}

#include "moc_qKivoLayoutTableViewFactory.cpp"
