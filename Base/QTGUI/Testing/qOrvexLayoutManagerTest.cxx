// The GUI layout manager's module requests and scripted displayable manager folder, and the
// view factory that puts one existing widget into layouts.

#include "qOrvexLayoutManager.h"
#include "qOrvexSingletonViewFactory.h"

#include "qOrvexCoreApplication.h"

#include "ctkLayoutFactory.h"

#include <QApplication>
#include <QDomDocument>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace
{
QDomDocument document(const QString& xml)
{
  QDomDocument layout;
  layout.setContent(xml);
  return layout;
}

/// One element of the factory's tag "host" beside (or without) a second one.
QDomDocument hostLayout(int hostCount)
{
  // The tag in each item has to match what the tests give to setTagName("host"), or no factory
  // answers for it. A count of 2 gives two items, each holding its own host element, which is how
  // one widget gets named twice in a single description.
  QString items;
  for (int i = 0; i < hostCount; ++i)
  {
    items += "<item><host/></item>";
  }
  return document("<layout type=\"horizontal\">" + items + "</layout>");
}

/// Counts how often the factory is told its widget was destroyed.
class CountingFactory : public qOrvexSingletonViewFactory
{
public:
  int DestroyedCalls = 0;
  void onWidgetDestroyed() override
  {
    // The count goes up before the base handler runs, and the base handler still runs, so a test
    // sees the real handling of the lost widget along with the number of notifications.
    ++this->DestroyedCalls;
    this->qOrvexSingletonViewFactory::onWidgetDestroyed();
  }
};
} // namespace

// Each test builds its own widgets, managers and factories. What would outlive a test is the
// application-wide Python attribute, which cleanup() resets.
class qOrvexLayoutManagerTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void cleanup();

  void viewportIsTheWidget();
  void setCurrentModuleOnlyAsks();
  void scriptedDisplayableManagerDirectory_data();
  void scriptedDisplayableManagerDirectory();

  void newFactoryAnswersAnEmptyTag();
  void hostedWidgetWaitsParked();
  void sameWidgetTwiceIsConnectedOnce();
  void deletedWidgetIsForgotten();
  void factoryTakesAParkedWidgetAlong_data();
  void factoryTakesAParkedWidgetAlong();
  void layoutsShowTheSameWidget();
  void widgetCanShowInOnePlaceOnly();
};

void qOrvexLayoutManagerTest::cleanup()
{
  // Qt Test calls this after each test function and after each data row, so the row that disables
  // Python cannot affect the tests that follow, even if one of its checks fails.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute, false);
}

void qOrvexLayoutManagerTest::viewportIsTheWidget()
{
  QWidget frame;
  // The manager is created with the frame as its parent, so the frame on the stack deletes it.
  auto* manager = new qOrvexLayoutManager(&frame);
  QCOMPARE(manager->parent(), &frame);
  QCOMPARE(manager->viewport(), &frame);
  QCOMPARE(manager->spacing(), 1);
}

void qOrvexLayoutManagerTest::setCurrentModuleOnlyAsks()
{
  QWidget frame;
  qOrvexLayoutManager manager(&frame);
  // Both spies must exist before the request, since a spy records only what is emitted after it is
  // connected. The second one shows that asking for a module leaves the layout alone.
  QSignalSpy selected(&manager, &qOrvexLayoutManager::selectModule);
  QSignalSpy layoutChanged(&manager, &qKivoLayoutManager::layoutChanged);
  manager.setCurrentModule("Data");
  QCOMPARE(selected.count(), 1);
  QCOMPARE(selected.at(0).at(0).toString(), QString("Data"));
  QCOMPARE(layoutChanged.count(), 0);
  QCOMPARE(manager.layout(), 14);
  // Scripts ask through the meta-object.
  QVERIFY(QMetaObject::invokeMethod(&manager, "setCurrentModule", Q_ARG(QString, "Markups")));
  QCOMPARE(selected.count(), 2);
  QCOMPARE(selected.at(1).at(0).toString(), QString("Markups"));
}

void qOrvexLayoutManagerTest::scriptedDisplayableManagerDirectory_data()
{
  QTest::addColumn<bool>("pythonDisabled");
  QTest::addColumn<QString>("expected");
  QTest::newRow("kept with Python") << false << "/opt/app/bin/Python/kivoDisplayableManager";
  // The same path is offered in both rows. With Python disabled the setter drops it, so the
  // property keeps its initial empty value.
  QTest::newRow("ignored without Python") << true << QString();
}

