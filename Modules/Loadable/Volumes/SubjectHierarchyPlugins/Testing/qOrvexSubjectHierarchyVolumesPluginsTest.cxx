// The Volumes, LabelMaps and DiffusionTensorVolumes plug-ins in the GUI application under Xvfb,
// with a real layout of slice views (first the Red view alone, then Red beside Yellow), the real
// Volumes and colour logics and volumes made in the scene.

#include "qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin.h"
#include "qOrvexSubjectHierarchyLabelMapsPlugin.h"
#include "qOrvexSubjectHierarchyVolumesPlugin.h"

#include "qOrvexSubjectHierarchyDefaultPlugin.h"
#include "qOrvexSubjectHierarchyPluginLogic.h"
#include "qOrvexSubjectHierarchyTesting.h"

#include "qOrvexApplication.h"
#include "qOrvexLayoutManager.h"

#include "vtkKivoColorLegendDisplayNode.h"
#include "vtkKivoDiffusionTensorVolumeNode.h"
#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoLayoutLogic.h"
#include "vtkKivoLayoutNode.h"
#include "vtkKivoScalarVolumeDisplayNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoSliceCompositeNode.h"
#include "vtkKivoSliceLogic.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoViewNode.h"
#include "vtkOrvexColorLogic.h"

#include <vtkCallbackCommand.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>

#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>

#include <cmath>

