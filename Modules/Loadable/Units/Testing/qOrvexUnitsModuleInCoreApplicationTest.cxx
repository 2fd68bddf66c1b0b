// The Units module set up in the core application, which has no settings dialog: the logic gives
// the application scene its units, and no settings page is made.

#include "qOrvexUnitsModule.h"
#include "qOrvexUnitsSettingsPanel.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexTestingApplications.h"

#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoUnitNode.h"
#include "vtkOrvexUnitsLogic.h"

#include <QApplication>
#include <QTest>

// The class has Q_OBJECT in a source file, which is why the generated .moc file is included at the
// end.
class qOrvexUnitsModuleInCoreApplicationTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void setupAddsNoSettingsPage();
};

void qOrvexUnitsModuleInCoreApplicationTest::setupAddsNoSettingsPage()
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  QVERIFY(application);
  // Built by hand and not by a factory, so the test itself gives the module its name and scene
  // before initialize(), after which the logic is looked at.
  qOrvexUnitsModule module;
  module.setName("Units");
  module.setKivoScene(application->kivoScene());
  module.initialize(application->applicationLogic());
  QVERIFY(vtkOrvexUnitsLogic::SafeDownCast(module.logic()));
  auto* selection = vtkKivoSelectionNode::SafeDownCast(
    application->kivoScene()->GetNodeByID("vtkKivoSelectionNodeSingleton"));
  QVERIFY(selection);
  // The application scene's selection node is where the default unit of a quantity is looked up.
  QVERIFY(selection->GetUnitNode("length"));
  QCOMPARE(QString(selection->GetUnitNode("length")->GetSuffix()), QString("mm"));
  // allWidgets() lists hidden and parentless widgets too, so a page made without a dialog to hold
  // it would be found here.
  for (QWidget* widget : QApplication::allWidgets())
  {
    QVERIFY(!qobject_cast<qOrvexUnitsSettingsPanel*>(widget));
  }
  QVERIFY(!module.widgetRepresentation());
}

int main(int argc, char* argv[])
{
  return qOrvexTestingExecOutsideGUIApplication<qOrvexUnitsModuleInCoreApplicationTest>(argc, argv);
}

#include "qOrvexUnitsModuleInCoreApplicationTest.moc"
