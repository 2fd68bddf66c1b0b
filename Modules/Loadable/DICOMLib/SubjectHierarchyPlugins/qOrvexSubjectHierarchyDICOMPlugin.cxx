/*
 * Gives subject and study items in the subject hierarchy their role, icon and context menu, and
 * prepares data for DICOM export. The menu actions are built once in the private object and
 * connected to slots, which take their target from the plugin handler's current item rather than
 * from an argument. A separate step decides which of those actions show for an item. Export starts
 * with a placement check: an item without a study and patient above it is moved under existing or
 * newly made ones, along with related items, once the user agrees, and only then does the dialog
 * run.
 */
#include "qOrvexSubjectHierarchyDICOMPlugin.h"

#include "qOrvexDICOMExportDialog.h"

#include "qKivoSortFilterSubjectHierarchyProxyModel.h"
#include "qKivoSubjectHierarchyTreeView.h"
#include "qOrvexSubjectHierarchyDefaultPlugin.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "vtkKivoScene.h"
#include "vtkKivoSubjectHierarchyConstants.h"
#include "vtkKivoSubjectHierarchyNode.h"

#include <vtkCollection.h>
#include <vtkSmartPointer.h>

#include <dcmtk/dcmdata/dcuid.h>

#include <QAction>
#include <QDateTime>
#include <QDebug>
#include <QMessageBox>
#include <QRandomGenerator>

#include <algorithm>
#include <vector>

