/*
 * Drives a terminology navigator through its named child controls and checks the tables, boxes,
 * signals, settings and files that result. Before a test init() makes a new folder and logic and
 * clears both settings stores; cleanup() takes the logic away again. The test then builds a
 * qOrvexTestingNavigator, chooses rows or types text, and mostly reads the selection back with
 * terminologyEntry(). Message boxes are recorded in Boxes and answered from Answers, which has to
 * be filled before the action that opens them.
 */
#include "qOrvexTerminologyNavigatorWidget.h"

#include "qOrvexTerminologyTesting.h"

#include "qOrvexApplication.h"

#include "ctkColorPickerButton.h"
#include "ctkComboBox.h"
#include "ctkExpandButton.h"
#include "ctkSearchBox.h"
#include "ctkSettingsDialog.h"

#include <vtkNew.h>

#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// The last used contexts are kept in the settings dialog's settings, while the expand states are
// kept in the application's userSettings(). A test has to read and clear the store that fits.
QSettings* lastContextSettings()
{
  return qOrvexApplication::application()->settingsDialog()->settings();
}

/// The generated colour a navigator starts with: the logic's colour of no recommendation.
QColor invalidTerminologyColor()
{
  const int* color = vtkOrvexTerminologyType::INVALID_COLOR;
  return QColor(color[0], color[1], color[2]);
}

} // namespace

// Qt Test calls init() and cleanup() around each data row as well as each plain test, so a row
// gets its own folder and logic and does not see what an earlier row loaded or stored.
class qOrvexTerminologyNavigatorWidgetTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Folder;
  // One of two references to the logic, the other being held by the application; cleanup() lets go
  // of both.
  vtkSmartPointer<vtkOrvexTerminologiesModuleLogic> Logic;

  QString userContexts() const { return this->Folder->filePath("UserContexts"); }
  // Turns an entry into text, so that two entries can be compared in one step and a failure prints
  // both.
  QString entryText(vtkOrvexTerminologyEntry* entry) const
  {
    return QString::fromStdString(
      vtkOrvexTerminologiesModuleLogic::SerializeTerminologyEntry(entry));
  }

private Q_SLOTS:
  void init();
  void cleanup();

  void startsOnTheFirstContextWithAllCategories();
  void typeSearchChoosesTheFirstMatch_data();
  void typeSearchChoosesTheFirstMatch();
  void categorySearchChoosesTheListedCategories_data();
  void categorySearchChoosesTheListedCategories();
  void contextWithoutCategoriesDisablesTypeSearch();
  void namesAndColorsFollowTheType_data();
  void namesAndColorsFollowTheType();
  void typedNameAndPickedColorStayUntilReset();
  void categoryWithoutAnatomyRefusesRegions();
  void regionWithModifiersHasOneChosen();
  void collapsedAnatomyButtonBlinksForAnatomyTypes_data();
  void collapsedAnatomyButtonBlinksForAnatomyTypes();
  void setTerminologyEntry_data();
  void setTerminologyEntry();
  void entryOnCategoryWithoutAnatomyShowsLastAnatomicContext();
  void terminologyEntryKeepsAnatomicContextWhenNoneIsLoaded();
  void infoWithoutNameAndColorGeneratesBoth();
  void loadingCopiesIntoUserContexts_data();
  void loadingCopiesIntoUserContexts();
  void reloadingAsksBeforeReplacingTheStoredCopy_data();
  void reloadingAsksBeforeReplacingTheStoredCopy();
  void failedCopyKeepsTheStoredFile();
  void malformedFileFailsWithEscapedPath();
  void cancelledFileChooserLoadsNothing();
  void refillingKeepsTheLastContexts();
  void expandStatesPersistToTheNextNavigator();
  void picture();
};

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::init()
{
  // reset() deletes the folder of the test before, and with it the files that test copied into its
  // user contexts.
  this->Folder.reset(new QTemporaryDir);
  QVERIFY(this->Folder->isValid());
  // Settings outlive a test. Without clearing both stores, a last context or an expand state left
  // by one test would decide how the next navigator starts.
  lastContextSettings()->remove("Terminology");
  qOrvexCoreApplication::application()->userSettings()->remove("Terminology");
  this->Logic = qOrvexTestingSetUpLogic(QDir(this->Folder->path()), this->userContexts());
  std::vector<std::string> names;
  this->Logic->GetLoadedTerminologyNames(names);
  // Checks the fixture itself: later tests choose terminologies by name, and a failed load would
  // show up there in a less obvious way.
  QCOMPARE(names.size(), size_t(3));
  // Loading chose no context of the user's.
  QVERIFY(!lastContextSettings()->contains("Terminology/LastTerminologyContext"));
}

