/*
 * Feeds XML descriptions to a layout manager and compares the arrangement it builds, written as
 * compact text such as grid(a b / c d), with the expected one. A Fixture joins a viewport, a
 * manager and a factory: setLayout asks the factory for a label per view element, and factory and
 * manager log their calls so order and counts can be checked. Views outlive the layouts that show
 * them, whereas the containers of replaced layouts are deleted later, so some tests flush deferred
 * deletions before looking. An expected warning must be announced before the call that causes it.
 */
#include "ctkLayoutFactory.h"
#include "ctkLayoutManager.h"
#include "ctkLayoutTestingUtilities.h"
#include "ctkLayoutViewFactory.h"

#include <QDomDocument>
#include <QDomElement>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

/// Layouts built from descriptions, with the views of factories.
class ctkLayoutManagerTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void cleanup();

  void switchingLayoutsKeepsTheViews();
  void clearingHidesTheViews();
  void emptyDescriptionClears();
  void tabTitlesFollowTheViews();
  void splitSizesAndSpacing();
  void lastRegisteredFactoryWins();
  void cachedViews();
  void setupIsFramedByBeginAndEnd();
  void multipleViewsComeFromViewsFromXML();
  void namedViewports();
  void faultyDescriptions_data();
  void faultyDescriptions();
  void screenshot();
};

namespace
{
// A parse error is only logged and the document is returned regardless, so a typo in a description
// shows up as a warning followed by a failed comparison.
QDomDocument document(const QString& text)
{
  QDomDocument document;
  QString error;
  if (!document.setContent(text, &error))
  {
    qWarning() << "test description does not parse:" << error;
  }
  return document;
}

/// Makes a label per view element, named after the element's "name"; records what it is asked.
class LabelFactory : public ctkLayoutViewFactory
{
public:
  // Several factories may write to the same log, which makes the order of calls across factories
  // visible. The log is not owned and must outlive the factory.
  LabelFactory(const QString& id, QStringList* log)
    : Id(id)
    , Log(log)
  {
  }
  // Read from a plain member so a test can change what the factory supports after it has been
  // registered.
  QStringList supportedElementNames() const override { return this->ElementNames; }
  void beginSetupLayout() override { *this->Log << this->Id + ":begin"; }
  void endSetupLayout() override { *this->Log << this->Id + ":end"; }
  void setupView(QDomElement element, QWidget* view) override
  {
    *this->Log << this->Id + ":setup " + view->objectName();
    // The override only adds the log entry; the base class still does its own setup.
    this->ctkLayoutViewFactory::setupView(element, view);
  }
  // The label has no parent yet, so the caller decides who owns it. The object name is what the
  // lookup in Fixture and the expected texts go by.
  QWidget* createViewFromXML(QDomElement element) override
  {
    *this->Log << this->Id + ":create " + element.attribute("name");
    QLabel* label = new QLabel(this->Id + " " + element.attribute("name"));
    label->setObjectName(element.attribute("name"));
    // A child label normally lets its parent's background show through. Filling it makes the
    // palette colours set in the screenshot test visible.
    label->setAutoFillBackground(true);
    this->Created << label;
    return label;
  }
  QList<QWidget*> createViewsFromXML(QDomElement element) override
  {
    QList<QWidget*> views;
    // Empty parts are skipped so that doubled spaces do not yield views without a name.
    for (const QString& name : element.attribute("names").split(' ', Qt::SkipEmptyParts))
    {
      // QDomElement copies share one node, so setting the name on a plain copy would change the
      // description itself. The clone keeps that intact.
      QDomElement single = element.cloneNode().toElement();
      single.setAttribute("name", name);
      // Going through createViewFromXML logs and records these views like single ones: names="x y
      // z" gives three create entries.
      views << this->createViewFromXML(single);
    }
    return views;
  }

  QString Id;
  QStringList* Log;
  QStringList ElementNames{ "view" };
  // QPointer entries turn null when a view is destroyed, so tests can tell a surviving view from a
  // deleted one.
  QList<QPointer<QWidget>> Created;
};

/// A manager whose named viewports are plain windows, recording the hooks.
class WindowLayoutManager : public ctkLayoutFactory
{
public:
  using ctkLayoutFactory::ctkLayoutFactory;
  // The windows are created without a parent, so nothing else deletes them.
  ~WindowLayoutManager() override { qDeleteAll(this->Windows); }

