/*
 * Runs the terminology selector dialog, its button and its item delegate with scripted answers in
 * place of a user. A runner installed once for the class sends every dialog opened through
 * qOrvexTerminologySelectorDialog to answer(), which records what the dialog shows and then hands
 * the window to the first queued answer. A test therefore queues its answers before the step that
 * opens the dialog, and checks the sightings, the returned data and the written model roles
 * afterwards. Fresh context files and a newly registered logic are set up before each test, and
 * the end of each test requires that the queue was used up.
 */
#include "qOrvexTerminologySelectorDialog.h"

#include "qOrvexTerminologyItemDelegate.h"
#include "qOrvexTerminologySelectorButton.h"
#include "qOrvexTerminologyTesting.h"

#include "qOrvexApplication.h"

#include "ctkColorPickerButton.h"
#include "ctkComboBox.h"

#include <vtkNew.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace
{
using Bundle = qOrvexTerminologyNavigatorWidget::TerminologyInfoBundle;
using Answer = std::function<int(QDialog*)>;

// Searches children at any depth by object name. The result is null if the name or the type T does
// not match, and the callers here use it unchecked, so the names have to follow the dialog's form.
template<class T>
T* control(QWidget* window, const char* name)
{
  return window->findChild<T*>(name);
}

/// Makes the type row (and modifier) current as the user would.
void choose(QWidget* window, const QString& type, const QString& modifier = QString())
{
  auto* types = control<QTableWidget>(window, "tableWidget_Type");
  const QList<QTableWidgetItem*> found = types->findItems(type, Qt::MatchExactly);
  // A failed check returns from this helper alone: the failure is recorded, but the calling answer
  // goes on and still presses its button.
  QVERIFY2(!found.isEmpty(), qPrintable(type));
  types->setCurrentItem(found.first());
  if (!modifier.isEmpty())
  {
    // Set after the type, because modifiers belong to a type: in the test contexts "M" exists
    // under "T" only.
    control<ctkComboBox>(window, "ComboBox_TypeModifier")->setCurrentText(modifier);
  }
}

// click() runs the connected slots before it returns, so result() already holds the outcome. A
// disabled button ignores click(), and result() then keeps its earlier value, which is Rejected
// for a dialog nobody has accepted.
int press(QDialog* window, const char* button)
{
  control<QPushButton>(window, button)->click();
  return window->result();
}

/// What the user did in the dialog and saw there.
struct Seen
{
  bool OverrideSectionHidden = false;
  bool SelectEnabled = false;
  QString Name;
  QColor Color;
  // Empty if the type table has no current row.
  QString CurrentType;
  int ContextCount = 0;
};

/// A recording model: every setData() call, in order.
class qTestRecordingModel : public QStandardItemModel
{
public:
  using QStandardItemModel::QStandardItemModel;
  QList<int> Roles;
  // The last value per role; a role written twice shows up twice in Roles but once here.
  QMap<int, QVariant> Values;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override
  {
    // Recorded before the base class is called, so a nested setData() set off by the change
    // notification would be listed after this one. Data put directly on a QStandardItem does not
    // pass through here.
    this->Roles << role;
    this->Values[role] = value;
    return QStandardItemModel::setData(index, value, role);
  }
};

/// A one-cell table edited through the terminology delegate.
struct qTestDelegatedTable
{
  explicit qTestDelegatedTable(QStandardItem* item)
  {
    // The model takes ownership of the item, so callers pass a new one and do not delete it.
    this->Model.setItem(0, 0, item);
    this->View.setModel(&this->Model);
    // A view does not own its delegate; the parent given here is what deletes it.
    this->View.setItemDelegate(new qOrvexTerminologyItemDelegate(&this->View));
  }
  /// Starts editing the cell, which opens the dialog at once.
  void edit() { this->View.edit(this->Model.index(0, 0)); }
  // The editor is a button below the view. The view deletes a closed editor through the event
  // loop, so callers have to poll this with QTRY_VERIFY rather than test it once.
  bool editorClosed() const { return !this->View.findChild<qOrvexTerminologySelectorButton*>(); }

  // Declared before View, so that the view is destroyed first and its model outlives it.
  qTestRecordingModel Model{ 1, 1 };
  QTableView View;
};
} // namespace

class qOrvexTerminologySelectorTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Folder;
  vtkSmartPointer<vtkOrvexTerminologiesModuleLogic> Logic;
  // One per dialog the test expects, in opening order; answer() removes each as it is used.
  QList<Answer> Answers;
  // One per dialog opened, including a dialog that found no answer.
  QList<Seen> Sightings;

  /// Looks at the dialog, then answers it with the next queued answer.
  int answer(QDialog* window)
  {
    Seen seen;
    // isHidden() and not isVisible(): the window is normally not shown here, so isVisible() would
    // be false for every child, whether the dialog hid it or not.
    seen.OverrideSectionHidden = control<QWidget>(window, "frame_TerminologyOverride")->isHidden();
    seen.SelectEnabled = control<QPushButton>(window, "SelectButton")->isEnabled();
    seen.Name = control<QLineEdit>(window, "lineEdit_Name")->text();
    seen.Color = control<ctkColorPickerButton>(window, "ColorPickerButton_RecommendedRGB")->color();
    QTableWidgetItem* type = control<QTableWidget>(window, "tableWidget_Type")->currentItem();
    seen.CurrentType = type ? type->text() : QString();
    seen.ContextCount = control<ctkComboBox>(window, "ComboBox_Terminology")->count();
    // Stored before the answer runs, so a sighting holds the dialog's initial state and not the
    // user's changes.
    this->Sightings << seen;
    if (this->Answers.isEmpty())
    {
      qWarning("No answer for the terminology selector");
      // An unexpected dialog is rejected, so the test goes on and can fail on its own checks
      // instead of waiting for a user.
      return QDialog::Rejected;
    }
    return this->Answers.takeFirst()(window);
  }

  static Answer cancel()
  {
    return [](QDialog* window) { return press(window, "CancelButton"); };
  }
  static Answer select(const QString& type = QString(), const QString& modifier = QString())
  {
    // The strings are captured by value because the answer runs long after select() has returned.
    // With an empty type the dialog's own selection is accepted and the modifier is ignored.
    return [type, modifier](QDialog* window)
    {
      if (!type.isEmpty())
      {
        choose(window, type, modifier);
      }
      return press(window, "SelectButton");
    };
  }

private Q_SLOTS:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void entryDialogCancelledLeavesTheEntry();
  void entryDialogSelectsWithoutNameAndColor();
  void doubleClickAcceptsWhileSelectIsDisabled();
  void bundleDialog_data();
  void bundleDialog();
  void buttonPressesEndInOneSignalEach();
  void buttonSwatch_data();
  void buttonSwatch();
  void delegateWritesTheRolesInOrder_data();
  void delegateWritesTheRolesInOrder();
  void delegateWritesNothing_data();
  void delegateWritesNothing();
};

//-----------------------------------------------------------------------------
void qOrvexTerminologySelectorTest::initTestCase()
{
  // The runner captures this object, so cleanupTestCase() has to replace it before the object is
  // destroyed.
  qOrvexTerminologySelectorDialog::setRunner([this](QDialog* window)
                                             { return this->answer(window); });
}

void qOrvexTerminologySelectorTest::cleanupTestCase()
{
  qOrvexTerminologySelectorDialog::setRunner(qOrvexTerminologySelectorDialog::Runner());
}

// Qt Test calls this before each data row too, so the rows of a data-driven test share neither
// files, logic nor answers.
void qOrvexTerminologySelectorTest::init()
{
  // Replacing the pointer deletes the previous folder together with its files.
  this->Folder.reset(new QTemporaryDir);
  QVERIFY(this->Folder->isValid());
  this->Logic =
    qOrvexTestingSetUpLogic(QDir(this->Folder->path()), this->Folder->filePath("UserContexts"));
  // A test that failed early can leave answers behind, which would otherwise be given to the next
  // test's dialogs.
  this->Answers.clear();
  this->Sightings.clear();
}

