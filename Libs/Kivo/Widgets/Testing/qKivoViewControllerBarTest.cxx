/*
 * Exercises the controller bar and the view widget base through real widgets and, where a node
 * matters, a real scene. Tests drive one side and read the other: a colour set on the bar's
 * private object is read from the strip's palette, a click on the maximize button from the layout
 * node, a widget property from the view node. Node changes reach the bar through the node's
 * modified event, so the maximize test fires it by hand. Each test builds its own widgets, so no
 * widget state passes between tests.
 */
#include "qKivoViewControllerBar.h"

#include "qKivoAbstractViewWidget.h"
#include "qKivoViewControllerBar_p.h"
#include "qKivoViewTesting.h"

#include "ctkPopupWidget.h"
#include "ctkVTKRenderView.h"
#include "halvaneWarningCollector.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QRegularExpression>
#include <QSurfaceFormat>
#include <QTest>
#include <QToolButton>

#include <QVTKOpenGLNativeWidget.h>

#include <vtkKivoLayoutNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoViewNode.h>
#include <vtkNew.h>

namespace
{
/// A scene whose layout node lays out one 3D view node; the scene holds both.
vtkKivoViewNode* addViewWithLayout(vtkKivoScene* scene)
{
  // vtkNew drops its reference when the function returns, so both nodes live on through the
  // scene's references alone. The returned pointer is borrowed: use it no longer than the scene.
  vtkNew<vtkKivoLayoutNode> layoutNode;
  scene->AddNode(layoutNode);
  vtkNew<vtkKivoViewNode> viewNode;
  viewNode->SetLayoutName("1");
  return vtkKivoViewNode::SafeDownCast(scene->AddNode(viewNode));
}

// Finds the first layout node by class. In a scene that later gains a second one, this is still
// the node from addViewWithLayout(), because that was added first.
vtkKivoLayoutNode* layoutNodeOf(vtkKivoScene* scene)
{
  return vtkKivoLayoutNode::SafeDownCast(scene->GetFirstNodeByClass("vtkKivoLayoutNode"));
}

bool isMaximized(vtkKivoAbstractViewNode* viewNode)
{
  bool maximized = false, canBeMaximized = false;
  viewNode->GetMaximizedState(maximized, canBeMaximized);
  return maximized;
}
} // namespace

/// The controller bar's strip, pop-up and maximize button, and the view widget base's label,
/// colour and render pauses.
class qKivoViewControllerBarTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void stripGradientFollowsTheColorValue_data();
  void stripGradientFollowsTheColorValue();
  void colorIsInvalidBeforeItIsSet();
  void panelPinsThePopupBelowTheStrip();
  void popupOpensWhenThePointerEntersThePin();
  void maximizeButtonFollowsTheViewNode();
  void maximizeWithoutViewNodeIsReported();

  void viewWithoutNodeAnswersGreyAndEmpty();
  void viewColorAndLabelLiveInTheNode();
  void renderPausesNest();
  void pausingAViewThatIsNoVTKViewDoesNothing();
};

void qKivoViewControllerBarTest::stripGradientFollowsTheColorValue_data()
{
  QTest::addColumn<int>("value");
  QTest::addColumn<QList<int>>("stopValues");
  // At value 240 the first stop is cut to 255. The row for 120 shows what was lost: its first stop
  // is 179, whose double, 358, would not fit. The second stop halves from 224 to 112; the third
  // halves from 213 to 106.5 and is stored as 106.
  QTest::newRow("value 240 tops out at 255")
    << 240 << QList<int>{ 255, 224, 213, 255, 246, 253, 191 };
  QTest::newRow("value 120 is scaled by half, truncated")
    << 120 << QList<int>{ 179, 112, 106, 127, 123, 126, 95 };
}

void qKivoViewControllerBarTest::stripGradientFollowsTheColorValue()
{
  QFETCH(int, value);
  QFETCH(QList<int>, stopValues);
  qKivoViewControllerBar bar;
  // The private object is a QObject child of the bar, which lets the test reach setColor() and
  // color() without a public accessor.
  qKivoViewControllerBarPrivate* d = bar.findChild<qKivoViewControllerBarPrivate*>();
  QVERIFY(d);
  const QColor color = QColor::fromHsv(30, 200, value);
  d->setColor(color);
  QCOMPARE(d->color(), color);

  const QPalette palette = bar.barWidget()->palette();
  const QGradient* gradient = palette.brush(QPalette::Window).gradient();
  QVERIFY(gradient);
  QCOMPARE(gradient->type(), QGradient::LinearGradient);
  // In this mode coordinates run from 0 to 1 over the painted device, so a final stop of (0, 1)
  // lies at the bottom edge whatever size the strip has.
  QCOMPARE(gradient->coordinateMode(), QGradient::StretchToDeviceMode);
  QCOMPARE(static_cast<const QLinearGradient*>(gradient)->finalStop(), QPointF(0.0, 1.0));
  QList<int> values;
  for (const QGradientStop& stop : gradient->stops())
  {
    values << stop.second.value();
    QCOMPARE(stop.second.hue(), 30);
    QCOMPARE(stop.second.saturation(), 200);
  }
  QCOMPARE(values, stopValues);
  QCOMPARE(gradient->stops().first().first, 0.0);
  QCOMPARE(gradient->stops().last().first, 1.0);
  QCOMPARE(palette.brush(QPalette::Text).color(), QColor(Qt::black));
}

