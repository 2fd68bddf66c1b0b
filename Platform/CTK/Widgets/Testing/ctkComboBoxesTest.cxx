/*
 * Checks combo boxes that paint a default or shortened text, select by user data, hold check
 * boxes, list languages found in a folder, or unfold a tree in their pop-up. What a box paints is
 * judged by comparing its image with that of a plain QComboBox of the same size. Pop-ups are
 * driven with simulated clicks and keys sent to their view, after waiting for it to become
 * visible. Every test builds its own box and model, so the tests do not depend on their order.
 */
#include "ctkCheckableComboBox.h"
#include "ctkComboBox.h"
#include "ctkLanguageComboBox.h"
#include "ctkTreeComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QScrollArea>
#include <QSignalSpy>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>

/// Combo boxes with default texts, user data selection and check boxes.
class ctkComboBoxesTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void defaultTextShownWithoutCurrentItem();
  void elidedTextFitsTheBox();
  void selectsByUserData();
  void wheelEffect_data();
  void wheelEffect();

  void checkableTracksCheckedRows();
  void checkableSignalsOncePerChangeOfTheSet();
  void checkableToggledInThePopupWhichStaysOpen();

  void languagesFromTranslationFiles();

  void treeListsTheRootsChildren();
  void treeUnfoldsParentsAndChoosesLeaves();
};

namespace
{
/// What a plain combo box paints when \a text is its current item.
QImage plainComboBoxShowing(const QString& text, const QSize& size)
{
  // The images are compared pixel by pixel, so the reference needs the very size of the box under
  // test. grab() renders a widget that was never shown.
  QComboBox reference;
  reference.addItem(text);
  reference.resize(size);
  return reference.grab().toImage();
}

QStandardItemModel* fruitModel(QObject* parent)
{
  QStandardItemModel* model = new QStandardItemModel(parent);
  // The list holds C strings, and the QString loop variable converts them so that toLower() can be
  // called below.
  for (const QString name : { "Apple", "Banana", "Cherry" })
  {
    QStandardItem* item = new QStandardItem(name);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // An item has no check state until one is set, so "unchecked" has to be stored explicitly to
    // make the row count as checkable.
    item->setData(Qt::Unchecked, Qt::CheckStateRole);
    // A second role beside the check state, used to see that checking a row leaves its other data
    // alone.
    item->setData(name.toLower(), Qt::UserRole);
    model->appendRow(item);
  }
  // Has no check state, so it must not keep the other three rows from counting as "all checked".
  QStandardItem* plain = new QStandardItem("Not checkable");
  plain->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  model->appendRow(plain);
  return model;
}

/// A scene item at (0, 0) holding a folder of two labels and two leaves,
/// with a second column the tree combo box must not show.
QStandardItemModel* sceneModel(QObject* parent)
{
  QStandardItemModel* model = new QStandardItemModel(0, 2, parent);
  QStandardItem* scene = new QStandardItem("Scene");
  model->appendRow({ scene, new QStandardItem("scene id") });
  QStandardItem* labels = new QStandardItem("Labels");
  labels->appendRow({ new QStandardItem("Liver"), new QStandardItem("1") });
  labels->appendRow({ new QStandardItem("Spleen"), new QStandardItem("2") });
  scene->appendRow({ labels, new QStandardItem("labels id") });
  // Wide and low on purpose: a view that kept a default square icon size would not match the 52 x
  // 21 the tree test asks for.
  QPixmap lookupTable(52, 21);
  lookupTable.fill(Qt::darkCyan);
  scene->appendRow({ new QStandardItem(QIcon(lookupTable), "Generic"), new QStandardItem("3") });
  scene->appendRow({ new QStandardItem("Ocean"), new QStandardItem("4") });
  return model;
}

/// Shows \a model's scene children in \a comboBox, column 0 only, "Ocean"
/// current; returns the scene's index.
QModelIndex showSceneModel(ctkTreeComboBox& comboBox, QStandardItemModel* model)
{
  comboBox.setModel(model);
  const QModelIndex scene = model->index(0, 0);
  // The root has to be set before the current index, because row 2 is looked up among the scene's
  // children: Labels 0, Generic 1, Ocean 2. At the top level there is just the one row, Scene, and
  // row 2 would not exist.
  comboBox.setRootModelIndex(scene);
  comboBox.setVisibleModelColumn(0);
  comboBox.setCurrentIndex(2);
  comboBox.resize(200, 30);
  comboBox.show();
  return scene;
}

/// Clicks the row of \a index in the open pop-up of \a comboBox.
void clickPopupRow(ctkTreeComboBox& comboBox, const QModelIndex& index)
{
  QTreeView* view = comboBox.treeView();
  const QRect row = view->visualRect(index);
  // Coordinates are those of the viewport, which is also what receives the click. A row outside it
  // could not be hit, so the helper returns here and the test is marked as failed.
  QVERIFY2(view->viewport()->rect().contains(row), "the row is inside the pop-up");
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
}
} // namespace