namespace
{
// Only the pointers are kept, for as long as the library is loaded, so the getters have to return
// strings that outlive the call.
const char* const PatientLevel = vtkKivoSubjectHierarchyConstants::GetDICOMLevelPatient();
const char* const StudyLevel = vtkKivoSubjectHierarchyConstants::GetDICOMLevelStudy();

bool isLevel(vtkKivoSubjectHierarchyNode* shNode, vtkIdType itemID, const char* level)
{
  return shNode->IsItemLevel(itemID, level);
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyDICOMPluginPrivate : public QObject
{
  Q_DECLARE_PUBLIC(qOrvexSubjectHierarchyDICOMPlugin);

protected:
  // Set in the constructor's initializer list, so Q_Q already works when init() runs.
  qOrvexSubjectHierarchyDICOMPlugin* const q_ptr;

public:
  qOrvexSubjectHierarchyDICOMPluginPrivate(qOrvexSubjectHierarchyDICOMPlugin& object);
  // Kept apart from the constructor and called from the plugin's constructor body, because the
  // actions need the plugin as their parent and receiver.
  void init();
  QAction* action(const QString& text, int section, int weight, const char* slot);

  /// Whether the item already sits where an export needs it: a study under a patient, or
  /// anything else under such a study.
  bool isPlacedForExport(vtkKivoSubjectHierarchyNode* shNode, vtkIdType itemID) const;
  /// Moves the item, and everything it refers to, under a study under a patient, making default
  /// ones where there are none.
  void placeForExport(vtkKivoSubjectHierarchyNode* shNode, vtkIdType itemID);

  QIcon PatientIcon;
  QIcon StudyIcon;
  // The actions are null until init() fills them. Each is a QObject child of the plugin, which
  // deletes it, so nothing here may delete them.
  QAction* CreatePatientAction = nullptr;
  QAction* CreateStudyAction = nullptr;
  QAction* ConvertFolderToPatientAction = nullptr;
  QAction* ConvertFolderToStudyAction = nullptr;
  QAction* OpenDICOMExportDialogAction = nullptr;
};

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyDICOMPluginPrivate::qOrvexSubjectHierarchyDICOMPluginPrivate(
  qOrvexSubjectHierarchyDICOMPlugin& object)
  : q_ptr(&object)
  , PatientIcon(":Icons/Patient.png")
  , StudyIcon(":Icons/Study.png")
{
}

//-----------------------------------------------------------------------------
QAction* qOrvexSubjectHierarchyDICOMPluginPrivate::action(const QString& text, int section,
                                                          int weight, const char* slot)
{
  Q_Q(qOrvexSubjectHierarchyDICOMPlugin);
  // The local variable hides the method's own name inside this body; the plugin becomes the
  // action's parent and thereby its owner.
  auto* action = new QAction(text, q);
  qOrvexSubjectHierarchyAbstractPlugin::setActionPosition(action, section, weight);
  // The slot arrives as a SLOT() string that is looked up at run time. A misspelled or renamed
  // slot still compiles, and only a runtime warning and a dead menu entry reveal it.
  QObject::connect(action, SIGNAL(triggered()), q, slot);
  return action;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPluginPrivate::init()
{
  using Plugin = qOrvexSubjectHierarchyDICOMPlugin;
  // The four folder-section actions take consecutive weights, 20 to 23, while export sits in the
  // default section with weight 30.
  this->CreatePatientAction = this->action(Plugin::tr("Create new subject"), Plugin::SectionFolder,
                                           20, SLOT(createSubjectItem()));
  this->CreateStudyAction = this->action(Plugin::tr("Create child study"), Plugin::SectionFolder,
                                         21, SLOT(createChildStudyUnderCurrentItem()));
  this->ConvertFolderToPatientAction =
    this->action(Plugin::tr("Convert folder to subject"), Plugin::SectionFolder, 22,
                 SLOT(convertCurrentItemToPatient()));
  this->ConvertFolderToStudyAction =
    this->action(Plugin::tr("Convert folder to study"), Plugin::SectionFolder, 23,
                 SLOT(convertCurrentItemToStudy()));
  this->OpenDICOMExportDialogAction = this->action(
    Plugin::tr("Export to DICOM..."), Plugin::SectionDefault, 30, SLOT(openDICOMExportDialog()));
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyDICOMPluginPrivate::isPlacedForExport(
  vtkKivoSubjectHierarchyNode* shNode, vtkIdType itemID) const
{
  // An ID of zero means there is no such item; the plain truth tests on IDs throughout this file
  // depend on INVALID_ITEM_ID being zero.
  const vtkIdType parent = shNode->GetItemParent(itemID);
  if (isLevel(shNode, itemID, StudyLevel))
  {
    // A study needs nothing but a patient as its direct parent.
    return parent && isLevel(shNode, parent, PatientLevel);
  }
  // Only the direct parent counts. With patient > study > folder > volume, the volume's parent is
  // a folder, so the answer is false even though a study lies further up.
  if (!parent || !isLevel(shNode, parent, StudyLevel))
  {
    return false;
  }
  const vtkIdType grandParent = shNode->GetItemParent(parent);
  return grandParent && isLevel(shNode, grandParent, PatientLevel);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPluginPrivate::placeForExport(vtkKivoSubjectHierarchyNode* shNode,
                                                              vtkIdType itemID)
{
  Q_Q(qOrvexSubjectHierarchyDICOMPlugin);
  // A study needs only a patient above it, so it is moved on its own and its references are not
  // collected. The caller has already found that its parent is not a patient.
  if (isLevel(shNode, itemID, StudyLevel))
  {
    shNode->SetItemParent(itemID, q->createDefaultPatientItem(), true);
    return;
  }

  // What the item refers to goes with it: first its DICOM references, then the items of the
  // nodes its data node refers to.
  std::vector<vtkIdType> relatedItems = shNode->GetItemsReferencedFromItemByDICOM(itemID);
  vtkKivoNode* dataNode = shNode->GetItemDataNode(itemID);
  vtkKivoScene* scene = shNode->GetScene();
  // An item without a data node, or a hierarchy without a scene, contributes only its DICOM
  // references.
  if (dataNode && scene)
  {
    vtkSmartPointer<vtkCollection> referencedNodes;
    // TakeReference adopts the reference that the call hands over instead of adding one, so the
    // collection is released when this block ends. Plain assignment would leak it.
    referencedNodes.TakeReference(scene->GetReferencedNodes(dataNode, true));
    // The pointer is tested in the loop condition, so a null collection simply means no
    // iterations.
    for (int i = 0; referencedNodes && i < referencedNodes->GetNumberOfItems(); ++i)
    {
      auto* node = vtkKivoNode::SafeDownCast(referencedNodes->GetItemAsObject(i));
      // Zero stands both for an object that is not a node and for a node without a hierarchy item;
      // the test below skips either.
      const vtkIdType referencedItem = node ? shNode->GetItemByDataNode(node) : 0;
      // An item may be reached by a DICOM reference and by a node reference as well; the search
      // keeps it in the list once.
      if (referencedItem &&
          std::find(relatedItems.begin(), relatedItems.end(), referencedItem) == relatedItems.end())
      {
        relatedItems.push_back(referencedItem);
      }
    }
  }

  // Stays invalid until a related item turns out to lie in a study, which is how the code below
  // tells whether to reuse one or make one.
  vtkIdType study = vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  for (vtkIdType relatedItem : relatedItems)
  {
    // Looks up through the ancestors, so a related item may sit several levels below its study.
    const vtkIdType relatedStudy = shNode->GetItemAncestorAtLevel(relatedItem, StudyLevel);
    if (!relatedStudy)
    {
      continue;
    }
    if (!study)
    {
      // The first study found wins, in list order, so DICOM references take precedence over node
      // references. If the related items lie in studies 12, none and 15, the result is 12 and a
      // warning is logged for 15.
      study = relatedStudy;
    }
    else if (relatedStudy != study)
    {
      qWarning().noquote().nospace()
        << Q_FUNC_INFO << ": Items referenced by '"
        << QString::fromStdString(shNode->GetItemName(itemID))
        << "' are in multiple studies. The first found study will be used as parent for "
           "referenced data";
    }
  }
  if (!study)
  {
    // No related item lies in a study, so both levels are made. Each default item is created at
    // the top of the scene, and the study is then moved under the patient.
    study = q->createDefaultStudyItem();
    shNode->SetItemParent(study, q->createDefaultPatientItem(), true);
  }
  else if (!shNode->GetItemAncestorAtLevel(study, PatientLevel))
  {
    // The study found is reused, but it has no patient above it, so it is given a new default one.
    shNode->SetItemParent(study, q->createDefaultPatientItem(), true);
  }
  // By now the study is valid and has a patient above it, whichever branch ran.
  shNode->SetItemParent(itemID, study, true);
  for (vtkIdType relatedItem : relatedItems)
  {
    // Every related item is moved, including those that were in another study, so the exported
    // item and its references end up side by side.
    shNode->SetItemParent(relatedItem, study, true);
  }
}

//-----------------------------------------------------------------------------
// qOrvexSubjectHierarchyDICOMPlugin

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyDICOMPlugin::qOrvexSubjectHierarchyDICOMPlugin(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchyDICOMPluginPrivate(*this))
{
  Q_D(qOrvexSubjectHierarchyDICOMPlugin);
  // Must come after d_ptr is set, since it creates actions parented to this object and connects
  // them to its slots.
  d->init();
  this->m_Name = QStringLiteral("DICOM");
}

//-----------------------------------------------------------------------------
qOrvexSubjectHierarchyDICOMPlugin::~qOrvexSubjectHierarchyDICOMPlugin() = default;

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchyDICOMPlugin::canOwnSubjectHierarchyItem(vtkIdType itemID) const
{
  // An invalid ID is logged as critical here, whereas showContextMenuActionsForItem lets one pass
  // silently.
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid input item";
    return 0.0;
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return 0.0;
  }
  // The conditional binds more loosely than ||, so either level gives 0.9. A folder scores 0.0,
  // and the same item scores 0.9 once it has been converted to a subject or study.
  return isLevel(shNode, itemID, PatientLevel) || isLevel(shNode, itemID, StudyLevel) ? 0.9 : 0.0;
}

//-----------------------------------------------------------------------------
const QString qOrvexSubjectHierarchyDICOMPlugin::roleForPlugin() const
{
  vtkKivoSubjectHierarchyNode* shNode = nullptr;
  // A valid returned item implies that shNode is set, so testing the item alone covers both
  // failures.
  const vtkIdType currentItem = currentItemOrLog(Q_FUNC_INFO, shNode);
  if (!currentItem)
  {
    return QStringLiteral("Error!");
  }
  if (isLevel(shNode, currentItem, PatientLevel))
  {
    return QStringLiteral("Subject");
  }
  if (isLevel(shNode, currentItem, StudyLevel))
  {
    return QStringLiteral("Study");
  }
  // Reached when the current item is neither a patient nor a study, for which this plugin has no
  // role to name.
  return QStringLiteral("Error!");
}

//-----------------------------------------------------------------------------
const QString qOrvexSubjectHierarchyDICOMPlugin::helpText() const
{
  // Each entry pairs a title with its instructions, and the results are joined into one string.
  return helpTextEntry(tr("Create new Subject from scratch"),
                       tr("Right-click the top-level item 'Scene' (or the empty area if scene item "
                          "is not visible) and select 'Create new subject'.")) +
         helpTextEntry(tr("Create new hierarchy item"),
                       tr("Right-click on an existing item and select 'Create ...'. The possible "
                          "types depend on the parent."));
}

//-----------------------------------------------------------------------------
QIcon qOrvexSubjectHierarchyDICOMPlugin::icon(vtkIdType itemID)
{
  Q_D(qOrvexSubjectHierarchyDICOMPlugin);
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid input item";
    return QIcon();
  }
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return QIcon();
  }
  if (isLevel(shNode, itemID, PatientLevel))
  {
    return d->PatientIcon;
  }
  if (isLevel(shNode, itemID, StudyLevel))
  {
    return d->StudyIcon;
  }
  // Items at other levels get a null icon, without a message.
  return QIcon();
}

//-----------------------------------------------------------------------------
QIcon qOrvexSubjectHierarchyDICOMPlugin::visibilityIcon(int visible)
{
  // Patients and studies have no visibility icons of their own, so the default plugin's are used.
  return qOrvexSubjectHierarchyPluginHandler::instance()->defaultPlugin()->visibilityIcon(visible);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPlugin::editProperties(vtkIdType itemID)
{
  // Patients and studies have no properties editor here, so the request is ignored.
  Q_UNUSED(itemID);
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyDICOMPlugin::itemContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyDICOMPlugin);
  // All item actions are returned whatever the item is; showContextMenuActionsForItem picks the
  // ones that apply.
  return { d->CreateStudyAction, d->ConvertFolderToPatientAction, d->ConvertFolderToStudyAction,
           d->OpenDICOMExportDialogAction };
}

//-----------------------------------------------------------------------------
QList<QAction*> qOrvexSubjectHierarchyDICOMPlugin::sceneContextMenuActions() const
{
  Q_D(const qOrvexSubjectHierarchyDICOMPlugin);
  // Kept out of the item list because new subjects are created directly under the scene.
  return { d->CreatePatientAction };
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPlugin::showContextMenuActionsForItem(vtkIdType itemID)
{
  // This method only turns actions on. It relies on them having been hidden beforehand, or actions
  // shown for an earlier item would stay in the menu.
  Q_D(qOrvexSubjectHierarchyDICOMPlugin);
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    return;
  }
  // The scene item is settled first and returns, so none of the level tests below apply to it.
  if (itemID == shNode->GetSceneItemID())
  {
    d->CreatePatientAction->setVisible(true);
    return;
  }
  if (isLevel(shNode, itemID, PatientLevel))
  {
    // A patient is offered a child study but no export, since export starts from a study or from
    // data.
    d->CreateStudyAction->setVisible(true);
  }
  else if (isLevel(shNode, itemID,
                   vtkKivoSubjectHierarchyConstants::GetSubjectHierarchyLevelFolder()))
  {
    // The folder test precedes the data node test, so a folder that has a data node still gets
    // only the conversions.
    d->ConvertFolderToPatientAction->setVisible(true);
    d->ConvertFolderToStudyAction->setVisible(true);
  }
  else if (isLevel(shNode, itemID, StudyLevel) || shNode->GetItemDataNode(itemID))
  {
    // Offered even where the item is not yet under a study and patient; openDICOMExportDialog
    // deals with the placement.
    d->OpenDICOMExportDialogAction->setVisible(true);
  }
}

//-----------------------------------------------------------------------------
double qOrvexSubjectHierarchyDICOMPlugin::canAddNodeToSubjectHierarchy(vtkKivoNode* node,
                                                                       vtkIdType parentItemID) const
{
  Q_UNUSED(node);
  Q_UNUSED(parentItemID);
  // Zero for every node and parent: this plugin never claims a new node, and its items come from
  // the menu slots and the default item methods.
  return 0.0;
}

//-----------------------------------------------------------------------------
vtkIdType qOrvexSubjectHierarchyDICOMPlugin::createDefaultPatientItem()
{
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  }
  const QString patientName = tr("Anonymous");
  // Six letters from A to Y, drawn from Qt's system-seeded generator so that the process-wide C
  // generator, which scripts may seed, does not decide them.
  QString patientID;
  for (int i = 0; i < 6; ++i)
  {
    // The remainder runs from 0 to 24 and is added to the letter A. A draw of 77 leaves 2, giving
    // C.
    patientID += QChar('A' + int(QRandomGenerator::global()->generate() % 25));
  }
  // The display name combines both values, for example "Anonymous (CQBXAK)", and the item goes
  // directly under the scene.
  const vtkIdType patientItem = shNode->CreateSubjectItem(
    shNode->GetSceneItemID(), QString("%1 (%2)").arg(patientName, patientID).toStdString());
  // Name and ID are also stored as separate attributes, so that they can be read without taking
  // the display name apart.
  shNode->SetItemAttribute(patientItem,
                           vtkKivoSubjectHierarchyConstants::GetDICOMPatientNameAttributeName(),
                           patientName.toUtf8().constData());
  shNode->SetItemAttribute(patientItem,
                           vtkKivoSubjectHierarchyConstants::GetDICOMPatientIDAttributeName(),
                           patientID.toUtf8().constData());
  return patientItem;
}

//-----------------------------------------------------------------------------
vtkIdType qOrvexSubjectHierarchyDICOMPlugin::createDefaultStudyItem()
{
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  }
  const QString description = tr("No study description");
  // The clock is read once for both fields; two readings around midnight could pair one day's date
  // with the next day's time.
  const QDateTime now = QDateTime::currentDateTime();
  const QString date = now.toString("yyyyMMdd");
  // Without an AM/PM marker hh counts from 00 to 23, so five past two in the afternoon gives
  // "140500", in the form of a DICOM time value.
  const QString time = now.toString("hhmmss");
  char uidBuffer[100] = { 0 }; // a UID has at most 64 characters
  // The DCMTK call writes a new UID, starting with its study root, into the buffer, so each
  // default study gets its own identity.
  dcmGenerateUniqueIdentifier(uidBuffer, SITE_STUDY_UID_ROOT);
  const std::string studyUID = QString::fromLatin1(uidBuffer).toStdString();

