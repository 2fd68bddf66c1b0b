// The modules lists: the filter model between a list's items and its view, the modules list
// view over a real module factory manager, and the module finder dialog driven by keys and
// mouse clicks, with scripted modules of testing factories.

#include "qOrvexModulesListView.h"

#include "qOrvexApplication.h"
#include "qOrvexModuleFactoryFilterModel.h"
#include "qOrvexModuleFinderDialog.h"
#include "qOrvexTestModules.h"
#include "qOrvexTestingModuleSystem.h"

#include "ctkSearchBox.h"

#include <QDialogButtonBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace
{
/// The module names of the model's rows, in row order.
QStringList rowNames(const QAbstractItemModel* model)
{
  QStringList names;
  for (int row = 0; row < model->rowCount(); ++row)
  {
    // The name is read from Qt::UserRole, not from the display text, because a module's title may
    // differ from its name, as "Module 07" and "M07" do in the finder's tests.
    names << model->index(row, 0).data(Qt::UserRole).toString();
  }
  return names;
}

/// A filter model over items named \a names, as a modules list fills them.
struct qTestFilteredNames
{
  explicit qTestFilteredNames(const QStringList& names)
  {
    for (const QString& name : names)
    {
      auto* item = new QStandardItem(name);
      // The name goes in twice, as the display text and under Qt::UserRole, the role that
      // rowNames() reads back.
      item->setData(name, Qt::UserRole);
      this->Source.appendRow(item);
    }
    this->Filter.setSourceModel(&this->Source);
  }
  QModelIndex index(const QString& name) const
  {
    // The row is looked up among the filter's rows, not the source's: with C and D shown out of A
    // to D, "D" is row 1 here and row 3 in Source. A name that is filtered out gives indexOf() -1
    // and so an invalid index.
    return this->Filter.index(rowNames(&this->Filter).indexOf(name), 0);
  }
  // Source stands before Filter so that it is built first and destroyed last; Filter refers to it
  // for its whole life.
  QStandardItemModel Source;
  qOrvexModuleFactoryFilterModel Filter;
};

/// Records the key presses that reach a widget.
class qTestKeyRecorder : public QObject
{
public:
  // Returns what QObject::eventFilter() returns, which is false, so a recorded key still goes on
  // to the watched widget. Installed on a dialog, it also sees the keys that a child widget
  // ignored and Qt handed up to its parent.
  bool eventFilter(QObject* object, QEvent* event) override
  {
    if (event->type() == QEvent::KeyPress)
    {
      // The cast is valid only because the event type was tested first.
      this->Keys << static_cast<QKeyEvent*>(event)->key();
    }
    return QObject::eventFilter(object, event);
  }
  QList<int> Keys;
};
} // namespace

// Drives the filter model alone, then the list view over module systems local to each slot, then
// the finder dialog. The finder slots share one state, the application's module manager, which
// initTestCase() fills once before any other slot runs; they change the finder they made but not
// the modules. Whatever is added to initTestCase() therefore changes the rows those slots count
// on.
class qOrvexModulesListViewTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void initTestCase();

  void filterModelShowsEverythingAtFirst();
  // A slot ending in _data fills a table for the slot of the same name without the ending, which
  // QTest then runs once for each row.
  void showModules_data();
  void showModules();
  void hideAllWhenShowModulesIsEmpty();
  void dropModules_data();
  void dropModules();

  void uncheckingAndCheckingFollowDependencies();
  void colourRefreshLeavesTheIgnoreList();
  void loadStatesColourAndFilterItems();
  void moveAndHideShownModules();

  void finderKeysMoveTheCurrentRow();
  void finderDescribesTheSelectedModule();
  void finderWithNoMatchCannotSwitch();
  void finderDoubleClickAccepts();

private:
  /// The finder over the application's modules, shown, with its first row current.
  std::unique_ptr<qOrvexModuleFinderDialog> newFinder();
};

