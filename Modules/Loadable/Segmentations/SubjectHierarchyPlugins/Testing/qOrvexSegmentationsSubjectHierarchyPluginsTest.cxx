// The Segmentations and Segments plug-ins in the GUI application under Xvfb, registered and
// connected as the Segmentations module does, on segmentations made from label maps the test
// writes, with a layout of the Red and Yellow slice views.

#include "qOrvexSubjectHierarchySegmentationsPlugin.h"
#include "qOrvexSubjectHierarchySegmentsPlugin.h"

#include "qOrvexSegmentationsSubjectHierarchyPluginsTesting.h"

#include "qKivoSortFilterSubjectHierarchyProxyModel.h"
#include "qKivoSubjectHierarchyModel.h"
#include "qKivoSubjectHierarchyTreeView.h"
#include "qOrvexSubjectHierarchyPluginLogic.h"
#include "qOrvexSubjectHierarchyTesting.h"

#include "ctkDoubleSlider.h"
#include "qKivoSliceWidget.h"
#include "qOrvexApplication.h"
#include "qOrvexLayoutManager.h"

#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoLayoutLogic.h"
#include "vtkKivoLayoutNode.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoViewNode.h"
#include "vtkOrvexSegmentationsModuleLogic.h"
#include "vtkSegment.h"

#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTemporaryDir>

#include <cmath>

namespace
{
// Key that ties the two layout calls in initTestCase() together: the description is stored under
// this number and setLayout() then selects it by the same number.
const int RedAndYellowLayout = 613;

qOrvexApplication* app()
{
  return qOrvexApplication::application();
}

/// One recorded message box: its icon, title and text.
struct ShownBox
{
  QMessageBox::Icon Icon;
  QString Title;
  QString Text;
  // Taken from the box before it is answered. It lets a case check that a question about data loss
  // would fall to No if the user just pressed Enter.
  QMessageBox::StandardButton DefaultButton;
};
} // namespace

//-----------------------------------------------------------------------------
class qOrvexSegmentationsSubjectHierarchyPluginsTest : public QObject
{
  Q_OBJECT

  vtkKivoScene* Scene = nullptr;
  // Set from qOrvexTestingRestartHandler() in initTestCase(). The helpers below dereference it
  // without a check, relying on the QVERIFY there, which stops the run when it is null.
  vtkKivoSubjectHierarchyNode* Hierarchy = nullptr;
  QScopedPointer<qOrvexSubjectHierarchyPluginLogic> Logic;
  vtkSmartPointer<vtkOrvexVolumesLogic> VolumesLogic;
  vtkSmartPointer<vtkOrvexSegmentationsModuleLogic> SegmentationsLogic;
  // Holds the slice views of the layout manager. It has to outlive the application's use of that
  // manager, so cleanupTestCase() detaches the manager before destroying this widget.
  QScopedPointer<QWidget> Viewport;
  qOrvexLayoutManager* LayoutManager = nullptr;
  qOrvexSubjectHierarchySegmentationsPlugin* Segmentations = nullptr;
  qOrvexSubjectHierarchySegmentsPlugin* Segments = nullptr;
  QScopedPointer<qOrvexSegmentationsTestingConnector> Connector;
  // Deleted with its files when the test object goes, not between cases, so file names written by
  // different cases share one directory.
  QTemporaryDir Folder;
  // Counts up over the whole run and is not reset by init(). Each label map so gets a file of its
  // own: labels1.nrrd, labels2.nrrd and so on.
  int FileCount = 0;
  /// Message boxes shown since the last init(), and the answers to give them in turn (OK,
  /// then No, when the list runs out).
  QList<ShownBox> Boxes;
  QList<int> Answers;
  // Item IDs from the modified events of the hierarchy, in order of arrival and with repeats.
  // Setting up a case fires such events too, so cases clear the list just before the step they
  // want to observe.
  QList<vtkIdType> ModifiedItems;
  // Carries the test object as client data, hence the explicit RemoveObserver() in
  // cleanupTestCase().
  vtkNew<vtkCallbackCommand> ItemModifiedObserver;

  qOrvexSubjectHierarchyPluginHandler* handler() const
  {
    return qOrvexSubjectHierarchyPluginHandler::instance();
  }
  vtkIdType item(vtkKivoNode* node) const { return this->Hierarchy->GetItemByDataNode(node); }
  // The IDs are returned as a copy, so a caller may remove items while looping over them, as
  // cleanup() does.
  std::vector<vtkIdType> children(vtkIdType itemID) const
  {
    std::vector<vtkIdType> ids;
    this->Hierarchy->GetItemChildren(itemID, ids, false);
    return ids;
  }
  // Matches on the "segmentID" attribute and not on the name, because names may repeat: after
  // cloning, two children are both called "Liver". The search stays below the item of the given
  // node. The result is 0 when no child carries the ID.
  vtkIdType segmentItem(vtkKivoSegmentationNode* node, const std::string& segmentId) const
  {
    for (vtkIdType child : this->children(this->item(node)))
    {
      if (this->Hierarchy->GetItemAttribute(child, "segmentID") == segmentId)
      {
        return child;
      }
    }
    return 0;
  }
  QStringList childNames(vtkKivoSegmentationNode* node) const
  {
    QStringList names;
    for (vtkIdType child : this->children(this->item(node)))
    {
      names << QString::fromStdString(this->Hierarchy->GetItemName(child));
    }
    return names;
  }
  // The counterpart of childSegmentIds(). Both keep their order, so comparing the two lists checks
  // in one step that the tree has the same segments as the segmentation, without extras, and in
  // the same sequence.
  QStringList segmentIds(vtkKivoSegmentationNode* node) const
  {
    QStringList ids;
    for (const std::string& id : node->GetSegmentation()->GetSegmentIDs())
    {
      ids << QString::fromStdString(id);
    }
    return ids;
  }
  QStringList childSegmentIds(vtkKivoSegmentationNode* node) const
  {
    QStringList ids;
    for (vtkIdType child : this->children(this->item(node)))
    {
      ids << QString::fromStdString(this->Hierarchy->GetItemAttribute(child, "segmentID"));
    }
    return ids;
  }

  /// A label map volume read from a NRRD file of labels 1..n, two voxels each along x.
  vtkKivoLabelMapVolumeNode* addLabelMap(const char* name, int labels)
  {
    // With labels = 3 the voxels are 1 1 2 2 3 3, a 6 x 1 x 1 image. The element type is unsigned
    // char, so labels must stay at or below 255.
    QVector<unsigned char> voxels;
    for (int label = 1; label <= labels; ++label)
    {
      voxels << label << label;
    }
    const QString path = qOrvexSegmentationsTestingWriteLabelMap(
      this->Folder.filePath(QString("labels%1.nrrd").arg(++this->FileCount)), 2 * labels, 1, 1,
      voxels);
    // Null when the volume could not be read or is not a label map node. Callers test for that
    // before they use it.
    return vtkKivoLabelMapVolumeNode::SafeDownCast(this->VolumesLogic->AddArchetypeVolume(
      path.toUtf8().constData(), name,
      vtkOrvexVolumesLogic::LabelMap | vtkOrvexVolumesLogic::SingleFile));
  }

  /// A segmentation with one segment per name, imported from a label map the test writes, its
  /// segments named before the node joins the scene (with its default display node).
  vtkKivoSegmentationNode* addSegmentation(const char* name, const QStringList& segmentNames)
  {
    // A temporary volume with as many labels as there are names. It serves as import source and
    // does not stay in the scene.
    vtkKivoLabelMapVolumeNode* labelMap = this->addLabelMap("Source", segmentNames.size());
    if (!labelMap)
    {
      return nullptr;
    }
    vtkNew<vtkKivoSegmentationNode> node;
    node->SetName(name);
    const bool imported =
      vtkOrvexSegmentationsModuleLogic::ImportLabelmapToSegmentationNode(labelMap, node, "");
    // Removed after the import has read it, and before the success check so that a failure leaves
    // nothing behind either. The export cases count label map nodes and would otherwise find this
    // one among them.
    this->Scene->RemoveNode(labelMap);
    if (!imported)
    {
      return nullptr;
    }
    // Names are given by position: the i-th segment ID takes the i-th name. The import must
    // therefore yield at least one segment per name, as ids[i] is not range checked.
    std::vector<std::string> ids = node->GetSegmentation()->GetSegmentIDs();
    for (int i = 0; i < segmentNames.size(); ++i)
    {
      node->GetSegmentation()->GetSegment(ids[i])->SetName(segmentNames[i].toUtf8().constData());
    }
    this->Scene->AddNode(node);
    node->CreateDefaultDisplayNodes();
    // The local vtkNew gives up its reference on return. What keeps the returned pointer valid is
    // the scene's hold on the node, which ends when cleanup() removes it.
    return node;
  }