  QWidget* createViewport(const QDomElement& element, const QString& name) override
  {
    // Logged before the name is checked, so a request that ends in null is recorded as well.
    this->Created << name + " dockable=" + element.attribute("dockable");
    if (name == "Nowhere")
    {
      // Stands for a viewport that cannot be made; the manager is expected to warn and skip that
      // layout.
      return nullptr;
    }
    QWidget* window = new QWidget;
    window->setObjectName(name);
    this->Windows << window;
    return window;
  }
  // Asks the manager for the state instead of being told it, so the manager must have updated its
  // usage before it calls this hook.
  void onViewportUsageChanged(const QString& name) override
  {
    this->UsageChanges << name + (this->isViewportUsedInLayout(name) ? " used" : " unused");
  }

  QStringList Created;
  QStringList UsageChanges;
  QList<QWidget*> Windows;
};

// A two by two grid. The expected text grid(a b / c d) lists the rows from the top, separated by a
// slash.
const char FourViews[] = "<layout type=\"grid\">"
                         "<item row=\"0\" column=\"0\"><view name=\"a\"/></item>"
                         "<item row=\"0\" column=\"1\"><view name=\"b\"/></item>"
                         "<item row=\"1\" column=\"0\"><view name=\"c\"/></item>"
                         "<item row=\"1\" column=\"1\"><view name=\"d\"/></item>"
                         "</layout>";
// Shares view a with FourViews, so switching between the two keeps one view in use and sets three
// aside.
const char OneView[] = "<layout type=\"horizontal\"><item><view name=\"a\"/></item></layout>";

struct Fixture
{
  Fixture()
    : Manager(&Viewport)
    , Factory("f", &Log)
  {
    this->Viewport.resize(400, 300);
    this->Manager.registerViewFactory(&this->Factory);
  }
  // Searches the views the factory has registered, not what is currently shown, so views set aside
  // by a layout are found too. Returns null when no view has the name.
  QWidget* view(const QString& name)
  {
    for (QWidget* view : this->Factory.registeredViews())
    {
      if (view->objectName() == name)
      {
        return view;
      }
    }
    return nullptr;
  }
  // The order of these members matters. Manager takes the address of Viewport and Factory that of
  // Log, so those two are built first and, as members are destroyed in reverse, go last.
  QStringList Log;
  QWidget Viewport;
  WindowLayoutManager Manager;
  LabelFactory Factory;
};
} // namespace

void ctkLayoutManagerTest::cleanup()
{
  // Containers of replaced layouts go at the next turn of the event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

//----------------------------------------------------------------------------
void ctkLayoutManagerTest::switchingLayoutsKeepsTheViews()
{
  Fixture fixture;
  // isVisible() is true only if every ancestor is shown, so the viewport has to be on screen for
  // the checks below.
  fixture.Viewport.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fixture.Viewport));
  fixture.Manager.setLayout(document(FourViews));
  QCOMPARE(ctkViewportLayoutText(&fixture.Viewport), QString("grid(a b / c d)"));
  // A copy of the pointers, kept to compare the identity of the views after two switches.
  const QList<QPointer<QWidget>> views = fixture.Factory.Created;
  QCOMPARE(views.size(), 4);

  fixture.Manager.setLayout(document(OneView));
  QCOMPARE(ctkViewportLayoutText(&fixture.Viewport), QString("h(a)"));
  QVERIFY(fixture.view("a")->isVisible());
  for (const QString& name : QStringList{ "b", "c", "d" })
  {
    QWidget* left = fixture.view(name);
    QVERIFY2(left, qPrintable(name));
    QVERIFY(!left->isVisible());
    // An unused view must become a hidden child of the viewport. Left inside its old container, it
    // would be deleted with it.
    QCOMPARE(left->parentWidget(), &fixture.Viewport);
  }

  fixture.Manager.setLayout(document(FourViews));
  QCOMPARE(ctkViewportLayoutText(&fixture.Viewport), QString("grid(a b / c d)"));
  // The same four pointers show that no view was made again. A destroyed view would be null in
  // both lists and still compare equal, hence the extra check in the loop.
  QCOMPARE(fixture.Factory.Created, views);
  for (const QPointer<QWidget>& view : views)
  {
    QVERIFY(view && view->isVisible());
  }
}