void ctkComboBoxesTest::defaultTextShownWithoutCurrentItem()
{
  ctkComboBox comboBox;
  // Measured before the default text is set, to show that the text widens the hint although the
  // box has no items.
  const QSize emptyHint = comboBox.sizeHint();
  comboBox.setDefaultText("Select a volume with a long name");
  QVERIFY(comboBox.sizeHint().width() > emptyHint.width());
  comboBox.resize(comboBox.sizeHint());
  QCOMPARE(comboBox.currentIndex(), -1);
  QCOMPARE(comboBox.grab().toImage(),
           plainComboBoxShowing("Select a volume with a long name", comboBox.size()));

  comboBox.addItem("CT");
  // A combo box makes the first item added to an empty list current, so the default text gives way
  // to "CT" without a call to setCurrentIndex().
  QCOMPARE(comboBox.currentIndex(), 0);
  QCOMPARE(comboBox.grab().toImage(), plainComboBoxShowing("CT", comboBox.size()));
  // "CT" stays current but the default text is painted over it, which brings back the first image.
  comboBox.setForceDefault(true);
  QCOMPARE(comboBox.grab().toImage(),
           plainComboBoxShowing("Select a volume with a long name", comboBox.size()));
}

void ctkComboBoxesTest::elidedTextFitsTheBox()
{
  ctkComboBox comboBox;
  const QString longText = "A rather long name of a segmentation that does not fit";
  comboBox.addItem(longText);
  comboBox.setElideMode(Qt::ElideMiddle);
  // The long text must not dictate the minimum width. The 60 pixels are slack over an empty plain
  // box, far less than the text would need.
  QVERIFY(comboBox.minimumSizeHint().width() < QComboBox().minimumSizeHint().width() + 60);
  comboBox.resize(150, comboBox.sizeHint().height());
  const QImage elided = comboBox.grab().toImage();
  // At 150 pixels the plain box and the eliding one paint the text differently, while
  // currentText() still returns it in full.
  QVERIFY(elided != plainComboBoxShowing(longText, comboBox.size()));
  QCOMPARE(comboBox.currentText(), longText);
}

void ctkComboBoxesTest::selectsByUserData()
{
  ctkComboBox comboBox;
  comboBox.addItem("Overwrite all", "OverwriteAll");
  comboBox.addItem("Overwrite visible", "OverwriteVisible");
  // Created after the items, since adding the first one already changes the index from -1 to 0.
  QSignalSpy spy(&comboBox, SIGNAL(currentIndexChanged(int)));
  // Set by name to cover the Qt property. An undeclared name would merely create a dynamic
  // property and the index would stay at 0.
  comboBox.setProperty("currentUserDataAsString", "OverwriteVisible");
  QCOMPARE(comboBox.currentIndex(), 1);
  QCOMPARE(comboBox.currentUserDataAsString(), QString("OverwriteVisible"));
  QCOMPARE(spy.count(), 1);
  // Data that no item has clears the selection instead of keeping the former item.
  comboBox.setCurrentUserDataAsString("Unknown");
  QCOMPARE(comboBox.currentIndex(), -1);
  QCOMPARE(comboBox.currentUserDataAsString(), QString());
}

void ctkComboBoxesTest::wheelEffect_data()
{
  QTest::addColumn<int>("effect");
  QTest::addColumn<bool>("scrolls");
  QTest::newRow("always scrolls") << int(ctkComboBox::AlwaysScrolls) << true;
  QTest::newRow("never scrolls") << int(ctkComboBox::NeverScrolls) << false;
  // The wheel event is sent straight to the box, which is never given the focus.
  QTest::newRow("without focus no scroll") << int(ctkComboBox::ScrollWithFocus) << false;
  QTest::newRow("scroll area with bar keeps the wheel")
    << int(ctkComboBox::ScrollWithNoVerticalBar) << false;
}

