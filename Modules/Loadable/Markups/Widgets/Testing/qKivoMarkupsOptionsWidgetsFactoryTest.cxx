/*
 * Exercises the options widgets factory as a registry of prototypes keyed by class name, from
 * registration and refusal through creation to removal. The tests share the one factory instance,
 * so they rely on its being emptied between them. A test that provokes a refusal announces the
 * exact log text first, then makes the call and checks the returned value. QPointer guards, which
 * turn null when their object is destroyed, tell whether the factory deleted a prototype or left
 * it alone.
 */
#include "qKivoMarkupsOptionsWidgetsFactory.h"

#include "qKivoMarkupsAngleMeasurementsWidget.h"
#include "qKivoMarkupsCurveSettingsWidget.h"
#include "qKivoMarkupsPlaneWidget.h"
#include "qKivoMarkupsROIWidget.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace
{
/// An options widget whose class name is empty, as a faulty script class might give.
class NamelessOptionsWidget : public qKivoMarkupsPlaneWidget
{
public:
  QString className() const override { return QString(); }
};

// Start of the factory's log lines: the function's full signature, then a colon and two spaces.
// Messages are matched as whole strings, so a changed parameter type, class name or spacing in the
// factory's log needs the same change here.
const QString Register = "bool qKivoMarkupsOptionsWidgetsFactory::registerOptionsWidget("
                         "qKivoMarkupsAbstractOptionsWidget *) :  ";
const QString UnregisterWidget = "bool qKivoMarkupsOptionsWidgetsFactory::unregisterOptionsWidget("
                                 "qKivoMarkupsAbstractOptionsWidget *) :  ";
const QString UnregisterName =
  "bool qKivoMarkupsOptionsWidgetsFactory::unregisterOptionsWidget(const QString &) :  ";
const QString Create = "qKivoMarkupsAbstractOptionsWidget "
                       "*qKivoMarkupsOptionsWidgetsFactory::createWidget(const QString &) :  ";

// Announces one message, so it has to run before the call that logs it and once for each
// occurrence. Qt Test also fails the test function if an announced message does not come.
void expect(QtMsgType type, const QString& text)
{
  QTest::ignoreMessage(type, text.toUtf8().constData());
}
} // namespace

class qKivoMarkupsOptionsWidgetsFactoryTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  // Qt Test runs this after each test function, failed ones included. The class qualification is
  // needed: a plain cleanup() would call this slot again without end.
  void cleanup() { qKivoMarkupsOptionsWidgetsFactory::cleanup(); }
  void namesAreListedInAscendingOrder();
  void duplicateIsRefusedAndDeleted();
  void createdWidgetsAreNewAndParentless();
  void refusalsLogTheirText();
  void unregisteringByNameKeepsThePrototype();
  void unregisteringByWidgetDeletesOnlyTheRegisteredPrototype();
  void destroyedPrototypeMakesNothing();
  void unregisterAllTwiceIsHarmless();
  void prototypesGoWhenTheApplicationQuits();
};

// Registers in the reverse of alphabetical order, so the expected list can match only if the names
// are sorted and not kept in order of registration.
void qKivoMarkupsOptionsWidgetsFactoryTest::namesAreListedInAscendingOrder()
{
  qKivoMarkupsOptionsWidgetsFactory* factory = qKivoMarkupsOptionsWidgetsFactory::instance();
  QVERIFY(factory->registeredOptionsWidgetsClassNames().isEmpty());
  QSignalSpy registered(factory, &qKivoMarkupsOptionsWidgetsFactory::optionsWidgetRegistered);
  QVERIFY(factory->registerOptionsWidget(new qKivoMarkupsROIWidget));
  QVERIFY(factory->registerOptionsWidget(new qKivoMarkupsPlaneWidget));
  QVERIFY(factory->registerOptionsWidget(new qKivoMarkupsCurveSettingsWidget));
  QVERIFY(factory->registerOptionsWidget(new qKivoMarkupsAngleMeasurementsWidget));
  QCOMPARE(registered.count(), 4);
  QCOMPARE(
    factory->registeredOptionsWidgetsClassNames(),
    QList<QString>({ "qKivoMarkupsAngleMeasurementsWidget", "qKivoMarkupsCurveSettingsWidget",
                     "qKivoMarkupsPlaneWidget", "qKivoMarkupsROIWidget" }));
}

