/*
 * Runs a screenshot dialog against a real four-up layout and checks what it captures, when it
 * leaves its picture alone and what it writes to disk. A subclass of the dialog answers the file
 * name question and records errors, so no modal window stops the run. The layout fixture fills the
 * views with bright, dim and red areas, and captures are judged by the share of pixels of each
 * kind. Changing the scale factor captures at once, while setting the widget type from code only
 * chooses the view for the next capture.
 */
#include "qKivoScreenShotDialog.h"

#include "qKivoSliceView.h"
#include "qKivoSliceWidget.h"
#include "qKivoThreeDViewTesting.h"
#include "qKivoUtils.h"

#include "ctkDoubleSpinBox.h"
#include "halvaneTestImages.h"
#include "vtkKivoSliceLogicTesting.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <vtkKivoColorLogic.h>
#include <vtkKivoSelectionNode.h>
#include <vtkPolyData.h>

namespace
{
/// Answers the dialog's questions: the file name to save to, and listens to its errors.
class qKivoTestScreenShotDialog : public qKivoScreenShotDialog
{
public:
  using qKivoScreenShotDialog::grabScreenShot;
  using qKivoScreenShotDialog::qKivoScreenShotDialog;
  using qKivoScreenShotDialog::saveAs;

  // The answer to the next file name question; an empty string acts as a cancelled question.
  QString FileName;
  // Names proposed so far, in order. An empty list proves that the question was not asked.
  QStringList Proposed;
  QStringList Errors;

protected:
  // Notes the proposal before answering, so a cancelled question is recorded too.
  QString askSaveFileName(const QString& proposedName) override
  {
    this->Proposed << proposedName;
    return this->FileName;
  }
  // Keeps the message for the test instead of showing it.
  void showSaveError(const QString& message) override { this->Errors << message; }
};

// value() is the largest of the red, green and blue parts, from 0 to 255. A pure red pixel has the
// value 255 and so counts as bright too.
bool isBright(const QColor& color)
{
  return color.value() > 200;
}
// The lower bound leaves out a black background, the upper one the bright block. Values from 100
// to 200 are neither dim nor bright.
bool isDim(const QColor& color)
{
  return color.value() > 30 && color.value() < 100;
}
// The limits on green and blue keep white and grey out: a grey of 250 has enough red but far too
// much green.
bool isRed(const QColor& color)
{
  return color.red() > 150 && color.green() < 80 && color.blue() < 80;
}

QImage toQImage(vtkImageData* image)
{
  QImage picture;
  qKivoUtils::vtkImageDataToQImage(image, picture);
  // RGB32 carries no alpha, so pixel tests depend on colour alone.
  return picture.convertToFormat(QImage::Format_RGB32);
}

// Returns width and height of an image. A null image gives the invalid size -1 x -1, which matches
// no real view, so a comparison fails instead of crashing.
QSize sizeOf(vtkImageData* image)
{
  if (!image)
  {
    return QSize();
  }
  int* dimensions = image->GetDimensions();
  return QSize(dimensions[0], dimensions[1]);
}

/// A four-up layout showing a volume (a bright block inside a dim one) in the slice views and a
/// red sphere on black in the 3D view.
struct VolumeAndModel : qKivoThreeDViewTesting::Layout
{
  VolumeAndModel()
    : Layout(vtkKivoLayoutNode::KivoLayoutFourUpView)
  {
    this->Colors->SetKivoScene(this->Scene);
    vtkNew<vtkKivoSelectionNode> selection;
    this->Scene->AddNode(selection);
    // Gives the four views room before the layout is shown.
    this->Viewport.resize(640, 480);
  }

