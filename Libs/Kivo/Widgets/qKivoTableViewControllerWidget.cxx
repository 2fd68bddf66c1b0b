/*
 * Connects the controls of a table view's bar to two targets: the edit, copy, paste and plot
 * controls call the table view, while the table selector and the lock button write to the view
 * node and the table node directly. State comes back the other way: updateWidgetFromKivo() looks
 * up the view node's table in the scene, observes its ModifiedEvent and sets the controls from it,
 * with signals blocked wherever a change would be written back. Both directions share the current
 * table and the table view pointer. The view must be given with setTableView() before a command
 * can do more than log a warning.
 */
#include "qKivoTableViewControllerWidget.h"
#include "qKivoViewControllerBar_p.h"

#include "qKivoTableView.h"
#include "ui_qKivoTableViewControllerWidget.h"

#include "ctkPopupWidget.h"

#include <QAction>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <vtkCommand.h>
#include <vtkKivoScene.h>
#include <vtkKivoTableNode.h>
#include <vtkKivoTableViewNode.h>
#include <vtkWeakPointer.h>

//----------------------------------------------------------------------------
class qKivoTableViewControllerWidgetPrivate
  : public qKivoViewControllerBarPrivate
  , public Ui_qKivoTableViewControllerWidget
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qKivoTableViewControllerWidget);

public:
  typedef qKivoViewControllerBarPrivate Superclass;
  explicit qKivoTableViewControllerWidgetPrivate(qKivoTableViewControllerWidget& object)
    : Superclass(object)
  {
  }

  // Called from the public widget's constructor body, not from the constructor here, because the
  // widget behind the reference is not yet built at that point.
  void init() override;
  void setupPopupUi() override;

  /// Follows the table's changes instead of the previous table's, and keeps it.
  void setTableNode(vtkKivoTableNode* tableNode);
  /// Runs the command on the table view; without one, the warning of the calling slot.
  template<class... Args>
  void forward(const char* slotName, void (qKivoTableView::*command)(Args...), Args... args);

  // The table whose ModifiedEvent the bar currently observes. The weak pointer does not keep the
  // table alive and turns null when it is deleted, so test it before each use. Change it only
  // through setTableNode(), which moves the observation along with it.
  vtkWeakPointer<vtkKivoTableNode> TableNode;
  // Receiver of the forwarded commands, null until setTableView() is called. It is a plain
  // pointer, so whoever sets it must keep the view alive or set null before the view goes.
  qKivoTableView* TableView = nullptr;
  // The three actions are created in setupPopupUi() and are children of this object, which deletes
  // them.
  QAction* CopyAction = nullptr;
  QAction* PasteAction = nullptr;
  QAction* PlotAction = nullptr;

public Q_SLOTS:
  // These slots are connected by name through SIGNAL and SLOT strings, so a renamed slot or
  // changed parameter still compiles and fails only at run time, with a Qt warning.
  void onTableNodeSelected(vtkKivoNode* node);
  void onLockTableButtonClicked();
  void insertColumn();
  void deleteColumn();
  void insertRow();
  void deleteRow();
  void setFirstRowLocked(bool locked);
  void setFirstColumnLocked(bool locked);
  void copySelection();
  void pasteSelection();
  void plotSelection();
};

//----------------------------------------------------------------------------
void qKivoTableViewControllerWidgetPrivate::init()
{
  this->Superclass::init();
  // Placeholder text, replaced by the view node's layout label on the first refresh that has both
  // a view node and a scene.
  this->ViewLabel->setText("1");
  // The stretch takes the spare width, so what was added to the layout before it stays packed at
  // the start of the bar.
  this->BarLayout->addStretch(1);
  this->setColor(QColor("#e1ba3c"));
}

