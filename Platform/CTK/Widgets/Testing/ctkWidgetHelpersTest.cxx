/*
 * Exercises a set of independent CTK widget helpers, one test slot for each, with the tool tip
 * test run once per data row. A typical test builds the helper on the stack, changes it through
 * its API or simulated input, and compares its state, signals or rendered pixels with what plain
 * Qt gives. Inner widgets are reached with findChild(), partly by object name, so renaming them
 * breaks these tests. Checks that depend on layout, windows or queued updates use the QTRY macros
 * or wait for exposure first.
 */
#include "ctkActionsWidget.h"
#include "ctkErrorLogModel.h"
#include "ctkErrorLogWidget.h"
#include "ctkFittedTextBrowser.h"
#include "ctkMenuComboBox.h"
#include "ctkProxyStyle.h"
#include "ctkPushButton.h"
#include "ctkSearchBox.h"
#include "ctkSignalMapper.h"
#include "ctkThumbnailLabel.h"
#include "ctkToolTipTrapper.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

/// The smaller helpers of the widget kit.
class ctkWidgetHelpersTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void proxyStyleForwardsAndOwnsItsBase();
  void proxyStyleSubclassChangesWhatWidgetsGet();
  void toolTipTrapper_data();
  void toolTipTrapper();
  void signalMapperMapsBothWays();
  void searchBoxClearsOnClick();
  void fittedTextBrowserFitsAndCollapses();
  void thumbnailLabelKeepsTheRatio();
  void actionsWidgetListsGroupsAndShortcuts();
  void errorLogWidgetShowsFiltersAndReports();
  void menuComboBoxFollowsTheMenu();
  void pushButtonAlignsAndElides();
};

namespace
{
/// A style that enlarges layout margins, as the application style does for
/// some widgets.
class WideMarginStyle : public ctkProxyStyle
{
public:
  using ctkProxyStyle::ctkProxyStyle;
  // Changes a single metric and forwards the others to the base class, so a test can tell an
  // overridden value from a forwarded one.
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override
  {
    if (metric == PM_LayoutLeftMargin)
    {
      return 17;
    }
    return ctkProxyStyle::pixelMetric(metric, option, widget);
  }
};

ctkErrorLogContext noContext()
{
  return ctkErrorLogContext();
}
} // namespace

void ctkWidgetHelpersTest::proxyStyleForwardsAndOwnsItsBase()
{
  QPointer<QStyle> fusion = QStyleFactory::create("fusion");
  // A second Fusion instance to compare with, since the first one goes to the proxy and is deleted
  // with it.
  QScopedPointer<QStyle> reference(QStyleFactory::create("fusion"));
  {
    ctkProxyStyle proxy(fusion);
    QCOMPARE(proxy.baseStyle(), fusion.data());
    QCOMPARE(fusion->parent(), static_cast<QObject*>(&proxy));
    QCOMPARE(proxy.pixelMetric(QStyle::PM_ButtonMargin),
             reference->pixelMetric(QStyle::PM_ButtonMargin));
    QCOMPARE(proxy.standardPalette(), reference->standardPalette());
    QCOMPARE(proxy.styleHint(QStyle::SH_ComboBox_Popup),
             reference->styleHint(QStyle::SH_ComboBox_Popup));
  }
  // The proxy became the parent of its base style, so leaving the block deleted both; the QPointer
  // turns null to show it.
  QVERIFY(fusion.isNull());

  ctkProxyStyle lazy;
  lazy.ensureBaseStyle();
  QVERIFY(lazy.baseStyle());
  QPointer<QStyle> replaced = lazy.baseStyle();
  lazy.setBaseStyle(QStyleFactory::create("windows"));
  QCOMPARE(lazy.baseStyle()->objectName().toLower(), QString("windows"));
  // Carries out any pending deleteLater() now. No event loop runs between these lines, so a
  // replaced style that is deleted that way would otherwise still exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(replaced.isNull());
}

void ctkWidgetHelpersTest::proxyStyleSubclassChangesWhatWidgetsGet()
{
  // QWidget::setStyle() does not take ownership, so the style has to be declared before the
  // widgets and outlive them.
  WideMarginStyle style(QStyleFactory::create("fusion"));
  QWidget widget;
  widget.setStyle(&style);
  QHBoxLayout* layout = new QHBoxLayout(&widget);
  // No margins were set on the layout, so it asks the widget's style for them, and the 17 comes
  // from the override.
  QCOMPARE(layout->contentsMargins().left(), 17);
  QPushButton button("OK");
  button.setStyle(&style);
  QCOMPARE(button.sizeHint(), QPushButton("OK").sizeHint());
}

