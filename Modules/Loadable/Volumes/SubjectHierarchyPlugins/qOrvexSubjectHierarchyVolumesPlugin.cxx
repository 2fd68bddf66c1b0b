/*
 * Shows and hides scalar volumes in slice and 3D views and keeps the hierarchy's eye icons in
 * step. What a slice view shows is stored in its composite node, so methods read and write volume
 * IDs there and then call ItemModified() on affected items; volume renderings are shown through
 * the plug-in named "VolumeRendering". Layout changes attach an observer to the composite nodes,
 * whose modification refreshes the volumes' items. A slice view's menu records the volume under
 * the mouse, and the preset and legend slots act on that record, so the menu has to be prepared
 * before they run.
 */
#include "qOrvexSubjectHierarchyVolumesPlugin.h"

#include "qOrvexVolumesSubjectHierarchyPluginsHelpers.h"

#include "qOrvexSubjectHierarchyDefaultPlugin.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "qOrvexApplication.h"
#include "qOrvexCoreApplication.h"
#include "qOrvexLayoutManager.h"

#include "qKivoSliceWidget.h"

#include "ctkVTKObjectEventsObserver.h"

#include "vtkOrvexApplicationLogic.h"
#include "vtkKivoColorLegendDisplayNode.h"
#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoScalarVolumeDisplayNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoSliceCompositeNode.h"
#include "vtkKivoSliceLogic.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoViewNode.h"
#include "vtkKivoVolumeRenderingDisplayNode.h"
#include "vtkOrvexColorLogic.h"
#include "vtkOrvexVolumesLogic.h"

#include <vtkCollection.h>
#include <vtkIdList.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkWeakPointer.h>

#include <QAction>
#include <QActionGroup>
#include <QDebug>
#include <QMenu>
#include <QSettings>
#include <QSignalBlocker>
#include <QSignalMapper>
#include <QTimer>

#include <vector>

namespace
{
/// Names of the preset entries that are no presets of the Volumes logic: a window/level stored
/// in the volume's display node (followed by its index), and automatic window/level.
const char* const DISPLAY_NODE_PRESET_PREFIX = "_DISPLAY_NODE_";
// Serves as object name of the menu entry and as the string the signal mapper sends, so
// setVolumePreset() recognises the entry by comparing with it.
const char* const PRESET_AUTO = "_AUTO";

/// Slice-view layer bits.
const int LayerBackground = 4;
// The bits can be combined for collectShownVolumes(). showVolumeInAllViews() uses just one of
// them, testing background, then foreground, then label: a value of 7 would set the background
// alone.
const int LayerForeground = 2;
// The label map plug-in passes these values as plain numbers, 1 for this layer and 7 for all
// three, so a change here must be made there as well.
const int LayerLabel = 1;

/// Interaction flags of the slice logic's interaction brackets: background, foreground,
/// foreground opacity and label volume of the composite node; orientation and field of view of
/// the slice node.
const unsigned int CompositeBackgroundAndForegroundFlags = 19;
// 3 is contained in 19, which is 16 + 2 + 1.
const unsigned int CompositeForegroundFlags = 3;
// These flags are a numbering apart from the layer bits: the label volume is 4 here and 1 there,
// and 4 there means the background.
const unsigned int CompositeLabelFlags = 4;
const unsigned int SliceResetOrientationFlags = 1536;
const unsigned int SliceResetFieldOfViewFlags = 8;

// The toggle slots write under these two keys and the private class reads them back. Renaming a
// key drops the stored choice, and the default of true applies again.
const char* const ResetFieldOfViewKey = "SubjectHierarchy/ResetFieldOfViewOnShowVolume";
const char* const ResetViewOrientationKey = "SubjectHierarchy/ResetViewOrientationOnShowVolume";

// Looks the logic up on every call and returns null when there is no application, no such module
// or a logic of another class. Callers have to test the result each time.
vtkOrvexVolumesLogic* volumesLogic()
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  vtkKivoAbstractLogic* logic = application ? application->moduleLogic("Volumes") : nullptr;
  return logic && logic->IsA("vtkOrvexVolumesLogic") ? static_cast<vtkOrvexVolumesLogic*>(logic)
                                                     : nullptr;
}

// A yes or no is enough, because the colour logic's legend functions used here are static and need
// no instance.
bool colorLogicExists()
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  vtkKivoAbstractLogic* logic = application ? application->moduleLogic("Colors") : nullptr;
  return logic && logic->IsA("vtkOrvexColorLogic");
}

vtkKivoApplicationLogic* applicationLogic()
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  return application ? application->applicationLogic() : nullptr;
}

/// The slice composite nodes of the scene in scene order.
std::vector<vtkKivoSliceCompositeNode*> sliceCompositeNodes(vtkKivoScene* scene)
{
  std::vector<vtkKivoSliceCompositeNode*> nodes;
  const int count = scene->GetNumberOfNodesByClass("vtkKivoSliceCompositeNode");
  for (int i = 0; i < count; ++i)
  {
    // A null or foreign node is left out, so callers may use every pointer in the result without a
    // test.
    if (auto* node = vtkKivoSliceCompositeNode::SafeDownCast(
          scene->GetNthNodeByClass(i, "vtkKivoSliceCompositeNode")))
    {
      nodes.push_back(node);
    }
  }
  return nodes;
}

/// Every display node of the volume in show mode 0 for which \a accept holds.
template<class Accept>
std::vector<vtkKivoDisplayNode*> shownDisplayNodes(vtkKivoVolumeNode* volume, Accept accept)
{
  std::vector<vtkKivoDisplayNode*> nodes;
  for (int i = 0; i < volume->GetNumberOfDisplayNodes(); ++i)
  {
    vtkKivoDisplayNode* displayNode = volume->GetNthDisplayNode(i);
    // Show mode 0 is the filter that keeps a legend hidden by choice out of the result:
    // toggleVisibilityForCurrentItem() sets mode 1 when it switches a legend off, and showing the
    // volume again then leaves that legend alone.
    if (displayNode && displayNode->GetShowMode() == 0 && accept(displayNode))
    {
      nodes.push_back(displayNode);
    }
  }
  return nodes;
}