  // Fills the scene, shows the layout and points the slice views at the volume. Returns false when
  // the layout cannot be shown or a slice view is missing, so callers have to check it before they
  // use the views.
  bool showVolumeAndModel()
  {
    vtkKivoScalarVolumeNode* volume =
      vtkKivoTestingAddVolume(this->Scene, { 40, 40, 40 }, { 1.0, 1.0, 1.0 },
                              [](int i, int j, int k)
                              {
                                // The block spans voxels 10 to 29 on each axis. A slice through
                                // the middle therefore shows 20 x 20 bright voxels out of 40 x 40,
                                // a quarter of the volume's area, with a dim rim around them.
                                const bool inBlock =
                                  i >= 10 && i < 30 && j >= 10 && j < 30 && k >= 10 && k < 30;
                                return inBlock ? 250.0 : 60.0;
                              });
    vtkNew<vtkSphereSource> sphere;
    sphere->SetRadius(50.0);
    // GetOutput() does not run the source, so without this call the model would get an empty
    // surface.
    sphere->Update();
    vtkNew<vtkKivoModelNode> model;
    model->SetAndObservePolyData(sphere->GetOutput());
    this->Scene->AddNode(model);
    model->CreateDefaultDisplayNodes();
    model->GetDisplayNode()->SetColor(1.0, 0.0, 0.0);
    // Without lighting the sphere has one flat red. Shading could darken parts of it below the
    // limit in isRed().
    model->GetDisplayNode()->SetLighting(0);
    if (!this->show())
    {
      return false;
    }
    this->showOnlyModels();
    for (const char* name : { "Red", "Yellow", "Green" })
    {
      qKivoSliceWidget* widget = this->Manager->sliceWidget(name);
      if (!widget)
      {
        return false;
      }
      widget->kivoSliceCompositeNode()->SetBackgroundVolumeID(volume->GetID());
      // Has to follow the choice of the background volume, since that volume is what the slice is
      // fitted to.
      widget->fitSliceToBackground();
    }
    // Frames the sphere, so it has to come after the model was added and the view shown.
    this->widget("1")->threeDView()->resetCamera();
    // Lets pending resize and paint events run before a caller measures or captures a view.
    QApplication::processEvents();
    return true;
  }

  /// Shows the dialog over the layout.
  bool showDialog(qKivoScreenShotDialog& dialog)
  {
    dialog.setLayoutManager(this->Manager);
    dialog.show();
    // Waits until the window is really on screen, and gives false on a time-out.
    return QTest::qWaitForWindowExposed(&dialog);
  }

  /// Resizes the viewport until the Red view has that size.
  bool makeRedView(const QSize& size)
  {
    // One resize need not land on the exact size, so up to four corrections are made, each
    // starting from the size reached so far.
    for (int attempt = 0; attempt < 4; ++attempt)
    {
      const QSize now = this->Manager->sliceWidget("Red")->sliceView()->size();
      if (now == size)
      {
        return true;
      }
      // In the four-up layout a view gets about half of the viewport each way, so the difference
      // is doubled. If the view is 318 wide and 301 is wanted, the viewport shrinks by 34.
      this->Viewport.resize(this->Viewport.size() + (size - now) * 2);
      // Handling one event can post others, such as a nested layout's resize, so several rounds
      // are run before measuring again.
      for (int i = 0; i < 5; ++i)
      {
        QApplication::processEvents();
      }
    }
    // The loop measures before it resizes, so the outcome of the fourth resize is checked only
    // here.
    return this->Manager->sliceWidget("Red")->sliceView()->size() == size;
  }

  // Gives the widget whose size a capture of that type should have. FullLayout ends in the default
  // case, the viewport. Call it after showVolumeAndModel() has succeeded, because the views have
  // to exist.
  QWidget* view(qKivoScreenShotDialog::WidgetType type) const
  {
    switch (type)
    {
      case qKivoScreenShotDialog::ThreeD:
        return this->Manager->threeDWidget(0)->threeDView();
      case qKivoScreenShotDialog::Red:
        return this->Manager->sliceWidget("Red")->sliceView();
      case qKivoScreenShotDialog::Yellow:
        return this->Manager->sliceWidget("Yellow")->sliceView();
      case qKivoScreenShotDialog::Green:
        return this->Manager->sliceWidget("Green")->sliceView();
      default:
        return this->Manager->viewport();
    }
  }

  // As a member of the derived struct it is destroyed before the scene it is attached to, which
  // belongs to the base.
  vtkNew<vtkKivoColorLogic> Colors;
};
} // namespace

/// The screenshot dialog over a real layout showing a volume and a model: captures of each view
/// at several magnifications, the frozen mode, and image files written and read back.
class qKivoScreenShotDialogTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void formHoldsTheCaptureControls();
  void capturesTheChosenView_data();
  void capturesTheChosenView();
  void dataFreezesTheCapture();
  void widgetTypeIsCheckedWithoutCapturing();
  void missingViewsCaptureNothing();
  void saveAsWritesTheCapture_data();
  void saveAsWritesTheCapture();
};

