/*
 * Builds a slice view with its two controllers and forwards the widget's calls to them. The
 * controller bar holds what the getters read, such as the slice node, the logic and the image
 * connection, while label and colour go through the base class. The scene reaches the parts
 * through the kivoSceneChanged signal. An image connection goes to the bar first and reaches the
 * view through the bar's signal, and the view's size travels the other way, from view to bar.
 * init() must run from a constructor body, once d_ptr is set, because the parts are null until
 * then.
 */
#include "qKivoSliceWidget.h"

#include "qKivoSliceControllerWidget.h"
#include "qKivoSliceVerticalControllerWidget.h"
#include "qKivoSliceView.h"

#include <ctkVTKObject.h>

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QVBoxLayout>
#include <QWindow>

#include <vtkKivoScene.h>
#include <vtkKivoSliceLogic.h>
#include <vtkKivoSliceNode.h>
#include <vtkKivoSliceViewInteractorStyle.h>

//----------------------------------------------------------------------------
class qKivoSliceWidgetPrivate : public QObject
{
  Q_OBJECT
  QVTK_OBJECT
  Q_DECLARE_PUBLIC(qKivoSliceWidget);

protected:
  // The widget that owns this object through its d_ptr; it is not owned from here.
  qKivoSliceWidget* const q_ptr;

public:
  // The widget is still under construction when this runs, so only its address is kept. Work that
  // calls into the widget waits for init().
  explicit qKivoSliceWidgetPrivate(qKivoSliceWidget& object)
    : q_ptr(&object)
  {
  }
  // Ends the observation made in observeScene(), so a scene that lives on does not notify a
  // deleted object.
  ~qKivoSliceWidgetPrivate() override { this->qvtkDisconnectAll(); }

  // An override has to call this version or create the parts itself, since the widget's methods
  // use the part pointers without a null check.
  virtual void init();
  void setupUi();
  /// Moves the observation of the batch end from one scene to the other.
  void observeScene(vtkKivoScene* oldScene, vtkKivoScene* newScene)
  {
    // The old scene's observation is dropped in the same step, so the end of a batch in a scene no
    // longer shown has no effect here. A null newScene, as the destructor passes, leaves nothing
    // observed.
    this->qvtkReconnect(oldScene, newScene, vtkKivoScene::EndBatchProcessEvent,
                        SLOT(endProcessing()));
  }

  // The layouts and widgets below are null until setupUi() has run. Qt's parent-child ownership
  // deletes them with the widget, so they must not be deleted through these pointers.
  QVBoxLayout* verticalLayout_2 = nullptr;
  qKivoSliceControllerWidget* SliceController = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QFrame* frame = nullptr;
  QVBoxLayout* verticalLayout = nullptr;
  qKivoSliceView* SliceView = nullptr;
  qKivoSliceVerticalControllerWidget* SliceVerticalController = nullptr;
  // Which offset slider is in use. init() applies this initial value to both controllers, and
  // later changes go through the widget's setter, which keeps the value in step with what they
  // show.
  Qt::Orientation SliceOffsetSliderOrientation = Qt::Horizontal;

public Q_SLOTS:
  /// Gives the controller the view's size in device pixels.
  void setSliceViewSize(const QSize& size);
  // Serves the cases where the pixel ratio or the scene changes but the view's own size does not,
  // so that no resized signal arrives.
  void resetSliceViewSize();
  // observeScene() names this slot in a string, so renaming it breaks the connection at run time,
  // not at compile time.
  void endProcessing();
  void setImageDataConnection(vtkAlgorithmOutput* imageDataConnection);
};

