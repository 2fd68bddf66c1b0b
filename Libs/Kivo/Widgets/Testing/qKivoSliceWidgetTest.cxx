/*
 * Builds real slice widgets and views, drives them through their own calls and controls, and
 * checks the result in node values and in pixels read back from the rendered view. Tests that need
 * a whole layout make a fresh FourUp, which owns the scene, the viewport and the layout manager
 * and can write, read and show a small block volume; the others use a bare view, widget or
 * controller, often with a vtkKivoTestingSliceScene. The grey tests isBright, isDim and isBlack
 * rest on the voxel values and on the window and level readVolume() sets, so these change
 * together. A collector shared by the test functions is cleared before each one and checked after
 * it.
 */
#include "qKivoLayoutManager.h"
#include "qKivoSliceControllerWidget.h"
#include "qKivoSliceVerticalControllerWidget.h"
#include "qKivoSliceView.h"
#include "qKivoSliceWidget.h"
#include "qKivoSliderWidget.h"
#include "qKivoViewTesting.h"

#include "ctkDoubleSlider.h"
#include "ctkVTKViewTestUtilities.h"
#include "vtkKivoSliceLogicTesting.h"
#include "halvaneVTKOutputCollector.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <vtkCallbackCommand.h>
#include <vtkCollection.h>
#include <vtkIdList.h>
#include <vtkKivoCrosshairDisplayableManager.h>
#include <vtkKivoLayoutLogic.h>
#include <vtkKivoLayoutNode.h>
#include <vtkKivoSelectionNode.h>
#include <vtkKivoSliceViewInteractorStyle.h>
#include <vtkKivoSubjectHierarchyNode.h>
#include <vtkKivoUnitNode.h>
#include <vtkKivoViewNode.h>
#include <vtkKivoVolumeArchetypeStorageNode.h>
#include <vtkLightBoxRendererManager.h>
#include <vtkRenderWindow.h>

#include <utility>

namespace
{
/// Voxel values of the volume: a bright cube inside a dim one.
const short Dim = 200;
// The grey tests below depend on both values: with the window and level readVolume() sets, 200 is
// drawn as grey 51 and 1000 as white.
const short Bright = 1000;
/// The volume has 40 voxels of 1 mm along each axis; the cube covers voxels 10 to 29.
const int VolumeSize = 40;

/// Writes the volume as a NRRD file, voxel (i, j, k) at (i, j, k) in LPS.
bool writeBlockVolume(const QString& fileName)
{
  // Returns false if the file can't be opened or the voxel bytes are not all accepted. The file is
  // closed when this function returns, so its content is complete on disk before a storage node
  // reads it.
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
  {
    return false;
  }
  // The empty line ends the NRRD header; what follows is raw data. QString::arg() replaces all
  // three %1 at once, so the sizes follow VolumeSize.
  file.write(QString("NRRD0004\ntype: short\ndimension: 3\nspace: left-posterior-superior\n"
                     "sizes: %1 %1 %1\nspace directions: (1,0,0) (0,1,0) (0,0,1)\n"
                     "kinds: domain domain domain\nendian: little\nencoding: raw\n"
                     "space origin: (0,0,0)\n\n")
               .arg(VolumeSize)
               .toLatin1());
  // 40 x 40 x 40 voxels of two bytes each: 128000 bytes.
  QByteArray voxels;
  // NRRD lists the fastest axis first, so i has to be the innermost loop.
  for (int k = 0; k < VolumeSize; ++k)
  {
    for (int j = 0; j < VolumeSize; ++j)
    {
      for (int i = 0; i < VolumeSize; ++i)
      {
        // Half-open ranges: 10 to 29 is 20 voxels, half of the volume along each axis and centred
        // in it.
        const bool inBlock = i >= 10 && i < 30 && j >= 10 && j < 30 && k >= 10 && k < 30;
        const short value = inBlock ? Bright : Dim;
        // Low byte first, to match "endian: little" on any machine: 1000 is 0x03e8 and is written
        // as e8 03.
        voxels.append(static_cast<char>(value & 0xff));
        voxels.append(static_cast<char>((value >> 8) & 0xff));
      }
    }
  }
  return file.write(voxels) == voxels.size();
}

// These three tests use the HSV value, the largest of red, green and blue, from 0 to 255. The gaps
// between their ranges keep blended edge pixels from being forced into one class.
bool isBright(const QColor& color)
{
  return color.value() > 200;
}
bool isDim(const QColor& color)
{
  // The dim voxels' grey of 51 lies well inside this range. The light box frame (95, 95, 113) has
  // value 113 and so counts neither as dim nor as bright.
  return color.value() > 20 && color.value() < 100;
}
bool isBlack(const QColor& color)
{
  return color.value() < 10;
}

/// A four-up layout (arrangement 3) in a viewport over a scene with the colour tables, a
/// subject hierarchy and the volume read from its NRRD file.
struct FourUp
{
  // The colour logic and the selection node are in place before the manager gets the scene and
  // builds the views for the layout.
  FourUp()
  {
    this->Colors->SetKivoScene(this->Scene);
    vtkNew<vtkKivoSelectionNode> selection;
    this->Scene->AddNode(selection);
    this->Viewport.resize(800, 600);
    this->Manager = new qKivoLayoutManager(&this->Viewport, nullptr);
    this->Manager->setKivoScene(this->Scene);
    this->Manager->setLayout(vtkKivoLayoutNode::KivoLayoutFourUpView);
  }
  // The manager works on the viewport and the scene, so it is deleted here, before the members are
  // destroyed.
  ~FourUp() { delete this->Manager; }

