/*
 * Checks how a collapsible button and a web view hold a scene, and when the web view reloads its
 * page. The button shares ownership of its scene, while the view keeps a plain pointer and must
 * drop it when either side is destroyed. The web tests first let the initial page finish, then
 * drive the scene through a batch and count load signals. The environment for the web engine is
 * set in main() before the application object exists.
 */
#include "qKivoCollapsibleButton.h"
#include "qKivoExpandingWebView.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <vtkKivoScene.h>
#include <vtkNew.h>

// Lets a QVariant carry the pointer, which QSignalSpy needs to store the argument and
// value<vtkKivoScene*>() to read it back.
Q_DECLARE_METATYPE(vtkKivoScene*)

namespace
{
/// Waits until \a view has loaded the page it was given at construction.
bool waitForFirstPage(qKivoExpandingWebView& view)
{
  // The spy sees signals from its construction on, so call this before control returns to the
  // event loop after creating the view. True means that a load ended, whatever its bool argument
  // said; false means 20 seconds passed without one.
  QSignalSpy loaded(&view, SIGNAL(loadFinished(bool)));
  return loaded.count() > 0 || loaded.wait(20000);
}
} // namespace

class qKivoCollapsibleButtonWebViewTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();

  void collapsibleButtonHoldsItsScene();
  void webViewAnnouncesEachNewScene();
  void endOfBatchProcessingReloadsThePage();
  void disabledWebViewKeepsItsPage();
  void destroyedWebViewLetsGoOfItsScene();
  void webViewOutlivingItsSceneHoldsNone();
  void webViewTakesAllTheRoomOffered();
};

//----------------------------------------------------------------------------
void qKivoCollapsibleButtonWebViewTest::initTestCase()
{
  // The spies use string-based SIGNAL() signatures, whose argument types are looked up by name. Qt
  // Test runs this slot before the test slots, so the name is known to each spy.
  qRegisterMetaType<vtkKivoScene*>("vtkKivoScene*");
}

//----------------------------------------------------------------------------
void qKivoCollapsibleButtonWebViewTest::collapsibleButtonHoldsItsScene()
{
  qKivoCollapsibleButton button;
  QSignalSpy changed(&button, SIGNAL(kivoSceneChanged(vtkKivoScene*)));
  vtkKivoScene* scene = vtkKivoScene::New();
  button.setKivoScene(scene);
  // Setting the same scene again must be silent: the count below stays at 1.
  button.setKivoScene(scene);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(button.kivoScene(), scene);
  // The button keeps the scene alive on its own.
  scene->Delete();
  QCOMPARE(button.kivoScene()->GetReferenceCount(), 1);
  // This releases the last reference, so the local pointer must not be used from here on.
  button.setKivoScene(nullptr);
  QCOMPARE(changed.count(), 2);
  QVERIFY(!button.kivoScene());
}

//----------------------------------------------------------------------------
void qKivoCollapsibleButtonWebViewTest::webViewAnnouncesEachNewScene()
{
  vtkNew<vtkKivoScene> scene;
  qKivoExpandingWebView view;
  QSignalSpy changed(&view, SIGNAL(kivoSceneChanged(vtkKivoScene*)));
  view.setKivoScene(scene);
  view.setKivoScene(scene);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(view.kivoScene(), scene.GetPointer());
  // A plain pointer: the view does not keep the scene alive.
  QCOMPARE(scene->GetReferenceCount(), 1);
  view.setKivoScene(nullptr);
  QCOMPARE(changed.count(), 2);
}

//----------------------------------------------------------------------------
void qKivoCollapsibleButtonWebViewTest::endOfBatchProcessingReloadsThePage()
{
  vtkNew<vtkKivoScene> scene;
  qKivoExpandingWebView view;
  // Without this wait the signals of the first page would be counted as a reload by the spies
  // below.
  QVERIFY(waitForFirstPage(view));
  view.setKivoScene(scene);
  QSignalSpy started(&view, SIGNAL(loadStarted()));
  QSignalSpy loaded(&view, SIGNAL(loadFinished(bool)));

  scene->StartState(vtkKivoScene::BatchProcessState);
  // Runs the event loop for a while, so that a reload begun during the batch would show up in the
  // count.
  QTest::qWait(200);
  QCOMPARE(started.count(), 0);

  scene->EndState(vtkKivoScene::BatchProcessState);
  QVERIFY(loaded.wait(20000));
  QCOMPARE(loaded.count(), 1);
  QCOMPARE(loaded.at(0).at(0).toBool(), true);
  QCOMPARE(view.title(), QString("Scene"));
  // A second reload queued behind the first would start in this time and raise the count to 2.
  QTest::qWait(200);
  QCOMPARE(started.count(), 1);
}