//----------------------------------------------------------------------------
void qKivoSliceWidgetPrivate::setupUi()
{
  Q_Q(qKivoSliceWidget);
  // A name that is already set, as a derived widget may do before it calls init(), is kept.
  if (q->objectName().isEmpty())
  {
    q->setObjectName("qKivoSliceWidget");
  }
  q->resize(595, 351);
  q->setWindowTitle(qKivoSliceWidget::tr("qKivoSliceWidget"));

  this->verticalLayout_2 = new QVBoxLayout(q);
  this->verticalLayout_2->setObjectName("verticalLayout_2");
  this->verticalLayout_2->setSpacing(0);
  this->verticalLayout_2->setContentsMargins(0, 0, 0, 0);
  this->SliceController = new qKivoSliceControllerWidget(q);
  this->SliceController->setObjectName("SliceController");
  this->SliceController->setShowSliceOffsetSlider(true);
  this->verticalLayout_2->addWidget(this->SliceController);

  // Created without a parent; addLayout() below hands it to verticalLayout_2, which then owns it.
  this->horizontalLayout = new QHBoxLayout();
  this->horizontalLayout->setObjectName("horizontalLayout");
  this->verticalLayout_2->addLayout(this->horizontalLayout);
  this->frame = new QFrame(q);
  this->frame->setObjectName("frame");
  // The expanding vertical policy gives the frame, and the view inside it, the height that the bar
  // leaves over.
  this->frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  this->frame->setFrameShadow(QFrame::Raised);
  this->horizontalLayout->addWidget(this->frame);
  this->verticalLayout = new QVBoxLayout(this->frame);
  this->verticalLayout->setObjectName("verticalLayout");
  this->verticalLayout->setSpacing(0);
  this->verticalLayout->setContentsMargins(0, 0, 0, 0);
  this->SliceView = new qKivoSliceView(this->frame);
  this->SliceView->setObjectName("SliceView");
  this->SliceView->setProperty("renderEnabled", true);
  this->verticalLayout->addWidget(this->SliceView);
  this->SliceVerticalController = new qKivoSliceVerticalControllerWidget(q);
  this->SliceVerticalController->setObjectName("SliceVerticalController");
  // Starts opposite to the bar's slider, which matches the Horizontal default of
  // SliceOffsetSliderOrientation.
  this->SliceVerticalController->setShowSliceOffsetSlider(false);
  this->horizontalLayout->addWidget(this->SliceVerticalController);

  // Slots run in the order in which they were connected, so on a scene change the bar takes the
  // scene first, then the view, then the vertical controller. Reordering these connections changes
  // that sequence.
  QObject::connect(q, SIGNAL(kivoSceneChanged(vtkKivoScene*)), this->SliceController,
                   SLOT(setKivoScene(vtkKivoScene*)));
  QObject::connect(q, SIGNAL(kivoSceneChanged(vtkKivoScene*)), this->SliceView,
                   SLOT(setKivoScene(vtkKivoScene*)));
  QObject::connect(q, SIGNAL(kivoSceneChanged(vtkKivoScene*)), this->SliceVerticalController,
                   SLOT(setKivoScene(vtkKivoScene*)));
}

//----------------------------------------------------------------------------
void qKivoSliceWidgetPrivate::init()
{
  Q_Q(qKivoSliceWidget);
  // The view and its controllers reach Python as themselves.
  qRegisterMetaType<qKivoSliceView*>();
  qRegisterMetaType<qKivoSliceControllerWidget*>();
  qRegisterMetaType<qKivoSliceVerticalControllerWidget*>();
  this->setupUi();

  // The vertical controller and the interactor style get the bar's own logic, so that an offset
  // changed by slider or by mouse acts on one and the same slice.
  vtkKivoSliceLogic* logic = this->SliceController->sliceLogic();
  this->SliceVerticalController->setSliceLogic(logic);
  // If the view has no slice interactor style, only the two controllers share the logic.
  if (vtkKivoSliceViewInteractorStyle* style = this->SliceView->sliceViewInteractorStyle())
  {
    style->SetSliceLogic(logic);
  }

  // The signal carries Qt's logical pixels, so it goes through the private slot, which converts
  // them, and not straight to the bar.
  QObject::connect(this->SliceView, SIGNAL(resized(QSize)), this, SLOT(setSliceViewSize(QSize)));
  QObject::connect(this->SliceController, SIGNAL(imageDataConnectionChanged(vtkAlgorithmOutput*)),
                   this, SLOT(setImageDataConnection(vtkAlgorithmOutput*)));
  // Queued, so the render is scheduled from the event loop, after the code that emitted the
  // request has returned. The same holds for the vertical controller below.
  QObject::connect(this->SliceController, SIGNAL(renderRequested()), this->SliceView,
                   SLOT(scheduleRender()), Qt::QueuedConnection);
  QObject::connect(this->SliceVerticalController, SIGNAL(renderRequested()), this->SliceView,
                   SLOT(scheduleRender()), Qt::QueuedConnection);

  // Calls back into the widget, which reaches the controllers through its d_ptr; this is why
  // init() needs the parts created and d_ptr set by now.
  q->setSliceOffsetSliderOrientation(this->SliceOffsetSliderOrientation);
}

