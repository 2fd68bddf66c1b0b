/*
 * Builds a command-line module's panel from the description its logic gives and ties it to one
 * parameter node at a time. setup() fills the form and asks the helper, made earlier in the
 * constructor, for the widget of each visible parameter. Edits travel from the helper through
 * onValueChanged() into the node; changes of the node come back by its ModifiedEvent to
 * updateUiFromCommandLineModuleNode(). The selector decides which node is current, and
 * setCurrentCommandLineModuleNode() follows it and moves the observers. The form's pointers are
 * null before setup(), so several methods test them first.
 */
#include "qOrvexCLIModuleWidget.h"
#include "ui_qOrvexCLIModuleWidget.h"

#include "qOrvexCLIModuleUIHelper.h"
#include "vtkOrvexCLIModuleLogic.h"

#include "qOrvexAbstractCoreModule.h"

#include "ModuleDescription.h"
#include "vtkKivoCommandLineModuleNode.h"
#include "vtkKivoScene.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>

#include <vtkCommand.h>
#include <vtkWeakPointer.h>

namespace
{
QString fromUtf8(const std::string& text)
{
  // Passing the size keeps the whole string, even past a zero byte, where a conversion by pointer
  // alone would end.
  return QString::fromUtf8(text.c_str(), static_cast<int>(text.size()));
}

// Key of the node attribute that ties a parameter set to its module: setupUi() gives it to the
// selector with the module's title, and setEditedNode() and nodeEditable() compare it to decide
// whether a node belongs here.
const char CommandLineModuleAttribute[] = "CommandLineModule";
const char CommandLineModuleNodeClass[] = "vtkKivoCommandLineModuleNode";
} // namespace

//-----------------------------------------------------------------------------
class qOrvexCLIModuleWidgetPrivate
  : public QObject
  , public Ui_qOrvexCLIModuleWidget
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qOrvexCLIModuleWidget);

protected:
  qOrvexCLIModuleWidget* const q_ptr;

public:
  explicit qOrvexCLIModuleWidgetPrivate(qOrvexCLIModuleWidget& object);

  /// The form, the parameter sections, the AutoRun menu and the connections.
  virtual void setupUi(qOrvexWidget* widget);

  // Null when the panel has no logic or one of another class; callers test for that before use.
  vtkOrvexCLIModuleLogic* logic() const;
  /// The selector's current node as a parameter set; null when none.
  vtkKivoCommandLineModuleNode* selectedCommandLineModuleNode() const;
  void addParameterGroups(const ModuleDescription& description);
  void addParameterGroup(const ModuleParameterGroup& group);

public Q_SLOTS:
  void updateUiFromCommandLineModuleNode(vtkObject* commandLineModuleNode);
  void updateCommandLineModuleNodeFromUi(vtkObject* commandLineModuleNode);
  void setDefaultNodeValue(vtkKivoNode* commandLineModuleNode);
  // The second argument, named type, is the parameter's new value; it goes on unchanged to
  // setCommandLineModuleParameter().
  void onValueChanged(const QString& name, const QVariant& type);
  /// The current node goes away: the panel shows none.
  void onCommandLineModuleNodeDeleted();

public:
  qOrvexCLIModuleUIHelper* CLIModuleUIHelper = nullptr;
  // The node whose events the panel observes. It is set to a node only once the selector shows
  // that node, so slots that read the selector and code that reads this field act on the same one.
  vtkWeakPointer<vtkKivoCommandLineModuleNode> CommandLineModuleNode;
  // The four actions are null until setupUi() makes them with the AutoRun menu as parent, which
  // deletes them.
  QAction* AutoRunWhenParameterChanged = nullptr;
  QAction* AutoRunWhenInputModified = nullptr;
  QAction* AutoRunOnOtherInputEvents = nullptr;
  QAction* AutoRunCancelsRunningProcess = nullptr;
};

