/*
 * Draws color legends in real 3D and slice views and judges them by the pixels of grabbed images
 * and by the actor the displayable manager keeps for a legend. LegendScene builds the scene,
 * volume, legend and view; a test then calls Show, changes the legend or the display node, and
 * grabs the view again. Tests of the grey bar look for a brightness ramp, while the label map test
 * looks for swatches and for text at the border. Show has to come before the manager is asked for
 * an actor.
 */
#include "vtkKivoColorLegendDisplayableManager.h"

#include "halvaneGreyRamp.h"
#include "vtkKivoColorLegendDisplayNode.h"
#include "vtkKivoTestingViews.h"
#include "vtkOrvexColorLogic.h"

#include <QTest>

#include <vtkKivoColorNode.h>
#include <vtkKivoLabelMapVolumeNode.h>
#include <vtkLookupTable.h>
#include <vtkScalarBarActor.h>
#include <vtkTextProperty.h>

#include <algorithm>
#include <memory>

namespace
{
const char* const ManagerName = "vtkKivoColorLegendDisplayableManager";
// With red and green at 0 and blue at 90 this is neither grey, red nor bright, so the pixel tests
// below do not take the background for legend.
const QColor Background(0, 0, 90);
const QSize ViewSize(320, 320);

/// A scene with a volume shown through Grey (window 256, level 128), its legend, and the view
/// of the row: a 3D view or the Red slice view. The volume itself is not shown in the view, so
/// that only the legend is grey there.
struct LegendScene
{
  explicit LegendScene(bool threeD)
  {
    vtkOrvexColorsModuleKivoDisplayableManager_AutoInit_Construct();
    // The legend has to work in both kinds of view, so both factories get the manager. The casts
    // give the braced list one common type, which the loop needs.
    for (vtkKivoDisplayableManagerFactory* factory :
         { static_cast<vtkKivoDisplayableManagerFactory*>(
             vtkKivoThreeDViewDisplayableManagerFactory::GetInstance()),
           static_cast<vtkKivoDisplayableManagerFactory*>(
             vtkKivoSliceViewDisplayableManagerFactory::GetInstance()) })
    {
      // The factories are singletons that outlive a LegendScene, so from the second scene on the
      // manager is already registered.
      if (!factory->IsDisplayableManagerRegistered(ManagerName))
      {
        factory->RegisterDisplayableManager(ManagerName);
      }
    }
    // Made for 3D rows as well, because the slice view provides the scene that the 3D view is then
    // attached to.
    this->Slice = std::make_unique<vtkKivoTestingSliceView>("Red");
    this->Slice->View.setBackgroundColor(Background);
    vtkKivoScene* scene = this->Slice->Scene;
    vtkKivoColorLegendDisplayNode::RegisterNodeClasses(scene);
    this->Volume =
      vtkKivoTestingAddVolume(scene, { 8, 8, 8 }, { 1.0, 1.0, 1.0 }, vtkKivoTestingIndexValue);
    this->Display = vtkKivoTestingDisplay(this->Volume);
    this->Display->SetAndObserveColorNodeID("vtkKivoColorTableNodeGrey");
    if (threeD)
    {
      this->ThreeD = std::make_unique<vtkKivoTestingThreeDView>(scene);
      // QColor's float getters give 0 to 1, here 0, 0 and 90 / 255 = 0.35. Both background colors
      // get the same value, so the 3D view shows a plain color and no gradient.
      const double background[3] = { Background.redF(), Background.greenF(), Background.blueF() };
      this->ThreeD->ViewNode->SetBackgroundColor(background);
      this->ThreeD->ViewNode->SetBackgroundColor2(background);
    }
    this->Legend = vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(this->Volume);
  }

  // A 3D view, if there is one, takes precedence over the slice view here and in the helpers
  // below.
  bool Show() { return this->ThreeD ? this->ThreeD->Show(ViewSize) : this->Slice->Show(ViewSize); }
  QImage Grab(const QString& step = QString())
  {
    return this->ThreeD ? this->ThreeD->Grab(step) : this->Slice->Grab(step);
  }
  vtkKivoColorLegendDisplayableManager* Manager()
  {
    return vtkKivoColorLegendDisplayableManager::SafeDownCast(
      this->ThreeD ? this->ThreeD->Manager(ManagerName) : this->Slice->Manager(ManagerName));
  }
  const char* ViewNodeID()
  {
    return this->ThreeD ? this->ThreeD->ViewNode->GetID() : this->Slice->SliceNode->GetID();
  }

