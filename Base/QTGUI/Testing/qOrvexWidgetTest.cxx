/*
 * Checks how a qOrvexWidget holds and announces its scene, using Qt Test. The data-driven test
 * feeds rows of starting state and next scene into one body, which counts kivoSceneChanged
 * emissions with a signal spy. The other tests use two local helper classes to cover a widget that
 * inherits the scene holder along two paths and the delivery of VTK events to Qt slots, and a
 * plain widget to cover logic lookups when no GUI application exists.
 */
#include "qOrvexWidget.h"

#include "qOrvexAbstractModuleRepresentation.h"

#include <vtkKivoScene.h>

#include <vtkCommand.h>
#include <vtkNew.h>

#include <QSignalSpy>
#include <QTest>

// Lets a QVariant carry the pointer, which value<vtkKivoScene*>() needs when the recorded signal
// argument is read back.
Q_DECLARE_METATYPE(vtkKivoScene*)

namespace
{
/// Counts the ModifiedEvents of an observed VTK object.
class qTestObservingWidget : public qOrvexWidget
{
  Q_OBJECT
public:
  void observe(vtkObject* object)
  {
    this->qvtkConnect(object, vtkCommand::ModifiedEvent, SLOT(onModified()));
  }
  int Modifications = 0;
public Q_SLOTS:
  void onModified() { ++this->Modifications; }
};

/// A panel reaches the scene holder through the widget and through the representation.
class qTestPanel
  : public qOrvexWidget
  , public qOrvexAbstractModuleRepresentation
{
public:
  void setup() override {}
};
} // namespace

class qOrvexWidgetTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Registration by name at run time lets QSignalSpy store the signal's pointer argument; it must
  // happen before the first spy is created.
  void initTestCase() { qRegisterMetaType<vtkKivoScene*>(); }
  void sceneChangeIsAnnounced_data();
  void sceneChangeIsAnnounced();
  void oneSceneForAllBases();
  void vtkEventsReachSlots();
  void noLogicWithoutGuiApplication();
};

//-----------------------------------------------------------------------------
void qOrvexWidgetTest::sceneChangeIsAnnounced_data()
{
  QTest::addColumn<bool>("startWithScene");
  QTest::addColumn<QString>("next");
  QTest::addColumn<int>("announcements");
  QTest::newRow("the same scene again") << true << "same" << 0;
  QTest::newRow("another scene") << true << "other" << 1;
  QTest::newRow("no scene after a scene") << true << "none" << 1;
  QTest::newRow("no scene while none is held") << false << "none" << 0;
}

void qOrvexWidgetTest::sceneChangeIsAnnounced()
{
  QFETCH(bool, startWithScene);
  QFETCH(QString, next);
  QFETCH(int, announcements);
  vtkNew<vtkKivoScene> first;
  vtkNew<vtkKivoScene> other;
  qOrvexWidget widget;
  if (startWithScene)
  {
    widget.setKivoScene(first);
  }
  // Any value other than "same" or "other" selects null, so the "none" rows need no branch of
  // their own.
  vtkKivoScene* scene = next == "same"    ? first.GetPointer()
                        : next == "other" ? other.GetPointer()
                                          : nullptr;
  // The spy starts after the initial scene is set, so that first announcement is not counted: the
  // row "the same scene again" expects 0, not 1.
  QSignalSpy changed(&widget, SIGNAL(kivoSceneChanged(vtkKivoScene*)));
  widget.setKivoScene(scene);
  QCOMPARE(widget.kivoScene(), scene);
  QCOMPARE(changed.count(), announcements);
  // With zero announcements the spy is empty, and at(0) would be out of range.
  if (announcements)
  {
    QCOMPARE(changed.at(0).at(0).value<vtkKivoScene*>(), scene);
  }
}

//-----------------------------------------------------------------------------
void qOrvexWidgetTest::oneSceneForAllBases()
{
  vtkNew<vtkKivoScene> scene;
  qTestPanel panel;
  QSignalSpy changed(&panel, SIGNAL(kivoSceneChanged(vtkKivoScene*)));
  panel.setKivoScene(scene);
  QCOMPARE(changed.count(), 1);
  // The cast reads the scene through the other base, which would return a different pointer if
  // each base kept its own holder.
  QCOMPARE(static_cast<qOrvexAbstractModuleRepresentation&>(panel).kivoScene(), scene.GetPointer());
  // Through the representation, the widget's override still runs.
  vtkNew<vtkKivoScene> other;
  static_cast<qOrvexAbstractModuleRepresentation&>(panel).setKivoScene(other);
  QCOMPARE(panel.kivoScene(), other.GetPointer());
  QCOMPARE(changed.count(), 2);
}

//-----------------------------------------------------------------------------
void qOrvexWidgetTest::vtkEventsReachSlots()
{
  vtkNew<vtkKivoScene> scene;
  qTestObservingWidget widget;
  widget.observe(scene);
  scene->Modified();
  QCOMPARE(widget.Modifications, 1);
}

//-----------------------------------------------------------------------------
void qOrvexWidgetTest::noLogicWithoutGuiApplication()
{
  qOrvexWidget widget;
  // QTEST_MAIN does not create a qOrvex application, so both lookups must yield null instead of
  // dereferencing a missing one.
  QVERIFY(!widget.appLogic());
  QVERIFY(!widget.moduleLogic("Volumes"));
}

QTEST_MAIN(qOrvexWidgetTest)
#include "qOrvexWidgetTest.moc"