//-----------------------------------------------------------------------------
qOrvexCLIModuleWidgetPrivate::qOrvexCLIModuleWidgetPrivate(qOrvexCLIModuleWidget& object)
  : Ui_qOrvexCLIModuleWidget() // the form's pointers stay null until setup
  , q_ptr(&object)
{
}

//-----------------------------------------------------------------------------
vtkOrvexCLIModuleLogic* qOrvexCLIModuleWidgetPrivate::logic() const
{
  Q_Q(const qOrvexCLIModuleWidget);
  return vtkOrvexCLIModuleLogic::SafeDownCast(q->logic());
}

//-----------------------------------------------------------------------------
vtkKivoCommandLineModuleNode* qOrvexCLIModuleWidgetPrivate::selectedCommandLineModuleNode() const
{
  // The test for a null selector lets the public slots be called before setup(); they then find no
  // node.
  return this->KivoCommandLineModuleNodeSelector
           ? vtkKivoCommandLineModuleNode::SafeDownCast(
               this->KivoCommandLineModuleNodeSelector->currentNode())
           : nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetPrivate::setupUi(qOrvexWidget* widget)
{
  Q_Q(qOrvexCLIModuleWidget);
  this->Ui_qOrvexCLIModuleWidget::setupUi(widget);

  vtkOrvexCLIModuleLogic* logic = this->logic();
  // Without logic a default-constructed description stands in, so that the form and its
  // connections are still set up.
  const ModuleDescription description =
    logic ? logic->GetDefaultModuleDescription() : ModuleDescription();
  const QString title = q->translate(description.GetTitle());
  this->ModuleCollapsibleButton->setText(title);

  // The selector lists and makes only this module's parameter sets: they carry the title as
  // stored, which translations leave alone.
  this->KivoCommandLineModuleNodeSelector->setBaseName(title);
  this->KivoCommandLineModuleNodeSelector->addAttribute(
    CommandLineModuleNodeClass, CommandLineModuleAttribute, fromUtf8(description.GetTitle()));
  this->KivoCommandLineModuleNodeSelector->setNodeTypeLabel("Parameter set",
                                                            CommandLineModuleNodeClass);

  // The sections come before the scene is announced below, so the node selectors among the
  // parameter widgets exist when kivoSceneChanged is emitted.
  this->addParameterGroups(description);

  auto* autoRunMenu = new QMenu(qOrvexCLIModuleWidget::tr("AutoRun"), this->AutoRunPushButton);
  struct ActionText
  {
    // Address of the member that receives the made action; updateUiFromCommandLineModuleNode()
    // later sets the check mark through that member.
    QAction** Action;
    const char* Text;
    const char* ToolTip;
    const char* Slot;
  };
  // QT_TR_NOOP only marks the texts for Qt's translation tools; the tr() calls in the loop
  // translate them at run time. A new option needs a row here, a slot on the panel and a
  // setChecked() call in updateUiFromCommandLineModuleNode().
  const ActionText actions[] = {
    { &this->AutoRunWhenParameterChanged, QT_TR_NOOP("AutoRun on changed parameter"),
      QT_TR_NOOP("As long as the AutoRun button is down, the module is run anytime a parameter "
                 "value is changed."),
      SLOT(setAutoRunWhenParameterChanged(bool)) },
    { &this->AutoRunWhenInputModified, QT_TR_NOOP("AutoRun on modified input"),
      QT_TR_NOOP("As long as the AutoRun button is down, the module is run anytime an input node "
                 "is modified."),
      SLOT(setAutoRunWhenInputModified(bool)) },
    { &this->AutoRunOnOtherInputEvents, QT_TR_NOOP("AutoRun on other input events"),
      QT_TR_NOOP("As long as the AutoRun button is down, the module is run anytime an input node "
                 "fires an event other than a modified event."),
      SLOT(setAutoRunOnOtherInputEvents(bool)) },
    { &this->AutoRunCancelsRunningProcess, QT_TR_NOOP("AutoRun cancels running process"),
      QT_TR_NOOP("When checked, on apply, the module cancels/stops the existing running instance "
                 "if any, otherwise it waits the completion to start a new run."),
      SLOT(setAutoRunCancelsRunningProcess(bool)) },
  };
  for (const ActionText& text : actions)
  {
    auto* action = new QAction(qOrvexCLIModuleWidget::tr(text.Text), autoRunMenu);
    action->setToolTip(qOrvexCLIModuleWidget::tr(text.ToolTip));
    action->setCheckable(true);
    // toggled also fires when loading a node changes the check mark, so these slots run then as
    // well as on a click.
    QObject::connect(action, SIGNAL(toggled(bool)), q, text.Slot);
    autoRunMenu->addAction(action);
    *text.Action = action;
  }
  this->AutoRunPushButton->setMenu(autoRunMenu);

  // The connection uses clicked() without its bool, so the button's checked state cannot land in
  // apply()'s wait argument, which keeps its default of false.
  QObject::connect(this->ApplyPushButton, SIGNAL(clicked()), q, SLOT(apply()));
  QObject::connect(this->CancelPushButton, SIGNAL(clicked()), q, SLOT(cancel()));
  QObject::connect(this->DefaultPushButton, SIGNAL(clicked()), q, SLOT(reset()));
  QObject::connect(this->AutoRunPushButton, SIGNAL(toggled(bool)), q, SLOT(setAutoRun(bool)));
  // The selector leads: when its current node changes, the panel moves its observers and reloads
  // the widgets.
  QObject::connect(this->KivoCommandLineModuleNodeSelector,
                   SIGNAL(currentNodeChanged(vtkKivoNode*)), q,
                   SLOT(setCurrentCommandLineModuleNode(vtkKivoNode*)));
  QObject::connect(this->KivoCommandLineModuleNodeSelector, SIGNAL(nodeAddedByUser(vtkKivoNode*)),
                   this, SLOT(setDefaultNodeValue(vtkKivoNode*)));

  // The parameters' node selectors get the module's scene now; the parameter-set selector
  // gets the panel's scene, which the module sets right after this.
  qOrvexAbstractCoreModule* module = q->module();
  // Emitted before the connection below is made, so this emission does not reach the parameter-set
  // selector. Without a module the scene announced is null.
  emit q->kivoSceneChanged(module ? module->kivoScene() : nullptr);
  QObject::connect(q, SIGNAL(kivoSceneChanged(vtkKivoScene*)),
                   this->KivoCommandLineModuleNodeSelector, SLOT(setKivoScene(vtkKivoScene*)));
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetPrivate::addParameterGroups(const ModuleDescription& description)
{
  for (const ModuleParameterGroup& group : description.GetParameterGroups())
  {
    this->addParameterGroup(group);
  }
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetPrivate::addParameterGroup(const ModuleParameterGroup& group)
{
  Q_Q(qOrvexCLIModuleWidget);
  // The section and its rows are made without parent: setLayout() and addRow() hand the rows to
  // the section, and the final addWidget() hands the section to the form.
  auto* section = new ctkCollapsibleButton;
  section->setText(q->translate(group.GetLabel()));
  // Advanced groups start folded. The comparison is with the exact text "true"; another spelling
  // such as "True" leaves the section open.
  section->setCollapsed(group.GetAdvanced() == "true");
  auto* layout = new QFormLayout;
  layout->setVerticalSpacing(1);
  section->setLayout(layout);
  for (const ModuleParameter& parameter : group.GetParameters())
  {
    // A hidden parameter gets no widget, so updateKivoCommandLineModuleNode(), which writes the
    // widgets' values, leaves its value in the node as it is.
    if (parameter.GetHidden() == "true")
    {
      continue;
    }
    auto* label = new QLabel(q->translate(parameter.GetLabel()));
    label->setToolTip(q->translate(parameter.GetDescription()));
    // createTagWidget() returns null for a tag that has no widget; the row then holds only its
    // label.
    layout->addRow(label, this->CLIModuleUIHelper->createTagWidget(parameter));
  }
  this->VerticalLayout->addWidget(section);
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetPrivate::updateUiFromCommandLineModuleNode(
  vtkObject* commandLineModuleNode)
{
  // The button doubles as the sign that setup() has run, since the form's pointers are null until
  // then.
  if (!this->AutoRunPushButton)
  {
    return; // not set up
  }
  auto* node = vtkKivoCommandLineModuleNode::SafeDownCast(commandLineModuleNode);
  this->AutoRunPushButton->setEnabled(node != nullptr);
  if (!node)
  {
    // Without a node there is nothing to run, stop or reset. The check marks in the AutoRun menu
    // stay as they were; only the button that opens it is disabled.
    this->ApplyPushButton->setEnabled(false);
    this->CancelPushButton->setEnabled(false);
    this->DefaultPushButton->setEnabled(false);
    this->CLIModuleUIHelper->updateUi(nullptr);
    return;
  }
  // While the module runs the widgets keep what the user sees.
  if (!(node->GetStatus() & vtkKivoCommandLineModuleNode::Running))
  {
    this->CLIModuleUIHelper->updateUi(node);
  }
  // Through these buttons a busy node can only be stopped, and one that is not busy can only be
  // run or reset.
  const bool busy = node->IsBusy();
  this->ApplyPushButton->setEnabled(!busy);
  this->DefaultPushButton->setEnabled(!busy);
  this->CancelPushButton->setEnabled(busy);

  // Read once, before the first setChecked(): a changed check mark emits toggled, whose slot
  // writes that bit to the selected node. As that is the node shown here, the bit written equals
  // the bit read and the mode stays as it was.
  const int mode = node->GetAutoRunMode();
  this->AutoRunWhenParameterChanged->setChecked(
    mode & vtkKivoCommandLineModuleNode::AutoRunOnChangedParameter);
  this->AutoRunWhenInputModified->setChecked(
    mode & vtkKivoCommandLineModuleNode::AutoRunOnModifiedInputEvent);
  this->AutoRunOnOtherInputEvents->setChecked(
    mode & vtkKivoCommandLineModuleNode::AutoRunOnOtherInputEvents);
  this->AutoRunCancelsRunningProcess->setChecked(
    mode & vtkKivoCommandLineModuleNode::AutoRunCancelsRunningProcess);
  // A changed button emits toggled and so calls setAutoRun(), which writes the node's own value
  // back; the test limits this to the case where button and node differ.
  if (this->AutoRunPushButton->isChecked() != node->GetAutoRun())
  {
    this->AutoRunPushButton->setChecked(node->GetAutoRun());
  }
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetPrivate::updateCommandLineModuleNodeFromUi(
  vtkObject* commandLineModuleNode)
{
  this->CLIModuleUIHelper->updateKivoCommandLineModuleNode(
    vtkKivoCommandLineModuleNode::SafeDownCast(commandLineModuleNode));
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetPrivate::setDefaultNodeValue(vtkKivoNode* commandLineModuleNode)
{
  auto* node = vtkKivoCommandLineModuleNode::SafeDownCast(commandLineModuleNode);
  vtkOrvexCLIModuleLogic* logic = this->logic();
  if (!node || !logic)
  {
    return;
  }
  // Replaces the whole description, and with it the parameter values it holds, by the logic's
  // defaults.
  node->SetModuleDescription(logic->GetDefaultModuleDescription());
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetPrivate::onValueChanged(const QString& name, const QVariant& type)
{
  Q_Q(qOrvexCLIModuleWidget);
  vtkKivoScene* scene = q->kivoScene();
  // Parameters changing while the scene closes are no edits.
  if (!scene || (scene->GetStates() & vtkKivoScene::CloseState) == vtkKivoScene::CloseState)
  {
    return;
  }
  // An edit without a parameter set makes one first. The work happens inside addNode():
  // currentNodeChanged calls setCurrentCommandLineModuleNode(), so the field is already filled
  // when addNode() returns.
  if (!this->CommandLineModuleNode)
  {
    // The new node becomes current, then gets the defaults as a node added by the user.
    this->KivoCommandLineModuleNodeSelector->addNode();
  }
  // Still null when the selector made no node or did not make it current; the edit is then
  // dropped.
  if (!this->CommandLineModuleNode)
  {
    return;
  }
  // Written last, because the defaults given to a new node would otherwise overwrite the edited
  // value.
  this->CLIModuleUIHelper->setCommandLineModuleParameter(this->CommandLineModuleNode, name, type);
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidgetPrivate::onCommandLineModuleNodeDeleted()
{
  // The weak pointer still holds the node while its DeleteEvent is handled, so it is cleared by
  // hand; an edit or a change of node that follows must not reach the dying node.
  this->CommandLineModuleNode = nullptr;
  this->updateUiFromCommandLineModuleNode(nullptr);
}

//-----------------------------------------------------------------------------
qOrvexCLIModuleWidget::qOrvexCLIModuleWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexCLIModuleWidgetPrivate(*this))
{
  Q_D(qOrvexCLIModuleWidget);
  // Needed before setup(), since the parameter sections take their widgets from it.
  d->CLIModuleUIHelper = new qOrvexCLIModuleUIHelper(this);
  // The connection is made by signature text: renaming the signal or the slot, or changing their
  // arguments, still compiles and fails only at run time, with a warning from Qt.
  QObject::connect(d->CLIModuleUIHelper, SIGNAL(valueChanged(QString, QVariant)), d,
                   SLOT(onValueChanged(QString, QVariant)));
}

//-----------------------------------------------------------------------------
qOrvexCLIModuleWidget::~qOrvexCLIModuleWidget() = default;

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidget::setup()
{
  Q_D(qOrvexCLIModuleWidget);
  d->setupUi(this);
}

//-----------------------------------------------------------------------------
QString qOrvexCLIModuleWidget::translate(const std::string& sourceText) const
{
  // A module named "Threshold" gives the context "CLI_Threshold". The bytes stay in a local
  // variable because translate() takes a bare pointer into them. A text without a translation
  // comes back as it is.
  const QByteArray context = QString("CLI_%1").arg(this->moduleName()).toUtf8();
  return QCoreApplication::translate(context.constData(), sourceText.c_str());
}

//-----------------------------------------------------------------------------
vtkKivoCommandLineModuleNode* qOrvexCLIModuleWidget::currentCommandLineModuleNode() const
{
  Q_D(const qOrvexCLIModuleWidget);
  return d->CommandLineModuleNode;
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidget::setCurrentCommandLineModuleNode(vtkKivoNode* commandLineModuleNode)
{
  Q_D(qOrvexCLIModuleWidget);
  auto* node = vtkKivoCommandLineModuleNode::SafeDownCast(commandLineModuleNode);
  // Ends the circle of selector and panel calling each other: when the node comes back a second
  // time, nothing is left to do. The second half covers a call before setup().
  if (node == d->CommandLineModuleNode || !d->KivoCommandLineModuleNodeSelector)
  {
    return;
  }
  if (commandLineModuleNode != d->KivoCommandLineModuleNodeSelector->currentNode())
  {
    // The selector's currentNodeChanged brings the node back here.
    d->KivoCommandLineModuleNodeSelector->setCurrentNode(commandLineModuleNode);
    return;
  }
  // Given the old and the new node, addConnection() moves the observation from one to the other,
  // so a node no longer shown does not refresh the panel. Both calls need the old node still in
  // the field, hence the assignment after them.
  this->qvtkObserver()->addConnection(d->CommandLineModuleNode, node, vtkCommand::ModifiedEvent, d,
                                      SLOT(updateUiFromCommandLineModuleNode(vtkObject*)));
  this->qvtkObserver()->addConnection(d->CommandLineModuleNode, node, vtkCommand::DeleteEvent, d,
                                      SLOT(onCommandLineModuleNodeDeleted()));
  d->CommandLineModuleNode = node;
  // The progress bar observes the node on its own, so it has to be told of each change, null
  // included.
  d->CLIProgressBar->setCommandLineModuleNode(node);
  d->updateUiFromCommandLineModuleNode(node);
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidget::enter()
{
  Q_D(qOrvexCLIModuleWidget);
  this->Superclass::enter();
  qKivoNodeComboBox* selector = d->KivoCommandLineModuleNodeSelector;
  // Entering again keeps the current parameter set. Without a scene there is nowhere to add a
  // node, so none is made.
  if (!selector || selector->currentNode() || !selector->kivoScene())
  {
    return;
  }
  // Made quietly, then shown once it holds the defaults.
  const bool wasBlocking = selector->blockSignals(true);
  vtkKivoNode* node = selector->addNode();
  // Called directly because the blocked nodeAddedByUser signal cannot trigger it.
  d->setDefaultNodeValue(node);
  selector->blockSignals(wasBlocking);
  // The blocked currentNodeChanged did not reach the panel either, so the observers and widgets
  // are brought up to date here, after the defaults are in place.
  this->setCurrentCommandLineModuleNode(node);
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidget::apply(bool wait)
{
  Q_D(qOrvexCLIModuleWidget);
  vtkKivoCommandLineModuleNode* node = d->selectedCommandLineModuleNode();
  if (!node)
  {
    qWarning() << Q_FUNC_INFO << "failed: no parameter set is selected";
    return;
  }
  // Copying first makes the run use what the panel shows, even where no edit was told. If a widget
  // rounds 0.126 to 0.13 on loading, the node keeps 0.126 until this line writes 0.13.
  d->CLIModuleUIHelper->updateKivoCommandLineModuleNode(node);
  this->run(node, wait);
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidget::run(vtkKivoCommandLineModuleNode* node, bool wait)
{
  Q_D(qOrvexCLIModuleWidget);
  if (!node)
  {
    qWarning() << Q_FUNC_INFO << "failed: no parameter set is given";
    return;
  }
  vtkOrvexCLIModuleLogic* logic = d->logic();
  if (!logic)
  {
    qWarning() << Q_FUNC_INFO << "failed: the panel has no command-line module logic";
    return;
  }
  if (wait)
  {
    logic->ApplyAndWait(node, true);
  }
  else
  {
    logic->Apply(node, true);
  }
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidget::cancel()
{
  Q_D(qOrvexCLIModuleWidget);
  // With no parameter set selected, null goes to the overload below, which ignores it.
  this->cancel(d->selectedCommandLineModuleNode());
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidget::cancel(vtkKivoCommandLineModuleNode* node)
{
  if (node)
  {
    node->Cancel();
  }
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidget::reset()
{
  Q_D(qOrvexCLIModuleWidget);
  vtkKivoCommandLineModuleNode* node = d->selectedCommandLineModuleNode();
  vtkOrvexCLIModuleLogic* logic = d->logic();
  if (!node || !logic)
  {
    return;
  }
  // The same replacement as for a new node: earlier edits go away with the old description.
  node->SetModuleDescription(logic->GetDefaultModuleDescription());
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidget::setAutoRun(bool enable)
{
  Q_D(qOrvexCLIModuleWidget);
  // Also reached when loading a node changes the button; the value written is then the one the
  // node already has.
  if (vtkKivoCommandLineModuleNode* node = d->selectedCommandLineModuleNode())
  {
    node->SetAutoRun(enable);
  }
}

namespace
{
void setAutoRunModeBit(vtkKivoCommandLineModuleNode* node, int bit, bool enable)
{
  if (!node)
  {
    return;
  }
  const int mode = node->GetAutoRunMode();
  // Changes one option and keeps the others. As an example with made-up bits, mode 5 with bit 2
  // enabled becomes 7, and mode 5 with bit 4 disabled becomes 1.
  node->SetAutoRunMode(enable ? mode | bit : mode & ~bit);
}
} // namespace

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidget::setAutoRunWhenParameterChanged(bool enable)
{
  Q_D(qOrvexCLIModuleWidget);
  // The four option slots differ only in the bit they pass; without a selected parameter set the
  // helper function returns and the toggle changes no node.
  setAutoRunModeBit(d->selectedCommandLineModuleNode(),
                    vtkKivoCommandLineModuleNode::AutoRunOnChangedParameter, enable);
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidget::setAutoRunWhenInputModified(bool enable)
{
  Q_D(qOrvexCLIModuleWidget);
  setAutoRunModeBit(d->selectedCommandLineModuleNode(),
                    vtkKivoCommandLineModuleNode::AutoRunOnModifiedInputEvent, enable);
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidget::setAutoRunOnOtherInputEvents(bool enable)
{
  Q_D(qOrvexCLIModuleWidget);
  setAutoRunModeBit(d->selectedCommandLineModuleNode(),
                    vtkKivoCommandLineModuleNode::AutoRunOnOtherInputEvents, enable);
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleWidget::setAutoRunCancelsRunningProcess(bool enable)
{
  Q_D(qOrvexCLIModuleWidget);
  setAutoRunModeBit(d->selectedCommandLineModuleNode(),
                    vtkKivoCommandLineModuleNode::AutoRunCancelsRunningProcess, enable);
}

//-----------------------------------------------------------------------------
bool qOrvexCLIModuleWidget::setEditedNode(vtkKivoNode* node, QString role, QString context)
{
  Q_D(qOrvexCLIModuleWidget);
  // Role and context play no part: the node's class and its title attribute decide.
  Q_UNUSED(role);
  Q_UNUSED(context);
  const QString function =
    "virtual bool qOrvexCLIModuleWidget::setEditedNode(vtkKivoNode *, QString, QString)";
  auto* commandLineModuleNode = vtkKivoCommandLineModuleNode::SafeDownCast(node);
  if (!commandLineModuleNode)
  {
    qWarning().noquote() << function + " failed: invalid input node";
    return false;
  }
  const char* moduleTitle = commandLineModuleNode->GetAttribute(CommandLineModuleAttribute);
  // Tested before the comparison, since a missing attribute gives a null pointer; it also gets a
  // warning of its own.
  if (!moduleTitle)
  {
    qWarning().noquote() << function + " failed: CommandLineModule attribute of node is not set";
    return false;
  }
  // Without a module the title is empty, so a node that carries a non-empty title is refused.
  const QString title = this->module() ? this->module()->title() : QString();
  if (QString::fromUtf8(moduleTitle) != title)
  {
    qWarning().noquote() << function +
                              " failed: mismatch of module title in CommandLineModule attribute "
                              "of node";
    return false;
  }
  if (d->KivoCommandLineModuleNodeSelector)
  {
    // The panel follows through the selector's currentNodeChanged, so observers and widgets need
    // no further call here.
    d->KivoCommandLineModuleNodeSelector->setCurrentNode(node);
  }
  return true;
}

//-----------------------------------------------------------------------------
double qOrvexCLIModuleWidget::nodeEditable(vtkKivoNode* node)
{
  auto* commandLineModuleNode = vtkKivoCommandLineModuleNode::SafeDownCast(node);
  if (!commandLineModuleNode || !this->module())
  {
    return 0.0;
  }
  const char* moduleTitle = commandLineModuleNode->GetAttribute(CommandLineModuleAttribute);
  // Reads as (title set and equal) ? 0.5 : 0.0, because the conditional operator binds last. It is
  // the same test as in setEditedNode(), so a node rated 0.5 here is accepted there.
  return moduleTitle && QString::fromUtf8(moduleTitle) == this->module()->title() ? 0.5 : 0.0;
}

#include "moc_qOrvexCLIModuleWidget.cpp"
#include "qOrvexCLIModuleWidget.moc"
