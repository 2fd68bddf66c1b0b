// The Colors module set up outside the GUI application: in the core application, or in a bare Qt
// process without widgets, where making the colour dialog's page would abort. Only the legend
// manager is registered with the view factories.

#include "qOrvexColorsModule.h"

#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexTestingApplications.h"

#include "ctkColorDialog.h"

#include "vtkKivoColorLogic.h"
#include "vtkKivoSliceViewDisplayableManagerFactory.h"
#include "vtkKivoThreeDViewDisplayableManagerFactory.h"
#include "vtkOrvexApplicationLogic.h"

#include <QCoreApplication>
#include <QTest>

// Qt Test runs the private slot as the one test. Whether a core application stands behind it is
// decided in main, so the same body has to hold for both kinds of process.
class qOrvexColorsModuleWithoutGUIApplicationTest : public QObject
{
  Q_OBJECT

private slots:
  void setupRegistersTheLegendManagerOnly();
};

void qOrvexColorsModuleWithoutGUIApplicationTest::setupRegistersTheLegendManagerOnly()
{
  qOrvexColorsModule module;
  module.setName("Colors");
  // This is null when main made only a plain QCoreApplication. The module is then initialized with
  // a null application logic, and the checks that need the application's managers are skipped.
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  module.initialize(app ? app->applicationLogic() : nullptr);

  QVERIFY(vtkKivoThreeDViewDisplayableManagerFactory::GetInstance()->IsDisplayableManagerRegistered(
    "vtkKivoColorLegendDisplayableManager"));
  QVERIFY(vtkKivoSliceViewDisplayableManagerFactory::GetInstance()->IsDisplayableManagerRegistered(
    "vtkKivoColorLegendDisplayableManager"));
  // The default tab is static state of the dialog class, so it can be read without making a
  // dialog. Index 0 shows that setup did not make another page the default.
  QCOMPARE(ctkColorDialog::defaultTab(), 0);
  if (app)
  {
    QVERIFY(!qOrvexSubjectHierarchyPluginHandler::instance()->pluginByName("ColorLegend"));
    QVERIFY(app->coreIOManager()->readers("ColorTableFile").isEmpty());
    QVERIFY(app->coreIOManager()->writers("ColorTableFile").isEmpty());
    // The cast gives both pointers one type to compare. The application's colour logic must not
    // have been replaced by the module's own.
    QVERIFY(static_cast<vtkKivoAbstractLogic*>(app->applicationLogic()->GetColorLogic()) !=
            module.logic());
  }
}

int main(int argc, char* argv[])
{
#ifdef HALVANE_WITH_CORE_APPLICATION
  return qOrvexTestingExecOutsideGUIApplication<qOrvexColorsModuleWithoutGUIApplicationTest>(argc,
                                                                                             argv);
#else
  // The application object has to exist before the test runs and, being declared first, is
  // destroyed after the test object.
  QCoreApplication app(argc, argv);
  qOrvexColorsModuleWithoutGUIApplicationTest test;
  return QTest::qExec(&test, argc, argv);
#endif
}

#include "qOrvexColorsModuleWithoutGUIApplicationTest.moc"
