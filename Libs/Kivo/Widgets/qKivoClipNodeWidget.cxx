/*
 * Shows a vtkKivoClipModelsNode's clip type, three slice plane states and clipping method as radio
 * buttons and check boxes, and writes the user's changes back. A toggled control runs an
 * updateNode slot, which reads the controls through a getter and passes the value to the matching
 * setter. The setters write to the node alone; its ModifiedEvent then runs updateWidgetFromKivo(),
 * which brings the controls in line. The Refreshing flag stops that refresh from being written
 * back as if the user had made it.
 */
#include "qKivoClipNodeWidget.h"

#include "ui_qKivoClipNodeWidget.h"

#include <QButtonGroup>

#include <vtkCommand.h>
#include <vtkSmartPointer.h>

//----------------------------------------------------------------------------
class qKivoClipNodeWidgetPrivate : public Ui_qKivoClipNodeWidget
{
  Q_DECLARE_PUBLIC(qKivoClipNodeWidget);

protected:
  qKivoClipNodeWidget* const q_ptr;

public:
  explicit qKivoClipNodeWidgetPrivate(qKivoClipNodeWidget& object)
    : q_ptr(&object)
  {
  }

  /// One slice plane's check box and its two sides.
  struct Plane
  {
    // Pointers to widgets made by setupUi(); this struct doesn't own them.
    QCheckBox* Clipping;
    QRadioButton* Positive;
    QRadioButton* Negative;
  };

  void init();
  void groupButtons(QAbstractButton* first, QAbstractButton* second);
  /// 0 when the plane does not clip, else 1 for the positive side and 2 otherwise.
  static int clipState(const Plane& plane);
  static void showClipState(const Plane& plane, int state);
  Plane red() const
  {
    return { this->RedSliceClippingCheckBox, this->RedPositiveRadioButton,
             this->RedNegativeRadioButton };
  }
  Plane yellow() const
  {
    return { this->YellowSliceClippingCheckBox, this->YellowPositiveRadioButton,
             this->YellowNegativeRadioButton };
  }
  Plane green() const
  {
    return { this->GreenSliceClippingCheckBox, this->GreenPositiveRadioButton,
             this->GreenNegativeRadioButton };
  }

  // A strong reference: the node stays alive while the widget shows it.
  vtkSmartPointer<vtkKivoClipModelsNode> ClipNode;
  /// Set while the controls show the node, which must not be written back.
  bool Refreshing = false;
};

//----------------------------------------------------------------------------
void qKivoClipNodeWidgetPrivate::init()
{
  Q_Q(qKivoClipNodeWidget);
  // Comes first because it creates the controls used below, also by red(), yellow() and green().
  this->setupUi(q);
  // Qt treats radio buttons with the same parent as one exclusive set; separate groups let each
  // pair hold its own choice, so picking a side for red leaves yellow alone.
  this->groupButtons(this->UnionRadioButton, this->IntersectionRadioButton);
  this->groupButtons(this->RedPositiveRadioButton, this->RedNegativeRadioButton);
  this->groupButtons(this->YellowPositiveRadioButton, this->YellowNegativeRadioButton);
  this->groupButtons(this->GreenPositiveRadioButton, this->GreenNegativeRadioButton);

  // Switching a pair toggles both buttons, so the slot runs twice. It ignores the signal's flag
  // and reads the controls again, so it doesn't matter which button called it.
  QObject::connect(this->UnionRadioButton, SIGNAL(toggled(bool)), q, SLOT(updateNodeClipType()));
  QObject::connect(this->IntersectionRadioButton, SIGNAL(toggled(bool)), q,
                   SLOT(updateNodeClipType()));
  const struct
  {
    Plane Buttons;
    const char* Slot;
  } planes[] = { { this->red(), SLOT(updateNodeRedClipState()) },
                 { this->yellow(), SLOT(updateNodeYellowClipState()) },
                 { this->green(), SLOT(updateNodeGreenClipState()) } };
  for (const auto& plane : planes)
  {
    // A plane's state is made of the check box and the side together, so the three controls share
    // one slot that works out the whole state.
    QObject::connect(plane.Buttons.Clipping, SIGNAL(toggled(bool)), q, plane.Slot);
    QObject::connect(plane.Buttons.Positive, SIGNAL(toggled(bool)), q, plane.Slot);
    QObject::connect(plane.Buttons.Negative, SIGNAL(toggled(bool)), q, plane.Slot);
  }
  QObject::connect(this->WholeCellClippingCheckBox, SIGNAL(toggled(bool)), q,
                   SLOT(updateNodeClippingMethod()));
  q->setEnabled(false);
}