void ctkWidgetHelpersTest::toolTipTrapper_data()
{
  QTest::addColumn<bool>("trapped");
  QTest::addColumn<bool>("wordWrapped");
  QTest::addColumn<QString>("expected");
  // The same text is set as the widget's tool tip in toolTipTrapper(); the two have to be changed
  // together.
  const QString text = "Time to wait before resuming self-test execution";
  QTest::newRow("trapped shows nothing") << true << false << QString();
  QTest::newRow("let through as it is") << false << false << text;
  QTest::newRow("word-wrapped as rich text")
    << false << true << Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

void ctkWidgetHelpersTest::toolTipTrapper()
{
  QFETCH(bool, trapped);
  QFETCH(bool, wordWrapped);
  QFETCH(QString, expected);
  // The trapper is never told about the widget below, so it has to catch tool tip events for the
  // whole application.
  ctkToolTipTrapper trapper;
  QVERIFY(trapper.toolTipsTrapped());
  trapper.setToolTipsTrapped(trapped);
  trapper.setToolTipsWordWrapped(wordWrapped);
  QWidget widget;
  widget.resize(100, 50);
  widget.setToolTip("Time to wait before resuming self-test execution");
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  // The tool tip is global to the application, so one still showing from an earlier row would
  // spoil the check. Hiding may be delayed, hence the retry.
  QToolTip::hideText();
  QTRY_VERIFY(!QToolTip::isVisible());
  // Sent by hand in place of hovering, which would depend on the mouse and on the style's delay.
  // The position is needed both in widget and in global coordinates.
  QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), widget.mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(&widget, &help);
  // An empty text stands for a trapped tip. sendEvent() returns after the event was handled, so
  // its absence can be checked directly.
  if (expected.isEmpty())
  {
    QVERIFY(!QToolTip::isVisible());
  }
  else
  {
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), expected);
  }
  QToolTip::hideText();
}

void ctkWidgetHelpersTest::signalMapperMapsBothWays()
{
  ctkSignalMapper mapper;
  QActionGroup group(nullptr);
  QAction* none = group.addAction("None");
  QAction* cube = group.addAction("Cube");
  QAction* human = group.addAction("Human");
  mapper.setMapping(none, 0);
  mapper.setMapping(cube, 1);
  mapper.setMapping(human, 2);
  // The group passes the triggered action as an argument, so the mapper looks up that action and
  // not the sender, which is the group.
  connect(&group, SIGNAL(triggered(QAction*)), &mapper, SLOT(map(QAction*)));
  QSignalSpy spy(&mapper, SIGNAL(mapped(int)));
  cube->trigger();
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy.last().at(0).toInt(), 1);
  QCOMPARE(mapper.mapping(2), human);
  // An identifier without a mapping gives null, and so do the removed and the deleted object
  // further down.
  QCOMPARE(mapper.mapping(7), static_cast<QObject*>(nullptr));

  // map() takes the sender.
  QAction loose("Axial");
  mapper.setMapping(&loose, 5);
  connect(&loose, SIGNAL(triggered()), &mapper, SLOT(map()));
  loose.trigger();
  QCOMPARE(spy.last().at(0).toInt(), 5);
  mapper.removeMappings(&loose);
  loose.trigger();
  // Still 2, one for cube and one for loose: the last trigger came after removeMappings() and must
  // not be mapped, although the connection remains.
  QCOMPARE(spy.count(), 2);
  QCOMPARE(mapper.mapping(5), static_cast<QObject*>(nullptr));
  // Deleting a mapped object has to drop its mapping too, or mapping(2) would return a dangling
  // pointer.
  delete human;
  QCOMPARE(mapper.mapping(2), static_cast<QObject*>(nullptr));
}