void qOrvexLayoutManagerTest::scriptedDisplayableManagerDirectory()
{
  QFETCH(bool, pythonDisabled);
  QFETCH(QString, expected);
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute,
                                      pythonDisabled);
  QWidget frame;
  qOrvexLayoutManager manager(&frame);
  // The property starts out empty in both rows, so an empty result after the call means that the
  // path was ignored.
  QCOMPARE(manager.scriptedDisplayableManagerDirectory(), QString());
  QVERIFY(QMetaObject::invokeMethod(&manager, "setScriptedDisplayableManagerDirectory",
                                    Q_ARG(QString, "/opt/app/bin/Python/kivoDisplayableManager")));
  QCOMPARE(manager.scriptedDisplayableManagerDirectory(), expected);
}

void qOrvexLayoutManagerTest::newFactoryAnswersAnEmptyTag()
{
  qOrvexSingletonViewFactory factory;
  // The list holds one empty string and is not an empty list. Setting the tag name later replaces
  // that single entry.
  QCOMPARE(factory.supportedElementNames(), QStringList{ QString() });
  QCOMPARE(factory.tagName(), QString());
  QVERIFY(!factory.widget());
  QVERIFY(!factory.useCachedViews());
  factory.setTagName("host");
  QCOMPARE(factory.supportedElementNames(), QStringList{ "host" });
  QCOMPARE(factory.tagName(), QString("host"));
}

void qOrvexLayoutManagerTest::hostedWidgetWaitsParked()
{
  qOrvexSingletonViewFactory factory;
  // The owner is declared after the factory and so is destroyed first. By then the first label is
  // its child again and goes with it, while the second is still parked.
  QWidget owner;
  auto* first = new QLabel("first", &owner);
  // Handing over the widget takes it away from its owner and puts it under a hidden, parentless
  // widget, so it cannot appear on screen before a layout asks for it.
  factory.setWidget(first);
  QCOMPARE(factory.widget(), first);
  QWidget* parking = first->parentWidget();
  QVERIFY(parking && parking != &owner);
  QVERIFY(!parking->isVisible());
  QVERIFY(!parking->parent());

  // The previous widget keeps its parent.
  auto* second = new QLabel("second");
  factory.setWidget(second);
  QCOMPARE(factory.widget(), second);
  QCOMPARE(second->parentWidget(), parking);
  QCOMPARE(first->parentWidget(), parking);
  first->setParent(&owner);
  // Clearing the factory makes it forget the widget without moving it: the second label stays
  // under the parking widget.
  factory.setWidget(nullptr);
  QVERIFY(!factory.widget());
  QCOMPARE(second->parentWidget(), parking);
}

void qOrvexLayoutManagerTest::sameWidgetTwiceIsConnectedOnce()
{
  CountingFactory factory;
  auto* widget = new QLabel("hosted");
  factory.setWidget(widget);
  // A second connection to the same widget would make the deletion below count 2 instead of 1.
  factory.setWidget(widget);
  // The destroyed signal is emitted during the delete itself, so the count can be read on the next
  // line without running an event loop.
  delete widget;
  QCOMPARE(factory.DestroyedCalls, 1);
  QVERIFY(!factory.widget());
}

void qOrvexLayoutManagerTest::deletedWidgetIsForgotten()
{
  qOrvexSingletonViewFactory factory;
  factory.setTagName("host");
  QWidget viewport;
  ctkLayoutFactory layout(&viewport);
  layout.registerViewFactory(&factory);
  factory.setWidget(new QLabel("hosted"));
  delete factory.widget();
  QVERIFY(!factory.widget());
  // Later layouts get nothing for the tag.
  layout.setLayout(hostLayout(1));
  QVERIFY(viewport.findChildren<QLabel*>().isEmpty());
}

void qOrvexLayoutManagerTest::factoryTakesAParkedWidgetAlong_data()
{
  QTest::addColumn<bool>("shownInLayout");
  QTest::addColumn<bool>("survives");
  QTest::newRow("a parked widget dies with the factory") << false << false;
  QTest::newRow("a widget shown in a layout survives it") << true << true;
}