void qKivoViewControllerBarTest::colorIsInvalidBeforeItIsSet()
{
  qKivoViewControllerBar bar;
  qKivoViewControllerBarPrivate* d = bar.findChild<qKivoViewControllerBarPrivate*>();
  QVERIFY(d);
  QVERIFY(!d->color().isValid());
}

void qKivoViewControllerBarTest::panelPinsThePopupBelowTheStrip()
{
  qKivoTestControllerBar bar;
  bar.resize(240, 80);
  bar.show();
  QVERIFY(QTest::qWaitForWindowExposed(&bar));
  ctkPopupWidget* popup = bar.findChild<ctkPopupWidget*>();
  QVERIFY(popup);
  QVERIFY(popup->isWindow());

  // Panel turns the pop-up from a window of its own into an embedded child widget, so its geometry
  // becomes relative to its parent and can be compared with the strip's.
  bar.setLayoutBehavior(qKivoViewControllerBar::Panel);
  QVERIFY(bar.pinButton()->isHidden());
  QVERIFY(popup->isPinned());
  QVERIFY(!popup->isWindow());
  QVERIFY(popup->isVisible());
  // Retries while events are processed, since the layout may place the pop-up after
  // setLayoutBehavior() has returned.
  QTRY_VERIFY(popup->geometry().top() >= bar.barWidget()->geometry().bottom());
  // Entering where the pin was opens nothing more: the panel is already there.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(bar.pinButton(), &enter);
  QVERIFY(!popup->isWindow());

  bar.setLayoutBehavior(qKivoViewControllerBar::Popup);
  QVERIFY(!bar.pinButton()->isHidden());
  QVERIFY(popup->isWindow());
  QVERIFY(popup->isPinned());
}

void qKivoViewControllerBarTest::popupOpensWhenThePointerEntersThePin()
{
  qKivoTestControllerBar bar;
  bar.resize(240, 30);
  bar.show();
  QVERIFY(QTest::qWaitForWindowExposed(&bar));
  ctkPopupWidget* popup = bar.findChild<ctkPopupWidget*>();
  QVERIFY(!popup->isVisible());
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(bar.pinButton(), &enter);
  QVERIFY(popup->isVisible());
  QVERIFY(popup->findChild<QLabel*>());
}

void qKivoViewControllerBarTest::maximizeButtonFollowsTheViewNode()
{
  qKivoViewControllerBar bar;
  QToolButton* button = bar.findChild<QToolButton*>("MaximizeViewButton");
  QVERIFY(button);
  // The bar is not shown in this test, so isVisible() would be false throughout; isHidden()
  // reports the button's own hidden flag. A new bar shows the button although it has no node yet,
  // while setting a null node explicitly hides it.
  QVERIFY(!button->isHidden());
  QCOMPARE(button->toolTip(), QString("Maximize/restore view"));
  bar.setKivoViewNode(nullptr);
  QVERIFY(button->isHidden());

  vtkNew<vtkKivoScene> scene;
  vtkKivoViewNode* viewNode = addViewWithLayout(scene);
  bar.setKivoViewNode(viewNode);
  QVERIFY(!button->isHidden());
  QCOMPARE(button->toolTip(), QString("Maximize view"));
  const qint64 maximizeIcon = button->icon().cacheKey();

  button->click();
  QVERIFY(isMaximized(viewNode));
  QCOMPARE(layoutNodeOf(scene)->GetMaximizedViewNode(0), viewNode);
  // The button follows the view node; in a layout its relayout changes it.
  QCOMPARE(button->toolTip(), QString("Maximize view"));
  viewNode->Modified();
  QCOMPARE(button->toolTip(), QString("Restore view layout"));
  QVERIFY(button->icon().cacheKey() != maximizeIcon);

  button->click();
  QVERIFY(!isMaximized(viewNode));
  viewNode->Modified();
  QCOMPARE(button->toolTip(), QString("Maximize view"));

  bar.setShowMaximizeViewButton(false);
  QVERIFY(button->isHidden());
  bar.setShowMaximizeViewButton(true);
  QVERIFY(!button->isHidden());

  // A view of another layout cannot be maximized.
  vtkNew<vtkKivoLayoutNode> otherLayout;
  scene->AddNode(otherLayout);
  viewNode->SetParentLayoutNodeID(otherLayout->GetID());
  QVERIFY(button->isHidden());
  bar.maximizeView();
  // The view was restored earlier, so a count of zero shows that maximizeView() itself refused,
  // not merely that the button was out of reach.
  QCOMPARE(layoutNodeOf(scene)->GetNumberOfMaximizedViewNodes(), 0);
}

