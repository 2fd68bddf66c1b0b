// The Subject Hierarchy module set up in the core application, which has no settings dialog:
// the plug-in logic is made and registered, and no settings page is made.

#include "qOrvexSubjectHierarchyModule.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"
#include "qOrvexSubjectHierarchySettingsPanel.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexTestingApplications.h"

#include <QApplication>
#include <QTest>

class qOrvexSubjectHierarchyModuleInCoreApplicationTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void setupAddsNoSettingsPage();
};

void qOrvexSubjectHierarchyModuleInCoreApplicationTest::setupAddsNoSettingsPage()
{
  QVERIFY(qOrvexCoreApplication::application());
  qOrvexSubjectHierarchyModule module;
  module.setName("SubjectHierarchy");
  module.initialize(qOrvexCoreApplication::application()->applicationLogic());
  QVERIFY(module.pluginLogic());
  QCOMPARE(qOrvexSubjectHierarchyPluginHandler::instance()->pluginLogic(), module.pluginLogic());
  for (QWidget* widget : QApplication::allWidgets())
  {
    QVERIFY(!qobject_cast<qOrvexSubjectHierarchySettingsPanel*>(widget));
  }
}

int main(int argc, char* argv[])
{
  return qOrvexTestingExecOutsideGUIApplication<qOrvexSubjectHierarchyModuleInCoreApplicationTest>(
    argc, argv);
}

#include "qOrvexSubjectHierarchyModuleInCoreApplicationTest.moc"