// Registering hands over ownership even when the widget is refused as a duplicate, so the caller
// must not use or delete it afterwards.
void qKivoMarkupsOptionsWidgetsFactoryTest::duplicateIsRefusedAndDeleted()
{
  qKivoMarkupsOptionsWidgetsFactory* factory = qKivoMarkupsOptionsWidgetsFactory::instance();
  QPointer<qKivoMarkupsAbstractOptionsWidget> first = new qKivoMarkupsPlaneWidget;
  QVERIFY(factory->registerOptionsWidget(first));
  QSignalSpy registered(factory, &qKivoMarkupsOptionsWidgetsFactory::optionsWidgetRegistered);
  QPointer<qKivoMarkupsAbstractOptionsWidget> second = new qKivoMarkupsPlaneWidget;
  expect(QtWarningMsg,
         Register + "options widget type  \"qKivoMarkupsPlaneWidget\"  already registered.");
  QVERIFY(!factory->registerOptionsWidget(second));
  // Already null with no return to the event loop in between, so the refused widget is deleted
  // within the call and not by deleteLater().
  QVERIFY(second.isNull());
  QVERIFY(!first.isNull());
  QCOMPARE(registered.count(), 0);
  // The registered prototype offered again stays alive.
  expect(QtWarningMsg,
         Register + "options widget type  \"qKivoMarkupsPlaneWidget\"  already registered.");
  // The class name is taken here as well, so the factory has to compare pointers before deleting a
  // duplicate, or it would destroy its own prototype.
  QVERIFY(!factory->registerOptionsWidget(first));
  QVERIFY(!first.isNull());
}

// The prototype serves as a pattern and is not handed out. Two calls for one class name must give
// two further objects.
void qKivoMarkupsOptionsWidgetsFactoryTest::createdWidgetsAreNewAndParentless()
{
  qKivoMarkupsOptionsWidgetsFactory* factory = qKivoMarkupsOptionsWidgetsFactory::instance();
  auto* prototype = new qKivoMarkupsAngleMeasurementsWidget;
  QVERIFY(factory->registerOptionsWidget(prototype));
  // The created widgets have no parent to delete them, so the caller owns them and the scoped
  // pointers free them. The prototype remains the factory's to delete.
  QScopedPointer<qKivoMarkupsAbstractOptionsWidget> a(
    factory->createWidget("qKivoMarkupsAngleMeasurementsWidget"));
  QScopedPointer<qKivoMarkupsAbstractOptionsWidget> b(
    factory->createWidget("qKivoMarkupsAngleMeasurementsWidget"));
  QVERIFY(a && b);
  QVERIFY(a.data() != b.data() && a.data() != prototype);
  QVERIFY(!a->parent() && !b->parent() && !prototype->parent());
  // createWidget() returns the abstract base type, so a cast is needed to show that the concrete
  // class is right.
  QVERIFY(qobject_cast<qKivoMarkupsAngleMeasurementsWidget*>(a.data()));
  QVERIFY(!prototype->isVisible());
}