//----------------------------------------------------------------------------
void qKivoCollapsibleButtonWebViewTest::disabledWebViewKeepsItsPage()
{
  vtkNew<vtkKivoScene> scene;
  qKivoExpandingWebView view;
  QVERIFY(waitForFirstPage(view));
  view.setKivoScene(scene);
  // Disabled after the scene is set, so it is the disabled state, not a missing scene, that holds
  // the reload back.
  view.setEnabled(false);
  QSignalSpy started(&view, SIGNAL(loadStarted()));
  scene->StartState(vtkKivoScene::BatchProcessState);
  scene->EndState(vtkKivoScene::BatchProcessState);
  QTest::qWait(300);
  QCOMPARE(started.count(), 0);
  QVERIFY(view.title() != "Scene");
}

//----------------------------------------------------------------------------
void qKivoCollapsibleButtonWebViewTest::destroyedWebViewLetsGoOfItsScene()
{
  vtkNew<vtkKivoScene> scene;
  QScopedPointer<qKivoExpandingWebView> view(new qKivoExpandingWebView);
  view->setKivoScene(scene);
  QVERIFY(scene->HasObserver(vtkKivoScene::EndBatchProcessEvent));
  // The spy outlives the view and keeps what it recorded, so the signal sent during destruction
  // can be read afterwards.
  QSignalSpy changed(view.data(), SIGNAL(kivoSceneChanged(vtkKivoScene*)));
  view.reset();
  QCOMPARE(changed.count(), 1);
  QCOMPARE(changed.at(0).at(0).value<vtkKivoScene*>(), static_cast<vtkKivoScene*>(nullptr));
  QVERIFY(!scene->HasObserver(vtkKivoScene::StartBatchProcessEvent));
  QVERIFY(!scene->HasObserver(vtkKivoScene::EndBatchProcessEvent));
  // Ending a batch after the view is gone reaches nothing.
  scene->StartState(vtkKivoScene::BatchProcessState);
  scene->EndState(vtkKivoScene::BatchProcessState);
}

//----------------------------------------------------------------------------
void qKivoCollapsibleButtonWebViewTest::webViewOutlivingItsSceneHoldsNone()
{
  qKivoExpandingWebView view;
  vtkKivoScene* scene = vtkKivoScene::New();
  view.setKivoScene(scene);
  // Drops the only reference, since the view takes none: the scene is destroyed while the view is
  // still set to it.
  scene->Delete();
  QCOMPARE(view.kivoScene(), static_cast<vtkKivoScene*>(nullptr));

  // The next scene is taken and observed even at the freed address.
  vtkNew<vtkKivoScene> next;
  QSignalSpy changed(&view, SIGNAL(kivoSceneChanged(vtkKivoScene*)));
  view.setKivoScene(next);
  // A view still holding the old pointer could take a new scene at the same address for the one it
  // has, and announce nothing.
  QCOMPARE(changed.count(), 1);
  QCOMPARE(view.kivoScene(), next.GetPointer());
  QVERIFY(next->HasObserver(vtkKivoScene::EndBatchProcessEvent));
}

//----------------------------------------------------------------------------
void qKivoCollapsibleButtonWebViewTest::webViewTakesAllTheRoomOffered()
{
  QWidget window;
  QVBoxLayout* layout = new QVBoxLayout(&window);
  // With margins the layout would keep part of the 640 by 480 for itself and the final size
  // comparison would fail.
  layout->setContentsMargins(0, 0, 0, 0);
  qKivoExpandingWebView* view = new qKivoExpandingWebView;
  layout->addWidget(view);
  // QSize(-1, -1) is Qt's invalid size: the view states no preferred size and leaves its growth to
  // the size policy.
  QCOMPARE(view->sizeHint(), QSize(-1, -1));
  QCOMPARE(view->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  QCOMPARE(view->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
  window.resize(640, 480);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTRY_COMPARE(view->size(), QSize(640, 480));
}

int main(int argc, char* argv[])
{
  // Chromium's sandbox refuses to run as root, and Xvfb offers no GPU.
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
  {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
  {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  }
  QApplication app(argc, argv);
  qKivoCollapsibleButtonWebViewTest test;
  // The exit code is the result of qExec(), which is 0 when no test failed.
  return QTest::qExec(&test, argc, argv);
}

#include "qKivoCollapsibleButtonWebViewTest.moc"
