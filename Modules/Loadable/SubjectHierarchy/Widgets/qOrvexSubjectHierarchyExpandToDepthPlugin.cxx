/*
 * Offers a submenu of tree levels on the scene item and expands the current tree view to the level
 * picked. The menu is built once, in init(), and all level actions share one slot. The level
 * travels as the action's text: the slot finds the action that triggered it through sender() and
 * turns its label back into a number. The tree view is fetched from the plug-in handler at that
 * moment, so the plug-in keeps no pointer to any view.
 */
#include "qOrvexSubjectHierarchyExpandToDepthPlugin.h"

#include "qKivoSubjectHierarchyTreeView.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "vtkKivoSubjectHierarchyNode.h"

#include <QAction>
#include <QDebug>
#include <QMenu>

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyExpandToDepthPluginPrivate : public QObject
{
  Q_DECLARE_PUBLIC(qOrvexSubjectHierarchyExpandToDepthPlugin);

protected:
  qOrvexSubjectHierarchyExpandToDepthPlugin* const q_ptr;

public:
  qOrvexSubjectHierarchyExpandToDepthPluginPrivate(
    qOrvexSubjectHierarchyExpandToDepthPlugin& object)
    : q_ptr(&object)
  {
  }
  // The private object is destroyed with the plug-in's members, before the QObject base deletes
  // its child actions, so ExpandToDepthAction still exists here. The pointer is used unchecked,
  // which relies on init() having run.
  ~qOrvexSubjectHierarchyExpandToDepthPluginPrivate() override
  {
    // The level menu has no Qt parent
    delete this->ExpandToDepthAction->menu();
  }
  void init();

  QAction* ExpandToDepthAction = nullptr;
};

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyExpandToDepthPluginPrivate::init()
{
  Q_Q(qOrvexSubjectHierarchyExpandToDepthPlugin);
  this->ExpandToDepthAction =
    new QAction(qKivoSubjectHierarchyTreeView::tr("Expand tree to level..."), q);
  // The position comes to 100 + 10 x 0.01 = 100.1, just above the base value of the folder
  // section.
  q->setActionPosition(this->ExpandToDepthAction,
                       qOrvexSubjectHierarchyAbstractPlugin::SectionFolder, 10);
  // A QMenu accepts only a widget as parent and the plug-in is a plain QObject; setMenu() does not
  // take ownership either, hence the delete in the destructor.
  auto* levelMenu = new QMenu();
  this->ExpandToDepthAction->setMenu(levelMenu);
  // Each string is both the visible label and the value the slot parses, so it must stay a plain
  // decimal number and is not translated.
  for (const char* level : { "1", "2", "3", "4" })
  {
    auto* levelAction = new QAction(QString::fromLatin1(level), q);
    QObject::connect(levelAction, &QAction::triggered, q,
                     &qOrvexSubjectHierarchyExpandToDepthPlugin::expandToDepthFromContextMenu);
    levelMenu->addAction(levelAction);
  }
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyExpandToDepthPlugin::qOrvexSubjectHierarchyExpandToDepthPlugin(
  QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchyExpandToDepthPluginPrivate(*this))
{
  this->m_Name = QStringLiteral("ExpandToDepth");
  Q_D(qOrvexSubjectHierarchyExpandToDepthPlugin);
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyExpandToDepthPlugin::~qOrvexSubjectHierarchyExpandToDepthPlugin() = default;

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyExpandToDepthPlugin::sceneContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyExpandToDepthPlugin);
  return { d->ExpandToDepthAction };
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyExpandToDepthPlugin::showContextMenuActionsForItem(vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyExpandToDepthPlugin);
  vtkKivoSubjectHierarchyNode* shNode =
    qOrvexSubjectHierarchyExpandToDepthPlugin::subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  // Other items leave the action as it is, so it must have been hidden before this call.
  if (itemID == shNode->GetSceneItemID())
  {
    d->ExpandToDepthAction->setVisible(true);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyExpandToDepthPlugin::expandToDepthFromContextMenu()
{
  // sender() is set only while a signal is being delivered; a direct call of this slot ends in the
  // message below.
  auto* levelAction = qobject_cast<QAction*>(this->sender());
  if (!levelAction)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Unable to get sender action";
    return;
  }
  // The label "3" gives depth 3; text that is not a number would give 0.
  const int depth = levelAction->text().toInt();
  // Without a current tree view the click has no effect and nothing is logged.
  if (qKivoSubjectHierarchyTreeView* treeView =
        qOrvexSubjectHierarchyPluginHandler::instance()->currentTreeView())
  {
    treeView->expandToDepth(depth);
  }
}