void ctkLayoutManagerTest::clearingHidesTheViews()
{
  Fixture fixture;
  fixture.Viewport.show();
  fixture.Manager.setLayout(document(FourViews));
  fixture.Manager.clearLayout();
  // Deletes the old containers now. A view that was still a child of one would be gone, and its
  // QPointer null, in the loop below.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(ctkViewportLayoutText(&fixture.Viewport), QString());
  QCOMPARE(fixture.Factory.Created.size(), 4);
  for (const QPointer<QWidget>& view : fixture.Factory.Created)
  {
    QVERIFY(view);
    QVERIFY(!view->isVisible());
    QCOMPARE(view->parentWidget(), &fixture.Viewport);
  }
  // The description is kept: a refresh shows it again with the same views.
  fixture.Manager.refresh();
  QCOMPARE(ctkViewportLayoutText(&fixture.Viewport), QString("grid(a b / c d)"));
  QCOMPARE(fixture.Factory.Created.size(), 4);
}

void ctkLayoutManagerTest::emptyDescriptionClears()
{
  Fixture fixture;
  fixture.Manager.setLayout(document(FourViews));
  // A null document has no root element and is treated like clearLayout, without a warning being
  // expected.
  fixture.Manager.setLayout(QDomDocument());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(ctkViewportLayoutText(&fixture.Viewport), QString());
  // The viewport is not shown in this test, so isVisible() would be false whatever happened.
  // isVisibleTo asks whether the view would appear if the viewport did.
  QVERIFY(!fixture.view("a")->isVisibleTo(&fixture.Viewport));
}

//----------------------------------------------------------------------------
void ctkLayoutManagerTest::tabTitlesFollowTheViews()
{
  Fixture fixture;
  // Items 0 and 2 have no name, so their tabs take the window title of the view. The name of item
  // 1 fixes its tab text.
  fixture.Manager.setLayout(document("<layout type=\"tab\">"
                                     "<item><view name=\"a\"/></item>"
                                     "<item name=\"Fixed\"><view name=\"b\"/></item>"
                                     "<item><view name=\"c\"/></item>"
                                     "</layout>"));
  QCOMPARE(ctkViewportLayoutText(&fixture.Viewport), QString("tabs(a b c)"));
  auto* tabs = fixture.Viewport.findChild<QTabWidget*>();
  QVERIFY(tabs);
  QCOMPARE(tabs->tabText(1), QString("Fixed"));
  fixture.view("a")->setWindowTitle("View one");
  fixture.view("b")->setWindowTitle("Ignored");
  fixture.view("c")->setWindowTitle("View three");
  // The titles were set after the layout was built, so the tabs must follow later changes; only
  // the named tab ignores them.
  QCOMPARE(tabs->tabText(0), QString("View one"));
  QCOMPARE(tabs->tabText(1), QString("Fixed"));
  QCOMPARE(tabs->tabText(2), QString("View three"));

  // A title given before the layout is used at once.
  fixture.Manager.setLayout(document("<layout type=\"tab\"><item><view name=\"c\"/></item>"
                                     "<item><view name=\"a\"/></item></layout>"));
  // The replaced tab widget has left the viewport.
  tabs = fixture.Viewport.findChild<QTabWidget*>();
  QVERIFY(tabs);
  // The views are now in the order c, a and kept their titles, so the texts swap places without
  // being set again.
  QCOMPARE(tabs->tabText(0), QString("View three"));
  QCOMPARE(tabs->tabText(1), QString("View one"));
  // Showing a view of a tab that is not current does not cover the current one.
  fixture.Viewport.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fixture.Viewport));
  // Tab 0 holds c. A tab widget shows just its current page, so a stays invisible although it
  // belongs to the layout.
  QCOMPARE(tabs->currentIndex(), 0);
  QVERIFY(fixture.view("c")->isVisible());
  QVERIFY(!fixture.view("a")->isVisible());
}

