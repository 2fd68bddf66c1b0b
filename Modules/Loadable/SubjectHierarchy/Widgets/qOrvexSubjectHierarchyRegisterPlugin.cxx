/*
 * Offers a two-step registration from the item context menu: the first volume chosen is remembered
 * as the moving image, the second becomes the fixed one. The remembered ID in m_RegisterFromItem
 * ties the steps together: it decides which action a right-click shows, registerCurrentItemTo sets
 * it, and cancel or takeSecondStep clears it. The method slots all pass through takeSecondStep,
 * which turns the two items into data nodes. The image-based slots share registerImageBased and
 * differ only in an ImageBasedMethod record; they leave a prepared run in the module's panel. The
 * landmark slot fills in and applies its module's volume dialog instead.
 */
#include "qOrvexSubjectHierarchyRegisterPlugin.h"

#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "qOrvexAbstractModuleWidget.h"
#include "qOrvexApplication.h"

#include "qKivoNodeComboBox.h"

#include "vtkKivoBSplineTransformNode.h"
#include "vtkKivoCommandLineModuleNode.h"
#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSubjectHierarchyNode.h"

#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSharedPointer>

#include <functional>

namespace
{
/// What one image-based method writes into the prepared run.
struct ImageBasedMethod
{
  // A factory rather than a node, because each prepared run gets a transform of its own.
  std::function<vtkSmartPointer<vtkKivoNode>()> NewTransformNode;
  // %1 takes the moving name and %2 the fixed name, so CT and MR with the rigid pattern give
  // "LinearTransform_CT_To_MR".
  const char* TransformNamePattern;
  // Run parameter that receives the ID of the new transform node.
  const char* TransformParameter;
  // Run parameter set to "true" to select the method; the switch of the other method is not
  // written.
  const char* SwitchParameter;
};

// New() returns an object that already holds one reference, and Take adopts it without adding
// another, so the node is not leaked. QT_TRANSLATE_NOOP only marks the pattern for extraction; the
// look-up happens through tr() in registerImageBased, and its context has to stay the plug-in's
// class name for the translation to be found.
const ImageBasedMethod RigidMethod{
  [] { return vtkSmartPointer<vtkKivoNode>::Take(vtkKivoLinearTransformNode::New()); },
  QT_TRANSLATE_NOOP("qOrvexSubjectHierarchyRegisterPlugin", "LinearTransform_%1_To_%2"),
  "linearTransform", "useRigid"
};
const ImageBasedMethod BSplineMethod{
  [] { return vtkSmartPointer<vtkKivoNode>::Take(vtkKivoBSplineTransformNode::New()); },
  QT_TRANSLATE_NOOP("qOrvexSubjectHierarchyRegisterPlugin", "BSplineTransform_%1_To_%2"),
  "bsplineTransform", "useBSpline"
};
} // namespace

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyRegisterPluginPrivate : public QObject
{
public:
  /// The moving (remembered) and fixed (current) volume nodes of the second step; false (logged
  /// under \a function) when the current item, the scene or a node is missing, and when the
  /// hierarchy node is null (the caller's look-up logged that).
  /// Once past the hierarchy and current-item checks the remembered item is forgotten, whatever
  /// follows.
  bool takeSecondStep(vtkKivoSubjectHierarchyNode* shNode, vtkIdType& registerFromItemID,
                      const char* function, vtkKivoScene*& scene, vtkKivoNode*& movingNode,
                      vtkKivoNode*& fixedNode) const;
  /// The second step of an image-based method: prepares a run of the image registration
  /// module with the method and shows it in the module's panel.
  void registerImageBased(vtkKivoSubjectHierarchyNode* shNode, vtkIdType& registerFromItemID,
                          const char* function, const ImageBasedMethod& method) const;

  // The actions are children of the plug-in, which deletes them; these pointers do not own them.
  QAction* RegisterThisAction = nullptr;
  QAction* RegisterToAction = nullptr;
  QAction* CancelAction = nullptr;
  // Created without a parent, and QAction::setMenu does not take ownership, so this pointer is
  // what deletes the menu.
  QSharedPointer<QMenu> MethodsMenu;
};

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyRegisterPluginPrivate::takeSecondStep(
  vtkKivoSubjectHierarchyNode* shNode, vtkIdType& registerFromItemID, const char* function,
  vtkKivoScene*& scene, vtkKivoNode*& movingNode, vtkKivoNode*& fixedNode) const
{
  // Returning here or at the current-item check leaves the remembered item in place, so the second
  // step can be tried again.
  if (!shNode)
  {
    return false;
  }
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  const vtkIdType currentItemID = handler->currentItem();
  if (currentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << function << ": Invalid current item";
    return false;
  }
  // registerFromItemID refers to the plug-in's own member, so the ID is copied before the reset.
  // With 7 remembered and 12 current, the member becomes invalid while the look-ups below still
  // use 7 and 12. A failure after this point means starting again from the first step.
  const vtkIdType movingItemID = registerFromItemID;
  registerFromItemID = vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  scene = handler->kivoScene();
  if (!scene)
  {
    qCritical().noquote().nospace() << function << ": Invalid Kivo scene";
    return false;
  }
  // The output pointers may be partly filled when the method returns false, so callers use them
  // only after true.
  movingNode = shNode->GetItemDataNode(movingItemID);
  fixedNode = shNode->GetItemDataNode(currentItemID);
  if (!movingNode || !fixedNode)
  {
    qCritical().noquote().nospace()
      << function << ": Unable to get input volume nodes from the selected subject hierarchy items";
    return false;
  }
  return true;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyRegisterPluginPrivate::registerImageBased(
  vtkKivoSubjectHierarchyNode* shNode, vtkIdType& registerFromItemID, const char* function,
  const ImageBasedMethod& method) const
{
  vtkKivoScene* scene = nullptr;
  vtkKivoNode* movingNode = nullptr;
  vtkKivoNode* fixedNode = nullptr;
  if (!this->takeSecondStep(shNode, registerFromItemID, function, scene, movingNode, fixedNode))
  {
    return;
  }
  // The module is opened before any node is created, so without a panel the scene gains neither a
  // run nor a transform. The remembered item is already forgotten by then.
  qOrvexAbstractModuleWidget* panel = qOrvexSubjectHierarchyAbstractPlugin::switchToModule(
    qOrvexSubjectHierarchyRegisterPlugin::imageRegistrationModuleName());
  if (!panel)
  {
    return;
  }
  const QString movingName = QString::fromUtf8(movingNode->GetName());
  const QString fixedName = QString::fromUtf8(fixedNode->GetName());
  const QString title = qOrvexSubjectHierarchyRegisterPlugin::imageRegistrationModuleTitle();

  vtkNew<vtkKivoCommandLineModuleNode> runNode;
  // The arg() overload with several strings replaces all markers in one pass, so a volume name
  // that itself contains "%1" is not substituted again. CT and MR give "ITKRegistration_CT_To_MR".
  runNode->SetName(qOrvexSubjectHierarchyRegisterPlugin::tr("%1Registration_%2_To_%3")
                     .arg(qOrvexSubjectHierarchyRegisterPlugin::imageRegistrationToolkitWord(),
                          movingName, fixedName)
                     .toUtf8()
                     .constData());
  // Name, attribute and description are set before AddNode, so whatever reacts to the addition
  // finds them in place.
  runNode->SetAttribute("CommandLineModule", title.toUtf8().constData());
  runNode->SetModuleDescription(title.toUtf8().constData());
  scene->AddNode(runNode);
  runNode->SetParameterAsString("movingVolume", movingNode->GetID());
  runNode->SetParameterAsString("fixedVolume", fixedNode->GetID());

  // The transform is named before it enters the scene, and its ID is read for the run only after
  // it has been added; keep this order.
  vtkSmartPointer<vtkKivoNode> transformNode = method.NewTransformNode();
  transformNode->SetName(qOrvexSubjectHierarchyRegisterPlugin::tr(method.TransformNamePattern)
                           .arg(movingName, fixedName)
                           .toUtf8()
                           .constData());
  scene->AddNode(transformNode);
  // The rigid method writes the ID to "linearTransform" and turns on "useRigid"; the BSpline
  // method uses "bsplineTransform" and "useBSpline".
  runNode->SetParameterAsString(method.TransformParameter, transformNode->GetID());
  runNode->SetParameterAsString(method.SwitchParameter, "true");

  // The panel shows the prepared run; the user starts it there
  if (auto* runSelector = panel->findChild<qKivoNodeComboBox*>("KivoCommandLineModuleNodeSelector"))
  {
    // Without a selector of that object name, the run and its transform still stay in the scene;
    // they are just not selected in the panel.
    runSelector->setCurrentNode(runNode);
  }
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyRegisterPlugin::qOrvexSubjectHierarchyRegisterPlugin(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchyRegisterPluginPrivate)
{
  this->m_Name = QStringLiteral("Register");
  Q_D(qOrvexSubjectHierarchyRegisterPlugin);

  d->RegisterThisAction = new QAction(tr("Register this..."), this);
  d->RegisterThisAction->setToolTip(
    tr("Select volume as moving image for registration. Second volume can be selected from "
       "context menu after the first one has been set."));
  connect(d->RegisterThisAction, &QAction::triggered, this,
          &qOrvexSubjectHierarchyRegisterPlugin::registerCurrentItemTo);

  // The "*" is a placeholder: the action is shown only while an item is remembered, and
  // registerCurrentItemTo puts that item's name into the text.
  d->RegisterToAction = new QAction(tr("Register * to this using..."), this);
  d->MethodsMenu.reset(new QMenu);
  d->RegisterToAction->setMenu(d->MethodsMenu.data());
  QAction* rigidAction = new QAction(tr("Rigid image-based registration"), this);
  connect(rigidAction, &QAction::triggered, this,
          &qOrvexSubjectHierarchyRegisterPlugin::registerImageBasedRigid);
  QAction* bsplineAction = new QAction(tr("BSpline image-based registration"), this);
  connect(bsplineAction, &QAction::triggered, this,
          &qOrvexSubjectHierarchyRegisterPlugin::registerImageBasedBSpline);
  QAction* landmarkAction = new QAction(tr("Interactive landmark registration"), this);
  connect(landmarkAction, &QAction::triggered, this,
          &qOrvexSubjectHierarchyRegisterPlugin::registerInteractiveLandmark);
  // The order here is the order in the submenu. addActions does not take ownership; the three
  // actions remain children of the plug-in.
  d->MethodsMenu->addActions({ rigidAction, bsplineAction, landmarkAction });

  d->CancelAction = new QAction(
    tr("Cancel registration (or right-click another volume to start registration)"), this);
  d->CancelAction->setToolTip(
    tr("Right-click another volume to select second volume and start registration"));
  connect(d->CancelAction, &QAction::triggered, this,
          &qOrvexSubjectHierarchyRegisterPlugin::cancel);
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyRegisterPlugin::~qOrvexSubjectHierarchyRegisterPlugin() = default;

//-----------------------------------------------------------------------------
QString qOrvexSubjectHierarchyRegisterPlugin::imageRegistrationModuleName()
{
  // The name by which the module is opened, as opposed to the title, which is written into the run
  // node.
  return QStringLiteral("GeneralRegistration");
}

//-----------------------------------------------------------------------------
QString qOrvexSubjectHierarchyRegisterPlugin::imageRegistrationModuleTitle()
{
  return QStringLiteral("General Registration (ITK)");
}

//-----------------------------------------------------------------------------
QString qOrvexSubjectHierarchyRegisterPlugin::imageRegistrationToolkitWord()
{
  // Fills the first marker of the run's name, in front of "Registration".
  return QStringLiteral("ITK");
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyRegisterPlugin::itemContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyRegisterPlugin);
  // The three method actions are not listed, as they are reached through the submenu of
  // RegisterToAction.
  return { d->RegisterThisAction, d->RegisterToAction, d->CancelAction };
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyRegisterPlugin::showContextMenuActionsForItem(vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyRegisterPlugin);
  // This method only makes actions visible and hides none, so for a single one to show, they must
  // have been hidden before the call.
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    return;
  }
  // Volumes are told from other items by the plug-in of the volumes; without it nothing is
  // offered
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  qOrvexSubjectHierarchyAbstractPlugin* volumesPlugin = handler->pluginByName("Volumes");
  // A confidence of exactly 0.0 means the volumes plug-in does not claim the item; any other value
  // lets it take part.
  if (!volumesPlugin || volumesPlugin->canOwnSubjectHierarchyItem(itemID) == 0.0)
  {
    return;
  }
  const vtkIdType currentItemID = handler->currentItem();
  if (currentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid current item";
    return;
  }
  // The volume test above uses itemID, but this choice compares the remembered item with the
  // handler's current item. With nothing remembered, "Register this..." appears; with 7
  // remembered, a right-click on 7 offers to cancel and one on 12 offers the methods.
  if (this->m_RegisterFromItem == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    d->RegisterThisAction->setVisible(true);
  }
  else if (this->m_RegisterFromItem == currentItemID)
  {
    d->CancelAction->setVisible(true);
  }
  else
  {
    d->RegisterToAction->setVisible(true);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyRegisterPlugin::registerCurrentItemTo()
{
  Q_D(qOrvexSubjectHierarchyRegisterPlugin);
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  // The look-up logs a missing hierarchy node itself, so the method returns without a second
  // message.
  vtkKivoSubjectHierarchyNode* shNode = this->subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  const vtkIdType currentItemID = handler->currentItem();
  if (currentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid current item";
    return;
  }
  // Replaces any item remembered earlier. The label takes the item's name as it is now, for
  // example "Register CT to this using...", and does not follow a later renaming.
  this->m_RegisterFromItem = currentItemID;
  d->RegisterToAction->setText(tr("Register %1 to this using...")
                                 .arg(QString::fromStdString(shNode->GetItemName(currentItemID))));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyRegisterPlugin::cancel()
{
  // The label of RegisterToAction can keep the old name, because remembering another item rewrites
  // it before the action is shown again.
  this->m_RegisterFromItem = vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyRegisterPlugin::registerImageBasedRigid()
{
  Q_D(qOrvexSubjectHierarchyRegisterPlugin);
  // m_RegisterFromItem goes by reference so that the helper can clear it, and Q_FUNC_INFO is
  // expanded here so that log messages name this slot rather than the helper.
  d->registerImageBased(this->subjectHierarchyNodeOrLog(Q_FUNC_INFO), this->m_RegisterFromItem,
                        Q_FUNC_INFO, RigidMethod);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyRegisterPlugin::registerImageBasedBSpline()
{
  Q_D(qOrvexSubjectHierarchyRegisterPlugin);
  d->registerImageBased(this->subjectHierarchyNodeOrLog(Q_FUNC_INFO), this->m_RegisterFromItem,
                        Q_FUNC_INFO, BSplineMethod);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyRegisterPlugin::registerInteractiveLandmark()
{
  Q_D(qOrvexSubjectHierarchyRegisterPlugin);
  vtkKivoScene* scene = nullptr;
  vtkKivoNode* movingNode = nullptr;
  vtkKivoNode* fixedNode = nullptr;
  // The remembered item is used up here, so if the module or its dialog then cannot be reached,
  // the user has to choose the moving volume again.
  if (!d->takeSecondStep(this->subjectHierarchyNodeOrLog(Q_FUNC_INFO), this->m_RegisterFromItem,
                         Q_FUNC_INFO, scene, movingNode, fixedNode))
  {
    return;
  }
  // Kept by ID: the events run below may change the scene
  const QString movingNodeID = QString::fromUtf8(movingNode->GetID());
  const QString fixedNodeID = QString::fromUtf8(fixedNode->GetID());
  if (!this->switchToModule("LandmarkRegistration"))
  {
    return;
  }
  // The module opens its volume selection once it is current
  QCoreApplication::processEvents();
  qOrvexApplication* application = qOrvexApplication::application();
  QMainWindow* mainWindow = application ? application->mainWindow() : nullptr;
  // The dialog is searched by object name among the main window's descendants; without an
  // application or main window the result is null and is reported below.
  auto* volumeDialog =
    mainWindow ? mainWindow->findChild<QDialog*>("LandmarkRegistrationVolumeSelect") : nullptr;
  if (!volumeDialog)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to get volume selector dialog for landmark registration module";
    return;
  }
  // The selectors are told apart by their tool tips, in any letter case. "moving" is tested first,
  // so a tool tip containing both words gets the moving volume, and one containing neither keeps
  // its selection.
  for (qKivoNodeComboBox* selector : volumeDialog->findChildren<qKivoNodeComboBox*>())
  {
    const QString toolTip = selector->toolTip();
    if (toolTip.contains("moving", Qt::CaseInsensitive))
    {
      selector->setCurrentNode(movingNodeID);
    }
    else if (toolTip.contains("fixed", Qt::CaseInsensitive))
    {
      selector->setCurrentNode(fixedNodeID);
    }
  }
  if (auto* applyButton = volumeDialog->findChild<QPushButton*>("VolumeDialogApply"))
  {
    // Clicked only after both selectors have been handled, since click() runs the connected slots
    // at once with whatever is selected. It does nothing on a disabled button.
    applyButton->click();
  }
}
