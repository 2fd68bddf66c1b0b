/*
 * Couples a vertical slider to a slice logic. Slider signals are queued and reach the logic
 * through moveSlice(); the logic's ModifiedEvent comes back to onSliceLogicModifiedEvent(), which
 * sets the slider's range, step and value with its signals blocked and then asks for a render. The
 * slice node is not stored here but asked from the logic. Scene, logic and selection node have to
 * change together, so setSliceLogic() and setKivoSliceNode() pass a scene they find on to
 * setKivoScene(), which updates the rest.
 */
#include "qKivoSliceVerticalControllerWidget.h"

#include "qKivoSliceControllerWidget_p.h"
#include "qKivoSliderWidget.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

#include <vtkKivoApplicationLogic.h>
#include <vtkKivoScene.h>
#include <vtkKivoSelectionNode.h>
#include <vtkKivoSliceLogic.h>
#include <vtkKivoSliceNode.h>
#include <vtkKivoSliceViewDisplayableManagerFactory.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

//----------------------------------------------------------------------------
class qKivoSliceVerticalControllerWidgetPrivate
{
  Q_DECLARE_PUBLIC(qKivoSliceVerticalControllerWidget);

protected:
  // The public widget, which owns this object through d_ptr.
  qKivoSliceVerticalControllerWidget* const q_ptr;

public:
  explicit qKivoSliceVerticalControllerWidgetPrivate(qKivoSliceVerticalControllerWidget& object)
    : q_ptr(&object)
  {
  }

  // Calls setupUi(), connects the slider and installs a first slice logic, in that order.
  void init();
  // Builds the layout and the slider in code; there is no form file behind this widget.
  void setupUi();

  QVBoxLayout* verticalLayout = nullptr;
  // A child of the public widget, like the layout, so Qt deletes both with it.
  qKivoSliderWidget* SliceVerticalOffsetSlider = nullptr;
  // Holds a reference, so a logic shared with another widget stays alive as long as it is used
  // here.
  vtkSmartPointer<vtkKivoSliceLogic> SliceLogic;
  // Takes no reference; setKivoScene() looks it up again for each new scene.
  vtkWeakPointer<vtkKivoSelectionNode> SelectionNode;
  // The resolution as given to the setter, not the step the slider ends up with.
  double SliceOffsetResolution = 1.0;
  // The requested state, kept apart from the actual visibility, which also depends on the parents.
  bool ShowSliceOffsetSlider = true;
};

//----------------------------------------------------------------------------
void qKivoSliceVerticalControllerWidgetPrivate::setupUi()
{
  Q_Q(qKivoSliceVerticalControllerWidget);
  // A name set earlier by the caller is kept.
  if (q->objectName().isEmpty())
  {
    q->setObjectName("qKivoSliceVerticalControllerWidget");
  }
  // Stays disabled until a refresh finds a logic that has a slice node.
  q->setEnabled(false);
  // The width given here is temporary: init() fixes it to 12 pixels at the end.
  q->resize(84, 319);
  q->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  q->setMinimumSize(0, 0);
  q->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  q->setWindowTitle(qKivoSliceVerticalControllerWidget::tr("Vertical Slice Controller"));

  this->verticalLayout = new QVBoxLayout(q);
  this->verticalLayout->setObjectName("verticalLayout");
  this->verticalLayout->setContentsMargins(0, 0, 0, 0);
  this->SliceVerticalOffsetSlider = new qKivoSliderWidget(q);
  this->SliceVerticalOffsetSlider->setObjectName("SliceVerticalOffsetSlider");
  this->SliceVerticalOffsetSlider->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  // The groove is 12 pixels wide, the same as the fixed width set in init(), so it fills the
  // widget from side to side. Change both numbers together.
  this->SliceVerticalOffsetSlider->setStyleSheet(
    "QSlider::groove:vertical { background-color: black; margin: 0px 0px 0px 0px; "
    "border: none; width: 12px; }\n"
    "QSlider::handle:vertical { background-color: rgba(200, 200, 200, 200); border-width: 1px; "
    "margin-top: -5px; margin-bottom: -5px; height: 50px; border-radius: 5px; }\n"
    "QSlider::handle:vertical:hover { background-color: rgba(150, 150, 150, 200); "
    "border-radius: 5px; }\n"
    "QSlider::handle:vertical:pressed { background-color: rgba(0, 150, 150, 200); "
    "border-radius: 5px; }");
  // Leaves just the bar, as a number field would not fit into 12 pixels.
  this->SliceVerticalOffsetSlider->setSpinBoxVisible(false);
  this->SliceVerticalOffsetSlider->setQuantity("length");
  this->SliceVerticalOffsetSlider->setOrientation(Qt::Vertical);
  this->verticalLayout->addWidget(this->SliceVerticalOffsetSlider);
  // Hands the widget's scene on to the slider, so setKivoScene() does not need to do it.
  QObject::connect(q, SIGNAL(kivoSceneChanged(vtkKivoScene*)), this->SliceVerticalOffsetSlider,
                   SLOT(setKivoScene(vtkKivoScene*)));
}