void ctkComboBoxesTest::wheelEffect()
{
  QFETCH(int, effect);
  QFETCH(bool, scrolls);
  QScrollArea area;
  area.resize(200, 100);
  QWidget* contents = new QWidget;
  // 600 pixels of contents in an area 100 high make the vertical scroll bar appear, which the
  // ScrollWithNoVerticalBar row relies on.
  contents->setMinimumSize(150, 600);
  ctkComboBox* comboBox = new ctkComboBox(contents);
  comboBox->addItems({ "one", "two", "three" });
  comboBox->setScrollWheelEffect(ctkComboBox::ScrollEffect(effect));
  area.setWidget(contents);
  area.show();
  QVERIFY(QTest::qWaitForWindowExposed(&area));
  // An angle of -120 is one notch of a common wheel, turned towards the user. A box that scrolls
  // goes from item 0 to item 1.
  QWheelEvent wheel(QPointF(5, 5), comboBox->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(comboBox, &wheel);
  // sendEvent() delivers at once, so the index can be read without waiting. A box that ignores the
  // wheel stays at 0.
  QCOMPARE(comboBox->currentIndex() == 1, scrolls);
}

void ctkComboBoxesTest::checkableTracksCheckedRows()
{
  ctkCheckableComboBox comboBox;
  QStandardItemModel* model = fruitModel(&comboBox);
  comboBox.setCheckableModel(model);
  QCOMPARE(comboBox.checkableModel(), static_cast<QAbstractItemModel*>(model));
  QVERIFY(comboBox.noneChecked());
  QVERIFY(!comboBox.allChecked());

  comboBox.setCheckState(model->index(0, 0), Qt::Checked);
  comboBox.setCheckState(model->index(2, 0), Qt::Checked);
  QCOMPARE(comboBox.checkedIndexes(), QModelIndexList({ model->index(0, 0), model->index(2, 0) }));
  QCOMPARE(comboBox.checkedText(), QString("Apple, Cherry"));
  QCOMPARE(comboBox.checkState(model->index(2, 0)), Qt::Checked);
  QCOMPARE(model->index(2, 0).data(Qt::UserRole).toString(), QString("cherry"));
  comboBox.setCheckState(model->index(1, 0), Qt::Checked);
  // Apple, Banana and Cherry are checked now. The fourth row has no check box and does not count.
  QVERIFY(comboBox.allChecked());

  // Children come after their parent.
  QStandardItem* child = new QStandardItem("Seed");
  child->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  child->setData(Qt::Checked, Qt::CheckStateRole);
  model->item(0)->appendRow(child);
  // The order is now Apple, Seed, Banana, Cherry: depth first, not the top-level rows followed by
  // their children.
  QCOMPARE(comboBox.checkedIndexes().at(1), child->index());

  // With nothing to check both answers are true, so callers cannot take one as the opposite of the
  // other.
  ctkCheckableComboBox empty;
  QVERIFY(empty.allChecked());
  QVERIFY(empty.noneChecked());
}

void ctkComboBoxesTest::checkableSignalsOncePerChangeOfTheSet()
{
  ctkCheckableComboBox comboBox;
  QStandardItemModel* model = fruitModel(&comboBox);
  comboBox.setCheckableModel(model);
  // Watches from here on, so that what setting the model may emit is not counted.
  QSignalSpy spy(&comboBox, SIGNAL(checkedIndexesChanged()));
  comboBox.setCheckState(model->index(1, 0), Qt::Checked);
  QCOMPARE(spy.count(), 1);
  // The model reports this through the same dataChanged signal as a check, so the box has to
  // compare the checked set and not just pass the signal on.
  model->item(1)->setText("Blueberry"); // not a check change
  QCOMPARE(spy.count(), 1);
  QStandardItem* unchecked = new QStandardItem("Unchecked");
  unchecked->setData(Qt::Unchecked, Qt::CheckStateRole);
  // Banana, renamed Blueberry, moves from row 1 to row 2 but is still the checked item. Comparing
  // row numbers would report a change that did not happen.
  model->insertRow(0, unchecked); // shifts rows, same checked set
  QCOMPARE(spy.count(), 1);
  QStandardItem* checked = new QStandardItem("Checked");
  // Check state data is enough to join the set; the item is not given the ItemIsUserCheckable
  // flag.
  checked->setData(Qt::Checked, Qt::CheckStateRole);
  model->appendRow(checked);
  QCOMPARE(spy.count(), 2);
  // Takes away the checked row appended just before, which shrinks the set and counts as the third
  // change.
  model->removeRow(model->rowCount() - 1);
  QCOMPARE(spy.count(), 3);
  comboBox.blockSignals(true);
  // Row 1 is Apple since the insertion, and it was unchecked, so this is a real change. The count
  // stays at 3 because signals are blocked, and unblocking must not send the missed one later.
  comboBox.setCheckState(model->index(1, 0), Qt::Checked);
  comboBox.blockSignals(false);
  QCOMPARE(spy.count(), 3);
}

void ctkComboBoxesTest::checkableToggledInThePopupWhichStaysOpen()
{
  ctkCheckableComboBox comboBox;
  QStandardItemModel* model = fruitModel(&comboBox);
  comboBox.setCheckableModel(model);
  comboBox.resize(200, 30);
  comboBox.show();
  QVERIFY(QTest::qWaitForWindowExposed(&comboBox));
  comboBox.showPopup();
  QAbstractItemView* view = comboBox.view();
  QTRY_VERIFY(view->isVisible());
  // Taken once the pop-up is visible and laid out. The same point serves both clicks, as the row
  // does not move.
  const QPoint banana = view->visualRect(model->index(1, 0)).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, banana);
  QCOMPARE(comboBox.checkState(model->index(1, 0)), Qt::Checked);
  // In a plain combo box a click on an item chooses it and closes the pop-up. Here it must toggle
  // the row and leave the list open for more.
  QVERIFY(view->isVisible());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, banana);
  QCOMPARE(comboBox.checkState(model->index(1, 0)), Qt::Unchecked);
  view->setCurrentIndex(model->index(2, 0));
  QTest::keyClick(view, Qt::Key_Space);
  QCOMPARE(comboBox.checkState(model->index(2, 0)), Qt::Checked);
  // None of the clicks or keys above closes the pop-up, so the test does it.
  comboBox.hidePopup();
}