void ctkWidgetHelpersTest::searchBoxClearsOnClick()
{
  ctkSearchBox box;
  QVERIFY(!box.showSearchIcon());
  box.setShowSearchIcon(true);
  QVERIFY(box.searchAction()->isVisible());
  // QAction::isVisible() is the action's own flag, so it can be checked although the box itself is
  // never shown.
  QVERIFY(!box.clearAction()->isVisible());
  QTest::keyClicks(&box, "Liver");
  QVERIFY(box.clearAction()->isVisible());
  // Connected after the typing, so the five letters are not counted and the clear action alone has
  // to give one signal of each kind.
  QSignalSpy edited(&box, SIGNAL(textEdited(QString)));
  QSignalSpy changed(&box, SIGNAL(textChanged(QString)));
  box.clearAction()->trigger();
  QCOMPARE(box.text(), QString());
  // textEdited() is not emitted for setText(), so this shows that clearing counts as an edit by
  // the user.
  QCOMPARE(edited.count(), 1);
  QCOMPARE(changed.count(), 1);
  QVERIFY(!box.clearAction()->isVisible());
  // The box is empty at this point, so the icon now shows because of the setting and not because
  // of any text.
  box.setAlwaysShowClearIcon(true);
  QVERIFY(box.clearAction()->isVisible());
}

void ctkWidgetHelpersTest::fittedTextBrowserFitsAndCollapses()
{
  QWidget window;
  QVBoxLayout* layout = new QVBoxLayout(&window);
  ctkFittedTextBrowser* browser = new ctkFittedTextBrowser;
  layout->addWidget(browser);
  // The stretch takes the remaining height of the window, so the browser can stay at the height
  // its text needs.
  layout->addStretch(1);
  window.resize(300, 600);
  QCOMPARE(browser->showDetailsText(), QString("Show details."));
  QCOMPARE(browser->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  // The line break divides the text: the part before it is the teaser shown while collapsed, and
  // the rest stays hidden behind the link.
  browser->setCollapsibleText("Paint with a round brush.\nHold Shift to erase. The brush size "
                              "follows the slider, and a long text wraps onto several lines.");
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QVERIFY(!browser->isExpanded());
  QVERIFY(browser->toPlainText().startsWith("Paint with a round brush."));
  QVERIFY(browser->toPlainText().endsWith("Show details."));
  QVERIFY(!browser->toPlainText().contains("Shift"));
  const int shortHeight = browser->height();
  QCOMPARE(shortHeight, browser->heightForWidth(browser->width()));

  // The user clicks the link: the whole text shows and the browser grows.
  QTextCursor link = browser->document()->find("Show details.");
  QVERIFY(!link.isNull());
  // setPosition() drops the selection and puts the cursor two characters into the link, so that
  // the click lands inside it and not on its edge.
  link.setPosition(link.selectionStart() + 2);
  const QPoint linkPoint = browser->cursorRect(link).center();
  // cursorRect() is in viewport coordinates, so the click has to go to the viewport and not to the
  // browser.
  QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, linkPoint);
  QVERIFY(browser->isExpanded());
  QVERIFY(browser->toPlainText().contains("Hold Shift to erase."));
  QVERIFY(browser->toPlainText().endsWith("Hide details."));
  // The layout gives the browser its new height later, from the event loop. The exact height is
  // compared after that.
  QTRY_VERIFY(browser->height() > shortHeight);
  QCOMPARE(browser->height(), browser->heightForWidth(browser->width()));

  // Without a line break there is nothing to hide, so no link is appended.
  browser->setCollapsibleText("One line only.");
  QCOMPARE(browser->toPlainText(), QString("One line only."));
  browser->setText("");
  QCOMPARE(browser->toPlainText(), QString());
}

void ctkWidgetHelpersTest::thumbnailLabelKeepsTheRatio()
{
  ctkThumbnailLabel label;
  QPixmap picture(200, 100);
  picture.fill(Qt::darkCyan);
  label.setPixmap(picture);
  label.setText("Slicer");
  label.setTransformMode(Qt::SmoothTransformation);
  // An alpha of 0 makes this colour invisible, which keeps the exact colour comparison at the end
  // independent of any selection drawn in it.
  label.setSelectedColor(QColor(255, 255, 255, 0));
  label.resize(300, 300);
  const QRect drawn = label.pixmapRect();
  // The picture is 200 x 100, a ratio of 2. Scaled sizes are whole pixels, hence the tolerance.
  QVERIFY(qAbs(double(drawn.width()) / drawn.height() - 2.) < 0.05);
  // The text is below the picture by default, so at least one line of the font's height has to
  // stay free there; with the text on top, the free line moves above.
  QVERIFY(drawn.bottom() < 300 - label.fontMetrics().height());
  label.setTextPosition(Qt::AlignTop | Qt::AlignHCenter);
  QVERIFY(label.pixmapRect().top() > label.fontMetrics().height());
  QSignalSpy clicked(&label, SIGNAL(clicked()));
  QSignalSpy doubleClicked(&label, SIGNAL(doubleClicked()));
  QTest::mouseClick(&label, Qt::LeftButton);
  QTest::mouseDClick(&label, Qt::LeftButton);
  // A simulated double click also contains ordinary presses and releases, so the number of
  // clicked() signals is not fixed, while doubleClicked() has to come once.
  QVERIFY(clicked.count() >= 1);
  QCOMPARE(doubleClicked.count(), 1);
  const QImage image = label.grab().toImage();
  QCOMPARE(image.pixelColor(label.pixmapRect().center()), QColor(Qt::darkCyan));
}