  /// Reads the NRRD file through a volume storage node into a scene volume.
  vtkKivoScalarVolumeNode* readVolume()
  {
    // Returns null when the file can't be written or read. The returned pointer is not an extra
    // reference: the scene keeps the volume alive after the local vtkNew goes.
    const QString fileName = QDir(this->Folder.path()).filePath("block.nrrd");
    if (!writeBlockVolume(fileName))
    {
      return nullptr;
    }
    vtkNew<vtkKivoVolumeArchetypeStorageNode> storage;
    storage->SetFileName(fileName.toUtf8().constData());
    this->Scene->AddNode(storage);
    vtkNew<vtkKivoScalarVolumeNode> volume;
    volume->SetName("Block");
    this->Scene->AddNode(volume);
    // The volume refers to its storage node by ID, so the storage node has to be in the scene
    // before this line.
    volume->SetAndObserveStorageNodeID(storage->GetID());
    if (!storage->ReadData(volume))
    {
      return nullptr;
    }
    volume->CreateDefaultDisplayNodes();
    vtkKivoScalarVolumeDisplayNode* display = vtkKivoTestingDisplay(volume);
    // A window of 1000 around level 500 maps 0 to black and 1000 to white: 200 becomes 0.2 * 255 =
    // 51.
    display->SetWindowLevel(1000.0, 500.0);
    // Without interpolation the cube keeps hard edges, with no greys between dim and bright that
    // would upset the pixel counts.
    display->SetInterpolate(0);
    return volume;
  }

  qKivoSliceWidget* red() const { return this->Manager->sliceWidget("Red"); }

  /// Shows the layout with the volume as Red's background, fitted to the view.
  bool showVolumeInRed()
  {
    // The volume is read first, so a failed read ends the test before a window is shown. The fit
    // comes last because it needs both the view's final size and the background volume.
    vtkKivoScalarVolumeNode* volume = this->readVolume();
    if (!volume || !ctkShowAndSettle(this->Viewport, QSize(800, 600)) || !this->red())
    {
      return false;
    }
    this->red()->kivoSliceCompositeNode()->SetBackgroundVolumeID(volume->GetID());
    this->red()->fitSliceToBackground();
    return this->red()->isVisible();
  }

  // Declared first and so destroyed last: the folder and the NRRD file in it outlast the scene
  // whose storage node names the file.
  QTemporaryDir Folder;
  vtkNew<vtkKivoScene> Scene;
  vtkNew<vtkKivoColorLogic> Colors;
  QWidget Viewport;
  // Owned, and deleted by the destructor.
  qKivoLayoutManager* Manager = nullptr;
};

/// Saves a picture for people to look at in the test's own working folder, as the other view
/// tests do.
void keep(const QImage& image, const QString& name)
{
  // The result of save() is ignored: a folder that can't be written to does not fail a test.
  image.save(name);
}

} // namespace

/// The slice view, its vertical offset slider, the slice widget and the slice view factory,
/// in a real layout showing a volume.
class qKivoSliceWidgetTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test calls init() before each test function and each data row, so messages left by one do
  // not count against the next.
  void init() { this->VTKOutput.clear(); }
  // Runs after each test function or row, also after a failed one. A test that provokes a VTK
  // error has to name it with expect() or take it with takeProblems() before it ends.
  void cleanup() { HALVANE_VERIFY_VTK_OUTPUT(this->VTKOutput); }
  void redShowsTheVolume();
  void lightBoxBoxesTheFirstPane();
  void customLightBoxOfTheControllerShowsItsPanes();
  void factoryMakesOneWidgetPerSliceNode();
  void resetVisitsEachSliceViewOnce();
  void verticalControllerFollowsTheLogic();
  void verticalControllerStepsInTheLengthUnit();
  void verticalSliderReplacesTheBarsSlider();
  void renderingIsOffDuringABatch();
  void dropShowsItemsInTheView_data();
  void dropShowsItemsInTheView();
  void dropWithoutSubjectHierarchyWarns();
  void unsetViewCursorShowsTheArrow();
  void displayableManagersConvertCoordinates();
  void vtkErrorsFailATestUnlessItNamesThem();

private:
  /// VTK errors and warnings of each test function; unexpected ones fail it.
  halvaneVTKOutputCollector VTKOutput;
};