//----------------------------------------------------------------------------
void qKivoSliceVerticalControllerWidgetPrivate::init()
{
  Q_Q(qKivoSliceVerticalControllerWidget);
  this->setupUi();

  // Separates the two signals connected below: while the handle is dragged the slider reports
  // valueIsChanging(), and valueChanged() follows when it is released.
  this->SliceVerticalOffsetSlider->setTracking(false);
  this->SliceVerticalOffsetSlider->setToolTip(
    qKivoSliceVerticalControllerWidget::tr("Slice distance from RAS origin"));
  // Goes through the setter so that the default in the field and the real visibility agree from
  // the start.
  q->setShowSliceOffsetSlider(this->ShowSliceOffsetSlider);

  // Both connections are queued, so the slice moves after the slider has finished handling its own
  // event. Queued calls to one receiver run in the order they were posted, so the last tracking
  // call cannot arrive after the final value. Making just one of them direct would lose that
  // order.
  QObject::connect(this->SliceVerticalOffsetSlider, SIGNAL(valueChanged(double)), q,
                   SLOT(setSliceOffsetValue(double)), Qt::QueuedConnection);
  QObject::connect(this->SliceVerticalOffsetSlider, SIGNAL(valueIsChanging(double)), q,
                   SLOT(trackSliceOffsetValue(double)), Qt::QueuedConnection);

  // The widget works without a logic from outside. setSliceLogic() stores a reference, so the
  // object outlives this local pointer; a later call with another logic releases it.
  vtkSmartPointer<vtkKivoSliceLogic> logic = vtkSmartPointer<vtkKivoSliceLogic>::New();
  logic->SetKivoApplicationLogic(
    vtkKivoSliceViewDisplayableManagerFactory::GetInstance()->GetKivoApplicationLogic());
  // Comes after the application logic is set, so the logic is already equipped when it is first
  // observed and queried.
  q->setSliceLogic(logic);

  // Overrides the width from setupUi(); the height stays free to grow with the view.
  q->setFixedWidth(12);
}

//----------------------------------------------------------------------------
qKivoSliceVerticalControllerWidget::qKivoSliceVerticalControllerWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoSliceVerticalControllerWidgetPrivate(*this))
{
  Q_D(qKivoSliceVerticalControllerWidget);
  d->init();
}

//----------------------------------------------------------------------------
qKivoSliceVerticalControllerWidget::~qKivoSliceVerticalControllerWidget() = default;

//----------------------------------------------------------------------------
vtkKivoSliceLogic* qKivoSliceVerticalControllerWidget::sliceLogic() const
{
  Q_D(const qKivoSliceVerticalControllerWidget);
  return d->SliceLogic;
}

