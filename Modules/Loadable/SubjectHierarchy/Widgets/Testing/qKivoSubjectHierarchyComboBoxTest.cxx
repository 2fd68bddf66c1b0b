// The subject hierarchy combo box on the application's scene, shown under Xvfb: the title made of
// the current item and its ancestors, the popup's height in rows and its messages, the right
// button, the title after a scene close and the deprecated plug-in list setters.

#include "qKivoSubjectHierarchyComboBox.h"

#include "qKivoSortFilterSubjectHierarchyProxyModel.h"
#include "qKivoSubjectHierarchyModel.h"
#include "qKivoSubjectHierarchyTreeView.h"
#include "qOrvexSubjectHierarchyPluginLogic.h"
#include "qOrvexSubjectHierarchyTesting.h"

#include "vtkOrvexTerminologiesModuleLogic.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>

//-----------------------------------------------------------------------------
class qKivoSubjectHierarchyComboBoxTest : public QObject
{
  Q_OBJECT

  vtkKivoScene* Scene = nullptr;
  // Raw pointer into the application's scene, fetched again by init() before each run.
  vtkKivoSubjectHierarchyNode* Hierarchy = nullptr;
  QScopedPointer<qOrvexSubjectHierarchyPluginLogic> Logic;
  QScopedPointer<qKivoSubjectHierarchyComboBox> Box;
  // Keeps the logic alive from its registration in init() until cleanup() has taken the
  // registration back.
  vtkSmartPointer<vtkOrvexTerminologiesModuleLogic> Terminologies;

  vtkIdType sceneItem() const { return this->Hierarchy->GetSceneItemID(); }
  // A parent of 0 means directly under the scene item.
  vtkIdType addFolder(const QString& name, vtkIdType parent = 0)
  {
    return this->Hierarchy->CreateFolderItem(parent ? parent : this->sceneItem(),
                                             name.toStdString());
  }
  /// The box as a plain combo box, whose popup operations are public.
  QComboBox* combo() const { return this->Box.data(); }
  // The popup is reached as the parent of the combo box's view; the cast gives null if that parent
  // is not a frame.
  QFrame* popupFrame() const { return qobject_cast<QFrame*>(this->Box->view()->parentWidget()); }
  qKivoSubjectHierarchyTreeView* treeView() const
  {
    return this->popupFrame()->findChild<qKivoSubjectHierarchyTreeView*>();
  }
  // Takes the first label found anywhere inside the popup frame, so another label added there
  // could be picked up instead.
  QLabel* messageLabel() const { return this->popupFrame()->findChild<QLabel*>(); }
  void showBox()
  {
    // The box gets its scene here and not in init(), so a test can fill the hierarchy or set
    // options first. Setting a current item comes after this call.
    this->Box->setKivoScene(this->Scene);
    this->Box->resize(300, this->Box->sizeHint().height());
    this->Box->show();
    // The popup and mouse tests need a window that is really on screen, so this waits until it is
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(this->Box.data()));
  }
  /// The popup's height for a number of tree rows measured on one row.
  int expectedPopupHeight(int rows, int measuredRow) const
  {
    qKivoSubjectHierarchyTreeView* view = this->treeView();
    const QMargins viewMargins = view->contentsMargins();
    const QMargins frameMargins = this->popupFrame()->contentsMargins();
    // With rows of 18 pixels and margins of 1 on every side, 20 rows give 20 * 18 + 2 + 2 = 364.
    return view->sizeHintForRow(measuredRow) * rows + viewMargins.top() + viewMargins.bottom() +
           frameMargins.top() + frameMargins.bottom();
  }