void ctkLayoutManagerTest::splitSizesAndSpacing()
{
  Fixture fixture;
  fixture.Manager.setSpacing(5);
  // 405 is 100 plus 300 plus the 5 pixel handle, so the splitter can give both items exactly the
  // size they ask for.
  fixture.Viewport.resize(405, 100);
  fixture.Viewport.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fixture.Viewport));
  fixture.Manager.setLayout(document("<layout type=\"horizontal\" split=\"true\">"
                                     "<item splitSize=\"100\"><view name=\"a\"/></item>"
                                     "<item splitSize=\"300\"><view name=\"b\"/></item>"
                                     "</layout>"));
  // The outermost container is the first item of the viewport's own layout, and split="true" makes
  // it a QSplitter.
  auto* splitter = qobject_cast<QSplitter*>(fixture.Viewport.layout()->itemAt(0)->widget());
  QVERIFY(splitter);
  QCOMPARE(splitter->handleWidth(), 5);
  // The sizes settle as layout events are processed, so the comparison is retried until it holds
  // or times out.
  QTRY_COMPARE(splitter->sizes(), QList<int>({ 100, 300 }));

  fixture.Manager.setLayout(document("<layout type=\"vertical\">"
                                     "<item><view name=\"a\"/></item>"
                                     "<item><view name=\"b\"/></item>"
                                     "</layout>"));
  QWidget* a = fixture.view("a");
  QWidget* b = fixture.view("b");
  // y plus height is the first pixel row below a, so the difference to the top of b is the gap
  // alone.
  QTRY_COMPARE(b->y() - (a->y() + a->height()), 5);
  // A later spacing applies to the arrangement shown.
  fixture.Manager.setSpacing(1);
  QCOMPARE(fixture.Manager.spacing(), 1);
  QTRY_COMPARE(b->y() - (a->y() + a->height()), 1);
  // The spacing lies between items and adds no margin on the left of a.
  QCOMPARE(a->x(), 0);
}

//----------------------------------------------------------------------------
void ctkLayoutManagerTest::lastRegisteredFactoryWins()
{
  Fixture fixture;
  LabelFactory second("second", &fixture.Log);
  fixture.Manager.registerViewFactory(&second);
  // Registering the same factory twice has no further effect: the list below holds it once.
  fixture.Manager.registerViewFactory(&second);
  QCOMPARE(fixture.Manager.registeredViewFactories(),
           QList<ctkLayoutViewFactory*>({ &fixture.Factory, &second }));
  fixture.Manager.setLayout(document(OneView));
  // Both factories support view elements, and the one registered last is asked.
  QCOMPARE(second.Created.size(), 1);
  QVERIFY(fixture.Factory.Created.isEmpty());

  // A factory answers only for its own elements; the earlier one takes the rest.
  second.ElementNames = QStringList{ "plot" };
  fixture.Manager.setLayout(document("<layout type=\"horizontal\">"
                                     "<item><view name=\"v\"/></item>"
                                     "<item><plot name=\"p\"/></item></layout>"));
  // View v is new, so the first factory has made one label. The second has two, because its
  // earlier view a is still counted along with p.
  QCOMPARE(fixture.Factory.Created.size(), 1);
  QCOMPARE(fixture.Factory.Created[0]->objectName(), QString("v"));
  QCOMPARE(second.Created.size(), 2);
  QCOMPARE(second.Created[1]->objectName(), QString("p"));

  fixture.Manager.unregisterViewFactory(&second);
  QCOMPARE(fixture.Manager.registeredViewFactories(),
           QList<ctkLayoutViewFactory*>({ &fixture.Factory }));
  // ignoreMessage has to precede the call that warns. It keeps the warning out of the output and
  // fails the test if it does not come.
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("no view factory supports <plot name=\"p\"/>"));
  fixture.Manager.setLayout(document("<layout type=\"horizontal\">"
                                     "<item><plot name=\"p\"/></item></layout>"));
  // The item stays without a view, while the horizontal layout around it is still built.
  QCOMPARE(ctkViewportLayoutText(&fixture.Viewport), QString("h()"));
}

