/*
 * Checks that a mapper translates a boolean property of its target into a chosen pair of integers
 * or strings, and back again. The cases attach a mapper to an object by property name and change
 * signal, then drive one side and read the other.
 */
#include "ctkBooleanMapper.h"

#include <QApplication>
#include <QCheckBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

class ctkBooleanMapperTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void readsTheMappedValue_data();
  void readsTheMappedValue();
  void writingChecksExactlyOnTheTrueValue_data();
  void writingChecksExactlyOnTheTrueValue();
  void userToggleEmitsTheThreeSignals();
  void isAChildOfItsTarget();
  void missingPropertyIsReported();
};

void ctkBooleanMapperTest::readsTheMappedValue_data()
{
  QTest::addColumn<bool>("checked");
  QTest::addColumn<int>("asInt");
  QTest::addColumn<QString>("asString");
  QTest::newRow("checked box reads the true value") << true << -1 << "-1";
  QTest::newRow("unchecked box reads the false value") << false << 1024 << "1024";
}

void ctkBooleanMapperTest::readsTheMappedValue()
{
  QFETCH(bool, checked);
  QFETCH(int, asInt);
  QFETCH(QString, asString);
  QCheckBox box;
  // There is no matching delete: the mapper becomes a child of the box and is destroyed with it at
  // the end of the case.
  ctkBooleanMapper* mapper = new ctkBooleanMapper(&box, "checked", SIGNAL(toggled(bool)));
  mapper->setTrueValue(-1);
  mapper->setFalseValue(1024);
  // Changed only after the mapper exists, so the mapper has to follow the box: checked reads -1,
  // unchecked 1024.
  box.setChecked(checked);
  QCOMPARE(mapper->valueAsInt(), asInt);
  QCOMPARE(mapper->property("valueAsInt").toInt(), asInt);
  QCOMPARE(mapper->valueAsString(), asString);
}

void ctkBooleanMapperTest::writingChecksExactlyOnTheTrueValue_data()
{
  QTest::addColumn<int>("stored");
  QTest::addColumn<bool>("checked");
  QTest::newRow("true value checks") << -1 << true;
  QTest::newRow("false value unchecks") << 0 << false;
  // 1024 is neither of the two mapped values (-1 and 0), and being nonzero doesn't make it count
  // as true.
  QTest::newRow("any other value unchecks") << 1024 << false;
}

void ctkBooleanMapperTest::writingChecksExactlyOnTheTrueValue()
{
  QFETCH(int, stored);
  QFETCH(bool, checked);
  QCheckBox box;
  // Starting from the opposite state forces the write to change the box, so a write without effect
  // fails in each row.
  box.setChecked(!checked);
  ctkBooleanMapper* mapper = new ctkBooleanMapper(&box, "checked", SIGNAL(toggled(bool)));
  mapper->setTrueValue(-1);
  mapper->setFalseValue(0);
  // setProperty() returns false for a name that isn't a declared property, so this also guards the
  // property's name.
  QVERIFY(mapper->setProperty("valueAsInt", stored));
  QCOMPARE(box.isChecked(), checked);
}

void ctkBooleanMapperTest::userToggleEmitsTheThreeSignals()
{
  QCheckBox box;
  ctkBooleanMapper* mapper = new ctkBooleanMapper(&box, "checked", SIGNAL(toggled(bool)));
  mapper->setTrueValue(-1);
  mapper->setFalseValue(1024);
  // The spies are created after the mapped values are set, so the counts below come from the
  // clicks alone.
  QSignalSpy asInt(mapper, &ctkBooleanMapper::valueAsIntChanged);
  QSignalSpy asBool(mapper, &ctkBooleanMapper::valueAsBoolChanged);
  QSignalSpy asString(mapper, &ctkBooleanMapper::valueAsStringChanged);
  box.click();
  QCOMPARE(asInt.count(), 1);
  QCOMPARE(asInt.at(0).at(0).toInt(), -1);
  QCOMPARE(asBool.count(), 1);
  QCOMPARE(asString.at(0).at(0).toString(), QString("-1"));
  box.click();
  QCOMPARE(asInt.count(), 2);
  QCOMPARE(asInt.at(1).at(0).toInt(), 1024);
}

void ctkBooleanMapperTest::isAChildOfItsTarget()
{
  QCheckBox* box = new QCheckBox;
  // QPointer turns null when its object is destroyed, which lets the deletion be checked without
  // touching freed memory.
  QPointer<ctkBooleanMapper> mapper = new ctkBooleanMapper(box, "checked", SIGNAL(toggled(bool)));
  QCOMPARE(mapper->parent(), box);
  delete box;
  QVERIFY(mapper.isNull());
}

void ctkBooleanMapperTest::missingPropertyIsReported()
{
  QObject target;
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has no property \"nothing\""));
  // Declared after its target, the mapper is destroyed first and leaves the parent's child list,
  // so it can live on the stack.
  ctkBooleanMapper mapper(&target, "nothing", QByteArray());
  QCOMPARE(mapper.valueAsBool(), false);
}

// Check boxes are widgets and need a QApplication, hence this macro instead of the guiless one.
QTEST_MAIN(ctkBooleanMapperTest)
#include "ctkBooleanMapperTest.moc"