//----------------------------------------------------------------------------
void qKivoSliceWidgetTest::redShowsTheVolume()
{
  FourUp layout;
  QVERIFY(layout.showVolumeInRed());
  qKivoSliceWidget* red = layout.red();
  // The slice through the volume's centre, through the block.
  vtkKivoSliceLogic* logic = red->sliceLogic();
  // Voxel centres run from 0 to 39, so the middle is 19.5, inside the cube's 10 to 29.
  const double centre = (VolumeSize - 1) / 2.0;
  logic->SetSliceOffset(centre);
  QImage image = ctkReadBack(*red->sliceView());
  keep(image, "qKivoSliceWidgetTest-Red.png");
  const QPoint middle(image.width() / 2, image.height() / 2);
  QVERIFY2(isBright(image.pixelColor(middle)), qPrintable(image.pixelColor(middle).name()));
  // With the volume's 40 mm filling the height, 4/10 of the height is 16 mm below the centre: past
  // the cube's edge at 10 mm and short of the volume's at 20 mm.
  QVERIFY(isDim(image.pixelColor(middle.x(), middle.y() + image.height() * 4 / 10)));
  // The block covers half of the volume's width and height around the centre.
  const int bright = ctkCountPixels(image, image.rect(), isBright);
  // The cube covers a quarter of the slice, so dim pixels should outnumber bright ones about 3 to
  // 1; asking for more than 2 to 1 leaves room for edges and anything drawn over the slice.
  const int dim = ctkCountPixels(image, image.rect(), isDim);
  QVERIFY(bright > 0 && dim > 2 * bright);

  // An offset outside the block (still inside the volume) darkens it.
  logic->SetSliceOffset(centre + 15.0);
  // The offset is now 19.5 + 15 = 34.5, between the cube's last voxel 29 and the volume's last
  // voxel 39.
  image = ctkReadBack(*red->sliceView());
  keep(image, "qKivoSliceWidgetTest-RedOutsideBlock.png");
  QCOMPARE(ctkCountPixels(image, image.rect(), isBright), 0);
  QVERIFY(isDim(image.pixelColor(middle)));

  // Zoomed out, the volume is a small square; fit to window fills the view's height.
  double fieldOfView[3];
  // Four times the field of view shrinks the volume to a quarter of its width and height, a
  // sixteenth of its area, which leaves well over half of the view black.
  vtkKivoSliceNode* sliceNode = red->kivoSliceNode();
  sliceNode->GetFieldOfView(fieldOfView);
  sliceNode->SetFieldOfView(fieldOfView[0] * 4, fieldOfView[1] * 4, fieldOfView[2]);
  image = ctkReadBack(*red->sliceView());
  QVERIFY(ctkCountPixels(image, image.rect(), isBlack) > image.width() * image.height() / 2);
  // Clicked as a user would, so the button's connection is tested along with the fit.
  red->sliceController()->fitToWindowToolButton()->click();
  // The offset was still 34.5, outside the cube; the last check needs the middle pixel to be
  // bright again.
  logic->SetSliceOffset(centre);
  image = ctkReadBack(*red->sliceView());
  keep(image, "qKivoSliceWidgetTest-RedFitted.png");
  const QRect shown = ctkAreaNotOfColor(image, QColor(Qt::black));
  // The fit keeps the slice's proportions, so one direction fills the view and the other may leave
  // black bars. Two pixels are allowed for rounding.
  QVERIFY2(shown.height() >= image.height() - 2 || shown.width() >= image.width() - 2,
           qPrintable(QString("%1 x %2 of %3 x %4")
                        .arg(shown.width())
                        .arg(shown.height())
                        .arg(image.width())
                        .arg(image.height())));
  QVERIFY(isBright(image.pixelColor(middle)));
}

//----------------------------------------------------------------------------
void qKivoSliceWidgetTest::lightBoxBoxesTheFirstPane()
{
  FourUp layout;
  QVERIFY(layout.showVolumeInRed());
  qKivoSliceWidget* red = layout.red();
  qKivoSliceView* view = red->sliceView();
  // The colour expected of the frame around a highlighted pane, compared with a tolerance of 2 per
  // channel.
  const QColor box(95, 95, 113);
  auto isBox = [box](const QColor& color) { return ctkSameColor(color, box, 2); };

  // Rows come first: 3 rows of 2 panes.
  red->kivoSliceNode()->SetLayoutGrid(3, 2);
  QImage image = ctkReadBack(*view);
  keep(image, "qKivoSliceWidgetTest-LightBox.png");
  QCOMPARE(view->lightBoxRendererManager()->GetRenderWindowRowCount(), 3);
  QCOMPARE(view->lightBoxRendererManager()->GetRenderWindowColumnCount(), 2);
  QCOMPARE(view->lightBoxRendererManager()->GetNumberOfRenderers(), 6);
  QVERIFY(view->lightBoxRendererManager()->GetHighlighted(0, 0));
  // The box is drawn around the top left pane only.
  const QRect firstPane(0, 0, image.width() / 2, image.height() / 3);
  // A frame has four sides, so it must have more pixels than one pane width; a single line along
  // the top would not pass.
  const int inFirstPane = ctkCountPixels(image, firstPane, isBox);
  QVERIFY(inFirstPane > firstPane.width());
  // Equal counts for the whole image and for the first pane mean that no other pane has a pixel of
  // the frame's colour.
  QCOMPARE(ctkCountPixels(image, image.rect(), isBox), inFirstPane);
  // Every pane shows the volume.
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 2; ++column)
    {
      // Multiplying before dividing keeps the pane origins from adding up rounding errors across
      // the image.
      const QRect pane(column * image.width() / 2, row * image.height() / 3, image.width() / 2,
                       image.height() / 3);
      // The 3 pixel margin leaves out the frame and any neighbouring pixels that rounding lets
      // into the pane.
      QVERIFY2(ctkCountPixels(image, pane.adjusted(3, 3, -3, -3), isDim) > 0,
               qPrintable(QString("pane %1, %2").arg(row).arg(column)));
    }
  }

  // Going back to one pane must drop the other five renderers and the frame as well.
  red->kivoSliceNode()->SetLayoutGrid(1, 1);
  image = ctkReadBack(*view);
  QCOMPARE(view->lightBoxRendererManager()->GetNumberOfRenderers(), 1);
  QCOMPARE(ctkCountPixels(image, image.rect(), isBox), 0);
}