void ctkLayoutManagerTest::cachedViews()
{
  QStringList log;
  // No manager takes part here; the factory is asked directly.
  LabelFactory factory("f", &log);
  QVERIFY(factory.useCachedViews());
  // Equal elements (attribute order does not matter) share their view.
  const QDomElement first =
    document("<view name=\"a\" kind=\"slice\"><property>x</property></view>").documentElement();
  const QDomElement equal =
    document("<view kind=\"slice\" name=\"a\"><property> x </property></view>").documentElement();
  const QDomElement other =
    document("<view name=\"a\" kind=\"slice\"><property>y</property></view>").documentElement();
  QWidget* view = factory.viewFromXML(first);
  QVERIFY(view);
  // The attributes are in another order and the text has spaces around it, yet the elements count
  // as equal. A different text, y instead of x, gives a second view.
  QCOMPARE(factory.viewFromXML(equal), view);
  QVERIFY(factory.viewFromXML(other) != view);
  QCOMPARE(factory.registeredViews().size(), 2);

  // Forgetting a view makes the next request create another one.
  factory.unregisterView(view);
  QCOMPARE(factory.registeredViews().size(), 1);
  QWidget* again = factory.viewFromXML(first);
  QVERIFY(again != view);
  // This overload names the element as well as the view. Either form drops the entry, leaving just
  // the view for the other element.
  factory.unregisterView(first, again);
  QCOMPARE(factory.registeredViews().size(), 1);

  // A destroyed view is forgotten too.
  delete factory.viewFromXML(other);
  QVERIFY(factory.registeredViews().isEmpty());

  factory.setUseCachedViews(false);
  // Without caching, each request makes a new view and none of them is registered.
  QWidget* created = factory.viewFromXML(first);
  QVERIFY(factory.viewFromXML(first) != created);
  QVERIFY(factory.registeredViews().isEmpty());
  // No layout has taken over these labels, so the test deletes them. The entry of the view
  // destroyed above is null, and deleting null does nothing.
  qDeleteAll(factory.Created);
}

void ctkLayoutManagerTest::setupIsFramedByBeginAndEnd()
{
  Fixture fixture;
  LabelFactory second("second", &fixture.Log);
  second.ElementNames = QStringList{ "plot" };
  fixture.Manager.registerViewFactory(&second);
  fixture.Manager.setLayout(document("<layout type=\"vertical\">"
                                     "<item><view name=\"a\"/></item>"
                                     "<item><plot name=\"p\"/></item>"
                                     "<item><view name=\"b\"/></item></layout>"));
  // Both factories are told of the start in the order of registration, then the views are created
  // in document order. Setup begins once every view exists, again in document order, and the end
  // calls come last. A setup can therefore count on the other views being there.
  QCOMPARE(fixture.Log,
           QStringList({ "f:begin", "second:begin", "f:create a", "second:create p", "f:create b",
                         "f:setup a", "second:setup p", "f:setup b", "f:end", "second:end" }));
}

void ctkLayoutManagerTest::multipleViewsComeFromViewsFromXML()
{
  Fixture fixture;
  // One item normally holds one view. With multiple="true" the factory's list is placed instead,
  // so x, y and z sit next to a in the same vertical layout.
  fixture.Manager.setLayout(document("<layout type=\"vertical\">"
                                     "<item><view multiple=\"true\" names=\"x y z\"/></item>"
                                     "<item><view name=\"a\"/></item></layout>"));
  QCOMPARE(ctkViewportLayoutText(&fixture.Viewport), QString("v(x y z a)"));
  // Three views from the first item and one from the second are each set up separately.
  QCOMPARE(fixture.Log.filter(":setup").size(), 4);
  // Cached: the same three come back for the same element.
  fixture.Manager.refresh();
  // Four labels were made for the first layout, and the count stays at four after the refresh.
  QCOMPARE(fixture.Factory.Created.size(), 4);
}