void qOrvexLayoutManagerTest::factoryTakesAParkedWidgetAlong()
{
  QFETCH(bool, shownInLayout);
  QFETCH(bool, survives);
  QWidget viewport;
  ctkLayoutFactory layout(&viewport);
  auto* factory = new qOrvexSingletonViewFactory;
  factory->setTagName("host");
  layout.registerViewFactory(factory);
  // The guarded pointer turns null when the label is deleted, so the final check can tell survival
  // from deletion without touching freed memory.
  QPointer<QLabel> widget = new QLabel("hosted");
  factory->setWidget(widget);
  if (shownInLayout)
  {
    // Building the layout moves the label from the parking widget into the viewport's widget tree,
    // so deleting the factory no longer takes it along.
    layout.setLayout(hostLayout(1));
    QVERIFY(viewport.isAncestorOf(widget));
  }
  // The layout must let go of the factory before it is deleted, or it would keep a pointer to a
  // dead object.
  layout.unregisterViewFactory(factory);
  delete factory;
  QCOMPARE(!widget.isNull(), survives);
}

void qOrvexLayoutManagerTest::layoutsShowTheSameWidget()
{
  QWidget viewport;
  viewport.resize(200, 100);
  qOrvexLayoutManager manager(&viewport);
  // The factory is not deleted here because registering it with the manager makes the manager its
  // parent.
  auto* factory = new qOrvexSingletonViewFactory;
  factory->setTagName("host");
  manager.registerViewFactory(factory);
  QCOMPARE(factory->parent(), &manager);
  auto* widget = new QLabel("hosted");
  factory->setWidget(widget);

  // The CTK layout factory under the manager places it, and again after each rebuild.
  viewport.show();
  QVERIFY(QTest::qWaitForWindowExposed(&viewport));
  for (int rebuild = 0; rebuild < 2; ++rebuild)
  {
    // The first pass clears while the widget is still parked, the second while a layout shows it.
    // In both cases it must be hidden but stay alive for the next build.
    manager.clearLayout();
    QVERIFY(!widget->isVisible());
    // The qualified call goes straight to the base class version and hands it the XML document.
    manager.ctkLayoutFactory::setLayout(hostLayout(1));
    QVERIFY(viewport.isAncestorOf(widget));
    QVERIFY(widget->isVisible());
    QCOMPARE(factory->widget(), widget);
  }
}

void qOrvexLayoutManagerTest::widgetCanShowInOnePlaceOnly()
{
  QWidget first;
  QWidget second;
  ctkLayoutFactory firstLayout(&first);
  ctkLayoutFactory secondLayout(&second);
  qOrvexSingletonViewFactory factory;
  factory.setTagName("host");
  firstLayout.registerViewFactory(&factory);
  secondLayout.registerViewFactory(&factory);
  auto* widget = new QLabel("hosted");
  widget->setObjectName("hosted");
  factory.setWidget(widget);
  // Both windows have to be on screen, because a widget counts as visible only when its ancestors
  // are visible too.
  first.show();
  second.show();
  QVERIFY(QTest::qWaitForWindowExposed(&second));

  // Named twice in one description: the widget takes the first place only.
  QTest::ignoreMessage(QtWarningMsg, "ctkLayoutManager: the view \"hosted\" is named twice in "
                                     "the layout description, it stays in its first place");
  // The expected message is announced before the call that causes it. Qt Test fails the function
  // if an announced message never arrives, so the warning is checked as well as silenced.
  firstLayout.setLayout(hostLayout(2));
  QVERIFY(first.isAncestorOf(widget));
  QVERIFY(widget->isVisible());

  // Asked for while another layout shows it: reported, and given all the same.
  QTest::ignoreMessage(QtCriticalMsg, "qOrvexSingletonViewFactory::createViewFromXML - Widget for "
                                      "view \"host\" is already in use within the current layout!");
  // The label has one parent at a time, so showing it in the second layout takes it out of the
  // first.
  secondLayout.setLayout(hostLayout(1));
  QVERIFY(second.isAncestorOf(widget));
  QVERIFY(widget->isVisible());
  // The factory was declared after both layouts and is destroyed before them, so each layout has
  // to drop it first.
  firstLayout.unregisterViewFactory(&factory);
  secondLayout.unregisterViewFactory(&factory);
}

// A plain QApplication is enough here, since the attribute calls are static and need no
// application object of their own class.
QTEST_MAIN(qOrvexLayoutManagerTest)
#include "qOrvexLayoutManagerTest.moc"