//----------------------------------------------------------------------------
void qKivoSliceWidgetTest::customLightBoxOfTheControllerShowsItsPanes()
{
  FourUp layout;
  QVERIFY(layout.showVolumeInRed());
  qKivoSliceWidget* red = layout.red();
  qKivoSliceView* view = red->sliceView();
  qKivoSliceControllerWidget* controller = red->sliceController();
  // The application runs its tests: the controller does not ask about fiducials.
  qApp->setProperty("TestingAttribute", true);
  // The spin boxes and the button are found by object name, so renaming them in the controller's
  // form breaks this test.
  controller->findChild<QSpinBox*>("LightBoxRowsSpinBox")->setValue(2);
  controller->findChild<QSpinBox*>("LightBoxColumnsSpinBox")->setValue(3);
  controller->findChild<QPushButton*>("LightBoxApplyButton")->click();
  // Setting an invalid QVariant removes the dynamic property, so later tests run without it.
  qApp->setProperty("TestingAttribute", QVariant());

  const QImage image = ctkReadBack(*view);
  keep(image, "qKivoSliceWidgetTest-LightBox2x3.png");
  vtkLightBoxRendererManager* lightBox = view->lightBoxRendererManager();
  QCOMPARE(lightBox->GetRenderWindowRowCount(), 2);
  QCOMPARE(lightBox->GetRenderWindowColumnCount(), 3);
  QCOMPARE(lightBox->GetNumberOfRenderers(), 6);
  // The slice node was sized for panes of a third of the view's width and half its height.
  const int* dimensions = red->kivoSliceNode()->GetDimensions();
  // One slice per pane: 2 x 3 = 6.
  QCOMPARE(dimensions[2], 6);
  // view->width() is in logical pixels and the node's dimensions are in device pixels, hence the
  // ratio. Dividing by 3 and dropping the remainder loses at most 2 pixels: 400 gives 133, and 133
  // * 3 = 399.
  QVERIFY(std::abs(dimensions[0] * 3 - view->width() * view->devicePixelRatio()) < 3);
  for (int row = 0; row < 2; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      // With three columns the order of operations shows: for a width of 401, column 2 starts at
      // 802 / 3 = 267, not at 2 * 133 = 266.
      const QRect pane(column * image.width() / 3, row * image.height() / 2, image.width() / 3,
                       image.height() / 2);
      QVERIFY2(ctkCountPixels(image, pane.adjusted(3, 3, -3, -3), isDim) > 0,
               qPrintable(QString("pane %1, %2").arg(row).arg(column)));
    }
  }
}