//----------------------------------------------------------------------------
void qKivoSliceWidgetPrivate::setSliceViewSize(const QSize& size)
{
  // The ratio is read on each call because the window can move to a screen with another one. At a
  // ratio of 1.5, a view of 400 x 301 is passed on as 600 x 452: 301 * 1.5 is 451.5, which qRound
  // takes up.
  const qreal ratio = this->SliceView->devicePixelRatioF();
  this->SliceController->setSliceViewSize(
    QSize(qRound(size.width() * ratio), qRound(size.height() * ratio)));
}

//----------------------------------------------------------------------------
void qKivoSliceWidgetPrivate::resetSliceViewSize()
{
  // Takes the view's current logical size and sends it down the same path as a real resize, so the
  // conversion stays in one place.
  this->setSliceViewSize(this->SliceView->size());
}

//----------------------------------------------------------------------------
void qKivoSliceWidgetPrivate::endProcessing()
{
  // The size is sent again after a batch, so that a slice node replaced or changed during it is
  // brought back to the size of the view on screen.
  this->resetSliceViewSize();
}

//----------------------------------------------------------------------------
void qKivoSliceWidgetPrivate::setImageDataConnection(vtkAlgorithmOutput* imageDataConnection)
{
  // Last step of the image path: the bar has announced a new connection, and the view now draws
  // from it.
  this->SliceView->setImageDataConnection(imageDataConnection);
}

//----------------------------------------------------------------------------
qKivoSliceWidget::qKivoSliceWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoSliceWidgetPrivate(*this))
{
  Q_D(qKivoSliceWidget);
  // Runs in the body because the initializer list must first have stored the private part in
  // d_ptr.
  d->init();
}

//----------------------------------------------------------------------------
qKivoSliceWidget::qKivoSliceWidget(qKivoSliceWidgetPrivate* pimpl, QWidget* parent)
  : Superclass(parent)
  , d_ptr(pimpl)
{
}

//----------------------------------------------------------------------------
qKivoSliceWidget::~qKivoSliceWidget()
{
  Q_D(qKivoSliceWidget);
  // The parts let go of the scene's events before they go.
  d->observeScene(this->kivoScene(), nullptr);
  // The private part is deleted right after this body, but the child widgets live until the
  // QWidget destructor deletes them. They are therefore detached from the scene by direct calls
  // here, while everything they are connected to still exists. The bar, whose logic the other two
  // share, comes last.
  d->SliceView->setKivoScene(nullptr);
  d->SliceVerticalController->setKivoScene(nullptr);
  d->SliceController->setKivoScene(nullptr);
}

//----------------------------------------------------------------------------
void qKivoSliceWidget::setKivoScene(vtkKivoScene* newScene)
{
  Q_D(qKivoSliceWidget);
  // Read before the base class call, which replaces the scene; afterwards the old one could no
  // longer be asked for and would stay observed.
  vtkKivoScene* oldScene = this->kivoScene();
  this->Superclass::setKivoScene(newScene);
  // The parts are not called here: they take the scene from kivoSceneChanged, as connected in
  // setupUi(). Only the batch observation has to be moved by hand.
  d->observeScene(oldScene, newScene);
}

//----------------------------------------------------------------------------
void qKivoSliceWidget::setKivoSliceNode(vtkKivoSliceNode* newSliceNode)
{
  Q_D(qKivoSliceWidget);
  // All three parts must be given the same node. The bar comes first, as it is the one that
  // kivoSliceNode() asks, so the widget already reports the new node while the other two are being
  // updated.
  d->SliceController->setKivoSliceNode(newSliceNode);
  d->SliceVerticalController->setKivoSliceNode(newSliceNode);
  d->SliceView->setKivoSliceNode(newSliceNode);
}