//----------------------------------------------------------------------------
void qKivoScreenShotDialogTest::formHoldsTheCaptureControls()
{
  // No layout manager is set in this test, so nothing can be captured and the image stays null.
  qKivoScreenShotDialog dialog;
  QCOMPARE(dialog.windowTitle(), QString("Annotation Screenshot"));
  QCOMPARE(dialog.widgetType(), qKivoScreenShotDialog::FullLayout);
  // Reads the type through Qt's property system as well, which needs the enum to be known to the
  // meta-object.
  QCOMPARE(dialog.property("widgetType").value<qKivoScreenShotDialog::WidgetType>(),
           qKivoScreenShotDialog::FullLayout);
  QVERIFY(dialog.findChild<QRadioButton*>("fullLayoutRadio")->isChecked());
  QVERIFY(!dialog.imageData());
  QVERIFY(!dialog.data().isValid());
  auto* spinBox = dialog.findChild<ctkDoubleSpinBox*>("scaleFactorSpinBox");
  QCOMPARE(spinBox->minimum(), 1.0);
  QCOMPARE(spinBox->maximum(), 10.0);
  QCOMPARE(spinBox->decimals(), 1);
  QCOMPARE(spinBox->suffix(), QString("x"));
  QCOMPARE(dialog.scaleFactor(), 1.0);
  dialog.setScaleFactor(20.0);
  // The spin box limits the factor: 20 becomes its maximum, 10.
  QCOMPARE(dialog.scaleFactor(), 10.0);

  dialog.setNameEdit("Liver");
  QCOMPARE(dialog.nameEdit(), QString("Liver"));
  // The new name is also selected, so typing replaces it.
  QCOMPARE(dialog.findChild<QLineEdit*>("nameEdit")->selectedText(), QString("Liver"));
  dialog.setDescription("Two lines\nof text");
  QCOMPARE(dialog.description(), QString("Two lines\nof text"));

  // Visible on screen only while the dialog shows.
  QVERIFY(!dialog.showScaleFactorSpinBox());
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QVERIFY(dialog.showScaleFactorSpinBox());
  // Turns the control off while the dialog is still showing; its label has to disappear with it.
  dialog.setShowScaleFactorSpinBox(false);
  QVERIFY(!dialog.showScaleFactorSpinBox());
  QVERIFY(!dialog.findChild<QLabel*>("scaleFactorLabel")->isVisible());
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialogTest::capturesTheChosenView_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<double>("factor");
  QTest::addColumn<QSize>("viewSize");
  // The enlargement expected in the picture, as opposed to the factor asked for. They differ for
  // the 3D view at 2.5, where the picture is only 2 times as large.
  QTest::addColumn<double>("magnification");

  // An empty view size keeps the size the layout gives.
  QTest::newRow("Red at 1 has the view's size")
    << int(qKivoScreenShotDialog::Red) << 1.0 << QSize() << 1.0;
  QTest::newRow("Red at 2.5 from 301 x 200 gives 752 x 500")
    << int(qKivoScreenShotDialog::Red) << 2.5 << QSize(301, 200) << 2.5;
  QTest::newRow("Green at 2 gives twice the view's size")
    << int(qKivoScreenShotDialog::Green) << 2.0 << QSize() << 2.0;
  QTest::newRow("ThreeD at 1 has the view's size")
    << int(qKivoScreenShotDialog::ThreeD) << 1.0 << QSize() << 1.0;
  QTest::newRow("ThreeD at 2.5 gives twice the view's size")
    << int(qKivoScreenShotDialog::ThreeD) << 2.5 << QSize() << 2.0;
  QTest::newRow("FullLayout at 1 has the viewport's size")
    << int(qKivoScreenShotDialog::FullLayout) << 1.0 << QSize() << 1.0;
  QTest::newRow("FullLayout at 3 gives three times the viewport's size")
    << int(qKivoScreenShotDialog::FullLayout) << 3.0 << QSize() << 3.0;
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialogTest::capturesTheChosenView()
{
  QFETCH(int, type);
  QFETCH(double, factor);
  QFETCH(QSize, viewSize);
  QFETCH(double, magnification);

  VolumeAndModel layout;
  QVERIFY(layout.showVolumeAndModel());
  // A default QSize is -1 x -1 and not valid, so those rows skip the resize.
  if (viewSize.isValid())
  {
    QVERIFY(layout.makeRedView(viewSize));
  }
  const auto widgetType = static_cast<qKivoScreenShotDialog::WidgetType>(type);
  QWidget* view = layout.view(widgetType);
  // Read after the resize and before any capture, as the reference for both pictures and for the
  // check that the view is left alone.
  const QSize size = view->size();

  qKivoTestScreenShotDialog dialog;
  dialog.setLayoutManager(layout.Manager);
  dialog.setWidgetType(widgetType);
  // A picture at screen resolution, to compare the magnified one with.
  dialog.grabScreenShot(type);
  // Converted before the factor is set, because a new factor replaces the dialog's picture.
  const QImage plain = toQImage(dialog.imageData());
  QCOMPARE(plain.size(), size);

  // A changed factor captures again by itself, so no grabScreenShot() call follows.
  dialog.setScaleFactor(factor);
  const QImage picture = toQImage(dialog.imageData());
  const QString name =
    QString("qKivoScreenShotDialogTest-%1-%2.png")
      .arg(QMetaEnum::fromType<qKivoScreenShotDialog::WidgetType>().valueToKey(type))
      .arg(factor);
  // Leaves the picture in the working directory for a look by eye, for example
  // qKivoScreenShotDialogTest-Red-2.5.png. The test does not depend on it.
  picture.save(name);
  // The cast cuts off the fraction: 301 x 2.5 is 752.5 and gives 752.
  QCOMPARE(picture.size(), QSize(static_cast<int>(size.width() * magnification),
                                 static_cast<int>(size.height() * magnification)));
  // The view keeps its size.
  QCOMPARE(view->size(), size);

  // Not blank: the volume's block and the sphere show, in the same share of the picture as at
  // screen resolution.
  auto share = [](const QImage& image, bool (*test)(const QColor&))
  { return ctkCountPixels(image, image.rect(), test) / double(image.width() * image.height()); };
  // Picks the colours to look for: bright and dim for slice views, red for the 3D view, all three
  // for the full layout.
  QList<bool (*)(const QColor&)> shown;
  if (widgetType != qKivoScreenShotDialog::ThreeD)
  {
    shown << isBright << isDim;
  }
  if (widgetType == qKivoScreenShotDialog::ThreeD ||
      widgetType == qKivoScreenShotDialog::FullLayout)
  {
    shown << isRed;
  }
  for (auto test : shown)
  {
    const double expected = share(plain, test);
    const double found = share(picture, test);
    // At least 1% of the plain picture has to match, or a few stray pixels would decide the
    // comparison below.
    QVERIFY2(expected > 0.01, qPrintable(QString::number(expected)));
    // The tolerance is relative: for an expected share of 0.20 the result has to lie between 0.15
    // and 0.25. It leaves room for edges that are drawn differently at another resolution.
    QVERIFY2(
      qAbs(found - expected) < 0.25 * expected,
      qPrintable(QString("%1 of the picture, %2 at screen resolution").arg(found).arg(expected)));
  }
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialogTest::dataFreezesTheCapture()
{
  VolumeAndModel layout;
  // Declared after the layout, so the dialog is destroyed while the layout manager still exists.
  qKivoTestScreenShotDialog dialog;
  QVERIFY(layout.showVolumeAndModel() && layout.showDialog(dialog));

  // A picture that does not come from the layout, so any capture would show as a different object.
  vtkSmartPointer<vtkImageData> stored = halvaneCountingImage(64, 48, 3);
  // Valid data is what freezes the dialog; the number itself is not used by the checks.
  dialog.setData(QVariant(7));
  dialog.setImageData(stored);
  dialog.setNameEdit("Stored");
  dialog.setDescription("Kept");
  const QList<QRadioButton*> radios = dialog.findChildren<QRadioButton*>();
  // One button for the full layout and one for each of the four views.
  QCOMPARE(radios.size(), 5);
  for (QRadioButton* radio : radios)
  {
    QVERIFY(!radio->isEnabled());
  }
  QVERIFY(!dialog.findChild<ctkDoubleSpinBox*>("scaleFactorSpinBox")->isEnabled());

  // Neither a scale factor, a click nor Save As captures or saves.
  dialog.setScaleFactor(2.0);
  QTest::mouseClick(dialog.findChild<QRadioButton*>("redSliceViewRadio"), Qt::LeftButton);
  dialog.grabScreenShot();
  // Compares pointers: the very same image has to be held, not just a similar one.
  QCOMPARE(dialog.imageData(), stored.GetPointer());
  QCOMPARE(dialog.widgetType(), qKivoScreenShotDialog::FullLayout);
  // With a usable name ready, a Save As that went through would leave a file behind.
  dialog.FileName = QDir::current().filePath("frozen.png");
  dialog.findChild<QPushButton*>("saveAsButton")->click();
  QVERIFY(dialog.Proposed.isEmpty());
  QVERIFY(!QFileInfo::exists(dialog.FileName));

  // Back to capturing: empty fields, the full layout at 1.
  dialog.resetDialog();
  QVERIFY(!dialog.data().isValid());
  QVERIFY(dialog.nameEdit().isEmpty());
  QVERIFY(dialog.description().isEmpty());
  QCOMPARE(dialog.scaleFactor(), 1.0);
  for (QRadioButton* radio : radios)
  {
    QVERIFY(radio->isEnabled());
  }
  // resetDialog() captures by itself, so a new image of the viewport's size has replaced the
  // stored one.
  QVERIFY(dialog.imageData() != stored.GetPointer());
  QCOMPARE(sizeOf(dialog.imageData()), layout.Viewport.size());
  dialog.grab().save("qKivoScreenShotDialogTest-Dialog.png");
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialogTest::widgetTypeIsCheckedWithoutCapturing()
{
  VolumeAndModel layout;
  qKivoTestScreenShotDialog dialog;
  QVERIFY(layout.showVolumeAndModel() && layout.showDialog(dialog));

  // The user picks Red: captured, and remembered for resetDialog().
  QTest::mouseClick(dialog.findChild<QRadioButton*>("redSliceViewRadio"), Qt::LeftButton);
  QCOMPARE(dialog.widgetType(), qKivoScreenShotDialog::Red);
  QCOMPARE(sizeOf(dialog.imageData()), layout.view(qKivoScreenShotDialog::Red)->size());
  // A plain pointer used only for comparing identity; the dialog keeps the image.
  vtkImageData* redCapture = dialog.imageData();

  // Setting the type from code moves the radio button but leaves the red picture in place.
  dialog.setWidgetType(qKivoScreenShotDialog::Green);
  QVERIFY(dialog.findChild<QRadioButton*>("greenSliceViewRadio")->isChecked());
  QCOMPARE(dialog.imageData(), redCapture);
  // The next capture is of the green view.
  dialog.setScaleFactor(2.0);
  QCOMPARE(sizeOf(dialog.imageData()), layout.view(qKivoScreenShotDialog::Green)->size() * 2);

  dialog.resetDialog();
  // Red returns because the user clicked it; Green was only set from code and is not remembered.
  QCOMPARE(dialog.widgetType(), qKivoScreenShotDialog::Red);
  QCOMPARE(sizeOf(dialog.imageData()), layout.view(qKivoScreenShotDialog::Red)->size());
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialogTest::missingViewsCaptureNothing()
{
  qKivoTestScreenShotDialog dialog;
  vtkSmartPointer<vtkImageData> previous = halvaneCountingImage(8, 8, 3);
  // Serves as a marker: each capture that fails has to leave this same object in the dialog.
  dialog.setImageData(previous);
  // Without a layout manager nothing happens.
  dialog.grabScreenShot(qKivoScreenShotDialog::Red);
  QCOMPARE(dialog.imageData(), previous.GetPointer());

  // A layout manager without a scene has no views.
  QWidget viewport;
  // Created on the heap so that the test can delete it while the dialog still refers to it.
  auto* manager = new qKivoLayoutManager(&viewport, nullptr);
  dialog.setLayoutManager(manager);
  // Has to be installed before the call that warns. The test also fails if the expected message
  // does not come.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("captureSource.* failed: the layout "
                                                        "has no slice view named \"Yellow\""));
  dialog.grabScreenShot(qKivoScreenShotDialog::Yellow);
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression(" failed: the layout has no 3D view"));
  dialog.grabScreenShot(qKivoScreenShotDialog::ThreeD);
  QCOMPARE(dialog.imageData(), previous.GetPointer());

  // A destroyed manager is forgotten.
  delete manager;
  // The dialog reports null after the deletion and not a dangling pointer, so the capture below
  // ends like the one without a manager.
  QVERIFY(!dialog.layoutManager());
  dialog.grabScreenShot(qKivoScreenShotDialog::FullLayout);
  QCOMPARE(dialog.imageData(), previous.GetPointer());
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialogTest::saveAsWritesTheCapture_data()
{
  QTest::addColumn<QString>("name");
  // The file name the user answers with, relative to a temporary folder; empty for cancel.
  QTest::addColumn<QString>("chosen");
  // The only file expected in the folder afterwards; empty when nothing should be written.
  QTest::addColumn<QString>("written");
  QTest::addColumn<QString>("proposed");
  QTest::addColumn<bool>("failed");

  // With no name in the form a default is proposed, and ".png" is added to the chosen "shot".
  QTest::newRow("a name without suffix is saved as PNG") << QString() << "shot"
                                                         << "shot.png"
                                                         << "Orvex Screen Capture" << false;
  QTest::newRow("a JPEG name is saved as JPEG") << "Liver"
                                                << "liver.jpg"
                                                << "liver.jpg"
                                                << "Liver" << false;
  // Cancelling is not a failure: the question is asked once and no error is shown.
  QTest::newRow("cancel saves nothing") << "Liver" << QString() << QString() << "Liver" << false;
  QTest::newRow("a folder that does not exist is told")
    << QString() << "missing/shot.png" << QString() << "Orvex Screen Capture" << true;
  QTest::newRow("an unknown image format is told")
    << QString() << "shot.unknownformat" << QString() << "Orvex Screen Capture" << true;
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialogTest::saveAsWritesTheCapture()
{
  QFETCH(QString, name);
  QFETCH(QString, chosen);
  QFETCH(QString, written);
  QFETCH(QString, proposed);
  QFETCH(bool, failed);

  VolumeAndModel layout;
  QVERIFY(layout.showVolumeAndModel());
  QTemporaryDir folder;
  qKivoTestScreenShotDialog dialog;
  dialog.setLayoutManager(layout.Manager);
  dialog.setWidgetType(qKivoScreenShotDialog::Red);
  // This change takes the capture that is saved below.
  dialog.setScaleFactor(1.5);
  const QSize captured = sizeOf(dialog.imageData());
  const QSize viewSize = layout.view(qKivoScreenShotDialog::Red)->size();
  // Whole-number arithmetic rounds down as the capture does: a width of 319 gives 957 / 2, so 478.
  QCOMPARE(captured, QSize(viewSize.width() * 3 / 2, viewSize.height() * 3 / 2));
  dialog.setNameEdit(name);
  // An empty answer has to stay empty. Joined to the folder it would become the folder's path and
  // no longer mean cancel.
  dialog.FileName = chosen.isEmpty() ? QString() : QDir(folder.path()).filePath(chosen);

  dialog.findChild<QPushButton*>("saveAsButton")->click();
  // The question comes exactly once in each case, including the cancelled and the failing ones.
  QCOMPARE(dialog.Proposed, QStringList{ proposed });
  QCOMPARE(dialog.Errors.size(), failed ? 1 : 0);
  if (failed)
  {
    // The error has to name the full path that could not be written.
    QVERIFY2(dialog.Errors.first().contains(dialog.FileName), qPrintable(dialog.Errors.first()));
  }
  // Listing the whole folder also reveals a file under a wrong name, such as "shot" without its
  // suffix.
  const QStringList files = QDir(folder.path()).entryList(QDir::Files);
  QCOMPARE(files, written.isEmpty() ? QStringList() : QStringList{ written });
  if (!written.isEmpty())
  {
    // Reading the file back shows that it is a readable image with the size of the capture.
    const QImage image(QDir(folder.path()).filePath(written));
    QCOMPARE(image.size(), captured);
    // What was captured, not a blank picture (JPEG only approximately).
    QVERIFY(ctkCountPixels(image, image.rect(), isBright) > 0);
    // Bright pixels alone would also be found in a plain white picture.
    QVERIFY(ctkCountPixels(image, image.rect(), isDim) > 0);
  }
}

QTEST_MAIN(qKivoScreenShotDialogTest)
#include "qKivoScreenShotDialogTest.moc"