// Unusable arguments, null or an empty name, are logged as critical; a usable name that is not
// registered is a warning. Each refusal leaves the registry as it was, hence the empty list at the
// end.
void qKivoMarkupsOptionsWidgetsFactoryTest::refusalsLogTheirText()
{
  qKivoMarkupsOptionsWidgetsFactory* factory = qKivoMarkupsOptionsWidgetsFactory::instance();
  expect(QtCriticalMsg, Register + "Invalid widget.");
  QVERIFY(!factory->registerOptionsWidget(nullptr));

  // This widget can live on the stack because a refusal for a missing class name leaves it alone,
  // unlike the refusal of a duplicate, which deletes the widget.
  NamelessOptionsWidget nameless;
  expect(QtCriticalMsg, Register + "options widget has no class name.");
  QVERIFY(!factory->registerOptionsWidget(&nameless));

  expect(QtCriticalMsg, UnregisterWidget + "Invalid widget.");
  QVERIFY(
    !factory->unregisterOptionsWidget(static_cast<qKivoMarkupsAbstractOptionsWidget*>(nullptr)));
  expect(QtCriticalMsg, UnregisterName + "options widget has no type name.");
  QVERIFY(!factory->unregisterOptionsWidget(QString()));
  expect(QtWarningMsg, UnregisterName + "options widget type  \"nothing\"  not registered.");
  QVERIFY(!factory->unregisterOptionsWidget(QString("nothing")));
  expect(QtCriticalMsg, Create + "options widget has no class name.");
  QVERIFY(!factory->createWidget(QString()));
  expect(QtWarningMsg, Create + "options widget type  \"nothing\"  not registered.");
  QVERIFY(!factory->createWidget("nothing"));
  QVERIFY(factory->registeredOptionsWidgetsClassNames().isEmpty());
}

// Removal by name drops the entry without deleting the prototype or emitting
// optionsWidgetUnregistered. Ownership goes back to the caller.
void qKivoMarkupsOptionsWidgetsFactoryTest::unregisteringByNameKeepsThePrototype()
{
  qKivoMarkupsOptionsWidgetsFactory* factory = qKivoMarkupsOptionsWidgetsFactory::instance();
  QPointer<qKivoMarkupsAbstractOptionsWidget> prototype = new qKivoMarkupsROIWidget;
  QVERIFY(factory->registerOptionsWidget(prototype));
  QSignalSpy unregistered(factory, &qKivoMarkupsOptionsWidgetsFactory::optionsWidgetUnregistered);
  QVERIFY(factory->unregisterOptionsWidget(QString("qKivoMarkupsROIWidget")));
  expect(QtWarningMsg,
         UnregisterName + "options widget type  \"qKivoMarkupsROIWidget\"  not registered.");
  QVERIFY(!factory->unregisterOptionsWidget(QString("qKivoMarkupsROIWidget")));
  QCOMPARE(unregistered.count(), 0);
  QVERIFY(!prototype.isNull());
  // The factory has forgotten this widget, so emptying the factory after the test would not free
  // it.
  delete prototype;
}

// Removal by widget needs the very pointer that was registered, not just one of the same class. On
// success it deletes the prototype and emits the signal once, where removal by name does neither.
void qKivoMarkupsOptionsWidgetsFactoryTest::unregisteringByWidgetDeletesOnlyTheRegisteredPrototype()
{
  qKivoMarkupsOptionsWidgetsFactory* factory = qKivoMarkupsOptionsWidgetsFactory::instance();
  QPointer<qKivoMarkupsAbstractOptionsWidget> prototype = new qKivoMarkupsCurveSettingsWidget;
  QVERIFY(factory->registerOptionsWidget(prototype));
  QSignalSpy unregistered(factory, &qKivoMarkupsOptionsWidgetsFactory::optionsWidgetUnregistered);

  // Another widget of the registered class is someone else's: refused and left alone.
  qKivoMarkupsCurveSettingsWidget other;
  expect(QtWarningMsg, UnregisterWidget +
                         "widget is not the registered prototype of options widget "
                         "type  \"qKivoMarkupsCurveSettingsWidget\"");
  // Both refused widgets are on the stack, so a refusal that deleted its argument would break the
  // program here.
  QVERIFY(!factory->unregisterOptionsWidget(&other));
  QVERIFY(!prototype.isNull());
  QCOMPARE(factory->registeredOptionsWidgetsClassNames().size(), 1);

  // So is a widget of a class not registered.
  qKivoMarkupsPlaneWidget plane;
  expect(QtWarningMsg,
         UnregisterWidget + "options widget type  \"qKivoMarkupsPlaneWidget\"  not registered.");
  QVERIFY(!factory->unregisterOptionsWidget(&plane));

  QVERIFY(factory->unregisterOptionsWidget(prototype.data()));
  QVERIFY(prototype.isNull());
  QCOMPARE(unregistered.count(), 1);
  QVERIFY(factory->registeredOptionsWidgetsClassNames().isEmpty());
}