/// Raises the foreground opacity of every composite node that shows its foreground not at all.
void makeZeroForegroundOpacityHalf(vtkKivoScene* scene)
{
  for (vtkKivoSliceCompositeNode* compositeNode : sliceCompositeNodes(scene))
  {
    // Only an opacity of exactly 0 is raised. 0.0 becomes 0.5, while 0.1 stays as it was set.
    if (compositeNode->GetForegroundOpacity() == 0.0)
    {
      compositeNode->SetForegroundOpacity(0.5);
    }
  }
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyVolumesPluginPrivate : public QObject
{
  Q_DECLARE_PUBLIC(qOrvexSubjectHierarchyVolumesPlugin);

protected:
  // Not owned; the plug-in owns this object through its d_ptr.
  qOrvexSubjectHierarchyVolumesPlugin* const q_ptr;

public:
  qOrvexSubjectHierarchyVolumesPluginPrivate(qOrvexSubjectHierarchyVolumesPlugin& object);
  ~qOrvexSubjectHierarchyVolumesPluginPrivate() override;
  void init();

  /// The two reset settings, read afresh on every call.
  bool resetFieldOfViewOnShow() const;
  bool resetViewOrientationOnShow() const;

  QIcon VolumeIcon;
  QIcon VolumeVisibilityOffIcon;
  QIcon VolumeVisibilityOnIcon;

  // These four actions and the legend action are children of the plug-in and are deleted with it.
  QAction* ShowVolumesInBranchAction = nullptr;
  QAction* ShowVolumeInForegroundAction = nullptr;
  QAction* ResetFieldOfViewOnShowAction = nullptr;
  QAction* ResetViewOrientationOnShowAction = nullptr;
  /// Parentless, as are the submenu and its entries: a menu that shows the action must not own
  /// it. All of them go with the plug-in.
  QAction* VolumeDisplayPresetAction = nullptr;
  // Stays null when the Volumes logic was missing during init(), so it has to be tested before the
  // entries are updated.
  QMenu* PresetSubmenu = nullptr;
  // Holds the entries in menu order: four for presets of the display node, one for automatic, then
  // those of the Volumes logic. The destructor deletes them.
  QList<QAction*> PresetEntries;
  QSignalMapper* PresetSignalMapper = nullptr;
  QAction* ShowColorLegendAction = nullptr;

  /// The volume under the mouse when a slice view's menu was last built.
  vtkWeakPointer<vtkKivoVolumeNode> SelectedVolumeNode;

  // Child of this object. It carries the connections from the composite nodes to
  // onSliceCompositeNodeModified().
  ctkVTKObjectEventsObserver* CompositeNodeObserver = nullptr;
};

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyVolumesPluginPrivate::qOrvexSubjectHierarchyVolumesPluginPrivate(
  qOrvexSubjectHierarchyVolumesPlugin& object)
  : q_ptr(&object)
  , VolumeIcon(":Icons/Volume.png")
  , VolumeVisibilityOffIcon(":Icons/VolumeVisibilityOff.png")
  , VolumeVisibilityOnIcon(":Icons/VolumeVisibilityOn.png")
{
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyVolumesPluginPrivate::~qOrvexSubjectHierarchyVolumesPluginPrivate()
{
  // A menu does not own the actions added to it, so menu and entries are deleted separately. The
  // action group and the mapper are children of this object and go later, in the QObject
  // destructor, so the entries can still leave a living group.
  delete this->PresetSubmenu;
  qDeleteAll(this->PresetEntries);
  delete this->VolumeDisplayPresetAction;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPluginPrivate::init()
{
  Q_Q(qOrvexSubjectHierarchyVolumesPlugin);
  using Plugin = qOrvexSubjectHierarchyVolumesPlugin;

  // Has to exist before onLayoutChanged() can run, since that slot uses it without a test.
  this->CompositeNodeObserver = new ctkVTKObjectEventsObserver(this);

  qOrvexApplication* application = qOrvexApplication::application();
  if (application && application->layoutManager())
  {
    QObject::connect(application->layoutManager(), SIGNAL(layoutChanged(int)), q,
                     SLOT(onLayoutChanged(int)));
    // Runs once the event loop is reached, after construction has finished. Slice views that exist
    // by then are observed without waiting for a first layout change.
    QTimer::singleShot(0, q, SLOT(onLayoutChanged()));
  }

  this->ShowVolumesInBranchAction = new QAction(Plugin::tr("Show volumes in folder"), q);
  QObject::connect(this->ShowVolumesInBranchAction, SIGNAL(triggered()), q,
                   SLOT(showVolumesInBranch()));

  this->ShowVolumeInForegroundAction =
    new QAction(Plugin::tr("Show in slice views as foreground"), q);
  QObject::connect(this->ShowVolumeInForegroundAction, SIGNAL(triggered()), q,
                   SLOT(showVolumeInForeground()));

  this->ResetFieldOfViewOnShowAction = new QAction(Plugin::tr("Reset field of view on show"), q);
  // The check mark is not set here; showVisibilityContextMenuActionsForItem() loads it from the
  // settings each time the menu is prepared.
  this->ResetFieldOfViewOnShowAction->setCheckable(true);
  QObject::connect(this->ResetFieldOfViewOnShowAction, SIGNAL(toggled(bool)), q,
                   SLOT(toggleResetFieldOfViewOnShowAction(bool)));

  this->ResetViewOrientationOnShowAction =
    new QAction(Plugin::tr("Reset view orientation on show"), q);
  this->ResetViewOrientationOnShowAction->setCheckable(true);
  QObject::connect(this->ResetViewOrientationOnShowAction, SIGNAL(toggled(bool)), q,
                   SLOT(toggleResetViewOrientationOnShowAction(bool)));

  this->ShowColorLegendAction = new QAction(Plugin::tr("Show color legend"), q);
  this->ShowColorLegendAction->setObjectName("ShowColorLegendAction");
  Plugin::setActionPosition(this->ShowColorLegendAction, Plugin::SectionBottom);
  this->ShowColorLegendAction->setCheckable(true);
  // toggled() is sent for every change of the check mark, including one made by code, so updating
  // the mark without switching the legend needs blocked signals.
  QObject::connect(this->ShowColorLegendAction, SIGNAL(toggled(bool)), q,
                   SLOT(toggleVisibilityForCurrentItem(bool)));

  this->VolumeDisplayPresetAction = new QAction(Plugin::tr("Window/level presets"));
  this->VolumeDisplayPresetAction->setObjectName("VolumeDisplayPresetAction");
  Plugin::setActionPosition(this->VolumeDisplayPresetAction, Plugin::SectionBottom);

  vtkOrvexVolumesLogic* logic = volumesLogic();
  // Without the logic the action stays without a submenu. The pointers not yet set remain null,
  // which the destructor accepts.
  if (!logic)
  {
    qWarning().noquote().nospace() << Q_FUNC_INFO << " failed: Module logic 'Volumes' not found.";
    return;
  }
  this->PresetSubmenu = new QMenu();
  this->PresetSubmenu->setToolTipsVisible(true);
  this->PresetSignalMapper = new QSignalMapper(this);
  auto* group = new QActionGroup(this);
  // At most one entry is checked at a time: checking one unchecks the entry that was checked
  // before.
  group->setExclusive(true);
  auto addEntry = [this, group](const QString& objectName, const QString& text,
                                const QString& toolTip, const QString& iconPath)
  {
    // No parent is given, so the list below is what keeps the entry from leaking.
    auto* entry = new QAction(text);
    entry->setObjectName(objectName);
    entry->setToolTip(toolTip);
    entry->setCheckable(true);
    if (!iconPath.isEmpty())
    {
      entry->setIcon(QIcon(iconPath));
    }
    this->PresetEntries << entry;
    this->PresetSubmenu->addAction(entry);
    group->addAction(entry);
    // The object name is also what the mapper sends, which makes it the preset ID that arrives in
    // setVolumePreset().
    this->PresetSignalMapper->setMapping(entry, objectName);
  };
  // Four entries are made in advance and given text and visibility per volume when the menu is
  // shown. With two stored presets, entries 0 and 1 appear and entries 2 and 3 are hidden.
  for (int index = 0; index < 4; ++index)
  {
    addEntry(DISPLAY_NODE_PRESET_PREFIX + QString::number(index), QString(),
             Plugin::tr("Default preset for the selected volume"), QString());
  }
  addEntry(PRESET_AUTO, Plugin::tr("Automatic"),
           Plugin::tr("Display the full intensity range of the volume."), QString());
  // IDs from the logic become object names as they are, so they must not equal the automatic name
  // or begin with the display node prefix, or setVolumePreset() would take the wrong branch.
  for (const std::string& presetId : logic->GetVolumeDisplayPresetIDs())
  {
    const vtkOrvexVolumesLogic::VolumeDisplayPreset preset =
      logic->GetVolumeDisplayPreset(presetId);
    addEntry(QString::fromStdString(presetId), Plugin::tr(preset.name.c_str()),
             Plugin::tr(preset.description.c_str()), QString::fromStdString(preset.icon));
  }
  QSignalMapper* mapper = this->PresetSignalMapper;
  // triggered() comes from a user's choice and not from setChecked(), so the menu's check marks
  // can be updated without applying a preset. A choice goes from the group to the mapper, and from
  // there as a string to setVolumePreset().
  QObject::connect(group, &QActionGroup::triggered, mapper,
                   [mapper](QAction* entry) { mapper->map(entry); });
  QObject::connect(this->PresetSignalMapper, SIGNAL(mappedString(QString)), q,
                   SLOT(setVolumePreset(QString)));
  this->VolumeDisplayPresetAction->setMenu(this->PresetSubmenu);
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyVolumesPluginPrivate::resetFieldOfViewOnShow() const
{
  // A setting that was never stored counts as on.
  return QSettings().value(ResetFieldOfViewKey, true).toBool();
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyVolumesPluginPrivate::resetViewOrientationOnShow() const
{
  return QSettings().value(ResetViewOrientationKey, true).toBool();
}

//-----------------------------------------------------------------------------
// qOrvexSubjectHierarchyVolumesPlugin

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyVolumesPlugin::qOrvexSubjectHierarchyVolumesPlugin(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchyVolumesPluginPrivate(*this))
{
  // The label map plug-in asks for a plug-in of this name to show, hide and query its volumes; it
  // has to be changed in both places or not at all.
  this->m_Name = QStringLiteral("Volumes");
  Q_D(qOrvexSubjectHierarchyVolumesPlugin);
  // Called from the body because init() needs d_ptr in place and uses the plug-in as parent and
  // receiver.
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyVolumesPlugin::~qOrvexSubjectHierarchyVolumesPlugin() = default;

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchyVolumesPlugin::canOwnSubjectHierarchyItem(vtkIdType itemID) const
{
  // An invalid item is refused before the hierarchy node is looked up.
  vtkKivoSubjectHierarchyNode* shNode = itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID
                                          ? nullptr
                                          : subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  // This value is the lower of the two for label maps, which are scalar volumes as well; raising
  // it to 0.7 or above would compete with the label map plug-in for their items.
  return qOrvexVolumesPluginItemConfidence(Q_FUNC_INFO, shNode, itemID, "vtkKivoScalarVolumeNode",
                                           0.5);
}

//-----------------------------------------------------------------------------
const QString qOrvexSubjectHierarchyVolumesPlugin::roleForPlugin() const
{
  return QStringLiteral("Scalar volume");
}

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchyVolumesPlugin::canAddNodeToSubjectHierarchy(
  vtkKivoNode* node, vtkIdType parentItemID) const
{
  Q_UNUSED(parentItemID);
  // Class and value match canOwnSubjectHierarchyItem(), so adding a node and owning its item lead
  // to the same plug-in.
  return qOrvexVolumesPluginNodeConfidence(Q_FUNC_INFO, node, "vtkKivoScalarVolumeNode", 0.5,
                                           "Input node is nullptr");
}

//-----------------------------------------------------------------------------
QIcon qOrvexSubjectHierarchyVolumesPlugin::icon(vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyVolumesPlugin);
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid input item";
    return QIcon();
  }
  // Items of other kinds get an empty icon, and just an invalid ID is logged.
  return this->canOwnSubjectHierarchyItem(itemID) != 0.0 ? d->VolumeIcon : QIcon();
}

//-----------------------------------------------------------------------------
QIcon qOrvexSubjectHierarchyVolumesPlugin::visibilityIcon(int visible)
{
  Q_D(qOrvexSubjectHierarchyVolumesPlugin);
  // Only 1 gives the open eye; 0, -1 and any other value give the closed one.
  return visible == 1 ? d->VolumeVisibilityOnIcon : d->VolumeVisibilityOffIcon;
}

//-----------------------------------------------------------------------------
QString qOrvexSubjectHierarchyVolumesPlugin::tooltip(vtkIdType itemID) const
{
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid input item";
    return tr("Invalid");
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return tr("Error");
  }
  QString tooltip = this->Superclass::tooltip(itemID);
  auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(shNode->GetItemDataNode(itemID));
  vtkImageData* image = volume ? volume->GetImageData() : nullptr;
  // The image exists only if the volume does, so the branch may use both. A node of another class
  // and a volume without image both end in the "Empty volume" text.
  if (image)
  {
    int dimensions[3] = { 0, 0, 0 };
    image->GetDimensions(dimensions);
    // Spacing comes from the volume node, not from the image. It is a pointer that is read at once
    // and not kept.
    const double* spacing = volume->GetSpacing();
    // Spacing is printed with three significant digits. A 256 x 256 x 130 volume with spacing
    // 0.97656, 0.97656 and 1.4 gives "(Dimensions: 256x256x130  Spacing: 0.977mm x 0.977mm x
    // 1.4mm)".
    tooltip += QString(" (%1 %2x%3x%4  %5 %6mm x %7mm x %8mm)")
                 .arg(tr("Dimensions:"))
                 .arg(dimensions[0])
                 .arg(dimensions[1])
                 .arg(dimensions[2])
                 .arg(tr("Spacing:"))
                 .arg(spacing[0], 0, 'g', 3)
                 .arg(spacing[1], 0, 'g', 3)
                 .arg(spacing[2], 0, 'g', 3);
  }
  else
  {
    tooltip += tr(" Empty volume");
  }
  return tooltip;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPlugin::setDisplayVisibility(vtkIdType itemID, int visible)
{
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid input item";
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(shNode->GetItemDataNode(itemID));
  // An item without a scalar volume, such as a folder, is left to the default plug-in.
  if (!volume)
  {
    qOrvexSubjectHierarchyPluginHandler::instance()->defaultPlugin()->setDisplayVisibility(itemID,
                                                                                           visible);
    return;
  }
  // Any non-zero value shows the volume, and always in the background layer; the foreground has
  // its own menu action.
  if (visible)
  {
    this->showVolumeInAllViews(volume, LayerBackground);
  }
  else
  {
    this->hideVolumeFromAllViews(volume);
  }
}

//-----------------------------------------------------------------------------
int qOrvexSubjectHierarchyVolumesPlugin::getDisplayVisibility(vtkIdType itemID) const
{
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid input item";
    return -1;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return -1;
  }
  // Accepts every kind of volume node, which is wider than the scalar volumes that
  // setDisplayVisibility() handles itself.
  auto* volume = vtkKivoVolumeNode::SafeDownCast(shNode->GetItemDataNode(itemID));
  if (!volume)
  {
    return -1;
  }
  // A volume rendering or a colour legend on show counts as showing the volume
  const std::vector<vtkKivoDisplayNode*> others = shownDisplayNodes(
    volume,
    [](vtkKivoDisplayNode* displayNode) {
      // The scalar display node is left out because its visibility flag does not tell whether a
      // slice view shows the volume; the composite nodes answer that below.
      return !displayNode->IsA("vtkKivoScalarVolumeDisplayNode") && displayNode->GetVisibility();
    });
  if (!others.empty())
  {
    return 1;
  }
  QSet<vtkIdType> shown;
  // An empty set, as during batch processing, makes the answer 0 even for a volume that a slice
  // view holds.
  this->collectShownVolumes(shown, LayerBackground | LayerForeground | LayerLabel);
  return shown.contains(itemID) ? 1 : 0;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPlugin::collectShownVolumes(QSet<vtkIdType>& shownVolumeItemIDs,
                                                              int layers) const
{
  // Cleared before the first check, so after any early return the caller has an empty set and not
  // leftovers.
  shownVolumeItemIDs.clear();
  vtkKivoScene* scene = qOrvexSubjectHierarchyPluginHandler::instance()->kivoScene();
  if (!scene)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid Kivo scene";
    return;
  }
  // Nothing is collected during batch processing. A caller cannot tell this from views that show
  // no volume.
  if (scene->IsBatchProcessing())
  {
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  auto add = [&](const char* volumeID)
  {
    // A layer with no volume has a null or empty ID and adds nothing. A volume in several layers
    // or views is stored once, as the result is a set.
    if (volumeID && *volumeID)
    {
      shownVolumeItemIDs.insert(shNode->GetItemByDataNode(scene->GetNodeByID(volumeID)));
    }
  };
  for (vtkKivoSliceCompositeNode* compositeNode : sliceCompositeNodes(scene))
  {
    if (layers & LayerBackground)
    {
      add(compositeNode->GetBackgroundVolumeID());
    }
    if (layers & LayerForeground)
    {
      add(compositeNode->GetForegroundVolumeID());
    }
    if (layers & LayerLabel)
    {
      add(compositeNode->GetLabelVolumeID());
    }
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPlugin::showVolumeInAllViews(vtkKivoScalarVolumeNode* node,
                                                               int layer)
{
  Q_D(qOrvexSubjectHierarchyVolumesPlugin);
  if (!node)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": nullptr node";
    return;
  }
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  vtkKivoScene* scene = handler->kivoScene();
  if (!scene)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid Kivo scene";
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }

  // The volumes that lose the layer get their eye icons refreshed as well
  QSet<vtkIdType> itemsToRefresh;
  // Must come before the loop that overwrites the volume IDs; afterwards the volumes that were
  // displaced could no longer be found.
  this->collectShownVolumes(itemsToRefresh, layer);
  const vtkIdType itemID = shNode->GetItemByDataNode(node);
  itemsToRefresh.insert(itemID);

  const bool resetOrientation = d->resetViewOrientationOnShow();
  const bool resetFieldOfView = d->resetFieldOfViewOnShow();
  const std::vector<vtkKivoSliceCompositeNode*> compositeNodes = sliceCompositeNodes(scene);
  for (vtkKivoSliceCompositeNode* compositeNode : compositeNodes)
  {
    // The first matching bit wins, so one call fills one layer and leaves the other two untouched.
    if (layer & LayerBackground)
    {
      compositeNode->SetBackgroundVolumeID(node->GetID());
    }
    else if (layer & LayerForeground)
    {
      compositeNode->SetForegroundVolumeID(node->GetID());
    }
    else if (layer & LayerLabel)
    {
      compositeNode->SetLabelVolumeID(node->GetID());
    }
    // With both settings off there is nothing to do to the slice itself, and the search through
    // the slice widgets is spared.
    if (!resetOrientation && !resetFieldOfView)
    {
      continue;
    }
    qKivoSliceWidget* sliceWidget = this->sliceWidgetForSliceCompositeNode(compositeNode);
    vtkKivoSliceLogic* sliceLogic = sliceWidget ? sliceWidget->sliceLogic() : nullptr;
    vtkKivoSliceNode* sliceNode = sliceWidget ? sliceWidget->kivoSliceNode() : nullptr;
    // A composite node that no slice widget of the layout uses keeps its new volume but gets no
    // reset.
    if (!sliceLogic || !sliceNode)
    {
      continue;
    }
    if (resetOrientation)
    {
      // Orientation is set before the fit, because a fit made first would belong to the old
      // orientation.
      sliceNode->SetOrientationToDefault();
      // The argument is true only if the scene has a single composite node. showItemInView(),
      // which deals with one view, passes true in every case.
      sliceLogic->RotateSliceToLowestVolumeAxes(compositeNodes.size() == 1);
    }
    if (resetFieldOfView)
    {
      sliceLogic->FitSliceToAll(-1, -1);
    }
  }

  // Without this plug-in the block is skipped silently, as slice views do not need it;
  // showItemInView() treats its absence as an error for a 3D view.
  if (qOrvexSubjectHierarchyAbstractPlugin* volumeRendering =
        qOrvexVolumesPluginByName<qOrvexSubjectHierarchyAbstractPlugin>("VolumeRendering"))
  {
    vtkNew<vtkIdList> items;
    items->InsertNextId(itemID);
    // The renderings are gathered before any of them is shown, so changes made by showItemInView()
    // cannot shift the list being walked.
    const std::vector<vtkKivoDisplayNode*> renderings =
      shownDisplayNodes(node, [](vtkKivoDisplayNode* displayNode)
                        { return displayNode->IsA("vtkKivoVolumeRenderingDisplayNode"); });
    for (vtkKivoDisplayNode* rendering : renderings)
    {
      const int viewCount = scene->GetNumberOfNodesByClass("vtkKivoViewNode");
      for (int i = 0; i < viewCount; ++i)
      {
        auto* viewNode =
          vtkKivoViewNode::SafeDownCast(scene->GetNthNodeByClass(i, "vtkKivoViewNode"));
        // A rendering is shown just in the views it is allowed in. With two 3D views and a
        // rendering limited to one of them, a single call is made.
        if (viewNode && rendering->IsDisplayableInView(viewNode->GetID()))
        {
          volumeRendering->showItemInView(itemID, viewNode, items);
        }
      }
    }
  }

  for (vtkKivoDisplayNode* legend :
       shownDisplayNodes(node, [](vtkKivoDisplayNode* displayNode)
                         { return displayNode->IsA("vtkKivoColorLegendDisplayNode"); }))
  {
    // The selection requires show mode 0, so a legend that the user switched off stays off.
    legend->VisibilityOn();
  }

  for (vtkIdType refreshed : itemsToRefresh)
  {
    // This refresh covers the new volume and those it displaced, and does not depend on the
    // observer being attached to every composite node.
    shNode->ItemModified(refreshed);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPlugin::hideVolumeFromAllViews(vtkKivoScalarVolumeNode* node)
{
  // The ID is the key for the comparison with the layers, so a node without one is refused like a
  // null node.
  if (!node || !node->GetID())
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": nullptr node";
    return;
  }
  vtkKivoScene* scene = qOrvexSubjectHierarchyPluginHandler::instance()->kivoScene();
  if (!scene)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid Kivo scene";
    return;
  }
  const std::string volumeID = node->GetID();
  // Compares by content, with the null test first, since a std::string must not be compared with a
  // null pointer. Empty layers have such an ID.
  auto isVolume = [&volumeID](const char* id) { return id && volumeID == id; };
  for (vtkKivoSliceCompositeNode* compositeNode : sliceCompositeNodes(scene))
  {
    // Three separate tests, because the same volume may be in more than one layer of a view.
    if (isVolume(compositeNode->GetBackgroundVolumeID()))
    {
      compositeNode->SetBackgroundVolumeID(nullptr);
    }
    if (isVolume(compositeNode->GetForegroundVolumeID()))
    {
      compositeNode->SetForegroundVolumeID(nullptr);
    }
    if (isVolume(compositeNode->GetLabelVolumeID()))
    {
      compositeNode->SetLabelVolumeID(nullptr);
    }
  }
  // Volume renderings and colour legends
  for (vtkKivoDisplayNode* displayNode :
       shownDisplayNodes(node, [](vtkKivoDisplayNode* displayNode)
                         { return !displayNode->IsA("vtkKivoScalarVolumeDisplayNode"); }))
  {
    // Only the visibility changes. Show mode stays 0, which lets showVolumeInAllViews() find these
    // nodes and bring them back.
    displayNode->VisibilityOff();
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (shNode)
  {
    shNode->ItemModified(shNode->GetItemByDataNode(node));
  }
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyVolumesPlugin::showItemInView(vtkIdType itemID,
                                                         vtkKivoAbstractViewNode* viewNode,
                                                         vtkIdList* allItemsToShow)
{
  Q_D(qOrvexSubjectHierarchyVolumesPlugin);
  // 3D views are handled entirely by the volume rendering plug-in; the rest of the method is for
  // slice views.
  if (vtkKivoViewNode::SafeDownCast(viewNode))
  {
    qOrvexSubjectHierarchyAbstractPlugin* volumeRendering =
      qOrvexVolumesPluginByName<qOrvexSubjectHierarchyAbstractPlugin>("VolumeRendering");
    if (!volumeRendering)
    {
      qCritical().noquote().nospace()
        << Q_FUNC_INFO << ": Failed to access Volume rendering subject hierarchy plugin";
      return false;
    }
    return volumeRendering->showItemInView(itemID, viewNode, allItemsToShow);
  }

  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return false;
  }
  auto* volume = vtkKivoVolumeNode::SafeDownCast(shNode->GetItemDataNode(itemID));
  if (!volume)
  {
    return false;
  }
  auto* sliceNode = vtkKivoSliceNode::SafeDownCast(viewNode);
  if (!sliceNode)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << " failed: can only show items if a valid slice view is specified";
    return false;
  }

  // The layers of the whole request, in list order
  vtkKivoVolumeNode* backgroundCandidate = nullptr;
  // With the list A, B, L, where L is a label map, A becomes background, B foreground and L label.
  // A call for A then sets the background, one for B the foreground and one for L the label layer.
  // With A alone in the list, the call for A also empties the foreground.
  vtkKivoVolumeNode* foregroundCandidate = nullptr;
  vtkKivoVolumeNode* labelCandidate = nullptr;
  // A null list gives no candidates, so no layer is changed.
  for (vtkIdType i = 0; allItemsToShow && i < allItemsToShow->GetNumberOfIds(); ++i)
  {
    if (backgroundCandidate && foregroundCandidate && labelCandidate)
    {
      break;
    }
    auto* candidate =
      vtkKivoVolumeNode::SafeDownCast(shNode->GetItemDataNode(allItemsToShow->GetId(i)));
    if (!candidate)
    {
      continue;
    }
    // Tested before the other two layers, since a label map would otherwise take the background or
    // foreground. Further label maps after the first are passed over.
    if (candidate->IsA("vtkKivoLabelMapVolumeNode"))
    {
      if (!labelCandidate)
      {
        labelCandidate = candidate;
      }
    }
    else if (!backgroundCandidate)
    {
      backgroundCandidate = candidate;
    }
    else if (!foregroundCandidate)
    {
      foregroundCandidate = candidate;
    }
  }

  vtkKivoApplicationLogic* appLogic = applicationLogic();
  // The logic comes from the application logic by slice node, so this path needs no layout
  // manager, unlike showVolumeInAllViews().
  vtkKivoSliceLogic* sliceLogic = appLogic ? appLogic->GetSliceLogic(sliceNode) : nullptr;
  if (!sliceLogic)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << " failed: cannot get slice logic";
    return false;
  }
  vtkKivoSliceCompositeNode* compositeNode = sliceLogic->GetSliceCompositeNode();
  if (!compositeNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << " failed: cannot get slice composite node";
    return false;
  }

  if (backgroundCandidate || foregroundCandidate)
  {
    // Every start of an interaction needs its matching end, so no return may be put between the
    // two.
    sliceLogic->StartSliceCompositeNodeInteraction(CompositeBackgroundAndForegroundFlags);
    if (volume == backgroundCandidate)
    {
      compositeNode->SetBackgroundVolumeID(volume->GetID());
      // With a single volume requested, an old foreground would still cover it. If there is a
      // second candidate, the foreground is left for that volume's own call.
      if (!foregroundCandidate)
      {
        compositeNode->SetForegroundVolumeID(nullptr);
      }
    }
    sliceLogic->EndSliceCompositeNodeInteraction();
    if (volume == foregroundCandidate)
    {
      sliceLogic->StartSliceCompositeNodeInteraction(CompositeForegroundFlags);
      compositeNode->SetForegroundVolumeID(volume->GetID());
      // Set to one half whatever it was before, so that both volumes can be seen. The actions for
      // all views raise it only from 0.
      compositeNode->SetForegroundOpacity(0.5);
      sliceLogic->EndSliceCompositeNodeInteraction();
    }
  }
  // The label layer is written only for the first label map in the list; it is not emptied when
  // the list has none.
  if (volume == labelCandidate)
  {
    sliceLogic->StartSliceCompositeNodeInteraction(CompositeLabelFlags);
    compositeNode->SetLabelVolumeID(volume->GetID());
    sliceLogic->EndSliceCompositeNodeInteraction();
  }

  const bool resetOrientation = d->resetViewOrientationOnShow();
  const bool resetFieldOfView = d->resetFieldOfViewOnShow();
  if (resetOrientation || resetFieldOfView)
  {
    // The flags name exactly what is about to change: 1536 for orientation alone, 8 for field of
    // view alone, 1544 for both.
    sliceLogic->StartSliceNodeInteraction((resetOrientation ? SliceResetOrientationFlags : 0u) |
                                          (resetFieldOfView ? SliceResetFieldOfViewFlags : 0u));
    if (resetOrientation)
    {
      sliceNode->SetOrientationToDefault();
      sliceLogic->RotateSliceToLowestVolumeAxes(true);
    }
    if (resetFieldOfView)
    {
      sliceLogic->FitSliceToAll(-1, -1);
    }
    sliceLogic->EndSliceNodeInteraction();
  }

  // Refreshes the requested item only. Displaced volumes are refreshed by
  // onSliceCompositeNodeModified(), if the composite node is observed.
  shNode->ItemModified(itemID);
  return true;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPlugin::showVolumesInBranch()
{
  vtkKivoApplicationLogic* appLogic = applicationLogic();
  vtkKivoSelectionNode* selectionNode = appLogic ? appLogic->GetSelectionNode() : nullptr;
  if (!selectionNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Unable to get selection node";
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  vtkKivoScene* scene = handler->kivoScene();
  if (!scene)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid Kivo scene";
    return;
  }
  const vtkIdType currentItemID = handler->currentItem();
  if (currentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid current item";
    return;
  }

  QSet<vtkIdType> background;
  this->collectShownVolumes(background, LayerBackground);
  // Each volume found in a background layer is hidden completely, along with its other layers,
  // renderings and legends.
  for (vtkIdType itemID : background)
  {
    this->hideVolumeFromAllViews(
      vtkKivoScalarVolumeNode::SafeDownCast(shNode->GetItemDataNode(itemID)));
  }
  // The two IDs tell the loop below which layers are still free, so both must be cleared first.
  // With an old active ID left in place, the first volume of the folder would go to the
  // foreground.
  selectionNode->SetActiveVolumeID(nullptr);
  selectionNode->SetSecondaryVolumeID(nullptr);

  vtkNew<vtkCollection> volumes;
  shNode->GetDataNodesInBranch(currentItemID, volumes, "vtkKivoScalarVolumeNode");
  for (int i = 0; i < volumes->GetNumberOfItems(); ++i)
  {
    auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(volumes->GetItemAsObject(i));
    if (!volume)
    {
      continue;
    }
    if (shNode->GetItemByDataNode(volume) == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
    {
      qCritical().noquote().nospace() << Q_FUNC_INFO << ": Unable to get subject hierarchy item";
      continue;
    }
    // Read anew for every volume, because the pass before may have set them, which would leave an
    // earlier pointer out of date.
    const char* active = selectionNode->GetActiveVolumeID();
    const char* secondary = selectionNode->GetSecondaryVolumeID();
    // For a folder with volumes A, B and C, A becomes active and fills the background, B becomes
    // secondary and fills the foreground, and C finds both taken and is not shown.
    if (!active || !*active)
    {
      selectionNode->SetActiveVolumeID(volume->GetID());
      this->showVolumeInAllViews(volume, LayerBackground);
    }
    else if (!secondary || !*secondary)
    {
      selectionNode->SetSecondaryVolumeID(volume->GetID());
      this->showVolumeInAllViews(volume, LayerForeground);
      // Without this a foreground with opacity 0 would be assigned but not visible.
      makeZeroForegroundOpacityHalf(scene);
    }
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPlugin::showVolumeInForeground()
{
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  vtkKivoScene* scene = handler->kivoScene();
  if (!scene)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid Kivo scene";
    return;
  }
  const vtkIdType currentItemID = handler->currentItem();
  if (currentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid current item";
    return;
  }
  auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(shNode->GetItemDataNode(currentItemID));
  if (!volume)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to get current item as a volume node";
    return;
  }
  // The background keeps its volume, so the current item is laid over what is already shown.
  this->showVolumeInAllViews(volume, LayerForeground);
  // Comes after the assignment and touches only views whose foreground is fully transparent; an
  // opacity of 0.3 is kept.
  makeZeroForegroundOpacityHalf(scene);
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyVolumesPlugin::visibilityContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyVolumesPlugin);
  return QList<QAction*>() << d->ShowVolumesInBranchAction << d->ShowVolumeInForegroundAction
                           << d->ResetFieldOfViewOnShowAction << d->ResetViewOrientationOnShowAction
                           << d->ShowColorLegendAction;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPlugin::showVisibilityContextMenuActionsForItem(vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyVolumesPlugin);
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid input item";
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  // This test and the one for folders below are independent; each makes its own actions visible
  // and neither hides any.
  if (this->canOwnSubjectHierarchyItem(itemID) != 0.0)
  {
    d->ShowVolumeInForegroundAction->setVisible(true);
    // The check boxes mirror the settings; that is no change of them
    for (auto action : { std::make_pair(d->ResetFieldOfViewOnShowAction, true),
                         std::make_pair(d->ResetViewOrientationOnShowAction, false) })
    {
      const QSignalBlocker blocker(action.first);
      // The flag in the pair selects which setting is read, true for field of view and false for
      // orientation. With signals unblocked, the slot would write the value straight back to the
      // settings.
      action.first->setChecked(action.second ? d->resetFieldOfViewOnShow()
                                             : d->resetViewOrientationOnShow());
      action.first->setVisible(true);
    }
  }
  if (shNode->IsItemLevel(itemID, "Patient") || shNode->IsItemLevel(itemID, "Study") ||
      shNode->IsItemLevel(itemID, "Folder"))
  {
    d->ShowVolumesInBranchAction->setVisible(true);
  }
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyVolumesPlugin::viewContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyVolumesPlugin);
  return QList<QAction*>() << d->VolumeDisplayPresetAction << d->ShowColorLegendAction;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPlugin::showViewContextMenuActionsForItem(vtkIdType itemID,
                                                                            QVariantMap eventData)
{
  Q_D(qOrvexSubjectHierarchyVolumesPlugin);
  // Hidden first, so every early return below leaves the presets out of the menu.
  d->VolumeDisplayPresetAction->setVisible(false);
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyPluginHandler::instance()->subjectHierarchyNode();
  vtkKivoScene* scene = shNode ? shNode->GetScene() : nullptr;
  if (!scene)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to access subject hierarchy node";
    return;
  }
  // Goes on only for the scene item together with the ID of a view, which the event data has to
  // supply.
  if (itemID != shNode->GetSceneItemID() || !eventData.contains("ViewNodeID"))
  {
    return;
  }
  // The temporary byte array lives until the end of this statement, long enough for the lookup;
  // its pointer must not be stored.
  auto* sliceNode = vtkKivoSliceNode::SafeDownCast(
    scene->GetNodeByID(eventData.value("ViewNodeID").toString().toUtf8().constData()));
  vtkKivoApplicationLogic* appLogic = applicationLogic();
  vtkKivoSliceLogic* sliceLogic =
    sliceNode && appLogic ? appLogic->GetSliceLogic(sliceNode) : nullptr;
  // Reached for views that are not slice views as well, so it is no error.
  if (!sliceLogic)
  {
    return;
  }
  const QVariantList worldPosition = eventData.value("WorldPosition").toList();
  double position[3] = { 0.0, 0.0, 0.0 };
  // Exactly three coordinates are needed. The loop stops at the first that is no number: in a list
  // such as 1, x, 3 the second fails and the third is not read.
  bool valid = worldPosition.size() == 3;
  for (int i = 0; valid && i < 3; ++i)
  {
    position[i] = worldPosition[i].toDouble(&valid);
  }
  if (!valid)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid world position";
    return;
  }
  // Replaces the volume of the previous menu. The weak pointer turns null if the volume is deleted
  // before an entry is chosen, which the slots test for.
  d->SelectedVolumeNode = sliceLogic->GetLayerVolumeNode(
    sliceLogic->GetEditableLayerAtWorldPosition(position, true, true));
  vtkKivoVolumeNode* volume = d->SelectedVolumeNode;

  vtkOrvexVolumesLogic* logic = volumesLogic();
  if (volume && logic && d->PresetSubmenu)
  {
    auto* displayNode = vtkKivoScalarVolumeDisplayNode::SafeDownCast(volume->GetDisplayNode());
    // Without a scalar display node the count is 0 and the entries for stored presets are all
    // hidden.
    const int presetCount = displayNode ? displayNode->GetNumberOfWindowLevelPresets() : 0;
    const QString appliedPresetId = QString::fromStdString(
      logic->GetAppliedVolumeDisplayPresetId(volume->GetVolumeDisplayNode()));
    const QString prefix(DISPLAY_NODE_PRESET_PREFIX);
    for (QAction* entry : d->PresetEntries)
    {
      const QString presetId = entry->objectName();
      if (presetId.startsWith(prefix))
      {
        // The digits after the prefix are the index: the name with a 2 at its end gives preset 2,
        // which is hidden if the display node has two presets, 0 and 1.
        const int index = presetId.mid(prefix.size()).toInt();
        if (!displayNode || index >= presetCount)
        {
          entry->setVisible(false);
          continue;
        }
        const double window = displayNode->GetWindowPreset(index);
        const double level = displayNode->GetLevelPreset(index);
        // The text is rebuilt for every menu, as it depends on the volume: window 350 and level 40
        // give "Default (WW=350, WL=40)".
        entry->setText(tr("Default (WW=%1, WL=%2)").arg(window).arg(level));
        // The values have to match exactly, so a slight adjustment by the user removes the mark.
        // Automatic mode has its own entry and excludes this one even when the numbers agree.
        entry->setChecked(displayNode->GetWindow() == window && displayNode->GetLevel() == level &&
                          !displayNode->GetAutoWindowLevel());
        entry->setVisible(true);
      }
      else if (presetId == PRESET_AUTO)
      {
        entry->setChecked(displayNode && displayNode->GetAutoWindowLevel());
      }
      else
      {
        // The group is exclusive and these entries come last, so if a stored preset and one of the
        // logic both match, the latter keeps the mark.
        entry->setChecked(presetId == appliedPresetId);
      }
    }
  }

  {
    // Showing the current state is no switching of the legend
    const QSignalBlocker blocker(d->ShowColorLegendAction);
    if (volume && colorLogicExists())
    {
      vtkKivoColorLegendDisplayNode* legend = vtkOrvexColorLogic::GetColorLegendDisplayNode(volume);
      d->ShowColorLegendAction->setVisible(
        volume->GetDisplayNode() && volume->GetDisplayNode()->IsA("vtkKivoVolumeDisplayNode"));
      // Asks for the visibility in this slice view, not in general. A volume without a legend
      // gives an unchecked box, and none is created here.
      d->ShowColorLegendAction->setChecked(legend && legend->GetVisibility(sliceNode->GetID()));
    }
    else
    {
      d->ShowColorLegendAction->setVisible(false);
      d->ShowColorLegendAction->setChecked(false);
    }
  }
  // Depends on the volume alone; its entries were updated above if the logic and the submenu
  // exist.
  d->VolumeDisplayPresetAction->setVisible(volume != nullptr);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPlugin::setVolumePreset(const QString& presetId)
{
  Q_D(qOrvexSubjectHierarchyVolumesPlugin);
  // Null if no volume was found for the last menu or if it has been deleted since.
  vtkKivoVolumeNode* volume = d->SelectedVolumeNode;
  if (!volume)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << " failed: invalid volume";
    return;
  }
  const QString prefix(DISPLAY_NODE_PRESET_PREFIX);
  // These names are settled on the display node itself; every other ID is passed to the Volumes
  // logic.
  if (presetId.startsWith(prefix) || presetId == PRESET_AUTO)
  {
    auto* displayNode = vtkKivoScalarVolumeDisplayNode::SafeDownCast(volume->GetDisplayNode());
    if (!displayNode)
    {
      qCritical().noquote().nospace() << Q_FUNC_INFO << " failed: volume display node is invalid";
      return;
    }
    if (presetId == PRESET_AUTO)
    {
      displayNode->AutoWindowLevelOn();
      return;
    }
    // A name without index, or an index of no stored preset, would read outside the presets
    bool isNumber = false;
    // toInt() returns 0 for text that is no number, so without the flag a bare prefix would be
    // taken for preset 0.
    const int index = presetId.mid(prefix.size()).toInt(&isNumber);
    if (!isNumber || index < 0 || index >= displayNode->GetNumberOfWindowLevelPresets())
    {
      qWarning().noquote().nospace()
        << Q_FUNC_INFO << " failed: the volume's display node has no window/level preset '"
        << presetId << "'";
      return;
    }
    displayNode->SetWindowLevelFromPreset(index);
    return;
  }
  vtkOrvexVolumesLogic* logic = volumesLogic();
  if (!logic)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << " failed: volumes module logic is not available";
    return;
  }
  logic->ApplyVolumeDisplayPreset(volume->GetVolumeDisplayNode(), presetId.toStdString());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPlugin::toggleVisibilityForCurrentItem(bool on)
{
  Q_D(qOrvexSubjectHierarchyVolumesPlugin);
  // Works on the volume recorded by the slice view's menu, not on the item that is current in the
  // hierarchy.
  vtkKivoVolumeNode* volume = d->SelectedVolumeNode;
  vtkKivoDisplayNode* displayNode = volume ? volume->GetDisplayNode() : nullptr;
  // A legend needs the colours of a colour node, so without one nothing is done.
  if (!displayNode || !displayNode->GetColorNode())
  {
    return;
  }
  vtkKivoColorLegendDisplayNode* legend =
    on ? vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(displayNode)
       : vtkOrvexColorLogic::GetColorLegendDisplayNode(displayNode);
  if (legend)
  {
    const int wasModifying = legend->StartModify();
    legend->SetVisibility(on);
    // Mode 1 marks the legend as switched off by choice, and the show and hide methods pass over
    // it until it is switched on here again.
    legend->SetShowMode(on ? 0 : 1);
    legend->EndModify(wasModifying);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPlugin::onLayoutChanged(int layout)
{
  Q_UNUSED(layout);
  // The layout number is of no use, because the other overload goes through all composite nodes of
  // the scene.
  this->onLayoutChanged();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPlugin::onLayoutChanged()
{
  Q_D(qOrvexSubjectHierarchyVolumesPlugin);
  vtkKivoScene* scene = qOrvexSubjectHierarchyPluginHandler::instance()->kivoScene();
  if (!scene)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid Kivo scene";
    return;
  }
  for (vtkKivoSliceCompositeNode* compositeNode : sliceCompositeNodes(scene))
  {
    // The slot runs after every layout change, and the unique connection keeps a node that is
    // already observed from being connected twice. Nodes that came with the new layout are added.
    d->CompositeNodeObserver->addConnection(compositeNode, vtkCommand::ModifiedEvent, this,
                                            SLOT(onSliceCompositeNodeModified()), 0.0,
                                            Qt::UniqueConnection);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPlugin::onSliceCompositeNodeModified()
{
  vtkKivoScene* scene = qOrvexSubjectHierarchyPluginHandler::instance()->kivoScene();
  if (!scene)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid Kivo scene";
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyPluginHandler::instance()->subjectHierarchyNode();
  if (!shNode)
  {
    // The hierarchy node is missing for a while when the scene is closed or restored
    const int states = scene->GetStates();
    // Compared with the full value, so that a state made up of several bits counts only when all
    // of them are set.
    const bool closing = (states & vtkKivoScene::CloseState) == vtkKivoScene::CloseState;
    const bool restoring = (states & vtkKivoScene::RestoreState) == vtkKivoScene::RestoreState;
    if (!closing && !restoring)
    {
      qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to access subject hierarchy node";
    }
    // Nothing can be refreshed without the hierarchy node; the state test above decides only
    // whether its absence is reported.
    return;
  }
  std::vector<vtkKivoNode*> volumes;
  scene->GetNodesByClass("vtkKivoScalarVolumeNode", volumes);
  // The signal does not say which volume entered or left a layer, so every scalar volume in the
  // scene is refreshed.
  for (vtkKivoNode* volume : volumes)
  {
    const vtkIdType itemID = shNode->GetItemByDataNode(volume);
    // Volumes that have no item in the hierarchy are passed over.
    if (itemID != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
    {
      shNode->ItemModified(itemID);
    }
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPlugin::toggleResetFieldOfViewOnShowAction(bool checked)
{
  // No copy is kept in memory: the next volume shown reads the setting again and follows the new
  // value.
  QSettings().setValue(ResetFieldOfViewKey, checked);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyVolumesPlugin::toggleResetViewOrientationOnShowAction(bool checked)
{
  QSettings().setValue(ResetViewOrientationKey, checked);
}

//-----------------------------------------------------------------------------
qKivoSliceWidget* qOrvexSubjectHierarchyVolumesPlugin::sliceWidgetForSliceCompositeNode(
  vtkKivoSliceCompositeNode* compositeNode)
{
  // Null when the application is of another kind or has no layout manager. The caller then shows
  // the volume without resetting the slice.
  qOrvexApplication* application = qOrvexApplication::application();
  qOrvexLayoutManager* layoutManager = application ? application->layoutManager() : nullptr;
  if (!layoutManager)
  {
    return nullptr;
  }
  for (const QString& name : layoutManager->sliceViewNames())
  {
    qKivoSliceWidget* sliceWidget = layoutManager->sliceWidget(name);
    // Compares the node pointers themselves, so the widget found is the one that uses this very
    // composite node.
    if (sliceWidget && sliceWidget->kivoSliceCompositeNode() == compositeNode)
    {
      return sliceWidget;
    }
  }
  // No slice view of the layout manager uses the node, although the scene may still contain it.
  return nullptr;
}

#include "moc_qOrvexSubjectHierarchyVolumesPlugin.cpp"