//----------------------------------------------------------------------------
void qKivoSliceWidget::setKivoAbstractViewNode(vtkKivoAbstractViewNode* newSliceNode)
{
  // A node of another class ends up as null, and SafeDownCast passes null through. The call still
  // goes on to setKivoSliceNode(), so the slice shown before is cleared and not kept.
  this->setKivoSliceNode(vtkKivoSliceNode::SafeDownCast(viewNodeOfClass(
    newSliceNode, "vtkKivoSliceNode",
    "virtual void qKivoSliceWidget::setKivoAbstractViewNode(vtkKivoAbstractViewNode *)")));
}

//----------------------------------------------------------------------------
vtkKivoSliceNode* qKivoSliceWidget::kivoSliceNode() const
{
  Q_D(const qKivoSliceWidget);
  // The widget stores no node of its own; the bar's node is the answer, also for
  // kivoAbstractViewNode().
  return d->SliceController->kivoSliceNode();
}

//----------------------------------------------------------------------------
vtkKivoAbstractViewNode* qKivoSliceWidget::kivoAbstractViewNode() const
{
  return this->kivoSliceNode();
}

//----------------------------------------------------------------------------
vtkKivoSliceCompositeNode* qKivoSliceWidget::kivoSliceCompositeNode() const
{
  Q_D(const qKivoSliceWidget);
  return d->SliceController->kivoSliceCompositeNode();
}

//----------------------------------------------------------------------------
vtkKivoSliceLogic* qKivoSliceWidget::sliceLogic() const
{
  Q_D(const qKivoSliceWidget);
  // This is the pointer that init() gave to the vertical controller and the interactor style, so
  // changes made through it concern them too.
  return d->SliceController->sliceLogic();
}

//----------------------------------------------------------------------------
vtkKivoAbstractLogic* qKivoSliceWidget::logic() const
{
  return this->sliceLogic();
}

//----------------------------------------------------------------------------
void qKivoSliceWidget::setSliceLogics(vtkCollection* logics)
{
  Q_D(qKivoSliceWidget);
  d->SliceController->setSliceLogics(logics);
}

//----------------------------------------------------------------------------
qKivoSliceControllerWidget* qKivoSliceWidget::sliceController() const
{
  Q_D(const qKivoSliceWidget);
  return d->SliceController;
}

//----------------------------------------------------------------------------
qKivoViewControllerBar* qKivoSliceWidget::controllerWidget() const
{
  return this->sliceController();
}

//----------------------------------------------------------------------------
qKivoSliceVerticalControllerWidget* qKivoSliceWidget::sliceVerticalController() const
{
  Q_D(const qKivoSliceWidget);
  return d->SliceVerticalController;
}

//----------------------------------------------------------------------------
qKivoSliceView* qKivoSliceWidget::sliceView() const
{
  Q_D(const qKivoSliceWidget);
  return d->SliceView;
}

//----------------------------------------------------------------------------
QWidget* qKivoSliceWidget::viewWidget() const
{
  return this->sliceView();
}

//----------------------------------------------------------------------------
vtkInteractorObserver* qKivoSliceWidget::interactorStyle() const
{
  return this->sliceView()->interactorStyle();
}

//----------------------------------------------------------------------------
vtkCornerAnnotation* qKivoSliceWidget::overlayCornerAnnotation() const
{
  return this->sliceView()->overlayCornerAnnotation();
}

//----------------------------------------------------------------------------
void qKivoSliceWidget::setSliceOrientation(const QString& orientation)
{
  Q_D(qKivoSliceWidget);
  // Orientation and view name are kept by the bar alone, so setter and getter both go there and
  // cannot disagree.
  d->SliceController->setSliceOrientation(orientation);
}

//----------------------------------------------------------------------------
QString qKivoSliceWidget::sliceOrientation() const
{
  Q_D(const qKivoSliceWidget);
  return d->SliceController->sliceOrientation();
}