//----------------------------------------------------------------------------
void qKivoSliceWidgetTest::factoryMakesOneWidgetPerSliceNode()
{
  FourUp layout;
  QCOMPARE(layout.Manager->sliceViewNames(), QStringList({ "Red", "Yellow", "Green" }));
  qKivoSliceWidget* red = layout.red();
  QVERIFY(red);
  QCOMPARE(red->objectName(), QString("qKivoSliceWidgetRed"));
  QVERIFY(layout.Viewport.isAncestorOf(red));
  QCOMPARE(red->kivoScene(), layout.Scene.GetPointer());
  QCOMPARE(QString(red->kivoSliceNode()->GetLayoutName()), QString("Red"));
  // The four-up layout has no view of this name, and asking for one returns null instead of making
  // a widget.
  QVERIFY(!layout.Manager->sliceWidget("Blue"));

  // One logic per widget, shared by the widget's parts.
  vtkCollection* logics = layout.Manager->kivoSliceLogics();
  // This collection is kept and read again after a node is removed, so the test also shows that
  // the manager updates it in place.
  QVERIFY(logics);
  QCOMPARE(logics->GetNumberOfItems(), 3);
  for (const QString& name : layout.Manager->sliceViewNames())
  {
    qKivoSliceWidget* widget = layout.Manager->sliceWidget(name);
    vtkKivoSliceLogic* logic = widget->sliceLogic();
    QVERIFY(logics->IsItemPresent(logic));
    // QCOMPARE needs both sides to have the same type, hence the cast to the base class.
    QCOMPARE(widget->logic(), static_cast<vtkKivoAbstractLogic*>(logic));
    QCOMPARE(widget->sliceController()->sliceLogic(), logic);
    QCOMPARE(widget->sliceVerticalController()->sliceLogic(), logic);
    QCOMPARE(widget->sliceView()->sliceViewInteractorStyle()->GetSliceLogic(), logic);
    QCOMPARE(logic->GetSliceNode(), widget->kivoSliceNode());
  }

  // Yellow's logic goes with its node.
  qKivoSliceWidget* yellow = layout.Manager->sliceWidget("Yellow");
  // Held for its address alone: removing the node may delete the logic, and IsItemPresent()
  // compares pointers without using the object.
  vtkKivoSliceLogic* yellowLogic = yellow->sliceLogic();
  layout.Scene->RemoveNode(yellow->kivoSliceNode());
  QCOMPARE(logics->GetNumberOfItems(), 2);
  QVERIFY(!logics->IsItemPresent(yellowLogic));
  QCOMPARE(layout.Manager->sliceViewNames(), QStringList({ "Red", "Green" }));

  // A view node of another kind is refused.
  vtkNew<vtkKivoViewNode> threeD;
  // The message has to be announced before the call that causes it. Qt Test also fails the test if
  // it does not come.
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("setKivoAbstractViewNode.*failed: Invalid view node "
                                          "type.*vtkKivoViewNode.*Expected node type.*"));
  // A refused node does not leave the old one in place: the widget ends up with no slice node and
  // its view is disabled.
  red->setKivoAbstractViewNode(threeD);
  QVERIFY(!red->kivoSliceNode());
  QVERIFY(!red->sliceView()->isEnabled());
}

//----------------------------------------------------------------------------
void qKivoSliceWidgetTest::resetVisitsEachSliceViewOnce()
{
  // A reset that looked widgets up by view name would find the same one twice here and leave the
  // other as it was. The viewport is not shown, as the check reads the nodes and not pixels.
  FourUp layout;
  vtkKivoScalarVolumeNode* volume = layout.readVolume();
  QVERIFY(volume);
  // Yellow takes Red's name: both views must still be fitted.
  qKivoSliceWidget* red = layout.red();
  qKivoSliceWidget* yellow = layout.Manager->sliceWidget("Yellow");
  yellow->kivoSliceNode()->SetName("Red");
  QCOMPARE(layout.Manager->sliceViewNames().count("Red"), 2);
  for (qKivoSliceWidget* widget : { red, yellow })
  {
    widget->kivoSliceCompositeNode()->SetBackgroundVolumeID(volume->GetID());
    // 5000 is far beyond what a 40 mm volume needs, so a view the reset missed stays above the
    // limit of 1000 tested below.
    widget->kivoSliceNode()->SetFieldOfView(5000.0, 5000.0, 1.0);
  }
  layout.Manager->resetSliceViews();
  for (qKivoSliceWidget* widget : { red, yellow })
  {
    double fieldOfView[3];
    widget->kivoSliceNode()->GetFieldOfView(fieldOfView);
    // Both nodes are now named Red, so a failure is reported with the layout name.
    QVERIFY2(fieldOfView[0] < 1000.0 && fieldOfView[1] < 1000.0,
             widget->kivoSliceNode()->GetLayoutName());
  }
}

//----------------------------------------------------------------------------
void qKivoSliceWidgetTest::verticalControllerFollowsTheLogic()
{
  // Voxel centres at -80 to 120 along S, 0.5 mm apart.
  vtkKivoTestingSliceScene slice;
  // 401 voxels leave 400 steps of 0.5 mm, so with the origin at -80 the last centre is at -80 +
  // 200 = 120.
  vtkKivoScalarVolumeNode* volume = vtkKivoTestingAddVolume(
    slice.Scene, { 4, 4, 401 }, { 1.0, 1.0, 0.5 }, [](int, int, int) { return 10.0; });
  volume->SetOrigin(0.0, 0.0, -80.0);
  slice.ShowBackground(volume);
  // Set before the controller knows the logic, so the slider has to fetch the value itself and not
  // wait for a change.
  slice.Logic->SetSliceOffset(12.5);

  qKivoSliceVerticalControllerWidget controller;
  QVERIFY(!controller.isEnabled());
  // The spy is connected before the logic is set, or the render request that setting it causes
  // would be missed.
  QSignalSpy renders(&controller, SIGNAL(renderRequested()));
  // VTK raises an object's modified time on each change, so equal times afterwards show that
  // filling in the slider's range and value did not write to the logic or the node.
  const vtkMTimeType logicTime = slice.Logic->GetMTime();
  const vtkMTimeType nodeTime = slice.SliceNode->GetMTime();
  controller.setSliceLogic(slice.Logic);
  // Lets posted events run before the slider and the request count are read.
  QApplication::processEvents();

  qKivoSliderWidget* slider = controller.sliceVerticalOffsetSlider();
  QCOMPARE(controller.kivoScene(), slice.Scene.GetPointer());
  QCOMPARE(controller.kivoSliceNode(), slice.SliceNode.GetPointer());
  QVERIFY(controller.isEnabled());
  QCOMPARE(slider->minimum(), -80.0);
  QCOMPARE(slider->maximum(), 120.0);
  QCOMPARE(slider->singleStep(), 0.5);
  QCOMPARE(slider->pageStep(), 0.5);
  QCOMPARE(slider->value(), 12.5);
  // Range, steps and value all change, yet they add up to a single render request.
  QCOMPARE(renders.count(), 1);
  // Nothing went back into the logic.
  QCOMPARE(slice.Logic->GetMTime(), logicTime);
  QCOMPARE(slice.SliceNode->GetMTime(), nodeTime);
  QCOMPARE(slice.Logic->GetSliceOffset(), 12.5);

  // The slider moves the slice.
  controller.setSliceOffsetValue(40.0);
  // The value reaches the logic and comes back to the slider, so both must agree.
  QCOMPARE(slice.Logic->GetSliceOffset(), 40.0);
  QCOMPARE(slider->value(), 40.0);

  // A logic that loses its slice node disables the slider.
  slice.Logic->SetSliceNode(nullptr);
  // The controller still has its logic; losing the node is enough to disable it.
  QVERIFY(!controller.isEnabled());

  controller.setShowSliceOffsetSlider(false);
  QVERIFY(!controller.isVisibleTo(nullptr) || controller.isHidden());
  QVERIFY(slider->isHidden());
  controller.setShowSliceOffsetSlider(true);
  QVERIFY(!slider->isHidden());
  QVERIFY(!controller.isHidden());
  QCOMPARE(controller.width(), 12);
}