//-----------------------------------------------------------------------------
void qOrvexModulesListViewTest::initTestCase()
{
  // Twelve modules of the application for the finder; "Described" has a description of each
  // kind, the others a title other than their name.
  qOrvexTestingModuleSystem system(qOrvexApplication::application()->moduleManager());
  QStringList names{ "Described" };
  system.describe("Described", { { "categories", QStringList{ "A.B", "" } },
                                 { "builtIn", true },
                                 { "helpText", "First line\\nsecond line" },
                                 { "contributors", QStringList{ "Ann", "Bob" } } });
  // Eleven modules and "Described" make the 12 rows that finderKeysMoveTheCurrentRow() counts.
  for (int number = 1; number <= 11; ++number)
  {
    // Padding to two digits turns 7 into "M07", so that sorting as text keeps the numeric order;
    // unpadded, "M10" would come before "M2". "Described" sorts before every "Module ..." title
    // and so takes row 0.
    const QString name = QString("M%1").arg(number, 2, 10, QChar('0'));
    system.describe(name, { { "title", QString("Module %1").arg(number, 2, 10, QChar('0')) },
                            { "builtIn", false } });
    names << name;
  }
  // A failure here makes QTest skip all the test slots, which suits the finder slots, as they
  // could not work without these modules.
  QVERIFY(system.load(names));
}

//-----------------------------------------------------------------------------
void qOrvexModulesListViewTest::filterModelShowsEverythingAtFirst()
{
  qTestFilteredNames model({ "Alpha", "Beta", "Gamma" });
  QCOMPARE(rowNames(&model.Filter), QStringList({ "Alpha", "Beta", "Gamma" }));
  // Copy being the one action on offer goes with the "a move is refused" row of
  // dropModules_data().
  QCOMPARE(model.Filter.supportedDropActions(), Qt::DropActions(Qt::CopyAction));
}

//-----------------------------------------------------------------------------
void qOrvexModulesListViewTest::showModules_data()
{
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<QStringList>("rows");
  // The expected rows follow the order of the shown list, not that of the items: Data is the last
  // item but comes first. "SampleData" contains "Data" and must still stay out.
  QTest::newRow("listed modules in list order")
    << QStringList{ "Volumes", "SampleData", "Beta", "Data" } << QStringList{ "Data", "Volumes" }
    << QStringList{ "Data", "Volumes" };
  // "Data" finds the item "data", and the row keeps the item's own spelling.
  QTest::newRow("whole words, any case")
    << QStringList{ "SampleData", "data" } << QStringList{ "Data" } << QStringList{ "data" };
  // Parentheses and plus signs are operators in a regular expression. Taken as a pattern, "Seg
  // (beta)" would match the item "Seg beta" and miss the item of that very name, so names have to
  // be matched literally.
  QTest::newRow("names with expression characters are names")
    << QStringList{ "Seg beta", "Seg (beta)", "C++" } << QStringList{ "Seg (beta)", "C++" }
    << QStringList{ "Seg (beta)", "C++" };
}

void qOrvexModulesListViewTest::showModules()
{
  QFETCH(QStringList, names);
  QFETCH(QStringList, shown);
  QFETCH(QStringList, rows);
  qTestFilteredNames model(names);
  // The spy has to be connected before the first call, whose signal it must count.
  QSignalSpy changed(&model.Filter, &qOrvexModuleFactoryFilterModel::showModulesChanged);
  model.Filter.setShowModules(shown);
  // Setting an equal list again must emit nothing, so the count below stays at 1.
  model.Filter.setShowModules(shown);
  QCOMPARE(rowNames(&model.Filter), rows);
  QCOMPARE(changed.count(), 1);
  // The signal carries the list as it was given, not the names of the rows: in the second case it
  // is "Data" although the row is "data".
  QCOMPARE(changed.first().first().toStringList(), shown);
}