//----------------------------------------------------------------------------
void qKivoTableViewControllerWidgetPrivate::setupPopupUi()
{
  Q_Q(qKivoTableViewControllerWidget);
  this->Superclass::setupPopupUi();
  this->PopupWidget->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  this->setupUi(this->PopupWidget);

  auto makeAction =
    [this, q](const char* icon, const QString& toolTip, QKeySequence::StandardKey key)
  {
    QAction* action = new QAction(QIcon(icon), toolTip, this);
    action->setToolTip(toolTip);
    action->setShortcut(key);
    // The keys work wherever the focus is inside the bar.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Adding the action to the whole bar gives its shortcut that scope. Attached only to its
    // button, the key would work only while that button has the focus.
    q->addAction(action);
    return action;
  };
  this->CopyAction = makeAction(":Icons/Medium/OrvexEditCopy.png",
                                qKivoTableViewControllerWidget::tr("Copy"), QKeySequence::Copy);
  this->PasteAction = makeAction(":Icons/Medium/OrvexEditPaste.png",
                                 qKivoTableViewControllerWidget::tr("Paste"), QKeySequence::Paste);
  this->PlotAction = makeAction(":Icons/Medium/OrvexInteractivePlotting.png",
                                qKivoTableViewControllerWidget::tr(
                                  "Generate an Interactive Plot based on user-selection of the "
                                  "columns of the table."),
                                QKeySequence::Print);

  QObject::connect(this->tableComboBox, SIGNAL(currentNodeChanged(vtkKivoNode*)), this,
                   SLOT(onTableNodeSelected(vtkKivoNode*)));
  QObject::connect(this->LockTableButton, SIGNAL(clicked()), this,
                   SLOT(onLockTableButtonClicked()));
  QObject::connect(this->ColumnInsertButton, SIGNAL(clicked()), this, SLOT(insertColumn()));
  QObject::connect(this->ColumnDeleteButton, SIGNAL(clicked()), this, SLOT(deleteColumn()));
  QObject::connect(this->RowInsertButton, SIGNAL(clicked()), this, SLOT(insertRow()));
  QObject::connect(this->RowDeleteButton, SIGNAL(clicked()), this, SLOT(deleteRow()));
  // toggled() also fires when code changes the check state, not just on a user's click. This is
  // why updateWidgetFromKivo() blocks the signals of both header buttons before it sets them.
  QObject::connect(this->LockFirstRowButton, SIGNAL(toggled(bool)), this,
                   SLOT(setFirstRowLocked(bool)));
  QObject::connect(this->LockFirstColumnButton, SIGNAL(toggled(bool)), this,
                   SLOT(setFirstColumnLocked(bool)));
  // With a default action the button takes its icon, tool tip and enabled state from the action,
  // and a click triggers it. Button and key thus share the one connection to triggered().
  this->CopyButton->setDefaultAction(this->CopyAction);
  QObject::connect(this->CopyAction, SIGNAL(triggered()), this, SLOT(copySelection()));
  this->PasteButton->setDefaultAction(this->PasteAction);
  QObject::connect(this->PasteAction, SIGNAL(triggered()), this, SLOT(pasteSelection()));
  this->PlotButton->setDefaultAction(this->PlotAction);
  QObject::connect(this->PlotAction, SIGNAL(triggered()), this, SLOT(plotSelection()));
  QObject::connect(q, SIGNAL(kivoSceneChanged(vtkKivoScene*)), this->tableComboBox,
                   SLOT(setKivoScene(vtkKivoScene*)));

  this->onTableNodeSelected(nullptr);
}

//----------------------------------------------------------------------------
void qKivoTableViewControllerWidgetPrivate::setTableNode(vtkKivoTableNode* tableNode)
{
  Q_Q(qKivoTableViewControllerWidget);
  // Must run before TableNode is overwritten, since the old pointer is needed to drop the previous
  // table's observation. A null table leaves nothing observed.
  q->qvtkReconnect(this->TableNode, tableNode, vtkCommand::ModifiedEvent,
                   SLOT(updateWidgetFromKivo()));
  this->TableNode = tableNode;
}

//----------------------------------------------------------------------------
template<class... Args>
void qKivoTableViewControllerWidgetPrivate::forward(const char* slotName,
                                                    void (qKivoTableView::*command)(Args...),
                                                    Args... args)
{
  // The argument types are deduced both from the command and from the values passed, and the two
  // must agree exactly: setFirstRowLocked takes a bool, so a bool has to be passed, not an int.
  // The slot name serves only the warning text.
  if (!this->TableView)
  {
    qWarning().nospace() << "qKivoTableViewControllerWidgetPrivate::" << slotName
                         << " failed: TableView is invalid";
    return;
  }
  (this->TableView->*command)(args...);
}