//----------------------------------------------------------------------------
void qKivoSliceWidgetTest::verticalControllerStepsInTheLengthUnit()
{
  vtkKivoTestingSliceScene slice;
  vtkNew<vtkKivoSelectionNode> selection;
  slice.Scene->AddNode(selection);
  vtkNew<vtkKivoUnitNode> length;
  length->SetQuantity("length");
  length->SetPrecision(8);
  // One millimetre is displayed as 0.1 units, so the resolution of 2.0 set below becomes a slider
  // step of 2.0 * 0.1 = 0.2, while sliceOffsetResolution() still returns 2.0.
  length->SetDisplayCoefficient(0.1);
  slice.Scene->AddNode(length);
  // The selection node names the unit by ID, so the unit node has to be in the scene first.
  selection->SetUnitNodeID("length", length->GetID());

  qKivoSliceVerticalControllerWidget controller;
  // No slice logic is set: the scene alone is enough for the controller to find the length unit.
  controller.setKivoScene(slice.Scene);
  controller.setSliceOffsetResolution(2.0);
  QCOMPARE(controller.sliceOffsetResolution(), 2.0);
  QCOMPARE(controller.sliceVerticalOffsetSlider()->singleStep(), 0.2);
  QCOMPARE(controller.sliceVerticalOffsetSlider()->pageStep(), 0.2);
  controller.setSliceOffsetResolution(0.0);
  // A resolution of zero does not give a step of zero, with which the slider could not move; a
  // tiny positive step takes its place.
  QCOMPARE(controller.sliceVerticalOffsetSlider()->singleStep(), 1e-9);
}

//----------------------------------------------------------------------------
void qKivoSliceWidgetTest::verticalSliderReplacesTheBarsSlider()
{
  qKivoSliceWidget widget;
  // isVisible() is false for children of a window that is not shown, so the checks below mean
  // something only after this.
  QVERIFY(ctkShowAndSettle(widget, QSize(400, 300)));
  qKivoSliceVerticalControllerWidget* vertical = widget.sliceVerticalController();
  qKivoSliderWidget* barSlider = widget.sliceController()->sliceOffsetSlider();
  QCOMPARE(widget.sliceOffsetSliderOrientation(), Qt::Horizontal);
  QVERIFY(barSlider->slider()->isVisible());
  QVERIFY(!vertical->isVisible());

  widget.setSliceOffsetSliderOrientation(Qt::Vertical);
  // The layout is worked out again from posted events; the sizes and positions read below would
  // otherwise be the old ones.
  QApplication::processEvents();
  QVERIFY(!barSlider->slider()->isVisible());
  QVERIFY(vertical->isVisible());
  QCOMPARE(vertical->width(), 12);
  const QRect view = widget.sliceView()->geometry();
  // The slider and the view may have different parents, so both are mapped to the widget's
  // coordinates before they are compared.
  const QRect slider(vertical->mapTo(&widget, QPoint(0, 0)), vertical->size());
  // The view's right edge in widget coordinates: the slider must begin there or further right.
  QVERIFY(slider.left() >= widget.sliceView()->mapTo(&widget, QPoint(view.width(), 0)).x());
  // The orientation is also readable by name as a Qt property, as scripts and forms would read it.
  QCOMPARE(widget.property("sliceOffsetSliderOrientation").toInt(), int(Qt::Vertical));

  widget.setSliceOffsetSliderOrientation(Qt::Horizontal);
  QVERIFY(barSlider->slider()->isVisible());
  QVERIFY(!vertical->isVisible());
}

