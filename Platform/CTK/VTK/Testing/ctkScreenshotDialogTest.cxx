/*
 * Drives ctkScreenshotDialog against a small widget that holds a real VTK rendering, and judges it
 * by the files it writes, its signal, its next number and its warnings. Before each test, init()
 * makes a new temporary folder and a new 120 x 80 viewport, so file numbering starts from an empty
 * folder. A recording subclass collects warnings, which lets the failure cases run without anyone
 * closing a message box. Pixel checks look for a red sphere on black, to prove that the rendering
 * itself was captured and not just an empty widget.
 */
#include "ctkScreenshotDialog.h"
#include "ctkVTKRenderView.h"
#include "ctkVTKViewTestUtilities.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <vtkActor.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>

namespace
{
/// Keeps the warnings instead of showing them.
class ctkRecordingScreenshotDialog : public ctkScreenshotDialog
{
public:
  QStringList Warnings;

protected:
  void warn(const QString& message) override { this->Warnings << message; }
};

// The limits leave some room around pure red (255, 0, 0), while black and greyish window colours
// fail.
bool isRed(const QColor& color)
{
  return color.red() > 200 && color.green() < 60 && color.blue() < 60;
}

/// A panel holding a render view that shows a red sphere, as the layout's viewport does.
class ctkViewport : public QWidget
{
public:
  ctkViewport()
  {
    auto* layout = new QVBoxLayout(this);
    // Without margins the view covers the whole widget, so the middle of a picture is the middle
    // of the sphere and its corner is the view's black background.
    layout->setContentsMargins(0, 0, 0, 0);
    this->View = new ctkVTKRenderView(this);
    layout->addWidget(this->View);
    vtkNew<vtkSphereSource> sphere;
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(sphere->GetOutputPort());
    vtkNew<vtkActor> actor;
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(1., 0., 0.);
    // Full ambient and no diffuse light give the sphere one flat red, whatever the light's
    // direction, so a single pixel is enough to test.
    actor->GetProperty()->SetAmbient(1.);
    actor->GetProperty()->SetDiffuse(0.);
    this->View->renderer()->AddActor(actor);
    // The camera is fitted to the actors present at the time of the call, so this has to follow
    // AddActor().
    this->View->renderer()->ResetCamera();
    this->View->setBackgroundColor(Qt::black);
  }

  ctkVTKRenderView* View = nullptr;
};
} // namespace

/// The fallback screenshot dialog: numbered pictures of a widget with its renderings.
class ctkScreenshotDialogTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void init();
  void startsWithTheDefaultForm();
  void saveWritesTheNextNumberedPicture();
  void saveScalesThePicture();
  void takenNumbersAreSkipped();
  void problemsAreTold_data();
  void problemsAreTold();
  void aDelayTakesThePictureLater();

private:
  QScopedPointer<QTemporaryDir> Folder;
  QScopedPointer<ctkViewport> Viewport;
};

void ctkScreenshotDialogTest::init()
{
  // Replacing the previous folder deletes it along with the pictures of the test before.
  this->Folder.reset(new QTemporaryDir);
  QVERIFY(this->Folder->isValid());
  this->Viewport.reset(new ctkViewport);
  QVERIFY(ctkShowAndSettle(*this->Viewport, QSize(120, 80)));
}

void ctkScreenshotDialogTest::startsWithTheDefaultForm()
{
  ctkScreenshotDialog dialog;
  QCOMPARE(dialog.directory(), QDir::homePath());
  QCOMPARE(dialog.baseFileName(), QString("Screenshot"));
  QCOMPARE(dialog.number(), 1);
  QCOMPARE(dialog.scaleFactor(), 1.);
  QCOMPARE(dialog.delay(), 0);
  QVERIFY(!dialog.widgetToGrab());
  // The factor is limited from above: 20 is stored as 10.
  dialog.setScaleFactor(20.);
  QCOMPARE(dialog.scaleFactor(), 10.);
  QVERIFY(dialog.findChild<QPushButton*>("SaveButton"));
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  // The picture is left in the working directory for a person to look at; whether it was written
  // is not checked.
  dialog.grab().save("screenshotDialog.png");
}