//----------------------------------------------------------------------------
void ctkLayoutManagerTest::namedViewports()
{
  Fixture fixture;
  // The inner layout names another viewport, so it is built there and leaves no trace in the outer
  // one: the main viewport shows v(a) and the second h(b).
  const QString twoViewports =
    "<layout type=\"vertical\"><item><view name=\"a\"/></item>"
    "<item><layout type=\"horizontal\" viewport=\"Second\" dockable=\"false\" label=\"Two\">"
    "<item><view name=\"b\"/></item></layout></item></layout>";
  fixture.Manager.setLayout(document(twoViewports));
  QCOMPARE(fixture.Manager.Created, QStringList({ "Second dockable=false" }));
  QCOMPARE(fixture.Manager.UsageChanges, QStringList({ "Second used" }));
  QWidget* second = fixture.Manager.viewport("Second");
  QVERIFY(second);
  // The empty name stands for the viewport the manager was given.
  QCOMPARE(fixture.Manager.viewport(""), &fixture.Viewport);
  // Asking for an unknown name returns null and does not create a viewport; the count of created
  // ones checked further down is still one.
  QVERIFY(!fixture.Manager.viewport("Third"));
  QCOMPARE(ctkViewportLayoutText(&fixture.Viewport), QString("v(a)"));
  QCOMPARE(ctkViewportLayoutText(second), QString("h(b)"));
  QVERIFY(fixture.Manager.isViewportUsedInLayout("Second"));

  // The same layout again: the viewport is neither made nor announced again.
  fixture.Manager.setLayout(document(twoViewports));
  QCOMPARE(fixture.Manager.Created.size(), 1);
  QCOMPARE(fixture.Manager.UsageChanges.size(), 1);

  fixture.Manager.setLayout(document(OneView));
  // A viewport that drops out of the layout is announced once as unused, but the manager keeps it,
  // so its window remains valid.
  QCOMPARE(fixture.Manager.UsageChanges, QStringList({ "Second used", "Second unused" }));
  QVERIFY(!fixture.Manager.isViewportUsedInLayout("Second"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(ctkViewportLayoutText(second), QString());
  // View b goes back to the main viewport when its layout goes, so it no longer depends on the
  // second window.
  QCOMPARE(fixture.view("b")->parentWidget(), &fixture.Viewport);

  fixture.Manager.setLayout(document(twoViewports));
  // Clearing counts as a change of use too: setting the layout adds "used" and clearing it adds
  // "unused", which makes four entries.
  fixture.Manager.clearLayout();
  QCOMPARE(fixture.Manager.UsageChanges,
           QStringList({ "Second used", "Second unused", "Second used", "Second unused" }));

  // A viewport the manager cannot make is skipped.
  fixture.Manager.UsageChanges.clear();
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no viewport \"Nowhere\""));
  fixture.Manager.setLayout(document("<layout type=\"horizontal\" viewport=\"Nowhere\">"
                                     "<item><view name=\"a\"/></item></layout>"));
  QVERIFY(fixture.Manager.UsageChanges.isEmpty());
  QVERIFY(!fixture.Manager.isViewportUsedInLayout("Nowhere"));
}

//----------------------------------------------------------------------------
void ctkLayoutManagerTest::faultyDescriptions_data()
{
  // Each row gives a description with one fault, the warning expected for it and the text of what
  // is still shown.
  QTest::addColumn<QString>("description");
  QTest::addColumn<QString>("warning");
  QTest::addColumn<QString>("shown");

  // The outer layout has placed a already when the inner one names it again, so the inner one
  // keeps b alone: h(a v(b)).
  QTest::newRow("a view named twice stays in its first place")
    << "<layout type=\"horizontal\"><item><view name=\"a\"/></item>"
       "<item><layout type=\"vertical\"><item><view name=\"b\"/></item>"
       "<item><view name=\"a\"/></item></layout></item></layout>"
    << "the view \"a\" is named twice"
    << "h(a v(b))";
  QTest::newRow("unknown element in a layout")
    << "<layout type=\"horizontal\"><cell><view name=\"a\"/></cell>"
       "<item><view name=\"b\"/></item></layout>"
    << "unknown element <cell> in a layout skipped"
    << "h(b)";
  // An unknown attribute costs only itself; the item and its view remain. The same holds for
  // layouts in the next row.
  QTest::newRow("unknown attribute of an item")
    << "<layout type=\"horizontal\"><item colour=\"red\"><view name=\"a\"/></item></layout>"
    << "unknown attribute colour of <item> skipped"
    << "h(a)";
  QTest::newRow("unknown attribute of a layout")
    << "<layout type=\"vertical\" columns=\"3\"><item><view name=\"a\"/></item></layout>"
    << "unknown attribute columns of <layout> skipped"
    << "v(a)";
  // An unknown type loses the whole inner layout, including its view b, but the items beside it
  // remain.
  QTest::newRow("unknown layout type")
    << "<layout type=\"horizontal\"><item><view name=\"a\"/></item><item>"
       "<layout type=\"circle\"><item><view name=\"b\"/></item></layout></item></layout>"
    << "unknown layout type \"circle\""
    << "h(a)";
  // Without a known root there is nothing to build, so the viewport stays empty.
  QTest::newRow("unknown root element")
    << "<arrangement><item><view name=\"a\"/></item></arrangement>"
    << "unknown element <arrangement> at the root"
    << "";
  // Rows run from 0 to 256. The item beyond that is dropped instead of making the grid grow, and b
  // in row 0 is unaffected.
  QTest::newRow("grid row beyond the bound")
    << "<layout type=\"grid\"><item row=\"100000000\"><view name=\"a\"/></item>"
       "<item row=\"0\"><view name=\"b\"/></item></layout>"
    << "row \"100000000\" is no number from 0 to 256"
    << "grid(b)";
  QTest::newRow("negative span")
    << "<layout type=\"grid\"><item colspan=\"-1\"><view name=\"a\"/></item></layout>"
    << "colspan \"-1\" is no number from 1 to 256"
    << "grid(-)";
  // The first element is kept and the rest of the item is skipped, so b does not appear.
  QTest::newRow("two elements in an item")
    << "<layout type=\"horizontal\"><item><view name=\"a\"/><view name=\"b\"/></item></layout>"
    << "an item holds one view or layout, <view> and what follows are skipped"
    << "h(a)";
  // Only the size is ignored; the view is still placed in the splitter.
  QTest::newRow("split size that is no size")
    << "<layout type=\"horizontal\" split=\"true\"><item splitSize=\"wide\">"
       "<view name=\"a\"/></item></layout>"
    << "splitSize \"wide\" is no size in pixels"
    << "h(a)";
}