namespace
{
// Numbers under which initTestCase registers the two layouts. The first has one slice view and the
// second has two, which is the difference the slice rotation test depends on.
const int RedAloneLayout = 611;
const int RedAndYellowLayout = 612;

qOrvexApplication* app()
{
  return qOrvexApplication::application();
}

// QIcon has no comparison operator, so icons are drawn at one fixed size and compared pixel by
// pixel.
QImage iconImage(const QIcon& icon)
{
  return icon.pixmap(16, 16).toImage();
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyVolumesPluginsTest : public QObject
{
  Q_OBJECT

  vtkKivoScene* Scene = nullptr;
  // Replaced by withoutVolumesPlugin, which restarts the handler; read it anew instead of keeping
  // a copy across tests.
  vtkKivoSubjectHierarchyNode* Hierarchy = nullptr;
  vtkSmartPointer<vtkOrvexVolumesLogic> VolumesLogic;
  vtkSmartPointer<vtkOrvexColorLogic> ColorLogic;
  // Kept outside the handler, so it outlives a handler cleanup and can be given to the next
  // handler.
  QScopedPointer<qOrvexSubjectHierarchyPluginLogic> Logic;
  QScopedPointer<QWidget> Viewport;
  qOrvexLayoutManager* LayoutManager = nullptr;
  // The three plug-in pointers are borrowed from the handler and dangle once it is cleaned up. The
  // test that does so is declared last for this reason, because Qt Test runs the slots in the
  // order of declaration.
  qOrvexSubjectHierarchyVolumesPlugin* Volumes = nullptr;
  qOrvexSubjectHierarchyLabelMapsPlugin* LabelMaps = nullptr;
  qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin* Tensors = nullptr;
  /// Items the hierarchy reported modified since the last clear.
  QList<vtkIdType> ModifiedItems;
  vtkNew<vtkCallbackCommand> ItemModifiedObserver;

  qOrvexSubjectHierarchyPluginHandler* handler() const
  {
    return qOrvexSubjectHierarchyPluginHandler::instance();
  }
  // Builds the ID from the view name: "Red" gives "vtkKivoSliceNodeRed". The result is null if the
  // scene has no such node.
  vtkKivoSliceNode* sliceNode(const char* name) const
  {
    return vtkKivoSliceNode::SafeDownCast(
      this->Scene->GetNodeByID((std::string("vtkKivoSliceNode") + name).c_str()));
  }
  // Matches by layout name and returns null if there is no such node, as for Yellow while the
  // first test has its node out of the scene.
  vtkKivoSliceCompositeNode* composite(const char* name) const
  {
    for (vtkKivoSliceCompositeNode* node : this->composites())
    {
      if (std::string(node->GetLayoutName()) == name)
      {
        return node;
      }
    }
    return nullptr;
  }
  // Returns a list of its own, so a caller can remove nodes from the scene while walking through
  // it without upsetting the index.
  QList<vtkKivoSliceCompositeNode*> composites() const
  {
    QList<vtkKivoSliceCompositeNode*> nodes;
    for (int i = 0; i < this->Scene->GetNumberOfNodesByClass("vtkKivoSliceCompositeNode"); ++i)
    {
      nodes << vtkKivoSliceCompositeNode::SafeDownCast(
        this->Scene->GetNthNodeByClass(i, "vtkKivoSliceCompositeNode"));
    }
    return nodes;
  }
  vtkIdType item(vtkKivoNode* node) const { return this->Hierarchy->GetItemByDataNode(node); }

  /// A volume of the class with an 8 x 6 x 4 image of unsigned chars (values x * 10 + z), 1 mm
  /// voxels from the origin, with its default display node.
  template<class VolumeType>
  VolumeType* addVolume(const char* name, bool withImage = true)
  {
    // The local reference ends with this method, and the returned pointer stays valid because the
    // scene holds the node. It stops being valid when a test removes the node from the scene.
    vtkNew<VolumeType> volume;
    volume->SetName(name);
    if (withImage)
    {
      vtkNew<vtkImageData> image;
      image->SetDimensions(8, 6, 4);
      image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
      // VTK stores x fastest, then y, then z, so one moving pointer follows the three loops. The
      // largest value is 7 * 10 + 3 = 73, well within an unsigned char.
      auto* voxels = static_cast<unsigned char*>(image->GetScalarPointer());
      for (int z = 0; z < 4; ++z)
        for (int y = 0; y < 6; ++y)
          for (int x = 0; x < 8; ++x)
            *voxels++ = static_cast<unsigned char>(x * 10 + z);
      volume->SetAndObserveImageData(image);
    }
    this->Scene->AddNode(volume);
    // Follows AddNode, so the volume is already in the scene when its display node is made.
    volume->CreateDefaultDisplayNodes();
    return volume;
  }
  // Empties the three layers in every composite node and makes the foreground transparent. It runs
  // before each test, and once more within the first one, so that a volume found in a layer was
  // put there by the step under test.
  void clearLayers()
  {
    for (vtkKivoSliceCompositeNode* node : this->composites())
    {
      node->SetBackgroundVolumeID(nullptr);
      node->SetForegroundVolumeID(nullptr);
      node->SetLabelVolumeID(nullptr);
      node->SetForegroundOpacity(0.0);
    }
  }
  // Searches the submenu of the first view action, the preset action. Hidden entries are found
  // too, since a menu lists them like the others, so callers check visibility themselves; an
  // unknown name gives null.
  QAction* presetEntryInMenu(const QString& name) const
  {
    QAction* action = this->Volumes->viewContextMenuActions().value(0);
    for (QAction* entry : action->menu()->actions())
    {
      if (entry->objectName() == name)
      {
        return entry;
      }
    }
    return nullptr;
  }
  /// Builds the Red view's context menu for the scene item at a world position.
  void openRedViewMenu(const double position[3])
  {
    // Everything is hidden first, so an action found visible afterwards was switched on by this
    // one call and is no leftover from an earlier menu.
    for (qOrvexSubjectHierarchyAbstractPlugin* plugin : this->handler()->allPlugins())
    {
      plugin->hideAllContextMenuActions();
    }
    QVariantMap eventData;
    // The plug-in gets the view by its node ID and the position as a list of three numbers. A list
    // of another length is refused, as noVolumeAtPositionHidesViewActions shows.
    eventData["ViewNodeID"] = QString(this->sliceNode("Red")->GetID());
    eventData["WorldPosition"] = QVariantList{ position[0], position[1], position[2] };
    this->Volumes->showViewContextMenuActionsForItem(this->Hierarchy->GetSceneItemID(), eventData);
  }

  // Static because VTK takes a plain function pointer; the test object comes back through the
  // client data. The event carries a pointer to the item ID, which is copied, as it need not
  // outlive the call.
  static void onItemModified(vtkObject*, unsigned long, void* clientData, void* callData)
  {
    auto* self = static_cast<qOrvexSubjectHierarchyVolumesPluginsTest*>(clientData);
    if (callData)
    {
      self->ModifiedItems << *static_cast<vtkIdType*>(callData);
    }
  }

private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanupTestCase();

  // Has to run first: it starts in the layout with the Red view alone and leaves the one with Red
  // and Yellow, which later tests use.
  void resetsRotateToSingleSliceOnlyWithOneSliceView();
  void owners_data();
  void owners();
  void tooltips_data();
  void tooltips();
  void eyeIcons();
  void eyeShowsVolumeInEveryBackground();
  void labelMapEyeUsesLabelLayer();
  void otherDisplayNodesCountAsShown();
  void absentSettingsResetOrientationAndFieldOfView();
  void drops_data();
  void drops();
  void dropOnThreeDViewNeedsVolumeRendering();
  void showVolumesInFolder();
  void presetsFromViewMenu();
  void displayNodePresetNamesAreChecked_data();
  void displayNodePresetNamesAreChecked();
  void noVolumeAtPositionHidesViewActions();
  void colorLegendFromViewMenu();
  void outlineSwitchWritesEverySliceNode();
  void tensorMenuWithoutTractographyModules();
  void presetMenuGoesWithPlugin();
  // Has to stay last, because it destroys the plug-ins the members above point to.
  void withoutVolumesPlugin();
};

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::initTestCase()
{
  // The settings of this run only
  QSettings().clear();
  this->Scene = app()->kivoScene();
  this->Hierarchy = qOrvexTestingRestartHandler(this->Scene);
  QVERIFY(this->Hierarchy);
  // Gives every node added to the scene its item
  this->Logic.reset(new qOrvexSubjectHierarchyPluginLogic);
  this->handler()->setPluginLogic(this->Logic.data());
  this->Logic->setKivoScene(this->Scene);
  vtkOrvexApplicationLogic* appLogic = app()->applicationLogic();
  // The logics are made here and entered under their module names in the application logic, where
  // they can be looked up by name. Each gets the application logic and the scene before it is
  // registered.
  this->ColorLogic = vtkSmartPointer<vtkOrvexColorLogic>::New();
  this->ColorLogic->SetKivoApplicationLogic(appLogic);
  this->ColorLogic->SetKivoScene(this->Scene);
  appLogic->SetModuleLogic("Colors", this->ColorLogic);
  this->VolumesLogic = vtkSmartPointer<vtkOrvexVolumesLogic>::New();
  this->VolumesLogic->SetKivoApplicationLogic(appLogic);
  this->VolumesLogic->SetKivoScene(this->Scene);
  appLogic->SetModuleLogic("Volumes", this->VolumesLogic);

  this->Viewport.reset(new QWidget);
  this->Viewport->resize(800, 400);
  this->LayoutManager = new qOrvexLayoutManager(this->Viewport.data());
  this->LayoutManager->setKivoScene(this->Scene);
  app()->setLayoutManager(this->LayoutManager);
  vtkKivoLayoutNode* layoutNode = this->LayoutManager->layoutLogic()->GetLayoutNode();
  // A new layout number is described before setLayout can choose it. Both descriptions use the
  // singleton tags "Red" and "Yellow", the names by which sliceNode and composite find the nodes.
  layoutNode->AddLayoutDescription(
    RedAloneLayout,
    "<layout type=\"horizontal\">"
    "<item><view class=\"vtkKivoSliceNode\" singletontag=\"Red\"/></item></layout>");
  layoutNode->AddLayoutDescription(
    RedAndYellowLayout,
    "<layout type=\"horizontal\">"
    "<item><view class=\"vtkKivoSliceNode\" singletontag=\"Red\"/></item>"
    "<item><view class=\"vtkKivoSliceNode\" singletontag=\"Yellow\"/></item></layout>");
  this->LayoutManager->setLayout(RedAloneLayout);
  this->Viewport->show();
  // The field of view tests need slice views with a real size, so the run goes on only when the
  // window is on screen and fails here if it does not appear.
  QVERIFY(QTest::qWaitForWindowExposed(this->Viewport.data()));

  // As the Volumes module registers them; the handler owns them
  this->Volumes = new qOrvexSubjectHierarchyVolumesPlugin;
  this->LabelMaps = new qOrvexSubjectHierarchyLabelMapsPlugin;
  this->Tensors = new qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin;
  QVERIFY(this->handler()->registerPlugin(this->Volumes));
  QVERIFY(this->handler()->registerPlugin(this->LabelMaps));
  QVERIFY(this->handler()->registerPlugin(this->Tensors));

  this->ItemModifiedObserver->SetCallback(
    &qOrvexSubjectHierarchyVolumesPluginsTest::onItemModified);
  // The observer needs the test object to reach ModifiedItems. It is attached after the plug-ins
  // are registered, so nothing from the set-up lands in the list.
  this->ItemModifiedObserver->SetClientData(this);
  this->Hierarchy->AddObserver(vtkKivoSubjectHierarchyNode::SubjectHierarchyItemModifiedEvent,
                               this->ItemModifiedObserver);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::init()
{
  // Layers are emptied before the list is cleared, so items reported by the emptying do not count
  // for the coming test.
  this->clearLayers();
  this->ModifiedItems.clear();
  // Removes every key below this group, so each test begins with absent settings and sees the
  // plug-in's defaults unless it writes its own.
  QSettings().remove("SubjectHierarchy");
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::cleanupTestCase()
{
  // After the last test the hierarchy is a new one without this observer, and VTK then does
  // nothing here. If the run ends differently, this keeps the clean-up from calling back into the
  // test.
  this->Hierarchy->RemoveObserver(this->ItemModifiedObserver);
  // The application lets go of the layout manager before the viewport that was handed to it is
  // deleted.
  app()->setLayoutManager(nullptr);
  this->Viewport.reset();
  this->Logic.reset();
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  this->Scene->Clear(0);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::resetsRotateToSingleSliceOnlyWithOneSliceView()
{
  // Without the field-of-view reset the slice stays where it was, between two planes of voxel
  // centres, unless the rotation forces it onto a single slice: only with one slice view
  QSettings().setValue("SubjectHierarchy/ResetFieldOfViewOnShowVolume", false);
  auto* volume = this->addVolume<vtkKivoScalarVolumeNode>("Slab");
  // Looks the logic up at each call, because the Yellow one is asked for only after the layout has
  // changed.
  auto sliceLogic = [this](const char* name)
  { return app()->applicationLogic()->GetSliceLogic(this->sliceNode(name)); };
  // Only the Red view's composite node for a while: the application made those of all three
  // views
  QList<vtkSmartPointer<vtkKivoSliceCompositeNode>> others;
  // The smart pointers in the list keep the removed nodes alive, so the very same objects can be
  // put back further down.
  for (vtkKivoSliceCompositeNode* node : this->composites())
  {
    if (std::string(node->GetLayoutName()) != "Red")
    {
      others << node;
      this->Scene->RemoveNode(node);
    }
  }
  QCOMPARE(this->composites().size(), 1);
  QVERIFY(sliceLogic("Red"));
  // Voxel centres lie at 0, 1, 2 and 3 mm. From 1.4 the nearest plane is 1.0, so a snap to a
  // single slice can be told from an untouched offset.
  sliceLogic("Red")->SetSliceOffset(1.4);
  this->Volumes->showVolumeInAllViews(volume, 4);
  QVERIFY2(std::abs(sliceLogic("Red")->GetSliceOffset() - 1.0) < 1e-6,
           qPrintable(QString::number(sliceLogic("Red")->GetSliceOffset())));

  // With the composite nodes back and a second slice view in the layout, the condition for the
  // snap no longer holds.
  for (vtkKivoSliceCompositeNode* node : others)
  {
    this->Scene->AddNode(node);
  }
  this->LayoutManager->setLayout(RedAndYellowLayout);
  QVERIFY(this->LayoutManager->sliceWidget("Yellow"));
  // The Yellow view must work with the node that was put back; otherwise the checks would look at
  // a different node from the one the view uses.
  QCOMPARE(sliceLogic("Yellow")->GetSliceCompositeNode(), this->composite("Yellow"));
  this->clearLayers();
  // Same start and same call as before, but now 1.4 has to survive, which leaves the number of
  // views as the only cause.
  sliceLogic("Red")->SetSliceOffset(1.4);
  this->Volumes->showVolumeInAllViews(volume, 4);
  QVERIFY2(std::abs(sliceLogic("Red")->GetSliceOffset() - 1.4) < 1e-6,
           qPrintable(QString::number(sliceLogic("Red")->GetSliceOffset())));
  this->Scene->RemoveNode(volume);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::owners_data()
{
  // The three numbers are the confidence each plug-in reports, and the highest one wins the item.
  // A label map is also a scalar volume, so Volumes claims it with 0.5, but LabelMaps answers 0.7
  // and becomes the owner.
  QTest::addColumn<QString>("className");
  QTest::addColumn<QString>("owner");
  QTest::addColumn<double>("volumes");
  QTest::addColumn<double>("labelMaps");
  QTest::addColumn<double>("tensors");
  QTest::newRow("scalar volume goes to Volumes") << "vtkKivoScalarVolumeNode"
                                                 << "Volumes" << 0.5 << 0.0 << 0.0;
  QTest::newRow("label map goes to LabelMaps") << "vtkKivoLabelMapVolumeNode"
                                               << "LabelMaps" << 0.5 << 0.7 << 0.0;
  QTest::newRow("tensor volume goes to DiffusionTensorVolumes")
    << "vtkKivoDiffusionTensorVolumeNode"
    << "DiffusionTensorVolumes" << 0.5 << 0.0 << 0.7;
}

void qOrvexSubjectHierarchyVolumesPluginsTest::owners()
{
  QFETCH(QString, className);
  QFETCH(QString, owner);
  QFETCH(double, volumes);
  QFETCH(double, labelMaps);
  QFETCH(double, tensors);
  vtkSmartPointer<vtkKivoNode> node;
  // CreateNodeByClass hands over a reference, which TakeReference adopts without adding another; a
  // plain assignment would leak the node.
  node.TakeReference(this->Scene->CreateNodeByClass(className.toUtf8().constData()));
  QVERIFY(node);
  // Asked while the node is still outside the scene. The same numbers are asked for again below by
  // item, so the two ways of asking have to agree.
  QCOMPARE(this->Volumes->canAddNodeToSubjectHierarchy(node), volumes);
  QCOMPARE(this->LabelMaps->canAddNodeToSubjectHierarchy(node), labelMaps);
  QCOMPARE(this->Tensors->canAddNodeToSubjectHierarchy(node), tensors);
  this->Scene->AddNode(node);
  const vtkIdType itemID = this->item(node);
  QVERIFY(itemID);
  QCOMPARE(this->Volumes->canOwnSubjectHierarchyItem(itemID), volumes);
  QCOMPARE(this->LabelMaps->canOwnSubjectHierarchyItem(itemID), labelMaps);
  QCOMPARE(this->Tensors->canOwnSubjectHierarchyItem(itemID), tensors);
  // The handler made its choice when AddNode gave the node its item, so this checks the outcome
  // and not just the single answers.
  QCOMPARE(this->handler()->getOwnerPluginForSubjectHierarchyItem(itemID)->name(), owner);
  QVERIFY(!this->handler()->getOwnerPluginForSubjectHierarchyItem(itemID)->icon(itemID).isNull());
  this->Scene->RemoveNode(node);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::tooltips_data()
{
  QTest::addColumn<QString>("owner");
  QTest::addColumn<bool>("withImage");
  QTest::addColumn<QString>("ending");
  // Spacing is expected in its shortest form, "0.5mm" and not "0.50mm", while 1.25 keeps both its
  // decimals.
  const QString sized(" (Dimensions: 256x256x130  Spacing: 0.5mm x 0.5mm x 1.25mm)");
  QTest::newRow("scalar volume gives size and spacing") << "Volumes" << true << sized;
  QTest::newRow("scalar volume without image is empty") << "Volumes" << false << " Empty volume";
  QTest::newRow("label map as the Volumes plug-in says") << "LabelMaps" << true << sized;
  QTest::newRow("tensor volume as the Volumes plug-in says")
    << "DiffusionTensorVolumes" << false << " Empty volume";
}

void qOrvexSubjectHierarchyVolumesPluginsTest::tooltips()
{
  QFETCH(QString, owner);
  QFETCH(bool, withImage);
  QFETCH(QString, ending);
  vtkKivoScalarVolumeNode* volume = nullptr;
  if (owner == "Volumes")
  {
    // Made without an image in each case, because the rows that want one need other dimensions and
    // a spacing of their own.
    volume = this->addVolume<vtkKivoScalarVolumeNode>("Sized", false);
  }
  else if (owner == "LabelMaps")
  {
    volume = this->addVolume<vtkKivoLabelMapVolumeNode>("Sized", false);
  }
  else
  {
    volume = this->addVolume<vtkKivoDiffusionTensorVolumeNode>("Sized", false);
  }
  if (withImage)
  {
    // Only the dimensions are read: no voxels needed
    vtkNew<vtkImageData> image;
    image->SetDimensions(256, 256, 130);
    volume->SetAndObserveImageData(image);
    volume->SetSpacing(0.5, 0.5, 1.25);
  }
  const vtkIdType itemID = this->item(volume);
  qOrvexSubjectHierarchyAbstractPlugin* plugin = this->handler()->pluginByName(owner);
  const QString tooltip = plugin->tooltip(itemID);
  // Only the ending is compared, since the text before it comes from elsewhere. The next check
  // makes sure there is such text, so a tooltip made of the ending alone fails.
  QVERIFY2(tooltip.endsWith(ending), qPrintable(tooltip));
  QVERIFY2(tooltip.size() > ending.size(), qPrintable(tooltip));
  this->Scene->RemoveNode(volume);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::eyeIcons()
{
  const QImage on = iconImage(QIcon(":Icons/VolumeVisibilityOn.png"));
  const QImage off = iconImage(QIcon(":Icons/VolumeVisibilityOff.png"));
  QVERIFY(!on.isNull());
  QVERIFY(!off.isNull());
  // If both pictures were the same, every comparison below would pass without proving anything.
  QVERIFY(on != off);
  for (qOrvexSubjectHierarchyAbstractPlugin* plugin : QList<qOrvexSubjectHierarchyAbstractPlugin*>{
         this->Volumes, this->LabelMaps, this->Tensors })
  {
    QCOMPARE(iconImage(plugin->visibilityIcon(1)), on);
    // Only 1 means shown. Hidden (0), 2 and the -1 that getDisplayVisibility gives on failure all
    // draw the closed eye.
    for (int visible : { 0, 2, -1 })
    {
      QCOMPARE(iconImage(plugin->visibilityIcon(visible)), off);
    }
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::eyeShowsVolumeInEveryBackground()
{
  auto* first = this->addVolume<vtkKivoScalarVolumeNode>("First");
  auto* second = this->addVolume<vtkKivoScalarVolumeNode>("Second");
  // One volume is shown first, so the second has something to push out of the background.
  this->Volumes->setDisplayVisibility(this->item(first), 1);
  QCOMPARE(this->Volumes->getDisplayVisibility(this->item(first)), 1);
  QCOMPARE(this->Volumes->getDisplayVisibility(this->item(second)), 0);

  this->ModifiedItems.clear();
  // Goes through the owner the handler names, so the choice of plug-in is covered along with the
  // effect.
  this->handler()
    ->getOwnerPluginForSubjectHierarchyItem(this->item(second))
    ->setDisplayVisibility(this->item(second), 1);
  for (vtkKivoSliceCompositeNode* node : this->composites())
  {
    QCOMPARE(QString(node->GetBackgroundVolumeID()), QString(second->GetID()));
  }
  // The volume that lost the background is refreshed and now hidden
  QVERIFY(this->ModifiedItems.contains(this->item(first)));
  // Both items must be reported: the second was shown, and the first lost its place without being
  // asked, so its eye would be out of date if nothing were reported for it.
  QVERIFY(this->ModifiedItems.contains(this->item(second)));
  QCOMPARE(this->Volumes->getDisplayVisibility(this->item(first)), 0);
  QCOMPARE(this->Volumes->getDisplayVisibility(this->item(second)), 1);

  this->Volumes->setDisplayVisibility(this->item(second), 0);
  for (vtkKivoSliceCompositeNode* node : this->composites())
  {
    // Hiding empties the layer and does not bring the first volume back.
    QVERIFY(!node->GetBackgroundVolumeID());
  }
  QCOMPARE(this->Volumes->getDisplayVisibility(this->item(second)), 0);
  this->Scene->RemoveNode(first);
  this->Scene->RemoveNode(second);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::labelMapEyeUsesLabelLayer()
{
  auto* labels = this->addVolume<vtkKivoLabelMapVolumeNode>("Labels");
  const vtkIdType itemID = this->item(labels);
  QCOMPARE(this->LabelMaps->getDisplayVisibility(itemID), 0);
  this->LabelMaps->setDisplayVisibility(itemID, 1);
  for (vtkKivoSliceCompositeNode* node : this->composites())
  {
    QCOMPARE(QString(node->GetLabelVolumeID()), QString(labels->GetID()));
    // The label map has to use its own layer, so switching its eye on must not disturb the volume
    // a view has in its background.
    QVERIFY(!node->GetBackgroundVolumeID());
  }
  QCOMPARE(this->LabelMaps->getDisplayVisibility(itemID), 1);
  this->LabelMaps->setDisplayVisibility(itemID, 0);
  for (vtkKivoSliceCompositeNode* node : this->composites())
  {
    QVERIFY(!node->GetLabelVolumeID());
  }
  QCOMPARE(this->LabelMaps->getDisplayVisibility(itemID), 0);

  // Put into one view's background by that view's own controls: every layer counts
  this->composite("Yellow")->SetBackgroundVolumeID(labels->GetID());
  // One view is enough: the label map counts as shown although the other views have it in no
  // layer.
  QCOMPARE(this->LabelMaps->getDisplayVisibility(itemID), 1);
  this->Scene->RemoveNode(labels);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::otherDisplayNodesCountAsShown()
{
  auto* volume = this->addVolume<vtkKivoScalarVolumeNode>("WithLegend");
  const vtkIdType itemID = this->item(volume);
  // A visible default display node alone does not make the volume shown; no layer holds it yet.
  QCOMPARE(this->Volumes->getDisplayVisibility(itemID), 0);
  vtkKivoColorLegendDisplayNode* legend =
    vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(volume);
  QVERIFY(legend);
  legend->SetShowMode(0);
  legend->VisibilityOn();
  // No slice view holds the volume at this point, so the answer 1 comes from the legend alone.
  QCOMPARE(this->Volumes->getDisplayVisibility(itemID), 1);
  // A legend in another show mode does not count
  legend->SetShowMode(1);
  QCOMPARE(this->Volumes->getDisplayVisibility(itemID), 0);
  // Back to the mode that counts, so the checks below depend on visibility alone.
  legend->SetShowMode(0);

  // Showing switches the legend on, hiding switches it off with the layers
  legend->VisibilityOff();
  this->Volumes->setDisplayVisibility(itemID, 1);
  QVERIFY(legend->GetVisibility());
  this->Volumes->setDisplayVisibility(itemID, 0);
  QVERIFY(!legend->GetVisibility());
  // Both sources have to be off for this 0, the layers as well as the legend.
  QCOMPARE(this->Volumes->getDisplayVisibility(itemID), 0);
  this->Scene->RemoveNode(legend);
  this->Scene->RemoveNode(volume);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::absentSettingsResetOrientationAndFieldOfView()
{
  auto* volume = this->addVolume<vtkKivoScalarVolumeNode>("Reset");
  vtkKivoSliceNode* red = this->sliceNode("Red");
  QVERIFY(red->SetOrientation("Sagittal"));
  // Far wider than the volume, so that a reset is easy to tell from a view left alone: afterwards
  // the width has to be below 100.
  red->SetFieldOfView(1000.0, 500.0, 1.0);
  // Guards the premise: the test is about what happens when the key is absent, and init has just
  // removed the group.
  QVERIFY(!QSettings().contains("SubjectHierarchy/ResetFieldOfViewOnShowVolume"));
  this->Volumes->setDisplayVisibility(this->item(volume), 1);
  QCOMPARE(QString::fromStdString(red->GetOrientation()), QString("Axial"));
  // Fitted around the 8 x 6 mm volume
  QVERIFY2(red->GetFieldOfView()[0] < 100.0, qPrintable(QString::number(red->GetFieldOfView()[0])));

  // Both off: the views stay as they are
  this->Volumes->toggleResetFieldOfViewOnShowAction(false);
  this->Volumes->toggleResetViewOrientationOnShowAction(false);
  // The toggle has to store its value as well, since the setting is what later calls go by.
  QCOMPARE(QSettings().value("SubjectHierarchy/ResetFieldOfViewOnShowVolume").toBool(), false);
  QVERIFY(red->SetOrientation("Sagittal"));
  red->SetFieldOfView(1000.0, 500.0, 1.0);
  // The same starting view as before, now with both resets off, so the orientation and the width
  // of exactly 1000 must remain.
  this->Volumes->setDisplayVisibility(this->item(volume), 1);
  QCOMPARE(QString::fromStdString(red->GetOrientation()), QString("Sagittal"));
  QCOMPARE(red->GetFieldOfView()[0], 1000.0);
  // The Red slice node is shared by the tests, so the usual orientation is put back for those that
  // follow.
  red->SetOrientation("Axial");
  this->Scene->RemoveNode(volume);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::drops_data()
{
  // Volumes are named by their keys in the map that drops builds; an empty name means an empty
  // layer, and "old" is the volume that was there before the drop.
  QTest::addColumn<QStringList>("dropped");
  QTest::addColumn<QString>("background");
  QTest::addColumn<QString>("foreground");
  QTest::addColumn<double>("opacity");
  QTest::addColumn<QString>("label");
  QTest::newRow("two volumes and a label map fill the three layers")
    << QStringList{ "A", "B", "L" } << "A"
    << "B" << 0.5 << "L";
  // Taking "L" out of the list leaves B, then A, so B becomes the background and A the foreground:
  // the order of the scalar volumes still matters.
  QTest::newRow("the label map's place in the list does not matter")
    << QStringList{ "L", "B", "A" } << "B"
    << "A" << 0.5 << "L";
  // The foreground is emptied but its opacity stays at 0.3; the value 0.5 is expected just when a
  // second volume fills the layer.
  QTest::newRow("one volume clears the foreground") << QStringList{ "B" } << "B"
                                                    << "" << 0.3 << "";
  QTest::newRow("a label map alone goes into the label layer") << QStringList{ "L" } << "old"
                                                               << "old" << 0.3 << "L";
}

void qOrvexSubjectHierarchyVolumesPluginsTest::drops()
{
  QFETCH(QStringList, dropped);
  QFETCH(QString, background);
  QFETCH(QString, foreground);
  QFETCH(double, opacity);
  QFETCH(QString, label);
  QMap<QString, vtkKivoScalarVolumeNode*> volumes;
  volumes["A"] = this->addVolume<vtkKivoScalarVolumeNode>("A");
  volumes["B"] = this->addVolume<vtkKivoScalarVolumeNode>("B");
  volumes["L"] = this->addVolume<vtkKivoLabelMapVolumeNode>("L");
  volumes["old"] = this->addVolume<vtkKivoScalarVolumeNode>("old");
  vtkKivoSliceCompositeNode* yellow = this->composite("Yellow");
  // Background and foreground are filled beforehand, and 0.3 is neither the cleared 0 nor the 0.5
  // of a drop, so layers left alone differ from layers rewritten.
  yellow->SetBackgroundVolumeID(volumes["old"]->GetID());
  yellow->SetForegroundVolumeID(volumes["old"]->GetID());
  yellow->SetForegroundOpacity(0.3);

  vtkNew<vtkIdList> items;
  for (const QString& name : dropped)
  {
    // The items go in by the row's order, which decides between background and foreground.
    items->InsertNextId(this->item(volumes[name]));
  }
  this->handler()->showItemsInView(items, this->sliceNode("Yellow"));
  // An empty name becomes a null string, which equals the string made from the null ID of an empty
  // layer.
  auto idOf = [&volumes](const QString& name)
  { return name.isEmpty() ? QString() : QString(volumes[name]->GetID()); };
  QCOMPARE(QString(yellow->GetBackgroundVolumeID()), idOf(background));
  QCOMPARE(QString(yellow->GetForegroundVolumeID()), idOf(foreground));
  QCOMPARE(yellow->GetForegroundOpacity(), opacity);
  QCOMPARE(QString(yellow->GetLabelVolumeID()), idOf(label));
  // The Red view is not touched
  QVERIFY(!this->composite("Red")->GetBackgroundVolumeID());
  for (vtkKivoScalarVolumeNode* volume : volumes)
  {
    this->Scene->RemoveNode(volume);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::dropOnThreeDViewNeedsVolumeRendering()
{
  auto* volume = this->addVolume<vtkKivoScalarVolumeNode>("Dropped");
  vtkKivoSliceCompositeNode* red = this->composite("Red");
  red->SetBackgroundVolumeID(volume->GetID());
  vtkNew<vtkKivoViewNode> threeD;
  this->Scene->AddNode(threeD);
  vtkNew<vtkIdList> items;
  items->InsertNextId(this->item(volume));
  // Announces the one error expected from the next call, as no volume rendering plug-in is
  // registered here. Qt Test fails the test if the message does not come.
  QTest::ignoreMessage(
    QtCriticalMsg,
    QRegularExpression(": Failed to access Volume rendering subject hierarchy plugin$"));
  QVERIFY(!this->Volumes->showItemInView(this->item(volume), threeD, items));

  // An empty list changes no layer but still resets the view and refreshes the item
  vtkKivoSliceNode* redNode = this->sliceNode("Red");
  // Sets a known background again, so the later check does not depend on what the refused drop
  // did.
  red->SetBackgroundVolumeID(volume->GetID());
  redNode->SetFieldOfView(1000.0, 500.0, 1.0);
  vtkNew<vtkIdList> none;
  // Cleared just before the call, so the item found in the list later was reported by it and not
  // by the preparations above.
  this->ModifiedItems.clear();
  QVERIFY(this->Volumes->showItemInView(this->item(volume), redNode, none));
  QCOMPARE(QString(red->GetBackgroundVolumeID()), QString(volume->GetID()));
  QVERIFY(!red->GetForegroundVolumeID());
  QVERIFY(redNode->GetFieldOfView()[0] < 100.0);
  QVERIFY(this->ModifiedItems.contains(this->item(volume)));
  this->Scene->RemoveNode(threeD);
  this->Scene->RemoveNode(volume);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::showVolumesInFolder()
{
  QList<vtkKivoScalarVolumeNode*> volumes;
  const vtkIdType folder =
    this->Hierarchy->CreateFolderItem(this->Hierarchy->GetSceneItemID(), "F");
  // Three volumes for two layers: the first two in the folder take background and foreground, and
  // the third must stay hidden.
  for (const char* name : { "One", "Two", "Three" })
  {
    volumes << this->addVolume<vtkKivoScalarVolumeNode>(name);
    this->Hierarchy->SetItemParent(this->item(volumes.last()), folder);
  }
  auto* shownBefore = this->addVolume<vtkKivoScalarVolumeNode>("Before");
  this->Volumes->showVolumeInAllViews(shownBefore, 4);
  // The two opacities cover both cases: at 0 the new foreground would be invisible and is raised
  // to 0.5, while a value already above 0, here 0.3, is kept.
  this->composite("Red")->SetForegroundOpacity(0.0);
  this->composite("Yellow")->SetForegroundOpacity(0.3);

  // showVolumesInBranch takes no argument and works on the handler's current item.
  this->handler()->setCurrentItem(folder);
  this->Volumes->showVolumesInBranch();
  vtkKivoSelectionNode* selection = app()->applicationLogic()->GetSelectionNode();
  QCOMPARE(QString(selection->GetActiveVolumeID()), QString(volumes[0]->GetID()));
  QCOMPARE(QString(selection->GetSecondaryVolumeID()), QString(volumes[1]->GetID()));
  for (vtkKivoSliceCompositeNode* node : this->composites())
  {
    QCOMPARE(QString(node->GetBackgroundVolumeID()), QString(volumes[0]->GetID()));
    QCOMPARE(QString(node->GetForegroundVolumeID()), QString(volumes[1]->GetID()));
  }
  QCOMPARE(this->composite("Red")->GetForegroundOpacity(), 0.5);
  QCOMPARE(this->composite("Yellow")->GetForegroundOpacity(), 0.3);
  QCOMPARE(this->Volumes->getDisplayVisibility(this->item(volumes[2])), 0);
  QCOMPARE(this->Volumes->getDisplayVisibility(this->item(shownBefore)), 0);
  // The folder's visibility menu offers it, a volume's offers the foreground instead
  this->Volumes->hideAllContextMenuActions();
  this->Volumes->showVisibilityContextMenuActionsForItem(folder);
  QVERIFY(this->Volumes->visibilityContextMenuActions()[0]->isVisible());
  QVERIFY(!this->Volumes->visibilityContextMenuActions()[1]->isVisible());
  // The folder must not remain the current item once it is removed.
  this->handler()->setCurrentItem(0);
  this->Hierarchy->RemoveItem(folder);
  this->Scene->RemoveNode(shownBefore);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::presetsFromViewMenu()
{
  auto* volume = this->addVolume<vtkKivoScalarVolumeNode>("Presets");
  auto* display = vtkKivoScalarVolumeDisplayNode::SafeDownCast(volume->GetDisplayNode());
  QVERIFY(display);
  // Stored presets are numbered in the order they are added, so 80/40 belongs to the entry ending
  // in 0 and 20.5/7.25 to the one ending in 1.
  display->AddWindowLevelPreset(80.0, 40.0);
  display->AddWindowLevelPreset(20.5, 7.25);
  this->composite("Red")->SetBackgroundVolumeID(volume->GetID());
  const double inside[3] = { -3.0, -2.0, 0.0 };
  this->openRedViewMenu(inside);
  QAction* presets = this->Volumes->viewContextMenuActions()[0];
  QCOMPARE(presets->objectName(), QString("VolumeDisplayPresetAction"));
  QVERIFY(presets->isVisible());
  QVERIFY(presets->menu());

  // Entries in their order: four display-node slots, automatic, the logic's presets with icons
  QStringList names;
  for (QAction* entry : presets->menu()->actions())
  {
    names << entry->objectName();
  }
  QCOMPARE(names,
           QStringList({ "_DISPLAY_NODE_0", "_DISPLAY_NODE_1", "_DISPLAY_NODE_2", "_DISPLAY_NODE_3",
                         "_AUTO", "CT_ABDOMEN", "CT_BONE", "CT_BRAIN", "CT_LUNG", "CT_AIR" }));
  QVERIFY(this->presetEntryInMenu("_DISPLAY_NODE_0")->isVisible());
  QCOMPARE(this->presetEntryInMenu("_DISPLAY_NODE_0")->text(), QString("Default (WW=80, WL=40)"));
  QCOMPARE(this->presetEntryInMenu("_DISPLAY_NODE_1")->text(),
           QString("Default (WW=20.5, WL=7.25)"));
  // The menu has four fixed slots for stored presets and this display node fills two, so the
  // entries ending in 2 and 3 exist but stay hidden.
  QVERIFY(!this->presetEntryInMenu("_DISPLAY_NODE_2")->isVisible());
  QVERIFY(!this->presetEntryInMenu("_DISPLAY_NODE_3")->isVisible());
  QCOMPARE(this->presetEntryInMenu("CT_BONE")->text(), QString("CT-bone"));

  // Chosen through the submenu's entries
  this->presetEntryInMenu("CT_BONE")->trigger();
  QCOMPARE(display->GetWindow(), 1000.0);
  QCOMPARE(display->GetLevel(), 400.0);
  // The menu is built again, because check marks are read from the display node at that time.
  this->openRedViewMenu(inside);
  QVERIFY(this->presetEntryInMenu("CT_BONE")->isChecked());

  this->presetEntryInMenu("_DISPLAY_NODE_1")->trigger();
  QCOMPARE(display->GetWindow(), 20.5);
  QCOMPARE(display->GetLevel(), 7.25);

  this->presetEntryInMenu("_AUTO")->trigger();
  QVERIFY(display->GetAutoWindowLevel());
  this->openRedViewMenu(inside);
  QVERIFY(this->presetEntryInMenu("_AUTO")->isChecked());
  // Automatic mode must be the only choice marked, whichever presets were picked before it.
  for (const char* name : { "_DISPLAY_NODE_0", "_DISPLAY_NODE_1", "CT_BONE" })
  {
    QVERIFY2(!this->presetEntryInMenu(name)->isChecked(), name);
  }

  // A display-node entry without index, or with an index of no stored preset: nothing changes
  display->SetWindowLevel(300.0, 30.0);
  // The window of 300 belongs to no preset used here, so a preset applied by mistake would show.
  // The three names have no index, the index 2 where only 0 and 1 are stored, and an index that is
  // not a number.
  for (const QString& name :
       { QString("_DISPLAY_NODE_"), QString("_DISPLAY_NODE_2"), QString("_DISPLAY_NODE_x") })
  {
    // Set up inside the loop because each call covers one message, and each of the three names has
    // to cause its own warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(" failed: .*window/level preset"));
    this->Volumes->setVolumePreset(name);
    QCOMPARE(display->GetWindow(), 300.0);
  }

  // The volume is held weakly: once it is gone, presets have nothing to act on
  this->Scene->RemoveNode(volume);
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(" failed: invalid volume$"));
  this->Volumes->setVolumePreset("CT_BONE");
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::displayNodePresetNamesAreChecked_data()
{
  QTest::addColumn<double>("window");
  QTest::addColumn<double>("level");
  QTest::addColumn<QString>("checked");
  // Columns are window, level and the expected entry. The last row holds 21 and 7, close to the
  // stored 20.5 and 7.25, so a comparison of rounded values would wrongly mark the entry.
  QTest::newRow("stored preset 1") << 20.5 << 7.25 << "_DISPLAY_NODE_1";
  QTest::newRow("built-in preset") << 350.0 << 40.0 << "CT_ABDOMEN";
  QTest::newRow("none") << 21.0 << 7.0 << "";
}

void qOrvexSubjectHierarchyVolumesPluginsTest::displayNodePresetNamesAreChecked()
{
  QFETCH(double, window);
  QFETCH(double, level);
  QFETCH(QString, checked);
  auto* volume = this->addVolume<vtkKivoScalarVolumeNode>("Checked");
  auto* display = vtkKivoScalarVolumeDisplayNode::SafeDownCast(volume->GetDisplayNode());
  display->AddWindowLevelPreset(80.0, 40.0);
  display->AddWindowLevelPreset(20.5, 7.25);
  // The values are set directly and not through the menu, so a mark can only come from comparing
  // them with the presets. The level 40 also belongs to stored preset 0, so both numbers have to
  // match.
  display->SetWindowLevel(window, level);
  this->composite("Red")->SetBackgroundVolumeID(volume->GetID());
  const double inside[3] = { -3.0, -2.0, 0.0 };
  this->openRedViewMenu(inside);
  QStringList checkedNames;
  // Collects each marked entry and not just the expected one, so an extra mark fails the
  // comparison as well.
  for (QAction* entry : this->Volumes->viewContextMenuActions()[0]->menu()->actions())
  {
    if (entry->isChecked())
    {
      checkedNames << entry->objectName();
    }
  }
  QCOMPARE(checkedNames, checked.isEmpty() ? QStringList() : QStringList(checked));
  this->Scene->RemoveNode(volume);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::noVolumeAtPositionHidesViewActions()
{
  // The volume is shown in the Yellow view only
  auto* volume = this->addVolume<vtkKivoScalarVolumeNode>("Away");
  // The volume exists and is shown, but not in the view whose menu is opened, so it must not be
  // offered there.
  this->composite("Yellow")->SetBackgroundVolumeID(volume->GetID());
  const double inside[3] = { -3.0, -2.0, 0.0 };
  this->openRedViewMenu(inside);
  for (QAction* action : this->Volumes->viewContextMenuActions())
  {
    QVERIFY2(!action->isVisible(), qPrintable(action->objectName()));
  }
  // The view is valid and the position has two numbers instead of three, so the error can only
  // come from the position.
  const QVariantMap badPosition{ { "ViewNodeID", QString(this->sliceNode("Red")->GetID()) },
                                 { "WorldPosition", QVariantList{ 1.0, 2.0 } } };
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(": Invalid world position$"));
  this->Volumes->showViewContextMenuActionsForItem(this->Hierarchy->GetSceneItemID(), badPosition);
  this->Scene->RemoveNode(volume);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::colorLegendFromViewMenu()
{
  auto* volume = this->addVolume<vtkKivoScalarVolumeNode>("Legend");
  this->composite("Red")->SetBackgroundVolumeID(volume->GetID());
  const double inside[3] = { -3.0, -2.0, 0.0 };
  this->openRedViewMenu(inside);
  QAction* legendAction = this->Volumes->viewContextMenuActions()[1];
  QCOMPARE(legendAction->objectName(), QString("ShowColorLegendAction"));
  QVERIFY(legendAction->isVisible());
  QVERIFY(!legendAction->isChecked());
  // Building the menu must not create a legend; that waits until the action is chosen.
  QVERIFY(!vtkOrvexColorLogic::GetColorLegendDisplayNode(volume));

  legendAction->trigger();
  vtkKivoColorLegendDisplayNode* legend = vtkOrvexColorLogic::GetColorLegendDisplayNode(volume);
  QVERIFY(legend);
  QVERIFY(legend->GetVisibility());
  QCOMPARE(legend->GetShowMode(), 0);
  // Checked again next time, and building the menu switches nothing
  legend->SetVisibility(false);
  legend->SetVisibility(true);
  this->openRedViewMenu(inside);
  QVERIFY(legendAction->isChecked());
  // Hidden behind the action's back: the next menu has to follow the legend and uncheck the
  // action, without showing the legend again.
  legend->SetVisibility(false);
  this->openRedViewMenu(inside);
  QVERIFY(!legendAction->isChecked());
  QVERIFY(!legend->GetVisibility());
  legend->SetVisibility(true);
  // setChecked does not emit triggered, so the legend stays as it is; trigger then turns the mark
  // off and runs the action with the unchecked state.
  legendAction->setChecked(true);
  legendAction->trigger();
  QVERIFY(!legend->GetVisibility());
  // Hiding also leaves show mode 0, the mode in which a visible legend makes its volume count as
  // shown.
  QCOMPARE(legend->GetShowMode(), 1);
  this->Scene->RemoveNode(legend);
  this->Scene->RemoveNode(volume);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::outlineSwitchWritesEverySliceNode()
{
  auto* labels = this->addVolume<vtkKivoLabelMapVolumeNode>("Outlined");
  QAction* outline = this->LabelMaps->visibilityContextMenuActions().value(0);
  QVERIFY(outline);
  QCOMPARE(outline->text(), QString("2D outline visibility"));
  outline->trigger();
  // One trigger reaches both views, though no view was named: the flag is written to every slice
  // node.
  QVERIFY(this->sliceNode("Red")->GetUseLabelOutline());
  QVERIFY(this->sliceNode("Yellow")->GetUseLabelOutline());

  // The menu shows the first slice node's flag and switches nothing
  vtkKivoSliceNode* first =
    vtkKivoSliceNode::SafeDownCast(this->Scene->GetNthNodeByClass(0, "vtkKivoSliceNode"));
  // Taken by position in the scene and not by view name, because the menu reads whichever slice
  // node comes first.
  vtkKivoSliceNode* second =
    vtkKivoSliceNode::SafeDownCast(this->Scene->GetNthNodeByClass(1, "vtkKivoSliceNode"));
  // The two nodes now disagree, so the mark shows which one was read. Off on the first and on for
  // the second must give an unchecked action, and the second must keep its flag.
  first->SetUseLabelOutline(false);
  this->LabelMaps->hideAllContextMenuActions();
  this->LabelMaps->showVisibilityContextMenuActionsForItem(this->item(labels));
  QVERIFY(outline->isVisible());
  QVERIFY(!outline->isChecked());
  QVERIFY(second->GetUseLabelOutline());
  // The opposite mix rules out a mark that is simply always off or one that is taken from the
  // second node.
  first->SetUseLabelOutline(true);
  second->SetUseLabelOutline(false);
  this->LabelMaps->showVisibilityContextMenuActionsForItem(this->item(labels));
  QVERIFY(outline->isChecked());
  QVERIFY(!second->GetUseLabelOutline());
  // The action is checked at this point, so triggering it means off; the second node, already off,
  // must stay so.
  outline->trigger();
  QVERIFY(!first->GetUseLabelOutline());
  QVERIFY(!second->GetUseLabelOutline());
  this->Scene->RemoveNode(labels);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::tensorMenuWithoutTractographyModules()
{
  auto* tensor = this->addVolume<vtkKivoDiffusionTensorVolumeNode>("Tensor", false);
  // Made visible by hand so that the hiding below has something to do; otherwise actions hidden
  // from the start would pass.
  for (QAction* action : this->Tensors->itemContextMenuActions())
  {
    action->setVisible(true);
  }
  this->Tensors->hideAllContextMenuActions();
  this->Tensors->showContextMenuActionsForItem(this->item(tensor));
  // Without this count an empty list would let the loop below pass with nothing checked.
  QCOMPARE(this->Tensors->itemContextMenuActions().size(), 2);
  for (QAction* action : this->Tensors->itemContextMenuActions())
  {
    QVERIFY2(!action->isVisible(), qPrintable(action->text()));
  }
  this->Scene->RemoveNode(tensor);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::presetMenuGoesWithPlugin()
{
  // Not registered with the handler, so it belongs to this test and can be deleted here.
  auto* plugin = new qOrvexSubjectHierarchyVolumesPlugin;
  QPointer<QAction> presets = plugin->viewContextMenuActions()[0];
  QVERIFY(presets);
  // With no parent, Qt does not delete the action along with another object, so the plug-in's own
  // destruction has to do it.
  QVERIFY(!presets->parent());
  QPointer<QMenu> submenu = presets->menu();
  QVERIFY(submenu);
  QPointer<QAction> entry = submenu->actions().value(0);
  QVERIFY(entry);
  delete plugin;
  // A QPointer turns null when its object is deleted, so these checks show that the action, its
  // submenu and an entry went with the plug-in.
  QVERIFY(!presets);
  QVERIFY(!submenu);
  QVERIFY(!entry);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginsTest::withoutVolumesPlugin()
{
  // Label maps and tensor volumes alone: the base tool tip and the default eye icons
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  // The observer comes off the old hierarchy node before the pointer to it is replaced; the new
  // node gets none, as this test does not look at modified items.
  this->Hierarchy->RemoveObserver(this->ItemModifiedObserver);
  this->Hierarchy = qOrvexTestingRestartHandler(this->Scene);
  // The cleaned-up handler is gone and a new one takes its place, so it needs the plug-in logic
  // again before plug-ins are registered.
  this->handler()->setPluginLogic(this->Logic.data());
  this->handler()->registerPlugin(new qOrvexSubjectHierarchyLabelMapsPlugin);
  this->handler()->registerPlugin(new qOrvexSubjectHierarchyDiffusionTensorVolumesPlugin);
  auto* labels = this->addVolume<vtkKivoLabelMapVolumeNode>("Alone");
  const vtkIdType itemID = this->item(labels);
  for (const char* name : { "LabelMaps", "DiffusionTensorVolumes" })
  {
    qOrvexSubjectHierarchyAbstractPlugin* plugin = this->handler()->pluginByName(name);
    // With no Volumes plug-in to ask, the text must equal what the default plug-in gives for the
    // same item.
    QCOMPARE(plugin->tooltip(itemID), this->handler()->defaultPlugin()->tooltip(itemID));
    QCOMPARE(iconImage(plugin->visibilityIcon(1)),
             iconImage(this->handler()->defaultPlugin()->visibilityIcon(1)));
  }
  auto* labelMaps = this->handler()->pluginByName("LabelMaps");
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression(": Failed to access Volumes subject hierarchy plugin$"));
  // The error value -1 differs from hidden (0), so a caller can tell that the state is unknown.
  QCOMPARE(labelMaps->getDisplayVisibility(itemID), -1);
  // Announced a second time because one announcement covers one message, and setting the
  // visibility reports the error on its own.
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression(": Failed to access Volumes subject hierarchy plugin$"));
  labelMaps->setDisplayVisibility(itemID, 1);
  this->Scene->RemoveNode(labels);
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // The plug-ins need the full GUI application around them, so a helper runs the test class inside
  // one in place of Qt Test's ready-made main.
  return qOrvexTestingExecInGUIApplication<qOrvexSubjectHierarchyVolumesPluginsTest>(argc, argv);
}

#include "qOrvexSubjectHierarchyVolumesPluginsTest.moc"