  std::unique_ptr<vtkKivoTestingSliceView> Slice;
  // Declared after Slice and so destroyed before it, while the scene it shows still exists.
  std::unique_ptr<vtkKivoTestingThreeDView> ThreeD;
  // These three raw pointers refer to nodes of the scene and are not released here.
  vtkKivoScalarVolumeNode* Volume = nullptr;
  vtkKivoScalarVolumeDisplayNode* Display = nullptr;
  vtkKivoColorLegendDisplayNode* Legend = nullptr;
};

void AddViewRows()
{
  QTest::addColumn<bool>("threeD");
  QTest::newRow("3D view") << true;
  QTest::newRow("slice view") << false;
}
} // namespace

class vtkKivoColorLegendDisplayableManagerTest : public QObject
{
  Q_OBJECT

private slots:
  void greyLegendIsADarkToBrightBar_data();
  void greyLegendIsADarkToBrightBar();
  void legendNotForThisViewIsNotDrawn_data();
  void legendNotForThisViewIsNotDrawn();
  void barSpansTheWindowLevel_data();
  void barSpansTheWindowLevel();
  void textPropertyEditRedrawsTheLegend();
  void deletedLegendLeavesTheView();
  void labelMapLegendListsItsLabelsInsideTheView_data();
  void labelMapLegendListsItsLabelsInsideTheView();
};

//----------------------------------------------------------------------------
void vtkKivoColorLegendDisplayableManagerTest::greyLegendIsADarkToBrightBar_data()
{
  AddViewRows();
}

void vtkKivoColorLegendDisplayableManagerTest::greyLegendIsADarkToBrightBar()
{
  QFETCH(bool, threeD);
  LegendScene scene(threeD);
  QVERIFY(scene.Legend);
  QVERIFY(scene.Show());
  QVERIFY(scene.Manager());
  QVERIFY(scene.Manager()->GetColorLegendActor(scene.Legend));

  // Vertical at (0.95, 0.5): a bar near the right edge, centred, dark at the bottom.
  halvaneGreyRamp column = halvaneFindRamp(scene.Grab("vertical"), true);
  // Image rows count from the top, so the values are reversed to start at the bottom of the bar;
  // rising then means brighter upwards.
  std::reverse(column.Values.begin(), column.Values.end());
  QVERIFY2(column.Rises(), "the bar brightens upwards");
  // In a view of 320 x 320 the bar must lie right of x = 240 and its middle within 32 pixels of y
  // = 160.
  QVERIFY(column.Line > 0.75 * ViewSize.width());
  QVERIFY(qAbs(column.Middle() - 0.5 * ViewSize.height()) < 0.1 * ViewSize.height());

  // Horizontal: the bar turns, dark at the left.
  scene.Legend->SetOrientationToHorizontal();
  const QImage horizontal = scene.Grab("horizontal");
  const halvaneGreyRamp row = halvaneFindRamp(horizontal, false);
  QVERIFY2(row.Rises(), "the bar brightens to the right");
  // The turned bar must keep more than half of the upright bar's length, so a short stray ramp
  // does not pass.
  QVERIFY(row.Values.size() > column.Values.size() / 2);
  QVERIFY(qAbs(row.Line - 0.5 * ViewSize.height()) < 0.2 * ViewSize.height());
}

//----------------------------------------------------------------------------
void vtkKivoColorLegendDisplayableManagerTest::legendNotForThisViewIsNotDrawn_data()
{
  QTest::addColumn<bool>("threeD");
  QTest::addColumn<bool>("hidden");
  QTest::newRow("3D view, hidden") << true << true;
  QTest::newRow("3D view, another view") << true << false;
  QTest::newRow("slice view, hidden") << false << true;
  QTest::newRow("slice view, another view") << false << false;
}

