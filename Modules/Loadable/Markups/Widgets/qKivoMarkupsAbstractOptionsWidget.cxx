/*
 * Holds the edited node and the scene on behalf of the concrete options widgets, both as weak
 * pointers, so the widget keeps neither alive. A node arriving as a plain vtkKivoNode is narrowed
 * here and handed to the subclass's override, which decides whether to accept it and stores it
 * through setStoredKivoMarkupsNode().
 */
#include "qKivoMarkupsAbstractOptionsWidget.h"

#include "vtkKivoMarkupsNode.h"
#include "vtkKivoScene.h"

#include <vtkWeakPointer.h>

//----------------------------------------------------------------------------
class qKivoMarkupsAbstractOptionsWidgetPrivate
{
public:
  vtkWeakPointer<vtkKivoMarkupsNode> MarkupsNode;
  vtkWeakPointer<vtkKivoScene> Scene;
};

//----------------------------------------------------------------------------
qKivoMarkupsAbstractOptionsWidget::qKivoMarkupsAbstractOptionsWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoMarkupsAbstractOptionsWidgetPrivate)
{
}

qKivoMarkupsAbstractOptionsWidget::~qKivoMarkupsAbstractOptionsWidget() = default;

vtkKivoMarkupsNode* qKivoMarkupsAbstractOptionsWidget::kivoMarkupsNode() const
{
  Q_D(const qKivoMarkupsAbstractOptionsWidget);
  return d->MarkupsNode;
}

vtkKivoScene* qKivoMarkupsAbstractOptionsWidget::kivoScene() const
{
  Q_D(const qKivoMarkupsAbstractOptionsWidget);
  return d->Scene;
}

void qKivoMarkupsAbstractOptionsWidget::setKivoMarkupsNode(vtkKivoNode* node)
{
  // Both branches have the type vtkKivoMarkupsNode*, so even null goes to the virtual overload and
  // this function does not call itself.
  this->setKivoMarkupsNode(
    node && node->IsA("vtkKivoMarkupsNode") ? static_cast<vtkKivoMarkupsNode*>(node) : nullptr);
}

void qKivoMarkupsAbstractOptionsWidget::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qKivoMarkupsAbstractOptionsWidget);
  d->Scene = scene;
}

void qKivoMarkupsAbstractOptionsWidget::setStoredKivoMarkupsNode(vtkKivoMarkupsNode* node)
{
  Q_D(qKivoMarkupsAbstractOptionsWidget);
  // Only stores: observing the node and refreshing the controls are left to the subclass.
  d->MarkupsNode = node;
}

#include "moc_qKivoMarkupsAbstractOptionsWidget.cpp"
