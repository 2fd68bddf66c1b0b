/*
 * Checks when ctkVTKAbstractView and ctkVTKRenderView really render, and what ctk::grabVTKWidget()
 * returns for widgets that contain them. The scheduling tests show a view, let it settle, and only
 * then attach a ctkRenderCounter to its render window, so that the renders caused by showing it
 * are not counted. They compare the count directly after a call to see what happened at once, and
 * through ctkRendersSettleAt() to see what follows later. The grab tests look for a red sphere at
 * known pixels.
 */
#include "ctkVTKAbstractView.h"
#include "ctkVTKRenderView.h"
#include "ctkVTKViewTestUtilities.h"
#include "ctkVTKWidgetsUtils.h"

#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSurfaceFormat>
#include <QVBoxLayout>

#include <vtkActor.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

namespace
{
const QSize ViewSize(120, 100);

/// A render view showing a red sphere filling its middle.
void addRedSphere(ctkVTKRenderView& view)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetThetaResolution(24);
  sphere->SetPhiResolution(24);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(sphere->GetOutputPort());
  vtkNew<vtkActor> actor;
  actor->SetMapper(mapper);
  actor->GetProperty()->SetColor(1, 0, 0);
  // Ambient light alone gives a flat red without shading, so the colour tests hold at any point of
  // the sphere.
  actor->GetProperty()->SetAmbient(1.0);
  actor->GetProperty()->SetDiffuse(0.0);
  view.renderer()->AddActor(actor);
  view.renderer()->ResetCamera();
}

/// A container filled by a render view showing a red sphere, shown at 160 x 160.
ctkVTKRenderView* showSphereViewIn(QWidget& container)
{
  QVBoxLayout* layout = new QVBoxLayout(&container);
  ctkVTKRenderView* view = new ctkVTKRenderView;
  layout->addWidget(view);
  addRedSphere(*view);
  return ctkShowAndSettle(container, QSize(160, 160)) ? view : nullptr;
}

bool isRed(const QColor& color)
{
  return color.red() > 200 && color.green() < 60 && color.blue() < 60;
}
} // namespace

/// Render scheduling, pausing and enabling of the views, their multisamples, and the grab of
/// widgets holding views.
class ctkVTKAbstractViewTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void init();
  void requestsOfOnePassGiveOneRender();
  void pausedRequestsRenderOnceAtTheLastResume_data();
  void pausedRequestsRenderOnceAtTheLastResume();
  void resumeWithoutPauseWarnsAndStaysAtZero();
  void disabledViewDropsRequests();
  void hiddenViewRendersWhenShown();
  void scheduledRenderNeverRunsOnADestroyedView_data();
  void scheduledRenderNeverRunsOnADestroyedView();
  void multiSamplesApplyToWindowsCreatedAfterwards_data();
  void multiSamplesApplyToWindowsCreatedAfterwards();
  void grabShowsTheRenderingsOfViews();
  void grabOfARectangleTakesOnlyThatPart();
  void grabOfAHiddenWidgetRendersNothing();
  void grabOfNoWidgetIsNull();
};

void ctkVTKAbstractViewTest::init()
{
  // The setting is static and therefore shared by all views. The multisample test leaves it at 4
  // or -1, so it is put back to 0 before each test.
  ctkVTKAbstractView::setMultiSamples(0);
}

void ctkVTKAbstractViewTest::requestsOfOnePassGiveOneRender()
{
  ctkVTKAbstractView view;
  QVERIFY(ctkShowAndSettle(view, ViewSize));
  ctkRenderCounter renders(view.renderWindow());
  for (int i = 0; i < 10; ++i)
  {
    view.scheduleRender();
  }
  // Still 0 directly after ten requests: scheduling only notes the request, and the single render
  // comes once events are processed.
  QCOMPARE(renders.Count, 0);
  QVERIFY(ctkRendersSettleAt(renders, 1));

  // A forced render renders at once and takes the place of a scheduled one.
  view.scheduleRender();
  view.forceRender();
  // One render from before plus the forced one, already done when forceRender() returns. If the
  // scheduled request had survived, the count would go on to 3.
  QCOMPARE(renders.Count, 2);
  QVERIFY(ctkRendersSettleAt(renders, 2));
}

void ctkVTKAbstractViewTest::pausedRequestsRenderOnceAtTheLastResume_data()
{
  QTest::addColumn<bool>("forced");
  QTest::newRow("scheduled requests render at the next pass") << false;
  QTest::newRow("a forced request renders at the resume") << true;
}