void ctkScreenshotDialogTest::saveWritesTheNextNumberedPicture()
{
  ctkRecordingScreenshotDialog dialog;
  dialog.setWidgetToGrab(this->Viewport.data());
  QCOMPARE(dialog.widgetToGrab(), this->Viewport.data());
  dialog.setDirectory(this->Folder->path());
  dialog.setNumber(4);
  QSignalSpy saved(&dialog, SIGNAL(screenshotSaved(QString)));

  // With the default delay of 0 the picture is taken within click(), so the results can be checked
  // without waiting.
  dialog.findChild<QPushButton*>("SaveButton")->click();
  const QString path = QDir(this->Folder->path()).filePath("Screenshot_4.png");
  QCOMPARE(saved.count(), 1);
  QCOMPARE(saved.at(0).at(0).toString(), path);
  // The number field names the next picture: 4 was used for the file, so it now shows 5, and the
  // second click below writes Screenshot_5.png.
  QCOMPARE(dialog.number(), 5);
  QVERIFY(dialog.Warnings.isEmpty());

  const QImage picture(path);
  // The picture is measured in device pixels: at a ratio of 2 the 120 x 80 widget gives 240 x 160.
  // The sample point below is taken from the picture's own size for that reason.
  QCOMPARE(picture.size(), QSize(120, 80) * this->Viewport->devicePixelRatioF());
  // The rendering is in it: the sphere in the middle, not a black or empty widget.
  QVERIFY(isRed(picture.pixelColor(picture.width() / 2, picture.height() / 2)));
  QVERIFY(!isRed(picture.pixelColor(2, 2)));

  dialog.findChild<QPushButton*>("SaveButton")->click();
  QVERIFY(QFile::exists(QDir(this->Folder->path()).filePath("Screenshot_5.png")));
  QCOMPARE(dialog.number(), 6);
}

void ctkScreenshotDialogTest::saveScalesThePicture()
{
  ctkRecordingScreenshotDialog dialog;
  dialog.setWidgetToGrab(this->Viewport.data());
  dialog.setDirectory(this->Folder->path());
  dialog.setBaseFileName("View");
  dialog.setScaleFactor(2.5);
  dialog.saveScreenshot();
  const QImage picture(QDir(this->Folder->path()).filePath("View_1.png"));
  // 120 x 80 times 2.5 is 300 x 200, again multiplied by the screen's pixel ratio.
  QCOMPARE(picture.size(), QSize(300, 200) * this->Viewport->devicePixelRatioF());
  QVERIFY(isRed(picture.pixelColor(picture.width() / 2, picture.height() / 2)));
  picture.save("scaledScreenshot.png");
}

void ctkScreenshotDialogTest::takenNumbersAreSkipped()
{
  // An earlier picture and an unrelated file under numbers 1 and 2.
  const QDir folder(this->Folder->path());
  QFile earlier(folder.filePath("Screenshot_1.png"));
  QVERIFY(earlier.open(QIODevice::WriteOnly));
  earlier.write("earlier picture");
  earlier.close();
  // Number 2 is taken by a folder, which shows that any entry of that name counts, not just a
  // regular file.
  QVERIFY(QDir().mkpath(folder.filePath("Screenshot_2.png")));

  ctkRecordingScreenshotDialog dialog;
  dialog.setWidgetToGrab(this->Viewport.data());
  dialog.setDirectory(this->Folder->path());
  dialog.saveScreenshot();
  QVERIFY(!QImage(folder.filePath("Screenshot_3.png")).isNull());
  // The search started at 1, passed over 1 and 2 and saved as 3, which leaves 4 as the next
  // number.
  QCOMPARE(dialog.number(), 4);
  QVERIFY(earlier.open(QIODevice::ReadOnly));
  QCOMPARE(earlier.readAll(), QByteArray("earlier picture"));
}

