/*
 * Builds a view's strip with a pin button, a label and a maximize button, and a panel that either
 * pops up from the pin button or stays open below the strip. init() creates the widgets and has to
 * run before the other methods use them. The view node drives the maximize button:
 * setKivoViewNode() observes the node, and updateWidgetFromKivoView() derives the button's
 * visibility, icon and tool tip from it. A click goes the other way, through maximizeView() to the
 * layout node, without touching the button. Pop-up handling is shared between setLayoutBehavior(),
 * which configures the panel, and the event filter, which opens it on hover.
 */
#include "qKivoViewControllerBar.h"
#include "qKivoViewControllerBar_p.h"

#include "ctkPopupWidget.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <vtkCommand.h>
#include <vtkKivoAbstractViewNode.h>
#include <vtkKivoLayoutNode.h>
#include <vtkKivoScene.h>

#include <memory>
#include <vector>

//----------------------------------------------------------------------------
qKivoViewControllerBarPrivate::qKivoViewControllerBarPrivate(qKivoViewControllerBar& object)
  : q_ptr(&object)
{
}

//----------------------------------------------------------------------------
qKivoViewControllerBarPrivate::~qKivoViewControllerBarPrivate()
{
  // Deleting a QObject also takes it off its parent's child list, so the bar does not delete these
  // objects a second time when it destroys its own children.
  delete this->PopupWidget;
  delete this->BarLayout;
  // The buttons and the label are the strip's children by now.
  delete this->BarWidget;
  delete this->Layout;
}

//----------------------------------------------------------------------------
void qKivoViewControllerBarPrivate::init()
{
  Q_Q(qKivoViewControllerBar);
  this->setParent(q);

  this->BarWidget = new QWidget(q);
  this->BarWidget->setObjectName("BarWidget");
  // setColor() paints the strip through the palette's Window brush, which shows because the
  // background is filled automatically.
  this->BarWidget->setAutoFillBackground(true);

  this->Layout = new QVBoxLayout(q);
  this->Layout->setSpacing(2);
  this->Layout->setContentsMargins(0, 0, 0, 0);

  // Created without a parent, because it belongs to BarWidget, which takes it over in setLayout()
  // below.
  this->BarLayout = new QHBoxLayout;
  this->BarLayout->setSpacing(2);
  QStyle* style = q->style();
  this->BarLayout->setContentsMargins(style->pixelMetric(QStyle::PM_LayoutLeftMargin), 0,
                                      style->pixelMetric(QStyle::PM_LayoutRightMargin), 0);

  // The pop-up has to exist before the pin button is set up, since it is the receiver of the
  // button's toggled() signal.
  this->PopupWidget = new ctkPopupWidget(q);
  this->setupPopupUi();

  this->PinButton = new QToolButton(q);
  this->PinButton->setObjectName("PinButton");
  this->PinButton->setCheckable(true);
  this->PinButton->setAutoRaise(true);
  QIcon pushPinIcon;
  // On is the checked state of the button, so the pushed-in pin appears while the pop-up is
  // pinned.
  pushPinIcon.addFile(":/Icons/PushPinIn.png", QSize(), QIcon::Normal, QIcon::On);
  pushPinIcon.addFile(":/Icons/PushPinOut.png", QSize(), QIcon::Normal, QIcon::Off);
  this->PinButton->setIcon(pushPinIcon);
  QObject::connect(this->PinButton, SIGNAL(toggled(bool)), this->PopupWidget, SLOT(pinPopup(bool)));
  // Sends the button's events through eventFilter() of this object, where hovering opens the
  // pop-up.
  this->PinButton->installEventFilter(this);
  this->BarLayout->addWidget(this->PinButton);

  this->ViewLabel = new QLabel(q);
  this->ViewLabel->setObjectName("ViewLabel");
  this->ViewLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  this->ViewLabel->setStyleSheet("color: black; background-color: transparent;");
  // Reserves the width of two capital letters, so the strip keeps its proportions when the label
  // is shorter or empty.
  this->ViewLabel->setMinimumWidth(
    this->ViewLabel->fontMetrics().horizontalAdvance(QStringLiteral("XX")));
  this->BarLayout->addWidget(this->ViewLabel);

  this->ViewMaximizeIcon = QIcon(":Icons/ViewMaximize.png");
  this->ViewRestoreIcon = QIcon(":Icons/ViewRestore.png");

  this->MaximizeViewButton = new QToolButton(q);
  this->MaximizeViewButton->setObjectName("MaximizeViewButton");
  this->MaximizeViewButton->setToolTip(tr("Maximize/restore view"));
  this->MaximizeViewButton->setAutoRaise(true);
  this->MaximizeViewButton->setIcon(this->ViewMaximizeIcon);
  this->BarLayout->addWidget(this->MaximizeViewButton);
  QObject::connect(this->MaximizeViewButton, SIGNAL(clicked()), q, SLOT(maximizeView()));

  this->BarLayout->addSpacing(5);

  // Installing the layout reparents the buttons and the label from the bar to BarWidget. The
  // destructor depends on this: deleting BarWidget takes them along.
  this->BarWidget->setLayout(this->BarLayout);
  this->Layout->addWidget(this->BarWidget);
}