//----------------------------------------------------------------------------
void qKivoSliceVerticalControllerWidget::setSliceLogic(vtkKivoSliceLogic* newSliceLogic)
{
  Q_D(qKivoSliceVerticalControllerWidget);
  // The same logic again, or null twice, needs no new connection and no refresh.
  if (d->SliceLogic == newSliceLogic)
  {
    return;
  }
  // Needs the old logic to move the observation away from it, so it precedes the assignment. The
  // assignment may also release the last reference to the old logic.
  this->qvtkReconnect(d->SliceLogic, newSliceLogic, vtkCommand::ModifiedEvent,
                      SLOT(onSliceLogicModifiedEvent()));
  d->SliceLogic = newSliceLogic;
  // A null logic, or one that has no scene yet, leaves the widget's scene as it is.
  if (d->SliceLogic && d->SliceLogic->GetKivoScene())
  {
    this->setKivoScene(d->SliceLogic->GetKivoScene());
  }
  // Called last, so the scene and the selection node are in place when the refresh computes the
  // slider step. With a null logic it disables the widget.
  this->onSliceLogicModifiedEvent();
}

//----------------------------------------------------------------------------
vtkKivoSliceNode* qKivoSliceVerticalControllerWidget::kivoSliceNode() const
{
  Q_D(const qKivoSliceVerticalControllerWidget);
  // Asked anew each time, so a node changed directly on the logic is reported as well.
  return d->SliceLogic ? d->SliceLogic->GetSliceNode() : nullptr;
}

//----------------------------------------------------------------------------
void qKivoSliceVerticalControllerWidget::setKivoSliceNode(vtkKivoSliceNode* newSliceNode)
{
  Q_D(qKivoSliceVerticalControllerWidget);
  // The node lives in the logic, so without one there is nowhere to put it and the call has no
  // effect.
  if (!d->SliceLogic)
  {
    return;
  }
  // Null is passed on too and takes the node away from the logic. There is no direct refresh here:
  // the slider and the enabled state follow from the logic's ModifiedEvent.
  d->SliceLogic->SetSliceNode(newSliceNode);
  // The scene is taken over from the node if it has one; a null node does not clear the widget's
  // scene.
  if (newSliceNode && newSliceNode->GetScene())
  {
    this->setKivoScene(newSliceNode->GetScene());
  }
}

//----------------------------------------------------------------------------
void qKivoSliceVerticalControllerWidget::setKivoScene(vtkKivoScene* newScene)
{
  Q_D(qKivoSliceVerticalControllerWidget);
  // Stops repeated calls, such as those from setSliceLogic() and setKivoSliceNode() when the scene
  // is already the current one.
  if (newScene == this->kivoScene())
  {
    return;
  }
  if (d->SliceLogic)
  {
    d->SliceLogic->SetKivoScene(newScene);
  }
  // The selection node is found by its fixed singleton ID. It becomes null when the scene is null
  // or holds no such node.
  d->SelectionNode =
    newScene
      ? vtkKivoSelectionNode::SafeDownCast(newScene->GetNodeByID("vtkKivoSelectionNodeSingleton"))
      : nullptr;
  // The base class comes last, so that whoever reacts to its scene change finds the logic and the
  // selection node already on the new scene.
  this->Superclass::setKivoScene(newScene);
}

//----------------------------------------------------------------------------
void qKivoSliceVerticalControllerWidget::setSliceOffsetRange(double min, double max)
{
  Q_D(qKivoSliceVerticalControllerWidget);
  d->SliceVerticalOffsetSlider->setRange(min, max);
}

//----------------------------------------------------------------------------
void qKivoSliceVerticalControllerWidget::setSliceOffsetResolution(double resolution)
{
  Q_D(qKivoSliceVerticalControllerWidget);
  // Stored unchanged, so sliceOffsetResolution() returns exactly what was passed in, whatever step
  // the helper derives from it.
  d->SliceOffsetResolution = resolution;
  // The scene and the selection node are read at the time of the call; after either changes, the
  // step stays as it was until this setter runs again, as it does in each successful refresh.
  qKivoSliceControllerWidgetPrivate::setSliderStep(d->SliceVerticalOffsetSlider, this->kivoScene(),
                                                   d->SelectionNode, resolution);
}