// An entry can outlive its prototype. createWidget() then reports the class as not registered,
// while registerOptionsWidget() still finds the name taken until unregisterAll() clears it.
void qKivoMarkupsOptionsWidgetsFactoryTest::destroyedPrototypeMakesNothing()
{
  qKivoMarkupsOptionsWidgetsFactory* factory = qKivoMarkupsOptionsWidgetsFactory::instance();
  auto* prototype = new qKivoMarkupsPlaneWidget;
  QVERIFY(factory->registerOptionsWidget(prototype));
  delete prototype;
  expect(QtWarningMsg,
         Create + "options widget type  \"qKivoMarkupsPlaneWidget\"  not registered.");
  // The entry has to notice the deletion, as a guarded pointer does; a plain pointer would be used
  // here after its object is gone.
  QVERIFY(!factory->createWidget("qKivoMarkupsPlaneWidget"));
  // The entry stays: another widget of the class is a duplicate.
  QPointer<qKivoMarkupsAbstractOptionsWidget> again = new qKivoMarkupsPlaneWidget;
  expect(QtWarningMsg,
         Register + "options widget type  \"qKivoMarkupsPlaneWidget\"  already registered.");
  QVERIFY(!factory->registerOptionsWidget(again));
  QVERIFY(again.isNull());
  factory->unregisterAll();
  QVERIFY(factory->registeredOptionsWidgetsClassNames().isEmpty());
}

// Covers an empty factory first, then a filled one cleared twice. The prototypes are deleted, yet
// no optionsWidgetUnregistered signal comes, unlike removal of a single widget.
void qKivoMarkupsOptionsWidgetsFactoryTest::unregisterAllTwiceIsHarmless()
{
  qKivoMarkupsOptionsWidgetsFactory* factory = qKivoMarkupsOptionsWidgetsFactory::instance();
  factory->unregisterAll();
  QPointer<qKivoMarkupsAbstractOptionsWidget> angle = new qKivoMarkupsAngleMeasurementsWidget;
  QPointer<qKivoMarkupsAbstractOptionsWidget> roi = new qKivoMarkupsROIWidget;
  QVERIFY(factory->registerOptionsWidget(angle));
  QVERIFY(factory->registerOptionsWidget(roi));
  QSignalSpy unregistered(factory, &qKivoMarkupsOptionsWidgetsFactory::optionsWidgetUnregistered);
  factory->unregisterAll();
  factory->unregisterAll();
  QVERIFY(angle.isNull() && roi.isNull());
  QVERIFY(factory->registeredOptionsWidgetsClassNames().isEmpty());
  QCOMPARE(unregistered.count(), 0);
}

void qKivoMarkupsOptionsWidgetsFactoryTest::prototypesGoWhenTheApplicationQuits()
{
  qKivoMarkupsOptionsWidgetsFactory* factory = qKivoMarkupsOptionsWidgetsFactory::instance();
  QPointer<qKivoMarkupsAbstractOptionsWidget> prototype = new qKivoMarkupsPlaneWidget;
  QVERIFY(factory->registerOptionsWidget(prototype));
  // The zero timer fires once exec() has started the loop. A direct quit() before exec() would
  // have no effect, and exec() would then not return.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  qApp->exec();
  // Widgets must be destroyed while the QApplication still exists, so prototypes cannot wait for
  // static objects to be torn down at exit.
  QVERIFY(prototype.isNull());
  QVERIFY(factory->registeredOptionsWidgetsClassNames().isEmpty());
}

QTEST_MAIN(qKivoMarkupsOptionsWidgetsFactoryTest)
#include "qKivoMarkupsOptionsWidgetsFactoryTest.moc"