//-----------------------------------------------------------------------------
void qOrvexModulesListViewTest::hideAllWhenShowModulesIsEmpty()
{
  // A host with no favourites yet shows none, without first changing its empty list.
  qTestFilteredNames model({ "Alpha", "Beta" });
  model.Filter.setHideAllWhenShowModulesIsEmpty(true);
  // The list is already empty, so this call brings no change of its own; the rows have to vanish
  // because of the switch.
  model.Filter.setShowModules(QStringList());
  QCOMPARE(model.Filter.rowCount(), 0);
  model.Filter.setShowModules({ "Beta" });
  QCOMPARE(rowNames(&model.Filter), QStringList("Beta"));
  // The other way into the empty state, from a list that had an entry.
  model.Filter.setShowModules(QStringList());
  QCOMPARE(model.Filter.rowCount(), 0);
  // The list stays empty here, so the switch alone has to filter again and bring both items back.
  model.Filter.setHideAllWhenShowModulesIsEmpty(false);
  QCOMPARE(rowNames(&model.Filter), QStringList({ "Alpha", "Beta" }));
}

//-----------------------------------------------------------------------------
void qOrvexModulesListViewTest::dropModules_data()
{
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<QStringList>("dropped");
  // The name of the item dropped onto; empty stands for a drop onto no item.
  QTest::addColumn<QString>("target");
  QTest::addColumn<int>("action");
  QTest::addColumn<QStringList>("result");
  // A value streamed into a row must have the type its column was declared with, hence an int
  // here, which dropModules() casts back to Qt::DropAction.
  const int copy = Qt::CopyAction;
  // The dropped module ends at the row its target had before the drop. C was row 2; taking A out
  // leaves B, C, D, and inserting A at row 2 gives B, C, A, D. Moving a module to a later row thus
  // puts it behind its target.
  QTest::newRow("one module onto a later one")
    << QStringList{ "A", "B", "C", "D" } << QStringList{ "A" } << "C" << copy
    << QStringList{ "B", "C", "A", "D" };
  // The same rule at the end: D was row 3, and with A taken out row 3 is the end of the list.
  QTest::newRow("onto the last one, appended")
    << QStringList{ "A", "B", "C", "D" } << QStringList{ "A" } << "D" << copy
    << QStringList{ "B", "C", "D", "A" };
  // Neither module was shown, so nothing is taken out and C's row 0 holds good. A then B must go
  // in as a block, not each in front of the one before.
  QTest::newRow("two new modules, in drop order")
    << QStringList{ "C", "D" } << QStringList{ "A", "B" } << "C" << copy
    << QStringList{ "A", "B", "C", "D" };
  QTest::newRow("onto no item, at the front") << QStringList{ "C", "D" } << QStringList{ "A" }
                                              << QString() << copy << QStringList{ "A", "C", "D" };
  // The refused drop must leave the list as it was, not merely return false.
  QTest::newRow("a move is refused") << QStringList{ "C", "D" } << QStringList{ "A" } << "C"
                                     << int(Qt::MoveAction) << QStringList{ "C", "D" };
}

void qOrvexModulesListViewTest::dropModules()
{
  QFETCH(QStringList, shown);
  QFETCH(QStringList, dropped);
  QFETCH(QString, target);
  QFETCH(int, action);
  QFETCH(QStringList, result);
  // What a modules list drags: its items in the item model's own format, here in the order
  // given (entries follow one another in that format).
  qTestFilteredNames source({ "A", "B", "C", "D" });
  const QString format = "application/x-qstandarditemmodeldatalist";
  QByteArray encoded;
  for (const QString& name : dropped)
  {
    // mimeData() hands over a new object, which the unique_ptr frees on each pass once its bytes
    // are copied.
    std::unique_ptr<QMimeData> one(source.Filter.mimeData({ source.index(name) }));
    encoded += one->data(format);
  }
  auto data = std::make_unique<QMimeData>();
  data->setData(format, encoded);

  // The source has all four items whatever is shown at first, so a module that the drop adds to
  // the list also has an item to appear as a row.
  qTestFilteredNames favourites({ "A", "B", "C", "D" });
  favourites.Filter.setShowModules(shown);
  // The target is looked up after setShowModules(), since its row depends on which items are shown
  // and in what order.
  const QModelIndex parent = target.isEmpty() ? QModelIndex() : favourites.index(target);
  // A drop onto an item is given as row 0 below that item's index, a drop onto no item as row -1
  // with an invalid parent.
  const bool accepted = favourites.Filter.dropMimeData(data.get(), Qt::DropAction(action),
                                                       target.isEmpty() ? -1 : 0, 0, parent);
  QCOMPARE(accepted, action == Qt::CopyAction);
  QCOMPARE(favourites.Filter.showModules(), result);
  QCOMPARE(rowNames(&favourites.Filter), result);
}

