/*
 * Joins a 3D view and its controller bar into one widget and keeps both on the same view node. The
 * constructor builds the pair, passes it to the base class and tells the bar which view it
 * commands. A new node then takes two routes: the view receives it directly, while the bar gets it
 * through its logic, which is given the node's layout name. The accessors hold no state of their
 * own and ask the view for the node and the bar for the logic.
 */
#include "qKivoThreeDWidget.h"

#include "qKivoThreeDView.h"
#include "qKivoThreeDViewControllerWidget.h"

#include <QDebug>

#include <vtkKivoViewLogic.h>
#include <vtkKivoViewNode.h>

//----------------------------------------------------------------------------
class qKivoThreeDWidgetPrivate
{
public:
  // Both pointers are set once in the constructor and not reassigned, so the methods use them
  // without a null check.
  qKivoThreeDView* ThreeDView = nullptr;
  qKivoThreeDViewControllerWidget* ThreeDController = nullptr;
};

//----------------------------------------------------------------------------
qKivoThreeDWidget::qKivoThreeDWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoThreeDWidgetPrivate)
{
  Q_D(qKivoThreeDWidget);
  // The view and its controller reach Python as themselves.
  qRegisterMetaType<qKivoThreeDView*>();
  qRegisterMetaType<qKivoThreeDViewControllerWidget*>();
  d->ThreeDController = new qKivoThreeDViewControllerWidget;
  d->ThreeDView = new qKivoThreeDView;
  // The view claims spare height, while its width stays at the preferred size unless the layout
  // stretches it.
  d->ThreeDView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  this->addControllerAndView(d->ThreeDController, d->ThreeDView);
  d->ThreeDController->setThreeDView(d->ThreeDView);
}

//----------------------------------------------------------------------------
qKivoThreeDWidget::~qKivoThreeDWidget()
{
  // This body runs before the members and base classes are destroyed, so the private data is still
  // there to reach both widgets.
  Q_D(qKivoThreeDWidget);
  // The bar's logic may outlive the widget (the factory keeps it): it lets go of the scene.
  d->ThreeDController->setKivoScene(nullptr);
  d->ThreeDView->setKivoScene(nullptr);
}

//----------------------------------------------------------------------------
qKivoThreeDViewControllerWidget* qKivoThreeDWidget::threeDController() const
{
  Q_D(const qKivoThreeDWidget);
  return d->ThreeDController;
}

//----------------------------------------------------------------------------
qKivoViewControllerBar* qKivoThreeDWidget::controllerWidget() const
{
  return this->threeDController();
}

//----------------------------------------------------------------------------
vtkKivoViewNode* qKivoThreeDWidget::kivoViewNode() const
{
  Q_D(const qKivoThreeDWidget);
  // The view holds the node; no second copy is kept here that could differ from it.
  return d->ThreeDView->kivoViewNode();
}

//----------------------------------------------------------------------------
vtkKivoAbstractViewNode* qKivoThreeDWidget::kivoAbstractViewNode() const
{
  return this->kivoViewNode();
}

//----------------------------------------------------------------------------
vtkKivoViewLogic* qKivoThreeDWidget::viewLogic() const
{
  Q_D(const qKivoThreeDWidget);
  return d->ThreeDController->viewLogic();
}

//----------------------------------------------------------------------------
vtkKivoAbstractLogic* qKivoThreeDWidget::logic() const
{
  return this->viewLogic();
}

//----------------------------------------------------------------------------
qKivoThreeDView* qKivoThreeDWidget::threeDView() const
{
  Q_D(const qKivoThreeDWidget);
  return d->ThreeDView;
}

//----------------------------------------------------------------------------
QWidget* qKivoThreeDWidget::viewWidget() const
{
  return this->threeDView();
}

//----------------------------------------------------------------------------
void qKivoThreeDWidget::addDisplayableManager(const QString& displayableManager)
{
  Q_D(qKivoThreeDWidget);
  d->ThreeDView->addDisplayableManager(displayableManager);
}

//----------------------------------------------------------------------------
void qKivoThreeDWidget::getDisplayableManagers(vtkCollection* displayableManagers)
{
  Q_D(qKivoThreeDWidget);
  d->ThreeDView->getDisplayableManagers(displayableManagers);
}

//----------------------------------------------------------------------------
void qKivoThreeDWidget::setQuadBufferStereoSupportEnabled(bool value)
{
  Q_D(qKivoThreeDWidget);
  d->ThreeDController->setQuadBufferStereoSupportEnabled(value);
}

//----------------------------------------------------------------------------
void qKivoThreeDWidget::setKivoViewNode(vtkKivoViewNode* newViewNode)
{
  Q_D(qKivoThreeDWidget);
  // Null is refused, not taken as a request to clear: the widget stays on its earlier node.
  if (!newViewNode)
  {
    qWarning() << Q_FUNC_INFO << " failed: view node is invalid";
    return;
  }
  vtkKivoViewLogic* logic = d->ThreeDController->viewLogic();
  // Tested before the view is touched, so a failure cannot leave the view on the new node and the
  // bar on the old one.
  if (!logic)
  {
    qWarning() << Q_FUNC_INFO << " failed: view logic is invalid";
    return;
  }
  d->ThreeDView->setKivoViewNode(newViewNode);
  // The logic finds the node and its camera by this name and hands them to the bar.
  logic->SetName(newViewNode->GetLayoutName());
}

//----------------------------------------------------------------------------
void qKivoThreeDWidget::setKivoAbstractViewNode(vtkKivoAbstractViewNode* newViewNode)
{
  // A node that does not come out of the cast as a vtkKivoViewNode becomes null, so the call ends
  // in the null warning above and changes nothing.
  this->setKivoViewNode(
    vtkKivoViewNode::SafeDownCast(viewNodeOfClass(newViewNode, "vtkKivoViewNode", Q_FUNC_INFO)));
}

#include "moc_qKivoThreeDWidget.cpp"
