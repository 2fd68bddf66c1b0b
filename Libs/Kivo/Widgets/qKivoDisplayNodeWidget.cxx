/*
 * Keeps a form of controls and one display node in step, in both directions. A control's change
 * signal runs a setter that writes to the node; the node's ModifiedEvent runs
 * updateWidgetFromKivo(), which copies the node's values back into the controls. The surface
 * material takes a longer way: the property editor changes a vtkProperty held by the private
 * class, and that object's ModifiedEvent runs updateNodeFromProperty(). The loops end because the
 * copy into the vtkProperty is made with its connection blocked, and because a Qt control emits no
 * change signal when it is given the value it already has.
 */
#include "qKivoDisplayNodeWidget.h"

#include "ui_qKivoDisplayNodeWidget.h"

#include <vtkCommand.h>
#include <vtkKivoDisplayNode.h>
#include <vtkKivoDisplayableNode.h>
#include <vtkNew.h>
#include <vtkProperty.h>
#include <vtkSmartPointer.h>

//----------------------------------------------------------------------------
class qKivoDisplayNodeWidgetPrivate : public Ui_qKivoDisplayNodeWidget
{
  Q_DECLARE_PUBLIC(qKivoDisplayNodeWidget);

protected:
  qKivoDisplayNodeWidget* const q_ptr;

public:
  explicit qKivoDisplayNodeWidgetPrivate(qKivoDisplayNodeWidget& object)
    : q_ptr(&object)
  {
  }
  void init();

  // Holds a reference, so the node stays alive while it is edited here, until another node or null
  // is set. Null means that nothing is edited.
  vtkSmartPointer<vtkKivoDisplayNode> DisplayNode;
  /// Stands between the node's material values and the property editor.
  vtkNew<vtkProperty> Property;
};

//----------------------------------------------------------------------------
void qKivoDisplayNodeWidgetPrivate::init()
{
  Q_Q(qKivoDisplayNodeWidget);
  // setupUi() creates the controls, so it has to come before the connections. SIGNAL and SLOT are
  // matched as text at run time: a renamed slot still compiles, but its control then stops
  // reaching the node.
  this->setupUi(q);

  QObject::connect(this->VisibilityCheckBox, SIGNAL(toggled(bool)), q, SLOT(setVisibility(bool)));
  QObject::connect(this->SelectedCheckBox, SIGNAL(toggled(bool)), q, SLOT(setSelected(bool)));
  QObject::connect(this->ClippingCheckBox, SIGNAL(toggled(bool)), q, SLOT(setClipping(bool)));
  QObject::connect(this->ThreeDVisibilityCheckBox, SIGNAL(toggled(bool)), q,
                   SLOT(setThreeDVisible(bool)));
  QObject::connect(this->SliceIntersectionVisibilityCheckBox, SIGNAL(toggled(bool)), q,
                   SLOT(setSliceIntersectionVisible(bool)));
  QObject::connect(this->SliceIntersectionThicknessSpinBox, SIGNAL(valueChanged(int)), q,
                   SLOT(setSliceIntersectionThickness(int)));
  QObject::connect(this->SliceIntersectionOpacitySlider, SIGNAL(valueChanged(double)), q,
                   SLOT(setSliceIntersectionOpacity(double)));

  // The editor works on this vtkProperty, not on the node; the ModifiedEvent connection made next
  // is what carries its edits on.
  this->PropertyWidget->setProperty(this->Property);
  q->qvtkConnect(this->Property, vtkCommand::ModifiedEvent, SLOT(updateNodeFromProperty()));
  q->setEnabled(false);
}

//----------------------------------------------------------------------------
qKivoDisplayNodeWidget::qKivoDisplayNodeWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoDisplayNodeWidgetPrivate(*this))
{
  Q_D(qKivoDisplayNodeWidget);
  d->init();
}

//----------------------------------------------------------------------------
qKivoDisplayNodeWidget::~qKivoDisplayNodeWidget() = default;

//----------------------------------------------------------------------------
vtkKivoDisplayNode* qKivoDisplayNodeWidget::kivoDisplayNode() const
{
  Q_D(const qKivoDisplayNodeWidget);
  return d->DisplayNode;
}

//----------------------------------------------------------------------------
void qKivoDisplayNodeWidget::setKivoDisplayNode(vtkKivoDisplayNode* node)
{
  Q_D(qKivoDisplayNodeWidget);
  // The old node has to be read from d->DisplayNode before it is replaced below; otherwise it
  // would stay connected and its changes would keep refreshing a form that shows another node.
  this->qvtkReconnect(d->DisplayNode, node, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivo()));
  d->DisplayNode = node;
  // Must follow the assignment, since it reads d->DisplayNode. Signals the controls emit while
  // being filled then reach the new node, not the previous one.
  this->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
void qKivoDisplayNodeWidget::setKivoDisplayNode(vtkKivoNode* node)
{
  // The cast result has the display node type, so this picks the other overload and does not call
  // itself. A failed cast passes null, which disables the form.
  this->setKivoDisplayNode(vtkKivoDisplayNode::SafeDownCast(node));
}