//----------------------------------------------------------------------------
void qKivoViewControllerBarPrivate::setupPopupUi()
{
  // The pin button opens the pop-up (see eventFilter), not the whole bar.
  this->PopupWidget->setAutoShow(false);
  this->PopupWidget->setAutoHide(true);
  this->PopupWidget->setOrientation(Qt::Vertical);
  // Maximum makes the size hint the upper limit of the height, so the panel does not stretch when
  // it sits in the layout below the strip.
  this->PopupWidget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);
}

//----------------------------------------------------------------------------
bool qKivoViewControllerBarPrivate::eventFilter(QObject* watched, QEvent* event)
{
  // Hovering matters in Popup behaviour alone; otherwise the panel is already open below the
  // strip. The event goes on to the base class in either case, so opening the pop-up does not by
  // itself swallow it.
  if (watched == this->PinButton && event->type() == QEvent::Enter &&
      this->LayoutBehavior == qKivoViewControllerBar::Popup && this->PopupWidget)
  {
    this->PopupWidget->showPopup();
  }
  return this->Superclass::eventFilter(watched, event);
}

//----------------------------------------------------------------------------
void qKivoViewControllerBarPrivate::setColor(QColor barColor)
{
  this->BarColor = barColor;
  QPalette palette = this->BarWidget->palette();

  // Stops of value relative to the colour's, as on a lit, slightly rounded strip.
  static const struct
  {
    double Position;
    double Factor;
  } stops[] = { { 0.0, 358 },  { 0.15, 224 }, { 0.24, 213 }, { 0.65, 255 },
                { 0.71, 246 }, { 0.85, 253 }, { 1.0, 191 } };
  int hue = 0, saturation = 0, value = 0;
  // For a grey, getHsv() reports hue -1, which fromHsv() accepts, so a grey bar gets a grey
  // gradient.
  barColor.getHsv(&hue, &saturation, &value);
  // A colour of value 240 gives ratio 1, so the stops take their factors as they are, with 358
  // capped at 255. At value 120 the ratio is 0.5, and the stops run 179, 112, 106, 127, 123, 126
  // and 95.
  const double ratio = value / 240.0;
  QLinearGradient gradient(QPointF(0.0, 0.0), QPointF(0.0, 1.0));
  // Coordinates from 0 to 1 are stretched over the painted device, so the gradient follows the
  // strip's height without being rebuilt on a resize.
  gradient.setCoordinateMode(QGradient::StretchToDeviceMode);
  for (const auto& stop : stops)
  {
    // The cap is needed because fromHsv() rejects a value above 255 and would return an invalid
    // colour.
    const int stopValue = static_cast<int>(qMin(255.0, stop.Factor * ratio));
    gradient.setColorAt(stop.Position, QColor::fromHsv(hue, saturation, stopValue, 255));
  }

  palette.setBrush(QPalette::Window, QBrush(gradient));
  palette.setBrush(QPalette::Text, QBrush(Qt::black));
  this->BarWidget->setPalette(palette);
}

//----------------------------------------------------------------------------
QColor qKivoViewControllerBarPrivate::color() const
{
  return this->BarColor;
}