//----------------------------------------------------------------------------
void qKivoTableViewControllerWidgetPrivate::onTableNodeSelected(vtkKivoNode* node)
{
  Q_Q(qKivoTableViewControllerWidget);
  vtkKivoTableViewNode* viewNode = q->kivoTableViewNode();
  // Choosing the table already shown changes nothing, so the view node is not written again.
  // Choosing no table while one is shown does get past this test and clears the reference.
  if (!viewNode || node == this->TableNode)
  {
    return;
  }
  // A node of another type casts to null and is handled like choosing no table: the observation
  // ends and the view node gets a null ID.
  this->setTableNode(vtkKivoTableNode::SafeDownCast(node));
  viewNode->SetTableNodeID(this->TableNode ? this->TableNode->GetID() : nullptr);
  // Reads the reference just written back from the view node, so the buttons follow the new
  // table's lock and header state.
  q->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
void qKivoTableViewControllerWidgetPrivate::onLockTableButtonClicked()
{
  // The button is disabled while no table is shown, but the weak pointer can also turn null
  // between two refreshes when the table is deleted.
  if (!this->TableNode)
  {
    qWarning() << "qKivoTableViewControllerWidgetPrivate::onLockTableButtonClicked failed: "
                  "tableNode is invalid";
    return;
  }
  // The table's change refreshes the button.
  this->TableNode->SetLocked(!this->TableNode->GetLocked());
}

//----------------------------------------------------------------------------
void qKivoTableViewControllerWidgetPrivate::insertColumn()
{
  this->forward("insertColumn", &qKivoTableView::insertColumn);
}

//----------------------------------------------------------------------------
void qKivoTableViewControllerWidgetPrivate::deleteColumn()
{
  this->forward("deleteColumn", &qKivoTableView::deleteColumn);
}

//----------------------------------------------------------------------------
void qKivoTableViewControllerWidgetPrivate::insertRow()
{
  this->forward("insertRow", &qKivoTableView::insertRow);
}

//----------------------------------------------------------------------------
void qKivoTableViewControllerWidgetPrivate::deleteRow()
{
  this->forward("deleteRow", &qKivoTableView::deleteRow);
}

//----------------------------------------------------------------------------
void qKivoTableViewControllerWidgetPrivate::copySelection()
{
  this->forward("copySelection", &qKivoTableView::copySelection);
}

//----------------------------------------------------------------------------
void qKivoTableViewControllerWidgetPrivate::pasteSelection()
{
  this->forward("pasteSelection", &qKivoTableView::pasteSelection);
}

//----------------------------------------------------------------------------
void qKivoTableViewControllerWidgetPrivate::plotSelection()
{
  this->forward("plotSelection", &qKivoTableView::plotSelection);
}

//----------------------------------------------------------------------------
void qKivoTableViewControllerWidgetPrivate::setFirstRowLocked(bool locked)
{
  // Passes on the button's new state rather than toggling, so the view ends up with what the
  // button shows.
  this->forward("setFirstRowLocked", &qKivoTableView::setFirstRowLocked, locked);
}

//----------------------------------------------------------------------------
void qKivoTableViewControllerWidgetPrivate::setFirstColumnLocked(bool locked)
{
  this->forward("setFirstColumnLocked", &qKivoTableView::setFirstColumnLocked, locked);
}

//----------------------------------------------------------------------------
qKivoTableViewControllerWidget::qKivoTableViewControllerWidget(QWidget* parent)
  : Superclass(new qKivoTableViewControllerWidgetPrivate(*this), parent)
{
  // The private object is created before the base class is constructed and may only keep the
  // reference until then. Setup that uses the widget therefore waits for init() here.
  Q_D(qKivoTableViewControllerWidget);
  d->init();
}

//----------------------------------------------------------------------------
qKivoTableViewControllerWidget::~qKivoTableViewControllerWidget()
{
  // Lets go of the scene while the private object and the table selector still exist. With a null
  // scene, setKivoScene() skips the refresh.
  this->setKivoScene(nullptr);
}

//----------------------------------------------------------------------------
vtkKivoTableViewNode* qKivoTableViewControllerWidget::kivoTableViewNode() const
{
  return vtkKivoTableViewNode::SafeDownCast(this->kivoViewNode());
}

//----------------------------------------------------------------------------
void qKivoTableViewControllerWidget::setViewLabel(const QString& newViewLabel)
{
  // The cast makes a view node of another kind count as missing. Q_FUNC_INFO hands the helper this
  // method's name, so that a report can point to the caller.
  qKivoTableViewControllerWidgetPrivate::setLayoutLabel(this->kivoTableViewNode(), newViewLabel,
                                                        Q_FUNC_INFO);
}

//----------------------------------------------------------------------------
QString qKivoTableViewControllerWidget::viewLabel() const
{
  return qKivoTableViewControllerWidgetPrivate::layoutLabel(this->kivoTableViewNode(), Q_FUNC_INFO);
}

//----------------------------------------------------------------------------
void qKivoTableViewControllerWidget::setKivoScene(vtkKivoScene* newScene)
{
  Q_D(qKivoTableViewControllerWidget);
  // The refresh needs a scene to look up the table, so it is skipped for a null one, where
  // updateWidgetFromKivo() would return at once anyway.
  if (d->takeKivoScene(newScene, SLOT(updateWidgetFromKivo()), { d->tableComboBox }) && newScene)
  {
    this->updateWidgetFromKivo();
  }
}

//----------------------------------------------------------------------------
void qKivoTableViewControllerWidget::setTableView(qKivoTableView* TableView)
{
  Q_D(qKivoTableViewControllerWidget);
  // Only stores the pointer: nothing is connected or refreshed, and null makes later commands end
  // in a warning.
  d->TableView = TableView;
}

//----------------------------------------------------------------------------
void qKivoTableViewControllerWidget::setKivoTableViewNode(vtkKivoTableViewNode* tableViewNode)
{
  this->setKivoViewNode(tableViewNode);
}

//----------------------------------------------------------------------------
void qKivoTableViewControllerWidget::updateWidgetFromKivoView()
{
  this->Superclass::updateWidgetFromKivoView();
  this->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
void qKivoTableViewControllerWidget::updateWidgetFromKivo()
{
  Q_D(qKivoTableViewControllerWidget);
  vtkKivoTableViewNode* viewNode = this->kivoTableViewNode();
  vtkKivoScene* scene = this->kivoScene();
  // Without a view node or a scene the table cannot be looked up, and the controls keep their last
  // state.
  if (!viewNode || !scene)
  {
    return;
  }
  d->ViewLabel->setText(QString::fromUtf8(viewNode->GetLayoutLabel()));

  const char* tableNodeID = viewNode->GetTableNodeID();
  // The table is looked up by ID on each refresh. A missing ID, an ID the scene does not know and
  // a node of another type all give null, which is shown as no table.
  vtkKivoTableNode* tableNode =
    vtkKivoTableNode::SafeDownCast(tableNodeID ? scene->GetNodeByID(tableNodeID) : nullptr);
  {
    // Showing the view node never writes its table reference back, even when the selector
    // does not list that table (yet).
    const QSignalBlocker blocker(d->tableComboBox);
    d->tableComboBox->setCurrentNodeID(tableNode ? QString::fromUtf8(tableNode->GetID())
                                                 : QString());
  }
  // Makes the observed table match the view node's again, which the comparison in
  // onTableNodeSelected() relies on to recognise an unchanged choice.
  d->setTableNode(tableNode);

  // No table disables all the controls set below. A locked table leaves the lock button and
  // copying enabled but turns off pasting and the edit frame; an unlocked one enables them all.
  // The lock button must not depend on this flag, or a locked table could not be unlocked from the
  // bar.
  const bool editable = tableNode && !tableNode->GetLocked();
  d->LockTableButton->setEnabled(tableNode);
  d->CopyAction->setEnabled(tableNode);
  d->CopyButton->setEnabled(tableNode);
  d->PasteAction->setEnabled(editable);
  d->PasteButton->setEnabled(editable);
  d->EditControlsFrame->setEnabled(editable);
  // Without a table there is no state to read, so the lock icon and the header buttons keep their
  // last look.
  if (!tableNode)
  {
    return;
  }

  if (tableNode->GetLocked())
  {
    // The icon shows the present state, while the tool tip says what a click will do.
    d->LockTableButton->setIcon(QIcon(":Icons/Medium/OrvexLock.png"));
    d->LockTableButton->setToolTip(tr("Click to unlock this table so that values can be modified"));
  }
  else
  {
    d->LockTableButton->setIcon(QIcon(":Icons/Medium/OrvexUnlock.png"));
    d->LockTableButton->setToolTip(
      tr("Click to lock this table to prevent modification of the values in the user interface"));
  }

  if (d->LockFirstRowButton->isChecked() != tableNode->GetUseColumnNameAsColumnHeader())
  {
    // Without the blocker, setChecked() would emit toggled() and send the value just read back to
    // the table view as if the user had clicked. For example, a checked button over a table whose
    // flag is false is unchecked here and no command runs.
    const QSignalBlocker blocker(d->LockFirstRowButton);
    d->LockFirstRowButton->setChecked(tableNode->GetUseColumnNameAsColumnHeader());
  }
  if (d->LockFirstColumnButton->isChecked() != tableNode->GetUseFirstColumnAsRowHeader())
  {
    // The column button needs its own blocker for the same reason, as its toggled() leads to
    // setFirstColumnLocked().
    const QSignalBlocker blocker(d->LockFirstColumnButton);
    d->LockFirstColumnButton->setChecked(tableNode->GetUseFirstColumnAsRowHeader());
  }
}

#include "moc_qKivoTableViewControllerWidget.cpp"
#include "qKivoTableViewControllerWidget.moc"
