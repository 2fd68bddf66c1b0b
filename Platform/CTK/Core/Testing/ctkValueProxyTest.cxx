/*
 * Checks a proxy that shows a value as coefficient * value + offset and converts back with (shown
 * - offset) / coefficient. Each test makes its own proxy, so the slots do not depend on each
 * other. Besides the numbers, the tests cover when the two change signals come and that a refused
 * coefficient changes nothing.
 */
#include "ctkLinearValueProxy.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

class ctkValueProxyTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void defaultsShowTheValueItself();
  void convertsBothWays_data();
  void convertsBothWays();
  void settersSignalAroundTheChange();
  void zeroCoefficientIsRefused();
};

void ctkValueProxyTest::defaultsShowTheValueItself()
{
  ctkLinearValueProxy proxy;
  QCOMPARE(proxy.coefficient(), 1.0);
  QCOMPARE(proxy.offset(), 0.0);
  QCOMPARE(proxy.proxyValueFromValue(12.5), 12.5);
  QCOMPARE(proxy.valueFromProxyValue(-3.0), -3.0);
}

void ctkValueProxyTest::convertsBothWays_data()
{
  QTest::addColumn<double>("coefficient");
  QTest::addColumn<double>("offset");
  QTest::addColumn<double>("value");
  QTest::addColumn<double>("proxyValue");
  QTest::newRow("millimetres shown as micrometres") << 1000.0 << 0.0 << 1.5 << 1500.0;
  QTest::newRow("kelvin shown as celsius") << 1.0 << -273.15 << 300.0 << 26.85;
  // -2 * 3 + 10 = 4, and back (4 - 10) / -2 = 3. Adding the offset before multiplying would give
  // -26.
  QTest::newRow("negative coefficient with offset") << -2.0 << 10.0 << 3.0 << 4.0;
}

void ctkValueProxyTest::convertsBothWays()
{
  QFETCH(double, coefficient);
  QFETCH(double, offset);
  QFETCH(double, value);
  QFETCH(double, proxyValue);
  ctkLinearValueProxy proxy;
  proxy.setCoefficient(coefficient);
  proxy.setOffset(offset);
  QCOMPARE(proxy.proxyValueFromValue(value), proxyValue);
  QCOMPARE(proxy.valueFromProxyValue(proxyValue), value);
}

void ctkValueProxyTest::settersSignalAroundTheChange()
{
  ctkLinearValueProxy proxy;
  QStringList seen;
  // The slots run directly inside the setter, so each reads the proxy as it is at that moment: the
  // old result before the change, the new one after it.
  connect(&proxy, &ctkValueProxy::proxyAboutToBeModified,
          [&] { seen << QString("before %1").arg(proxy.proxyValueFromValue(1.0)); });
  connect(&proxy, &ctkValueProxy::proxyModified,
          [&] { seen << QString("after %1").arg(proxy.proxyValueFromValue(1.0)); });
  proxy.setCoefficient(10.0);
  proxy.setOffset(5.0);
  proxy.setOffset(5.0); // unchanged: silent
  // For the value 1: 1 * 1 + 0 = 1, then 10 * 1 + 0 = 10, then 10 * 1 + 5 = 15.
  QCOMPARE(seen, QStringList({ "before 1", "after 10", "before 10", "after 15" }));
}

void ctkValueProxyTest::zeroCoefficientIsRefused()
{
  ctkLinearValueProxy proxy;
  // Differs from the default of 1, so that keeping the old coefficient can be told from a reset.
  proxy.setCoefficient(4.0);
  QSignalSpy modified(&proxy, &ctkValueProxy::proxyModified);
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("coefficient of 0 is not invertible"));
  proxy.setCoefficient(0.0);
  QCOMPARE(proxy.coefficient(), 4.0);
  QCOMPARE(modified.count(), 0);
  // 8 / 4 = 2: the conversion still uses the coefficient set before.
  QCOMPARE(proxy.valueFromProxyValue(8.0), 2.0);
}

QTEST_GUILESS_MAIN(ctkValueProxyTest)
#include "ctkValueProxyTest.moc"