//----------------------------------------------------------------------------
bool qKivoViewControllerBarPrivate::takeKivoScene(vtkKivoScene* newScene, const char* refreshSlot,
                                                  const QList<QWidget*>& quietWidgets)
{
  Q_Q(qKivoViewControllerBar);
  if (newScene == q->kivoScene())
  {
    return false;
  }
  // Must come before the base class call below, while q->kivoScene() still returns the old scene
  // whose connection is to be dropped.
  q->qvtkReconnect(q->kivoScene(), newScene, vtkKivoScene::EndBatchProcessEvent, refreshSlot);
  std::vector<std::unique_ptr<QSignalBlocker>> blockers;
  for (QWidget* widget : quietWidgets)
  {
    // The blockers live until this method returns, so the given widgets emit nothing while the
    // base class switches scenes; each then restores the blocking state it found.
    blockers.emplace_back(new QSignalBlocker(widget));
  }
  // The qualified name calls the base class version directly, so an override that itself calls
  // takeKivoScene() is not entered again.
  q->qKivoWidget::setKivoScene(newScene);
  return true;
}

//----------------------------------------------------------------------------
QString qKivoViewControllerBarPrivate::layoutLabel(vtkKivoAbstractViewNode* viewNode,
                                                   const char* signature)
{
  if (!viewNode)
  {
    // The caller passes its own signature, so the message names the method that was used too early
    // and not this shared helper.
    qCritical() << signature << " failed: must set view node first";
    return QString();
  }
  return QString::fromUtf8(viewNode->GetLayoutLabel());
}

//----------------------------------------------------------------------------
void qKivoViewControllerBarPrivate::setLayoutLabel(vtkKivoAbstractViewNode* viewNode,
                                                   const QString& label, const char* signature)
{
  if (!viewNode)
  {
    qCritical() << signature << " failed: must set view node first";
    return;
  }
  viewNode->SetLayoutLabel(label.toUtf8().constData());
}

//----------------------------------------------------------------------------
qKivoViewControllerBar::qKivoViewControllerBar(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoViewControllerBarPrivate(*this))
{
  Q_D(qKivoViewControllerBar);
  // The constructor below, which takes a ready private object, does not do this; a class using it
  // has to see that init() runs.
  d->init();
}

//----------------------------------------------------------------------------
qKivoViewControllerBar::qKivoViewControllerBar(qKivoViewControllerBarPrivate* pimpl,
                                               QWidget* parent)
  : Superclass(parent)
  , d_ptr(pimpl)
{
}

//----------------------------------------------------------------------------
qKivoViewControllerBar::~qKivoViewControllerBar() = default;

//----------------------------------------------------------------------------
void qKivoViewControllerBar::setLayoutBehavior(LayoutBehavior behavior)
{
  Q_D(qKivoViewControllerBar);
  // Stored even when there is no pop-up to configure, since eventFilter() reads it as well.
  d->LayoutBehavior = behavior;
  if (!d->PopupWidget)
  {
    return;
  }
  d->PopupWidget->setAutoShow(false);
  if (behavior != Popup)
  {
    d->PopupWidget->setAutoHide(false);
    d->Layout->addWidget(d->PopupWidget);
    d->PinButton->hide();
    // An ordinary child below the strip, always open.
    d->PopupWidget->setActive(false);
    // Qt::ToolTip includes the window bit, so clearing it turns the panel from a separate window
    // into an embedded child. Changing window flags can hide a widget, which is why
    // pinPopup(true), which opens the panel, comes afterwards.
    d->PopupWidget->setWindowFlags(d->PopupWidget->windowFlags() & ~Qt::ToolTip);
    d->PopupWidget->pinPopup(true);
  }
  else
  {
    d->PopupWidget->setAutoHide(true);
    // Taken out of the layout before it becomes a window of its own again, so that the bar no
    // longer reserves room for it.
    d->Layout->removeWidget(d->PopupWidget);
    d->PopupWidget->setActive(true);
    d->PopupWidget->setWindowFlags(d->PopupWidget->windowFlags() | Qt::ToolTip);
    d->PinButton->show();
  }
}