// The first column selects the setting that problemsAreTold() spoils; the second is a fragment of
// the warning expected for it.
void ctkScreenshotDialogTest::problemsAreTold_data()
{
  QTest::addColumn<QString>("problem");
  QTest::addColumn<QString>("warning");
  QTest::newRow("unwritable folder") << "unwritable"
                                     << "could not be written";
  QTest::newRow("missing folder") << "missing"
                                  << "could not be written";
  QTest::newRow("a file for a folder") << "file"
                                       << "could not be written";
  QTest::newRow("no widget") << "widget"
                             << "no view";
  QTest::newRow("base name with a folder") << "name"
                                           << "is not a file name";
  QTest::newRow("empty base name") << "empty"
                                   << "is not a file name";
}

// Starts from settings that would work and spoils exactly one, so the warning can only come from
// that one. Whatever the problem, the dialog must warn once, emit no signal, keep its number and
// leave no picture in the folder.
void ctkScreenshotDialogTest::problemsAreTold()
{
  QFETCH(QString, problem);
  QFETCH(QString, warning);
  const QDir folder(this->Folder->path());
  ctkRecordingScreenshotDialog dialog;
  dialog.setWidgetToGrab(this->Viewport.data());
  dialog.setDirectory(this->Folder->path());
  if (problem == "unwritable")
  {
    QVERIFY(folder.mkdir("locked"));
    // The folder can still be listed and entered, but no file can be created in it.
    QVERIFY(QFile::setPermissions(folder.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner));
    dialog.setDirectory(folder.filePath("locked"));
    // Root writes anywhere: nothing to refuse then.
    QFile probe(folder.filePath("locked/probe"));
    if (probe.open(QIODevice::WriteOnly))
    {
      probe.remove();
      // In a data-driven test this skips only the current row; the other problems are still
      // tested.
      QSKIP("This user can write into a read-only folder.");
    }
  }
  else if (problem == "missing")
  {
    dialog.setDirectory(folder.filePath("missing"));
  }
  else if (problem == "file")
  {
    // Opening for writing creates the file, so the path exists but is not a folder.
    QFile file(folder.filePath("notes.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    dialog.setDirectory(file.fileName());
  }
  else if (problem == "widget")
  {
    dialog.setWidgetToGrab(nullptr);
  }
  else if (problem == "name")
  {
    // Joined to the folder, this name would lead to its parent directory.
    dialog.setBaseFileName("../Screenshot");
  }
  else if (problem == "empty")
  {
    // Two spaces are not an empty string, yet they must be refused like one.
    dialog.setBaseFileName("  ");
  }
  QSignalSpy saved(&dialog, SIGNAL(screenshotSaved(QString)));
  dialog.saveScreenshot();
  QCOMPARE(saved.count(), 0);
  QCOMPARE(dialog.Warnings.size(), 1);
  QVERIFY2(dialog.Warnings.at(0).contains(warning), qPrintable(dialog.Warnings.at(0)));
  QCOMPARE(dialog.number(), 1);
  QVERIFY(folder.entryList({ "*.png" }, QDir::Files).isEmpty());
}

// Checks that a delayed picture comes after the click has returned, and that closing the dialog
// cancels one that is pending.
void ctkScreenshotDialogTest::aDelayTakesThePictureLater()
{
  ctkRecordingScreenshotDialog dialog;
  dialog.setWidgetToGrab(this->Viewport.data());
  dialog.setDirectory(this->Folder->path());
  dialog.setDelay(1);
  QSignalSpy saved(&dialog, SIGNAL(screenshotSaved(QString)));
  auto* save = dialog.findChild<QPushButton*>("SaveButton");
  save->click();
  QCOMPARE(saved.count(), 0);
  // The button stays disabled while a picture is pending, so a second click cannot start another.
  QVERIFY(!save->isEnabled());
  QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 5000);
  QVERIFY(save->isEnabled());

  // Closing the dialog drops a picture still waiting.
  save->click();
  dialog.reject();
  QVERIFY(save->isEnabled());
  // The wait is longer than the delay, so a picture that had not been cancelled would have raised
  // the count to 2.
  QTest::qWait(1200);
  QCOMPARE(saved.count(), 1);
}

int main(int argc, char* argv[])
{
  // The default surface format has to be in place before the application object exists, because
  // contexts created from then on may rely on it.
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  // Declared after the application and so destroyed before it: the test still owns the last
  // viewport, and a widget must not outlive QApplication.
  ctkScreenshotDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ctkScreenshotDialogTest.moc"