void ctkComboBoxesTest::languagesFromTranslationFiles()
{
  QTemporaryDir folder;
  for (const QString name : { "Halvane_fr.qm", "Halvane_de.qm", "qt_fr.qm", "README.txt" })
  {
    QFile file(folder.filePath(name));
    // The files stay empty, so the languages have to come from the file names and not from loaded
    // translations. Each file closes when its QFile goes out of scope.
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  ctkLanguageComboBox comboBox;
  QSignalSpy spy(&comboBox, SIGNAL(currentLanguageNameChanged(QString)));
  comboBox.setShowCountryFlags(false);
  comboBox.setDefaultLanguage("en");
  comboBox.setDirectories({ folder.path() });
  // "en" comes first as the default although no file exists for it, followed by "de" and "fr". The
  // qt_fr.qm file adds no second French entry and the text file is passed over.
  QCOMPARE(comboBox.count(), 3);
  QCOMPARE(comboBox.itemData(0).toString(), QString("en"));
  QCOMPARE(comboBox.itemData(1).toString(), QString("de"));
  // The text is the language's own name for itself, while the item data keeps the code used to
  // select it.
  QCOMPARE(comboBox.itemText(2), QLocale("fr").nativeLanguageName());
  QCOMPARE(comboBox.currentLanguage(), QString("en"));
  // Setting the default and filling the list together announce the language once.
  QCOMPARE(spy.count(), 1);

  comboBox.setProperty("currentLanguage", "fr");
  QCOMPARE(comboBox.currentLanguage(), QString("fr"));
  QCOMPARE(spy.last().at(0).toString(), QString("fr"));
  comboBox.setCurrentLanguage("xx"); // unknown: the default language
  QCOMPARE(comboBox.currentLanguage(), QString("en"));
  comboBox.setCurrentIndex(1); // the user picks German
  QCOMPARE(comboBox.currentLanguage(), QString("de"));
  // One signal from the set-up, then one each for "fr", the fall-back to "en" and "de".
  QCOMPARE(spy.count(), 4);
}

void ctkComboBoxesTest::treeListsTheRootsChildren()
{
  ctkTreeComboBox comboBox;
  // Set before the pop-up first opens; the tree view has to take it over, or the icon would be
  // scaled down.
  comboBox.setIconSize(QSize(52, 21));
  QStandardItemModel* model = sceneModel(&comboBox);
  const QModelIndex scene = showSceneModel(comboBox, model);
  QVERIFY(QTest::qWaitForWindowExposed(&comboBox));
  QCOMPARE(comboBox.currentText(), QString("Ocean"));
  comboBox.showPopup();
  QTreeView* view = comboBox.treeView();
  QCOMPARE(comboBox.view(), static_cast<QAbstractItemView*>(view));
  QTRY_VERIFY(view->isVisible());
  QVERIFY(view->isHeaderHidden());
  // With the scene as the view's root, its children form the top level and the scene has no row of
  // its own, hence its empty rectangle below.
  QCOMPARE(view->rootIndex(), scene);
  QVERIFY(!view->isColumnHidden(0));
  QVERIFY(view->isColumnHidden(1));
  QVERIFY(!view->visualRect(model->index(0, 0, scene)).isEmpty());
  QVERIFY(view->visualRect(scene).isEmpty());
  QCOMPARE(view->iconSize(), QSize(52, 21));
  QVERIFY(view->visualRect(model->index(1, 0, scene)).height() >= 21);
  QSignalSpy hidden(&comboBox, SIGNAL(popupHide()));
  // Escape abandons the choice: the pop-up reports closing once and "Ocean" stays current.
  QTest::keyClick(view, Qt::Key_Escape);
  QTRY_VERIFY(!view->isVisible());
  QCOMPARE(hidden.count(), 1);
  QCOMPARE(comboBox.currentText(), QString("Ocean"));

  // -1 lifts the restriction to one column, so the second column returns.
  comboBox.setVisibleModelColumn(-1);
  QVERIFY(!view->isColumnHidden(1));
}

void ctkComboBoxesTest::treeUnfoldsParentsAndChoosesLeaves()
{
  ctkTreeComboBox comboBox;
  QStandardItemModel* model = sceneModel(&comboBox);
  const QModelIndex scene = showSceneModel(comboBox, model);
  QVERIFY(QTest::qWaitForWindowExposed(&comboBox));
  // The spies come after the set-up, where choosing "Ocean" already changed the index.
  QSignalSpy shown(&comboBox, SIGNAL(popupShow()));
  QSignalSpy hidden(&comboBox, SIGNAL(popupHide()));
  QSignalSpy current(&comboBox, SIGNAL(currentIndexChanged(int)));
  comboBox.showPopup();
  QTreeView* view = comboBox.treeView();
  QTRY_VERIFY(view->isVisible());

  const QModelIndex labels = model->index(0, 0, scene);
  // A row with children is not a choice: the click unfolds it, the pop-up stays open and no index
  // change is sent.
  clickPopupRow(comboBox, labels);
  QVERIFY(view->isExpanded(labels));
  QVERIFY(view->isVisible());
  QCOMPARE(comboBox.currentText(), QString("Ocean"));
  QCOMPARE(current.count(), 0);

  // The pop-up grew to show the unfolded rows.
  clickPopupRow(comboBox, model->index(1, 0, labels));
  QTRY_VERIFY(!view->isVisible());
  QCOMPARE(comboBox.currentText(), QString("Spleen"));
  // Spleen is row 1 under Labels, while row 1 under the scene is Generic. The box has to remember
  // the parent as well as the row, or it would return the wrong item's data.
  QCOMPARE(comboBox.currentData(Qt::DisplayRole).toString(), QString("Spleen"));
  QCOMPARE(current.count(), 1);
  // Unfolding must not be done by closing and reopening the pop-up, which would count here.
  QCOMPARE(shown.count(), 1);
  QCOMPARE(hidden.count(), 1);

  // A second click on an unfolded parent folds it.
  comboBox.showPopup();
  QTRY_VERIFY(view->isVisible());
  // Labels kept its unfolded state while the pop-up was closed, so this click folds it.
  clickPopupRow(comboBox, labels);
  QVERIFY(!view->isExpanded(labels));
  clickPopupRow(comboBox, model->index(1, 0, scene));
  QTRY_VERIFY(!view->isVisible());
  QCOMPARE(comboBox.currentText(), QString("Generic"));
  // The index is the row below the item's own parent, here the scene.
  QCOMPARE(comboBox.currentIndex(), 1);
  QCOMPARE(shown.count(), 2);
  QCOMPARE(hidden.count(), 2);
}

QTEST_MAIN(ctkComboBoxesTest)
#include "ctkComboBoxesTest.moc"
