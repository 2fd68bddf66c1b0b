// The plug-in handler without the GUI application: in a core application (no settings dialog)
// and in a plain Qt application (no core application). Nobody can be asked there, so a tie goes
// to the plug-in registered first; the settings live in the core user settings, or nowhere.

#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "qOrvexSubjectHierarchyTesting.h"

#include "vtkKivoTableNode.h"

#include <QApplication>
#include <QInputDialog>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

// Checks the handler singleton in two tests, each with its own instance, because cleanup() drops
// it after every test function. The first registers two equally confident plug-ins and creates an
// item, which starts the owner election inside that call. The second writes settings through the
// handler and reads them back, with the expected values chosen at compile time by
// HALVANE_WITH_CORE_APPLICATION.
class qOrvexSubjectHierarchyOutsideGUIApplicationTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void cleanup() { qOrvexSubjectHierarchyPluginHandler::cleanup(); }
  void tieTakesFirstCandidate();
  void settings();
};

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyOutsideGUIApplicationTest::tieTakesFirstCandidate()
{
  vtkNew<vtkKivoScene> scene;
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  handler->setKivoScene(scene);
  int asked = 0;
  // A dialog opened by mistake would be counted here and answered at once, instead of blocking the
  // test while it waits for a user.
  handler->setSelectionDialogRunner(
    [&asked](QInputDialog*)
    {
      ++asked;
      return int(QDialog::Rejected);
    });
  for (const char* name : { "First", "Second" })
  {
    handler->registerPlugin(new qOrvexSubjectHierarchyTestingPlugin(
      name, QHash<QString, double>{ { "vtkKivoTableNode", 0.5 } }));
  }
  vtkNew<vtkKivoTableNode> table;
  scene->AddNode(table);
  vtkKivoSubjectHierarchyNode* shNode = handler->subjectHierarchyNode();
  QVERIFY(shNode);
  // Has to be announced before CreateItem, since the election and its warning happen inside that
  // call; QTest also fails the test if the message never comes.
  QTest::ignoreMessage(
    QtWarningMsg,
    QRegularExpression(": Plugin selection failed! Returning first available plugin$"));
  const vtkIdType item = shNode->CreateItem(shNode->GetSceneItemID(), table);
  QCOMPARE(shNode->GetItemOwnerPluginName(item), std::string("First"));
  QCOMPARE(asked, 0);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyOutsideGUIApplicationTest::settings()
{
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  // Both values are the opposite of the defaults, so reading them back tells a stored setting from
  // one that went nowhere.
  handler->setAutoDeleteSubjectHierarchyChildren(true);
  handler->setDisplayPatientIDInSubjectHierarchyItemName(false);
#ifdef HALVANE_WITH_CORE_APPLICATION
  QSettings* settings = qOrvexCoreApplication::application()->userSettings();
  QCOMPARE(settings->value("SubjectHierarchy/AutoDeleteSubjectHierarchyChildren").toBool(), true);
  QCOMPARE(handler->autoDeleteSubjectHierarchyChildren(), true);
  QCOMPARE(handler->displayPatientIDInSubjectHierarchyItemName(), false);
  // Leaves the user settings without this test's values, which a later run would otherwise read.
  settings->remove("SubjectHierarchy");
#else
  // Nowhere to keep them: the defaults stay.
  QCOMPARE(handler->autoDeleteSubjectHierarchyChildren(), false);
  QCOMPARE(handler->displayPatientIDInSubjectHierarchyItemName(), true);
#endif
  // These three are not set above, so both builds expect their defaults.
  QCOMPARE(handler->displayPatientBirthDateInSubjectHierarchyItemName(), false);
  QCOMPARE(handler->displayStudyIDInSubjectHierarchyItemName(), false);
  QCOMPARE(handler->displayStudyDateInSubjectHierarchyItemName(), true);
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  return qOrvexTestingExecOutsideGUIApplication<qOrvexSubjectHierarchyOutsideGUIApplicationTest>(
    argc, argv);
}

#include "qOrvexSubjectHierarchyOutsideGUIApplicationTest.moc"