//-----------------------------------------------------------------------------
void qOrvexModulesListViewTest::uncheckingAndCheckingFollowDependencies()
{
  qOrvexTestingModuleSystem system;
  system.describe("A");
  system.describe("B", { { "dependencies", QStringList("A") } });
  // C needs B and B needs A, so a change at either end of the chain has to pass through B to reach
  // the other.
  system.describe("C", { { "dependencies", QStringList("B") } });
  system.load({});
  qOrvexModulesListView view;
  view.setCheckBoxVisible(true);
  view.setFactoryManager(system.factoryManager());
  QCOMPARE(view.checkedModules(), QStringList({ "A", "B", "C" }));

  QAbstractItemModel* model = view.model();
  // Row 0 is A. Without A, B cannot stay, and without B neither can C, so one unchecked box puts
  // all three on the ignore list.
  model->setData(model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
  QCOMPARE(system.factoryManager()->modulesToIgnore(), QStringList({ "A", "B", "C" }));
  QCOMPARE(view.uncheckedModules(), QStringList({ "A", "B", "C" }));

  // Row 2 is C, at the other end of the chain: checking it must bring back B, which it needs, and
  // then A, which B needs.
  model->setData(model->index(2, 0), Qt::Checked, Qt::CheckStateRole);
  QCOMPARE(system.factoryManager()->modulesToIgnore(), QStringList());
  QCOMPARE(view.checkedModules(), QStringList({ "A", "B", "C" }));
}

//-----------------------------------------------------------------------------
void qOrvexModulesListViewTest::colourRefreshLeavesTheIgnoreList()
{
  // A new colour of a checked module used to take its dependencies off the to-ignore list.
  qOrvexTestingModuleSystem system;
  system.describe("A");
  system.describe("B", { { "dependencies", QStringList("A") } });
  system.load({});
  // Ignoring A directly in the manager leaves B checked, a mix that unchecking A in the view would
  // not give, as B would go with it. It lets the test notice if B's re-colouring is taken for a
  // new check, which would bring A back.
  system.factoryManager()->setModulesToIgnore({ "A" });
  qOrvexModulesListView view;
  view.setCheckBoxVisible(true);
  view.setFactoryManager(system.factoryManager());
  QCOMPARE(view.checkedModules(), QStringList("B"));

  QPalette palette = view.palette();
  // Both colour groups change, so that the checked B and the ignored A each get a new text colour.
  palette.setColor(QPalette::Active, QPalette::Text, Qt::darkGreen);
  palette.setColor(QPalette::Disabled, QPalette::Text, Qt::darkYellow);
  view.setPalette(palette);
  QCOMPARE(system.factoryManager()->modulesToIgnore(), QStringList("A"));
}

//-----------------------------------------------------------------------------
void qOrvexModulesListViewTest::loadStatesColourAndFilterItems()
{
  qOrvexTestingModuleSystem system;
  system.describe("Loaded", { { "helpText", "Line one\\nline two" } });
  system.describe("Registered");
  // Registration skips modules of files only.
  QTemporaryDir folder;
  QFile skipped(folder.filePath("Skipped.tmod"));
  QVERIFY(skipped.open(QIODevice::WriteOnly) && skipped.write("Skipped module") > 0);
  // Closing writes the buffered text out before the factory looks at the folder.
  skipped.close();
  system.factoryManager()->registerFactory(new qOrvexTestFileModuleFactory("tmod"));
  system.factoryManager()->addSearchPath(folder.path());
  // "Skipped" has a file behind it, while "Ghost" has neither a description nor a file and exists
  // only as a name in this list.
  system.factoryManager()->setModulesToIgnore({ "Skipped", "Ghost" });
  // "Registered" is left out on purpose and stays known but not loaded, the state the last checks
  // need.
  QVERIFY(system.load({ "Loaded" }));

  qOrvexModulesListView view;
  view.setCheckBoxVisible(true);
  view.setFactoryManager(system.factoryManager());
  QCOMPARE(view.modules(), QStringList({ "Ghost", "Loaded", "Registered", "Skipped" }));
  // The items are read from the source model, so item() below also finds those that the filter
  // hides.
  QStandardItemModel* items = qobject_cast<QStandardItemModel*>(view.filterModel()->sourceModel());
  QVERIFY(items);
  // Matches the display text, which equals the name here because no description sets a title.
  // value(0) gives null rather than failing when nothing matches, hence the QVERIFY before the
  // first use.
  auto item = [items](const QString& name)
  { return items->findItems(name, Qt::MatchExactly).value(0); };

  // A name to ignore that no factory knows: red, unchecked, named, no tool tip.
  QVERIFY(item("Ghost"));
  QCOMPARE(item("Ghost")->foreground().color(), QColor(Qt::red));
  QCOMPARE(item("Ghost")->checkState(), Qt::Unchecked);
  QVERIFY(item("Ghost")->toolTip().isEmpty());
  QCOMPARE(item("Skipped")->foreground().color(),
           view.palette().color(QPalette::Disabled, QPalette::Text));
  // The tool tip is rich text: title, name in brackets, then the help text with its line break
  // turned into <br>.
  QCOMPARE(item("Loaded")->toolTip(), QString("Loaded (Loaded)<br><br>Line one<br>line two"));

  // A new palette re-colours the items.
  QPalette palette = view.palette();
  palette.setColor(QPalette::Active, QPalette::Text, Qt::darkGreen);
  view.setPalette(palette);
  QCOMPARE(item("Loaded")->foreground().color(), QColor(Qt::darkGreen));

  // The loaded and ignored switches read the load state, whatever the colours.
  view.filterModel()->setShowLoaded(false);
  view.filterModel()->setShowIgnored(false);
  QCOMPARE(rowNames(view.model()), QStringList({ "Ghost", "Registered" }));
  // What is left counts as failed: Ghost, which is ignored but unknown to the factories, and
  // Registered, which is known but was not loaded. The third switch therefore empties the list.
  view.filterModel()->setShowFailed(false);
  QCOMPARE(rowNames(view.model()), QStringList());
}

//-----------------------------------------------------------------------------
void qOrvexModulesListViewTest::moveAndHideShownModules()
{
  qOrvexTestingModuleSystem system;
  // The braces hold const char pointers, so each pass makes a QString of its own, taken by value.
  for (const QString name : { "A", "B", "C" })
  {
    system.describe(name);
  }
  QVERIFY(system.load({ "A", "B", "C" }));
  qOrvexModulesListView view;
  // Two modules have to be selected at once below.
  view.setSelectionMode(QAbstractItemView::MultiSelection);
  view.setFactoryManager(system.factoryManager());
  view.filterModel()->setShowModules({ "A", "B", "C" });
  QSignalSpy changed(view.filterModel(), &qOrvexModuleFactoryFilterModel::showModulesChanged);

  // Nothing selected: Delete changes nothing.
  QTest::keyClick(&view, Qt::Key_Delete);
  QCOMPARE(changed.count(), 0);

  // Row 1 is selected before row 0, so the move has to go by the order of the rows, not by that of
  // the selection.
  view.selectionModel()->select(view.model()->index(1, 0), QItemSelectionModel::Select);
  view.selectionModel()->select(view.model()->index(0, 0), QItemSelectionModel::Select);
  // A and B pass C as a block and keep their order: A, B, C becomes C, A, B.
  view.moveRightSelectedModules();
  QCOMPARE(view.filterModel()->showModules(), QStringList({ "C", "A", "B" }));
  QCOMPARE(rowNames(view.model()), QStringList({ "C", "A", "B" }));

  // No new selection is made, so this also shows that A and B are still selected at their new rows
  // 1 and 2; Delete hides both and leaves C.
  QTest::keyClick(&view, Qt::Key_Delete);
  QCOMPARE(view.filterModel()->showModules(), QStringList("C"));
}

//-----------------------------------------------------------------------------
std::unique_ptr<qOrvexModuleFinderDialog> qOrvexModulesListViewTest::newFinder()
{
  auto finder = std::make_unique<qOrvexModuleFinderDialog>();
  finder->setFactoryManager(qOrvexApplication::application()->moduleManager()->factoryManager());
  // show() returns at once, unlike exec(), so the caller can send keys and clicks itself. The
  // focus is asked for afterwards, when the dialog is on screen.
  finder->show();
  finder->setFocusToModuleTitleFilter();
  return finder;
}

//-----------------------------------------------------------------------------
void qOrvexModulesListViewTest::finderKeysMoveTheCurrentRow()
{
  std::unique_ptr<qOrvexModuleFinderDialog> finder = this->newFinder();
  auto* view = finder->findChild<qOrvexModulesListView*>("ModuleListView");
  auto* searchBox = finder->findChild<ctkSearchBox*>("FilterTitleSearchBox");
  QVERIFY(view && searchBox);
  QCOMPARE(view->model()->rowCount(), 12);
  QCOMPARE(view->currentIndex().row(), 0);

  // Declared after the finder and so destroyed before it; a destroyed QObject drops out as an
  // event filter by itself.
  qTestKeyRecorder passedOn;
  finder->installEventFilter(&passedOn);
  // Starts from row 3 so that the page step shows: Page Down goes to row 8, five rows on, not to
  // the end at row 11.
  view->setCurrentIndex(view->model()->index(3, 0));
  QTest::keyClick(searchBox, Qt::Key_PageDown);
  QCOMPARE(view->currentIndex().row(), 8);
  QTest::keyClick(searchBox, Qt::Key_End);
  QCOMPARE(view->currentIndex().row(), 11);
  // At the last row Down stays there instead of wrapping to row 0, and Up at the first row does
  // likewise further down.
  QTest::keyClick(searchBox, Qt::Key_Down);
  QCOMPARE(view->currentIndex().row(), 11);
  QTest::keyClick(searchBox, Qt::Key_Home);
  QCOMPARE(view->currentIndex().row(), 0);
  QTest::keyClick(searchBox, Qt::Key_Up);
  QCOMPARE(view->currentIndex().row(), 0);
  // None of them reached the search box, which would have passed Up and Down on.
  QCOMPARE(passedOn.Keys, QList<int>());
  QCOMPARE(finder->currentModuleName(), QString("Described"));

  // With an empty list the keys are the search box's.
  finder->setModuleTitleFilterText("nothing matches this");
  QTest::keyClick(searchBox, Qt::Key_Up);
  // The recorder takes key presses but not releases, so one click gives one entry.
  QCOMPARE(passedOn.Keys, QList<int>({ Qt::Key_Up }));
}

//-----------------------------------------------------------------------------
void qOrvexModulesListViewTest::finderDescribesTheSelectedModule()
{
  std::unique_ptr<qOrvexModuleFinderDialog> finder = this->newFinder();
  auto* browser = finder->findChild<QTextBrowser*>("ModuleDescriptionBrowser");
  auto* switchButton =
    finder->findChild<QDialogButtonBox*>("ButtonBox")->button(QDialogButtonBox::Ok);
  QCOMPARE(switchButton->text(), QString("Switch to module"));
  QCOMPARE(finder->currentModuleName(), QString("Described"));
  const QString described = browser->toPlainText();
  // The dot in "A.B" becomes an arrow, and the empty category is named [main].
  QVERIFY2(described.contains("Category: A->B, [main]"), qPrintable(described));
  QVERIFY2(described.contains("First line\nsecond line"), qPrintable(described));
  QVERIFY2(described.contains("Contributors: Ann, Bob"), qPrintable(described));
  QVERIFY2(described.contains("Type: Python Scripted Loadable, built-in"), qPrintable(described));
  // The internal name appears only where it differs from the title; "Described" has no title of
  // its own, while M07 below does.
  QVERIFY2(!described.contains("Internal name"), qPrintable(described));
  QVERIFY(switchButton->isEnabled());
  finder->grab().save("moduleFinder.png");
  // The described module is the one the list shows as current.
  auto* view = finder->findChild<qOrvexModulesListView*>("ModuleListView");
  const QImage list = view->viewport()->grab().toImage();
  const QRect current = view->visualRect(view->currentIndex());
  QCOMPARE(current.top(), 0);
  // Looks two pixels inside the right edge of the row, where its background should show. It must
  // be the highlight of the active group although the focus was given to the search box, not to
  // the list.
  QCOMPARE(list.pixelColor(current.right() - 2, current.center().y()),
           view->palette().color(QPalette::Active, QPalette::Highlight));

  // The lower-case text matches the title "Module 07"; the one row left must become current
  // without a key or click.
  finder->setModuleTitleFilterText("module 07");
  QCOMPARE(finder->currentModuleName(), QString("M07"));
  const QString other = browser->toPlainText();
  QVERIFY2(other.contains("Internal name: M07"), qPrintable(other));
  // The line break right after the type shows that nothing, such as "built-in", follows it.
  QVERIFY2(other.contains("Type: Python Scripted Loadable\n"), qPrintable(other));
}

//-----------------------------------------------------------------------------
void qOrvexModulesListViewTest::finderWithNoMatchCannotSwitch()
{
  std::unique_ptr<qOrvexModuleFinderDialog> finder = this->newFinder();
  auto* browser = finder->findChild<QTextBrowser*>("ModuleDescriptionBrowser");
  auto* switchButton =
    finder->findChild<QDialogButtonBox*>("ButtonBox")->button(QDialogButtonBox::Ok);
  // With no row left there is no current module, so the button, the name and the description must
  // all be reset, not keep those of "Described".
  finder->setModuleTitleFilterText("no such module");
  QVERIFY(!switchButton->isEnabled());
  QVERIFY(finder->currentModuleName().isEmpty());
  QVERIFY(browser->toPlainText().isEmpty());

  // Clearing the text must make the first row current again by itself, which also enables the
  // button.
  finder->setModuleTitleFilterText(QString());
  QCOMPARE(finder->currentModuleName(), QString("Described"));
  QVERIFY(switchButton->isEnabled());
}

//-----------------------------------------------------------------------------
void qOrvexModulesListViewTest::finderDoubleClickAccepts()
{
  std::unique_ptr<qOrvexModuleFinderDialog> finder = this->newFinder();
  auto* view = finder->findChild<qOrvexModulesListView*>("ModuleListView");
  QSignalSpy accepted(finder.get(), &QDialog::accepted);
  const QRect second = view->visualRect(view->model()->index(1, 0));
  // The single click makes the row current first; the count of 1 below shows that it did not
  // accept the dialog as well.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second.center());
  QCOMPARE(accepted.count(), 1);
  QCOMPARE(finder->result(), int(QDialog::Accepted));
  // The name must still be there after the dialog has closed, which is when a caller asks for it.
  QCOMPARE(finder->currentModuleName(), QString("M01"));
}

int main(int argc, char* argv[])
{
  // Written out rather than left to QTEST_MAIN because newFinder() and initTestCase() need a
  // qOrvexApplication. It is declared first, so it outlives the test object.
  qOrvexApplication application(argc, argv);
  qOrvexModulesListViewTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexModulesListViewTest.moc"