void qOrvexTerminologyNavigatorWidgetTest::cleanup()
{
  // The application outlives the test, so its reference is withdrawn here; otherwise a later
  // navigator could meet this logic.
  qOrvexCoreApplication::application()->applicationLogic()->SetModuleLogic("Terminologies",
                                                                           nullptr);
  this->Logic = nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::startsOnTheFirstContextWithAllCategories()
{
  qOrvexTestingNavigator navigator;
  auto* contexts = navigator.control<ctkComboBox>("ComboBox_Terminology");
  QCOMPARE(contexts->currentText(), QString(TestTerminologyName));
  QCOMPARE(navigator.control<ctkComboBox>("ComboBox_AnatomicContext")->currentText(),
           QString(TestAnatomyName));

  QTableWidget* categories = navigator.table("tableWidget_Category");
  QCOMPARE(navigator.rows("tableWidget_Category"), QStringList({ "Tissue", "Structure" }));
  // Both categories are selected at the start, which is why the type table below is the union of
  // the two and not the list of one category.
  QCOMPARE(categories->selectedItems().size(), 2);
  QVERIFY(categories->isEnabled());

  // One row per type, "Shared" of both categories once, with the first category's data.
  QCOMPARE(navigator.rows("tableWidget_Type"),
           QStringList(
             { "[ None ]", "Bone", "Adipose tissue", "Shared", "Knöchel", "T", "Labelled type" }));
  QTableWidget* types = navigator.table("tableWidget_Type");
  // Row 0 is "[ None ]": a row is current although no type is chosen. This is why the entry read
  // at the end has a null type code.
  QCOMPARE(types->currentRow(), 0);
  QTableWidgetItem* shared = types->item(3, 0);
  // This role holds the code of the category that the row was taken from, here 1000 for "Tissue".
  // "Structure" holds the type as well but must not overwrite it.
  QCOMPARE(shared->data(Qt::UserRole + 103).toString(), QString("1000"));
  QCOMPARE(shared->toolTip(), QString("Category: Tissue (anatomy:available)"));
  QCOMPARE(shared->data(Qt::DecorationRole).value<QColor>(), rgb(10, 20, 30));
  QCOMPARE(types->item(1, 0)->data(Qt::DecorationRole).value<QColor>(), rgb(241, 214, 145));
  // The tooltip also tells whether the category takes anatomy; "Structure" does not, which the
  // tests of the region controls rely on.
  QCOMPARE(types->item(5, 0)->toolTip(), QString("Category: Structure (anatomy:N/A)"));
  // A type without recommended colour is not decorated.
  QVERIFY(!types->item(4, 0)->data(Qt::DecorationRole).isValid());

  QVERIFY(!navigator.control<ctkComboBox>("ComboBox_TypeModifier")->isEnabled());
  vtkNew<vtkOrvexTerminologyEntry> entry;
  // Reading succeeds without a chosen type: the context name is filled in and only the type code
  // stays null.
  QVERIFY(navigator.terminologyEntry(entry));
  QCOMPARE(QString::fromUtf8(entry->GetTerminologyContextName()), QString(TestTerminologyName));
  QVERIFY(!entry->GetTypeObject()->GetCodeValue());
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::typeSearchChoosesTheFirstMatch_data()
{
  QTest::addColumn<QString>("search");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<int>("lastValidity"); // -1: none sent
  QTest::newRow("a match is chosen") << "bo" << QStringList({ "Bone" }) << 1;
  // "[ None ]" contains an e too but is not expected: that row is offered only while the search is
  // empty. "T" has no e and drops out.
  QTest::newRow("of several matches the first")
    << "e" << QStringList({ "Bone", "Adipose tissue", "Shared", "Knöchel", "Labelled type" }) << 1;
  QTest::newRow("a non-ASCII search") << "knö" << QStringList({ "Knöchel" }) << 1;
  // The box is already empty, so setting an empty text changes nothing and no validity signal is
  // expected.
  QTest::newRow("an empty search lists none first")
    << ""
    << QStringList(
         { "[ None ]", "Bone", "Adipose tissue", "Shared", "Knöchel", "T", "Labelled type" })
    << -1;
}

void qOrvexTerminologyNavigatorWidgetTest::typeSearchChoosesTheFirstMatch()
{
  QFETCH(QString, search);
  QFETCH(QStringList, rows);
  QFETCH(int, lastValidity);
  qOrvexTestingNavigator navigator;
  // Attached after the navigator is built, so signals from its first filling are not counted.
  QSignalSpy validity(&navigator, SIGNAL(selectionValidityChanged(bool)));
  navigator.control<ctkSearchBox>("SearchBox_Type")->setText(search);
  QCOMPARE(navigator.rows("tableWidget_Type"), rows);
  // Row 0 is current in all cases but differs in meaning: with a search it is the first match,
  // without one it is "[ None ]".
  QCOMPARE(navigator.table("tableWidget_Type")->currentRow(), 0);
  if (lastValidity < 0)
  {
    QCOMPARE(validity.count(), 0);
    return;
  }
  QVERIFY(!validity.isEmpty());
  // Only the last signal is compared, since it gives the final state; signals sent earlier while
  // the table changes are left open.
  QCOMPARE(validity.last().at(0).toBool(), lastValidity == 1);
  vtkNew<vtkOrvexTerminologyEntry> entry;
  QVERIFY(navigator.terminologyEntry(entry));
  QCOMPARE(QString::fromUtf8(entry->GetTypeObject()->GetCodeMeaning()), rows.first());
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::categorySearchChoosesTheListedCategories_data()
{
  QTest::addColumn<QString>("search");
  QTest::addColumn<QStringList>("types");
  // "tiss" matches "Tissue" alone. "Structure", current until then, drops out of the list, so the
  // selection falls back to all listed categories, and the types are those of "Tissue".
  QTest::newRow("current category dropped: all listed ones chosen")
    << "tiss" << QStringList({ "[ None ]", "Bone", "Adipose tissue", "Shared", "Knöchel" });
  // The letter u occurs in both "Tissue" and "Structure", so both stay listed. The current one,
  // "Structure", stays the only chosen one, and "Bone" is therefore not among the types.
  QTest::newRow("current category listed: it alone is chosen")
    << "u" << QStringList({ "[ None ]", "Shared", "T", "Labelled type" });
}

void qOrvexTerminologyNavigatorWidgetTest::categorySearchChoosesTheListedCategories()
{
  QFETCH(QString, search);
  QFETCH(QStringList, types);
  qOrvexTestingNavigator navigator;
  // Choosing "T" makes its category, "Structure", current.
  QVERIFY(navigator.choose("tableWidget_Type", "T"));
  navigator.control<ctkSearchBox>("SearchBox_Category")->setText(search);
  QCOMPARE(navigator.rows("tableWidget_Type"), types);
  vtkNew<vtkOrvexTerminologyEntry> entry;
  QVERIFY(navigator.terminologyEntry(entry));
  // The type "T" chosen above is given up in both cases, even for "u", where its row is still in
  // the table.
  QVERIFY(!entry->GetTypeObject()->GetCodeValue());
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::contextWithoutCategoriesDisablesTypeSearch()
{
  qOrvexTestingNavigator navigator;
  QSignalSpy validity(&navigator, SIGNAL(selectionValidityChanged(bool)));
  // A change of the box made by the program counts as the user's choice here, which is why the
  // last context is stored at the end of the test.
  navigator.control<ctkComboBox>("ComboBox_Terminology")->setCurrentText(EmptyTerminologyName);
  QCOMPARE(navigator.rows("tableWidget_Category"), QStringList());
  QVERIFY(!navigator.control<ctkSearchBox>("SearchBox_Type")->isEnabled());
  QVERIFY(!navigator.control<ctkComboBox>("ComboBox_TypeModifier")->isEnabled());
  // The change of context must end in a single signal, and that one reports an invalid selection.
  // Counting works because the spy was attached after the first filling.
  QCOMPARE(validity.count(), 1);
  QCOMPARE(validity.at(0).at(0).toBool(), false);
  // The user's choice is remembered.
  QCOMPARE(lastContextSettings()->value("Terminology/LastTerminologyContext").toString(),
           QString(EmptyTerminologyName));
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::namesAndColorsFollowTheType_data()
{
  QTest::addColumn<QString>("type");
  // Empty means that the type has no modifiers and the box stays disabled. "No type modifier" is
  // the first entry of an enabled box and stands for a type that has modifiers but none chosen.
  QTest::addColumn<QString>("modifier");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QColor>("color");
  QTest::newRow("plain type") << "Bone"
                              << ""
                              << "Bone" << rgb(241, 214, 145);
  // The label takes the place of the code meaning: the row reads "Adipose tissue" but the
  // generated name is "Fat".
  QTest::newRow("labelled type") << "Adipose tissue"
                                 << ""
                                 << "Fat" << rgb(230, 220, 70);
  QTest::newRow("non-ASCII label") << "Labelled type"
                                   << ""
                                   << "Etikett ä" << rgb(7, 8, 9);
  QTest::newRow("no modifier chosen, no labels") << "T"
                                                 << "No type modifier"
                                                 << "T" << rgb(1, 2, 3);
  // Without labels the name is joined from both parts, "T" and "M" giving "T, M". The colour is
  // the modifier's (4, 5, 6), not the type's (1, 2, 3).
  QTest::newRow("modifier chosen, no labels") << "T"
                                              << "M"
                                              << "T, M" << rgb(4, 5, 6);
  // The modifier's label replaces the whole joined name. The modifier has no colour, and the
  // type's own (1, 2, 3) does not step in for it; the generated colour is shown.
  QTest::newRow("labelled modifier without colour") << "T"
                                                    << "Ö-Seite"
                                                    << "Linkes T" << invalidTerminologyColor();
  QTest::newRow("no recommended colour: the generated one")
    << "Knöchel"
    << ""
    << "Knöchel" << invalidTerminologyColor();
}

void qOrvexTerminologyNavigatorWidgetTest::namesAndColorsFollowTheType()
{
  QFETCH(QString, type);
  QFETCH(QString, modifier);
  QFETCH(QString, name);
  QFETCH(QColor, color);
  qOrvexTestingNavigator navigator;
  QVERIFY(navigator.choose("tableWidget_Type", type));
  auto* modifiers = navigator.control<ctkComboBox>("ComboBox_TypeModifier");
  QCOMPARE(modifiers->isEnabled(), !modifier.isEmpty());
  if (!modifier.isEmpty())
  {
    QCOMPARE(modifiers->itemText(0), QString("No type modifier"));
    modifiers->setCurrentText(modifier);
  }
  QCOMPARE(navigator.control<QLineEdit>("lineEdit_Name")->text(), name);
  QCOMPARE(navigator.control<ctkColorPickerButton>("ColorPickerButton_RecommendedRGB")->color(),
           color);
  // The reset buttons are for a name or colour that differs from the generated one by the user's
  // doing. Following the type, even with a modifier, must leave them disabled.
  QVERIFY(!navigator.control<QAbstractButton>("pushButton_ResetName")->isEnabled());
  QVERIFY(!navigator.control<QAbstractButton>("pushButton_ResetColor")->isEnabled());

  vtkNew<vtkOrvexTerminologyEntry> entry;
  QVERIFY(navigator.terminologyEntry(entry));
  // The static function has to derive from the entry alone the same name that the navigator shows,
  // modifier and labels included.
  QCOMPARE(qOrvexTerminologyNavigatorWidget::nameFromTerminology(entry), name);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::typedNameAndPickedColorStayUntilReset()
{
  qOrvexTestingNavigator navigator;
  auto* name = navigator.control<QLineEdit>("lineEdit_Name");
  auto* color = navigator.control<ctkColorPickerButton>("ColorPickerButton_RecommendedRGB");
  auto* resetName = navigator.control<QAbstractButton>("pushButton_ResetName");
  auto* resetColor = navigator.control<QAbstractButton>("pushButton_ResetColor");
  QVERIFY(navigator.choose("tableWidget_Type", "Bone"));
  // Set by the program, yet taken as the user's own input: the reset buttons become enabled, and
  // the bundle read below reports neither value as generated.
  name->setText("Femur");
  color->setColor(rgb(9, 99, 199));
  QVERIFY(resetName->isEnabled());
  QVERIFY(resetColor->isEnabled());

  // This type would bring "Fat" and (230, 220, 70). The typed name and the picked colour have to
  // hold against both.
  QVERIFY(navigator.choose("tableWidget_Type", "Adipose tissue"));
  QCOMPARE(name->text(), QString("Femur"));
  QCOMPARE(color->color(), rgb(9, 99, 199));
  qOrvexTerminologyNavigatorWidget::TerminologyInfoBundle bundle;
  navigator.terminologyInfo(bundle);
  QVERIFY(!bundle.NameAutoGenerated);
  QVERIFY(!bundle.ColorAutoGenerated);

  // Resetting takes the values of the type chosen now, "Adipose tissue", not those of "Bone",
  // which was current when the name was typed.
  resetName->click();
  resetColor->click();
  QCOMPARE(name->text(), QString("Fat"));
  QCOMPARE(color->color(), rgb(230, 220, 70));
  QVERIFY(!resetName->isEnabled());
  // Generated again, both follow the next type.
  QVERIFY(navigator.choose("tableWidget_Type", "Bone"));
  QCOMPARE(name->text(), QString("Bone"));
  QCOMPARE(color->color(), rgb(241, 214, 145));
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::categoryWithoutAnatomyRefusesRegions()
{
  qOrvexTestingNavigator navigator;
  vtkNew<vtkOrvexTerminologyType> head;
  // Fetched from the logic once and offered to the navigator twice, so that a different answer can
  // only come from the category of the chosen type.
  QVERIFY(this->Logic->GetRegionInAnatomicContext(TestAnatomyName, { "SCT", "5001" }, head));

  QVERIFY(navigator.choose("tableWidget_Type", "T"));
  QVERIFY(!navigator.control<ctkComboBox>("ComboBox_AnatomicContext")->isEnabled());
  QVERIFY(!navigator.table("tableWidget_AnatomicRegion")->isEnabled());
  QVERIFY(!navigator.control<ctkSearchBox>("SearchBox_AnatomicRegion")->isEnabled());
  // The refusal is not just a matter of disabled controls: a region set by the program is turned
  // down with false, and the entry stays without one.
  QVERIFY(!navigator.setCurrentRegion(head));
  vtkNew<vtkOrvexTerminologyEntry> entry;
  QVERIFY(navigator.terminologyEntry(entry));
  QVERIFY(!entry->GetAnatomicRegionObject()->GetCodeValue());

  // "Bone" belongs to "Tissue", which takes anatomy. The controls have to come back without a new
  // navigator, and the region refused above is accepted.
  QVERIFY(navigator.choose("tableWidget_Type", "Bone"));
  QVERIFY(navigator.control<ctkComboBox>("ComboBox_AnatomicContext")->isEnabled());
  QVERIFY(navigator.table("tableWidget_AnatomicRegion")->isEnabled());
  QVERIFY(navigator.setCurrentRegion(head));
  QVERIFY(navigator.terminologyEntry(entry));
  QCOMPARE(QString(entry->GetAnatomicRegionObject()->GetCodeMeaning()), QString("Head"));
  QCOMPARE(QString::fromUtf8(entry->GetAnatomicContextName()), QString(TestAnatomyName));
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::regionWithModifiersHasOneChosen()
{
  qOrvexTestingNavigator navigator;
  QVERIFY(navigator.choose("tableWidget_Type", "Bone"));
  auto* modifiers = navigator.control<ctkComboBox>("ComboBox_AnatomicRegionModifier");
  QVERIFY(navigator.choose("tableWidget_AnatomicRegion", "Upper limb"));
  QVERIFY(modifiers->isEnabled());
  // A region with modifiers starts on one of them, here "Left", whereas a type's modifier box
  // begins with an entry for none.
  QCOMPARE(modifiers->currentText(), QString("Left"));
  modifiers->setCurrentText("Right");
  vtkNew<vtkOrvexTerminologyEntry> entry;
  QVERIFY(navigator.terminologyEntry(entry));
  QCOMPARE(QString(entry->GetAnatomicRegionModifierObject()->GetCodeMeaning()), QString("Right"));
  // The region takes no part in the name.
  QCOMPARE(navigator.control<QLineEdit>("lineEdit_Name")->text(), QString("Bone"));

  // This region has no modifiers. The "Right" chosen for the region before must not stay behind in
  // the entry, although the same entry object is filled again.
  QVERIFY(navigator.choose("tableWidget_AnatomicRegion", "Hüfte"));
  QVERIFY(!modifiers->isEnabled());
  QVERIFY(navigator.terminologyEntry(entry));
  QCOMPARE(QString::fromUtf8(entry->GetAnatomicRegionObject()->GetCodeMeaning()), QString("Hüfte"));
  QVERIFY(!entry->GetAnatomicRegionModifierObject()->GetCodeValue());
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::collapsedAnatomyButtonBlinksForAnatomyTypes_data()
{
  // Blinking needs two things, a collapsed section and a type whose category takes anatomy. The
  // first row has both, and the two others take away one of them. The button's enabled state
  // depends on the type alone.
  QTest::addColumn<bool>("sectionOpen");
  QTest::addColumn<QString>("type");
  QTest::addColumn<bool>("blinks");
  QTest::addColumn<bool>("buttonEnabled");
  QTest::newRow("collapsed, anatomy type") << false << "Bone" << true << true;
  QTest::newRow("collapsed, type without anatomy") << false << "T" << false << false;
  QTest::newRow("open, anatomy type") << true << "Bone" << false << true;
}

void qOrvexTerminologyNavigatorWidgetTest::collapsedAnatomyButtonBlinksForAnatomyTypes()
{
  QFETCH(bool, sectionOpen);
  QFETCH(QString, type);
  QFETCH(bool, blinks);
  QFETCH(bool, buttonEnabled);
  qOrvexTestingNavigator navigator;
  // Set before the type is chosen, because the choice is what starts the blinking and the state of
  // the section at that moment decides.
  navigator.setAnatomicRegionSectionVisible(sectionOpen);
  auto* button = navigator.control<ctkExpandButton>("AnatomicalRegionExpandButton");
  QVERIFY(navigator.choose("tableWidget_Type", type));
  QCOMPARE(button->isEnabled(), buttonEnabled);
  QCOMPARE(button->isDown(), blinks);
  if (!blinks)
  {
    // That nothing happens cannot be polled for, so the test waits a fixed 400 ms and then checks
    // that no change of the button was recorded.
    QTest::qWait(400);
    QVERIFY(navigator.Blinks.isEmpty());
    return;
  }
  // Pressed now, then released and pressed in turn: three flashes, ending released.
  QTRY_COMPARE(navigator.Blinks.size(), 5);
  // The record begins with false because the first press is not in it; that press was seen by
  // isDown() above. With it the presses come to three: the first, and the two true values here.
  QCOMPARE(navigator.Blinks, QList<bool>({ false, true, false, true, false }));
  QVERIFY(!button->isDown());
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::setTerminologyEntry_data()
{
  QTest::addColumn<QString>("context");
  QTest::addColumn<QString>("category");
  QTest::addColumn<QString>("type");
  QTest::addColumn<QString>("modifier");
  QTest::addColumn<QVariant>("lastContext"); // invalid: not stored
  QTest::addColumn<bool>("result");
  // A regular expression looked for after the method's name in the critical message; empty when no
  // message is expected.
  QTest::addColumn<QString>("message");
  // The selection afterwards; the navigator had "Bone" of "Tissue" (1000) chosen.
  QTest::addColumn<QString>("currentContext");
  QTest::addColumn<QString>("currentCategory");
  QTest::addColumn<QString>("currentType");
  QTest::addColumn<QString>("currentModifier");

  const QString test = TestTerminologyName;
  const QString second = SecondTerminologyName;
  // An empty entry is not an error. It removes the type but leaves the navigator on its context
  // and on category 1000, and the call returns true.
  QTest::newRow("empty entry clears the type") << ""
                                               << ""
                                               << ""
                                               << "" << QVariant() << true << "" << test << "1000"
                                               << ""
                                               << "";
  QTest::newRow("type of the context") << test << "1000"
                                       << "2001"
                                       << "" << QVariant() << true << "" << test << "1000"
                                       << "Bone"
                                       << "";
  // A type with modifiers but none in the entry puts the box on its entry for none instead of
  // leaving an earlier choice.
  QTest::newRow("type with modifiers, none chosen")
    << test << "1001"
    << "3001"
    << "" << QVariant() << true << "" << test << "1001"
    << "T"
    << "No type modifier";
  QTest::newRow("type with modifier") << test << "1001"
                                      << "3001"
                                      << "4002" << QVariant() << true << "" << test << "1001"
                                      << "T"
                                      << "Ö-Seite";
  QTest::newRow("another context") << second << "1100"
                                   << "2100"
                                   << "" << QVariant() << true << "" << second << "1100"
                                   << "Other type"
                                   << "";
  // The call fails at the type, after the context and category were taken over. The navigator is
  // left on the second context and category 1100 and does not go back to "Bone".
  QTest::newRow("unknown type keeps context and category")
    << second << "1100"
    << "9999"
    << "" << QVariant() << false << ": Failed to find type with name Unknown" << second << "1100"
    << "Unknown"
    << "";
  // Here the failure comes at the first step, so nothing is taken over and "Bone" of category 1000
  // stays chosen.
  QTest::newRow("unknown context")
    << "Nowhere"
    << "1100"
    << "2100"
    << "" << QVariant() << false << ": Failed to find terminology with context name Nowhere" << test
    << "1000"
    << "Bone"
    << "";
  // An entry without a context name falls back on the last stored one. That is the second
  // terminology, the one that holds category 1100 and type 2100.
  QTest::newRow("no context, the last one stored")
    << ""
    << "1100"
    << "2100"
    << "" << QVariant(second) << true << "" << second << "1100"
    << "Other type"
    << "";
  // The stored value is used as it is although it is empty: the call returns false and keeps the
  // selection, with no message expected.
  QTest::newRow("no context while the stored one is empty")
    << ""
    << "1100"
    << "2100"
    << "" << QVariant("") << false << "" << test << "1000"
    << "Bone"
    << "";
  // The dollar sign ends the pattern, so the message must stop right after "context name ", which
  // means that the name in it is empty.
  QTest::newRow("no context and none stored")
    << ""
    << "1100"
    << "2100"
    << "" << QVariant() << false << ": Failed to find terminology with context name $" << test
    << "1000"
    << "Bone"
    << "";
}

void qOrvexTerminologyNavigatorWidgetTest::setTerminologyEntry()
{
  QFETCH(QString, context);
  QFETCH(QString, category);
  QFETCH(QString, type);
  QFETCH(QString, modifier);
  QFETCH(QVariant, lastContext);
  QFETCH(bool, result);
  QFETCH(QString, message);
  QFETCH(QString, currentContext);
  QFETCH(QString, currentCategory);
  QFETCH(QString, currentType);
  QFETCH(QString, currentModifier);

  vtkNew<vtkOrvexTerminologyEntry> entry;
  // An entry without context name is filled from the second context.
  qOrvexTestingFillEntry(this->Logic, entry, context.isEmpty() ? SecondTerminologyName : context,
                         category, type, modifier);
  if (context.isEmpty())
  {
    // Taken out only after the entry was filled, since the codes are looked up under a context
    // name.
    entry->SetTerminologyContextName(nullptr);
  }
  // An invalid variant leaves the key absent, which is not the same as storing an empty text. The
  // last two data rows differ in just this point.
  if (lastContext.isValid())
  {
    lastContextSettings()->setValue("Terminology/LastTerminologyContext", lastContext);
  }

  qOrvexTestingNavigator navigator;
  QVERIFY(navigator.choose("tableWidget_Type", "Bone"));
  // Attached after "Bone" was chosen, so the validity signal of that choice cannot pass for one
  // sent by setTerminologyEntry().
  QSignalSpy validity(&navigator, SIGNAL(selectionValidityChanged(bool)));
  if (!message.isEmpty())
  {
    // Has to be announced before the call. Qt Test then also fails the test if the message does
    // not arrive.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("setTerminologyEntry.*" + message));
  }
  QCOMPARE(navigator.setTerminologyEntry(entry), result);

  QCOMPARE(navigator.control<ctkComboBox>("ComboBox_Terminology")->currentText(), currentContext);
  vtkNew<vtkOrvexTerminologyEntry> current;
  // The selection is read back after failures too, since the rows state what a failed call leaves
  // behind.
  QVERIFY(navigator.terminologyEntry(current));
  QCOMPARE(QString(current->GetCategoryObject()->GetCodeValue()), currentCategory);
  QCOMPARE(QString::fromUtf8(current->GetTypeObject()->GetCodeMeaning()), currentType);
  // The table row and the last signal are checked only after success. An empty type is shown by
  // the "[ None ]" row, so it is translated for the comparison.
  if (result)
  {
    QCOMPARE(navigator.table("tableWidget_Type")->currentItem()->text(),
             currentType.isEmpty() ? QString("[ None ]") : currentType);
    // Clearing or choosing a type makes a valid selection.
    QCOMPARE(validity.last().at(0).toBool(), true);
  }
  if (!currentModifier.isEmpty())
  {
    QCOMPARE(navigator.control<ctkComboBox>("ComboBox_TypeModifier")->currentText(),
             currentModifier);
  }
  // Setting an entry is no choice of the user's.
  QCOMPARE(lastContextSettings()->value("Terminology/LastTerminologyContext"), lastContext);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::entryOnCategoryWithoutAnatomyShowsLastAnatomicContext()
{
  // Stored before the navigator is made, and different from the entry's own anatomic context, so
  // that the box reveals which of the two was used.
  lastContextSettings()->setValue("Terminology/LastAnatomicContext", SecondAnatomyName);
  vtkNew<vtkOrvexTerminologyEntry> entry;
  // A mismatched entry: type 3002 is in category 1001, which takes no anatomy, yet the entry
  // carries region 5001.
  qOrvexTestingFillEntry(this->Logic, entry, TestTerminologyName, "1001", "3002", "",
                         TestAnatomyName, "5001");
  qOrvexTestingNavigator navigator;
  QVERIFY(navigator.setTerminologyEntry(entry));
  QCOMPARE(navigator.control<ctkComboBox>("ComboBox_AnatomicContext")->currentText(),
           QString(SecondAnatomyName));
  QCOMPARE(navigator.rows("tableWidget_AnatomicRegion"), QStringList({ "Trunk" }));
  vtkNew<vtkOrvexTerminologyEntry> current;
  QVERIFY(navigator.terminologyEntry(current));
  // The entry's region is dropped on the way, so reading the selection back does not return what
  // was set.
  QVERIFY(!current->GetAnatomicRegionObject()->GetCodeValue());

  // On a category with anatomy the entry's own region is chosen.
  qOrvexTestingFillEntry(this->Logic, entry, TestTerminologyName, "1000", "2001", "",
                         TestAnatomyName, "5003");
  // The same navigator now gets an entry in category 1000. The entry's own anatomic context takes
  // precedence over the stored one, and its region 5003 is "Hüfte".
  QVERIFY(navigator.setTerminologyEntry(entry));
  QCOMPARE(navigator.control<ctkComboBox>("ComboBox_AnatomicContext")->currentText(),
           QString(TestAnatomyName));
  QCOMPARE(navigator.table("tableWidget_AnatomicRegion")->currentItem()->text(), QString("Hüfte"));
  QVERIFY(navigator.terminologyEntry(current));
  // Equal texts show that an entry with a type and region passes through the navigator without
  // loss.
  QCOMPARE(entryText(current), entryText(entry));
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::terminologyEntryKeepsAnatomicContextWhenNoneIsLoaded()
{
  // A logic with a terminology and no anatomic context.
  auto logic = vtkSmartPointer<vtkOrvexTerminologiesModuleLogic>::New();
  QDir folder(this->Folder->path());
  // An empty result would mean that the load failed, and the checks below would then tell nothing
  // about anatomic contexts.
  QVERIFY(
    !logic->LoadTerminologyFromFile(folder.filePath("TestTerminology.json").toStdString()).empty());
  // Takes the place of the logic that init() registered and must do so before the navigator is
  // built. cleanup() clears the registration whichever logic is in it.
  qOrvexCoreApplication::application()->applicationLogic()->SetModuleLogic("Terminologies", logic);
  qOrvexTestingNavigator navigator;
  vtkNew<vtkOrvexTerminologyEntry> entry;
  entry->SetAnatomicContextName("Kept anatomy");
  // The entry passed in is filled, not replaced: the terminology name is written, but with no
  // anatomic context to choose from the name set before stays.
  QVERIFY(navigator.terminologyEntry(entry));
  QCOMPARE(QString(entry->GetAnatomicContextName()), QString("Kept anatomy"));
  QCOMPARE(QString::fromUtf8(entry->GetTerminologyContextName()), QString(TestTerminologyName));
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::infoWithoutNameAndColorGeneratesBoth()
{
  vtkNew<vtkOrvexTerminologyEntry> entry;
  qOrvexTestingFillEntry(this->Logic, entry, TestTerminologyName, "1000", "2004");
  // Both flags say "not generated" although the name is empty and the colour invalid. The missing
  // values weigh more than the flags, so both are generated after all. The last argument is the
  // generated colour to use when the type recommends none.
  qOrvexTerminologyNavigatorWidget::TerminologyInfoBundle bundle(entry, QString(), false, QColor(),
                                                                 false, rgb(1, 200, 3));
  qOrvexTestingNavigator navigator;
  navigator.setTerminologyInfo(bundle);

  qOrvexTerminologyNavigatorWidget::TerminologyInfoBundle result;
  // A bundle starts with both flags set.
  QVERIFY(result.NameAutoGenerated && result.ColorAutoGenerated);
  // Cleared so that the true values found below must have been written by terminologyInfo() and
  // are not the defaults.
  result.NameAutoGenerated = result.ColorAutoGenerated = false;
  navigator.terminologyInfo(result);
  QCOMPARE(result.Name, QString("Knöchel"));
  QVERIFY(result.NameAutoGenerated);
  // "Knöchel" recommends no colour: the bundle's generated one is taken.
  QCOMPARE(result.Color, rgb(1, 200, 3));
  QVERIFY(result.ColorAutoGenerated);
  // The generated colour goes in with one bundle but does not come back in the other, where it is
  // already found in Color.
  QVERIFY(!result.GeneratedColor.isValid());
  QCOMPARE(QString(result.GetTerminologyEntry()->GetTypeObject()->GetCodeValue()), QString("2004"));

  // Given name and colour are shown with their flags.
  qOrvexTerminologyNavigatorWidget::TerminologyInfoBundle given(entry, "Ankle", false, rgb(5, 6, 7),
                                                                false, QColor());
  // The entry is the same as before, so the changes come from the given name and colour alone. The
  // result is used again on purpose: its flags are true from the first round and have to be turned
  // to false.
  navigator.setTerminologyInfo(given);
  navigator.terminologyInfo(result);
  QCOMPARE(result.Name, QString("Ankle"));
  QVERIFY(!result.NameAutoGenerated);
  QCOMPARE(result.Color, rgb(5, 6, 7));
  QVERIFY(!result.ColorAutoGenerated);
  QVERIFY(navigator.control<QAbstractButton>("pushButton_ResetName")->isEnabled());
  QVERIFY(navigator.control<QAbstractButton>("pushButton_ResetColor")->isEnabled());
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::loadingCopiesIntoUserContexts_data()
{
  QTest::addColumn<bool>("anatomic");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("box");
  // The brackets in the name would be taken for markup in rich text, which gives the check for
  // plain text its meaning. The empty category list shows that a context loads without any codes.
  QTest::newRow("terminology")
    << false << QByteArray(R"({ "SegmentationCategoryTypeContextName": "Dritte <Terminologie>",
                       "SegmentationCodes": { "Category": [] } })")
    << "Loading terminology context named Dritte <Terminologie> succeeded"
    << "ComboBox_Terminology";
  QTest::newRow("anatomic context")
    << true << QByteArray(R"({ "AnatomicContextName": "Dritte Anatomie",
                       "AnatomicCodes": { "AnatomicRegion": [] } })")
    << "Loading anatomic context named Dritte Anatomie succeeded"
    << "ComboBox_AnatomicContext";
}

void qOrvexTerminologyNavigatorWidgetTest::loadingCopiesIntoUserContexts()
{
  QFETCH(bool, anatomic);
  QFETCH(QByteArray, content);
  QFETCH(QString, text);
  QFETCH(QString, box);
  // A folder apart from the one that holds the user contexts, so a file found there later can only
  // be a copy.
  QTemporaryDir elsewhere;
  const QString path = QDir(elsewhere.path()).filePath("Third.json");
  QVERIFY(qOrvexTestingWriteFile(path, content));

  qOrvexTestingNavigator navigator;
  navigator.loadThroughButton(path, anatomic);
  QCOMPARE(navigator.Captions, QStringList({ anatomic ? "Select anatomic context json file..."
                                                      : "Select terminology json file..." }));
  // Just the success message: no stored file is called "Third.json", so there is nothing to ask
  // about before copying.
  QCOMPARE(navigator.Boxes.size(), 1);
  QCOMPARE(navigator.Boxes[0].Icon, QMessageBox::Information);
  QCOMPARE(navigator.Boxes[0].Title, QString("Load succeeded"));
  QCOMPARE(navigator.Boxes[0].Text, text);
  // The name comes from the file and is shown as it is.
  QCOMPARE(navigator.Boxes[0].TextFormat, Qt::PlainText);
  QCOMPARE(qOrvexTestingReadFile(QDir(this->userContexts()).filePath("Third.json")), content);
  // Cuts the name out of the expected message. From "Loading terminology context named Dritte
  // <Terminologie> succeeded" the first call keeps what follows " named ", and the second drops "
  // succeeded".
  const QString name = text.section(" named ", 1).section(" succeeded", 0, 0);
  QVERIFY(navigator.control<ctkComboBox>(box.toLatin1().constData())->findText(name) >= 0);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::reloadingAsksBeforeReplacingTheStoredCopy_data()
{
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("replaced");
  QTest::newRow("no keeps the stored copy") << int(QMessageBox::No) << false;
  QTest::newRow("yes replaces it") << int(QMessageBox::Yes) << true;
}

void qOrvexTerminologyNavigatorWidgetTest::reloadingAsksBeforeReplacingTheStoredCopy()
{
  QFETCH(int, answer);
  QFETCH(bool, replaced);
  const QString path = QDir(this->Folder->path()).filePath("SecondTerminology.json");
  const QString stored = QDir(this->userContexts()).filePath("SecondTerminology.json");
  QCOMPARE(qOrvexTestingReadFile(stored), secondTerminologyJson());
  // The source gets the name of a stored copy but other content, a 200 in the type's colour, so
  // the stored file's content tells which version survived.
  QVERIFY(qOrvexTestingWriteFile(path, secondTerminologyJson(200)));

  qOrvexTestingNavigator navigator;
  // Used up in the order of the boxes: Ok answers the success message, and the row's answer goes
  // to the question after it. Swapped, the question would get Ok.
  navigator.Answers << QMessageBox::Ok << answer;
  navigator.loadThroughButton(path, false);
  QCOMPARE(navigator.Boxes.size(), 2);
  QCOMPARE(navigator.Boxes[1].Icon, QMessageBox::Question);
  QCOMPARE(navigator.Boxes[1].Title, QString("Context file exists"));
  QCOMPARE(navigator.Boxes[1].Text,
           QString("There is a file with name 'SecondTerminology.json' in the stored contexts.\n\n"
                   "Do you wish to update the stored context file with the just loaded one?"));
  QVERIFY(!navigator.Boxes[1].HasParent);
  QCOMPARE(qOrvexTestingReadFile(stored),
           replaced ? secondTerminologyJson(200) : secondTerminologyJson());
  // The folder must hold five files for both answers, so replacing leaves neither a second copy
  // nor a temporary file.
  QCOMPARE(QDir(this->userContexts()).entryList(QDir::Files).size(), 5);

  // Either way the logic holds the new content.
  vtkNew<vtkOrvexTerminologyType> type;
  QVERIFY(this->Logic->GetTypeInTerminologyCategory(SecondTerminologyName, { "SCT", "1100" },
                                                    { "SCT", "2100" }, type));
  QCOMPARE(int(type->GetRecommendedDisplayRGBValue()[0]), 200);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::failedCopyKeepsTheStoredFile()
{
  // The source vanished before it could be copied: the stored file is left whole.
  const QString stored = QDir(this->userContexts()).filePath("SecondTerminology.json");
  QTemporaryDir elsewhere;
  qOrvexTestingNavigator navigator;
  // The answer is yes, so the stored file cannot have survived merely because replacing it was
  // declined.
  navigator.Answers << QMessageBox::Yes;
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression("copyContextToUserDirectory.*: Copying context file "
                                          "'.*SecondTerminology.json' to '.*' failed: "));
  // Called directly because loading through the button would already fail on the missing source
  // and not get as far as copying.
  navigator.copyContextToUserDirectory(QDir(elsewhere.path()).filePath("SecondTerminology.json"));
  // The question is the only box; the failed copy is reported by the critical message announced
  // above.
  QCOMPARE(navigator.Boxes.size(), 1);
  QCOMPARE(qOrvexTestingReadFile(stored), secondTerminologyJson());
  QCOMPARE(QDir(this->userContexts()).entryList(QDir::Files).size(), 5);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::malformedFileFailsWithEscapedPath()
{
  QTemporaryDir elsewhere;
  // The name holds a b tag and an ampersand, both of which mean something else in rich text if
  // they are not escaped. File systems that forbid angle brackets cannot hold this file.
  const QString path = QDir(elsewhere.path()).filePath("bad<b>&.json");
  // The text breaks off after the first key, so it is not valid JSON and has no context name.
  QVERIFY(qOrvexTestingWriteFile(path, "{ \"SegmentationCodes\": "));
  qOrvexTestingNavigator navigator;
  navigator.loadThroughButton(path, false);
  QCOMPARE(navigator.Boxes.size(), 1);
  QCOMPARE(navigator.Boxes[0].Icon, QMessageBox::Critical);
  QCOMPARE(navigator.Boxes[0].Title, QString("Load failed"));
  // This box has to be rich text for its link, unlike the success message. That is why the path
  // needs escaping here and the name there does not.
  QCOMPARE(navigator.Boxes[0].TextFormat, Qt::RichText);
  const QString text = navigator.Boxes[0].Text;
  QVERIFY2(text.startsWith("Loading terminology from file " + path.toHtmlEscaped() +
                           " failed!<br><br>Please check validity of the file using the <a href="),
           qPrintable(text));
  QVERIFY(text.endsWith(">online validator tool</a>."));
  QVERIFY(!text.contains("<b>&"));
  // Copying comes only after a successful load, so a malformed file does not enter the user
  // contexts.
  QVERIFY(!QFileInfo::exists(QDir(this->userContexts()).filePath("bad<b>&.json")));
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::cancelledFileChooserLoadsNothing()
{
  qOrvexTestingNavigator navigator;
  // Clicked without loadThroughButton(), so no path is prepared and the file chooser returns as if
  // cancelled. The one caption proves that it was opened, and the empty list of boxes that a
  // cancel is not reported as a failure.
  navigator.control<QAbstractButton>("pushButton_LoadAnatomicContext")->click();
  QCOMPARE(navigator.Captions.size(), 1);
  QVERIFY(navigator.Boxes.isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::refillingKeepsTheLastContexts()
{
  qOrvexTestingNavigator navigator;
  // Moves both boxes off their first entries, so that a later return to the first contexts can be
  // told from no change.
  navigator.control<ctkComboBox>("ComboBox_Terminology")->setCurrentText(SecondTerminologyName);
  navigator.control<ctkComboBox>("ComboBox_AnatomicContext")->setCurrentText(SecondAnatomyName);
  QCOMPARE(lastContextSettings()->value("Terminology/LastTerminologyContext").toString(),
           QString(SecondTerminologyName));
  // The logic changes: the boxes are filled again and start on the first contexts.
  this->Logic->Modified();
  // The box has gone back to the first terminology, but the stored names must still be the second
  // ones: a refill is not a choice, and writing it down would lose the user's.
  QCOMPARE(navigator.control<ctkComboBox>("ComboBox_Terminology")->currentText(),
           QString(TestTerminologyName));
  QCOMPARE(lastContextSettings()->value("Terminology/LastTerminologyContext").toString(),
           QString(SecondTerminologyName));
  QCOMPARE(lastContextSettings()->value("Terminology/LastAnatomicContext").toString(),
           QString(SecondAnatomyName));
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::expandStatesPersistToTheNextNavigator()
{
  QSettings* settings = qOrvexCoreApplication::application()->userSettings();
  // Both states are tried, so one of them differs from the default whatever that is. The anatomic
  // section gets the opposite state, which would expose a mix-up of the two settings.
  for (bool categoryOpen : { true, false })
  {
    {
      // Lives in a scope of its own and is gone before the next navigator is built, so the state
      // can be handed on only through the settings.
      qOrvexTestingNavigator navigator;
      navigator.control<ctkExpandButton>("CategoryExpandButton")->setChecked(categoryOpen);
      navigator.setAnatomicRegionSectionVisible(!categoryOpen);
    }
    QCOMPARE(settings->value("Terminology/ShowCategorySelector").toBool(), categoryOpen);
    qOrvexTestingNavigator next;
    QCOMPARE(next.control<ctkExpandButton>("CategoryExpandButton")->isChecked(), categoryOpen);
    QCOMPARE(next.anatomicRegionSectionVisible(), !categoryOpen);
    // isHidden() tells whether the frame itself was hidden. This navigator is not shown, so
    // isVisible() would be false for an open frame too.
    QCOMPARE(next.control<QWidget>("frame_Category")->isHidden(), !categoryOpen);
    QCOMPARE(next.control<QWidget>("frame")->isHidden(), !categoryOpen);
    QCOMPARE(next.control<QWidget>("frame_AnatomicRegion")->isHidden(), categoryOpen);
  }
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetTest::picture()
{
  qOrvexTestingNavigator navigator;
  navigator.control<ctkExpandButton>("CategoryExpandButton")->setChecked(true);
  navigator.setAnatomicRegionSectionVisible(true);
  navigator.resize(720, 420);
  navigator.show();
  QVERIFY(QTest::qWaitForWindowExposed(&navigator));
  // Chosen once the window is exposed; "Bone" determines the colour that the button is searched
  // for below, and "Upper limb" fills the region side of the picture.
  QVERIFY(navigator.choose("tableWidget_Type", "Bone"));
  QVERIFY(navigator.choose("tableWidget_AnatomicRegion", "Upper limb"));
  QVERIFY(navigator.overrideSectionVisible());
  // Lets pending layout and paint events run, so that the picture shows the choices just made.
  QApplication::processEvents();
  const QImage picture = navigator.grab().toImage();
  QVERIFY(picture.save("qOrvexTerminologyNavigatorWidget.png"));

  // The recommended colours decorate the type rows and fill the colour button.
  QVERIFY(
    holdsColor(navigator.table("tableWidget_Type")->viewport()->grab().toImage(), rgb(10, 20, 30)));
  // The button has to show the colour of the chosen type, "Bone". The colour looked for in the
  // table is that of "Shared", so the rows are proved to carry their own colours and not that of
  // the choice.
  QVERIFY(
    holdsColor(navigator.control<QWidget>("ColorPickerButton_RecommendedRGB")->grab().toImage(),
               rgb(241, 214, 145)));
  // The section was found visible above without being switched on, so hiding it covers the other
  // state.
  navigator.setOverrideSectionVisible(false);
  QVERIFY(!navigator.overrideSectionVisible());
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  return qOrvexTestingExecInGUIApplication<qOrvexTerminologyNavigatorWidgetTest>(argc, argv);
}

#include "qOrvexTerminologyNavigatorWidgetTest.moc"
