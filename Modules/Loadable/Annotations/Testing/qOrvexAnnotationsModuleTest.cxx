// The Annotations module as the GUI application loads it from the module folder: a hidden module
// without panel whose snapshot dialog, opened by name as the IO manager's screenshot action
// does, captures the views of a real layout and keeps the captures as snapshot nodes.

#include "qOrvexAnnotationModuleSnapShotDialog.h"
#include "qOrvexAnnotationsModule.h"

#include "qOrvexApplication.h"
#include "qOrvexIOManager.h"
#include "qOrvexLayoutManager.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"
#include "qOrvexTestingApplications.h"

#include "qKivoThreeDWidget.h"
#include "qKivoUtils.h"

#include "halvaneWarningCollector.h"

#include "vtkKivoAnnotationSnapshotNode.h"
#include "vtkKivoLayoutNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoViewNode.h"
#include "vtkOrvexAnnotationModuleLogic.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <vtkImageData.h>
#include <vtkNew.h>

#include <algorithm>

namespace
{
/// The module as it would be without logic.
class NoLogicModule : public qOrvexAnnotationsModule
{
protected:
  // SafeDownCast() of a null logic gives null, which sends showScreenshotDialog() into its early
  // return.
  vtkKivoAbstractLogic* createLogic() override { return nullptr; }
};

// Width and height of the image, leaving out the depth. A null image gives the default QSize,
// which counts as empty, so a missing capture fails the isEmpty() check instead of crashing the
// test.
QSize sizeOf(vtkImageData* image)
{
  if (!image)
  {
    return QSize();
  }
  const int* dimensions = image->GetDimensions();
  return QSize(dimensions[0], dimensions[1]);
}

/// The share of the image's pixels that are pure green, the background of view 1.
double greenShare(vtkImageData* image)
{
  // A picture that stays null has zero height, so the loops do not run and the check before the
  // division returns 0.0 instead of dividing by zero. With 4500 green pixels in a 100 by 50
  // picture the result is 4500 / 5000 = 0.9.
  QImage picture;
  qKivoUtils::vtkImageDataToQImage(image, picture);
  picture = picture.convertToFormat(QImage::Format_RGB32);
  int green = 0;
  for (int y = 0; y < picture.height(); ++y)
  {
    for (int x = 0; x < picture.width(); ++x)
    {
      const QColor color = picture.pixelColor(x, y);
      // Thresholds instead of equality tolerate small colour deviations: (0, 255, 0) and (40, 210,
      // 40) count, while a pale (128, 255, 128) does not, because its red and blue reach 60.
      green += color.green() > 200 && color.red() < 60 && color.blue() < 60 ? 1 : 0;
    }
  }
  return picture.isNull() ? 0.0 : double(green) / (picture.width() * picture.height());
}

/// A small image of one grey value.
vtkSmartPointer<vtkImageData> flatImage(int width, int height, unsigned char value)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(width, height, 1);
  // Three bytes for each pixel, so the fill below must cover width * height * 3 bytes: 288 for a
  // 12 by 8 image. AllocateScalars() does not set the values, hence the explicit fill.
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  auto* pixels = static_cast<unsigned char*>(image->GetScalarPointer());
  std::fill(pixels, pixels + width * height * 3, value);
  return image;
}
} // namespace

// The test functions share one application, scene, main window and loaded module. Nodes that a
// test creates may stay in the scene, so the tests compare counts before and after an action
// instead of expecting fixed totals.
class qOrvexAnnotationsModuleTest : public QObject
{
  Q_OBJECT

  QMainWindow* Window = nullptr;