//----------------------------------------------------------------------------
void qKivoClipNodeWidgetPrivate::groupButtons(QAbstractButton* first, QAbstractButton* second)
{
  Q_Q(qKivoClipNodeWidget);
  // The group belongs to the widget and goes with it; it doesn't own the buttons.
  QButtonGroup* group = new QButtonGroup(q);
  group->setExclusive(true);
  group->addButton(first);
  group->addButton(second);
}

//----------------------------------------------------------------------------
int qKivoClipNodeWidgetPrivate::clipState(const Plane& plane)
{
  // The check box is asked first, so a side chosen earlier doesn't count while it is off: off with
  // positive chosen gives 0, and ticking the box then gives 1.
  if (!plane.Clipping->isChecked())
  {
    return vtkKivoClipModelsNode::ClipOff;
  }
  // No side chosen yet counts as the negative space.
  return plane.Positive->isChecked() ? vtkKivoClipModelsNode::ClipPositiveSpace
                                     : vtkKivoClipModelsNode::ClipNegativeSpace;
}

//----------------------------------------------------------------------------
void qKivoClipNodeWidgetPrivate::showClipState(const Plane& plane, int state)
{
  // A setChecked() that changes a control emits toggled() and runs the plane's slot, so the caller
  // must have Refreshing set.
  plane.Clipping->setChecked(state != vtkKivoClipModelsNode::ClipOff);
  // A plane that does not clip keeps the side last chosen, shown disabled.
  if (state == vtkKivoClipModelsNode::ClipPositiveSpace)
  {
    // Checking one side unchecks the other through their group. Unchecking by hand wouldn't work,
    // as an exclusive group keeps its checked button.
    plane.Positive->setChecked(true);
  }
  else if (state == vtkKivoClipModelsNode::ClipNegativeSpace)
  {
    plane.Negative->setChecked(true);
  }
}

//----------------------------------------------------------------------------
qKivoClipNodeWidget::qKivoClipNodeWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoClipNodeWidgetPrivate(*this))
{
  Q_D(qKivoClipNodeWidget);
  d->init();
}

//----------------------------------------------------------------------------
qKivoClipNodeWidget::~qKivoClipNodeWidget() = default;

//----------------------------------------------------------------------------
vtkKivoClipModelsNode* qKivoClipNodeWidget::kivoClipNode() const
{
  Q_D(const qKivoClipNodeWidget);
  return d->ClipNode;
}

//----------------------------------------------------------------------------
void qKivoClipNodeWidget::setKivoClipNode(vtkKivoNode* node)
{
  // A null node or one of another class becomes null here, which detaches and disables the widget.
  this->setKivoClipNode(vtkKivoClipModelsNode::SafeDownCast(node));
}

//----------------------------------------------------------------------------
void qKivoClipNodeWidget::setKivoClipNode(vtkKivoClipModelsNode* clipNode)
{
  Q_D(qKivoClipNodeWidget);
  // Must come before the assignment below: it needs the old node to disconnect from, and ClipNode
  // still keeps that one alive.
  this->qvtkReconnect(d->ClipNode, clipNode, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivo()));
  d->ClipNode = clipNode;
  this->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
int qKivoClipNodeWidget::clipType() const
{
  Q_D(const qKivoClipNodeWidget);
  // Read from the buttons, not from the node; with neither button checked this gives the
  // intersection.
  return d->UnionRadioButton->isChecked() ? vtkKivoClipModelsNode::ClipUnion
                                          : vtkKivoClipModelsNode::ClipIntersection;
}

//----------------------------------------------------------------------------
int qKivoClipNodeWidget::redSliceClipState() const
{
  Q_D(const qKivoClipNodeWidget);
  return qKivoClipNodeWidgetPrivate::clipState(d->red());
}

//----------------------------------------------------------------------------
int qKivoClipNodeWidget::yellowSliceClipState() const
{
  Q_D(const qKivoClipNodeWidget);
  return qKivoClipNodeWidgetPrivate::clipState(d->yellow());
}

//----------------------------------------------------------------------------
int qKivoClipNodeWidget::greenSliceClipState() const
{
  Q_D(const qKivoClipNodeWidget);
  return qKivoClipNodeWidgetPrivate::clipState(d->green());
}

//----------------------------------------------------------------------------
vtkKivoClipModelsNode::ClippingMethodType qKivoClipNodeWidget::clippingMethod() const
{
  Q_D(const qKivoClipNodeWidget);
  return d->WholeCellClippingCheckBox->isChecked() ? vtkKivoClipModelsNode::WholeCells
                                                   : vtkKivoClipModelsNode::Straight;
}

