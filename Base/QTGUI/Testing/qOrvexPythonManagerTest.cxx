// The GUI Python manager outside a GUI application: the interpreter starts, and the
// application's start-up script does not run.

#include "qOrvexPythonManager.h"

#include <QCoreApplication>
#include <QTest>

class qOrvexPythonManagerTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void noStartupScriptWithoutGuiApplication();
};

void qOrvexPythonManagerTest::noStartupScriptWithoutGuiApplication()
{
  qOrvexPythonManager manager;
  QVERIFY(manager.initialize());
  QVERIFY(!manager.pythonErrorOccured());
  QCOMPARE(manager.executeString("'orvex' in __import__('sys').modules or "
                                 "'loadOrvexRCFile' in globals()",
                                 ctkAbstractPythonManager::EvalInput),
           QVariant(false));
  // The core application is not published either: there is none.
  QCOMPARE(manager.executeString("'_qOrvexCoreApplicationInstance' in globals()",
                                 ctkAbstractPythonManager::EvalInput),
           QVariant(false));
}

QTEST_GUILESS_MAIN(qOrvexPythonManagerTest)
#include "qOrvexPythonManagerTest.moc"