  qOrvexModuleFactoryManager* factoryManager() const
  {
    return qOrvexApplication::application()->moduleManager()->factoryManager();
  }
  qOrvexAnnotationsModule* module() const
  {
    // Null when the module is not loaded or is of another class. The other helpers dereference the
    // result, so they are usable once loading has succeeded.
    return qobject_cast<qOrvexAnnotationsModule*>(
      this->factoryManager()->loadedModule("Annotations"));
  }
  vtkOrvexAnnotationModuleLogic* logic() const
  {
    return vtkOrvexAnnotationModuleLogic::SafeDownCast(this->module()->logic());
  }
  vtkKivoScene* scene() const { return qOrvexApplication::application()->kivoScene(); }
  QList<qOrvexAnnotationModuleSnapShotDialog*> dialogs() const
  {
    // Finds the module's dialog through its parent, the main window. A dialog made without that
    // parent, as in refusedCallsChangeNothing(), does not appear here.
    return this->Window->findChildren<qOrvexAnnotationModuleSnapShotDialog*>();
  }
  /// The dialog, opened by name as the IO manager's screenshot action does.
  qOrvexAnnotationModuleSnapShotDialog* openDialog() const
  {
    // Fails when the module has no invokable method of that name, so renaming the slot breaks this
    // test even though no caller would fail to compile.
    if (!QMetaObject::invokeMethod(this->module(), "showScreenshotDialog"))
    {
      return nullptr;
    }
    // Exactly one dialog is demanded: a module that made a new one on each request would give null
    // from the second request on.
    return this->dialogs().size() == 1 ? this->dialogs().first() : nullptr;
  }
  std::vector<vtkKivoNode*> snapshots() const
  {
    std::vector<vtkKivoNode*> nodes;
    this->scene()->GetNodesByClass("vtkKivoAnnotationSnapshotNode", nodes);
    return nodes;
  }

private Q_SLOTS:
  // Qt Test runs initTestCase() once before the tests, then the test slots in the order declared
  // here, with cleanup() after each. The slot ending in _data is not a test; it supplies the rows
  // for the one named like it.
  void initTestCase();
  void cleanup();
  void modulesAreFoundAndLoaded();
  void description();
  void dialogProposesAName();
  void acceptingCreatesASnapshotOfTheCapture();
  void loadedNodeFreezesTheCaptureAndIsModified();
  void outOfRangeTypeShowsFullLayout_data();
  void outOfRangeTypeShowsFullLayout();
  void refusedCallsChangeNothing();
  void withoutLogicNothingOpens();
  void ioManagerScreenshotActionOpensTheDialog();
};

void qOrvexAnnotationsModuleTest::initTestCase()
{
  // The main window with the layout whose views the dialog captures; view 1 on plain green.
  this->Window = new QMainWindow;
  auto* viewport = new QWidget;
  this->Window->setCentralWidget(viewport);
  auto* layoutManager = new qOrvexLayoutManager(viewport);
  // The dialog takes the layout manager from the application in its constructor, so this has to
  // happen before the first dialog is opened.
  qOrvexApplication::application()->setLayoutManager(layoutManager);
  layoutManager->setKivoScene(this->scene());
  layoutManager->setLayout(vtkKivoLayoutNode::KivoLayoutFourUpView);
  // Guards the access to view 0 below: a failed QVERIFY leaves the function at once.
  QVERIFY(layoutManager->threeDViewCount() > 0);
  vtkKivoViewNode* view = layoutManager->threeDWidget(0)->kivoViewNode();
  // Both ends of the background gradient get the same green, which makes the background flat. The
  // box and the axis labels are hidden so that they do not take green pixels away from
  // greenShare().
  view->SetBackgroundColor(0.0, 1.0, 0.0);
  view->SetBackgroundColor2(0.0, 1.0, 0.0);
  view->SetBoxVisible(0);
  view->SetAxisLabelsVisible(0);
  this->Window->resize(640, 480);
  this->Window->show();
  // The captures need a window that is really on screen, so the tests wait for it to be exposed.
  QVERIFY(QTest::qWaitForWindowExposed(this->Window));
  // The module parents its dialog to what mainWindow() returns. Were that another window or null,
  // dialogs() would find nothing.
  QCOMPARE(qOrvexApplication::application()->mainWindow(), this->Window);

  QVERIFY(qOrvexTestingLoadModulesFromHome(QStringList() << "Annotations"));
}

void qOrvexAnnotationsModuleTest::cleanup()
{
  // A failed check leaves its test early with the dialog still open, so closing happens here and
  // not just in the tests. Rejecting stores no snapshot, and the dialog object stays for the next
  // request.
  for (qOrvexAnnotationModuleSnapShotDialog* dialog : this->dialogs())
  {
    dialog->reject();
  }
}

void qOrvexAnnotationsModuleTest::modulesAreFoundAndLoaded()
{
  QVERIFY(this->module());
  // Its dependency was loaded first.
  QVERIFY(this->factoryManager()->loadedModule("SubjectHierarchy"));
  QVERIFY(this->logic());
  // The dialog reaches nodes through the logic's scene, while the tests use the application's;
  // both have to be the same one.
  QCOMPARE(this->logic()->GetKivoScene(), this->scene());
}