//----------------------------------------------------------------------------
void qKivoSliceWidget::setSliceViewName(const QString& newSliceViewName)
{
  Q_D(qKivoSliceWidget);
  d->SliceController->setSliceViewName(newSliceViewName);
}

//----------------------------------------------------------------------------
QString qKivoSliceWidget::sliceViewName() const
{
  Q_D(const qKivoSliceWidget);
  return d->SliceController->sliceViewName();
}

//----------------------------------------------------------------------------
void qKivoSliceWidget::setSliceViewLabel(const QString& newSliceViewLabel)
{
  // Label and colour, unlike the view name, are handled by the base class, and the slice-specific
  // names are only another way to reach them.
  this->setViewLabel(newSliceViewLabel);
}

//----------------------------------------------------------------------------
QString qKivoSliceWidget::sliceViewLabel() const
{
  return this->viewLabel();
}

//----------------------------------------------------------------------------
void qKivoSliceWidget::setSliceViewColor(const QColor& newSliceViewColor)
{
  this->setViewColor(newSliceViewColor);
}

//----------------------------------------------------------------------------
QColor qKivoSliceWidget::sliceViewColor() const
{
  return this->viewColor();
}

//----------------------------------------------------------------------------
void qKivoSliceWidget::fitSliceToBackground()
{
  Q_D(qKivoSliceWidget);
  d->SliceController->fitSliceToBackground();
}

//----------------------------------------------------------------------------
void qKivoSliceWidget::setImageDataConnection(vtkAlgorithmOutput* newImageDataConnection)
{
  Q_D(qKivoSliceWidget);
  // Goes to the bar and not to the view. The view follows when the bar emits
  // imageDataConnectionChanged, so setting it on the view directly would leave
  // imageDataConnection() with the old value.
  d->SliceController->setImageDataConnection(newImageDataConnection);
}

//----------------------------------------------------------------------------
vtkAlgorithmOutput* qKivoSliceWidget::imageDataConnection() const
{
  Q_D(const qKivoSliceWidget);
  return d->SliceController->imageDataConnection();
}

//----------------------------------------------------------------------------
void qKivoSliceWidget::setSliceOffsetSliderOrientation(Qt::Orientation orientation)
{
  Q_D(qKivoSliceWidget);
  d->SliceOffsetSliderOrientation = orientation;
  // The two conditions are opposites, so exactly one offset slider is switched on: Horizontal
  // gives true for the bar and false for the vertical controller, Vertical the reverse.
  d->SliceController->setShowSliceOffsetSlider(orientation == Qt::Horizontal);
  d->SliceVerticalController->setShowSliceOffsetSlider(orientation != Qt::Horizontal);
}

//----------------------------------------------------------------------------
Qt::Orientation qKivoSliceWidget::sliceOffsetSliderOrientation() const
{
  Q_D(const qKivoSliceWidget);
  return d->SliceOffsetSliderOrientation;
}

//----------------------------------------------------------------------------
void qKivoSliceWidget::showEvent(QShowEvent* event)
{
  Q_D(qKivoSliceWidget);
  this->Superclass::showEvent(event);
  // Looks for the main window at show time, since the widget may have been created before that
  // window had a native handle.
  for (QWidget* widget : QApplication::topLevelWidgets())
  {
    QMainWindow* mainWindow = qobject_cast<QMainWindow*>(widget);
    if (!mainWindow)
    {
      continue;
    }
    // The handle is null until the native window exists; the connection is then left to a later
    // show event.
    if (QWindow* handle = mainWindow->windowHandle())
    {
      // A move to a screen with another pixel ratio can leave the logical size as it is, so the
      // device size is sent again. Show events repeat, and UniqueConnection keeps them from
      // stacking up further connections.
      QObject::connect(handle, SIGNAL(screenChanged(QScreen*)), d, SLOT(resetSliceViewSize()),
                       Qt::UniqueConnection);
    }
    // The search ends at the first main window, whether or not it had a handle.
    break;
  }
}

#include "moc_qKivoSliceWidget.cpp"
#include "qKivoSliceWidget.moc"