void qKivoViewControllerBarTest::maximizeWithoutViewNodeIsReported()
{
  qKivoViewControllerBar bar;
  // ignoreMessage() must come before the call. The text has to match in full, and the test fails
  // if the message does not arrive, so this checks the report as well as silencing it.
  QTest::ignoreMessage(QtCriticalMsg,
                       "void qKivoViewControllerBar::maximizeView() : Invalid view node.");
  bar.maximizeView();
}

void qKivoViewControllerBarTest::viewWithoutNodeAnswersGreyAndEmpty()
{
  qKivoTestViewWidget widget(nullptr, false);
  QTest::ignoreMessage(
    QtWarningMsg,
    "virtual QColor qKivoAbstractViewWidget::viewColor() const  failed: view node is invalid");
  const QColor color = widget.property("viewColor").value<QColor>();
  QCOMPARE(color, QColor(127, 127, 127));
  QCOMPARE(color.alpha(), 255);

  QTest::ignoreMessage(
    QtWarningMsg,
    "virtual QString qKivoAbstractViewWidget::viewLabel() const  failed: view node is invalid");
  QVERIFY(widget.property("viewLabel").toString().isEmpty());

  // A pattern replaces the exact text here because the signature in the message also holds the
  // parameter list.
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("qKivoAbstractViewWidget::setViewLabel.* failed: view "
                                          "node is invalid"));
  widget.setViewLabel("A");
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("qKivoAbstractViewWidget::setViewColor.* failed: view "
                                          "node is invalid"));
  widget.setViewColor(Qt::red);
  QVERIFY(!widget.logic());
}

void qKivoViewControllerBarTest::viewColorAndLabelLiveInTheNode()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoViewNode* viewNode = addViewWithLayout(scene);
  qKivoTestViewWidget widget(nullptr, false);
  widget.setKivoAbstractViewNode(viewNode);

  // The node takes three components, so the alpha of 0.5 is lost and the colour reads back opaque.
  // As eight-bit channels, 0.2, 0.4 and 0.6 are 51, 102 and 153.
  widget.setProperty("viewColor", QColor::fromRgbF(0.2, 0.4, 0.6, 0.5));
  double nodeColor[3];
  viewNode->GetLayoutColor(nodeColor);
  QCOMPARE(nodeColor[0], 0.2);
  QCOMPARE(nodeColor[1], 0.4);
  QCOMPARE(nodeColor[2], 0.6);
  const QColor color = widget.viewColor();
  QCOMPARE(color.alphaF(), 1.0);
  QCOMPARE(color.rgb(), QColor::fromRgbF(0.2, 0.4, 0.6).rgb());

  // Two- and three-byte UTF-8 sequences make a conversion through Latin-1 or ASCII along the way
  // show up as a mismatch.
  const QString label = QString::fromUtf8("Vue axiale \xc3\xa9\xe8\xa7\x86\xe5\x9b\xbe");
  widget.setViewLabel(label);
  QCOMPARE(widget.viewLabel(), label);
  QCOMPARE(QString::fromUtf8(viewNode->GetLayoutLabel()), label);
  // The bar follows the node.
  QCOMPARE(widget.controllerWidget()->viewLabel()->text(), label);
}

void qKivoViewControllerBarTest::renderPausesNest()
{
  qKivoTestViewWidget widget;
  ctkVTKRenderView* view = widget.renderView();
  QVERIFY(view);
  // A pause adds one to the view's counter and a resume takes one away, so pauses from different
  // callers can overlap: the count goes 2, 1, 0.
  widget.setRenderPaused(true);
  widget.setRenderPaused(true);
  QCOMPARE(view->pauseRenderCount(), 2);
  widget.setRenderPaused(false);
  QCOMPARE(view->pauseRenderCount(), 1);
  widget.setRenderPaused(false);
  QCOMPARE(view->pauseRenderCount(), 0);
}

void qKivoViewControllerBarTest::pausingAViewThatIsNoVTKViewDoesNothing()
{
  qKivoTestViewWidget widget(nullptr, false);
  halvaneWarningCollector warnings;
  widget.setRenderPaused(true);
  // One resume more than there were pauses: without a VTK view there is no counter to unbalance,
  // and no warning is expected.
  widget.resumeRender();
  widget.resumeRender();
  QVERIFY(!widget.renderView());
  QVERIFY(warnings.warnings().isEmpty());
}

int main(int argc, char* argv[])
{
  // The default surface format has to be set before the QApplication exists so that OpenGL
  // contexts created later use it, which is why main() is written out instead of using QTEST_MAIN.
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  qKivoViewControllerBarTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qKivoViewControllerBarTest.moc"