void ctkLayoutManagerTest::faultyDescriptions()
{
  QFETCH(QString, description);
  QFETCH(QString, warning);
  QFETCH(QString, shown);
  Fixture fixture;
  // The text is escaped so that characters with a meaning in patterns match literally. The pattern
  // may match any part of the message, so the warning can have more text around it.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
  fixture.Manager.setLayout(document(description));
  QCOMPARE(ctkViewportLayoutText(&fixture.Viewport), shown);
}

//----------------------------------------------------------------------------
void ctkLayoutManagerTest::screenshot()
{
  Fixture fixture;
  fixture.Manager.setSpacing(4);
  fixture.Viewport.setWindowTitle("Layout");
  fixture.Viewport.resize(320, 240);
  fixture.Manager.setLayout(
    document("<layout type=\"vertical\" split=\"true\">"
             "<item splitSize=\"160\"><view name=\"top\"/></item>"
             "<item splitSize=\"80\"><layout type=\"horizontal\">"
             "<item><view name=\"left\"/></item><item><view name=\"right\"/></item>"
             "</layout></item></layout>"));
  const QList<QColor> colors = { QColor(115, 140, 210), QColor(230, 70, 60), QColor(235, 210, 80) };
  for (int i = 0; i < 3; ++i)
  {
    // Views are created in document order, so indexes 0 to 2 are top, left and right, matching the
    // order of the colours.
    QPalette palette = fixture.Factory.Created[i]->palette();
    palette.setColor(QPalette::Window, colors[i]);
    fixture.Factory.Created[i]->setPalette(palette);
  }
  fixture.Viewport.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fixture.Viewport));
  // Waits for the split to settle. Of the 240 pixels the handle takes 4, and 236 divided 160 to 80
  // gives about 157 and 79. 157 is more than 2 * 79 - 8 = 150, so the 8 leaves room for rounding.
  QTRY_VERIFY(fixture.view("top")->height() > 2 * fixture.view("left")->height() - 8);
  const QImage image = fixture.Viewport.grab().toImage();
  QVERIFY(image.save("ctkLayoutManagerTest.png"));
  // The points lie well inside the three areas: the top one ends near row 157, and the lower two
  // are each about 158 pixels wide. They also miss the text, which QLabel centres vertically, so
  // the plain background colour is read.
  QCOMPARE(image.pixelColor(160, 20), colors[0]);
  QCOMPARE(image.pixelColor(20, 220), colors[1]);
  QCOMPARE(image.pixelColor(300, 220), colors[2]);
}

QTEST_MAIN(ctkLayoutManagerTest)
#include "ctkLayoutManagerTest.moc"