  // Created directly under the scene, without a patient; placeForExport moves it under one
  // afterwards.
  const vtkIdType studyItem = shNode->CreateStudyItem(
    shNode->GetSceneItemID(), QString("%1 (%2)").arg(description, date).toStdString());
  // The same UID is stored twice, as the item's DICOM UID and as the study instance UID attribute,
  // and the two must stay equal.
  shNode->SetItemUID(studyItem, vtkKivoSubjectHierarchyConstants::GetDICOMUIDName(), studyUID);
  shNode->SetItemAttribute(
    studyItem, vtkKivoSubjectHierarchyConstants::GetDICOMStudyInstanceUIDAttributeName(), studyUID);
  shNode->SetItemAttribute(
    studyItem, vtkKivoSubjectHierarchyConstants::GetDICOMStudyDescriptionAttributeName(),
    description.toUtf8().constData());
  shNode->SetItemAttribute(studyItem,
                           vtkKivoSubjectHierarchyConstants::GetDICOMStudyDateAttributeName(),
                           date.toStdString());
  shNode->SetItemAttribute(studyItem,
                           vtkKivoSubjectHierarchyConstants::GetDICOMStudyTimeAttributeName(),
                           time.toStdString());
  return studyItem;
}

//-----------------------------------------------------------------------------
// The handler's current item, with \a shNode set to the subject hierarchy; the invalid item,
// after a critical message from \a caller, when either is missing.
vtkIdType qOrvexSubjectHierarchyDICOMPlugin::currentItemOrLog(const char* caller,
                                                              vtkKivoSubjectHierarchyNode*& shNode)
{
  // Logging under the caller's name makes the message point to the slot that failed instead of
  // this helper.
  shNode = subjectHierarchyNodeOrLog(caller);
  if (!shNode)
  {
    return vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  }
  const vtkIdType currentItem = qOrvexSubjectHierarchyPluginHandler::instance()->currentItem();
  // Here shNode stays set although the returned item is invalid, so callers have to test the item
  // and not the pointer.
  if (currentItem == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << caller << ": Invalid current item";
  }
  return currentItem;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPlugin::createSubjectItem()
{
  vtkKivoSubjectHierarchyNode* shNode = subjectHierarchyNodeOrLog(Q_FUNC_INFO);
  if (!shNode)
  {
    return;
  }
  // Only "New" is translated; the suffix is fixed, so the untranslated base name is "NewSubject".
  const std::string name = shNode->GenerateUniqueItemName((tr("New") + "Subject").toStdString());
  const vtkIdType patientItem = shNode->CreateSubjectItem(shNode->GetSceneItemID(), name);
  emit requestExpandItem(patientItem);
  this->onHierarchyItemCreated();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPlugin::createChildStudyUnderCurrentItem()
{
  vtkKivoSubjectHierarchyNode* shNode = nullptr;
  const vtkIdType currentItem = currentItemOrLog(Q_FUNC_INFO, shNode);
  if (!currentItem)
  {
    return;
  }
  const std::string name = shNode->GenerateUniqueItemName((tr("New") + "Study").toStdString());
  // The current item's level is not checked here. The menu offers this action for patients only,
  // and a call from elsewhere has to keep to that.
  const vtkIdType studyItem = shNode->CreateStudyItem(currentItem, name);
  emit requestExpandItem(studyItem);
  this->onHierarchyItemCreated();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPlugin::onHierarchyItemCreated()
{
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  qKivoSubjectHierarchyTreeView* treeView = handler->currentTreeView();
  // Null both when no plugin has that name and when the one found is of another class.
  auto* folderPlugin = qobject_cast<qOrvexSubjectHierarchyFolderPlugin*>(
    handler->pluginByName(QStringLiteral("Folder")));
  // Leaving here keeps the new item, which was created before this call; only the view update is
  // skipped.
  if (!treeView || !folderPlugin)
  {
    return;
  }
  // The new patient or study is still empty: keep it visible.
  treeView->sortFilterProxyModel()->setShowEmptyHierarchyItems(true);
  // Hands over to the folder plugin, so new subjects and studies get the same treatment in the
  // tree as new folders.
  folderPlugin->emptyFolderCreatedFromTreeView(treeView);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPlugin::convertCurrentItemToPatient()
{
  vtkKivoSubjectHierarchyNode* shNode = nullptr;
  const vtkIdType currentItem = currentItemOrLog(Q_FUNC_INFO, shNode);
  if (!currentItem)
  {
    return;
  }
  // Changes the level of the existing item in place. Unlike createDefaultPatientItem, it writes no
  // patient name or ID attribute.
  shNode->SetItemLevel(currentItem, PatientLevel);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPlugin::convertCurrentItemToStudy()
{
  vtkKivoSubjectHierarchyNode* shNode = nullptr;
  const vtkIdType currentItem = currentItemOrLog(Q_FUNC_INFO, shNode);
  if (!currentItem)
  {
    return;
  }
  // Sets just the level as well; no study UID, date or description is generated as it is for a
  // default study.
  shNode->SetItemLevel(currentItem, StudyLevel);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPlugin::openDICOMExportDialog()
{
  Q_D(qOrvexSubjectHierarchyDICOMPlugin);
  vtkKivoSubjectHierarchyNode* shNode = nullptr;
  const vtkIdType currentItem = currentItemOrLog(Q_FUNC_INFO, shNode);
  if (!currentItem)
  {
    return;
  }
  // An item that is already placed goes straight to the dialog, without a question or any move.
  if (!d->isPlacedForExport(shNode, currentItem))
  {
    // The question comes before any change, so a refusal leaves the hierarchy as it was.
    if (!this->askToCreateDefaultPatientAndStudy())
    {
      qWarning().noquote().nospace()
        << Q_FUNC_INFO
        << ": DICOM export cannot be performed without a parent patient and study. Manual "
           "interaction has been selected.";
      return;
    }
    d->placeForExport(shNode, currentItem);
  }
  // The scoped pointer deletes the dialog when the slot returns.
  QScopedPointer<qOrvexDICOMExportDialog> dialog(this->createExportDialog());
  // The scene is set before the dialog is run on the item.
  dialog->setKivoScene(qOrvexSubjectHierarchyPluginHandler::instance()->kivoScene());
  // The item keeps its ID when it is moved, so the ID read at the start is still the one to
  // export.
  dialog->exec(currentItem);
}

//-----------------------------------------------------------------------------
bool qOrvexSubjectHierarchyDICOMPlugin::askToCreateDefaultPatientAndStudy()
{
  // The call blocks until the user answers. Enter accepts, since Ok is the default button, and
  // closing the box counts as Cancel.
  const QMessageBox::StandardButton answer = QMessageBox::question(
    nullptr, tr("Create new patient and study for DICOM export?"),
    tr("Data to export need to be under a study item, placed under a patient item in the subject "
       "hierarchy.\nDefault patient and study will be created and the selected data and its "
       "related datasets will be moved in it for export.\n\nClick Cancel, to create the "
       "patient/study hierarchy manually and drag-and-drop the exportable data under the study."),
    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
  return answer == QMessageBox::Ok;
}

//-----------------------------------------------------------------------------
qOrvexDICOMExportDialog* qOrvexSubjectHierarchyDICOMPlugin::createExportDialog()
{
  // Created without a parent, so the caller owns the dialog and must delete it.
  return new qOrvexDICOMExportDialog;
}
