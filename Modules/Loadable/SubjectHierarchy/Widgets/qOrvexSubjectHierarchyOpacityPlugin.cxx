/*
 * Adds an opacity slider to the visibility context menu and writes its value to the display node
 * of the current item. When the menu is prepared for an item,
 * showVisibilityContextMenuActionsForItem() copies the item's opacity into the slider with signals
 * blocked; moving the slider then runs setOpacityForCurrentItem(), which writes it back. The two
 * take their item from different places, the first from its argument and the second from the
 * plug-in handler, so the handler's current item has to be the one the menu was opened for.
 */
#include "qOrvexSubjectHierarchyOpacityPlugin.h"

#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "vtkKivoDisplayableNode.h"
#include "vtkKivoDisplayNode.h"
#include "vtkKivoSubjectHierarchyNode.h"

#include <ctkDoubleSlider.h>

#include <QAction>
#include <QDebug>
#include <QMenu>
#include <QSignalBlocker>
#include <QWidgetAction>

namespace
{
/// The display node of the item's data node: that of a displayable node, or the data node
/// itself when it is a display node; null otherwise.
vtkKivoDisplayNode* displayNodeOfItem(vtkKivoSubjectHierarchyNode* shNode, vtkIdType itemID)
{
  vtkKivoNode* dataNode = shNode->GetItemDataNode(itemID);
  // SafeDownCast() gives null for a null pointer as well as for another type, so an item without a
  // data node ends as null here and callers need to test only the result.
  if (auto* displayable = vtkKivoDisplayableNode::SafeDownCast(dataNode))
  {
    return displayable->GetDisplayNode();
  }
  return vtkKivoDisplayNode::SafeDownCast(dataNode);
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyOpacityPluginPrivate : public QObject
{
  Q_DECLARE_PUBLIC(qOrvexSubjectHierarchyOpacityPlugin);

protected:
  qOrvexSubjectHierarchyOpacityPlugin* const q_ptr;

public:
  qOrvexSubjectHierarchyOpacityPluginPrivate(qOrvexSubjectHierarchyOpacityPlugin& object);
  ~qOrvexSubjectHierarchyOpacityPluginPrivate() override;
  void init();

  QAction* OpacityAction = nullptr;
  // Built without a Qt parent, so the destructor has to delete it; the action, by contrast, is a
  // child of the plug-in.
  QMenu* OpacityMenu = nullptr;
  ctkDoubleSlider* OpacitySlider = nullptr;
};

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyOpacityPluginPrivate::qOrvexSubjectHierarchyOpacityPluginPrivate(
  qOrvexSubjectHierarchyOpacityPlugin& object)
  : q_ptr(&object)
{
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyOpacityPluginPrivate::~qOrvexSubjectHierarchyOpacityPluginPrivate()
{
  // The sub-menu has no Qt parent; the slider and its widget action go with it
  delete this->OpacityMenu;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyOpacityPluginPrivate::init()
{
  Q_Q(qOrvexSubjectHierarchyOpacityPlugin);
  using Plugin = qOrvexSubjectHierarchyOpacityPlugin;
  this->OpacityAction = new QAction(Plugin::tr("Opacity"), q);
  this->OpacityAction->setToolTip(Plugin::tr("Set item opacity in the sub-menu"));

  this->OpacityMenu = new QMenu(Plugin::tr("Opacity"));
  this->OpacityAction->setMenu(this->OpacityMenu);
  this->OpacitySlider = new ctkDoubleSlider(this->OpacityMenu);
  this->OpacitySlider->setOrientation(Qt::Horizontal);
  this->OpacitySlider->setRange(0.0, 1.0);
  this->OpacitySlider->setSingleStep(0.1);
  // Connected after the range is set, so nothing emitted by that setup reaches the slot. From here
  // on each unblocked value change is written to the current item.
  QObject::connect(this->OpacitySlider, &ctkDoubleSlider::valueChanged, q,
                   &Plugin::setOpacityForCurrentItem);
  auto* sliderAction = new QWidgetAction(this->OpacityMenu);
  // The slider is shown in the menu through this action, which takes ownership of it.
  sliderAction->setDefaultWidget(this->OpacitySlider);
  this->OpacityMenu->addAction(sliderAction);
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyOpacityPlugin::qOrvexSubjectHierarchyOpacityPlugin(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchyOpacityPluginPrivate(*this))
{
  this->m_Name = QStringLiteral("Opacity");
  Q_D(qOrvexSubjectHierarchyOpacityPlugin);
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyOpacityPlugin::~qOrvexSubjectHierarchyOpacityPlugin() = default;

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyOpacityPlugin::visibilityContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyOpacityPlugin);
  return { d->OpacityAction };
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyOpacityPlugin::showVisibilityContextMenuActionsForItem(vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyOpacityPlugin);
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyOpacityPlugin::subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID || itemID == shNode->GetSceneItemID())
  {
    return;
  }
  vtkKivoDisplayNode* displayNode = displayNodeOfItem(shNode, itemID);
  if (!displayNode)
  {
    d->OpacityAction->setVisible(false);
    return;
  }
  // Only reflect the item's opacity: the slider writes when the user moves it, so that opening
  // the menu never copies the previous item's opacity onto this one
  {
    // The inner scope ends the blocking right after setValue(), so the user's next move is
    // delivered again.
    QSignalBlocker blocker(d->OpacitySlider);
    d->OpacitySlider->setValue(displayNode->GetOpacity());
  }
  // The data node cannot be null here, since displayNodeOfItem() found a display node through it.
  // IsA() also matches subclasses, so these are left without the action too.
  const bool scalarVolume = shNode->GetItemDataNode(itemID)->IsA("vtkKivoScalarVolumeNode");
  d->OpacityAction->setVisible(!scalarVolume);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyOpacityPlugin::setOpacityForCurrentItem(double opacity)
{
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyOpacityPlugin::subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  // currentItem() gives the invalid ID unless exactly one item is current: with items 4 and 7
  // current, the slider writes nothing and the error below is logged.
  const vtkIdType currentItemID = handler->currentItem();
  if (currentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid current subject hierarchy item!";
    return;
  }
  // Looked up again at each change rather than kept from the opening of the menu, so a display
  // node replaced meanwhile is not written to.
  vtkKivoDisplayNode* displayNode = displayNodeOfItem(shNode, currentItemID);
  if (!displayNode)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Unable to find display node for subject hierarchy item "
      << QString::fromStdString(shNode->GetItemName(currentItemID));
    return;
  }
  displayNode->SetOpacity(opacity);
}