//----------------------------------------------------------------------------
double qKivoSliceVerticalControllerWidget::sliceOffsetResolution() const
{
  Q_D(const qKivoSliceVerticalControllerWidget);
  return d->SliceOffsetResolution;
}

//----------------------------------------------------------------------------
void qKivoSliceVerticalControllerWidget::setSliceOffsetValue(double offset)
{
  Q_D(qKivoSliceVerticalControllerWidget);
  // True ends the interaction: this is the final position after a drag or a single step.
  qKivoSliceControllerWidgetPrivate::moveSlice(d->SliceLogic, offset, true);
}

//----------------------------------------------------------------------------
void qKivoSliceVerticalControllerWidget::trackSliceOffsetValue(double offset)
{
  Q_D(qKivoSliceVerticalControllerWidget);
  // False keeps the interaction open, since more positions or the final one will follow.
  qKivoSliceControllerWidgetPrivate::moveSlice(d->SliceLogic, offset, false);
}

//----------------------------------------------------------------------------
void qKivoSliceVerticalControllerWidget::setShowSliceOffsetSlider(bool show)
{
  Q_D(qKivoSliceVerticalControllerWidget);
  d->ShowSliceOffsetSlider = show;
  // The slider is hidden explicitly as well, so it has to be shown again through this setter and
  // not just by showing the widget.
  d->SliceVerticalOffsetSlider->setVisible(show);
  this->setVisible(show);
}

//----------------------------------------------------------------------------
bool qKivoSliceVerticalControllerWidget::showSliceOffsetSlider() const
{
  Q_D(const qKivoSliceVerticalControllerWidget);
  // Returns the request and not isVisible(), which would be false whenever a parent is hidden.
  return d->ShowSliceOffsetSlider;
}

//----------------------------------------------------------------------------
qKivoSliderWidget* qKivoSliceVerticalControllerWidget::sliceVerticalOffsetSlider() const
{
  Q_D(const qKivoSliceVerticalControllerWidget);
  // The widget keeps ownership; callers must not delete the slider.
  return d->SliceVerticalOffsetSlider;
}

//----------------------------------------------------------------------------
void qKivoSliceVerticalControllerWidget::onSliceLogicModifiedEvent()
{
  Q_D(qKivoSliceVerticalControllerWidget);
  // Runs before the early return below, so losing the logic or its node disables the widget even
  // though the slider is left alone.
  this->setEnabled(d->SliceLogic && d->SliceLogic->GetSliceNode());
  // Starting values for the call below. When it fails, the function returns before they are used,
  // and the slider keeps its previous range and position, with no render requested.
  double range[2] = { -1.0, 1.0 };
  double resolution = 1.0;
  if (!d->SliceLogic || !d->SliceLogic->GetSliceOffsetRangeResolution(range, resolution))
  {
    return;
  }
  {
    // A refresh never feeds back into the logic.
    const QSignalBlocker blocker(d->SliceVerticalOffsetSlider);
    // The range goes before the value, because a slider limits a value to its current range. With
    // an old range of -1 to 1, an offset of 40 set first would end up as 1.
    this->setSliceOffsetRange(range[0], range[1]);
    // Also updates the stored resolution, replacing one set earlier by a caller.
    this->setSliceOffsetResolution(resolution);
    d->SliceVerticalOffsetSlider->setValue(d->SliceLogic->GetSliceOffset());
  }
  // Sent after each successful refresh, whether or not the slider's numbers changed.
  emit this->renderRequested();
}

#include "moc_qKivoSliceVerticalControllerWidget.cpp"