void ctkWidgetHelpersTest::actionsWidgetListsGroupsAndShortcuts()
{
  ctkActionsWidget widget;
  QAction save("&Save Scene");
  save.setShortcut(QKeySequence("Ctrl+S"));
  QAction load("Load Data");
  load.setShortcut(QKeySequence("Ctrl+O"));
  QAction about("About");
  // On the heap because it is deleted further down to see the widget drop it. setMenu() does not
  // take the menu over, so that can stay on the stack.
  QAction* modules = new QAction("Modules");
  QMenu menu;
  modules->setMenu(&menu);
  widget.addActions({ &save, &load, &about }, "File");
  widget.addAction(modules, "View");
  widget.addAction(&save, "File"); // listed once
  QAbstractItemModel* model = widget.view()->model();
  QCOMPARE(model->rowCount(), 2);
  // A plain QModelIndex must not be kept once rows change, so the checks after filtering ask for
  // index(0, 0) again.
  const QModelIndex file = model->index(0, 0);
  QCOMPARE(file.data().toString(), QString("File"));
  QCOMPARE(model->rowCount(file), 3);
  // Rows are sorted by text and not kept in the order added: save, load, about become About, Load
  // Data, Save Scene. The mnemonic ampersand is left out.
  QCOMPARE(model->index(0, 0, file).data().toString(), QString("About"));
  QCOMPARE(model->index(2, 0, file).data().toString(), QString("Save Scene"));
  QCOMPARE(model->index(2, 1, file).data().toString(),
           QKeySequence("Ctrl+S").toString(QKeySequence::NativeText));
  QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QString("Context"));

  widget.setActionsWithNoShortcutVisible(false);
  // About has no shortcut and goes, which leaves Load Data and Save Scene.
  QCOMPARE(model->rowCount(model->index(0, 0)), 2);
  QCOMPARE(model->rowCount(), 1); // the View group has no action left
  widget.setActionsWithNoShortcutVisible(true);
  widget.setMenuActionsVisible(false);
  // Modules carries a menu and is the one action in View, so hiding menu actions removes that
  // group as well.
  QCOMPARE(model->rowCount(), 1);
  widget.setMenuActionsVisible(true);

  // A changed action text has to reach the model by itself. About stays first, since "Ab" sorts
  // before "Ad".
  load.setText("Add Data");
  QCOMPARE(model->index(0, 0, model->index(0, 0)).data().toString(), QString("About"));
  QCOMPARE(model->index(1, 0, model->index(0, 0)).data().toString(), QString("Add Data"));
  // Deleting the action removes its row and, as View is then empty, the group too.
  delete modules;
  QCOMPARE(model->rowCount(), 1);
  widget.clear();
  QCOMPARE(model->rowCount(), 0);
}