//----------------------------------------------------------------------------
void qKivoDisplayNodeWidget::setKivoDisplayableNode(vtkKivoNode* node)
{
  vtkKivoDisplayableNode* displayableNode = vtkKivoDisplayableNode::SafeDownCast(node);
  // The displayable node is neither stored nor observed: the form stays with the display node
  // found here until a node is set again.
  this->setKivoDisplayNode(displayableNode ? displayableNode->GetDisplayNode() : nullptr);
}

//----------------------------------------------------------------------------
void qKivoDisplayNodeWidget::updateWidgetFromKivo()
{
  Q_D(qKivoDisplayNodeWidget);
  vtkKivoDisplayNode* node = d->DisplayNode;
  // Comes before the return so that clearing the node also disables the form. The controls then
  // keep their last values, and getters such as visibility() still report them.
  this->setEnabled(node != nullptr);
  if (!node)
  {
    return;
  }
  d->VisibilityCheckBox->setChecked(node->GetVisibility());
  d->DisplayNodeViewComboBox->setKivoDisplayNode(node);
  // A node that is not selectable still shows its state, but the user cannot change it here.
  d->SelectedCheckBox->setEnabled(node->GetSelectable());
  d->SelectedCheckBox->setChecked(node->GetSelected());
  d->ClippingCheckBox->setChecked(node->GetClipping());
  d->ThreeDVisibilityCheckBox->setChecked(node->GetVisibility3D());
  d->SliceIntersectionVisibilityCheckBox->setChecked(node->GetVisibility2D());
  d->SliceIntersectionThicknessSpinBox->setValue(node->GetSliceIntersectionThickness());
  d->SliceIntersectionOpacitySlider->setValue(node->GetSliceIntersectionOpacity());

  // The copy into the property must not come back to the node as an edit.
  this->qvtkBlock(d->Property, vtkCommand::ModifiedEvent, true);
  vtkProperty* property = d->Property;
  // While blocked, the Set calls below do not run updateNodeFromProperty(). Unblocked, the first
  // change would write a half-filled property to the node: the new representation together with
  // the line width and colour of the node shown before.
  property->SetRepresentation(node->GetRepresentation());
  property->SetPointSize(node->GetPointSize());
  property->SetLineWidth(node->GetLineWidth());
  property->SetFrontfaceCulling(node->GetFrontfaceCulling());
  property->SetBackfaceCulling(node->GetBackfaceCulling());
  property->SetColor(node->GetColor());
  property->SetOpacity(node->GetOpacity());
  property->SetEdgeVisibility(node->GetEdgeVisibility());
  property->SetEdgeColor(node->GetEdgeColor());
  property->SetLighting(node->GetLighting());
  property->SetInterpolation(node->GetInterpolation());
  property->SetShading(node->GetShading());
  property->SetAmbient(node->GetAmbient());
  property->SetDiffuse(node->GetDiffuse());
  property->SetSpecular(node->GetSpecular());
  property->SetSpecularPower(node->GetPower());
  property->SetMetallic(node->GetMetallic());
  property->SetRoughness(node->GetRoughness());
  this->qvtkBlock(d->Property, vtkCommand::ModifiedEvent, false);
}