//----------------------------------------------------------------------------
void qKivoSliceWidgetTest::renderingIsOffDuringABatch()
{
  vtkKivoTestingSliceScene slice;
  qKivoSliceView view;
  // Rendering is off until the view has a scene.
  QVERIFY(!view.renderEnabled());
  QVERIFY(ctkShowAndSettle(view, QSize(200, 200)));
  // Without a slice node the displayable managers ask for no render at the batch's end.
  view.setKivoScene(slice.Scene);
  QVERIFY(view.renderEnabled());
  ctkRenderCounter renders(view.renderWindow());
  // Showing the view and setting its scene can leave renders pending; they are drawn during this
  // wait and then taken out of the count.
  QTest::qWait(200);
  renders.Count = 0;

  QVERIFY(ctkRendersSettleAt(renders, 0));
  slice.Scene->StartState(vtkKivoScene::BatchProcessState);
  QVERIFY(!view.renderEnabled());
  // Asked for while rendering is off, to find out below whether the request survives the batch.
  view.scheduleRender();
  QVERIFY(ctkRendersSettleAt(renders, 0));
  slice.Scene->EndState(vtkKivoScene::BatchProcessState);
  QVERIFY(view.renderEnabled());
  // The request made during the batch was dropped, not kept for later.
  QVERIFY(ctkRendersSettleAt(renders, 0));
  view.scheduleRender();
  // One new request gives one render, which shows that the zero before came from the dropped
  // request and not from a view that no longer renders.
  QVERIFY(ctkRendersSettleAt(renders, 1));

  // A second scene clears a slice node of the first.
  view.setKivoSliceNode(slice.SliceNode);
  // The view is enabled by its slice node, so it is disabled again once the change of scene clears
  // that node.
  QVERIFY(view.isEnabled());
  vtkNew<vtkKivoScene> other;
  view.setKivoScene(other);
  QVERIFY(!view.kivoSliceNode());
  QVERIFY(!view.isEnabled());
}

//----------------------------------------------------------------------------
void qKivoSliceWidgetTest::dropShowsItemsInTheView_data()
{
  QTest::addColumn<QStringList>("urls");
  // Whether the drop as a whole is accepted; one usable URL among several is enough, as the last
  // row shows.
  QTest::addColumn<bool>("accepted");
  QTest::newRow("item 5") << QStringList({ "kivo://scene/subjecthierarchy/item?id=5" }) << true;
  QTest::newRow("missing id") << QStringList({ "kivo://scene/subjecthierarchy/item" }) << false;
  QTest::newRow("id not a number")
    << QStringList({ "kivo://scene/subjecthierarchy/item?id=five" }) << false;
  // Qt's own number parsing would read "+5" as 5, so this row keeps the ID limited to plain
  // digits.
  QTest::newRow("id with a sign") << QStringList({ "kivo://scene/subjecthierarchy/item?id=+5" })
                                  << false;
  // A well-formed number, but the test creates items no further than ID 5.
  QTest::newRow("id of no item") << QStringList({ "kivo://scene/subjecthierarchy/item?id=4000" })
                                 << false;
  QTest::newRow("other URL") << QStringList({ "file:///tmp/a.nrrd" }) << false;
  QTest::newRow("bad ones skipped") << QStringList({ "kivo://scene/subjecthierarchy/item?id=x",
                                                     "kivo://scene/subjecthierarchy/item?id=5" })
                                    << true;
}

void qKivoSliceWidgetTest::dropShowsItemsInTheView()
{
  // The names and types must match the columns declared in the data function, or QFETCH stops the
  // test.
  QFETCH(QStringList, urls);
  QFETCH(bool, accepted);
  vtkKivoTestingSliceScene slice;
  vtkKivoSubjectHierarchyNode* shNode =
    vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(slice.Scene);
  QVERIFY(shNode);
  // Items up to ID 5.
  vtkIdType created = 0;
  // The hierarchy may already have used some IDs, so folders are added until one gets ID 5. Had
  // the IDs begun beyond 5, the comparison after the loop would fail.
  while (created < 5)
  {
    created = shNode->CreateFolderItem(shNode->GetSceneItemID(), "Folder");
    QVERIFY(created > 0);
  }
  QCOMPARE(created, vtkIdType(5));
  // Records the requests to show items made on this hierarchy node, so it has to exist before the
  // drop.
  qKivoViewTesting::ShowRequests shown(shNode);
  qKivoSliceView view;
  view.setKivoScene(slice.Scene);
  view.setKivoSliceNode(slice.SliceNode);
  QList<QUrl> dropped;
  for (const QString& url : urls)
  {
    dropped << QUrl(url);
  }
  QCOMPARE(qKivoViewTesting::dragAndDrop(&view, dropped), accepted);
  if (accepted)
  {
    // One request, for item 5 alone and for this view's own node: a skipped URL must leave no
    // trace in it.
    QCOMPARE(shown.Requests.size(), 1);
    QCOMPARE(shown.Requests[0].first, QList<vtkIdType>({ 5 }));
    QCOMPARE(shown.Requests[0].second,
             static_cast<vtkKivoAbstractViewNode*>(slice.SliceNode.GetPointer()));
  }
  else
  {
    QVERIFY(shown.Requests.isEmpty());
  }
}