void vtkKivoColorLegendDisplayableManagerTest::legendNotForThisViewIsNotDrawn()
{
  QFETCH(bool, threeD);
  QFETCH(bool, hidden);
  LegendScene scene(threeD);
  QVERIFY(scene.Show());
  // Shows first that a bar is there, so that its absence later means something. A run of 20 or
  // more values counts as a bar and fewer than 5 as none, which leaves a clear gap between the
  // two.
  QVERIFY(halvaneFindRamp(scene.Grab("shown"), true).Values.size() >= 20);

  if (hidden)
  {
    scene.Legend->SetVisibility(0);
  }
  else
  {
    // Naming a view limits the legend to the views it lists, and this ID belongs to no view of the
    // scene.
    scene.Legend->AddViewNodeID("vtkKivoViewNodeElsewhere");
  }
  // The manager must give no actor for a legend that is not shown in its view, even before the
  // next grab.
  QVERIFY(!scene.Manager()->GetColorLegendActor(scene.Legend));
  QCOMPARE(halvaneFindRamp(scene.Grab("gone"), true).Values.size() < 5, true);

  // Back in this view.
  scene.Legend->SetVisibility(1);
  // Both steps run in each row: the one that undoes the row's own change brings the legend back,
  // and the other does no harm.
  scene.Legend->AddViewNodeID(scene.ViewNodeID());
  QVERIFY(scene.Manager()->GetColorLegendActor(scene.Legend));
}

//----------------------------------------------------------------------------
void vtkKivoColorLegendDisplayableManagerTest::barSpansTheWindowLevel_data()
{
  AddViewRows();
}

void vtkKivoColorLegendDisplayableManagerTest::barSpansTheWindowLevel()
{
  QFETCH(bool, threeD);
  LegendScene scene(threeD);
  QVERIFY(scene.Show());
  vtkScalarBarActor* actor = scene.Manager()->GetColorLegendActor(scene.Legend);
  QVERIFY(actor);
  // The range is level minus and plus half the window: 128 - 128 = 0 and 128 + 128 = 256.
  double* range = actor->GetLookupTable()->GetRange();
  QCOMPARE(range[0], 0.0);
  QCOMPARE(range[1], 256.0);

  // Window 100 at level 1000 gives 1000 - 50 = 950 and 1000 + 50 = 1050.
  scene.Display->SetWindowLevel(100.0, 1000.0);
  // Actor, table and range are fetched anew, so the test does not rely on the update keeping the
  // same objects.
  range = scene.Manager()->GetColorLegendActor(scene.Legend)->GetLookupTable()->GetRange();
  QCOMPARE(range[0], 950.0);
  QCOMPARE(range[1], 1050.0);
}

//----------------------------------------------------------------------------
void vtkKivoColorLegendDisplayableManagerTest::textPropertyEditRedrawsTheLegend()
{
  LegendScene scene(false);
  QVERIFY(scene.Show());
  auto redPixels = [](const QImage& image)
  {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
    {
      for (int x = 0; x < image.width(); ++x)
      {
        const QColor color = image.pixelColor(x, y);
        // The comparison adds 0 or 1. White text fails on green and blue, and the limits leave
        // room for letter edges that are not pure red.
        count += color.red() > 200 && color.green() < 60 && color.blue() < 60;
      }
    }
    return count;
  };
  // With no red pixel at the start, the red ones found later must come from the edited labels.
  QCOMPARE(redPixels(scene.Grab("white labels")), 0);
  // The edit is made on the text property and not on the legend node, so the view changes only if
  // the property's change is passed on.
  scene.Legend->GetLabelTextProperty()->SetColor(1.0, 0.0, 0.0);
  scene.Legend->GetLabelTextProperty()->ShadowOff();
  QVERIFY(redPixels(scene.Grab("red labels")) > 20);
}

void vtkKivoColorLegendDisplayableManagerTest::deletedLegendLeavesTheView()
{
  LegendScene scene(true);
  QVERIFY(scene.Show());
  QVERIFY(halvaneFindRamp(scene.Grab("shown"), true).Values.size() >= 20);
  // The scene may hold the last reference to the node, so scene.Legend is not used after this
  // line.
  scene.Slice->Scene->RemoveNode(scene.Legend);
  QVERIFY(halvaneFindRamp(scene.Grab("removed"), true).Values.size() < 5);
}

//----------------------------------------------------------------------------
void vtkKivoColorLegendDisplayableManagerTest::labelMapLegendListsItsLabelsInsideTheView_data()
{
  QTest::addColumn<int>("labels");
  QTest::addColumn<int>("rows");
  QTest::newRow("4 labels give 4 rows") << 4 << 4;
  QTest::newRow("40 labels give 30 rows and one for the others") << 40 << 31;
}