void qOrvexTerminologySelectorTest::cleanup()
{
  QVERIFY2(this->Answers.isEmpty(), "a dialog the test expected did not open");
  // Unregistered before the reference is dropped, so that the application does not keep offering
  // this test's logic.
  qOrvexCoreApplication::application()->applicationLogic()->SetModuleLogic("Terminologies",
                                                                           nullptr);
  this->Logic = nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexTerminologySelectorTest::entryDialogCancelledLeavesTheEntry()
{
  vtkNew<vtkOrvexTerminologyEntry> entry;
  qOrvexTestingFillEntry(this->Logic, entry, TestTerminologyName, "1000", "2001");
  // The serialized text stands for the whole entry, so one comparison covers its codes, names and
  // contexts.
  const QString before = entryText(entry);
  // The user chose another type, then cancelled.
  this->Answers << Answer(
    [](QDialog* window)
    {
      choose(window, "T");
      return press(window, "CancelButton");
    });
  QVERIFY(!qOrvexTerminologySelectorDialog::getTerminology(entry.GetPointer(), nullptr));
  QCOMPARE(entryText(entry), before);
  QCOMPARE(this->Sightings.size(), 1);
  // A bare entry has no place for a name or a colour, so this form of getTerminology() hides the
  // section that edits them.
  QVERIFY(this->Sightings[0].OverrideSectionHidden);
  QCOMPARE(this->Sightings[0].CurrentType, QString("Bone"));
  QVERIFY(this->Sightings[0].SelectEnabled);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologySelectorTest::entryDialogSelectsWithoutNameAndColor()
{
  vtkNew<vtkOrvexTerminologyEntry> entry;
  this->Answers << select("T", "M");
  QVERIFY(qOrvexTerminologySelectorDialog::getTerminology(entry.GetPointer(), nullptr));
  vtkNew<vtkOrvexTerminologyEntry> expected;
  qOrvexTestingFillEntry(this->Logic, expected, TestTerminologyName, "1001", "3001", "4001");
  // The context name is expected although no region was chosen and "Structure" has its anatomy
  // switched off: the selected entry carries the current anatomic context regardless.
  expected->SetAnatomicContextName(TestAnatomyName);
  QCOMPARE(entryText(entry), entryText(expected));
  QVERIFY(this->Sightings[0].OverrideSectionHidden);
  // An empty entry is a valid start.
  QVERIFY(this->Sightings[0].SelectEnabled);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologySelectorTest::doubleClickAcceptsWhileSelectIsDisabled()
{
  // Starts as true, so the check below fails if the answer never ran.
  bool selectWasEnabled = true;
  QString typeWhenDisabled;
  this->Answers << [&selectWasEnabled, &typeWhenDisabled](QDialog* window)
  {
    // A type search chooses "Bone"; choosing categories again then invalidates the selection,
    // with "Bone" still the current row.
    control<QLineEdit>(window, "SearchBox_Type")->setText("bone");
    control<QTableWidget>(window, "tableWidget_Category")->item(1, 0)->setSelected(false);
    selectWasEnabled = control<QPushButton>(window, "SelectButton")->isEnabled();
    auto* types = control<QTableWidget>(window, "tableWidget_Type");
    typeWhenDisabled = types->currentItem() ? types->currentItem()->text() : QString();
    // The double click is sent as real mouse events to the row's position, so the window must be
    // on screen and laid out first.
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
    {
      // The cast gives both returns of the lambda the type int; an enum here and an int below
      // would not compile.
      return int(QDialog::Rejected);
    }
    window->grab().save("qOrvexTerminologySelectorDialog.png");
    // A double click starts with a press, which leaves the current row as it was.
    const QPoint where = types->visualItemRect(types->currentItem()).center();
    QTest::mouseClick(types->viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(types->viewport(), Qt::LeftButton, {}, where);
    window->hide();
    return window->result();
  };
  Bundle bundle;
  // Accepted although the button was disabled: the double click makes the row's type the selection
  // again, and with it "Bone" with its recommended 241, 214, 145.
  QVERIFY(qOrvexTerminologySelectorDialog::getTerminology(bundle, nullptr));
  QVERIFY(!selectWasEnabled);
  QCOMPARE(typeWhenDisabled, QString("Bone"));
  QCOMPARE(QString(bundle.GetTerminologyEntry()->GetTypeObject()->GetCodeMeaning()),
           QString("Bone"));
  QCOMPARE(bundle.Name, QString("Bone"));
  QCOMPARE(bundle.Color, rgb(241, 214, 145));
}

//-----------------------------------------------------------------------------
void qOrvexTerminologySelectorTest::bundleDialog_data()
{
  QTest::addColumn<bool>("accept");
  QTest::newRow("cancelled") << false;
  QTest::newRow("accepted") << true;
}

void qOrvexTerminologySelectorTest::bundleDialog()
{
  QFETCH(bool, accept);
  vtkNew<vtkOrvexTerminologyEntry> entry;
  qOrvexTestingFillEntry(this->Logic, entry, TestTerminologyName, "1000", "2001");
  // Neither name nor colour is flagged as generated, so the dialog has to treat both as the
  // user's. The three colours in play differ, 50, 60, 70 here, 9, 9, 9 as generated and 230, 220,
  // 70 for "Adipose tissue", so a mix-up shows.
  Bundle bundle(entry, "My bone", false, rgb(50, 60, 70), false, rgb(9, 9, 9));
  const QString before = entryText(entry);
  // Both branches need one type, hence the explicit Answer around the lambda.
  this->Answers << (accept ? select("Adipose tissue")
                           : Answer(
                               [](QDialog* window)
                               {
                                 choose(window, "Adipose tissue");
                                 return press(window, "CancelButton");
                               }));
  QCOMPARE(qOrvexTerminologySelectorDialog::getTerminology(bundle, nullptr), accept);
  QVERIFY(!this->Sightings[0].OverrideSectionHidden);
  QCOMPARE(this->Sightings[0].Name, QString("My bone"));
  QCOMPARE(this->Sightings[0].Color, rgb(50, 60, 70));

  // The user's name and colour stay; the generated colour passes through.
  QCOMPARE(bundle.Name, QString("My bone"));
  QVERIFY(!bundle.NameAutoGenerated);
  QCOMPARE(bundle.Color, rgb(50, 60, 70));
  QVERIFY(!bundle.ColorAutoGenerated);
  QCOMPARE(bundle.GeneratedColor, rgb(9, 9, 9));
  // The code meaning is compared, not the display label, which is "Fat" for this type.
  QCOMPARE(QString(bundle.GetTerminologyEntry()->GetTypeObject()->GetCodeMeaning()),
           QString(accept ? "Adipose tissue" : "Bone"));
  if (!accept)
  {
    QCOMPARE(entryText(bundle.GetTerminologyEntry()), before);
  }
}

//-----------------------------------------------------------------------------
void qOrvexTerminologySelectorTest::buttonPressesEndInOneSignalEach()
{
  qOrvexTerminologySelectorButton button;
  QSignalSpy changed(&button, SIGNAL(terminologyChanged()));
  QSignalSpy canceled(&button, SIGNAL(canceled()));
  // One answer per click below: the first cancels, the second selects.
  this->Answers << cancel() << select("T");

  button.click();
  QCOMPARE(canceled.count(), 1);
  QCOMPARE(changed.count(), 0);
  QVERIFY(!button.isChecked());
  button.click();
  // The counts add up over both clicks, so an unchanged 1 here means that the second click did not
  // cancel.
  QCOMPARE(canceled.count(), 1);
  QCOMPARE(changed.count(), 1);
  QVERIFY(!button.isChecked());

  Bundle bundle;
  button.terminologyInfo(bundle);
  // With no name given, the name comes from the type; "T" alone, as no modifier was chosen.
  QCOMPARE(bundle.Name, QString("T"));
  QCOMPARE(bundle.Color, rgb(1, 2, 3));
  button.resize(60, 30);
  const QImage picture = button.grab().toImage();
  QVERIFY(picture.save("qOrvexTerminologySelectorButton.png"));
  // holdsColor() needs an exact match, so the swatch must contain at least one pixel of the
  // unblended colour.
  QVERIFY(holdsColor(picture, rgb(1, 2, 3)));
}

//-----------------------------------------------------------------------------
void qOrvexTerminologySelectorTest::buttonSwatch_data()
{
  const int* invalid = vtkOrvexTerminologyType::INVALID_COLOR;
  QTest::addColumn<QString>("type");
  QTest::addColumn<QString>("modifier");
  QTest::addColumn<QColor>("color");
  QTest::addColumn<QColor>("swatch");
  // The type recommends 241, 214, 145, so finding 70, 80, 90 shows that the bundle's colour takes
  // precedence.
  QTest::newRow("the bundle's colour") << "2001"
                                       << "" << rgb(70, 80, 90) << rgb(70, 80, 90);
  QTest::newRow("no colour: the type's") << "2001"
                                         << "" << QColor() << rgb(241, 214, 145);
  // The modifier's 4, 5, 6 is expected and not the 1, 2, 3 of its type "T".
  QTest::newRow("no colour: the chosen modifier's") << "3001"
                                                    << "4001" << QColor() << rgb(4, 5, 6);
  // "T" has modifiers, and with none chosen its own 1, 2, 3 is not used as a fallback.
  QTest::newRow("no colour, no modifier chosen: the empty modifier's")
    << "3001"
    << "" << QColor() << rgb(invalid[0], invalid[1], invalid[2]);
}

void qOrvexTerminologySelectorTest::buttonSwatch()
{
  QFETCH(QString, type);
  QFETCH(QString, modifier);
  QFETCH(QColor, color);
  QFETCH(QColor, swatch);
  vtkNew<vtkOrvexTerminologyEntry> entry;
  // The category follows from the first digit of the type code: "3001" is listed under 1001,
  // "2001" under 1000. A new row has to fit this rule.
  qOrvexTestingFillEntry(this->Logic, entry, TestTerminologyName,
                         type.startsWith('3') ? "1001" : "1000", type, modifier);
  Bundle bundle(entry, "Item", false, color, false, QColor());
  qOrvexTerminologySelectorButton button;
  button.setTerminologyInfo(bundle);
  button.resize(60, 30);
  const QImage picture = button.grab().toImage();
  QVERIFY(holdsColor(picture, swatch));
  QVERIFY(holdsColor(picture, QColor(Qt::gray)));
}

//-----------------------------------------------------------------------------
void qOrvexTerminologySelectorTest::delegateWritesTheRolesInOrder_data()
{
  QTest::addColumn<QVariant>("decoration");
  QTest::addColumn<QColor>("shownColor");
  QTest::addColumn<QColor>("writtenColor");
  QTest::addColumn<bool>("writtenColorAutoGenerated");
  QTest::newRow("a picked colour stays")
    << QVariant(rgb(50, 60, 70)) << rgb(50, 60, 70) << rgb(50, 60, 70) << false;
  // "#323c46" spells 50, 60, 70 in hexadecimal, so a delegate that converted the string would show
  // that colour. Instead the dialog shows the recommended colour of "Bone", and after the choice
  // of "M" 4, 5, 6 is written and flagged as generated, although the item's flag was false.
  QTest::newRow("a decoration that is no colour: the recommended one")
    << QVariant(QString("#323c46")) << rgb(241, 214, 145) << rgb(4, 5, 6) << true;
}

void qOrvexTerminologySelectorTest::delegateWritesTheRolesInOrder()
{
  QFETCH(QVariant, decoration);
  QFETCH(QColor, shownColor);
  QFETCH(QColor, writtenColor);
  QFETCH(bool, writtenColorAutoGenerated);
  vtkNew<vtkOrvexTerminologyEntry> entry;
  qOrvexTestingFillEntry(this->Logic, entry, TestTerminologyName, "1000", "2001");

  auto* item = new QStandardItem;
  // Offsets from Qt::UserRole: 9 is the serialized entry, 10 the name, 11 whether the name is
  // generated, 12 whether the colour is. These are set on the item itself, so the model has
  // recorded nothing when editing starts.
  item->setData(entryText(entry), Qt::UserRole + 9);
  item->setData("Bone", Qt::UserRole + 10);
  item->setData(true, Qt::UserRole + 11);
  item->setData(false, Qt::UserRole + 12);
  item->setData(rgb(9, 9, 9), Qt::UserRole + 13);
  item->setData(decoration, Qt::DecorationRole);
  qTestDelegatedTable table(item);
  qTestRecordingModel& model = table.Model;

  this->Answers << select("T", "M");
  table.edit();
  // The dialog opened at once, on what the item holds.
  QCOMPARE(this->Sightings.size(), 1);
  QCOMPARE(this->Sightings[0].CurrentType, QString("Bone"));
  QCOMPARE(this->Sightings[0].Color, shownColor);
  QVERIFY(!this->Sightings[0].OverrideSectionHidden);

  QTRY_VERIFY(table.editorClosed());
  // The view refreshed the editor while the model was written: the dialog did not open again.
  QCOMPARE(this->Sightings.size(), 1);
  // Comparing the whole list fixes order and number: each flag precedes the value it describes,
  // the entry comes last, and the colour at offset 13 is not written back.
  QCOMPARE(model.Roles, QList<int>({ Qt::UserRole + 12, Qt::DecorationRole, Qt::UserRole + 11,
                                     Qt::UserRole + 10, Qt::UserRole + 9 }));
  // The item's name was flagged as generated, so "Bone" is replaced by a name built from the new
  // type and modifier.
  QCOMPARE(model.Values[Qt::UserRole + 10].toString(), QString("T, M"));
  QCOMPARE(model.Values[Qt::UserRole + 11].toBool(), true);
  QCOMPARE(model.Values[Qt::DecorationRole].value<QColor>(), writtenColor);
  QCOMPARE(model.Values[Qt::UserRole + 12].toBool(), writtenColorAutoGenerated);
  // The written entry reads back as the chosen one.
  vtkNew<vtkOrvexTerminologyEntry> written;
  QVERIFY(this->Logic->DeserializeTerminologyEntry(
    model.Values[Qt::UserRole + 9].toString().toStdString(), written));
  vtkNew<vtkOrvexTerminologyEntry> expected;
  qOrvexTestingFillEntry(this->Logic, expected, TestTerminologyName, "1001", "3001", "4001");
  expected->SetAnatomicContextName(TestAnatomyName);
  QCOMPARE(entryText(written), entryText(expected));
  QCOMPARE(QString(written->GetTypeModifierObject()->GetCodeMeaning()), QString("M"));
}

//-----------------------------------------------------------------------------
void qOrvexTerminologySelectorTest::delegateWritesNothing_data()
{
  QTest::addColumn<bool>("withLogic");
  QTest::newRow("cancelled") << true;
  QTest::newRow("accepted without the Terminologies logic") << false;
}

void qOrvexTerminologySelectorTest::delegateWritesNothing()
{
  QFETCH(bool, withLogic);
  const QRegularExpression notFound(
    "^vtkOrvexTerminologiesModuleLogic \\*terminologiesLogic\\(\\): Terminologies logic is not "
    "found$");
  if (withLogic)
  {
    this->Answers << Answer(
      [](QDialog* window)
      {
        // A choice is made before cancelling, so that there is something the delegate could
        // wrongly write.
        choose(window, "Bone");
        return press(window, "CancelButton");
      });
  }
  else
  {
    // init() has registered a logic for this row as well; it is taken away again before the table
    // asks for it.
    qOrvexCoreApplication::application()->applicationLogic()->SetModuleLogic("Terminologies",
                                                                             nullptr);
    this->Answers << Answer(
      [](QDialog* window)
      {
        // Accepts directly, so the outcome does not depend on the select button being enabled in a
        // dialog without contexts.
        window->accept();
        return window->result();
      });
    // Once to read the item, once to write it.
    QTest::ignoreMessage(QtCriticalMsg, notFound);
    // Each call covers one message, and a message that does not arrive fails the test, so the
    // critical message must appear at least twice.
    QTest::ignoreMessage(QtCriticalMsg, notFound);
  }
  qTestDelegatedTable table(new QStandardItem("row"));
  table.edit();
  QCOMPARE(this->Sightings.size(), 1);
  // Without the logic the dialog opens on nothing.
  QCOMPARE(this->Sightings[0].ContextCount, withLogic ? 3 : 0);
  QTRY_VERIFY(table.editorClosed());
  // Stricter than comparing values: even writing back an unchanged value would be recorded.
  QVERIFY(table.Model.Roles.isEmpty());
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  return qOrvexTestingExecInGUIApplication<qOrvexTerminologySelectorTest>(argc, argv);
}

#include "qOrvexTerminologySelectorTest.moc"