void qOrvexAnnotationsModuleTest::description()
{
  qOrvexAnnotationsModule* module = this->module();
  QCOMPARE(module->title(), QString("Annotations"));
  QCOMPARE(module->categories(), QStringList("Legacy"));
  QVERIFY(module->isHidden());
  // The module disables the creation of its panel in the constructor, which is what leaves this
  // null.
  QVERIFY(!module->widgetRepresentation());
  QCOMPARE(module->dependencies(), QStringList("SubjectHierarchy"));
  QCOMPARE(module->associatedNodeTypes(),
           QStringList({ "vtkKivoAnnotationNode", "vtkKivoAnnotationDisplayNode",
                         "vtkKivoAnnotationStorageNode", "vtkKivoAnnotationHierarchyNode" }));
  QCOMPARE(module->contributors().size(), 5);
  QVERIFY(module->helpText().startsWith("Legacy Annotations module, replaced by Markups module.The "
                                        "module class is only preserved"));
  QVERIFY(module->helpText().endsWith(module->defaultDocumentationLink()));
  const QImage icon = module->icon().pixmap(32, 32).toImage();
  // Checked before the comparison, since two icons that both failed to load would give equal null
  // images.
  QVERIFY(!icon.isNull());
  // Icons have no equality operator, so both are rendered at the same size and compared by pixel.
  QCOMPARE(icon, QIcon(":/Icons/Annotation.png").pixmap(32, 32).toImage());
}

void qOrvexAnnotationsModuleTest::dialogProposesAName()
{
  qOrvexAnnotationModuleSnapShotDialog* dialog = this->openDialog();
  QVERIFY(dialog);
  QVERIFY(dialog->isVisible());
  QCOMPARE(dialog->windowTitle(), QString("Annotation Screenshot"));
  QCOMPARE(dialog->windowModality(), Qt::WindowModal);
  QCOMPARE(dialog->parentWidget(), static_cast<QWidget*>(this->Window));
  QCOMPARE(dialog->nameEdit(), QString("Screenshot"));
  // Invalid data marks a new capture; a loaded snapshot would have left its node ID here.
  QVERIFY(!dialog->data().isValid());
  dialog->reject();

  // A node of that name exists: the scene's unique variant, in the same dialog.
  vtkNew<vtkKivoViewNode> named;
  // A view node and not a snapshot, because reset() looks for the name among nodes of all classes.
  named->SetName("Screenshot");
  this->scene()->AddNode(named);
  // The expected name is asked from the scene, so the test does not depend on how the scene forms
  // a unique variant.
  const QString unique = QString::fromStdString(this->scene()->GetUniqueNameByString("Screenshot"));
  QVERIFY(unique != "Screenshot");
  QCOMPARE(this->openDialog(), dialog);
  QCOMPARE(dialog->nameEdit(), unique);
  dialog->reject();
  // With the node gone the plain name is free again. Leaving it would also change the name that
  // the later tests expect to be proposed.
  this->scene()->RemoveNode(named);
  QCOMPARE(this->openDialog()->nameEdit(), QString("Screenshot"));
}

void qOrvexAnnotationsModuleTest::acceptingCreatesASnapshotOfTheCapture()
{
  qOrvexAnnotationModuleSnapShotDialog* dialog = this->openDialog();
  QVERIFY(dialog);
  // The type is chosen by clicking the button, as a user would, so the path from the button to the
  // capture is tested too.
  dialog->findChild<QRadioButton*>("threeDViewRadio")->click();
  const QSize plain = sizeOf(dialog->imageData());
  QVERIFY(!plain.isEmpty());
  // Doubling the factor doubles both sides: a view captured at 300 by 200 has to come out as 600
  // by 400.
  dialog->setScaleFactor(2.0);
  const QSize captured = sizeOf(dialog->imageData());
  QCOMPARE(captured, plain * 2);
  // A letter of two UTF-8 bytes shows whether the text survives the way through char pointers into
  // the node and back. The hex escape ends at the "r", which is not a hex digit; a following
  // letter from a to f would be read as part of it.
  dialog->setNameEdit(QString::fromUtf8("Hj\xc3\xa6rte"));
  dialog->setDescription(QString::fromUtf8("Gr\xc3\xb8nn bakgrunn"));
  dialog->grab().save("qOrvexAnnotationsModuleDialog.png");
  // Taken directly before accepting, so the difference is the work of accept() alone.
  const std::vector<vtkKivoNode*> before = this->snapshots();
  dialog->accept();
  QVERIFY(!dialog->isVisible());

  const std::vector<vtkKivoNode*> after = this->snapshots();
  QCOMPARE(after.size(), before.size() + 1);
  // The new node is expected at the end of the list, the scene having received it last.
  const char* id = after.back()->GetID();
  QCOMPARE(QString::fromUtf8(after.back()->GetName()), QString::fromUtf8("Hj\xc3\xa6rte"));
  QCOMPARE(QString::fromUtf8(this->logic()->GetSnapShotDescription(id)),
           QString::fromUtf8("Gr\xc3\xb8nn bakgrunn"));
  QCOMPARE(this->logic()->GetSnapShotScreenshotType(id), int(qKivoScreenShotDialog::ThreeD));
  QCOMPARE(this->logic()->GetSnapShotScaleFactor(id), 2.0);
  vtkImageData* stored = this->logic()->GetSnapShotScreenshot(id);
  QCOMPARE(sizeOf(stored), captured);
  QImage picture;
  qKivoUtils::vtkImageDataToQImage(stored, picture);
  picture.save("qOrvexAnnotationsModuleSnapshot.png");
  // The real capture of view 1: its green background.
  QVERIFY2(greenShare(stored) > 0.8, qPrintable(QString::number(greenShare(stored))));
}

