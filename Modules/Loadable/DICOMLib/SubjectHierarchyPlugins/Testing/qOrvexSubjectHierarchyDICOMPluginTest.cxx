// The DICOM plug-in in the GUI application with the real plug-in logic and volumes in the
// application's scene; the question before an export and the export dialog are the test's own.

#include "qOrvexSubjectHierarchyDICOMPlugin.h"

#include "qOrvexDICOMExportDialog.h"

#include "qOrvexSubjectHierarchyFolderPlugin.h"
#include "qOrvexSubjectHierarchyPluginLogic.h"
#include "qOrvexSubjectHierarchyTesting.h"

#include "qOrvexApplication.h"

#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoSubjectHierarchyConstants.h"

#include <QDate>
#include <QRegularExpression>
#include <QSignalSpy>

namespace
{
const char* const StudyUIDRoot = "1.2.276.0.7230010.3.1.2.";

/// Records the item each run would select instead of showing the window.
class RecordingExportDialog : public qOrvexDICOMExportDialog
{
public:
  // Runs refers to the plug-in's list, so what a dialog records can be read from the plug-in
  // without access to the dialog.
  explicit RecordingExportDialog(QList<vtkIdType>& runs)
    : Runs(runs)
  {
  }
  // Returns at once, so an export in a test never waits for a user.
  bool exec(vtkIdType itemToSelect) override
  {
    this->Runs << itemToSelect;
    return false;
  }
  QList<vtkIdType>& Runs;
};

/// The plug-in with the question answered by the test and the dialog recorded.
class AnsweredDICOMPlugin : public qOrvexSubjectHierarchyDICOMPlugin
{
public:
  // Tests that leave this alone take the path on which default items are made; only the cancelling
  // test sets it to false.
  bool Answer = true;
  int Questions = 0;
  QList<vtkIdType> DialogRuns;

protected:
  // Counts before answering, so a refused question is counted too.
  bool askToCreateDefaultPatientAndStudy() override
  {
    ++this->Questions;
    return this->Answer;
  }
  // Every dialog writes to the same list, so its entries stand in the order of the exports.
  qOrvexDICOMExportDialog* createExportDialog() override
  {
    return new RecordingExportDialog(this->DialogRuns);
  }
};
} // namespace

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyDICOMPluginTest : public QObject
{
  Q_OBJECT

  vtkKivoScene* Scene = nullptr;
  // Set again by init before each test, as are the logic and the plug-in below.
  vtkKivoSubjectHierarchyNode* SH = nullptr;
  QScopedPointer<qOrvexSubjectHierarchyPluginLogic> Logic;
  // A new object for every test, so its question count starts at 0 and its list of dialog runs is
  // empty.
  AnsweredDICOMPlugin* Plugin = nullptr;

  qOrvexSubjectHierarchyPluginHandler* handler() const
  {
    return qOrvexSubjectHierarchyPluginHandler::instance();
  }
  // Makes a volume node in the scene and its item. A parent of 0, the invalid item ID, stands for
  // the scene item.
  vtkIdType volume(const char* name, vtkIdType parent = 0)
  {
    vtkNew<vtkKivoScalarVolumeNode> node;
    node->SetName(name);
    // The scene has to hold the node from here on, because the vtkNew gives up its reference on
    // return.
    this->Scene->AddNode(node);
    // Without the Volumes plug-in no plug-in claims the node: its item is made here.
    return this->SH->CreateItem(parent ? parent : this->SH->GetSceneItemID(), node);
  }
  QString name(vtkIdType item) const { return QString::fromStdString(this->SH->GetItemName(item)); }
  QString attribute(vtkIdType item, const std::string& attributeName) const
  {
    return QString::fromStdString(this->SH->GetItemAttribute(item, attributeName));
  }
  QString level(vtkIdType item) const
  {
    return QString::fromStdString(this->SH->GetItemLevel(item));
  }
  /// The plug-in's actions shown for the item, as the framework asks for them.
  QStringList shownActions(vtkIdType item)
  {
    // Hiding comes first: an action left visible by an earlier call would otherwise be listed for
    // this item as well.
    this->Plugin->hideAllContextMenuActions();
    this->Plugin->showContextMenuActionsForItem(item);
    QStringList texts;
    // Scene actions are listed before item actions, which fixes the order of texts in the expected
    // lists.
    for (QAction* action :
         this->Plugin->sceneContextMenuActions() + this->Plugin->itemContextMenuActions())
    {
      if (action->isVisible())
      {
        texts << action->text();
      }
    }
    return texts;
  }
  // Finds an action by its text alone, visible or not, so a test can trigger it without showing
  // the menu first. The callers use the result directly, so the text must match exactly.
  QAction* action(const QString& text) const
  {
    for (QAction* action :
         this->Plugin->sceneContextMenuActions() + this->Plugin->itemContextMenuActions())
    {
      if (action->text() == text)
      {
        return action;
      }
    }
    return nullptr;
  }
  // The plug-in's export takes no argument and works on the handler's current item, so that item
  // has to be set first.
  void exportItem(vtkIdType item)
  {
    this->handler()->setCurrentItem(item);
    this->Plugin->openDICOMExportDialog();
  }
  // Checks what a patient made by the plug-in must look like: under the scene, with a random ID,
  // and with a name that contains this ID. A failed check leaves only this helper; the test is
  // marked as failed while its caller runs on.
  void checkDefaultPatient(vtkIdType patient)
  {
    QCOMPARE(level(patient), QString("Patient"));
    QCOMPARE(this->SH->GetItemParent(patient), this->SH->GetSceneItemID());
    const QString id =
      attribute(patient, vtkKivoSubjectHierarchyConstants::GetDICOMPatientIDAttributeName());
    // Exactly six capital letters without Z: "QABYMC" matches, while "ZABYMC" and "QABYM" do not.
    QVERIFY2(QRegularExpression("^[A-Y]{6}$").match(id).hasMatch(), qPrintable(id));
    QCOMPARE(
      attribute(patient, vtkKivoSubjectHierarchyConstants::GetDICOMPatientNameAttributeName()),
      QString("Anonymous"));
    // With the ID "QABYMC" the item is called "Anonymous (QABYMC)".
    QCOMPARE(name(patient), QString("Anonymous (%1)").arg(id));
  }

private Q_SLOTS:
  void initTestCase();
  void init();

  void sceneOffersNewSubjects();
  void shownActions_data();
  void shownActions();
  void foldersBecomePatientsAndStudies();
  void patientsAndStudiesAreOwnedWithTheirIcons();
  void roleFollowsTheCurrentItem();
  void studyUnderSceneGoesUnderDefaultPatient();
  void loneVolumeGetsDefaultStudyAndPatient();
  void placedDataGoesStraightToTheDialog();
  void relatedItemsFollowTheFirstStudy();
  void itemWithoutDataNodeTakesOnlyItsReferences();
  void cancelChangesNothing();
  void patientIdsUseEveryLetterButZ();
};

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPluginTest::initTestCase()
{
  // The application already exists here, since main runs the tests inside it. All tests use this
  // one scene.
  this->Scene = qOrvexApplication::application()->kivoScene();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPluginTest::init()
{
  this->SH = qOrvexTestingRestartHandler(this->Scene);
  // When a check in init fails, Qt Test skips the test function, so no test runs with a null
  // hierarchy.
  QVERIFY(this->SH);
  // The plug-in logic registers the built-in plug-ins (the folder plug-in among them) and gives
  // every node added to the scene its item.
  this->Logic.reset(new qOrvexSubjectHierarchyPluginLogic);
  this->handler()->setPluginLogic(this->Logic.data());
  this->Logic->setKivoScene(this->Scene);
  // The derived class is registered instead of the plug-in itself, so that exports reach the
  // answers and the recording dialog above.
  this->Plugin = new AnsweredDICOMPlugin;
  QVERIFY(this->handler()->registerPlugin(this->Plugin));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPluginTest::sceneOffersNewSubjects()
{
  QCOMPARE(shownActions(this->SH->GetSceneItemID()), QStringList{ "Create new subject" });
  this->handler()->setCurrentItem(this->SH->GetSceneItemID());
  // Triggering an action returns nothing, so the tests learn the new item from this signal:
  // at(n).at(0) is the first argument of emission n, counted from 0.
  QSignalSpy expanded(this->Plugin, SIGNAL(requestExpandItem(vtkIdType)));
  action("Create new subject")->trigger();
  action("Create new subject")->trigger();
  QCOMPARE(expanded.count(), 2);
  const vtkIdType first = expanded.at(0).at(0).value<vtkIdType>();
  const vtkIdType second = expanded.at(1).at(0).value<vtkIdType>();
  QCOMPARE(level(first), QString("Patient"));
  QCOMPARE(level(second), QString("Patient"));
  QCOMPARE(this->SH->GetItemParent(first), this->SH->GetSceneItemID());
  // Two subjects made in a row share the start of their names but must remain distinguishable.
  QVERIFY2(name(first).startsWith("NewSubject") && name(first) != name(second),
           qPrintable(name(first) + " / " + name(second)));

  // The new study goes under the current item, so the first patient is made current. The spy keeps
  // counting, which puts the study in the third emission, index 2.
  this->handler()->setCurrentItem(first);
  action("Create child study")->trigger();
  QCOMPARE(expanded.count(), 3);
  const vtkIdType study = expanded.at(2).at(0).value<vtkIdType>();
  QCOMPARE(level(study), QString("Study"));
  QCOMPARE(this->SH->GetItemParent(study), first);
  QVERIFY(name(study).startsWith("NewStudy"));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPluginTest::shownActions_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("patient") << "Patient" << QStringList{ "Create child study" };
  QTest::newRow("folder") << "Folder"
                          << QStringList{ "Convert folder to subject", "Convert folder to study" };
  // The study lies directly under the scene here: export is offered even though a patient is still
  // lacking.
  QTest::newRow("study") << "Study" << QStringList{ "Export to DICOM..." };
  QTest::newRow("volume") << "Volume" << QStringList{ "Export to DICOM..." };
  // Neither a patient, a study or a folder nor an item with data, so the plug-in shows nothing.
  QTest::newRow("series without data") << "Series" << QStringList{};
}

void qOrvexSubjectHierarchyDICOMPluginTest::shownActions()
{
  QFETCH(QString, kind);
  QFETCH(QStringList, expected);
  const vtkIdType scene = this->SH->GetSceneItemID();
  // Stays 0 if no item is made, which the check after the branches catches. A kind without a
  // branch of its own becomes a series item without a data node.
  vtkIdType item = 0;
  if (kind == "Patient")
    item = this->SH->CreateSubjectItem(scene, "P");
  else if (kind == "Study")
    item = this->SH->CreateStudyItem(scene, "S");
  else if (kind == "Folder")
    item = this->SH->CreateFolderItem(scene, "F");
  else if (kind == "Volume")
    item = volume("V");
  else
    item = this->SH->CreateHierarchyItem(scene, "Series", "Series");
  QVERIFY(item);
  QCOMPARE(shownActions(item), expected);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPluginTest::foldersBecomePatientsAndStudies()
{
  const vtkIdType folder = this->SH->CreateFolderItem(this->SH->GetSceneItemID(), "Folder");
  const vtkIdType child = volume("Child", folder);
  this->handler()->setCurrentItem(folder);
  action("Convert folder to subject")->trigger();
  QCOMPARE(level(folder), QString("Patient"));
  // The folder is a patient by now, and the menu of a patient does not show this action. It can
  // still be triggered because the lookup ignores visibility.
  action("Convert folder to study")->trigger();
  QCOMPARE(level(folder), QString("Study"));
  // Nothing else of the item changes.
  QCOMPARE(name(folder), QString("Folder"));
  // The child must stay below the converted item, so the conversion may not replace the item by a
  // new one.
  QCOMPARE(this->SH->GetItemParent(child), folder);
  QCOMPARE(this->Plugin->canOwnSubjectHierarchyItem(folder), 0.9);
  // Icons cannot be compared directly, so both are drawn at 16 by 16 and compared as images.
  QCOMPARE(this->Plugin->icon(folder).pixmap(16, 16).toImage(),
           QIcon(":Icons/Study.png").pixmap(16, 16).toImage());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPluginTest::patientsAndStudiesAreOwnedWithTheirIcons()
{
  const vtkIdType patient = this->SH->CreateSubjectItem(this->SH->GetSceneItemID(), "P");
  const vtkIdType study = this->SH->CreateStudyItem(patient, "S");
  const vtkIdType data = volume("V", study);
  QCOMPARE(this->Plugin->canOwnSubjectHierarchyItem(patient), 0.9);
  // The plug-in claims patients and studies only. For a volume it gives 0, even when the volume
  // lies in a study, and it offers no place for the data node either.
  QCOMPARE(this->Plugin->canOwnSubjectHierarchyItem(data), 0.0);
  QCOMPARE(this->Plugin->canAddNodeToSubjectHierarchy(this->SH->GetItemDataNode(data), study), 0.0);
  const QImage patientIcon = this->Plugin->icon(patient).pixmap(16, 16).toImage();
  const QImage studyIcon = this->Plugin->icon(study).pixmap(16, 16).toImage();
  // Checked before the comparison, because one missing icon would also count as different from the
  // other.
  QVERIFY(!patientIcon.isNull() && !studyIcon.isNull());
  QVERIFY(patientIcon != studyIcon);
  QVERIFY(this->Plugin->icon(data).isNull());
  // Must come before the call that logs the message. If the message does not appear, the test
  // fails, so this also checks that the error is reported.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(": Invalid input item$"));
  QCOMPARE(this->Plugin->canOwnSubjectHierarchyItem(vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID),
           0.0);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPluginTest::roleFollowsTheCurrentItem()
{
  const vtkIdType patient = this->SH->CreateSubjectItem(this->SH->GetSceneItemID(), "P");
  const vtkIdType study = this->SH->CreateStudyItem(patient, "S");
  // The role is asked for without an item, so each case first makes its item the current one. The
  // level "Patient" gives the role "Subject".
  this->handler()->setCurrentItem(patient);
  QCOMPARE(this->Plugin->roleForPlugin(), QString("Subject"));
  this->handler()->setCurrentItem(study);
  QCOMPARE(this->Plugin->roleForPlugin(), QString("Study"));
  this->handler()->setCurrentItem(volume("V", study));
  // A data item is neither a patient nor a study and gets the same error text as an invalid
  // current item.
  QCOMPARE(this->Plugin->roleForPlugin(), QString("Error!"));
  this->handler()->setCurrentItem(vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID);
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(": Invalid current item$"));
  QCOMPARE(this->Plugin->roleForPlugin(), QString("Error!"));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPluginTest::studyUnderSceneGoesUnderDefaultPatient()
{
  // Only the patient is missing here, so the export has to add one level and keep the study.
  const vtkIdType study = this->SH->CreateStudyItem(this->SH->GetSceneItemID(), "Head");
  exportItem(study);
  QCOMPARE(this->Plugin->Questions, 1);
  const vtkIdType patient = this->SH->GetItemParent(study);
  checkDefaultPatient(patient);
  // The dialog is to select the exported study and not the patient made for it.
  QCOMPARE(this->Plugin->DialogRuns, QList<vtkIdType>{ study });
  // The study keeps what it had: no default study attributes are written on it.
  QCOMPARE(name(study), QString("Head"));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPluginTest::loneVolumeGetsDefaultStudyAndPatient()
{
  const vtkIdType data = volume("Lone");
  // Read before the export, so the study's date lies between this one and a date read afterwards.
  const QString today = QDate::currentDate().toString("yyyyMMdd");
  exportItem(data);
  QCOMPARE(this->Plugin->Questions, 1);
  const vtkIdType study = this->SH->GetItemParent(data);
  QCOMPARE(level(study), QString("Study"));
  // The date is taken when the study is made; a run across midnight sees the next day.
  QVERIFY2(name(study) == QString("No study description (%1)").arg(today) ||
             name(study) ==
               QString("No study description (%1)").arg(QDate::currentDate().toString("yyyyMMdd")),
           qPrintable(name(study)));
  const QString uid =
    attribute(study, vtkKivoSubjectHierarchyConstants::GetDICOMStudyInstanceUIDAttributeName());
  // DICOM allows at most 64 characters in a UID.
  QVERIFY2(uid.startsWith(StudyUIDRoot) && uid.size() <= 64, qPrintable(uid));
  // The UID is kept twice, as an attribute and as the item's DICOM UID, and both must agree.
  QCOMPARE(QString::fromStdString(
             this->SH->GetItemUID(study, vtkKivoSubjectHierarchyConstants::GetDICOMUIDName())),
           uid);
  QCOMPARE(
    attribute(study, vtkKivoSubjectHierarchyConstants::GetDICOMStudyDescriptionAttributeName()),
    QString("No study description"));
  // The name ends in "(yyyyMMdd)", so its last nine characters are the eight digits and the
  // bracket. It has 31 characters, and mid(22, 8) gives the digits.
  QCOMPARE(attribute(study, vtkKivoSubjectHierarchyConstants::GetDICOMStudyDateAttributeName()),
           name(study).mid(name(study).size() - 9, 8));
  // Six digits for the time of day. Only the form is checked, since the exact second is not known
  // here.
  QVERIFY(
    QRegularExpression("^\\d{6}$")
      .match(attribute(study, vtkKivoSubjectHierarchyConstants::GetDICOMStudyTimeAttributeName()))
      .hasMatch());
  checkDefaultPatient(this->SH->GetItemParent(study));
  QCOMPARE(this->Plugin->DialogRuns, QList<vtkIdType>{ data });

  // A second default study gets a UID of its own.
  const vtkIdType other = volume("Other");
  exportItem(other);
  const vtkIdType otherStudy = this->SH->GetItemParent(other);
  // The first default study is not reused for a second volume without a study.
  QVERIFY(otherStudy != study);
  QVERIFY(attribute(otherStudy,
                    vtkKivoSubjectHierarchyConstants::GetDICOMStudyInstanceUIDAttributeName()) !=
          uid);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPluginTest::placedDataGoesStraightToTheDialog()
{
  const vtkIdType patient = this->SH->CreateSubjectItem(this->SH->GetSceneItemID(), "P");
  const vtkIdType study = this->SH->CreateStudyItem(patient, "S");
  const vtkIdType data = volume("V", study);
  // Both the volume and its study already have all parents they need, so neither export may ask or
  // move anything.
  exportItem(data);
  exportItem(study);
  QCOMPARE(this->Plugin->Questions, 0);
  // One run for each export, in order, each with the item that was exported.
  QCOMPARE(this->Plugin->DialogRuns, (QList<vtkIdType>{ data, study }));
  QCOMPARE(this->SH->GetItemParent(data), study);
  QCOMPARE(this->SH->GetItemParent(study), patient);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPluginTest::relatedItemsFollowTheFirstStudy()
{
  // The exported volume refers to two volumes in two studies without patient, and to one with
  // no study at all.
  const vtkIdType scene = this->SH->GetSceneItemID();
  const vtkIdType firstStudy = this->SH->CreateStudyItem(scene, "First");
  const vtkIdType secondStudy = this->SH->CreateStudyItem(scene, "Second");
  const vtkIdType inFirst = volume("InFirst", firstStudy);
  const vtkIdType inSecond = volume("InSecond", secondStudy);
  const vtkIdType loose = volume("Loose");
  const vtkIdType data = volume("Data");
  vtkKivoNode* dataNode = this->SH->GetItemDataNode(data);
  // The references are added in this order, so "First" is the study found first and "Second" the
  // one that causes the warning.
  for (vtkIdType referenced : { inFirst, inSecond, loose })
  {
    dataNode->AddNodeReferenceID("source", this->SH->GetItemDataNode(referenced)->GetID());
  }

  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression(": Items referenced by 'Data' are in multiple studies. "
                                          "The first found study will be used as parent for "
                                          "referenced data$"));
  exportItem(data);
  // "InSecond" is taken out of its own study, while "Loose" and the exported volume, which had
  // none, join the first.
  for (vtkIdType item : { data, inFirst, inSecond, loose })
  {
    QCOMPARE(this->SH->GetItemParent(item), firstStudy);
  }
  checkDefaultPatient(this->SH->GetItemParent(firstStudy));
  // The second study remains under the scene: it gets no patient, because nothing that is exported
  // lies in it any more.
  QCOMPARE(this->SH->GetItemParent(secondStudy), scene);
  QCOMPARE(this->Plugin->DialogRuns, QList<vtkIdType>{ data });
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPluginTest::itemWithoutDataNodeTakesOnlyItsReferences()
{
  // A series item without data node: nothing but its DICOM references can go with it.
  const vtkIdType series =
    this->SH->CreateHierarchyItem(this->SH->GetSceneItemID(), "Series", "Series");
  exportItem(series);
  // The series had no study, so it gets a default one and a default patient above it, as a lone
  // volume does.
  const vtkIdType study = this->SH->GetItemParent(series);
  QCOMPARE(level(study), QString("Study"));
  checkDefaultPatient(this->SH->GetItemParent(study));
  QCOMPARE(this->Plugin->DialogRuns, QList<vtkIdType>{ series });
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPluginTest::cancelChangesNothing()
{
  // Has to be set before the export, which asks its question at once.
  this->Plugin->Answer = false;
  const vtkIdType data = volume("Data");
  // Taken before the export: a default patient or study left behind under the scene would raise
  // the number.
  const int items = this->SH->GetNumberOfItemChildren(this->SH->GetSceneItemID(), true);
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression(": DICOM export cannot be performed without a parent "
                                          "patient and study. Manual interaction has been "
                                          "selected.$"));
  exportItem(data);
  QCOMPARE(this->Plugin->Questions, 1);
  QCOMPARE(this->SH->GetNumberOfItemChildren(this->SH->GetSceneItemID(), true), items);
  QCOMPARE(this->SH->GetItemParent(data), this->SH->GetSceneItemID());
  // After a refusal the export stops before the dialog.
  QVERIFY(this->Plugin->DialogRuns.isEmpty());

  this->handler()->setCurrentItem(vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID);
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(": Invalid current item$"));
  this->Plugin->openDICOMExportDialog();
  // The count is still 1 from the export above: an invalid current item ends the call before the
  // question is asked.
  QCOMPARE(this->Plugin->Questions, 1);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyDICOMPluginTest::patientIdsUseEveryLetterButZ()
{
  QSet<QChar> letters;
  for (int i = 0; i < 60; ++i)
  {
    // Calls the plug-in's patient maker directly, which needs neither a current item nor an
    // answer.
    const QString id =
      attribute(this->Plugin->createDefaultPatientItem(),
                vtkKivoSubjectHierarchyConstants::GetDICOMPatientIDAttributeName());
    QCOMPARE(id.size(), 6);
    for (QChar letter : id)
    {
      letters.insert(letter);
    }
  }
  // Together with the size below, this shows that 25 different characters occur and none is Z.
  // That they are capital letters is checked by the pattern in checkDefaultPatient.
  QVERIFY(!letters.contains('Z'));
  // 360 draws from 25 letters miss one with a chance below 1e-5.
  QCOMPARE(letters.size(), 25);
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // Starts the application before the tests, as initTestCase takes the scene from it, and returns
  // the result as the exit code.
  return qOrvexTestingExecInGUIApplication<qOrvexSubjectHierarchyDICOMPluginTest>(argc, argv);
}

#include "qOrvexSubjectHierarchyDICOMPluginTest.moc"