  /// The texts of every visible item-menu action of both plug-ins, after the tree view's steps.
  QStringList itemMenu(vtkIdType itemID)
  {
    // Not to be confused with the test slot of the same name without parameters, which calls this
    // overload to get the texts it compares.
    QStringList texts;
    // Both plug-ins hide their actions before either shows any. Otherwise actions left visible by
    // an earlier item would be counted for this one.
    for (qOrvexSubjectHierarchyAbstractPlugin* plugin :
         { static_cast<qOrvexSubjectHierarchyAbstractPlugin*>(this->Segmentations),
           static_cast<qOrvexSubjectHierarchyAbstractPlugin*>(this->Segments) })
    {
      plugin->hideAllContextMenuActions();
    }
    // Both plug-ins are asked about the same item, since a segment item gets actions from each:
    // the three of its segmentation and then "Clone". The texts come out in that order because
    // Segmentations is read first below.
    this->Segmentations->showContextMenuActionsForItem(itemID);
    this->Segments->showContextMenuActionsForItem(itemID);
    for (qOrvexSubjectHierarchyAbstractPlugin* plugin :
         { static_cast<qOrvexSubjectHierarchyAbstractPlugin*>(this->Segmentations),
           static_cast<qOrvexSubjectHierarchyAbstractPlugin*>(this->Segments) })
    {
      for (QAction* action : plugin->itemContextMenuActions())
      {
        if (action->isVisible())
        {
          texts << action->text();
        }
      }
    }
    return texts;
  }
  // Compares the full text and returns the first match, or null. A renamed action therefore shows
  // up in the cases as a null pointer and not as a wrong action.
  QAction* visibilityAction(qOrvexSubjectHierarchyAbstractPlugin* plugin, const QString& text)
  {
    for (QAction* action : plugin->visibilityContextMenuActions())
    {
      if (action->text() == text)
      {
        return action;
      }
    }
    return nullptr;
  }

  // Takes the place of running the box. The box is never executed here, so nothing waits for a
  // click; its contents are recorded and the button the user would have pressed is returned.
  int answerBox(QMessageBox* box)
  {
    // The values follow the member order of ShownBox, which has to be kept in step when a field is
    // added there.
    this->Boxes << ShownBox{ box->icon(), box->windowTitle(), box->text(),
                             box->standardButton(box->defaultButton()) };
    if (!this->Answers.isEmpty())
    {
      // Queued answers are used up one per box, first in first out, whatever kind of box asks.
      return this->Answers.takeFirst();
    }
    // With no answer queued, the choice depends on the icon: a question gets No, every other box
    // gets OK. A case that forgets to queue an answer so takes the declining path.
    return box->icon() == QMessageBox::Question ? QMessageBox::No : QMessageBox::Ok;
  }

  // Static because vtkCallbackCommand takes a plain function pointer; the test object arrives
  // through the client data. The event data points to the item ID, which is copied out during the
  // call. Events without data are skipped.
  static void onItemModified(vtkObject*, unsigned long, void* clientData, void* callData)
  {
    auto* self = static_cast<qOrvexSegmentationsSubjectHierarchyPluginsTest*>(clientData);
    if (callData)
    {
      self->ModifiedItems << *static_cast<vtkIdType*>(callData);
    }
  }

private Q_SLOTS:
  // QtTest finds these four slots by name. The first and last run once around the whole test,
  // while init() and cleanup() run around every case, and for data driven cases around every row.
  void initTestCase();
  void init();
  void cleanup();
  void cleanupTestCase();

  void segmentItemsFollowSegments();
  void repeatedAndNullNotices();
  void ownershipMarksVirtualBranchOnce();
  void renamesGoBothWays();
  void deletionsGoBothWaysOnce();
  void closingAndImportingLeaveSegmentsAndItems();
  void labelMapDropImportsSegments();
  // The suffix _data links this slot to the case of the same name: QtTest calls it first and then
  // runs the case once per row it adds. Renaming one means renaming the other.
  void modelDropAsksBeforeConverting_data();
  void modelDropAsksBeforeConverting();
  void itemMenu_data();
  void itemMenu();
  void visibilityMenusChangeNothing();
  void segmentationVisibilityMarksAncestors();
  void exportToLabelMapNames_data();
  void exportToLabelMapNames();
  void exportWithoutDisplayNodeCreatesNothing();
  void exportToModelsMakesFolder();
  void conversionsMakeSegmentations();
  void showItemInViewUsesGivenItem();

