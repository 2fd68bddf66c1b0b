// The Terminologies module without any application: its logic gets no user folder and its set-up
// registers no reader, instead of either of them failing.

#include "qOrvexTerminologiesModule.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexTestingApplications.h"

#include "vtkOrvexTerminologiesModuleLogic.h"

#include <QApplication>
#include <QTest>

class qOrvexTerminologiesModuleWithoutApplicationTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void initializeWithoutApplication();
};

void qOrvexTerminologiesModuleWithoutApplicationTest::initializeWithoutApplication()
{
  QVERIFY(!qOrvexCoreApplication::application());
  qOrvexTerminologiesModule module;
  module.setName("Terminologies");
  module.initialize(nullptr);
  auto* logic = vtkOrvexTerminologiesModuleLogic::SafeDownCast(module.logic());
  QVERIFY(logic);
  const char* userContextsPath = logic->GetUserContextsPath();
  QVERIFY(!userContextsPath || QString(userContextsPath).isEmpty());
  QVERIFY(module.findChildren<QObject*>().isEmpty());
}

int main(int argc, char* argv[])
{
  return qOrvexTestingExecOutsideGUIApplication<qOrvexTerminologiesModuleWithoutApplicationTest>(
    argc, argv);
}

#include "qOrvexTerminologiesModuleWithoutApplicationTest.moc"