//----------------------------------------------------------------------------
void qKivoDisplayNodeWidget::updateNodeFromProperty()
{
  Q_D(qKivoDisplayNodeWidget);
  vtkKivoDisplayNode* node = d->DisplayNode;
  if (!node)
  {
    return;
  }
  vtkProperty* property = d->Property;
  // Holds back the node's ModifiedEvent until EndModify(). Otherwise the first changed value would
  // run updateWidgetFromKivo(), which would overwrite the property values not yet copied with the
  // node's old ones. The returned state goes to EndModify(), so a batch already begun by a caller
  // stays open.
  const int wasModifying = node->StartModify();
  // This list has to mirror the one in updateWidgetFromKivo(). A value written only here would
  // replace the node's with whatever the property last held; one read only there would lose its
  // edits at the next refresh.
  node->SetRepresentation(property->GetRepresentation());
  node->SetPointSize(property->GetPointSize());
  node->SetLineWidth(property->GetLineWidth());
  node->SetFrontfaceCulling(property->GetFrontfaceCulling());
  node->SetBackfaceCulling(property->GetBackfaceCulling());
  node->SetColor(property->GetColor());
  node->SetOpacity(property->GetOpacity());
  node->SetEdgeVisibility(property->GetEdgeVisibility());
  node->SetEdgeColor(property->GetEdgeColor());
  node->SetLighting(property->GetLighting());
  node->SetInterpolation(property->GetInterpolation());
  node->SetShading(property->GetShading());
  node->SetAmbient(property->GetAmbient());
  node->SetDiffuse(property->GetDiffuse());
  node->SetSpecular(property->GetSpecular());
  node->SetPower(property->GetSpecularPower());
  node->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
// Each setter writes one value of the node; without a node it does nothing.
#define qKivoDisplayNodeWidget_setter(Setter, Type, NodeSetter)                                    \
  void qKivoDisplayNodeWidget::Setter(Type value)                                                  \
  {                                                                                                \
    Q_D(qKivoDisplayNodeWidget);                                                                   \
    if (d->DisplayNode)                                                                            \
    {                                                                                              \
      d->DisplayNode->NodeSetter(value);                                                           \
    }                                                                                              \
  }

// These setters leave the controls alone; the node's event updates them. Ticking the visibility
// box emits toggled(true), setVisibility(true) changes the node, its event leads to
// setChecked(true), and the box, already ticked, emits nothing more. Two names differ from the
// node's: setThreeDVisible() writes Visibility3D and setSliceIntersectionVisible() writes
// Visibility2D.
qKivoDisplayNodeWidget_setter(setVisibility, bool, SetVisibility)
  qKivoDisplayNodeWidget_setter(setSelected, bool, SetSelected)
    qKivoDisplayNodeWidget_setter(setClipping, bool, SetClipping)
      qKivoDisplayNodeWidget_setter(setThreeDVisible, bool, SetVisibility3D)
        qKivoDisplayNodeWidget_setter(setSliceIntersectionVisible, bool, SetVisibility2D)
          qKivoDisplayNodeWidget_setter(setSliceIntersectionThickness, int,
                                        SetSliceIntersectionThickness)
            qKivoDisplayNodeWidget_setter(setSliceIntersectionOpacity, double,
                                          SetSliceIntersectionOpacity)

  //----------------------------------------------------------------------------
  bool qKivoDisplayNodeWidget::visibility() const
{
  // This and the getters after it read the control, not the node, so they return a value even when
  // no node is set.
  Q_D(const qKivoDisplayNodeWidget);
  return d->VisibilityCheckBox->isChecked();
}

//----------------------------------------------------------------------------
bool qKivoDisplayNodeWidget::selected() const
{
  Q_D(const qKivoDisplayNodeWidget);
  return d->SelectedCheckBox->isChecked();
}

//----------------------------------------------------------------------------
bool qKivoDisplayNodeWidget::clipping() const
{
  Q_D(const qKivoDisplayNodeWidget);
  return d->ClippingCheckBox->isChecked();
}

//----------------------------------------------------------------------------
bool qKivoDisplayNodeWidget::threeDVisible() const
{
  Q_D(const qKivoDisplayNodeWidget);
  return d->ThreeDVisibilityCheckBox->isChecked();
}

//----------------------------------------------------------------------------
bool qKivoDisplayNodeWidget::sliceIntersectionVisible() const
{
  Q_D(const qKivoDisplayNodeWidget);
  return d->SliceIntersectionVisibilityCheckBox->isChecked();
}

//----------------------------------------------------------------------------
int qKivoDisplayNodeWidget::sliceIntersectionThickness() const
{
  Q_D(const qKivoDisplayNodeWidget);
  return d->SliceIntersectionThicknessSpinBox->value();
}

//----------------------------------------------------------------------------
double qKivoDisplayNodeWidget::sliceIntersectionOpacity() const
{
  Q_D(const qKivoDisplayNodeWidget);
  return d->SliceIntersectionOpacitySlider->value();
}

//----------------------------------------------------------------------------
void qKivoDisplayNodeWidget::setVisibilityVisible(bool visible)
{
  // Hiding a row changes neither the node nor the connections: updateWidgetFromKivo() keeps
  // filling the hidden control, so it is current when shown again.
  Q_D(qKivoDisplayNodeWidget);
  d->VisibilityCheckBox->setVisible(visible);
}

//----------------------------------------------------------------------------
void qKivoDisplayNodeWidget::setSelectedVisible(bool visible)
{
  Q_D(qKivoDisplayNodeWidget);
  d->SelectedLabel->setVisible(visible);
  d->SelectedCheckBox->setVisible(visible);
}

//----------------------------------------------------------------------------
void qKivoDisplayNodeWidget::setClippingVisible(bool visible)
{
  Q_D(qKivoDisplayNodeWidget);
  d->ClippingCheckBox->setVisible(visible);
}

//----------------------------------------------------------------------------
void qKivoDisplayNodeWidget::setThreeDVisibleVisible(bool visible)
{
  // The first Visible belongs to the value, the second to the row: setThreeDVisible() edits the
  // node, this only shows or hides its check box.
  Q_D(qKivoDisplayNodeWidget);
  d->ThreeDVisibilityCheckBox->setVisible(visible);
}

//----------------------------------------------------------------------------
void qKivoDisplayNodeWidget::setSliceIntersectionVisibleVisible(bool visible)
{
  Q_D(qKivoDisplayNodeWidget);
  d->SliceIntersectionVisibilityCheckBox->setVisible(visible);
}

//----------------------------------------------------------------------------
void qKivoDisplayNodeWidget::setSliceIntersectionThicknessVisible(bool visible)
{
  Q_D(qKivoDisplayNodeWidget);
  d->SliceIntersectionThicknessSpinBox->setVisible(visible);
}

//----------------------------------------------------------------------------
void qKivoDisplayNodeWidget::setSliceIntersectionOpacityVisible(bool visible)
{
  Q_D(qKivoDisplayNodeWidget);
  d->SliceIntersectionOpacitySlider->setVisible(visible);
}

#include "moc_qKivoDisplayNodeWidget.cpp"