  void segmentTooltipShowsColor();
  void segmentVisibilityAndColor();
  void equalColorWritesTerminologyOnly();
  void colorWhileImportingIsTransparentBlack();
  void cloneInsertsAfterOrAppends_data();
  void cloneInsertsAfterOrAppends();
  void showOnlyAndShowAll();
  void dragSegmentToOtherSegmentation();
  void failedMoveBetweenEqualSourcesWarns();
  void failedMoveBetweenDifferentSourcesAsks();
  void jumpSlicesSkipsViewsNotShowingSegmentation();
  void opacityFromMenuAndSlider();
  void treeViewShowsAndRenamesSegments();
};

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::initTestCase()
{
  // A check that fails in this slot keeps QtTest from running the cases, which is why they use the
  // fields set here without testing them again.
  QVERIFY(this->Folder.isValid());
  this->Scene = app()->kivoScene();
  this->Hierarchy = qOrvexTestingRestartHandler(this->Scene);
  QVERIFY(this->Hierarchy);
  // Gives every node added to the scene its item
  this->Logic.reset(new qOrvexSubjectHierarchyPluginLogic);
  this->handler()->setPluginLogic(this->Logic.data());
  this->Logic->setKivoScene(this->Scene);
  vtkOrvexApplicationLogic* appLogic = app()->applicationLogic();
  this->VolumesLogic = vtkSmartPointer<vtkOrvexVolumesLogic>::New();
  this->VolumesLogic->SetKivoApplicationLogic(appLogic);
  this->VolumesLogic->SetKivoScene(this->Scene);
  this->SegmentationsLogic = vtkSmartPointer<vtkOrvexSegmentationsModuleLogic>::New();
  this->SegmentationsLogic->SetKivoApplicationLogic(appLogic);
  this->SegmentationsLogic->SetKivoScene(this->Scene);
  // Makes the logic reachable by module name through the application logic. The entry is cleared
  // under the same name in cleanupTestCase().
  appLogic->SetModuleLogic("Segmentations", this->SegmentationsLogic);

  this->Viewport.reset(new QWidget);
  this->Viewport->resize(600, 300);
  this->LayoutManager = new qOrvexLayoutManager(this->Viewport.data());
  this->LayoutManager->setKivoScene(this->Scene);
  app()->setLayoutManager(this->LayoutManager);
  // The description has to be known to the layout node before setLayout() asks for its number. The
  // singleton tags "Red" and "Yellow" are the names by which the slice case later looks up the two
  // widgets.
  this->LayoutManager->layoutLogic()->GetLayoutNode()->AddLayoutDescription(
    RedAndYellowLayout,
    "<layout type=\"horizontal\">"
    "<item><view class=\"vtkKivoSliceNode\" singletontag=\"Red\"/></item>"
    "<item><view class=\"vtkKivoSliceNode\" singletontag=\"Yellow\"/></item></layout>");
  this->LayoutManager->setLayout(RedAndYellowLayout);
  this->Viewport->show();
  // Showing a window takes effect in the event loop, so setup waits until it is really on screen
  // before the cases begin to use its views.
  QVERIFY(QTest::qWaitForWindowExposed(this->Viewport.data()));

  // As the Segmentations module does: both plug-ins, in this order, and their connections
  this->Segmentations = new qOrvexSubjectHierarchySegmentationsPlugin;
  this->Segments = new qOrvexSubjectHierarchySegmentsPlugin;
  QVERIFY(this->handler()->registerPlugin(this->Segmentations));
  QVERIFY(this->handler()->registerPlugin(this->Segments));
  // Stand-ins for the owners of label map and model items, which other modules register
  QVERIFY(this->handler()->registerPlugin(new qOrvexSubjectHierarchyTestingPlugin(
    "LabelMaps", { { "vtkKivoLabelMapVolumeNode", 0.7 } })));
  // The names "LabelMaps" and "Models" matter: the item menu case expects exactly these as owners
  // of its label map and model items.
  QVERIFY(this->handler()->registerPlugin(
    new qOrvexSubjectHierarchyTestingPlugin("Models", { { "vtkKivoModelNode", 0.7 } })));
  // Built with a plug-in that already exists and is registered. From here on changes of segments
  // reach the tree by themselves, and cases can interrupt that with block().
  this->Connector.reset(new qOrvexSegmentationsTestingConnector(this->Scene, this->Segmentations));
  // One runner serves both plug-ins, so their boxes land in the same list in the order they come
  // up. It captures this and must not be called after the test object is gone.
  auto runner = [this](QMessageBox* box) { return this->answerBox(box); };
  this->Segmentations->setMessageBoxRunner(runner);
  this->Segments->setMessageBoxRunner(runner);

  this->ItemModifiedObserver->SetCallback(
    &qOrvexSegmentationsSubjectHierarchyPluginsTest::onItemModified);
  this->ItemModifiedObserver->SetClientData(this);
  this->Hierarchy->AddObserver(vtkKivoSubjectHierarchyNode::SubjectHierarchyItemModifiedEvent,
                               this->ItemModifiedObserver);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::init()
{
  // Since this also runs between data rows, an answer that one row left unused cannot be given to
  // a box of the next.
  this->Boxes.clear();
  this->Answers.clear();
  this->ModifiedItems.clear();
  // The export, conversion and clone actions work on the handler's current item. Clearing it makes
  // each case choose its own instead of inheriting the one before.
  this->handler()->setCurrentItem(0);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::cleanup()
{
  // Each case starts from an empty tree
  for (const char* className :
       { "vtkKivoSegmentationNode", "vtkKivoLabelMapVolumeNode", "vtkKivoModelNode" })
  {
    // The nodes are gathered into a separate list first, because removing a node changes the
    // scene's collection that is being searched.
    std::vector<vtkKivoNode*> nodes;
    this->Scene->GetNodesByClass(className, nodes);
    for (vtkKivoNode* node : nodes)
    {
      this->Scene->RemoveNode(node);
    }
  }
  // Items without a data node, such as the folders "Study" and "Meshes", do not go with the nodes
  // above and are removed here.
  for (vtkIdType child : this->children(this->Hierarchy->GetSceneItemID()))
  {
    this->Hierarchy->RemoveItem(child, true, true);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::cleanupTestCase()
{
  // Teardown runs from the outside in. The observer and the connector refer to the hierarchy and
  // the Segmentations plug-in, so both go first, before the handler that the plug-in is registered
  // with is cleaned up.
  this->Hierarchy->RemoveObserver(this->ItemModifiedObserver);
  this->Connector.reset();
  // The application must let go of the layout manager before the viewport it was built on is
  // destroyed in the next line.
  app()->setLayoutManager(nullptr);
  this->Viewport.reset();
  this->Logic.reset();
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  app()->applicationLogic()->SetModuleLogic("Segmentations", nullptr);
  this->Scene->Clear(0);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::segmentItemsFollowSegments()
{
  vtkKivoSegmentationNode* node = this->addSegmentation("Abdomen", { "Liver", "Kidney", "Spleen" });
  QVERIFY(node);
  const vtkIdType segmentationItem = this->item(node);
  QVERIFY(segmentationItem);
  QCOMPARE(QString::fromStdString(this->Hierarchy->GetItemOwnerPluginName(segmentationItem)),
           QString("Segmentations"));
  QCOMPARE(this->Hierarchy->GetItemAttribute(segmentationItem, "VirtualBranch"), std::string("1"));
  QCOMPARE(this->childNames(node), QStringList({ "Liver", "Kidney", "Spleen" }));
  // Equal names would not prove the link between an item and its segment; equal IDs in equal order
  // do.
  QCOMPARE(this->childSegmentIds(node), this->segmentIds(node));
  for (vtkIdType child : this->children(segmentationItem))
  {
    // A segment is not a scene node, so its item has no data node and sits on the level
    // "VirtualBranch". The "segmentID" attribute is what leads from the item to the segment.
    QCOMPARE(this->Hierarchy->GetItemLevel(child), std::string("VirtualBranch"));
    QVERIFY(!this->Hierarchy->GetItemDataNode(child));
    QCOMPARE(this->Hierarchy->GetItemOwnerPluginName(child), std::string("Segments"));
    QCOMPARE(this->Segments->icon(child).isNull(), false);
  }

  // A segment added in the middle gets its item at its index
  const std::string kidney = this->segmentIds(node)[1].toStdString();
  vtkNew<vtkSegment> extra;
  extra->SetName("Gallbladder");
  // The last argument is the ID of the segment to insert before. Kidney is at index 1, so the new
  // segment takes index 1 and Kidney moves to 2, and the tree has to show the same shift.
  QVERIFY(node->GetSegmentation()->AddSegment(extra, "gallbladder", kidney));
  QCOMPARE(this->childNames(node), QStringList({ "Liver", "Gallbladder", "Kidney", "Spleen" }));
  QCOMPARE(this->childSegmentIds(node), this->segmentIds(node));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::repeatedAndNullNotices()
{
  vtkKivoSegmentationNode* node = this->addSegmentation("Abdomen", { "Liver", "Kidney" });
  QVERIFY(node);
  const std::string liver = this->segmentIds(node)[0].toStdString();
  // The tree already has an item for this segment, because the connector reported it when the node
  // was added. A second notice must leave two children, not make a third. The const_cast only
  // satisfies the char* parameter.
  this->Segmentations->onSegmentAdded(node, const_cast<char*>(liver.c_str()));
  QCOMPARE(this->children(this->item(node)).size(), size_t(2));

  // Without the module's notices the tree falls behind; a notice without ID catches up
  this->Connector->block(true);
  // Three differences build up while notices are blocked: one segment too few in the tree, one
  // outdated name and one item whose segment is gone. The single update below has to settle them
  // together.
  vtkNew<vtkSegment> extra;
  extra->SetName("Spleen");
  node->GetSegmentation()->AddSegment(extra, "spleen");
  node->GetSegmentation()->GetSegment(liver)->SetName("Hepar");
  // By now the segmentation holds Liver's segment, Kidney and Spleen in that order, so index 1 is
  // Kidney. What remains is "Hepar" and "Spleen".
  node->GetSegmentation()->RemoveSegment(this->segmentIds(node)[1].toStdString());
  this->Connector->block(false);
  // Confirms that the block worked. Without this check the update below could pass while having
  // nothing to do.
  QCOMPARE(this->childNames(node), QStringList({ "Liver", "Kidney" }));
  this->Segmentations->onSegmentAdded(node, nullptr);
  QCOMPARE(this->childNames(node), QStringList({ "Hepar", "Spleen" }));
  QCOMPARE(this->childSegmentIds(node), this->segmentIds(node));

  // Has to be set up before the call that logs. QtTest also fails the case if the announced
  // message never comes, so this checks the error as well as silencing it.
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression(": Failed to get added segment with ID 'nothing'$"));
  this->Segmentations->onSegmentAdded(node, const_cast<char*>("nothing"));
  QCOMPARE(this->children(this->item(node)).size(), size_t(2));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::ownershipMarksVirtualBranchOnce()
{
  vtkKivoSegmentationNode* node = this->addSegmentation("Abdomen", { "Liver" });
  QVERIFY(node);
  const vtkIdType segmentationItem = this->item(node);
  const vtkIdType liverItem = this->children(segmentationItem)[0];
  // Takes away the mark that was set when the item was created, so that the next query has to put
  // it back.
  this->Hierarchy->RemoveItemAttribute(segmentationItem, "VirtualBranch");
  // The query has a side effect: claiming the item also writes its "VirtualBranch" attribute.
  QCOMPARE(this->Segmentations->canOwnSubjectHierarchyItem(segmentationItem), 0.9);
  QCOMPARE(this->Hierarchy->GetItemAttribute(segmentationItem, "VirtualBranch"), std::string("1"));
  // Asking again (icons, menus) leaves the scene alone
  this->ModifiedItems.clear();
  // The attribute is now in place, so the same query must not write it again. A write on every
  // query would announce the item modified each time, and views that ask while redrawing would be
  // triggered once more.
  QCOMPARE(this->Segmentations->canOwnSubjectHierarchyItem(segmentationItem), 0.9);
  this->Segmentations->icon(segmentationItem);
  QVERIFY(this->ModifiedItems.isEmpty());

  // The two plug-ins must not compete for an item: a segment item scores 0.0 and 1.0, and for the
  // segmentation item Segments answers 0.0 against the 0.9 above.
  QCOMPARE(this->Segmentations->canOwnSubjectHierarchyItem(liverItem), 0.0);
  QCOMPARE(this->Segments->canOwnSubjectHierarchyItem(liverItem), 1.0);
  QCOMPARE(this->Segments->canOwnSubjectHierarchyItem(segmentationItem), 0.0);
  // An empty segment ID is nobody's segment
  const vtkIdType empty =
    this->Hierarchy->CreateHierarchyItem(this->Hierarchy->GetSceneItemID(), "Empty", "Folder");
  this->Hierarchy->SetItemAttribute(empty, "segmentID", "");
  QCOMPARE(this->Segments->canOwnSubjectHierarchyItem(empty), 0.0);
  QCOMPARE(this->Segmentations->roleForPlugin(), QString("Segmentation"));
  QCOMPARE(this->Segments->roleForPlugin(), QString("Segment"));
  // The same score as for the item, this time asked about the node.
  QCOMPARE(this->Segmentations->canAddNodeToSubjectHierarchy(node), 0.9);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::renamesGoBothWays()
{
  vtkKivoSegmentationNode* node = this->addSegmentation("Abdomen", { "Liver", "Kidney" });
  QVERIFY(node);
  const std::string liver = this->segmentIds(node)[0].toStdString();
  const vtkIdType liverItem = this->segmentItem(node, liver);
  // The item is looked up before the rename and checked by its ID afterwards, which shows that it
  // was renamed in place and not replaced by a new one.
  node->GetSegmentation()->GetSegment(liver)->SetName("Hepar");
  QCOMPARE(this->Hierarchy->GetItemName(liverItem), std::string("Hepar"));

  // The opposite direction: the new item name is passed on to the segment. That change is reported
  // back to the tree in turn, and the equal name is what ends the exchange.
  this->Hierarchy->SetItemName(liverItem, "Leber");
  QCOMPARE(std::string(node->GetSegmentation()->GetSegment(liver)->GetName()),
           std::string("Leber"));

  // Names already agree: the item is only announced modified, for the views
  this->ModifiedItems.clear();
  this->Segmentations->onSegmentModified(node, const_cast<char*>(liver.c_str()));
  QVERIFY(this->ModifiedItems.contains(liverItem));
  QCOMPARE(this->Hierarchy->GetItemName(liverItem), std::string("Leber"));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::deletionsGoBothWaysOnce()
{
  vtkKivoSegmentationNode* node = this->addSegmentation("Abdomen", { "Liver", "Kidney", "Spleen" });
  QVERIFY(node);
  const QStringList ids = this->segmentIds(node);
  // Counts removals of items, which the tree contents alone cannot show: an item removed twice
  // leaves the same tree as one removed once.
  int removedNotices = 0;
  vtkNew<vtkCallbackCommand> counter;
  counter->SetClientData(&removedNotices);
  // A lambda without captures converts to the function pointer VTK expects. The counter therefore
  // travels as client data.
  counter->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                       { ++*static_cast<int*>(clientData); });
  this->Hierarchy->AddObserver(vtkKivoSubjectHierarchyNode::SubjectHierarchyItemRemovedEvent,
                               counter);

  // Deleting the item removes its segment, and the item goes once
  QVERIFY(this->Hierarchy->RemoveItem(this->segmentItem(node, ids[0].toStdString()), true, true));
  QCOMPARE(this->segmentIds(node), QStringList({ ids[1], ids[2] }));
  QCOMPARE(this->childSegmentIds(node), QStringList({ ids[1], ids[2] }));
  // Removing the item removes the segment, and the segment's own notice then asks for the item to
  // be removed. The count of 1 shows that this second request finds nothing left to do.
  QCOMPARE(removedNotices, 1);

  // Deleting the segment removes its item
  node->GetSegmentation()->RemoveSegment(ids[1].toStdString());
  QCOMPARE(this->childSegmentIds(node), QStringList({ ids[2] }));
  QCOMPARE(removedNotices, 2);
  // The callback writes to a local variable, so it must be detached before the function returns;
  // cleanup() removes further items afterwards.
  this->Hierarchy->RemoveObserver(counter);
  QCOMPARE(this->childNames(node), QStringList({ "Spleen" }));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::closingAndImportingLeaveSegmentsAndItems()
{
  vtkKivoSegmentationNode* node = this->addSegmentation("Abdomen", { "Liver", "Kidney" });
  QVERIFY(node);
  const QStringList ids = this->segmentIds(node);

  // While the scene closes, items disappear as part of the teardown. That must not be taken for a
  // user deleting segments, so the segmentation keeps both IDs.
  this->Scene->StartState(vtkKivoScene::CloseState);
  this->Hierarchy->RemoveItem(this->segmentItem(node, ids[0].toStdString()), true, true);
  this->Scene->EndState(vtkKivoScene::CloseState);
  QCOMPARE(this->segmentIds(node), ids);

  // During import the tree is being restored along with the nodes, so neither notices nor an
  // explicit full update may touch it.
  this->Scene->StartState(vtkKivoScene::ImportState);
  vtkNew<vtkSegment> extra;
  extra->SetName("Spleen");
  node->GetSegmentation()->AddSegment(extra, "spleen");
  node->GetSegmentation()->GetSegment(ids[1].toStdString())->SetName("Niere");
  this->Segmentations->updateAllSegmentsFromKivo(node);
  this->Scene->EndState(vtkKivoScene::ImportState);
  // Liver's item was removed during the closing step above, Spleen was not added and the new name
  // "Niere" was not carried over. This leaves the one item with its old name.
  QCOMPARE(this->childNames(node), QStringList({ "Kidney" }));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::labelMapDropImportsSegments()
{
  vtkKivoSegmentationNode* node = this->addSegmentation("Abdomen", { "Liver" });
  QVERIFY(node);
  vtkKivoLabelMapVolumeNode* labelMap = this->addLabelMap("Lesions", 2);
  QVERIFY(labelMap);
  const vtkIdType labelItem = this->item(labelMap);
  const vtkIdType parentBefore = this->Hierarchy->GetItemParent(labelItem);
  // Segmentations accepts the drop with 1.0 and Segments declines with 0.0, so the dropped label
  // map is handled by one plug-in only.
  QCOMPARE(this->Segmentations->canReparentItemInsideSubjectHierarchy(labelItem, this->item(node)),
           1.0);
  QCOMPARE(this->Segments->canReparentItemInsideSubjectHierarchy(labelItem, this->item(node)), 0.0);

  // False here does not mean failure. The labels are imported, one segment plus two makes three,
  // but the label map's own item is not moved and keeps its parent, as checked below.
  QVERIFY(!this->Segmentations->reparentItemInsideSubjectHierarchy(labelItem, this->item(node)));
  QCOMPARE(node->GetSegmentation()->GetNumberOfSegments(), 3);
  QCOMPARE(this->childSegmentIds(node), this->segmentIds(node));
  QCOMPARE(this->Hierarchy->GetItemParent(labelItem), parentBefore);
  QVERIFY(this->Boxes.isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::modelDropAsksBeforeConverting_data()
{
  // A row gives the button pressed in the first box and the titles of the boxes expected in total.
  // The Yes row expects a second title because the conversion it agrees to cannot succeed.
  QTest::addColumn<int>("answer");
  QTest::addColumn<QStringList>("titles");
  QTest::newRow("No changes nothing")
    << int(QMessageBox::No) << QStringList{ "Failed to import data to segmentation" };
  QTest::newRow("Yes with a failing conversion says so")
    << int(QMessageBox::Yes)
    << QStringList{ "Failed to import data to segmentation", "Conversion failed" };
}

void qOrvexSegmentationsSubjectHierarchyPluginsTest::modelDropAsksBeforeConverting()
{
  QFETCH(int, answer);
  QFETCH(QStringList, titles);
  // No conversion rule leads from a closed surface to this source, nor back
  vtkKivoSegmentationNode* node = this->addSegmentation("Contours", { "Liver" });
  QVERIFY(node);
  node->GetSegmentation()->SetSourceRepresentationName("Planar contour");
  vtkKivoModelNode* model = qOrvexTestingLoadModel(
    this->Scene, qOrvexTestingWriteModel(this->Folder.filePath("ball.vtk"), 2.0), "Ball");
  QVERIFY(model);
  // Meant for the question alone. In the Yes row a second box follows when the queue is already
  // empty, and answerBox() then falls back to its default.
  this->Answers << answer;
  QVERIFY(
    !this->Segmentations->reparentItemInsideSubjectHierarchy(this->item(model), this->item(node)));
  QStringList shownTitles;
  for (const ShownBox& box : this->Boxes)
  {
    shownTitles << box.Title;
  }
  // Comparing the whole list also fixes the number of boxes. A mismatch ends the case here, so the
  // accesses to Boxes[0] and Boxes[1] below are within range.
  QCOMPARE(shownTitles, titles);
  QCOMPARE(this->Boxes[0].Icon, QMessageBox::Question);
  QCOMPARE(this->Boxes[0].DefaultButton, QMessageBox::No);
  QCOMPARE(this->Boxes[0].Text,
           QString("Cannot convert source representation 'Closed surface' into target source "
                   "'Planar contour',thus unable to import node 'Ball' to segmentation "
                   "'Contours'.\n\nWould you like to change the source representation of "
                   "'Contours' to 'Closed surface'?\n\nNote: This may result in unwanted data "
                   "loss in Contours."));
  if (titles.size() > 1)
  {
    QCOMPARE(this->Boxes[1].Text, QString("Failed to convert Contours to Closed surface"));
  }
  // The outcome is the same for both rows: whether the user declines or the conversion fails, the
  // source representation and the single segment stay as they were.
  QCOMPARE(node->GetSegmentation()->GetSourceRepresentationName(), std::string("Planar contour"));
  QCOMPARE(node->GetSegmentation()->GetNumberOfSegments(), 1);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::itemMenu_data()
{
  // The kind selects the setup in itemMenu(). The four kinds about segmentations and segments are
  // handled by name there; the others double as the owner plug-in name the item must have.
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QStringList>("actions");
  // Shared by the rows for segmentation and segment items. The lists are compared in order, so
  // these two have to come first in the menu.
  const QString exports[] = { "Export visible segments to binary labelmap",
                              "Export visible segments to models" };
  QTest::newRow("labelmap source without surface offers to create it")
    << "segmentation"
    << QStringList{ exports[0], exports[1], "Create closed surface representation" };
  QTest::newRow("labelmap source with surface offers to remove it")
    << "segmentation with surface"
    << QStringList{ exports[0], exports[1], "Remove closed surface representation" };
  QTest::newRow("surface source with labelmap offers to remove the labelmap")
    << "surface source"
    << QStringList{ exports[0], exports[1], "Remove binary labelmap representation" };
  QTest::newRow("segment item adds Clone to its segmentation's actions")
    << "segment"
    << QStringList{ exports[0], exports[1], "Create closed surface representation", "Clone" };
  QTest::newRow("label map of LabelMaps converts")
    << "LabelMaps" << QStringList{ "Convert labelmap to segmentation node" };
  QTest::newRow("model of Models converts")
    << "Models" << QStringList{ "Convert model to segmentation node" };
  QTest::newRow("any folder converts its models")
    << "Folder" << QStringList{ "Convert models to segmentation node" };
  // Uses the same empty folder as the row before with another owner, which shows that the owner
  // decides about the conversion action.
  QTest::newRow("other owners get nothing") << "Default" << QStringList{};
}

void qOrvexSegmentationsSubjectHierarchyPluginsTest::itemMenu()
{
  QFETCH(QString, kind);
  QFETCH(QStringList, actions);
  vtkKivoSegmentationNode* node = this->addSegmentation("Abdomen", { "Liver" });
  QVERIFY(node);
  // The plain "segmentation" kind keeps this item and matches none of the branches below.
  vtkIdType itemID = this->item(node);
  if (kind == "segmentation with surface")
  {
    QVERIFY(node->GetSegmentation()->CreateRepresentation("Closed surface"));
  }
  else if (kind == "surface source")
  {
    // The surface must exist before it can become the source. The labelmap is requested after the
    // switch, so that it is present beside the new source whatever the switch did to the earlier
    // one.
    QVERIFY(node->GetSegmentation()->CreateRepresentation("Closed surface"));
    node->GetSegmentation()->SetSourceRepresentationName("Closed surface");
    QVERIFY(node->GetSegmentation()->CreateRepresentation("Binary labelmap"));
  }
  else if (kind == "segment")
  {
    itemID = this->children(itemID)[0];
  }
  else if (kind != "segmentation")
  {
    if (kind == "LabelMaps")
    {
      itemID = this->item(this->addLabelMap("Labels", 1));
    }
    else if (kind == "Models")
    {
      itemID = this->item(qOrvexTestingLoadModel(
        this->Scene, qOrvexTestingWriteModel(this->Folder.filePath("menu.vtk")), "Mesh"));
    }
    else
    {
      // An empty folder: its content is not looked at
      itemID = this->Hierarchy->CreateFolderItem(this->Hierarchy->GetSceneItemID(), "Empty");
      // Assigned by hand so that the one branch can serve different owners, here "Folder" and
      // "Default".
      this->Hierarchy->SetItemOwnerPluginName(itemID, kind.toStdString());
    }
    // Checks the owner before the menu. With an unexpected owner, an empty list of actions could
    // match the last row for the wrong reason.
    QCOMPARE(QString::fromStdString(this->Hierarchy->GetItemOwnerPluginName(itemID)), kind);
  }
  QCOMPARE(this->itemMenu(itemID), actions);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::visibilityMenusChangeNothing()
{
  vtkKivoSegmentationNode* node = this->addSegmentation("Abdomen", { "Liver" });
  QVERIFY(node);
  auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(node->GetDisplayNode());
  // Fill off and outline on: the two differ, so actions that got swapped would be noticed.
  display->SetVisibility2DFill(false);
  display->SetVisibility2DOutline(true);
  // A write to the display node would raise this time, even one that a later write undoes.
  const vtkMTimeType before = display->GetMTime();
  QAction* fill = this->visibilityAction(this->Segmentations, "2D fill visibility");
  QAction* outline = this->visibilityAction(this->Segmentations, "2D outline visibility");
  {
    // Stale states from an earlier menu, set without running the toggles
    const QSignalBlocker fillBlocker(fill);
    const QSignalBlocker outlineBlocker(outline);
    // Both check marks are set opposite to the display node. If showing the menu did not refresh
    // them, the checks below would find fill checked and outline unchecked.
    fill->setChecked(true);
    outline->setChecked(false);
  }
  this->Segmentations->hideAllContextMenuActions();
  this->Segmentations->showVisibilityContextMenuActionsForItem(this->item(node));
  QVERIFY(fill->isVisible() && outline->isVisible());
  QVERIFY(!fill->isChecked());
  QVERIFY(outline->isChecked());
  // Bringing the check marks in line must not run the toggles, which would write to the display
  // node merely because a menu was opened.
  QCOMPARE(display->GetMTime(), before);

  // The toggles act on the current item's display node
  this->handler()->setCurrentItem(this->item(node));
  // Fill was just refreshed to unchecked, so triggering checks it and turns the visibility on.
  // With the stale mark still set, the same click would have turned it off.
  fill->trigger();
  QVERIFY(display->GetVisibility2DFill());

  // A segment item does not get the 2D toggles
  this->Segmentations->hideAllContextMenuActions();
  this->Segmentations->showVisibilityContextMenuActionsForItem(this->children(this->item(node))[0]);
  QVERIFY(!fill->isVisible() && !outline->isVisible());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::segmentationVisibilityMarksAncestors()
{
  vtkKivoSegmentationNode* node = this->addSegmentation("Abdomen", { "Liver" });
  QVERIFY(node);
  const vtkIdType folder =
    this->Hierarchy->CreateFolderItem(this->Hierarchy->GetSceneItemID(), "Study");
  // Moving the item fires modified events of its own, so this happens before the list is cleared.
  this->Hierarchy->SetItemParent(this->item(node), folder);
  this->ModifiedItems.clear();
  this->Segmentations->setDisplayVisibility(this->item(node), 0);
  QCOMPARE(node->GetDisplayVisibility(), 0);
  QCOMPARE(this->Segmentations->getDisplayVisibility(this->item(node)), 0);
  // The segmentation and the folder above it are announced, since a folder's visibility icon
  // depends on what it holds. The walk upwards stops before the scene item.
  QVERIFY(this->ModifiedItems.contains(this->item(node)));
  QVERIFY(this->ModifiedItems.contains(folder));
  QVERIFY(!this->ModifiedItems.contains(this->Hierarchy->GetSceneItemID()));

  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression(": Failed to find segmentation node associated to "
                                          "subject hierarchy item \\d+$"));
  // A folder has no segmentation node, so the answer is -1 together with a logged error. The
  // pattern accepts any number as item ID because IDs are assigned at run time.
  QCOMPARE(this->Segmentations->getDisplayVisibility(folder), -1);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::exportToLabelMapNames_data()
{
  QTest::addColumn<bool>("onlyTumorVisible");
  QTest::addColumn<QString>("name");
  // The name is put together from the segmentation, the one visible segment and a suffix: "Liver",
  // "Tumor" and "label". With two segments visible no single one can stand for the result, and the
  // middle part is dropped.
  QTest::newRow("one visible segment names the label map") << true << "Liver-Tumor-label";
  QTest::newRow("several visible segments") << false << "Liver-label";
}

void qOrvexSegmentationsSubjectHierarchyPluginsTest::exportToLabelMapNames()
{
  QFETCH(bool, onlyTumorVisible);
  QFETCH(QString, name);
  vtkKivoSegmentationNode* node = this->addSegmentation("Liver", { "Parenchyma", "Tumor" });
  QVERIFY(node);
  if (onlyTumorVisible)
  {
    auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(node->GetDisplayNode());
    // Index 0 is "Parenchyma", so "Tumor" is the one left visible.
    display->SetSegmentVisibility(this->segmentIds(node)[0].toStdString(), false);
  }
  this->handler()->setCurrentItem(this->item(node));
  // Also serves as an index: the new node is appended, so with 0 label maps before it is number 0
  // of its class, and with 2 it would be number 2.
  const int before = this->Scene->GetNumberOfNodesByClass("vtkKivoLabelMapVolumeNode");
  this->Segmentations->exportToBinaryLabelmap();
  QCOMPARE(this->Scene->GetNumberOfNodesByClass("vtkKivoLabelMapVolumeNode"), before + 1);
  auto* labelMap = vtkKivoLabelMapVolumeNode::SafeDownCast(
    this->Scene->GetNthNodeByClass(before, "vtkKivoLabelMapVolumeNode"));
  QCOMPARE(QString(labelMap->GetName()), name);
  QVERIFY(labelMap->GetImageData());
  QVERIFY(labelMap->GetDisplayNode());
  QVERIFY(this->Boxes.isEmpty());
  // The export may show a busy cursor while it works. A null override cursor means it was
  // restored, which a forgotten restore would break for the whole application.
  QVERIFY(!QApplication::overrideCursor());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::exportWithoutDisplayNodeCreatesNothing()
{
  vtkKivoSegmentationNode* node = this->addSegmentation("Liver", { "Tumor" });
  QVERIFY(node);
  // Which segments are visible is recorded in the display node. Without it there is no selection
  // of visible segments to export, which makes the export fail.
  this->Scene->RemoveNode(node->GetDisplayNode());
  QVERIFY(!node->GetDisplayNode());
  this->handler()->setCurrentItem(this->item(node));
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression(": Failed to export segments from segmentation Liver"));
  this->Segmentations->exportToBinaryLabelmap();
  // The failed export must not leave an empty label map behind. Zero is the right count because
  // addSegmentation() has already removed its temporary one.
  QCOMPARE(this->Scene->GetNumberOfNodesByClass("vtkKivoLabelMapVolumeNode"), 0);
  QCOMPARE(this->Boxes.size(), 1);
  QCOMPARE(this->Boxes[0].Title, QString("Failed to export segments"));
  QCOMPARE(this->Boxes[0].Icon, QMessageBox::Warning);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::exportToModelsMakesFolder()
{
  vtkKivoSegmentationNode* node = this->addSegmentation("Liver", { "Parenchyma", "Tumor" });
  QVERIFY(node);
  const vtkIdType study =
    this->Hierarchy->CreateFolderItem(this->Hierarchy->GetSceneItemID(), "Study");
  // Puts the segmentation one level below the scene, so that the check can tell a folder made
  // beside it from one made at the top.
  this->Hierarchy->SetItemParent(this->item(node), study);
  // The segment item's menu exports its segmentation
  this->handler()->setCurrentItem(this->children(this->item(node))[1]);
  this->Segmentations->exportToClosedSurface();
  const vtkIdType folder = this->Hierarchy->GetItemChildWithName(study, "Liver-models");
  QVERIFY(folder);
  // One model for each of the two visible segments, although the current item was a single
  // segment.
  QCOMPARE(this->Hierarchy->GetNumberOfItemChildren(folder), 2);
  for (vtkIdType model : this->children(folder))
  {
    QVERIFY(vtkKivoModelNode::SafeDownCast(this->Hierarchy->GetItemDataNode(model)));
  }
  QVERIFY(this->Boxes.isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::conversionsMakeSegmentations()
{
  vtkKivoLabelMapVolumeNode* labelMap = this->addLabelMap("Organs", 3);
  QVERIFY(labelMap);
  this->handler()->setCurrentItem(this->item(labelMap));
  // The result is found by name: the label map's name with "-segmentation" added. Three labels
  // give three segments, each with an item of its own.
  this->Segmentations->convertLabelmapToSegmentation();
  auto* fromLabels =
    vtkKivoSegmentationNode::SafeDownCast(this->Scene->GetFirstNodeByName("Organs-segmentation"));
  QVERIFY(fromLabels);
  QCOMPARE(fromLabels->GetSegmentation()->GetNumberOfSegments(), 3);
  QCOMPARE(this->children(this->item(fromLabels)).size(), size_t(3));

  vtkKivoModelNode* model = qOrvexTestingLoadModel(
    this->Scene, qOrvexTestingWriteModel(this->Folder.filePath("sphere.vtk"), 3.0), "Sphere");
  QVERIFY(model);
  const vtkIdType folder =
    this->Hierarchy->CreateFolderItem(this->Hierarchy->GetSceneItemID(), "Meshes");
  // Gives the folder conversion further down a model to find. The single conversion that comes
  // first uses the same model.
  this->Hierarchy->SetItemParent(this->item(model), folder);
  this->handler()->setCurrentItem(this->item(model));
  this->Segmentations->convertModelToSegmentation();
  auto* fromModel =
    vtkKivoSegmentationNode::SafeDownCast(this->Scene->GetFirstNodeByName("Sphere-segmentation"));
  QVERIFY(fromModel);
  QCOMPARE(fromModel->GetSegmentation()->GetNumberOfSegments(), 1);

  this->handler()->setCurrentItem(folder);
  this->Segmentations->convertModelsToSegmentation();
  auto* fromFolder =
    vtkKivoSegmentationNode::SafeDownCast(this->Scene->GetFirstNodeByName("Meshes-segmentation"));
  QVERIFY(fromFolder);
  QCOMPARE(fromFolder->GetSegmentation()->GetSourceRepresentationName(),
           std::string("Closed surface"));
  // The segment takes the name of the model it came from, while the segmentation was named after
  // the folder.
  QCOMPARE(this->childNames(fromFolder), QStringList({ "Sphere" }));

  // The label map is a valid item but not a model. The conversion has to stop with a logged error
  // instead of working on a null model node.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(": Failed to access model node$"));
  this->handler()->setCurrentItem(this->item(labelMap));
  this->Segmentations->convertModelToSegmentation();
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::showItemInViewUsesGivenItem()
{
  vtkKivoSegmentationNode* first = this->addSegmentation("First", { "A" });
  vtkKivoSegmentationNode* second = this->addSegmentation("Second", { "B" });
  QVERIFY(first && second);
  vtkNew<vtkKivoViewNode> view;
  this->Scene->AddNode(view);
  // The current item is another one: each shown item shows its own segmentation
  this->handler()->setCurrentItem(this->item(first));
  QVERIFY(this->Segmentations->showItemInView(this->item(second), view, nullptr));
  // Showing a segmentation in a 3D view needs its closed surface, so the presence of that
  // representation tells which of the two was shown. Neither has one to begin with.
  QVERIFY(second->GetSegmentation()->ContainsRepresentation("Closed surface"));
  QVERIFY(!first->GetSegmentation()->ContainsRepresentation("Closed surface"));

  // The roles are now reversed. The first segmentation still has no surface, so if one appears, it
  // comes from the item passed in and not from the current one.
  this->handler()->setCurrentItem(this->item(second));
  QVERIFY(this->Segments->showItemInView(this->children(this->item(first))[0], view, nullptr));
  QVERIFY(first->GetSegmentation()->ContainsRepresentation("Closed surface"));
  // cleanup() does not cover view nodes, so the case removes its own.
  this->Scene->RemoveNode(view);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::segmentTooltipShowsColor()
{
  vtkKivoSegmentationNode* node = this->addSegmentation("Abdomen", { "Liver" });
  QVERIFY(node);
  const std::string id = this->segmentIds(node)[0].toStdString();
  vtkSegment* segment = node->GetSegmentation()->GetSegment(id);
  // The green value 0.5 times 255 is 127.5 and is shown as 127: the tooltip cuts off the fraction
  // and does not round.
  double orange[3] = { 1.0, 0.5, 0.0 };
  segment->SetColor(orange);
  // Set in the order b, a, while the tooltip lists a before b. The listing follows the tag names
  // and not the order of insertion.
  segment->SetTag("b", "2");
  segment->SetTag("a", "1");
  const QString tooltip = this->Segments->tooltip(this->segmentItem(node, id));
  QVERIFY2(tooltip.contains("Color: (255, 127, 0)"), qPrintable(tooltip));
  QVERIFY2(tooltip.startsWith(QString("Segment - ID: %1, Representations: Binary labelmap")
                                .arg(QString::fromStdString(id))),
           qPrintable(tooltip));
  QVERIFY2(tooltip.contains("\nTags: a: 1, b: 2"), qPrintable(tooltip));

  const QString segmentationTooltip = this->Segmentations->tooltip(this->item(node));
  QVERIFY2(segmentationTooltip.endsWith(" (Representations: Binary labelmap) (Source "
                                        "representation: Binary labelmap) (Number of segments: "
                                        "1)"),
           qPrintable(segmentationTooltip));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::segmentVisibilityAndColor()
{
  vtkKivoSegmentationNode* node = this->addSegmentation("Abdomen", { "Liver", "Kidney" });
  QVERIFY(node);
  auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(node->GetDisplayNode());
  const std::string liver = this->segmentIds(node)[0].toStdString();
  const vtkIdType liverItem = this->segmentItem(node, liver);
  // Hides one segment in the display node. The segmentation as a whole stays visible, which the
  // check of the node's own visibility confirms.
  this->Segments->setDisplayVisibility(liverItem, 0);
  QVERIFY(!display->GetSegmentVisibility(liver));
  QCOMPARE(this->Segments->getDisplayVisibility(liverItem), 0);
  QCOMPARE(node->GetDisplayVisibility(), 1);

  QMap<int, QVariant> terminology;
  // The keys are roles agreed with the plug-in. UserRole + 9 carries the terminology string, and
  // UserRole + 10 carries the name, which is written to the segment and reaches its item from
  // there.
  terminology[Qt::UserRole + 9] = "~SCT^123^Liver~";
  terminology[Qt::UserRole + 10] = "Hepar";
  terminology[Qt::UserRole + 11] = false;
  terminology[Qt::UserRole + 12] = false;
  this->ModifiedItems.clear();
  this->Segments->setDisplayColor(liverItem, QColor::fromRgbF(0.25, 0.5, 1.0), terminology);
  vtkSegment* segment = node->GetSegmentation()->GetSegment(liver);
  QCOMPARE(std::string(segment->GetName()), std::string("Hepar"));
  QCOMPARE(this->Hierarchy->GetItemName(liverItem), std::string("Hepar"));
  QVERIFY(this->ModifiedItems.contains(liverItem));

  QMap<int, QVariant> readBack;
  // A key the plug-in does not use. It must be gone afterwards, which shows that the map is
  // emptied before it is filled.
  readBack[42] = "stale";
  const QColor color = this->Segments->getDisplayColor(liverItem, readBack);
  QCOMPARE(color.alphaF(), 1.0);
  // QColor keeps its channels as 16 bit integers, so 0.25 does not come back exactly and needs a
  // tolerance.
  QVERIFY(std::abs(color.redF() - 0.25) < 0.01 && std::abs(color.blueF() - 1.0) < 0.01);
  QCOMPARE(readBack.value(Qt::UserRole + 9).toString(), QString("~SCT^123^Liver~"));
  QCOMPARE(readBack.value(Qt::UserRole + 10).toString(), QString("Hepar"));
  QCOMPARE(readBack.value(Qt::UserRole + 11).toBool(), false);
  QVERIFY(!readBack.contains(42));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::equalColorWritesTerminologyOnly()
{
  vtkKivoSegmentationNode* node = this->addSegmentation("Abdomen", { "Liver" });
  QVERIFY(node);
  const std::string liver = this->segmentIds(node)[0].toStdString();
  const vtkIdType liverItem = this->segmentItem(node, liver);
  vtkSegment* segment = node->GetSegmentation()->GetSegment(liver);
  double color[3] = { 0.2, 0.4, 0.6 };
  segment->SetColor(color);
  QMap<int, QVariant> terminology;
  terminology[Qt::UserRole + 9] = "~SCT^10200004^Liver~";
  this->ModifiedItems.clear();
  // The red value differs from the stored 0.2 by 4e-7, far less than the 1/65535 step of a QColor
  // channel. The plug-in has to treat such a colour as unchanged and still write the terminology.
  this->Segments->setDisplayColor(liverItem, QColor::fromRgbF(0.2 + 4e-7, 0.4, 0.6), terminology);
  std::string tag;
  QVERIFY(segment->GetTag(vtkSegment::GetTerminologyEntryTagName(), tag));
  QCOMPARE(tag, std::string("~SCT^10200004^Liver~"));
  QCOMPARE(segment->GetColor()[0], 0.2);
  // The tag changed the segment, whose notice announces the item; the colour did not
  this->Segments->setDisplayColor(liverItem, QColor::fromRgbF(0.2, 0.4, 0.6), terminology);
  // The call before this line brings the segment to its final state. Repeating it with the same
  // colour and terminology has nothing to change, so no notice may follow the clearing.
  this->ModifiedItems.clear();
  this->Segments->setDisplayColor(liverItem, QColor::fromRgbF(0.2, 0.4, 0.6), terminology);
  QVERIFY(!this->ModifiedItems.contains(liverItem));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::colorWhileImportingIsTransparentBlack()
{
  vtkKivoSegmentationNode* node = this->addSegmentation("Abdomen", { "Liver" });
  QVERIFY(node);
  const vtkIdType liverItem = this->children(this->item(node))[0];
  QMap<int, QVariant> map;
  // Put in beforehand to show that during import the map is left untouched, in contrast to a
  // normal read, which empties it first.
  map[7] = "kept";
  this->Scene->StartState(vtkKivoScene::ImportState);
  // Both results are stored and compared after EndState(). A failing QCOMPARE returns at once, and
  // inside the state it would leave the scene importing for the cases that follow.
  const QColor color = this->Segments->getDisplayColor(liverItem, map);
  const int visibility = this->Segments->getDisplayVisibility(liverItem);
  this->Scene->EndState(vtkKivoScene::ImportState);
  QCOMPARE(color, QColor(0, 0, 0, 0));
  QCOMPARE(visibility, -1);
  QCOMPARE(map.size(), 1);
  QCOMPARE(map.value(7).toString(), QString("kept"));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::cloneInsertsAfterOrAppends_data()
{
  // The index of the segment to clone. Cloning 0 puts the copy at 1 and moves the rest back;
  // cloning 2, the last, has no segment to insert before and adds the copy at the end.
  QTest::addColumn<int>("cloned");
  QTest::addColumn<QStringList>("names");
  QTest::newRow("first segment's clone comes right after it")
    << 0 << QStringList{ "Liver", "Liver", "Kidney", "Spleen" };
  QTest::newRow("last segment's clone is appended")
    << 2 << QStringList{ "Liver", "Kidney", "Spleen", "Spleen" };
}

void qOrvexSegmentationsSubjectHierarchyPluginsTest::cloneInsertsAfterOrAppends()
{
  QFETCH(int, cloned);
  QFETCH(QStringList, names);
  vtkKivoSegmentationNode* node = this->addSegmentation("Abdomen", { "Liver", "Kidney", "Spleen" });
  QVERIFY(node);
  const QStringList idsBefore = this->segmentIds(node);
  const vtkIdType clonedItem = this->segmentItem(node, idsBefore[cloned].toStdString());
  this->handler()->setCurrentItem(clonedItem);
  // Opens the menu for the item first, as a user would, before the action behind "Clone" is run.
  QCOMPARE(this->itemMenu(clonedItem).contains("Clone"), true);
  this->Segments->cloneSegment();
  const QStringList ids = this->segmentIds(node);
  QCOMPARE(ids.size(), 4);
  // Right after the original in both rows: index 1 for the first segment and index 3 for the last.
  const QString newId = ids[cloned + 1];
  QVERIFY(!idsBefore.contains(newId));
  // The copy has the same name as the original but needs an ID of its own, which is built by
  // extending the original's.
  QVERIFY2(newId.startsWith(idsBefore[cloned]), qPrintable(newId));
  QCOMPARE(this->childNames(node), names);
  QCOMPARE(this->childSegmentIds(node), ids);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::showOnlyAndShowAll()
{
  vtkKivoSegmentationNode* node = this->addSegmentation("Abdomen", { "Liver", "Kidney", "Spleen" });
  QVERIFY(node);
  auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(node->GetDisplayNode());
  const QStringList ids = this->segmentIds(node);
  this->handler()->setCurrentItem(this->segmentItem(node, ids[1].toStdString()));
  this->ModifiedItems.clear();
  this->Segments->showOnlyCurrentSegment();
  std::vector<std::string> visible;
  display->GetVisibleSegmentIDs(visible);
  QCOMPARE(visible, std::vector<std::string>({ ids[1].toStdString() }));
  // The segments that were hidden are announced too, not just the current one, since their
  // visibility icons have to be redrawn as well.
  for (vtkIdType child : this->children(this->item(node)))
  {
    QVERIFY(this->ModifiedItems.contains(child));
  }
  this->Segments->showAllSegments();
  // The list still holds one ID from before. A size of 3 and not 4 shows that the call replaces
  // the contents.
  display->GetVisibleSegmentIDs(visible);
  QCOMPARE(int(visible.size()), 3);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::dragSegmentToOtherSegmentation()
{
  vtkKivoSegmentationNode* source = this->addSegmentation("Source", { "Liver", "Kidney" });
  vtkKivoSegmentationNode* target = this->addSegmentation("Target", { "Spleen" });
  QVERIFY(source && target);
  const std::string kidney = this->segmentIds(source)[1].toStdString();
  const vtkIdType kidneyItem = this->segmentItem(source, kidney);
  QCOMPARE(this->Segments->canReparentItemInsideSubjectHierarchy(kidneyItem, this->item(target)),
           1.0);
  // True this time, unlike the label map drop: the segment really moves. It leaves the source, and
  // its item appears in the target.
  QVERIFY(this->Segments->reparentItemInsideSubjectHierarchy(kidneyItem, this->item(target)));
  QVERIFY(!source->GetSegmentation()->GetSegment(kidney));
  QCOMPARE(this->childNames(source), QStringList({ "Liver" }));
  // A moved segment goes to the end of the target, after those already there.
  QCOMPARE(this->childNames(target), QStringList({ "Spleen", "Kidney" }));
  QCOMPARE(this->childSegmentIds(target), this->segmentIds(target));
  QVERIFY(this->Boxes.isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::failedMoveBetweenEqualSourcesWarns()
{
  vtkKivoSegmentationNode* source = this->addSegmentation("Source", { "Liver" });
  vtkKivoSegmentationNode* target = this->addSegmentation("Target", { "Spleen" });
  QVERIFY(source && target);
  // An item whose segment has gone: the copy fails although both sources agree
  const vtkIdType ghost =
    this->Hierarchy->CreateHierarchyItem(this->item(source), "Ghost", "VirtualBranch");
  // No segment has this ID, so the copy fails for a reason that has nothing to do with
  // representations. Both segmentations still have the same source, and offering a conversion
  // would not help.
  this->Hierarchy->SetItemAttribute(ghost, "segmentID", "ghost_7");
  QVERIFY(!this->Segments->reparentItemInsideSubjectHierarchy(ghost, this->item(target)));
  QCOMPARE(this->Boxes.size(), 1);
  // A warning to acknowledge, not a question, because there is no choice to offer.
  QCOMPARE(this->Boxes[0].Icon, QMessageBox::Warning);
  QCOMPARE(this->Boxes[0].Title, QString("Failed to move segment between segmentations"));
  QCOMPARE(this->Boxes[0].Text,
           QString("Segment ID of the moved segment (ghost_7) might exist in the target "
                   "segmentation.\nPlease check the error window for details."));
  QCOMPARE(target->GetSegmentation()->GetNumberOfSegments(), 1);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::failedMoveBetweenDifferentSourcesAsks()
{
  vtkKivoSegmentationNode* source = this->addSegmentation("Source", { "Liver" });
  vtkKivoSegmentationNode* target = this->addSegmentation("Target", { "Spleen" });
  QVERIFY(source && target);
  target->GetSegmentation()->SetSourceRepresentationName("Planar contour");
  const std::string liver = this->segmentIds(source)[0].toStdString();
  // answerBox() would decline an unanswered question anyway; queuing No makes the choice this case
  // depends on visible.
  this->Answers << QMessageBox::No;
  QVERIFY(!this->Segments->reparentItemInsideSubjectHierarchy(this->segmentItem(source, liver),
                                                              this->item(target)));
  QCOMPARE(this->Boxes.size(), 1);
  QCOMPARE(this->Boxes[0].Icon, QMessageBox::Question);
  // Only the beginning of the text is compared, up to the segment and both segmentation names.
  QVERIFY2(this->Boxes[0].Text.startsWith(
             QString("Cannot convert source representation 'Binary labelmap' into target "
                     "source 'Planar contour',thus unable to move segment '%1' from "
                     "segmentation 'Source' to 'Target'.")
               .arg(QString::fromStdString(liver))),
           qPrintable(this->Boxes[0].Text));
  // After No the segment stays where it was and the target keeps its source representation.
  QVERIFY(source->GetSegmentation()->GetSegment(liver));
  QCOMPARE(target->GetSegmentation()->GetSourceRepresentationName(), std::string("Planar contour"));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::jumpSlicesSkipsViewsNotShowingSegmentation()
{
  vtkKivoSegmentationNode* node = this->addSegmentation("Abdomen", { "Liver", "Kidney" });
  QVERIFY(node);
  vtkKivoSliceNode* red = this->LayoutManager->sliceWidget("Red")->kivoSliceNode();
  vtkKivoSliceNode* yellow = this->LayoutManager->sliceWidget("Yellow")->kivoSliceNode();
  // Shown in the Red view only
  node->GetDisplayNode()->AddViewNodeID(red->GetID());
  vtkNew<vtkMatrix4x4> yellowBefore;
  // GetSliceToRAS() returns the matrix the slice node goes on using. Without a deep copy the
  // comparison at the end would hold it against itself and could not fail.
  yellowBefore->DeepCopy(yellow->GetSliceToRAS());
  const std::string kidney = this->segmentIds(node)[1].toStdString();
  const double* center = node->GetSegmentCenterRAS(kidney.c_str());
  QVERIFY(center);
  // Copied right away, since the returned pointer belongs to the node and its values may be
  // overwritten when the center is computed again by the jump.
  const double expected[3] = { center[0], center[1], center[2] };
  this->handler()->setCurrentItem(this->segmentItem(node, kidney));
  this->Segments->jumpSlices();
  vtkMatrix4x4* redMatrix = red->GetSliceToRAS();
  for (int i = 0; i < 3; ++i)
  {
    // Column 3 of the matrix is its translation, the position of the slice in RAS. After the jump
    // it has to coincide with the center of the segment.
    QVERIFY2(std::abs(redMatrix->GetElement(i, 3) - expected[i]) < 1e-6,
             qPrintable(QString("%1 %2").arg(redMatrix->GetElement(i, 3)).arg(expected[i])));
  }
  for (int i = 0; i < 3; ++i)
  {
    QCOMPARE(yellow->GetSliceToRAS()->GetElement(i, 3), yellowBefore->GetElement(i, 3));
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::opacityFromMenuAndSlider()
{
  vtkKivoSegmentationNode* node = this->addSegmentation("Abdomen", { "Liver" });
  QVERIFY(node);
  auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(node->GetDisplayNode());
  const std::string liver = this->segmentIds(node)[0].toStdString();
  const vtkIdType liverItem = this->segmentItem(node, liver);
  // The two opacities differ on purpose. A slider at 0.6 shows that it reads the 3D value, and a
  // fill still at 0.2 shows that setting the slider did not write back.
  display->SetSegmentOpacity3D(liver, 0.6);
  display->SetSegmentOpacity2DFill(liver, 0.2);
  this->handler()->setCurrentItem(liverItem);
  this->Segments->hideAllContextMenuActions();
  this->Segments->showVisibilityContextMenuActionsForItem(liverItem);
  QAction* opacity = this->visibilityAction(this->Segments, "Opacity");
  QVERIFY(opacity && opacity->isVisible() && opacity->menu());
  QCOMPARE(opacity->toolTip(), QString("Set segment opacity in the sub-menu"));
  // The slider sits inside the action's sub-menu and has no accessor, so it is found by its type.
  auto* slider = opacity->menu()->findChild<ctkDoubleSlider*>();
  QVERIFY(slider);
  QCOMPARE(slider->value(), 0.6);
  // Opening the menu wrote nothing
  QCOMPARE(display->GetSegmentOpacity2DFill(liver), 0.2);

  // A change made on the slider does write, and to both opacities at once: 3D goes from 0.6 and
  // fill from 0.2 to the common 0.3.
  slider->setValue(0.3);
  QCOMPARE(display->GetSegmentOpacity3D(liver), 0.3);
  QCOMPARE(display->GetSegmentOpacity2DFill(liver), 0.3);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsSubjectHierarchyPluginsTest::treeViewShowsAndRenamesSegments()
{
  vtkKivoSegmentationNode* node = this->addSegmentation("Abdomen", { "Liver", "Kidney", "Spleen" });
  QVERIFY(node);
  // A local object, so the view is gone before cleanup() empties the tree it displays.
  qKivoSubjectHierarchyTreeView view;
  view.setKivoScene(this->Scene);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  // The view shows the hierarchy through this proxy, so the row and index checks are made on the
  // proxy and cover its sorting and filtering too.
  qKivoSortFilterSubjectHierarchyProxyModel* proxy = view.sortFilterProxyModel();
  const int nameColumn = view.model()->nameColumn();
  const QModelIndex segmentation = proxy->indexFromSubjectHierarchyItem(this->item(node));
  QVERIFY(segmentation.isValid());
  QCOMPARE(proxy->rowCount(segmentation), 3);
  QStringList shown;
  for (int row = 0; row < 3; ++row)
  {
    shown << proxy->index(row, nameColumn, segmentation).data().toString();
  }
  QCOMPARE(shown, QStringList({ "Liver", "Kidney", "Spleen" }));

  // Editing the name in the tree renames the segment
  const std::string kidney = this->segmentIds(node)[1].toStdString();
  // Row 1 is Kidney. The edit takes the path of typing in the tree: from the proxy to the item
  // name and from there to the segment.
  QVERIFY(proxy->setData(proxy->index(1, nameColumn, segmentation), "Ren", Qt::EditRole));
  QCOMPARE(std::string(node->GetSegmentation()->GetSegment(kidney)->GetName()), std::string("Ren"));
  // A segment added later shows at its place
  vtkNew<vtkSegment> extra;
  extra->SetName("Aorta");
  node->GetSegmentation()->AddSegment(extra, "aorta", kidney);
  // Checked repeatedly while events are processed, because the view's model may take in the new
  // item with a delay.
  QTRY_COMPARE(proxy->rowCount(segmentation), 4);
  // Inserted before the former Kidney, so "Aorta" takes row 1 and the renamed segment moves to row
  // 2.
  QCOMPARE(proxy->index(1, nameColumn, segmentation).data().toString(), QString("Aorta"));
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // The class is passed as a type and not as an object, since initTestCase() needs a running
  // application with its scene and logic. The helper's result becomes the exit code.
  return qOrvexTestingExecInGUIApplication<qOrvexSegmentationsSubjectHierarchyPluginsTest>(argc,
                                                                                           argv);
}

#include "qOrvexSegmentationsSubjectHierarchyPluginsTest.moc"
