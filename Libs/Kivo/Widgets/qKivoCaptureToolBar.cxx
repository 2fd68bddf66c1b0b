/*
 * Builds a tool bar of two actions and a menu button, and keeps their enabled state in step with a
 * scene and a 3D view node. Both constructors run the private init(), which creates the controls
 * and turns action clicks into the tool bar's own signals. The two setters store their argument
 * first and then call updateWidgetFromKivo(), which works from the stored values alone. Capturing
 * itself is left to whoever receives the signals.
 */
#include "qKivoCaptureToolBar.h"

#include "qKivoSceneViewMenu.h"

#include <QAction>
#include <QToolButton>

#include <vtkKivoScene.h>
#include <vtkKivoViewNode.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

//----------------------------------------------------------------------------
class qKivoCaptureToolBarPrivate
{
  Q_DECLARE_PUBLIC(qKivoCaptureToolBar);

public:
  explicit qKivoCaptureToolBarPrivate(qKivoCaptureToolBar& object)
    : q_ptr(&object)
  {
  }

  void init();
  void updateWidgetFromKivo();

  // Not owned: the tool bar owns this object through d_ptr, so the pointer holds for the object's
  // whole life.
  qKivoCaptureToolBar* q_ptr;
  bool PopupsTimeOut = false;
  QAction* ScreenshotAction = nullptr;
  QAction* SceneViewAction = nullptr;
  qKivoSceneViewMenu* SceneViewMenu = nullptr;
  vtkWeakPointer<vtkKivoViewNode> ActiveKivoThreeDViewNode;
  // A strong reference, unlike the view node above: the scene stays alive until another one is set
  // or the tool bar goes.
  vtkSmartPointer<vtkKivoScene> KivoScene;
};

//----------------------------------------------------------------------------
void qKivoCaptureToolBarPrivate::init()
{
  Q_Q(qKivoCaptureToolBar);

  this->ScreenshotAction = new QAction(q);
  this->ScreenshotAction->setObjectName("ScreenshotAction");
  this->ScreenshotAction->setIcon(QIcon(":/Icons/ViewCapture.png"));
  this->ScreenshotAction->setText(qKivoCaptureToolBar::tr("Screenshot"));
  this->ScreenshotAction->setToolTip(
    qKivoCaptureToolBar::tr("Capture a screenshot of the full layout, 3D view or slice views. "
                            "Use File, Save to save the image."));
  // Signal to signal: the checked flag of triggered() is dropped, as the receiving signal takes no
  // argument.
  QObject::connect(this->ScreenshotAction, &QAction::triggered, q,
                   &qKivoCaptureToolBar::screenshotButtonClicked);
  q->addAction(this->ScreenshotAction);

  this->SceneViewAction = new QAction(q);
  this->SceneViewAction->setObjectName("SceneViewAction");
  this->SceneViewAction->setIcon(QIcon(":/Icons/ViewCamera.png"));
  this->SceneViewAction->setText(qKivoCaptureToolBar::tr("Scene view"));
  this->SceneViewAction->setToolTip(qKivoCaptureToolBar::tr("Capture and name a scene view."));
  QObject::connect(this->SceneViewAction, &QAction::triggered, q,
                   &qKivoCaptureToolBar::sceneViewButtonClicked);
  q->addAction(this->SceneViewAction);

  QToolButton* restoreButton = new QToolButton(q);
  restoreButton->setObjectName("RestoreViewButton");
  restoreButton->setText(qKivoCaptureToolBar::tr("Restore view"));
  restoreButton->setIcon(QIcon(":/Icons/ViewCameraSelect.png"));
  restoreButton->setToolTip(qKivoCaptureToolBar::tr("Restore or delete saved scene views."));
  // The button is the menu's parent because setMenu() doesn't take ownership; this way the menu is
  // deleted with the button.
  this->SceneViewMenu = new qKivoSceneViewMenu(restoreButton);
  restoreButton->setMenu(this->SceneViewMenu);
  // The button has no command of its own, so a press opens the menu at once.
  restoreButton->setPopupMode(QToolButton::InstantPopup);
  q->addWidget(restoreButton);
  // The button follows the tool bar's text and icon style, as the actions do.
  QObject::connect(q, &QToolBar::toolButtonStyleChanged, restoreButton,
                   &QToolButton::setToolButtonStyle);
}

//----------------------------------------------------------------------------
void qKivoCaptureToolBarPrivate::updateWidgetFromKivo()
{
  Q_Q(qKivoCaptureToolBar);
  // A disabled tool bar disables its buttons too, so a screenshot needs both: with a view node but
  // no scene, the action is enabled yet its button can't be pressed.
  q->setEnabled(this->KivoScene != nullptr);
  this->ScreenshotAction->setEnabled(this->ActiveKivoThreeDViewNode != nullptr);
}

//----------------------------------------------------------------------------
qKivoCaptureToolBar::qKivoCaptureToolBar(const QString& title, QWidget* parent)
  : Superclass(title, parent)
  , d_ptr(new qKivoCaptureToolBarPrivate(*this))
{
  Q_D(qKivoCaptureToolBar);
  d->init();
}

//----------------------------------------------------------------------------
qKivoCaptureToolBar::qKivoCaptureToolBar(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoCaptureToolBarPrivate(*this))
{
  Q_D(qKivoCaptureToolBar);
  d->init();
}

//----------------------------------------------------------------------------
qKivoCaptureToolBar::~qKivoCaptureToolBar() = default;

//----------------------------------------------------------------------------
bool qKivoCaptureToolBar::popupsTimeOut() const
{
  Q_D(const qKivoCaptureToolBar);
  return d->PopupsTimeOut;
}

//----------------------------------------------------------------------------
void qKivoCaptureToolBar::setPopupsTimeOut(bool flag)
{
  Q_D(qKivoCaptureToolBar);
  d->PopupsTimeOut = flag;
}

//----------------------------------------------------------------------------
void qKivoCaptureToolBar::setKivoScene(vtkKivoScene* newScene)
{
  Q_D(qKivoCaptureToolBar);
  // The same scene again leaves the menu and the enabled state untouched.
  if (newScene == d->KivoScene)
  {
    return;
  }
  d->KivoScene = newScene;
  d->SceneViewMenu->setKivoScene(newScene);
  d->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
void qKivoCaptureToolBar::setActiveKivoThreeDViewNode(vtkKivoViewNode* newActiveKivoThreeDViewNode)
{
  Q_D(qKivoCaptureToolBar);
  // No early return for an unchanged node: each call works out the enabled state afresh, which is
  // how a node deleted meanwhile gets noticed.
  d->ActiveKivoThreeDViewNode = newActiveKivoThreeDViewNode;
  d->updateWidgetFromKivo();
}

#include "moc_qKivoCaptureToolBar.cpp"