private Q_SLOTS:
  void init();
  void cleanup();

  void titleShowsAncestors_data();
  void titleShowsAncestors();
  void popupHeightInRows_data();
  void popupHeightInRows();
  void emptyPopupMessages_data();
  void emptyPopupMessages();
  void popupStaysOnScreen();
  void rightClickOpensNothing();
  void sceneCloseResetsTitle_data();
  void sceneCloseResetsTitle();
  void deprecatedListSetters();
};

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBoxTest::init()
{
  this->Scene = qOrvexCoreApplication::application()->kivoScene();
  this->Hierarchy = qOrvexTestingRestartHandler(this->Scene);
  QVERIFY(this->Hierarchy);
  this->Logic.reset(new qOrvexSubjectHierarchyPluginLogic);
  qOrvexSubjectHierarchyPluginHandler::instance()->setPluginLogic(this->Logic.data());
  // The handler already knows the logic when the logic gets its scene. The box is created last,
  // once all it relies on is in place.
  this->Logic->setKivoScene(this->Scene);
  // The colour cells' tooltips come from the terminologies logic
  this->Terminologies = vtkSmartPointer<vtkOrvexTerminologiesModuleLogic>::New();
  qOrvexCoreApplication::application()->applicationLogic()->SetModuleLogic("Terminologies",
                                                                           this->Terminologies);
  this->Box.reset(new qKivoSubjectHierarchyComboBox);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBoxTest::cleanup()
{
  // Tears down in the reverse order of use: the box, the logic, the handler and then the scene, so
  // no widget is left to react to the clearing.
  this->Box.reset();
  this->Logic.reset();
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  this->Scene->Clear(0);
  // The registration is taken back before the last line drops this object's own reference.
  qOrvexCoreApplication::application()->applicationLogic()->SetModuleLogic("Terminologies",
                                                                           nullptr);
  this->Terminologies = nullptr;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBoxTest::titleShowsAncestors_data()
{
  QTest::addColumn<QString>("topName");
  QTest::addColumn<bool>("showParents");
  QTest::addColumn<QString>("title");
  // Names run from the topmost ancestor down to the item and are joined by " / "; the scene item
  // is left out.
  QTest::newRow("ancestors") << "Top" << true << "Top / Middle / Item";
  QTest::newRow("21 characters stay whole")
    << "ABCDEFGHIJKLMNOPQRSTU" << true << "ABCDEFGHIJKLMNOPQRSTU / Middle / Item";
  // The first nine and the last nine characters stay, with three dots between them: A to I, then N
  // to V. That makes 9 + 3 + 9 = 21 characters, the longest length that is left whole.
  QTest::newRow("22 characters are shortened")
    << "ABCDEFGHIJKLMNOPQRSTUV" << true << "ABCDEFGHI...NOPQRSTUV / Middle / Item";
  QTest::newRow("parents off") << "Top" << false << "Item";
}

void qKivoSubjectHierarchyComboBoxTest::titleShowsAncestors()
{
  QFETCH(QString, topName);
  QFETCH(bool, showParents);
  QFETCH(QString, title);
  const vtkIdType top = this->addFolder(topName);
  const vtkIdType middle = this->addFolder("Middle", top);
  const vtkIdType item = this->addFolder("Item", middle);
  this->Box->setShowCurrentItemParents(showParents);
  this->showBox();
  this->Box->setCurrentItem(item);
  QCOMPARE(this->Box->currentItem(), item);
  QCOMPARE(this->Box->defaultText(), title);
  QVERIFY(!this->Box->defaultIcon().isNull());
  // An item directly under the scene shows its bare name
  this->Box->setCurrentItem(top);
  // This holds for the 22-character name as well: as the current item it is expected in full,
  // whereas as an ancestor it was shortened.
  QCOMPARE(this->Box->defaultText(), topName);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBoxTest::popupHeightInRows_data()
{
  QTest::addColumn<int>("items");
  QTest::addColumn<bool>("noneEnabled");
  QTest::addColumn<int>("rows");
  // The popup stops growing at 20 rows of items. The None entry comes on top of that limit, which
  // gives 21, and shorter lists get just the rows they have.
  QTest::newRow("30 items") << 30 << false << 20;
  QTest::newRow("30 items and None") << 30 << true << 21;
  QTest::newRow("3 items") << 3 << false << 3;
  QTest::newRow("3 items and None") << 3 << true << 4;
}

void qKivoSubjectHierarchyComboBoxTest::popupHeightInRows()
{
  QFETCH(int, items);
  QFETCH(bool, noneEnabled);
  QFETCH(int, rows);
  for (int i = 0; i < items; ++i)
  {
    this->addFolder(QString("Folder %1").arg(i));
  }
  this->Box->setNoneEnabled(noneEnabled);
  this->showBox();
  this->combo()->showPopup();
  QVERIFY(this->popupFrame()->isVisible());
  QVERIFY(this->treeView()->isVisible());
  QVERIFY(!this->messageLabel()->isVisible());
  // With None enabled row 0 is the None entry, so the height is measured on row 1, a real folder.
  QCOMPARE(this->popupFrame()->height(), this->expectedPopupHeight(rows, noneEnabled ? 1 : 0));
  QCOMPARE(this->popupFrame()->width(), this->Box->width());
  this->combo()->hidePopup();
  QVERIFY(!this->popupFrame()->isVisible());
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBoxTest::emptyPopupMessages_data()
{
  QTest::addColumn<QString>("setup");
  QTest::addColumn<QString>("message");
  // The setup word selects the preparation in the test and also becomes part of the picture's file
  // name. "scene" needs no preparation, as init() leaves the hierarchy empty.
  QTest::newRow("empty scene") << "scene"
                               << "No items in scene";
  QTest::newRow("empty branch") << "branch"
                                << "No items in branch: Empty";
  QTest::newRow("all filtered out") << "filtered"
                                    << "No items accepted by current filters";
}

void qKivoSubjectHierarchyComboBoxTest::emptyPopupMessages()
{
  QFETCH(QString, setup);
  QFETCH(QString, message);
  this->showBox();
  if (setup == "branch")
  {
    // The folder becomes the root and has no children, and its name is what the message ends with.
    this->Box->setRootItem(this->addFolder("Empty"));
  }
  else if (setup == "filtered")
  {
    // An empty folder, not shown while empty hierarchy items are hidden
    this->addFolder("Hidden");
    // The scene does hold an item here, so the expected message blames the filters instead of
    // calling the scene empty.
    this->Box->setShowEmptyHierarchyItems(false);
  }
  // None is enabled in every row to show that this entry alone does not count as content: the
  // message still replaces the tree.
  this->Box->setNoneEnabled(true);
  this->combo()->showPopup();
  QVERIFY(this->messageLabel()->isVisible());
  QVERIFY(!this->treeView()->isVisible());
  QCOMPARE(this->messageLabel()->text(), message);
  const QImage picture = this->popupFrame()->grab().toImage();
  // Written to the working directory for viewing, for example ComboBoxPopup-branch.png. The result
  // of save() is not checked, so the test does not depend on it.
  picture.save(QDir::current().filePath(QString("ComboBoxPopup-%1.png").arg(setup)));
  this->combo()->hidePopup();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBoxTest::popupStaysOnScreen()
{
  for (int i = 0; i < 15; ++i)
  {
    this->addFolder(QString("Folder %1").arg(i));
  }
  this->Box->setAlignPopupVertically(false);
  this->showBox();
  const QRect available = this->Box->screen()->availableGeometry();
  // Puts the box 5 pixels above the bottom of the usable screen area, leaving no room for a popup
  // of 15 rows below it.
  this->Box->move(available.left() + 10, available.bottom() - this->Box->height() - 5);
  // The window system may carry out the move later, so the position is polled until the top of the
  // box is within 100 pixels of the bottom edge.
  QTRY_VERIFY(this->Box->mapToGlobal(QPoint(0, 0)).y() > available.bottom() - 100);
  this->combo()->showPopup();
  const QRect frame = this->popupFrame()->geometry();
  // A popup taller than 100 pixels could not fit below the top of the box, so the next check shows
  // that it was really placed elsewhere.
  QVERIFY(frame.height() > 100);
  QVERIFY2(frame.bottom() <= available.bottom(),
           qPrintable(QString("%1 > %2").arg(frame.bottom()).arg(available.bottom())));
  this->combo()->hidePopup();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBoxTest::rightClickOpensNothing()
{
  this->addFolder("Folder");
  this->showBox();
  QTest::mouseClick(this->Box.data(), Qt::RightButton);
  QVERIFY(!this->popupFrame()->isVisible());
  // The left click is the control: it proves that the box reacts to clicks, so the popup staying
  // closed above was due to the button used.
  QTest::mouseClick(this->Box.data(), Qt::LeftButton);
  QVERIFY(this->popupFrame()->isVisible());
  this->combo()->hidePopup();
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBoxTest::sceneCloseResetsTitle_data()
{
  QTest::addColumn<bool>("noneEnabled");
  QTest::addColumn<QString>("title");
  // The None text is set in both rows, but with None disabled the box falls back to its general
  // prompt.
  QTest::newRow("plain") << false << "Select subject hierarchy item";
  QTest::newRow("none enabled") << true << "Nothing chosen";
}

void qKivoSubjectHierarchyComboBoxTest::sceneCloseResetsTitle()
{
  QFETCH(bool, noneEnabled);
  QFETCH(QString, title);
  const vtkIdType folder = this->addFolder("Folder");
  this->Box->setNoneEnabled(noneEnabled);
  this->Box->setNoneDisplay("Nothing chosen");
  this->showBox();
  this->Box->setCurrentItem(folder);
  QCOMPARE(this->Box->defaultText(), QString("Folder"));
  // Clears the scene while the box is shown and has a current item; the title has to follow
  // without any further call on the box.
  this->Scene->Clear(0);
  QCOMPARE(this->Box->defaultText(), title);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyComboBoxTest::deprecatedListSetters()
{
  // The expected text is registered before each call, and Qt Test fails the function if the
  // warning does not appear word for word.
  QTest::ignoreMessage(QtWarningMsg, "qKivoSubjectHierarchyComboBox::setPluginWhitelist is "
                                     "deprecated. Use setPluginAllowlist instead.");
  this->Box->setPluginWhitelist({ "Folder" });
  QTest::ignoreMessage(QtWarningMsg, "qKivoSubjectHierarchyComboBox::setPluginBlacklist is "
                                     "deprecated. Use setPluginBlocklist instead.");
  this->Box->setPluginBlacklist({ "CloneNode" });
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // Runs the class inside a GUI application, which the widgets and the scene lookup in init() both
  // need.
  return qOrvexTestingExecInGUIApplication<qKivoSubjectHierarchyComboBoxTest>(argc, argv);
}

#include "qKivoSubjectHierarchyComboBoxTest.moc"