// Pauses nest: after two calls the first resume only lowers the count from 2 to 1, and rendering
// waits for the second. The two or three requests made meanwhile shrink to one render, and a
// forced request among them decides only how soon it comes.
void ctkVTKAbstractViewTest::pausedRequestsRenderOnceAtTheLastResume()
{
  QFETCH(bool, forced);
  ctkVTKAbstractView view;
  QVERIFY(ctkShowAndSettle(view, ViewSize));
  ctkRenderCounter renders(view.renderWindow());

  view.pauseRender();
  view.pauseRender();
  QCOMPARE(view.pauseRenderCount(), 2);
  view.scheduleRender();
  view.scheduleRender();
  if (forced)
  {
    view.forceRender();
  }
  // Even forceRender() is held back during a pause.
  QVERIFY(ctkRendersSettleAt(renders, 0));

  view.resumeRender();
  QCOMPARE(view.pauseRenderCount(), 1);
  QVERIFY(ctkRendersSettleAt(renders, 0));

  view.resumeRender();
  QCOMPARE(view.pauseRenderCount(), 0);
  if (forced)
  {
    // Checked before any events run: a forced request renders inside the last resumeRender().
    QCOMPARE(renders.Count, 1);
  }
  QVERIFY(ctkRendersSettleAt(renders, 1));

  // Nothing was pending the second time: resuming renders nothing.
  view.pauseRender();
  view.resumeRender();
  QVERIFY(ctkRendersSettleAt(renders, 1));
}

void ctkVTKAbstractViewTest::resumeWithoutPauseWarnsAndStaysAtZero()
{
  ctkVTKAbstractView view;
  // The expected warning has to be announced before the call that causes it; the test also fails
  // if the warning never comes.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("resumeRender.*failed"));
  view.resumeRender();
  QCOMPARE(view.pauseRenderCount(), 0);
  view.pauseRender();
  // Had the surplus resume taken the count to -1, this pause would bring it to 0 instead of 1.
  QCOMPARE(view.pauseRenderCount(), 1);
}

// Requests made while rendering is off are dropped and not saved up, whether scheduled, forced or
// made within a pause. Enabling the view again therefore renders nothing until a new request
// comes.
void ctkVTKAbstractViewTest::disabledViewDropsRequests()
{
  ctkVTKAbstractView view;
  QVERIFY(ctkShowAndSettle(view, ViewSize));
  ctkRenderCounter renders(view.renderWindow());

  // A request already scheduled is dropped too.
  view.scheduleRender();
  view.setRenderEnabled(false);
  QVERIFY(!view.renderEnabled());
  view.scheduleRender();
  view.forceRender();
  view.pauseRender();
  view.scheduleRender();
  view.resumeRender();
  QVERIFY(ctkRendersSettleAt(renders, 0));

  // Switching on renders nothing by itself.
  view.setRenderEnabled(true);
  QVERIFY(ctkRendersSettleAt(renders, 0));

  view.scheduleRender();
  QVERIFY(ctkRendersSettleAt(renders, 1));
}

void ctkVTKAbstractViewTest::hiddenViewRendersWhenShown()
{
  ctkVTKAbstractView view;
  QVERIFY(ctkShowAndSettle(view, ViewSize));
  view.hide();
  // Attached after hide(), so the count starts with the requests made on the hidden view, where
  // even a forced one must not render.
  ctkRenderCounter renders(view.renderWindow());
  view.forceRender();
  view.scheduleRender();
  QVERIFY(ctkRendersSettleAt(renders, 0));
  view.show();
  // Showing the window may cause more than one render, so only a lower limit is checked.
  QTRY_VERIFY(renders.Count >= 1);
}

void ctkVTKAbstractViewTest::scheduledRenderNeverRunsOnADestroyedView_data()
{
  QTest::addColumn<bool>("withParent");
  QTest::newRow("view deleted") << false;
  QTest::newRow("view deleted with its parent") << true;
}

// Deletes the view with a request still pending, either directly or through its parent, and then
// lets events run. A request that outlived its view would show up as a render of the window, or
// crash.
void ctkVTKAbstractViewTest::scheduledRenderNeverRunsOnADestroyedView()
{
  QFETCH(bool, withParent);
  QWidget* parent = new QWidget;
  QVBoxLayout* layout = new QVBoxLayout(parent);
  // The guarded pointer becomes null whichever way the view is deleted, which is what the check
  // after the deletion relies on.
  QPointer<ctkVTKRenderView> view = new ctkVTKRenderView;
  layout->addWidget(view);
  addRedSphere(*view);
  QVERIFY(ctkShowAndSettle(*parent, ViewSize));
  // The window outlives the view, as when a script holds it.
  vtkSmartPointer<vtkRenderWindow> window = view->renderWindow();
  ctkRenderCounter renders(window);
  view->scheduleRender();
  if (!withParent)
  {
    delete view;
  }
  delete parent;
  QVERIFY(view.isNull());
  QVERIFY(ctkRendersSettleAt(renders, 0));
}

