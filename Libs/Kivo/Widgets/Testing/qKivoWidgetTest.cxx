/*
 * Tests the base widget: how it holds and announces its scene, the icon helper and the start-up
 * set-up. The set-up has to run before an application object exists, which is too late inside a
 * running test, so the test starts its own executable again with a private option. main() sends
 * that child to print seven numbers and exit, and the parent parses them. The printing order and
 * the indices used by the parent therefore have to change together.
 */
#include "qKivoWidget.h"

#include <QApplication>
#include <QIcon>
#include <QProcess>
#include <QSignalSpy>
#include <QSurfaceFormat>
#include <QTest>

#include <QVTKOpenGLNativeWidget.h>

#include <vtkKivoScene.h>
#include <vtkNew.h>
#include <vtkWeakPointer.h>

#include <cstdio>
#include <cstring>

// Lets a QVariant hold the pointer, so value<vtkKivoScene*>() can read it from the spy.
Q_DECLARE_METATYPE(vtkKivoScene*)

namespace
{
// Written once for main() and the launching test; if the two differed, the child would run the
// tests and start children of its own.
const char* const PreInitializeOption = "--pre-initialize";

/// Child-process side: runs the start-up set-up before any Qt application
/// object exists, as the application does, and prints what it left behind:
/// VTK's profile and samples, then the default format's profile and samples,
/// then the three application attributes.
int printPreInitializedFormat()
{
  // VTK's format is taken first, as the reference for the rows that keep it. A core profile with 8
  // samples would print 1 8 1 0 1 1 1: the profile is kept, the samples go to 0.
  const QSurfaceFormat vtkFormat = QVTKOpenGLNativeWidget::defaultFormat(false);
  qKivoWidget::preInitializeApplication();
  const QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  std::printf("%d %d %d %d %d %d %d\n", int(vtkFormat.profile()), vtkFormat.samples(),
              int(format.profile()), format.samples(),
              int(QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling)),
              int(QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps)),
              int(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)));
  return 0;
}
} // namespace

class qKivoWidgetTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void setKivoSceneAnnouncesChangesOnly();
  void widgetKeepsItsSceneAlive();
  void preInitializeApplicationSetsTheDefaultFormat_data();
  void preInitializeApplicationSetsTheDefaultFormat();
  void pixmapFromIconTakesTheFirstListedSize();
};

//----------------------------------------------------------------------------
void qKivoWidgetTest::setKivoSceneAnnouncesChangesOnly()
{
  qRegisterMetaType<vtkKivoScene*>("vtkKivoScene*");
  vtkNew<vtkKivoScene> scene;
  qKivoWidget widget;
  QSignalSpy spy(&widget, &qKivoWidget::kivoSceneChanged);

  // The widget starts without a scene, so null is no change and sends no signal.
  widget.setKivoScene(nullptr);
  QCOMPARE(spy.count(), 0);

  widget.setKivoScene(scene);
  widget.setKivoScene(scene);
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy.at(0).at(0).value<vtkKivoScene*>(), scene.GetPointer());
  QCOMPARE(widget.kivoScene(), scene.GetPointer());

  widget.setKivoScene(nullptr);
  QCOMPARE(spy.count(), 2);
  QVERIFY(spy.at(1).at(0).value<vtkKivoScene*>() == nullptr);
  QVERIFY(widget.kivoScene() == nullptr);
}

//----------------------------------------------------------------------------
void qKivoWidgetTest::widgetKeepsItsSceneAlive()
{
  // A weak pointer adds no reference and turns null when the scene is destroyed.
  vtkWeakPointer<vtkKivoScene> watched;
  {
    auto* widget = new qKivoWidget;
    {
      // The inner block drops the test's own reference, leaving the widget's.
      vtkNew<vtkKivoScene> scene;
      watched = scene.GetPointer();
      widget->setKivoScene(scene);
    }
    QVERIFY2(watched, "the widget's reference keeps the scene");
    QCOMPARE(widget->kivoScene(), watched.GetPointer());
    delete widget;
  }
  QVERIFY2(!watched, "destroying the widget releases the scene");
}