//----------------------------------------------------------------------------
void qKivoSliceWidgetTest::dropWithoutSubjectHierarchyWarns()
{
  // The view has no scene and therefore no subject hierarchy to look the item up in.
  qKivoSliceView view;
  // Given as a string, the message must match in full, including the function's signature.
  QTest::ignoreMessage(QtWarningMsg, "virtual void qKivoSliceView::dropEvent(QDropEvent *) "
                                     "failed: invalid subject hierarchy node");
  QVERIFY(
    qKivoViewTesting::dragAndDrop(&view, { QUrl("kivo://scene/subjecthierarchy/item?id=5") }));
}

//----------------------------------------------------------------------------
void qKivoSliceWidgetTest::unsetViewCursorShowsTheArrow()
{
  qKivoSliceView view;
  // Different from both the cursor set next and the arrow, so the checks can tell which of the
  // three is shown after unsetViewCursor().
  view.setDefaultViewCursor(QCursor(Qt::WaitCursor));
  view.setViewCursor(QCursor(Qt::CrossCursor));
  QCOMPARE(view.cursor().shape(), Qt::CrossCursor);
  // The cursor is checked on the view and on the VTK widget inside it, as both have to change
  // together.
  QCOMPARE(view.VTKWidget()->cursor().shape(), Qt::CrossCursor);
  view.unsetViewCursor();
  QCOMPARE(view.VTKWidget()->cursor().shape(), Qt::ArrowCursor);
  QCOMPARE(view.cursor().shape(), Qt::ArrowCursor);
}

//----------------------------------------------------------------------------
void qKivoSliceWidgetTest::displayableManagersConvertCoordinates()
{
  qKivoSliceView view;
  // The managers are there as soon as the view is made, before it has a scene or a node; an
  // unknown class name gives null.
  QVERIFY(view.displayableManagerByClassName("vtkKivoCrosshairDisplayableManager"));
  QVERIFY(!view.displayableManagerByClassName("vtkNoSuchDisplayableManager"));
  vtkNew<vtkCollection> managers;
  view.getDisplayableManagers(managers);
  // A lower bound, so that adding another manager does not break the test.
  QVERIFY(managers->GetNumberOfItems() >= 6);
  // The scripting form of the conversions goes through the crosshair manager.
  vtkKivoTestingSliceScene slice;
  // The conversion uses the slice node's geometry, so the scene and the node are set first.
  view.setKivoScene(slice.Scene);
  view.setKivoSliceNode(slice.SliceNode);
  const QList<double> xyz = view.convertRASToXYZ({ 1.0, 2.0, 3.0 });
  // Going there and back avoids assuming where the point lies in the view; the tolerance allows
  // for rounding in the matrices.
  const QList<double> ras = view.convertXYZToRAS(xyz);
  // Checked before the elements are read, as an empty list would be indexed out of range.
  QCOMPARE(ras.size(), 3);
  QVERIFY(qAbs(ras[0] - 1.0) < 1e-6 && qAbs(ras[1] - 2.0) < 1e-6 && qAbs(ras[2] - 3.0) < 1e-6);
}

//----------------------------------------------------------------------------
void qKivoSliceWidgetTest::vtkErrorsFailATestUnlessItNamesThem()
{
  qKivoSliceView view;
  vtkLightBoxRendererManager* lightBox = view.lightBoxRendererManager();
  const QString error = "SetRenderWindowLayout: at least one row and one column are needed";

  // An error the test does not name is what cleanup() fails the test with (it is also passed
  // on to the console).
  lightBox->SetRenderWindowLayout(0, 3);
  // Taking the problems also empties the collector; otherwise cleanup() would fail this test for
  // the error provoked on purpose.
  QString problems = this->VTKOutput.takeProblems();
  QVERIFY2(problems.startsWith("VTK reported: ERROR") && problems.contains(error),
           qPrintable(problems));
  // So is an error the test names but VTK does not report.
  this->VTKOutput.expect(error);
  problems = this->VTKOutput.takeProblems();
  // The whole text is compared, which also shows that the error taken above is not reported a
  // second time.
  QCOMPARE(problems, "VTK did not report the expected " + error);

  // Named and reported, it is the test's own and the test passes.
  this->VTKOutput.expect(error);
  // The expectation is set before the call, and the same call as before now leaves no problem
  // behind for cleanup().
  lightBox->SetRenderWindowLayout(0, 3);
  // The refused layout of 0 rows changed nothing: the view still has its single row.
  QCOMPARE(lightBox->GetRenderWindowRowCount(), 1);
  QCOMPARE(this->VTKOutput.messages().size(), 1);
}

// Makes the application object that widgets need and runs the private slots. The moc file is
// included because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(qKivoSliceWidgetTest)
#include "qKivoSliceWidgetTest.moc"
