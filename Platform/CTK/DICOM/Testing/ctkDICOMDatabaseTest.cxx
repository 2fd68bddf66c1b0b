#include "ctkDICOMDatabase.h"

#include <QTest>

class ctkDICOMDatabaseTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void newDatabaseIsClosed();
};

void ctkDICOMDatabaseTest::newDatabaseIsClosed()
{
  ctkDICOMDatabase database;
  QVERIFY(!database.isOpen());
  QCOMPARE(database.databaseFilename(), QString());
  QCOMPARE(database.databaseDirectory(), QString());
  database.closeDatabase();
  QVERIFY(!database.isOpen());
}

QTEST_GUILESS_MAIN(ctkDICOMDatabaseTest)
#include "ctkDICOMDatabaseTest.moc"