void ctkWidgetHelpersTest::errorLogWidgetShowsFiltersAndReports()
{
  ctkErrorLogModel model;
  ctkErrorLogWidget widget;
  widget.setErrorLogModel(&model);
  QCOMPARE(widget.errorLogModel(), static_cast<ctkErrorLogAbstractModel*>(&model));
  const QDateTime now = QDateTime::currentDateTime();
  model.addEntry(now, "1", ctkErrorLogLevel::Info, "Qt", noContext(), "Loaded MRHead");
  model.addEntry(now, "1", ctkErrorLogLevel::Warning, "VTK", noContext(), "Spacing is zero");
  model.addEntry(now, "1", ctkErrorLogLevel::Error, "ITK", noContext(), "Cannot read file");
  QTableView* table = widget.findChild<QTableView*>();
  // Entries may reach the table later than addEntry() returns, so the rows are waited for before
  // any is clicked.
  QTRY_COMPARE(table->model()->rowCount(), 3);

  widget.resize(600, 300);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  QSignalSpy viewed(&widget, SIGNAL(userViewed()));
  // Row 2 is the error, added third; its text has to appear in the details pane after the click.
  const QRect errorRow = table->visualRect(table->model()->index(2, 4));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, errorRow.center());
  QVERIFY(viewed.count() >= 1);
  QVERIFY(widget.findChild<QPlainTextEdit*>()->toPlainText().contains("Cannot read file"));

  // Hide errors and infos: the warning is left.
  widget.findChild<QPushButton*>("ShowErrorEntryButton")->click();
  widget.findChild<QPushButton*>("ShowInfoEntryButton")->click();
  QCOMPARE(table->model()->rowCount(), 1);
  // With some levels hidden the button for showing everything must not stay checked; clicking it
  // brings the three entries back.
  QVERIFY(!widget.findChild<QPushButton*>("ShowAllEntryButton")->isChecked());
  widget.findChild<QPushButton*>("ShowAllEntryButton")->click();
  QCOMPARE(table->model()->rowCount(), 3);

  QCOMPARE(widget.layoutOrientation(), Qt::Horizontal);
  widget.setLayoutOrientation(Qt::Vertical);
  QCOMPARE(widget.findChild<QSplitter*>()->orientation(), Qt::Vertical);

  widget.findChild<QPushButton*>("ClearButton")->click();
  // The button empties the model itself, not just the table's view of it.
  QCOMPARE(model.logEntryCount(), 0);
}

void ctkWidgetHelpersTest::menuComboBoxFollowsTheMenu()
{
  ctkMenuComboBox box;
  QMenu menu;
  QAction* data = menu.addAction("Data");
  QMenu* segmentation = menu.addMenu("Segmentation");
  QAction* editor = segmentation->addAction("Segment Editor");
  box.setMenu(&menu);
  box.setDefaultText("Search modules");
  box.setMinimumContentsLength(20);
  QCOMPARE(box.menu(), &menu);
  QComboBox* combo = box.findChild<QComboBox*>("MenuComboBox");
  QCOMPARE(combo->minimumContentsLength(), 20);
  // The combo box does not list the menu's actions up front; an entry appears once an action
  // becomes active.
  QCOMPARE(combo->count(), 0);

  data->trigger();
  QCOMPARE(box.activeAction(), data);
  QCOMPARE(combo->currentText(), QString("Data"));
  // The box follows actions of nested menus too, although setMenu() was given the outer menu
  // alone.
  editor->trigger(); // in a sub-menu
  QCOMPARE(combo->currentText(), QString("Segment Editor"));
  box.clearActiveAction();
  QCOMPARE(combo->currentIndex(), -1);

  box.setSearchIconVisible(false);
  QVERIFY(!box.isSearchIconVisible());
  box.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  QCOMPARE(box.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);

  // Typing a module name triggers its action.
  box.setEditableBehavior(ctkMenuComboBox::Editable);
  QSignalSpy triggered(editor, SIGNAL(triggered()));
  // Typed in lower case while the action is called "Segment Editor", so the match has to ignore
  // case. The text alone does nothing; Return triggers the action.
  combo->lineEdit()->setText("segment editor");
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  QCOMPARE(triggered.count(), 1);
  QCOMPARE(box.activeAction(), editor);

  box.show();
  QVERIFY(QTest::qWaitForWindowExposed(&box));
  box.showMenu();
  QTRY_VERIFY(menu.isVisible());
  // Closes the popup so that it is not left open when the menu and the box are destroyed.
  menu.hide();
}

void ctkWidgetHelpersTest::pushButtonAlignsAndElides()
{
  ctkPushButton button("Export");
  button.resize(200, 30);
  QPushButton plain("Export");
  plain.resize(200, 30);
  // With default settings the button has to look exactly like a QPushButton of the same size and
  // text, pixel for pixel.
  QCOMPARE(button.grab().toImage(), plain.grab().toImage());

  // Left-aligned text: the right half is plain background.
  button.setButtonTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  const QImage left = button.grab().toImage();
  const QImage right = QImage(left).mirrored(true, false);
  QVERIFY(left != plain.grab().toImage());
  QVERIFY(left != right);

  button.setText("A rather long text for a narrow button");
  button.setElideMode(Qt::ElideRight);
  // An elided text may be cut, so the button can shrink below the width that a QPushButton demands
  // for the full text.
  QVERIFY(button.minimumSizeHint().width() < QPushButton(button.text()).minimumSizeHint().width());
}

QTEST_MAIN(ctkWidgetHelpersTest)
#include "ctkWidgetHelpersTest.moc"