//----------------------------------------------------------------------------
void qKivoWidgetTest::preInitializeApplicationSetsTheDefaultFormat_data()
{
  QTest::addColumn<bool>("set");
  QTest::addColumn<QString>("value");
  // -1: VTK's own profile.
  QTest::addColumn<int>("expectedProfile");

  // -1 can stand for VTK's profile because Qt's profiles are numbered 0, 1 and 2.
  QTest::newRow("unset keeps VTK's profile") << false << QString() << -1;
  QTest::newRow("empty keeps VTK's profile") << true << QString() << -1;
  QTest::newRow("Default in capitals keeps VTK's profile") << true << "DEFAULT" << -1;
  QTest::newRow("unknown word keeps VTK's profile, silently") << true << "modern" << -1;
  QTest::newRow("no selects no profile") << true << "no" << int(QSurfaceFormat::NoProfile);
  QTest::newRow("Core in mixed case selects the core profile")
    << true << "Core" << int(QSurfaceFormat::CoreProfile);
  QTest::newRow("COMPATIBILITY selects the compatibility profile")
    << true << "COMPATIBILITY" << int(QSurfaceFormat::CompatibilityProfile);
}

//----------------------------------------------------------------------------
void qKivoWidgetTest::preInitializeApplicationSetsTheDefaultFormat()
{
  QFETCH(bool, set);
  QFETCH(QString, value);
  QFETCH(int, expectedProfile);

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // A value inherited from the tester's shell would decide the unset row, so it goes first.
  environment.remove("ORVEX_OPENGL_PROFILE");
  if (set)
  {
    environment.insert("ORVEX_OPENGL_PROFILE", value);
  }
  QProcess child;
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(), { PreInitializeOption });
  QVERIFY(child.waitForFinished(30000));
  QCOMPARE(child.exitCode(), 0);
  // Any output on the error channel fails the row, which is how the unknown word is shown to be
  // ignored silently.
  QCOMPARE(QString::fromLocal8Bit(child.readAllStandardError()), QString());

  const QStringList values = QString::fromLocal8Bit(child.readAllStandardOutput()).split(' ');
  QCOMPARE(values.count(), 7);
  const int vtkProfile = values[0].toInt();
  const int profile = values[2].toInt();
  QCOMPARE(profile, expectedProfile == -1 ? vtkProfile : expectedProfile);
  QCOMPARE(values[3].toInt(), 0); // no multisampling, whatever VTK asked for
  // The last of the seven pieces still carries the line break, hence trimmed().
  QCOMPARE(values.mid(4).join(' ').trimmed(), QString("1 1 1"));
}

//----------------------------------------------------------------------------
void qKivoWidgetTest::pixmapFromIconTakesTheFirstListedSize()
{
  QPixmap small(16, 16);
  small.fill(Qt::red);
  QPixmap large(48, 48);
  large.fill(Qt::blue);
  QIcon icon;
  icon.addPixmap(small);
  icon.addPixmap(large);
  // Makes sure that the icon lists the small red picture first, which the checks below depend on.
  QCOMPARE(icon.availableSizes().first(), QSize(16, 16));

  const QPixmap pixmap = qKivoWidget::pixmapFromIcon(icon);
  QCOMPARE(pixmap.size(), QSize(16, 16));
  QCOMPARE(pixmap.toImage().pixelColor(8, 8), QColor(Qt::red));

  QVERIFY(qKivoWidget::pixmapFromIcon(QIcon()).isNull());
}

//----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // Has to come before the QApplication is made, since the child must set the format without one.
  if (argc > 1 && std::strcmp(argv[1], PreInitializeOption) == 0)
  {
    return printPreInitializedFormat();
  }
  QApplication application(argc, argv);
  qKivoWidgetTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qKivoWidgetTest.moc"