void ctkVTKAbstractViewTest::multiSamplesApplyToWindowsCreatedAfterwards_data()
{
  QTest::addColumn<int>("setting");
  QTest::addColumn<int>("expected");
  QTest::newRow("off") << 0 << 0;
  QTest::newRow("four samples") << 4 << 4;
  // A negative expected value stands for any positive number of samples, since the largest count
  // depends on the graphics driver.
  QTest::newRow("largest offered") << -1 << -1;
}

void ctkVTKAbstractViewTest::multiSamplesApplyToWindowsCreatedAfterwards()
{
  QFETCH(int, setting);
  QFETCH(int, expected);
  // Created while the setting is still the 0 from init(). It must keep that value after the
  // setting changes, because the setting is read when a view's window is made.
  ctkVTKAbstractView before;
  const int samplesBefore = before.renderWindow()->GetMultiSamples();
  QCOMPARE(samplesBefore, 0);

  ctkVTKAbstractView::setMultiSamples(setting);
  QCOMPARE(ctkVTKAbstractView::multiSamples(), setting);
  ctkVTKAbstractView after;
  if (expected < 0)
  {
    QVERIFY(after.renderWindow()->GetMultiSamples() > 0);
  }
  else
  {
    QCOMPARE(after.renderWindow()->GetMultiSamples(), expected);
  }
  QCOMPARE(before.renderWindow()->GetMultiSamples(), samplesBefore);
  // A view with this setting must also be able to show itself, not merely report the number.
  QVERIFY(ctkShowAndSettle(after, ViewSize));
}

void ctkVTKAbstractViewTest::grabShowsTheRenderingsOfViews()
{
  QWidget container;
  QLabel* label = new QLabel("Sphere", &container);
  ctkVTKRenderView* view = showSphereViewIn(container);
  QVERIFY(view);
  static_cast<QVBoxLayout*>(container.layout())->insertWidget(0, label);
  // Inserting the label above the view changes the layout, so the container has to settle again
  // before the view's geometry is read.
  QVERIFY(ctkShowAndSettle(container, QSize(160, 160)));

  const QImage image = ctk::grabVTKWidget(&container);
  QCOMPARE(image.size(), container.size() * container.devicePixelRatioF());
  const QPoint centre = view->geometry().center();
  QVERIFY2(isRed(image.pixelColor(centre)), qPrintable(image.pixelColor(centre).name()));
  // The label is there too, on the window's own background.
  QVERIFY(!isRed(image.pixelColor(5, 5)));
  image.save("grab.png");
}

void ctkVTKAbstractViewTest::grabOfARectangleTakesOnlyThatPart()
{
  QWidget container;
  ctkVTKRenderView* view = showSphereViewIn(container);
  QVERIFY(view);

  const QPoint centre = view->geometry().center();
  // The square reaches from 10 pixels before the centre to 9 past it, so pixel (10, 10) of the
  // grab is the view's centre. Pixel (0, 0) lies about 14 pixels away, still within the sphere.
  const QRect middle(centre - QPoint(10, 10), QSize(20, 20));
  const QImage image = ctk::grabVTKWidget(&container, middle);
  QCOMPARE(image.size(), QSize(20, 20));
  QVERIFY(isRed(image.pixelColor(10, 10)));
  QVERIFY(isRed(image.pixelColor(0, 0)));

  // The corner of the container holds no sphere.
  const QImage corner = ctk::grabVTKWidget(&container, QRect(0, 0, 8, 8));
  QCOMPARE(corner.size(), QSize(8, 8));
  QVERIFY(!isRed(corner.pixelColor(2, 2)));
}

// A hidden container still gives a picture of its full size, but the grab must not make the view
// render.
void ctkVTKAbstractViewTest::grabOfAHiddenWidgetRendersNothing()
{
  QWidget container;
  ctkVTKRenderView* view = showSphereViewIn(container);
  QVERIFY(view);
  container.hide();
  ctkRenderCounter renders(view->renderWindow());

  const QImage image = ctk::grabVTKWidget(&container);
  QVERIFY(!image.isNull());
  QCOMPARE(image.size(), QSize(160, 160));
  QCOMPARE(renders.Count, 0);
}

void ctkVTKAbstractViewTest::grabOfNoWidgetIsNull()
{
  // Without a widget the result is a null image, with or without a rectangle, so callers can test
  // for it using isNull().
  QVERIFY(ctk::grabVTKWidget(nullptr).isNull());
  QVERIFY(ctk::grabVTKWidget(nullptr, QRect(0, 0, 10, 10)).isNull());
}

int main(int argc, char* argv[])
{
  // Set before the application object is created, so that the views' OpenGL contexts get the
  // format VTK needs.
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  ctkVTKAbstractViewTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ctkVTKAbstractViewTest.moc"