void qOrvexAnnotationsModuleTest::loadedNodeFreezesTheCaptureAndIsModified()
{
  // The picture is 12 by 8 on purpose: no view of the window has that size, so finding it again
  // proves that the stored picture was kept and no view was captured in its place.
  const std::string id = this->logic()->CreateSnapShot(
    "Stored", "Before", qKivoScreenShotDialog::Red, 3.0, flatImage(12, 8, 90));
  QVERIFY(!id.empty());
  qOrvexAnnotationModuleSnapShotDialog* dialog = this->openDialog();
  QVERIFY(dialog);
  dialog->loadNode(id.c_str());
  QCOMPARE(dialog->data().toString(), QString::fromStdString(id));
  QCOMPARE(dialog->nameEdit(), QString("Stored"));
  QCOMPARE(dialog->description(), QString("Before"));
  QCOMPARE(dialog->widgetType(), qKivoScreenShotDialog::Red);
  QCOMPARE(dialog->scaleFactor(), 3.0);
  QCOMPARE(sizeOf(dialog->imageData()), QSize(12, 8));
  // Type and scale factor belong to the stored picture, so they must not be changeable while its
  // node is edited.
  for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
  {
    QVERIFY2(!radio->isEnabled(), qPrintable(radio->objectName()));
  }
  for (QAbstractSpinBox* spinBox : dialog->findChildren<QAbstractSpinBox*>())
  {
    QVERIFY(!spinBox->isEnabled());
  }

  dialog->setNameEdit("Edited");
  dialog->setDescription("After");
  // An unchanged count together with the new name under the old ID shows that the node was
  // modified in place and not replaced by a second one.
  const size_t count = this->snapshots().size();
  dialog->accept();
  QCOMPARE(this->snapshots().size(), count);
  QCOMPARE(QString(this->scene()->GetNodeByID(id.c_str())->GetName()), QString("Edited"));
  QCOMPARE(QString(this->logic()->GetSnapShotDescription(id.c_str())), QString("After"));
  QCOMPARE(this->logic()->GetSnapShotScreenshotType(id.c_str()), int(qKivoScreenShotDialog::Red));
  QCOMPARE(this->logic()->GetSnapShotScaleFactor(id.c_str()), 3.0);
  QCOMPARE(sizeOf(this->logic()->GetSnapShotScreenshot(id.c_str())), QSize(12, 8));

  // The next request is a new capture again.
  QVERIFY(!this->openDialog()->data().isValid());
  for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
  {
    QVERIFY(radio->isEnabled());
  }
}

void qOrvexAnnotationsModuleTest::outOfRangeTypeShowsFullLayout_data()
{
  QTest::addColumn<int>("stored");
  QTest::addColumn<int>("shown");
  QTest::addColumn<QStringList>("warnings");
  // A list with this one text; the rows that are in range expect an empty list.
  const QStringList warning("Screen shot type is out of range, resetting to full layout");
  QTest::newRow("7") << 7 << int(qKivoScreenShotDialog::FullLayout) << warning;
  // Compared unsigned, -1 becomes 4294967295 and is above the limit of 4, just as 7 is.
  QTest::newRow("-1") << -1 << int(qKivoScreenShotDialog::FullLayout) << warning;
  QTest::newRow("yellow, in range") << 2 << int(qKivoScreenShotDialog::Yellow) << QStringList();
  // The upper bound itself: 4 > 4 is false, so it is accepted without a warning although it shows
  // the same type as the rows that are reset.
  QTest::newRow("full layout, in range")
    << 4 << int(qKivoScreenShotDialog::FullLayout) << QStringList();
}