//----------------------------------------------------------------------------
QLayout* qKivoViewControllerBar::barLayout()
{
  Q_D(qKivoViewControllerBar);
  return d->BarLayout;
}

//----------------------------------------------------------------------------
QWidget* qKivoViewControllerBar::barWidget()
{
  Q_D(qKivoViewControllerBar);
  return d->BarWidget;
}

//----------------------------------------------------------------------------
QToolButton* qKivoViewControllerBar::pinButton()
{
  Q_D(qKivoViewControllerBar);
  return d->PinButton;
}

//----------------------------------------------------------------------------
QLabel* qKivoViewControllerBar::viewLabel()
{
  Q_D(qKivoViewControllerBar);
  return d->ViewLabel;
}

//----------------------------------------------------------------------------
void qKivoViewControllerBar::setKivoViewNode(vtkKivoAbstractViewNode* viewNode)
{
  Q_D(qKivoViewControllerBar);
  // d->ViewNode must still be the old node here, so that its connection is replaced; it is updated
  // on the next line.
  this->qvtkReconnect(d->ViewNode, viewNode, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivoView()));
  d->ViewNode = viewNode;
  // Exchanging the nodes fires no modified event, so the button has to be refreshed explicitly.
  // This also covers a null node, for which the button is hidden.
  this->updateWidgetFromKivoView();
}

//----------------------------------------------------------------------------
vtkKivoAbstractViewNode* qKivoViewControllerBar::kivoViewNode() const
{
  Q_D(const qKivoViewControllerBar);
  return d->ViewNode;
}

//----------------------------------------------------------------------------
bool qKivoViewControllerBar::showMaximizeViewButton() const
{
  Q_D(const qKivoViewControllerBar);
  return d->ShowMaximizeViewButton;
}

//----------------------------------------------------------------------------
void qKivoViewControllerBar::setShowMaximizeViewButton(bool show)
{
  Q_D(qKivoViewControllerBar);
  d->ShowMaximizeViewButton = show;
  this->updateWidgetFromKivoView();
}

//----------------------------------------------------------------------------
void qKivoViewControllerBar::updateWidgetFromKivoView()
{
  Q_D(qKivoViewControllerBar);
  // Both flags stay false when there is no view node, which hides the button whatever
  // ShowMaximizeViewButton says.
  bool maximized = false;
  bool canBeMaximized = false;
  if (d->ViewNode)
  {
    d->ViewNode->GetMaximizedState(maximized, canBeMaximized);
  }
  const bool visible = canBeMaximized && d->ShowMaximizeViewButton;
  d->MaximizeViewButton->setVisible(visible);
  // The icon and tool tip of a hidden button may be out of date; they are set again by the update
  // that shows it.
  if (!visible)
  {
    return;
  }
  // The icon and tool tip describe what a click will do, not the present state: a maximized view
  // offers to restore.
  if (maximized)
  {
    d->MaximizeViewButton->setToolTip(tr("Restore view layout"));
    d->MaximizeViewButton->setIcon(d->ViewRestoreIcon);
  }
  else
  {
    d->MaximizeViewButton->setToolTip(tr("Maximize view"));
    d->MaximizeViewButton->setIcon(d->ViewMaximizeIcon);
  }
}

//----------------------------------------------------------------------------
void qKivoViewControllerBar::maximizeView()
{
  vtkKivoAbstractViewNode* viewNode = this->kivoViewNode();
  if (!viewNode)
  {
    qCritical() << Q_FUNC_INFO << ": Invalid view node.";
    return;
  }
  bool maximized = false;
  bool canBeMaximized = false;
  // The state is read afresh from the node and not inferred from the button's icon, so the click
  // toggles what the layout holds now. The same call supplies the layout node to be changed.
  vtkKivoLayoutNode* layoutNode = viewNode->GetMaximizedState(maximized, canBeMaximized);
  if (!layoutNode || !canBeMaximized)
  {
    return;
  }
  // The layout manager follows the layout node; the button follows at the node's next change.
  if (maximized)
  {
    layoutNode->RemoveMaximizedViewNode(viewNode);
  }
  else
  {
    layoutNode->AddMaximizedViewNode(viewNode);
  }
}

#include "moc_qKivoViewControllerBar.cpp"
