// The Volumes module set up outside the GUI application: in the core application the reader and
// the writer go to its IO manager; in a bare Qt process, which has none, the set-up says so and
// goes on. The subject-hierarchy plug-ins are registered in both.

#include "qOrvexVolumesModule.h"

#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexTestingApplications.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

class qOrvexVolumesModuleWithoutGUIApplicationTest : public QObject
{
  Q_OBJECT

private slots:
  void setupNeedsNoGUIApplication();
};

void qOrvexVolumesModuleWithoutGUIApplicationTest::setupNeedsNoGUIApplication()
{
  qOrvexVolumesModule module;
  module.setName("Volumes");
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  if (!app)
  {
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("qOrvexVolumesModule::setup\\(\\).* failed: there is "
                                            "no IO manager; volume files can be neither read "
                                            "nor written"));
  }
  module.initialize(app ? app->applicationLogic() : nullptr);

  for (const char* plugin : { "Volumes", "LabelMaps", "DiffusionTensorVolumes" })
  {
    QVERIFY2(qOrvexSubjectHierarchyPluginHandler::instance()->pluginByName(plugin), plugin);
  }
  if (app)
  {
    QCOMPARE(app->coreIOManager()->readers("VolumeFile").size(), 1);
    QCOMPARE(app->coreIOManager()->writers("VolumeFile").size(), 1);
  }
}

int main(int argc, char* argv[])
{
  return qOrvexTestingExecOutsideGUIApplication<qOrvexVolumesModuleWithoutGUIApplicationTest>(argc,
                                                                                              argv);
}

#include "qOrvexVolumesModuleWithoutGUIApplicationTest.moc"