void qOrvexAnnotationsModuleTest::outOfRangeTypeShowsFullLayout()
{
  QFETCH(int, stored);
  QFETCH(int, shown);
  QFETCH(QStringList, warnings);
  const std::string id =
    this->logic()->CreateSnapShot("Typed", "", stored, 1.0, flatImage(4, 4, 10));
  qOrvexAnnotationModuleSnapShotDialog* dialog = this->openDialog();
  QVERIFY(dialog);
  // From another type, so that the shown one is set by the stored value.
  dialog->setWidgetType(qKivoScreenShotDialog::Green);
  // Created after the dialog is open, so that just the warnings of loadNode() are compared.
  halvaneWarningCollector collector;
  dialog->loadNode(id.c_str());
  QCOMPARE(collector.warnings(), warnings);
  QCOMPARE(int(dialog->widgetType()), shown);
}

void qOrvexAnnotationsModuleTest::refusedCallsChangeNothing()
{
  // A separate dialog without parent, so the module's own dialog and its logic stay untouched. It
  // goes away with the function.
  qOrvexAnnotationModuleSnapShotDialog dialog;
  QCOMPARE(dialog.windowTitle(), QString("Annotation Screenshot"));
  {
    // No logic yet: nothing to load from.
    halvaneWarningCollector collector;
    // The missing logic is noticed before the ID is looked up, so no node of that ID needs to
    // exist.
    dialog.loadNode("vtkKivoAnnotationSnapshotNode1");
    QCOMPARE(collector.warnings(),
             QStringList("initialize: We need a logic and a valid node here!"));
    // The refusal comes before the ID is stored; a stored one would turn the next accept() into a
    // modification.
    QVERIFY(!dialog.data().isValid());
  }
  dialog.setLogic(this->logic());
  {
    halvaneWarningCollector collector;
    // Refused null must leave the logic set above in place, which is checked after the block.
    dialog.setLogic(nullptr);
    dialog.loadNode(nullptr);
    // The order matters: one warning for each refused call, in the order of the calls.
    QCOMPARE(collector.warnings(),
             QStringList({ "setLogic: We need the Annotation module logic here!",
                           "initialize: We need a logic and a valid node here!" }));
  }
  QCOMPARE(dialog.logic(), this->logic());
  QVERIFY(!dialog.data().isValid());
}

void qOrvexAnnotationsModuleTest::withoutLogicNothingOpens()
{
  // Made directly and not through the factory manager, so the loaded module keeps its logic.
  NoLogicModule module;
  halvaneWarningCollector collector;
  // The call itself succeeds because the slot exists; the refusal shows just in the warning.
  QVERIFY(QMetaObject::invokeMethod(&module, "showScreenshotDialog"));
  QCOMPARE(collector.warnings().size(), 1);
  QVERIFY(collector.warnings().first().contains("the Annotations module has no logic"));
  for (qOrvexAnnotationModuleSnapShotDialog* dialog : this->dialogs())
  {
    QVERIFY(!dialog->isVisible());
  }
  // The loaded module's dialog may exist from earlier tests, closed by cleanup(), or not at all
  // when this test is run alone. A second one would have come from the module without logic.
  QVERIFY(this->dialogs().size() <= 1);
}

void qOrvexAnnotationsModuleTest::ioManagerScreenshotActionOpensTheDialog()
{
  qOrvexIOManager* ioManager = qOrvexApplication::application()->ioManager();
  QVERIFY(ioManager);
  halvaneWarningCollector collector;
  ioManager->openScreenshotDialog();
  QVERIFY(collector.warnings().isEmpty());
  QCOMPARE(this->dialogs().size(), 1);
  QVERIFY(this->dialogs().first()->isVisible());
  // The plain name is free because the earlier tests name their snapshots differently or rename
  // them: "Stored" has become "Edited" by now.
  QCOMPARE(this->dialogs().first()->nameEdit(), QString("Screenshot"));
}

int main(int argc, char* argv[])
{
  // Set before the application is constructed, so that it already holds during start-up.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexApplication app(argc, argv);
  // Declared after the application, so it is destroyed first, while the application still exists.
  qOrvexAnnotationsModuleTest test;
  // qExec() returns the number of failed tests, so the process exits with 0 just when all have
  // passed.
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexAnnotationsModuleTest.moc"