void vtkKivoColorLegendDisplayableManagerTest::labelMapLegendListsItsLabelsInsideTheView()
{
  // A label map's legend listed all 255 names of its table, and the names ran out of the view.
  QFETCH(int, labels);
  QFETCH(int, rows);
  LegendScene scene(false);
  // The grey volume's legend has to go, or its bar and texts would be mixed into the pixel checks
  // below.
  scene.Slice->Scene->RemoveNode(scene.Legend);
  // Background (0) and labels 1 to n along i; the background is transparent and not listed.
  auto* labelMap = vtkKivoTestingAddVolume(
    scene.Slice->Scene, { 2 * labels + 2, 4, 2 }, { 1.0, 1.0, 1.0 },
    [](int i, int, int) { return i / 2; }, true, "Labels");
  // With 4 labels the volume is 10 voxels long and i / 2 runs from 0 to 4, two voxels for each
  // value; with 40 labels it is 82 long and runs from 0 to 40.
  QVERIFY(vtkKivoLabelMapVolumeNode::SafeDownCast(labelMap));
  vtkKivoColorNode* colors = labelMap->GetDisplayNode()->GetColorNode();
  QVERIFY(colors);
  vtkKivoColorLegendDisplayNode* legend =
    vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(labelMap);
  // The legend must show color names instead of numbers, since the annotations are compared with
  // those names below.
  QVERIFY(legend && legend->GetUseColorNamesForLabels());
  QVERIFY(scene.Show());
  vtkScalarBarActor* actor = scene.Manager()->GetColorLegendActor(legend);
  QVERIFY(actor);
  auto* table = vtkLookupTable::SafeDownCast(actor->GetLookupTable());
  QCOMPARE(int(table->GetNumberOfAnnotatedValues()), rows);
  for (int row = 0; row < std::min(labels, 30); ++row)
  {
    // Row 0 stands for label 1, because label 0 is not listed; hence the offset of one.
    QCOMPARE(QString::fromStdString(table->GetAnnotation(row)),
             QString::fromUtf8(colors->GetColorName(row + 1)));
  }
  if (rows > labels)
  {
    QCOMPARE(QString::fromStdString(table->GetAnnotation(rows - 1)), QString("..."));
  }

  const QImage image = scene.Grab(QString("%1 labels").arg(labels));
  // Each listed label's swatch is drawn, one below the other.
  int lastRow = -1;
  // Labels 1 to 4 are looked for in both rows, as min(4, 4) and min(40, 4) are both 4.
  for (int label = 1; label <= std::min(labels, 4); ++label)
  {
    double rgba[4];
    QVERIFY(colors->GetColor(label, rgba));
    const QColor swatch = QColor::fromRgbF(rgba[0], rgba[1], rgba[2]);
    int found = 0;
    // Starts below the last pixel row, so the first matching pixel lowers it to a real position.
    int top = image.height();
    for (int y = 0; y < image.height(); ++y)
    {
      for (int x = 0; x < image.width(); ++x)
      {
        const QColor pixel = image.pixelColor(x, y);
        // A tolerance of 3 in each channel allows for rounding when the float color is drawn.
        if (qAbs(pixel.red() - swatch.red()) <= 3 && qAbs(pixel.green() - swatch.green()) <= 3 &&
            qAbs(pixel.blue() - swatch.blue()) <= 3)
        {
          ++found;
          top = std::min(top, y);
        }
      }
    }
    QVERIFY2(found >= 10, qPrintable(QString("label %1 has no swatch").arg(label)));
    // top is the highest row with the swatch's color. Since y grows downwards, each label must
    // have a larger top than the one before; the start value of -1 lets label 1 pass at any
    // height.
    QVERIFY2(top > lastRow,
             qPrintable(QString("label %1 is not below label %2").arg(label).arg(label - 1)));
    lastRow = top;
  }
  // The names stay inside the view: no text touches its border.
  auto bright = [&image](int x, int y)
  {
    const QColor pixel = image.pixelColor(x, y);
    return pixel.red() > 200 && pixel.green() > 200 && pixel.blue() > 200;
  };
  for (int y = 0; y < image.height(); ++y)
  {
    // A name that runs out of the view would leave bright pixels in the outermost column or row,
    // so only the four border lines are examined.
    QVERIFY2(!bright(0, y) && !bright(image.width() - 1, y), qPrintable(QString("row %1").arg(y)));
  }
  for (int x = 0; x < image.width(); ++x)
  {
    QVERIFY2(!bright(x, 0) && !bright(x, image.height() - 1),
             qPrintable(QString("column %1").arg(x)));
  }
}

// These tests show and grab views, so they need the full GUI application that QTEST_MAIN sets up.
QTEST_MAIN(vtkKivoColorLegendDisplayableManagerTest)
#include "vtkKivoColorLegendDisplayableManagerTest.moc"
