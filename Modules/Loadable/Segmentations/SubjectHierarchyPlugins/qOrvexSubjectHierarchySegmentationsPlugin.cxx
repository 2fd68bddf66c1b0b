/*
 * Ties segmentation nodes to the subject-hierarchy tree: it claims their items, keeps a child item
 * for each segment, and offers menu actions that export, convert and change representations.
 * Synchronisation runs both ways: segment events create, rename or remove child items, and item
 * events rename or remove segments. The two sides meet in the segment ID stored as an item
 * attribute. They do not echo each other endlessly, because names are compared before being
 * written and a flag covers removals that start from an item. The menu actions work on the plug-in
 * handler's current item, which must be set before one is triggered.
 */
#include "qOrvexSubjectHierarchySegmentationsPlugin.h"

#include "qOrvexSegmentationsSubjectHierarchyPluginsHelpers.h"

#include "qOrvexSubjectHierarchyDefaultPlugin.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkKivoViewNode.h"
#include "vtkKivoVolumeNode.h"
#include "vtkOrvexSegmentationsModuleLogic.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"

#include <vtkSmartPointer.h>

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QSignalBlocker>

#include <algorithm>
#include <set>

namespace
{
// The link between a child item and its segment. An item without this attribute is ignored by the
// item event handlers, so renaming or deleting it touches no segment.
const char* const SegmentIdAttribute = "segmentID";
// Used in two ways: as an attribute set to "1" on the segmentation item, and as the third argument
// when a segment item is created.
const char* const VirtualBranchAttribute = "VirtualBranch";
// Both representation names are compared with what the segmentation reports and passed back to it,
// so they must match its names letter for letter and stay untranslated.
const char* const BinaryLabelmap = "Binary labelmap";
const char* const ClosedSurface = "Closed surface";

/// The segment ID of a segment event's call data; null for "all segments".
const char* segmentIdFromCallData(void* callData)
{
  // The text belongs to whoever raised the event. The handlers copy it into a std::string before
  // they use it, so nothing here keeps the pointer after the call.
  return static_cast<const char*>(callData);
}

/// A new node of the class, named, added to the scene; null when the class is unknown there.
template<class NodeType>
NodeType* addNewNode(vtkKivoScene* scene, const char* className, const std::string& name)
{
  // The caller gets a plain pointer and no reference: once the local smart pointer is gone, the
  // scene is what keeps the node alive. The result must therefore not be deleted, and is good only
  // while the node stays in the scene.
  vtkSmartPointer<vtkKivoNode> created;
  // CreateNodeByClass hands over a reference that the caller has to release. TakeReference adopts
  // it without counting up; an ordinary assignment would add a second one and the node would leak.
  created.TakeReference(scene->CreateNodeByClass(className));
  if (!created)
  {
    return nullptr;
  }
  created->SetName(name.c_str());
  // The name is set before the node is added, so observers of the node-added event already see it.
  // The cast gives null when the added node is not a NodeType, so callers need just one null
  // check.
  return NodeType::SafeDownCast(scene->AddNode(created));
}

/// Restores the cursor when the export is over, whatever way it ends.
struct WaitCursor
{
  // Qt keeps override cursors on a stack, so every set needs exactly one restore. Tying the pair
  // to a scope keeps them matched on early returns and exceptions too.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchySegmentationsPluginPrivate : public QObject
{
  Q_DECLARE_PUBLIC(qOrvexSubjectHierarchySegmentationsPlugin);

protected:
  // Back pointer to the public object, which creates this one in its constructor. It is not owned,
  // and is the parent given to the actions.
  qOrvexSubjectHierarchySegmentationsPlugin* const q_ptr;

public:
  qOrvexSubjectHierarchySegmentationsPluginPrivate(
    qOrvexSubjectHierarchySegmentationsPlugin& object);
  // Creates the actions. It is kept apart from the constructor because the actions need the public
  // object as parent and signal receiver, and that object's base class must be built first and its
  // d_ptr set.
  void init();
  QAction* addAction(const char* text, const char* slot, bool checkable = false);

  /// The segmentation node (with its segmentation) the handler's current item stands for or
  /// belongs to, or null after the critical message of \a caller.
  vtkKivoSegmentationNode* currentSegmentationNode(const char* caller) const;
  /// The first direct child of the segmentation item carrying the segment ID; 0 when none.
  static vtkIdType segmentItem(vtkKivoSubjectHierarchyNode* shNode, vtkIdType segmentationItem,
                               const std::string& segmentId);
  // Writes caller and message to the log with nothing between them, so a message has to bring its
  // own separator, such as ": ".
  void critical(const char* caller, const QString& message) const;
  /// The segment's item at the segment's index, its owner elected.
  static void createSegmentItem(vtkKivoSubjectHierarchyNode* shNode, vtkIdType segmentationItem,
                                vtkSegmentation* segmentation, vtkSegment* segment,
                                const std::string& segmentId);

  // Loaded once from the resources and handed out by icon() for each segmentation item.
  QIcon SegmentationIcon;
  // The actions are created in init() as children of the public object, which deletes them; these
  // pointers do not own them.
  QAction* ExportToBinaryLabelmapAction = nullptr;
  QAction* ExportToClosedSurfaceAction = nullptr;
  QAction* ConvertLabelmapToSegmentationAction = nullptr;
  QAction* ConvertModelToSegmentationAction = nullptr;
  QAction* ConvertModelsToSegmentationAction = nullptr;
  QAction* CreateBinaryLabelmapAction = nullptr;
  QAction* CreateClosedSurfaceAction = nullptr;
  QAction* RemoveBinaryLabelmapAction = nullptr;
  QAction* RemoveClosedSurfaceAction = nullptr;
  QAction* Toggle2DFillVisibilityAction = nullptr;
  QAction* Toggle2DOutlineVisibilityAction = nullptr;
  /// Set while the plug-in itself removes the segment of an item being deleted.
  bool SegmentRemovalInProgress = false;
  // Empty unless a test or script sets it. It is passed along with each question and warning, and
  // an empty one leads to a modal box.
  qOrvexSubjectHierarchySegmentationsPlugin::MessageBoxRunner MessageBoxRunner;
};

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchySegmentationsPluginPrivate::qOrvexSubjectHierarchySegmentationsPluginPrivate(
  qOrvexSubjectHierarchySegmentationsPlugin& object)
  : q_ptr(&object)
  , SegmentationIcon(":Icons/Segmentation.png")
{
}

//-----------------------------------------------------------------------------
QAction* qOrvexSubjectHierarchySegmentationsPluginPrivate::addAction(const char* text,
                                                                     const char* slot,
                                                                     bool checkable)
{
  // The text arrives marked with QT_TRANSLATE_NOOP under the plug-in's class name and is
  // translated here with that class's tr(). The two contexts must stay the same, or the lookup
  // fails and the untranslated text is shown.
  Q_Q(qOrvexSubjectHierarchySegmentationsPlugin);
  auto* action = new QAction(qOrvexSubjectHierarchySegmentationsPlugin::tr(text), q);
  if (checkable)
  {
    action->setCheckable(true);
    action->setChecked(false);
    // A checkable action reports its new state through toggled(bool), which also fires when code
    // changes the check mark. That is why showVisibilityContextMenuActionsForItem blocks signals
    // while it sets the mark.
    QObject::connect(action, SIGNAL(toggled(bool)), q, slot);
  }
  else
  {
    // The connection is made from strings, so a misspelt slot compiles and shows up just as a
    // warning at run time. The signature in SLOT() must match the declaration in the header.
    QObject::connect(action, SIGNAL(triggered()), q, slot);
  }
  return action;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPluginPrivate::init()
{
  // Each text is both the translation source and the menu entry. The slots take no arguments and
  // find their target through the handler's current item.
  this->ExportToBinaryLabelmapAction =
    this->addAction(QT_TRANSLATE_NOOP("qOrvexSubjectHierarchySegmentationsPlugin",
                                      "Export visible segments to binary labelmap"),
                    SLOT(exportToBinaryLabelmap()));
  this->ExportToClosedSurfaceAction =
    this->addAction(QT_TRANSLATE_NOOP("qOrvexSubjectHierarchySegmentationsPlugin",
                                      "Export visible segments to models"),
                    SLOT(exportToClosedSurface()));
  this->ConvertLabelmapToSegmentationAction =
    this->addAction(QT_TRANSLATE_NOOP("qOrvexSubjectHierarchySegmentationsPlugin",
                                      "Convert labelmap to segmentation node"),
                    SLOT(convertLabelmapToSegmentation()));
  this->ConvertModelToSegmentationAction =
    this->addAction(QT_TRANSLATE_NOOP("qOrvexSubjectHierarchySegmentationsPlugin",
                                      "Convert model to segmentation node"),
                    SLOT(convertModelToSegmentation()));
  this->ConvertModelsToSegmentationAction =
    this->addAction(QT_TRANSLATE_NOOP("qOrvexSubjectHierarchySegmentationsPlugin",
                                      "Convert models to segmentation node"),
                    SLOT(convertModelsToSegmentation()));
  this->CreateBinaryLabelmapAction =
    this->addAction(QT_TRANSLATE_NOOP("qOrvexSubjectHierarchySegmentationsPlugin",
                                      "Create binary labelmap representation"),
                    SLOT(createBinaryLabelmapRepresentation()));
  this->CreateClosedSurfaceAction =
    this->addAction(QT_TRANSLATE_NOOP("qOrvexSubjectHierarchySegmentationsPlugin",
                                      "Create closed surface representation"),
                    SLOT(createClosedSurfaceRepresentation()));
  this->RemoveBinaryLabelmapAction =
    this->addAction(QT_TRANSLATE_NOOP("qOrvexSubjectHierarchySegmentationsPlugin",
                                      "Remove binary labelmap representation"),
                    SLOT(removeBinaryLabelmapRepresentation()));
  this->RemoveClosedSurfaceAction =
    this->addAction(QT_TRANSLATE_NOOP("qOrvexSubjectHierarchySegmentationsPlugin",
                                      "Remove closed surface representation"),
                    SLOT(removeClosedSurfaceRepresentation()));
  // The two toggles carry state, so their slots take a bool, unlike those of the actions above.
  this->Toggle2DFillVisibilityAction = this->addAction(
    QT_TRANSLATE_NOOP("qOrvexSubjectHierarchySegmentationsPlugin", "2D fill visibility"),
    SLOT(toggle2DFillVisibility(bool)), true);
  this->Toggle2DOutlineVisibilityAction = this->addAction(
    QT_TRANSLATE_NOOP("qOrvexSubjectHierarchySegmentationsPlugin", "2D outline visibility"),
    SLOT(toggle2DOutlineVisibility(bool)), true);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPluginPrivate::critical(const char* caller,
                                                                const QString& message) const
{
  // noquote() keeps the quotes and line breaks of a message as they are instead of escaping them,
  // and nospace() stops QDebug from adding blanks between the parts.
  qCritical().noquote().nospace() << caller << message;
}

//-----------------------------------------------------------------------------
vtkKivoSegmentationNode* qOrvexSubjectHierarchySegmentationsPluginPrivate::currentSegmentationNode(
  const char* caller) const
{
  // The current item may be a segmentation or one of its segments; the module logic resolves both
  // to the segmentation node. This is why the export, representation and 2D visibility actions
  // work the same from either kind of item, and why they act on the whole segmentation.
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  vtkKivoSegmentationNode* node =
    vtkOrvexSegmentationsModuleLogic::GetSegmentationNodeForSegmentSubjectHierarchyItem(
      handler->currentItem(), handler->kivoScene());
  // The actions work on the segmentation object: a node without one counts as none
  if (!node || !node->GetSegmentation())
  {
    this->critical(caller, " failed: current subject hierarchy item is invalid.");
    return nullptr;
  }
  // Callers may use GetSegmentation() on the result without a further null check, and several do.
  return node;
}

//-----------------------------------------------------------------------------
vtkIdType qOrvexSubjectHierarchySegmentationsPluginPrivate::segmentItem(
  vtkKivoSubjectHierarchyNode* shNode, vtkIdType segmentationItem, const std::string& segmentId)
{
  // The search compares the stored ID and not the name, since two segments may share a name. It
  // goes through the children one by one, so its cost grows with their number; callers that handle
  // many segments should avoid calling it for each of them.
  std::vector<vtkIdType> children;
  shNode->GetItemChildren(segmentationItem, children, false);
  for (vtkIdType child : children)
  {
    if (shNode->GetItemAttribute(child, SegmentIdAttribute) == segmentId)
    {
      return child;
    }
  }
  return vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPluginPrivate::createSegmentItem(
  vtkKivoSubjectHierarchyNode* shNode, vtkIdType segmentationItem, vtkSegmentation* segmentation,
  vtkSegment* segment, const std::string& segmentId)
{
  // The index in the segmentation becomes the position in the tree, so both list the segments in
  // the same order. With segments A, B, C and items for A and C only, B gets position 1, between
  // the two.
  const int position = segmentation->GetSegmentIndex(segmentId);
  // The name is given at creation, before the ID attribute exists. An item event raised in between
  // is ignored for lack of the attribute, and a later one finds item and segment names equal, so
  // creating an item does not rename the segment.
  const vtkIdType item =
    shNode->CreateHierarchyItem(segmentationItem, segment->GetName() ? segment->GetName() : "",
                                VirtualBranchAttribute, position);
  // Set before the owner is elected, so that the plug-ins asked about this item can already see
  // which segment it stands for.
  shNode->SetItemAttribute(item, SegmentIdAttribute, segmentId);
  qOrvexSubjectHierarchyPluginHandler::instance()->findAndSetOwnerPluginForSubjectHierarchyItem(
    item);
}

//-----------------------------------------------------------------------------
// qOrvexSubjectHierarchySegmentationsPlugin

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchySegmentationsPlugin::qOrvexSubjectHierarchySegmentationsPlugin(
  QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchySegmentationsPluginPrivate(*this))
{
  // This is an identifier and not a text for users, hence no tr(). Plug-ins are looked up by such
  // names, as the menu code below does with "Segments", so the two similar names must not be mixed
  // up.
  this->m_Name = QStringLiteral("Segmentations");
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  // Runs in the body because d_ptr must already point to the private object: the macros that
  // init() and addAction() rely on connect the two objects.
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchySegmentationsPlugin::~qOrvexSubjectHierarchySegmentationsPlugin() = default;

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::setMessageBoxRunner(MessageBoxRunner runner)
{
  // The runner is read at the moment a box is shown, so a new one takes effect from the next box
  // on. Passing an empty one brings the modal boxes back.
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  d->MessageBoxRunner = runner;
}

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchySegmentationsPlugin::canOwnSubjectHierarchyItem(vtkIdType itemID) const
{
  // Besides answering, this marks a segmentation item with the virtual branch attribute, so a
  // question about ownership can change the hierarchy node. An invalid item or a missing hierarchy
  // node gives 0.0 without a log entry, as this is asked very often.
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyPluginHandler::instance()->subjectHierarchyNode();
  if (!shNode || itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID ||
      !vtkKivoSegmentationNode::SafeDownCast(shNode->GetItemDataNode(itemID)))
  {
    return 0.0;
  }
  // Asked for every icon and menu: an unchanged mark must not modify the scene each time
  if (shNode->GetItemAttribute(itemID, VirtualBranchAttribute) != "1")
  {
    shNode->SetItemAttribute(itemID, VirtualBranchAttribute, "1");
  }
  // The score is a confidence between 0 and 1. Within this class it is tested just for being zero
  // or not.
  return 0.9;
}

//-----------------------------------------------------------------------------
const QString qOrvexSubjectHierarchySegmentationsPlugin::roleForPlugin() const
{
  // The singular form for display to the user; the plug-in's identifier is the plural set in the
  // constructor.
  return QStringLiteral("Segmentation");
}

//-----------------------------------------------------------------------------
const QString qOrvexSubjectHierarchySegmentationsPlugin::helpText() const
{
  return QString();
}

//-----------------------------------------------------------------------------
QIcon qOrvexSubjectHierarchySegmentationsPlugin::icon(vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  // An item that is not a segmentation gets an empty icon. The ownership test may also set the
  // branch mark as a side effect.
  return this->canOwnSubjectHierarchyItem(itemID) != 0.0 ? d->SegmentationIcon : QIcon();
}

//-----------------------------------------------------------------------------
QIcon qOrvexSubjectHierarchySegmentationsPlugin::visibilityIcon(int visible)
{
  // The eye icons come from the default plug-in, so segmentations look like the other items in the
  // tree.
  return qOrvexSubjectHierarchyPluginHandler::instance()->defaultPlugin()->visibilityIcon(visible);
}

//-----------------------------------------------------------------------------
QString qOrvexSubjectHierarchySegmentationsPlugin::tooltip(vtkIdType itemID) const
{
  // Builds on the base class's tooltip and appends details in brackets, for example "
  // (Representations: Binary labelmap, Closed surface) (Source representation: Binary labelmap)
  // (Number of segments: 3)". If the item has no segmentation, the base text is returned unchanged
  // after a log entry.
  Q_D(const qOrvexSubjectHierarchySegmentationsPlugin);
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    d->critical(Q_FUNC_INFO, ": Invalid input item");
    return tr("Invalid");
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return tr("Invalid");
  }
  QString tooltip = this->Superclass::tooltip(itemID);
  auto* node = vtkKivoSegmentationNode::SafeDownCast(shNode->GetItemDataNode(itemID));
  vtkSegmentation* segmentation = node ? node->GetSegmentation() : nullptr;
  if (!segmentation)
  {
    d->critical(Q_FUNC_INFO, ": Subject hierarchy item not associated to valid segmentation node");
    return tooltip;
  }
  std::vector<std::string> names;
  segmentation->GetContainedRepresentationNames(names);
  tooltip.append(tr(" (Representations: "));
  if (names.empty())
  {
    tooltip.append(tr("None)"));
  }
  else
  {
    for (const std::string& name : names)
    {
      tooltip.append(QString::fromStdString(name) + ", ");
    }
    // Each name was appended with ", " after it, so the last two characters are cut before the
    // bracket is closed. This is valid because the list is known not to be empty in this branch.
    tooltip.chop(2);
    tooltip.append(")");
  }
  tooltip.append(tr(" (Source representation: %1)")
                   .arg(QString::fromStdString(segmentation->GetSourceRepresentationName())));
  tooltip.append(tr(" (Number of segments: %1)").arg(segmentation->GetNumberOfSegments()));
  return tooltip;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::setDisplayVisibility(vtkIdType itemID, int visible)
{
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    d->critical(Q_FUNC_INFO, ": Invalid input item");
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  auto* node = vtkKivoSegmentationNode::SafeDownCast(shNode->GetItemDataNode(itemID));
  if (!node)
  {
    d->critical(Q_FUNC_INFO, ": Subject hierarchy item not associated to valid segmentation node");
    return;
  }
  // This may raise a display event of the node, which onDisplayNodeModified answers by refreshing
  // the segment items. The loop below therefore has to deal just with the item itself and its
  // ancestors.
  node->SetDisplayVisibility(visible);

  // The tree redraws the eye of the item and of every folder above it
  std::set<vtkIdType> items;
  // The walk goes up through the parents and stops before the scene item. For item 12 in folder 7
  // directly under the scene, the set holds 7 and 12. The IDs are gathered first and notified
  // afterwards, so a handler that changes the tree cannot disturb the walk.
  const vtkIdType sceneItem = shNode->GetSceneItemID();
  for (vtkIdType item = itemID;
       item != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID && item != sceneItem;
       item = shNode->GetItemParent(item))
  {
    items.insert(item);
  }
  for (vtkIdType item : items)
  {
    shNode->ItemModified(item);
  }
}

//-----------------------------------------------------------------------------
int qOrvexSubjectHierarchySegmentationsPlugin::getDisplayVisibility(vtkIdType itemID) const
{
  // Returns -1 for an invalid item, a missing hierarchy node or an item without a segmentation
  // node, so callers must tell -1 apart from the visibility values.
  Q_D(const qOrvexSubjectHierarchySegmentationsPlugin);
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    d->critical(Q_FUNC_INFO, ": Invalid input item");
    return -1;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return -1;
  }
  auto* node = vtkKivoSegmentationNode::SafeDownCast(shNode->GetItemDataNode(itemID));
  if (!node)
  {
    d->critical(
      Q_FUNC_INFO,
      QString(": Failed to find segmentation node associated to subject hierarchy item ") +
        QString::number(itemID));
    return -1;
  }
  return node->GetDisplayVisibility();
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchySegmentationsPlugin::itemContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchySegmentationsPlugin);
  // The order here is the order in which the actions are handed to the menu: exports, then the
  // create and remove pairs, then the conversions. An action missing from this list is not
  // offered, even if it is made visible later.
  return QList<QAction*>() << d->ExportToBinaryLabelmapAction << d->ExportToClosedSurfaceAction
                           << d->CreateBinaryLabelmapAction << d->RemoveBinaryLabelmapAction
                           << d->CreateClosedSurfaceAction << d->RemoveClosedSurfaceAction
                           << d->ConvertLabelmapToSegmentationAction
                           << d->ConvertModelToSegmentationAction
                           << d->ConvertModelsToSegmentationAction;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::showContextMenuActionsForItem(vtkIdType itemID)
{
  // Turns on the actions that fit the item and hides none, so the actions have to be hidden before
  // this is called. There are two cases: items of this plug-in or the Segments plug-in get exports
  // and representations, and items of some other plug-ins get a conversion.
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode || itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    return;
  }
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  qOrvexSubjectHierarchyAbstractPlugin* segmentsPlugin = nullptr;
  // The Segments plug-in is found by its registered name and may be absent; then just segmentation
  // items count as this family's own.
  for (qOrvexSubjectHierarchyAbstractPlugin* plugin : handler->registeredPlugins())
  {
    if (plugin->name() == "Segments")
    {
      segmentsPlugin = plugin;
    }
  }
  // Being able to own an item is not enough, since another plug-in may have been elected or chosen
  // as its owner. Both tests must hold before the actions appear.
  const bool ownSegmentation =
    this->canOwnSubjectHierarchyItem(itemID) != 0.0 && this->isThisPluginOwnerOfItem(itemID);
  const bool ownSegment = segmentsPlugin &&
                          segmentsPlugin->canOwnSubjectHierarchyItem(itemID) != 0.0 &&
                          segmentsPlugin->isThisPluginOwnerOfItem(itemID);
  if (ownSegmentation || ownSegment)
  {
    d->ExportToBinaryLabelmapAction->setVisible(true);
    d->ExportToClosedSurfaceAction->setVisible(true);

    // A segmentation item has the node itself. A segment item does not, so the node is taken from
    // its parent, one level up and no further.
    auto* node = vtkKivoSegmentationNode::SafeDownCast(shNode->GetItemDataNode(itemID));
    if (!node)
    {
      const vtkIdType parent = shNode->GetItemParent(itemID);
      if (parent != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
      {
        node = vtkKivoSegmentationNode::SafeDownCast(shNode->GetItemDataNode(parent));
      }
    }
    vtkSegmentation* segmentation = node ? node->GetSegmentation() : nullptr;
    if (!segmentation)
    {
      return;
    }
    // The source representation can be neither made nor removed from the menu
    const std::string source = segmentation->GetSourceRepresentationName();
    // For each of the two representations at most one action of the create and remove pair
    // appears. With "Binary labelmap" as source and a closed surface present, the menu gets just
    // "Remove closed surface representation"; with no surface yet, it gets the matching create
    // action.
    if (source != BinaryLabelmap)
    {
      const bool present = segmentation->ContainsRepresentation(BinaryLabelmap);
      (present ? d->RemoveBinaryLabelmapAction : d->CreateBinaryLabelmapAction)->setVisible(true);
    }
    if (source != ClosedSurface)
    {
      const bool present = segmentation->ContainsRepresentation(ClosedSurface);
      (present ? d->RemoveClosedSurfaceAction : d->CreateClosedSurfaceAction)->setVisible(true);
    }
    return;
  }

  // The remaining items are told apart by the name of their owner plug-in. Any folder is offered
  // the conversion of models; whether it contains some is not looked at here.
  const std::string owner = shNode->GetItemOwnerPluginName(itemID);
  if (owner == "LabelMaps")
  {
    d->ConvertLabelmapToSegmentationAction->setVisible(true);
  }
  else if (owner == "Models")
  {
    d->ConvertModelToSegmentationAction->setVisible(true);
  }
  else if (owner == "Folder")
  {
    d->ConvertModelsToSegmentationAction->setVisible(true);
  }
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchySegmentationsPlugin::visibilityContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchySegmentationsPlugin);
  return QList<QAction*>() << d->Toggle2DFillVisibilityAction << d->Toggle2DOutlineVisibilityAction;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::showVisibilityContextMenuActionsForItem(
  vtkIdType itemID)
{
  // Sets the check marks from the item's display node before the actions are shown, so the menu
  // starts from the true state and a click switches to the opposite one.
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode || this->canOwnSubjectHierarchyItem(itemID) == 0.0)
  {
    return;
  }
  auto* node = vtkKivoSegmentationNode::SafeDownCast(shNode->GetItemDataNode(itemID));
  if (!node)
  {
    d->critical(
      Q_FUNC_INFO,
      QString(": Failed to find segmentation node associated to subject hierarchy item ") +
        QString::number(itemID));
    return;
  }
  auto* displayNode = vtkKivoSegmentationDisplayNode::SafeDownCast(node->GetDisplayNode());
  if (!displayNode)
  {
    d->critical(Q_FUNC_INFO, QString(": Failed to find display node for segmentation node ") +
                               QString::fromUtf8(node->GetName() ? node->GetName() : ""));
    return;
  }
  // Showing the state is no switching of it
  {
    // Without the blocker, setChecked() would emit toggled() and run toggle2DFillVisibility(),
    // which writes to the display node of the handler's current item. That may be a different
    // segmentation from the one this menu is prepared for. The inner scope ends the blocking as
    // soon as the mark is set.
    const QSignalBlocker fillBlocker(d->Toggle2DFillVisibilityAction);
    d->Toggle2DFillVisibilityAction->setChecked(displayNode->GetVisibility2DFill());
  }
  {
    const QSignalBlocker outlineBlocker(d->Toggle2DOutlineVisibilityAction);
    d->Toggle2DOutlineVisibilityAction->setChecked(displayNode->GetVisibility2DOutline());
  }
  d->Toggle2DFillVisibilityAction->setVisible(true);
  d->Toggle2DOutlineVisibilityAction->setVisible(true);
}

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchySegmentationsPlugin::canAddNodeToSubjectHierarchy(
  vtkKivoNode* node, vtkIdType parentItemID) const
{
  Q_UNUSED(parentItemID);
  Q_D(const qOrvexSubjectHierarchySegmentationsPlugin);
  if (!node)
  {
    d->critical(Q_FUNC_INFO, ": Input node is NULL");
    return 0.0;
  }
  // Uses the same score as canOwnSubjectHierarchyItem, so adding a node and owning its item are
  // claimed equally strongly.
  return node->IsA("vtkKivoSegmentationNode") ? 0.9 : 0.0;
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchySegmentationsPlugin::addNodeToSubjectHierarchy(vtkKivoNode* node,
                                                                          vtkIdType parentItemID)
{
  // The base class goes first because it creates the item for the node. The update below looks
  // that item up and would stop with an error if it did not exist yet.
  if (!this->Superclass::addNodeToSubjectHierarchy(node, parentItemID))
  {
    return false;
  }
  auto* segmentationNode = vtkKivoSegmentationNode::SafeDownCast(node);
  if (!segmentationNode)
  {
    qWarning().noquote().nospace() << Q_FUNC_INFO << ": segmentation node was expected";
    return false;
  }
  // A node can already have segments when it is added, and their added events may have come too
  // early to find an item. Their child items are made here in one go; during a scene import the
  // call does nothing.
  this->updateAllSegmentsFromKivo(segmentationNode);
  return true;
}

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchySegmentationsPlugin::canReparentItemInsideSubjectHierarchy(
  vtkIdType itemID, vtkIdType parentItemID) const
{
  // Accepts a drop just when the target item has a segmentation node and the dropped item has a
  // labelmap or a model. reparentItemInsideSubjectHierarchy makes the same tests again, as it may
  // be called on its own.
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyPluginHandler::instance()->subjectHierarchyNode();
  if (!shNode || itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID ||
      parentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    return 0.0;
  }
  vtkKivoNode* dataNode = shNode->GetItemDataNode(itemID);
  if (vtkKivoSegmentationNode::SafeDownCast(shNode->GetItemDataNode(parentItemID)) &&
      (vtkKivoLabelMapVolumeNode::SafeDownCast(dataNode) ||
       vtkKivoModelNode::SafeDownCast(dataNode)))
  {
    return 1.0;
  }
  return 0.0;
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchySegmentationsPlugin::reparentItemInsideSubjectHierarchy(
  vtkIdType itemID, vtkIdType parentItemID)
{
  // Turns a drop into an import. Every path returns false, also a successful one, because the
  // dropped item is not moved under the segmentation; callers cannot read success or failure from
  // the result.
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    d->critical(Q_FUNC_INFO, ": Invalid input item");
    return false;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode || parentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    return false;
  }
  auto* segmentationNode =
    vtkKivoSegmentationNode::SafeDownCast(shNode->GetItemDataNode(parentItemID));
  vtkSegmentation* segmentation = segmentationNode ? segmentationNode->GetSegmentation() : nullptr;
  vtkKivoNode* dataNode = shNode->GetItemDataNode(itemID);
  auto* labelmapNode = vtkKivoLabelMapVolumeNode::SafeDownCast(dataNode);
  auto* modelNode = vtkKivoModelNode::SafeDownCast(dataNode);
  if (!segmentation || (!labelmapNode && !modelNode))
  {
    return false;
  }

  // The representation the dropped data comes in: a labelmap brings a binary labelmap, a model a
  // closed surface. It is also what the source representation is changed to if the first import
  // fails and the user agrees.
  const char* representation = labelmapNode ? BinaryLabelmap : ClosedSurface;
  const bool imported = labelmapNode
                          ? vtkOrvexSegmentationsModuleLogic::ImportLabelmapToSegmentationNode(
                              labelmapNode, segmentationNode, "")
                          : vtkOrvexSegmentationsModuleLogic::ImportModelToSegmentationNode(
                              modelNode, segmentationNode, "");
  if (imported)
  {
    // The content now lives on as segments; the dropped item keeps its place
    return false;
  }

  const QString representationName = QString::fromUtf8(representation);
  const QString segmentationName =
    QString::fromUtf8(segmentationNode->GetName() ? segmentationNode->GetName() : "");
  // The four-argument arg() replaces all the markers in a single pass, so a node name that happens
  // to contain "%1" is inserted as it is. %1 is the dropped data's representation, %2 the current
  // source, %3 the dropped node and %4 the segmentation, which appears three times.
  const QString question =
    tr("Cannot convert source representation '%1' into target source '%2',thus unable to "
       "import node '%3' to segmentation '%4'.\n\nWould you like to change the source "
       "representation of '%4' to '%1'?\n\nNote: This may result in unwanted data loss in %4.")
      .arg(representationName, QString::fromStdString(segmentation->GetSourceRepresentationName()),
           QString::fromUtf8(dataNode->GetName() ? dataNode->GetName() : ""), segmentationName);
  // "No" is the default button, and any answer but Yes leaves the segmentation unchanged.
  if (!qOrvexSegmentationsAsk(d->MessageBoxRunner, tr("Failed to import data to segmentation"),
                              question))
  {
    return false;
  }
  // The existing segments are converted first and the source is switched only afterwards. If the
  // conversion fails, the segmentation keeps its old source representation.
  if (!segmentation->CreateRepresentation(representation, false))
  {
    qOrvexSegmentationsWarn(
      d->MessageBoxRunner, tr("Conversion failed"),
      tr("Failed to convert %1 to %2").arg(segmentationName, representationName));
    return false;
  }
  segmentation->SetSourceRepresentationName(representation);
  // Tries the whole import again, now with a matching source. Should it still fail, the user is
  // asked once more; the recursion ends when an import succeeds, a conversion fails or the
  // question is not answered with Yes.
  return this->reparentItemInsideSubjectHierarchy(itemID, parentItemID);
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchySegmentationsPlugin::showItemInView(vtkIdType itemID,
                                                               vtkKivoAbstractViewNode* viewNode,
                                                               vtkIdList* allItemsToShow)
{
  // A 3D view needs a surface, so one is requested before the item is shown. Other kinds of view
  // skip this and go straight to the base class.
  if (vtkKivoViewNode::SafeDownCast(viewNode))
  {
    // The item given, not the current one: several dropped items each show their own
    qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
    vtkKivoSegmentationNode* node =
      vtkOrvexSegmentationsModuleLogic::GetSegmentationNodeForSegmentSubjectHierarchyItem(
        itemID, handler->kivoScene());
    if (node)
    {
      node->CreateClosedSurfaceRepresentation();
    }
    else
    {
      qWarning().noquote().nospace() << Q_FUNC_INFO << ": failed to get segmentation node";
    }
  }
  // Runs in every case, also after the warning above, so the missing surface does not stop the
  // base class from handling the item.
  return this->Superclass::showItemInView(itemID, viewNode, allItemsToShow);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::updateAllSegmentsFromKivo(
  vtkKivoSegmentationNode* segmentationNode)
{
  // Brings the child items in line with the segments: items of existing segments are refreshed,
  // items whose segment is gone are removed, and segments without an item get one. The segment
  // event handlers come here when an event names no segment, and they are called back from here
  // with an ID, so the calls do not go round in circles.
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  if (!segmentationNode)
  {
    qWarning().noquote().nospace() << Q_FUNC_INFO << ": invalid segmentation node";
    return;
  }
  // Checked here as well as in the added and modified handlers, because display events, removals
  // without an ID and newly added nodes arrive here without that check.
  if (qOrvexSegmentationsSceneImporting(segmentationNode->GetScene()))
  {
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  const vtkIdType segmentationItem = shNode->GetItemByDataNode(segmentationNode);
  if (segmentationItem == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    d->critical(
      Q_FUNC_INFO,
      QString(": Unable to find subject hierarchy item for segmentation node ") +
        QString::fromUtf8(segmentationNode->GetName() ? segmentationNode->GetName() : "") +
        " so per-segment subject hierarchy node cannot be created");
    return;
  }
  vtkSegmentation* segmentation = segmentationNode->GetSegmentation();
  if (!segmentation)
  {
    qWarning().noquote().nospace() << Q_FUNC_INFO << ": invalid segmentation";
    return;
  }

  // A copy that serves as a work list: IDs are struck off as their items are found, and what
  // remains at the end has no item yet.
  std::vector<std::string> segmentIds = segmentation->GetSegmentIDs();
  std::vector<vtkIdType> children;
  // The IDs of the direct children are copied into the vector, so removing items inside the loop
  // does not upset the iteration.
  shNode->GetItemChildren(segmentationItem, children, false);
  for (vtkIdType child : children)
  {
    const std::string segmentId = shNode->GetItemAttribute(child, SegmentIdAttribute);
    if (segmentation->GetSegment(segmentId))
    {
      // The handlers expect the ID as untyped call data, hence the cast. The local string outlives
      // the call and the handler copies the text, so nothing writes to it or keeps it.
      this->onSegmentModified(segmentationNode, const_cast<char*>(segmentId.c_str()));
      segmentIds.erase(std::remove(segmentIds.begin(), segmentIds.end(), segmentId),
                       segmentIds.end());
    }
    else
    {
      // A child without a segment ID can also come this way. The handler skips children with an
      // empty ID, so such an item stays in the tree and just a debug line is written.
      this->onSegmentRemoved(segmentationNode, const_cast<char*>(segmentId.c_str()));
    }
  }
  // The children were all looked at: none of these segments has an item, so the search for
  // an existing one, linear in the children, is not repeated per segment
  for (const std::string& segmentId : segmentIds)
  {
    // The remaining IDs keep the order of the segmentation, so items with lower indexes are
    // created first and each index is a fitting position when its turn comes.
    if (vtkSegment* segment = segmentation->GetSegment(segmentId))
    {
      d->createSegmentItem(shNode, segmentationItem, segmentation, segment, segmentId);
    }
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::onSegmentAdded(vtkObject* caller, void* callData)
{
  // Creates the item for one new segment. The segmentation's own item must exist by then; if it
  // does not, the event is logged and dropped, and addNodeToSubjectHierarchy creates the missing
  // segment items when the node is added.
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  auto* segmentationNode = vtkKivoSegmentationNode::SafeDownCast(caller);
  if (!segmentationNode || qOrvexSegmentationsSceneImporting(segmentationNode->GetScene()))
  {
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  const vtkIdType segmentationItem = shNode->GetItemByDataNode(segmentationNode);
  if (segmentationItem == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    d->critical(
      Q_FUNC_INFO,
      QString(": Failed to access subject hierarchy item for segmentation node ") +
        QString::fromUtf8(segmentationNode->GetName() ? segmentationNode->GetName() : ""));
    return;
  }
  const char* segmentIdText = segmentIdFromCallData(callData);
  // Without an ID the event stands for all segments, so the whole segmentation is compared with
  // its items.
  if (!segmentIdText)
  {
    this->updateAllSegmentsFromKivo(segmentationNode);
    return;
  }
  const std::string segmentId = segmentIdText;
  vtkSegmentation* segmentation = segmentationNode->GetSegmentation();
  vtkSegment* segment = segmentation ? segmentation->GetSegment(segmentId) : nullptr;
  if (!segment)
  {
    d->critical(Q_FUNC_INFO, QString(": Failed to get added segment with ID '") +
                               QString::fromStdString(segmentId) + "'");
    return;
  }
  // The segment may already have its item, for example from a full update that ran before this
  // event. Creating another would leave two items with the same segment ID, of which segmentItem()
  // finds just the first.
  if (d->segmentItem(shNode, segmentationItem, segmentId) !=
      vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    return;
  }
  d->createSegmentItem(shNode, segmentationItem, segmentation, segment, segmentId);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::onSegmentRemoved(vtkObject* caller, void* callData)
{
  // Removes the item of a segment that has gone. The call can come from a segment event or from
  // updateAllSegmentsFromKivo when it meets an item whose segment no longer exists.
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  auto* segmentationNode = vtkKivoSegmentationNode::SafeDownCast(caller);
  // While this plug-in removes the segment of an item being deleted, that item goes anyway
  if (d->SegmentRemovalInProgress || !segmentationNode)
  {
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  // Taken early because both the error and the debug message below use it; a node without a name
  // gives an empty text.
  const QString nodeName =
    QString::fromUtf8(segmentationNode->GetName() ? segmentationNode->GetName() : "");
  const vtkIdType segmentationItem = shNode->GetItemByDataNode(segmentationNode);
  if (segmentationItem == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    d->critical(Q_FUNC_INFO, QString(": Subject hierarchy item cannot be found for segmentation "
                                     "node ") +
                               nodeName +
                               " so per-segment subject hierarchy node cannot be removed.");
    return;
  }
  const char* segmentIdText = segmentIdFromCallData(callData);
  if (!segmentIdText)
  {
    this->updateAllSegmentsFromKivo(segmentationNode);
    return;
  }
  const std::string segmentId = segmentIdText;
  std::vector<vtkIdType> children;
  shNode->GetItemChildren(segmentationItem, children, false);
  for (vtkIdType child : children)
  {
    const std::string childSegmentId = shNode->GetItemAttribute(child, SegmentIdAttribute);
    // Children without a segment ID are passed over explicitly, so an empty ID in the call data
    // cannot match and delete an unrelated item.
    if (!childSegmentId.empty() && childSegmentId == segmentId)
    {
      // If this raises the about-to-be-removed event for a segment the segmentation no longer
      // holds, that handler finds no segment and stops. Returning at once is right since one call
      // stands for one item.
      shNode->RemoveItem(child, true, true);
      return;
    }
  }
  // Logged as a debug line and not as an error, because a full update arrives here for each child
  // that carries no segment ID.
  qDebug().noquote().nospace() << Q_FUNC_INFO
                               << ": Unable to find subject hierarchy item for segment"
                               << QString::fromStdString(segmentId) << " in segmentation "
                               << nodeName;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::onSegmentModified(vtkObject* caller, void* callData)
{
  // Carries changes from a segment to its item. A segment that has no item yet is passed over
  // silently, since creating items is left to onSegmentAdded and updateAllSegmentsFromKivo.
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  auto* segmentationNode = vtkKivoSegmentationNode::SafeDownCast(caller);
  if (!segmentationNode || qOrvexSegmentationsSceneImporting(segmentationNode->GetScene()))
  {
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  const vtkIdType segmentationItem = shNode->GetItemByDataNode(segmentationNode);
  if (segmentationItem == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    d->critical(
      Q_FUNC_INFO,
      QString(": Unable to find subject hierarchy item for segmentation node ") +
        QString::fromUtf8(segmentationNode->GetName() ? segmentationNode->GetName() : "") +
        " so per-segment subject hierarchy node cannot be created");
    return;
  }
  const char* segmentIdText = segmentIdFromCallData(callData);
  if (!segmentIdText)
  {
    this->updateAllSegmentsFromKivo(segmentationNode);
    return;
  }
  const std::string segmentId = segmentIdText;
  vtkSegmentation* segmentation = segmentationNode->GetSegmentation();
  vtkSegment* segment = segmentation ? segmentation->GetSegment(segmentId) : nullptr;
  if (!segment)
  {
    d->critical(Q_FUNC_INFO, QString(": Failed to get added segment with ID '") +
                               QString::fromStdString(segmentId) + "'");
    return;
  }
  // Not const, because its address is passed below as the call data of the event, which is an
  // untyped pointer that does not accept const.
  vtkIdType item = d->segmentItem(shNode, segmentationItem, segmentId);
  if (item == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    return;
  }
  const std::string segmentName = segment->GetName() ? segment->GetName() : "";
  // The comparison ends the exchange between both sides. If an item is renamed to "Tumor",
  // onSubjectHierarchyItemModified renames the segment; the segment's event then finds equal names
  // here and raises a plain item event, and that one finds equal names too and stops. Writing
  // without comparing could keep the two handlers calling each other.
  if (shNode->GetItemName(item) != segmentName)
  {
    shNode->SetItemName(item, segmentName);
  }
  else
  {
    // Colour, visibility and the like: the views redraw the item
    shNode->InvokeEvent(vtkKivoSubjectHierarchyNode::SubjectHierarchyItemModifiedEvent, &item);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::onDisplayNodeModified(vtkObject* caller)
{
  // A display change names no segment, so all the items of the segmentation are refreshed. Callers
  // that are not segmentation nodes are ignored.
  if (auto* segmentationNode = vtkKivoSegmentationNode::SafeDownCast(caller))
  {
    this->updateAllSegmentsFromKivo(segmentationNode);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::onSubjectHierarchyItemModified(vtkObject* caller,
                                                                               void* callData)
{
  // The opposite direction of onSegmentModified: a renamed segment item passes its name on to the
  // segment. Other item changes end without effect, because the names are then equal.
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  auto* shNode = vtkKivoSubjectHierarchyNode::SafeDownCast(caller);
  if (!shNode)
  {
    d->critical(Q_FUNC_INFO, ": Failed to access subject hierarchy node");
    return;
  }
  // The call data points to the item ID, in the same form in which onSegmentModified sends it.
  // Null is treated like an invalid item.
  const vtkIdType itemID =
    callData ? *static_cast<vtkIdType*>(callData) : vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  // This runs for every changed item in the tree, so those that do not stand for a segment are
  // sorted out before the segment is looked up.
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID ||
      !shNode->HasItemAttribute(itemID, SegmentIdAttribute))
  {
    return;
  }
  vtkSegment* segment = vtkOrvexSegmentationsModuleLogic::GetSegmentForSegmentSubjectHierarchyItem(
    itemID, shNode->GetScene());
  if (!segment)
  {
    return;
  }
  const std::string itemName = shNode->GetItemName(itemID);
  // A segment without a name counts as having an empty one, so an unnamed item does not trigger a
  // rename.
  if (itemName != (segment->GetName() ? segment->GetName() : ""))
  {
    segment->SetName(itemName.c_str());
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::onSubjectHierarchyItemAboutToBeRemoved(
  vtkObject* caller, void* callData)
{
  // Deleting a segment item in the tree deletes the segment as well. It has to happen before the
  // item is gone, since both the segment ID and the parent are read from the item.
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  auto* shNode = vtkKivoSubjectHierarchyNode::SafeDownCast(caller);
  if (!shNode)
  {
    d->critical(Q_FUNC_INFO, ": Failed to access subject hierarchy node");
    return;
  }
  vtkKivoScene* scene = shNode->GetScene();
  // While the scene closes, items go because everything goes; segments must not be taken out of
  // their segmentation one by one then.
  if (!scene || qOrvexSegmentationsSceneClosing(scene))
  {
    return;
  }
  const vtkIdType itemID =
    callData ? *static_cast<vtkIdType*>(callData) : vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID ||
      !shNode->HasItemAttribute(itemID, SegmentIdAttribute))
  {
    return;
  }
  const std::string segmentId = shNode->GetItemAttribute(itemID, SegmentIdAttribute);
  // The segmentation is looked for in the direct parent only, matching createSegmentItem, which
  // puts segment items right below the segmentation item.
  const vtkIdType parent = shNode->GetItemParent(itemID);
  if (parent == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    return;
  }
  auto* segmentationNode = vtkKivoSegmentationNode::SafeDownCast(shNode->GetItemDataNode(parent));
  vtkSegmentation* segmentation = segmentationNode ? segmentationNode->GetSegmentation() : nullptr;
  // Nothing is left to do when the segment has already gone, which is the case when the item is
  // being removed because of its segment.
  if (!segmentation || !segmentation->GetSegment(segmentId))
  {
    return;
  }
  // The item is on its way out already: the segment-removed notice must not remove it again
  d->SegmentRemovalInProgress = true;
  // The segment-removed event raised by this call reaches onSegmentRemoved while the flag is still
  // set, and is ignored there. The flag must be set before the call and cleared right after it, or
  // later removals would leave their items in the tree.
  segmentation->RemoveSegment(segmentId);
  d->SegmentRemovalInProgress = false;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::exportToBinaryLabelmap()
{
  // Exports the visible segments into one new labelmap node. The steps that can fail without a
  // trace come first: the representation is created and the display node checked before anything
  // is added to the scene.
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  vtkKivoSegmentationNode* segmentationNode = d->currentSegmentationNode(Q_FUNC_INFO);
  if (!segmentationNode)
  {
    return;
  }
  const QString nodeName =
    QString::fromUtf8(segmentationNode->GetName() ? segmentationNode->GetName() : "");
  // No null check on the segmentation is needed, since currentSegmentationNode() returns just
  // nodes that have one.
  if (!segmentationNode->GetSegmentation()->CreateRepresentation(BinaryLabelmap, false))
  {
    const QString message =
      tr("Failed to create binary labelmap representation for segmentation %1 using "
         "defaultconversion parameters!\n\nPlease visit the Segmentation module and try the "
         "advanced create representation function.")
        .arg(nodeName);
    d->critical(Q_FUNC_INFO, ": " + message);
    qOrvexSegmentationsWarn(d->MessageBoxRunner,
                            tr("Failed to export segmentation to labelmap node"), message);
    return;
  }

  // The visible segments are asked of the segmentation display node, so without one nothing
  // can be exported
  auto* displayNode =
    vtkKivoSegmentationDisplayNode::SafeDownCast(segmentationNode->GetDisplayNode());
  const QString exportFailedMessage =
    tr("Failed to export segments from segmentation %1 to labelmap node!\n\nMost probably the "
       "segment cannot be converted into binary labelmap representation")
      .arg(nodeName);
  if (!displayNode)
  {
    d->critical(Q_FUNC_INFO, ": " + exportFailedMessage);
    qOrvexSegmentationsWarn(d->MessageBoxRunner, tr("Failed to export segments"),
                            exportFailedMessage);
    return;
  }
  // Their number decides the name of the new node further down.
  std::vector<std::string> visibleSegmentIds;
  displayNode->GetVisibleSegmentIDs(visibleSegmentIds);

  vtkKivoScene* scene = segmentationNode->GetScene();
  // Added without a name at first; the final one is put together below from the segmentation and
  // the visible segments.
  auto* labelmapNode =
    addNewNode<vtkKivoLabelMapVolumeNode>(scene, "vtkKivoLabelMapVolumeNode", std::string());
  if (!labelmapNode)
  {
    d->critical(Q_FUNC_INFO, ": " + exportFailedMessage);
    qOrvexSegmentationsWarn(d->MessageBoxRunner, tr("Failed to export segments"),
                            exportFailedMessage);
    return;
  }
  labelmapNode->CreateDefaultDisplayNodes();
  std::string name = segmentationNode->GetName() ? segmentationNode->GetName() : "";
  // Just a single visible segment is worth naming. For a segmentation "Liver" with "Tumor" alone
  // visible the name becomes "Liver-Tumor-label"; with two or more visible, or none, it is
  // "Liver-label". The scene then makes it unique.
  if (visibleSegmentIds.size() == 1)
  {
    vtkSegment* segment = segmentationNode->GetSegmentation()->GetSegment(visibleSegmentIds[0]);
    name += std::string("-") + (segment && segment->GetName() ? segment->GetName() : "");
  }
  name += tr("-label").toStdString();
  labelmapNode->SetName(scene->GetUniqueNameByString(name.c_str()).c_str());

  // Null when the segmentation has no such reference or it is not a volume. It is passed on as it
  // is, so the export has to cope with a missing reference geometry.
  auto* referenceVolume = vtkKivoVolumeNode::SafeDownCast(
    segmentationNode->GetNodeReference("referenceImageGeometryRef"));
  bool exported = false;
  {
    // The inner block ends before the result is checked, so the normal cursor is back by the time
    // a message box opens. The same pattern is used in the export to models.
    WaitCursor waitCursor;
    exported = vtkOrvexSegmentationsModuleLogic::ExportVisibleSegmentsToLabelmapNode(
      segmentationNode, labelmapNode, referenceVolume, 0);
  }
  if (!exported)
  {
    d->critical(Q_FUNC_INFO, ": " + exportFailedMessage);
    qOrvexSegmentationsWarn(d->MessageBoxRunner, tr("Failed to export segments"),
                            exportFailedMessage);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::exportToClosedSurface()
{
  // Exports the visible segments as models into a new folder. The surface is created before the
  // folder, so a failed conversion leaves no empty folder behind.
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  vtkKivoSegmentationNode* segmentationNode = d->currentSegmentationNode(Q_FUNC_INFO);
  if (!segmentationNode)
  {
    return;
  }
  const QString nodeName =
    QString::fromUtf8(segmentationNode->GetName() ? segmentationNode->GetName() : "");
  if (!segmentationNode->GetSegmentation()->CreateRepresentation(ClosedSurface, false))
  {
    const QString message =
      tr("Failed to create closed surface representation for segmentation %1 using "
         "defaultconversion parameters!\n\nPlease visit the Segmentation module and try the "
         "advanced create representation function.")
        .arg(nodeName);
    d->critical(Q_FUNC_INFO, ": " + message);
    qOrvexSegmentationsWarn(d->MessageBoxRunner, tr("Failed to export segmentation to models"),
                            message);
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  const std::string folderName = (nodeName + tr("-models")).toStdString();
  // The folder is placed under the parent of the segmentation item, so it appears next to the
  // segmentation and not inside it, where the children are segment items. For "Liver" the
  // requested name is "Liver-models", made unique within the hierarchy.
  const vtkIdType folderItem =
    shNode->CreateFolderItem(shNode->GetItemParent(shNode->GetItemByDataNode(segmentationNode)),
                             shNode->GenerateUniqueItemName(folderName));
  bool exported = false;
  {
    WaitCursor waitCursor;
    exported =
      vtkOrvexSegmentationsModuleLogic::ExportVisibleSegmentsToModels(segmentationNode, folderItem);
  }
  if (!exported)
  {
    const QString message =
      tr("Failed to export segments from segmentation %1 to models!\n\nMost probably the segment "
         "cannot be converted into closed surface representation.")
        .arg(nodeName);
    d->critical(Q_FUNC_INFO, ": " + message);
    qOrvexSegmentationsWarn(d->MessageBoxRunner, tr("Failed to export segments"), message);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::convertLabelmapToSegmentation()
{
  // Makes a new segmentation node from the current labelmap item, which stays in the scene. A
  // labelmap "CT" yields "CT-segmentation". Problems are written to the log; no message box is
  // shown, unlike with the exports.
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  const vtkIdType currentItem = qOrvexSubjectHierarchyPluginHandler::instance()->currentItem();
  if (currentItem == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    d->critical(Q_FUNC_INFO, ": Invalid current item");
    return;
  }
  auto* labelmapNode =
    vtkKivoLabelMapVolumeNode::SafeDownCast(shNode->GetItemDataNode(currentItem));
  // The new node has to go into the scene of the labelmap, so a labelmap outside any scene is
  // refused here.
  if (!labelmapNode || !labelmapNode->GetScene())
  {
    d->critical(Q_FUNC_INFO, ": Failed to access labelmap node");
    return;
  }
  vtkKivoScene* scene = labelmapNode->GetScene();
  // The node joins the scene before the import, so it can already have its item in the tree when
  // the imported segments are announced.
  auto* segmentationNode = addNewNode<vtkKivoSegmentationNode>(
    scene, "vtkKivoSegmentationNode",
    std::string(labelmapNode->GetName() ? labelmapNode->GetName() : "") + "-segmentation");
  if (!segmentationNode)
  {
    return;
  }
  if (!vtkOrvexSegmentationsModuleLogic::ImportLabelmapToSegmentationNode(labelmapNode,
                                                                          segmentationNode, ""))
  {
    d->critical(Q_FUNC_INFO, QString(": Failed to import labelmap '") +
                               QString::fromUtf8(labelmapNode->GetName()) + "' to segmentation '" +
                               QString::fromUtf8(segmentationNode->GetName()) + "'");
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::convertModelToSegmentation()
{
  // Works like the conversion of a labelmap, with the model's scene and name: "Bone" yields
  // "Bone-segmentation". The menu offers it just for items owned by the Models plug-in, but the
  // type is checked again here.
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  const vtkIdType currentItem = qOrvexSubjectHierarchyPluginHandler::instance()->currentItem();
  if (currentItem == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    d->critical(Q_FUNC_INFO, ": Invalid current item");
    return;
  }
  auto* modelNode = vtkKivoModelNode::SafeDownCast(shNode->GetItemDataNode(currentItem));
  if (!modelNode || !modelNode->GetScene())
  {
    d->critical(Q_FUNC_INFO, ": Failed to access model node");
    return;
  }
  vtkKivoScene* scene = modelNode->GetScene();
  auto* segmentationNode = addNewNode<vtkKivoSegmentationNode>(
    scene, "vtkKivoSegmentationNode",
    std::string(modelNode->GetName() ? modelNode->GetName() : "") + "-segmentation");
  if (!segmentationNode)
  {
    return;
  }
  if (!vtkOrvexSegmentationsModuleLogic::ImportModelToSegmentationNode(modelNode, segmentationNode,
                                                                       ""))
  {
    d->critical(Q_FUNC_INFO, QString(": Failed to import model '") +
                               QString::fromUtf8(modelNode->GetName()) + "' to segmentation '" +
                               QString::fromUtf8(segmentationNode->GetName()) + "'");
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::convertModelsToSegmentation()
{
  // Makes one segmentation from the models of the current item, which the menu offers for folders.
  // The item ID itself is passed to the import, so the models are collected there and not here.
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  const vtkIdType currentItem = qOrvexSubjectHierarchyPluginHandler::instance()->currentItem();
  if (currentItem == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    d->critical(Q_FUNC_INFO, ": Invalid current item");
    return;
  }
  // A folder has no data node to take a scene from, so the one of the hierarchy node is used.
  vtkKivoScene* scene = shNode->GetScene();
  if (!scene)
  {
    return;
  }
  const std::string itemName = shNode->GetItemName(currentItem);
  auto* segmentationNode = addNewNode<vtkKivoSegmentationNode>(scene, "vtkKivoSegmentationNode",
                                                               itemName + "-segmentation");
  if (!segmentationNode)
  {
    return;
  }
  // Set while the segmentation is still empty, so there is nothing to convert. Models are closed
  // surfaces, and with the same source representation they can be taken in as they are.
  segmentationNode->SetSourceRepresentationToClosedSurface();
  if (!vtkOrvexSegmentationsModuleLogic::ImportModelsToSegmentationNode(currentItem,
                                                                        segmentationNode, ""))
  {
    d->critical(Q_FUNC_INFO, QString(": Failed to import models from folder '") +
                               QString::fromStdString(itemName) + "' to segmentation '" +
                               QString::fromUtf8(segmentationNode->GetName()) + "'");
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::toggle2DFillVisibility(bool on)
{
  // Runs when the user clicks the action. The target is the handler's current item, and from a
  // segment item the setting still applies to the whole segmentation, because it is kept in the
  // segmentation's display node.
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  vtkKivoSegmentationNode* segmentationNode = d->currentSegmentationNode(Q_FUNC_INFO);
  if (!segmentationNode)
  {
    return;
  }
  auto* displayNode =
    vtkKivoSegmentationDisplayNode::SafeDownCast(segmentationNode->GetDisplayNode());
  if (!displayNode)
  {
    d->critical(Q_FUNC_INFO, QString(": Failed to find display node for segmentation node ") +
                               QString::fromUtf8(segmentationNode->GetName()));
    return;
  }
  // The new state comes from the signal and is written as it is, without reading the old one, so
  // menu and display node agree afterwards.
  displayNode->SetVisibility2DFill(on);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::toggle2DOutlineVisibility(bool on)
{
  // Same path as for the fill; the two settings are independent, so the outline can be shown with
  // the fill switched off.
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  vtkKivoSegmentationNode* segmentationNode = d->currentSegmentationNode(Q_FUNC_INFO);
  if (!segmentationNode)
  {
    return;
  }
  auto* displayNode =
    vtkKivoSegmentationDisplayNode::SafeDownCast(segmentationNode->GetDisplayNode());
  if (!displayNode)
  {
    d->critical(Q_FUNC_INFO, QString(": Failed to find display node for segmentation node ") +
                               QString::fromUtf8(segmentationNode->GetName()));
    return;
  }
  displayNode->SetVisibility2DOutline(on);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::updateRepresentation(
  const QString& representationName, bool create)
{
  // Shared by the four slots below, which supply the name and the direction. It does not check
  // whether the name is the source representation; the menu keeps that case away by not offering
  // the action for it.
  Q_D(qOrvexSubjectHierarchySegmentationsPlugin);
  vtkKivoSegmentationNode* segmentationNode = d->currentSegmentationNode(Q_FUNC_INFO);
  if (!segmentationNode)
  {
    return;
  }
  vtkSegmentation* segmentation = segmentationNode->GetSegmentation();
  const std::string name = representationName.toStdString();
  // Removal is finished here: it reports no result and shows no message, so just creation can end
  // in a warning.
  if (!create)
  {
    segmentation->RemoveRepresentation(name);
    return;
  }
  if (!segmentation->CreateRepresentation(name, false))
  {
    // Both values go into one arg() call, so a "%2" or similar in a node name is not taken for a
    // marker.
    const QString message =
      tr("Failed to create %1 representation for segmentation %2 using defaultconversion "
         "parameters!\n\nPlease visit the Segmentation module and try the advanced create "
         "representation function.")
        .arg(representationName, QString::fromUtf8(segmentationNode->GetName()));
    d->critical(Q_FUNC_INFO, ": " + message);
    qOrvexSegmentationsWarn(d->MessageBoxRunner, tr("Failed to export segmentation to models"),
                            message);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::createBinaryLabelmapRepresentation()
{
  // The constant is passed as QString and turned back into the same plain text for the
  // segmentation, so the name arrives unchanged.
  this->updateRepresentation(BinaryLabelmap, true);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::createClosedSurfaceRepresentation()
{
  this->updateRepresentation(ClosedSurface, true);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::removeBinaryLabelmapRepresentation()
{
  this->updateRepresentation(BinaryLabelmap, false);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchySegmentationsPlugin::removeClosedSurfaceRepresentation()
{
  this->updateRepresentation(ClosedSurface, false);
}

#include "moc_qOrvexSubjectHierarchySegmentationsPlugin.cpp"