//----------------------------------------------------------------------------
void qKivoClipNodeWidget::setClipType(int type)
{
  Q_D(qKivoClipNodeWidget);
  // Without a node the value is dropped and the controls don't move; with one, they follow when
  // the node reports the change. The setters below work alike.
  if (d->ClipNode)
  {
    d->ClipNode->SetClipType(type);
  }
}

//----------------------------------------------------------------------------
void qKivoClipNodeWidget::setRedSliceClipState(int state)
{
  Q_D(qKivoClipNodeWidget);
  if (d->ClipNode)
  {
    d->ClipNode->SetRedSliceClipState(state);
  }
}

//----------------------------------------------------------------------------
void qKivoClipNodeWidget::setYellowSliceClipState(int state)
{
  Q_D(qKivoClipNodeWidget);
  if (d->ClipNode)
  {
    d->ClipNode->SetYellowSliceClipState(state);
  }
}

//----------------------------------------------------------------------------
void qKivoClipNodeWidget::setGreenSliceClipState(int state)
{
  Q_D(qKivoClipNodeWidget);
  if (d->ClipNode)
  {
    d->ClipNode->SetGreenSliceClipState(state);
  }
}

//----------------------------------------------------------------------------
void qKivoClipNodeWidget::setClippingMethod(vtkKivoClipModelsNode::ClippingMethodType method)
{
  Q_D(qKivoClipNodeWidget);
  if (d->ClipNode)
  {
    d->ClipNode->SetClippingMethod(method);
  }
}

//----------------------------------------------------------------------------
void qKivoClipNodeWidget::updateWidgetFromKivo()
{
  Q_D(qKivoClipNodeWidget);
  vtkKivoClipModelsNode* node = d->ClipNode;
  // Without a node the controls keep what they last showed, just disabled.
  this->setEnabled(node != nullptr);
  if (!node)
  {
    return;
  }
  // Restored at the end rather than cleared, so a refresh nested in another one doesn't lift the
  // guard while the outer one is still setting controls.
  const bool wasRefreshing = d->Refreshing;
  // Without the guard, half-set controls would reach the node. Say the node has red at 1 while the
  // box is off and negative is chosen: ticking the box would write 2 before the positive side is
  // checked.
  d->Refreshing = true;
  // A type other than these two leaves both buttons as they were.
  if (node->GetClipType() == vtkKivoClipModelsNode::ClipUnion)
  {
    d->UnionRadioButton->setChecked(true);
  }
  else if (node->GetClipType() == vtkKivoClipModelsNode::ClipIntersection)
  {
    d->IntersectionRadioButton->setChecked(true);
  }
  qKivoClipNodeWidgetPrivate::showClipState(d->red(), node->GetRedSliceClipState());
  qKivoClipNodeWidgetPrivate::showClipState(d->yellow(), node->GetYellowSliceClipState());
  qKivoClipNodeWidgetPrivate::showClipState(d->green(), node->GetGreenSliceClipState());
  // Any method but Straight shows as ticked, yet clippingMethod() reads a ticked box as
  // WholeCells.
  d->WholeCellClippingCheckBox->setChecked(node->GetClippingMethod() !=
                                           vtkKivoClipModelsNode::Straight);
  d->Refreshing = wasRefreshing;
}

//----------------------------------------------------------------------------
void qKivoClipNodeWidget::updateNodeClipType()
{
  Q_D(qKivoClipNodeWidget);
  // Skipped during a refresh, when the value comes from the node already. The other updateNode
  // slots follow the same rule.
  if (!d->Refreshing)
  {
    this->setClipType(this->clipType());
  }
}

//----------------------------------------------------------------------------
void qKivoClipNodeWidget::updateNodeRedClipState()
{
  Q_D(qKivoClipNodeWidget);
  if (!d->Refreshing)
  {
    this->setRedSliceClipState(this->redSliceClipState());
  }
}

//----------------------------------------------------------------------------
void qKivoClipNodeWidget::updateNodeYellowClipState()
{
  Q_D(qKivoClipNodeWidget);
  if (!d->Refreshing)
  {
    this->setYellowSliceClipState(this->yellowSliceClipState());
  }
}

//----------------------------------------------------------------------------
void qKivoClipNodeWidget::updateNodeGreenClipState()
{
  Q_D(qKivoClipNodeWidget);
  if (!d->Refreshing)
  {
    this->setGreenSliceClipState(this->greenSliceClipState());
  }
}

//----------------------------------------------------------------------------
void qKivoClipNodeWidget::updateNodeClippingMethod()
{
  Q_D(qKivoClipNodeWidget);
  if (!d->Refreshing)
  {
    // A user's tick goes from here to the node as WholeCells, and clearing it as Straight.
    this->setClippingMethod(this->clippingMethod());
  }
}

#include "moc_qKivoClipNodeWidget.cpp"
