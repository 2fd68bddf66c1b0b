/*
 * Builds a table view and its controller bar once, from the constructor, and hands both to the
 * base class as one layout widget. A node given to the widget goes to both children, and the
 * getters ask the table view for it, so no copy is held here that could fall out of step. The
 * destructor takes the scene from both children while the private object still exists.
 */
#include "qKivoTableWidget.h"

#include "qKivoTableView.h"
#include "qKivoTableViewControllerWidget.h"

#include <QDebug>

#include <vtkKivoTableViewNode.h>

//----------------------------------------------------------------------------
class qKivoTableWidgetPrivate
{
  Q_DECLARE_PUBLIC(qKivoTableWidget);

protected:
  qKivoTableWidget* const q_ptr;

public:
  explicit qKivoTableWidgetPrivate(qKivoTableWidget& object)
    : q_ptr(&object)
  {
  }

  void init();

  // Both pointers stay null until init() has run; the accessors use them without a check, so
  // init() must remain part of construction.
  qKivoTableView* TableView = nullptr;
  qKivoTableViewControllerWidget* TableController = nullptr;
};

//----------------------------------------------------------------------------
void qKivoTableWidgetPrivate::init()
{
  Q_Q(qKivoTableWidget);
  this->TableController = new qKivoTableViewControllerWidget;
  this->TableView = new qKivoTableView;
  // Both children are made without a parent and are handed over here, before they are tied to each
  // other.
  q->addControllerAndView(this->TableController, this->TableView);
  // The bar acts on the table through this link; without it the two would share a node but the bar
  // would have no view to work on.
  this->TableController->setTableView(this->TableView);
}

//----------------------------------------------------------------------------
qKivoTableWidget::qKivoTableWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoTableWidgetPrivate(*this))
{
  Q_D(qKivoTableWidget);
  d->init();
}

//----------------------------------------------------------------------------
qKivoTableWidget::~qKivoTableWidget()
{
  Q_D(qKivoTableWidget);
  // Both let go of the scene's events before they go.
  d->TableView->setKivoScene(nullptr);
  // This has to happen in the destructor body, because d_ptr is destroyed as soon as the body
  // ends.
  d->TableController->setKivoScene(nullptr);
}

//----------------------------------------------------------------------------
vtkKivoTableViewNode* qKivoTableWidget::kivoTableViewNode() const
{
  Q_D(const qKivoTableWidget);
  // The table view's answer stands for the whole widget, since setKivoTableViewNode() gives the
  // bar the same node.
  return d->TableView->kivoTableViewNode();
}

//----------------------------------------------------------------------------
vtkKivoAbstractViewNode* qKivoTableWidget::kivoAbstractViewNode() const
{
  return this->kivoTableViewNode();
}

//----------------------------------------------------------------------------
qKivoTableView* qKivoTableWidget::tableView() const
{
  Q_D(const qKivoTableWidget);
  return d->TableView;
}

//----------------------------------------------------------------------------
QWidget* qKivoTableWidget::viewWidget() const
{
  return this->tableView();
}

//----------------------------------------------------------------------------
qKivoTableViewControllerWidget* qKivoTableWidget::tableController() const
{
  Q_D(const qKivoTableWidget);
  return d->TableController;
}

//----------------------------------------------------------------------------
qKivoViewControllerBar* qKivoTableWidget::controllerWidget() const
{
  return this->tableController();
}

//----------------------------------------------------------------------------
void qKivoTableWidget::setKivoTableViewNode(vtkKivoTableViewNode* newTableViewNode)
{
  Q_D(qKivoTableWidget);
  // Null is passed on like a node, so both children let go of the table together.
  d->TableView->setKivoTableViewNode(newTableViewNode);
  d->TableController->setKivoTableViewNode(newTableViewNode);
}

//----------------------------------------------------------------------------
void qKivoTableWidget::setKivoAbstractViewNode(vtkKivoAbstractViewNode* newTableViewNode)
{
  // A node of another class ends up as null here, and that null still reaches both children,
  // replacing the node shown before.
  this->setKivoTableViewNode(vtkKivoTableViewNode::SafeDownCast(
    viewNodeOfClass(newTableViewNode, "vtkKivoTableViewNode", Q_FUNC_INFO)));
}

#include "moc_qKivoTableWidget.cpp"
