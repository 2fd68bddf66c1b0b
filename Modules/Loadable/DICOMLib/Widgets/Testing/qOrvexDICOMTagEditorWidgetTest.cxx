// The DICOM tag editor over a real scene with a patient, a study and series items: the table it
// builds, the exportables' tags it fills and edits, what it refuses, and what it writes back.

#include "qOrvexDICOMTagEditorWidget.h"

#include "qOrvexDICOMExportable.h"

#include "vtkKivoScene.h"
#include "vtkKivoSubjectHierarchyNode.h"

#include "halvaneVTKOutputCollector.h"

#include <vtkNew.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <algorithm>

namespace
{
/// Critical messages logged while it lives; the others pass on.
class CriticalCollector
{
public:
  // Takes over Qt's message handler and remembers the one it replaces. A handler is a plain
  // function without an object, so its state lives in static functions. Just one collector may
  // exist at a time: a second would remember handle() itself as the previous handler, and
  // non-critical messages would then call it without end.
  CriticalCollector() { previous() = qInstallMessageHandler(&CriticalCollector::handle); }
  // Puts the earlier handler back, so messages reach Qt Test's own handler again.
  ~CriticalCollector() { qInstallMessageHandler(previous()); }
  QStringList take()
  {
    // Reading also empties the list, so the next call returns just what was logged since. The list
    // outlives the collector; a message that one test does not take is still there for the next.
    const QStringList messages = collected();
    collected().clear();
    return messages;
  }

private:
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
  {
    // Critical messages stop here and are not passed on. The tests provoke some on purpose and
    // compare their text themselves.
    if (type == QtCriticalMsg)
    {
      collected() << message;
    }
    else if (previous())
    {
      previous()(type, context, message);
    }
  }
  static QStringList& collected()
  {
    // Made on first use, so it exists whenever the handler needs it.
    static QStringList messages;
    return messages;
  }
  static QtMessageHandler& previous()
  {
    static QtMessageHandler handler = nullptr;
    return handler;
  }
};

/// Every cell's text, row by row, cells joined by " | ".
QStringList tableTexts(QTableWidget* table)
{
  QStringList rows;
  for (int row = 0; row < table->rowCount(); ++row)
  {
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column)
    {
      QTableWidgetItem* item = table->item(row, column);
      cells << (item ? item->text() : QString("<none>"));
    }
    rows << cells.join(" | ");
  }
  return rows;
}

/// The first row at or below \a from that holds \a text in the name column, or -1.
int rowOf(QTableWidget* table, const QString& text, int from = 0)
{
  // A negative start is raised to 0, and a start past the last row gives -1. Tag names can repeat
  // across sections, so a plain search returns the topmost one: with two series, "Modality" is
  // found in the first series section.
  for (int row = std::max(from, 0); row < table->rowCount(); ++row)
  {
    if (table->item(row, 0) && table->item(row, 0)->text() == text)
    {
      return row;
    }
  }
  return -1;
}

/// The row of the tag \a name in the section under the header \a header.
int rowInSection(QTableWidget* table, const QString& header, const QString& name)
{
  // Searching starts just below the header, which gets past rows of the same name further up. In
  // the 20-row table of the first test, "'Coronal' series tag name" is row 17, so "Modality" gives
  // row 18 and not row 14. The search does not stop at the next header, so ask for a tag that the
  // section has. A missing header gives -1.
  const int headerRow = rowOf(table, header);
  return headerRow < 0 ? -1 : rowOf(table, name, headerRow + 1);
}
} // namespace

// Each test starts from a new scene holding one patient, one study and two series, made by init().
// A test sets that scene on an editor, passes exportables to setExportables(), then reads the
// table, the exportables' tags and the item attributes. These are three separate places: filling
// and editing change the table and the exportables, and commitChangesToItems() carries the rows
// back to the items. Filling also adds missing standard attributes to the patient and study items.
class qOrvexDICOMTagEditorWidgetTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void init();
  void cleanup();
  void buildsPatientStudyAndSeriesSections();
  void headerCellsAreShadedAndReadOnly();
  void refusalsChangeNothing_data();
  void refusalsChangeNothing();
  void editsReachTheExportablesConcerned();
  void commitWritesSeriesStudyAndPatientAttributes();
  void commitWithoutStudyWritesNothing();
  void exportableWithoutItemKeepsItsSeriesRowsToItself();
  void attributeNamedOnlyByThePrefixGivesAnEmptyName();

private:
  /// One exportable per series item, named after it, with the given tags.
  qOrvexDICOMExportable* addExportable(vtkIdType itemID,
                                       const qOrvexDICOMExportable::TagsMap& tags);
  QTableWidget* table(qOrvexDICOMTagEditorWidget& editor);

  // Holds the scene for the length of a test; init() replaces it.
  vtkSmartPointer<vtkKivoScene> Scene;
  // A plain pointer obtained from the current scene. Like the item IDs below, it has meaning for
  // that scene alone and is set again by init().
  vtkKivoSubjectHierarchyNode* SH = nullptr;
  vtkIdType Patient = 0;
  vtkIdType Study = 0;
  vtkIdType SeriesA = 0;
  vtkIdType SeriesB = 0;
  // Parent of the exportables that addExportable() makes, so the tests use bare pointers and never
  // delete them.
  QObject Owner;
  // Installed per test, over Qt Test's own message handler.
  QScopedPointer<CriticalCollector> CriticalMessages;
  // Gathers what VTK reports during a test. cleanup() fails the test if any problem is left in it.
  halvaneVTKOutputCollector VTKOutput;
};

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidgetTest::init()
{
  this->Scene = vtkSmartPointer<vtkKivoScene>::New();
  this->SH = vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(this->Scene);
  // Without the hierarchy node, the calls below would go through a null pointer.
  QVERIFY(this->SH);
  this->Patient = this->SH->CreateSubjectItem(this->SH->GetSceneItemID(), "Doe");
  this->SH->SetItemAttribute(this->Patient, "Color", "blue"); // not a tag
  this->SH->SetItemAttribute(this->Patient, "DICOM.PatientSex", "F");
  // Not one of the standard patient tags. The table test expects it in the patient section and
  // again in the series sections.
  this->SH->SetItemAttribute(this->Patient, "DICOM.OtherPatientIDs", "X1");
  this->Study = this->SH->CreateStudyItem(this->Patient, "Head CT");
  this->SH->SetItemAttribute(this->Study, "DICOM.StudyDescription", "Head");
  this->SeriesA = this->SH->CreateHierarchyItem(this->Study, "Axial", "Series");
  // Gets no attributes of its own, so tags shown for it come from its exportable or from the
  // patient and study, and a later write to it is easy to spot.
  this->SeriesB = this->SH->CreateHierarchyItem(this->Study, "Coronal", "Series");
  // Differs on purpose from the value the plug-in's exportable brings in the table test, to show
  // which side wins.
  this->SH->SetItemAttribute(this->SeriesA, "DICOM.SeriesDescription", "from the item");
  // Installed after the scene is built, so the collector starts with what the test itself does.
  // The VTK messages are cleared for the same reason.
  this->CriticalMessages.reset(new CriticalCollector);
  this->VTKOutput.clear();
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidgetTest::cleanup()
{
  qDeleteAll(this->Owner.children());
  // This has to happen before the next init(). There, reset(new ...) would construct the new
  // collector while the old one was still installed, and the new one would remember the old
  // handler function as its previous handler.
  this->CriticalMessages.reset();
  // Makes a VTK error or warning fail a test whose own checks all passed.
  const QString problems = this->VTKOutput.takeProblems();
  QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

//-----------------------------------------------------------------------------
qOrvexDICOMExportable* qOrvexDICOMTagEditorWidgetTest::addExportable(
  vtkIdType itemID, const qOrvexDICOMExportable::TagsMap& tags)
{
  // The caller gets a pointer it does not own; the exportable goes away with its parent.
  qOrvexDICOMExportable* exportable = new qOrvexDICOMExportable(&this->Owner);
  // Item 0 stands for "no item". It has no name to look up, so the exportable is called "none",
  // and that name shows up in the editor's message about it.
  exportable->setName(itemID ? QString::fromStdString(this->SH->GetItemName(itemID)) : "none");
  exportable->setSubjectHierarchyItemID(itemID);
  exportable->setTags(tags);
  return exportable;
}

//-----------------------------------------------------------------------------
QTableWidget* qOrvexDICOMTagEditorWidgetTest::table(qOrvexDICOMTagEditorWidget& editor)
{
  // Finds the table by its object name, so renaming it in the editor breaks these tests. Tests
  // keep the pointer across setExportables() and clear(), which relies on the editor refilling one
  // table and not making a new one.
  return editor.findChild<QTableWidget*>("TagsTable");
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidgetTest::buildsPatientStudyAndSeriesSections()
{
  qOrvexDICOMTagEditorWidget editor;
  editor.setKivoScene(this->Scene);
  qOrvexDICOMExportable* a = this->addExportable(
    this->SeriesA, { { "Modality", "CT" },
                     { "SeriesDescription", "from the plug-in" },
                     { "PatientName", "plug-in patient" }, // a patient tag: not a series row
                     { "StudyID", "plug-in study" } });
  qOrvexDICOMExportable* b = this->addExportable(this->SeriesB, { { "Modality", "MR" } });
  // Attached before the table is filled, so signals sent during filling would be counted.
  QSignalSpy edits(&editor, &qOrvexDICOMTagEditorWidget::tagEdited);

  QCOMPARE(editor.setExportables({ a, b }), QString());
  QCOMPARE(editor.exportables(), QList<qOrvexDICOMExportable*>({ a, b }));
  QCOMPARE(edits.count(), 0); // filling is not editing
  QVERIFY(this->CriticalMessages->take().isEmpty());

  // Patient rows in the item's attribute order: its own tags, then the standard ones it lacked.
  QCOMPARE(tableTexts(this->table(editor)),
           QStringList({ "Patient tag name | Value",
                         "PatientSex | F",
                         "OtherPatientIDs | X1",
                         "PatientName | ",
                         "PatientID | ",
                         "PatientBirthDate | ",
                         "PatientComments | ",
                         "Study tag name | Value",
                         "StudyDescription | Head",
                         "StudyInstanceUID | ",
                         "StudyID | ",
                         "StudyDate | ",
                         "StudyTime | ",
                         "'Axial' series tag name | Value",
                         "Modality | CT",
                         "OtherPatientIDs | X1", // not a patient tag for the logic
                         "SeriesDescription | from the item",
                         "'Coronal' series tag name | Value",
                         "Modality | MR",
                         "OtherPatientIDs | X1" }));

  // The missing standard tags were added to the items, empty.
  QVERIFY(this->SH->HasItemAttribute(this->Patient, "DICOM.PatientComments"));
  QCOMPARE(this->SH->GetItemAttribute(this->Study, "DICOM.StudyTime"), std::string());
  // Every exportable carries the patient and study tags; the series item's value won.
  for (qOrvexDICOMExportable* exportable : { a, b })
  {
    QCOMPARE(exportable->tags().value("PatientSex"), QString("F"));
    QCOMPARE(exportable->tags().value("StudyDescription"), QString("Head"));
    // The patient item had no name, so an empty one was added. Even that empty value replaces the
    // "plug-in patient" that exportable a brought along: for patient and study tags the item
    // decides.
    QCOMPARE(exportable->tags().value("PatientName"), QString(""));
  }
  QCOMPARE(a->tags().value("SeriesDescription"), QString("from the item"));
  // The description is an attribute of the other series item, and series values do not spread
  // between exportables.
  QVERIFY(!b->tags().contains("SeriesDescription"));

  // Shown again, the same rows (the added attributes are not added twice).
  QCOMPARE(editor.setExportables({ a, b }), QString());
  // Counts headers and tags: 1 + 6 for the patient, 1 + 5 for the study, 1 + 3 for Axial and 1 + 2
  // for Coronal make 20. Rows left over from the first filling would raise it.
  QCOMPARE(this->table(editor)->rowCount(), 20);
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidgetTest::headerCellsAreShadedAndReadOnly()
{
  qOrvexDICOMTagEditorWidget editor;
  editor.setKivoScene(this->Scene);
  QCOMPARE(editor.objectName(), QString("qOrvexDICOMTagEditorWidget"));
  qOrvexDICOMExportable* a = this->addExportable(this->SeriesA, { { "Modality", "CT" } });
  QCOMPARE(editor.setExportables({ a }), QString());
  QTableWidget* table = this->table(editor);

  const QColor headerColor = QApplication::palette().color(QPalette::AlternateBase);
  for (const char* header : { "Patient tag name", "Study tag name", "'Axial' series tag name" })
  {
    const int row = rowOf(table, header);
    QVERIFY2(row >= 0, qPrintable(header));
    for (int column : { 0, 1 })
    {
      // Compared as a whole, so a header cell may have no flag besides enabled: it can be neither
      // selected nor edited. The value cell further down is tested for single flags and may have
      // others.
      QCOMPARE(table->item(row, column)->flags(), Qt::ItemFlags(Qt::ItemIsEnabled));
      QVERIFY(table->item(row, column)->font().bold());
    }
  }
  const int modality = rowOf(table, "Modality");
  QCOMPARE(table->item(modality, 0)->flags(), Qt::ItemFlags(Qt::ItemIsEnabled));
  QVERIFY(table->item(modality, 1)->flags() & Qt::ItemIsEditable);
  QVERIFY(table->item(modality, 1)->flags() & Qt::ItemIsSelectable);

  // What is drawn: shaded header rows, plain tag rows.
  editor.resize(520, 620);
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  const QImage picture = editor.grab().toImage();
  QVERIFY(picture.save("qOrvexDICOMTagEditorWidget.png"));
  // Grabs the viewport and not the whole table, because visualItemRect() gives viewport
  // coordinates. The column headers would otherwise shift the rows.
  const QImage cells = table->viewport()->grab().toImage();
  auto colourAt = [&](int row)
  {
    const QRect rect = table->visualItemRect(table->item(row, 1));
    // Four pixels in from the right edge and halfway down the value cell, which keeps the sample
    // off the grid line and away from short left-aligned text.
    return cells.pixelColor(rect.right() - 4, rect.center().y());
  };
  QCOMPARE(colourAt(0), headerColor);
  QCOMPARE(colourAt(rowOf(table, "Study tag name")), headerColor);
  // The plain row is the counterpart: without it, a table shaded all over would pass.
  QCOMPARE(colourAt(modality), QApplication::palette().color(QPalette::Base));
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidgetTest::refusalsChangeNothing_data()
{
  // The text serves twice: it picks the setup in the test below and is the exact value
  // setExportables() must return.
  QTest::addColumn<QString>("refusal");
  QTest::newRow("without scene") << "Invalid Kivo scene";
  QTest::newRow("scene without subject hierarchy") << "Invalid subject hierarchy";
  QTest::newRow("item without parent") << "No study found";
  QTest::newRow("items in two studies") << "Exportables are not in the same study";
  QTest::newRow("study without patient") << "No patient found";
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidgetTest::refusalsChangeNothing()
{
  QFETCH(QString, refusal);
  qOrvexDICOMTagEditorWidget editor;
  editor.setKivoScene(this->Scene);
  qOrvexDICOMExportable* shown = this->addExportable(this->SeriesA, { { "Modality", "CT" } });
  QCOMPARE(editor.setExportables({ shown }), QString());
  // Taken after a successful call, as the state that the refused call must leave as it was.
  const QStringList rows = tableTexts(this->table(editor));

  // The new input, read from items the old rows do not belong to.
  vtkNew<vtkKivoScene> importing;
  // These items are made after the first table was filled and have no attributes. Anything found
  // on them at the end was written by mistake.
  const vtkIdType otherStudy = this->SH->CreateStudyItem(this->Patient, "Other study");
  const vtkIdType otherSeries = this->SH->CreateHierarchyItem(otherStudy, "Elsewhere", "Series");
  const vtkIdType looseFolder = this->SH->CreateFolderItem(this->SH->GetSceneItemID(), "Loose");
  QList<qOrvexDICOMExportable*> exportables;
  if (refusal == "Invalid Kivo scene")
  {
    editor.setKivoScene(nullptr);
    exportables << this->addExportable(otherSeries, {});
  }
  else if (refusal == "Invalid subject hierarchy")
  {
    // The scene is held in its import state while the editor uses it. The refusal text says that
    // no hierarchy could be had from it then.
    importing->StartState(vtkKivoScene::ImportState);
    editor.setKivoScene(importing);
    exportables << this->addExportable(otherSeries, {});
  }
  else if (refusal == "No study found")
  {
    exportables << this->addExportable(otherSeries, {})
                << this->addExportable(this->SH->GetSceneItemID(), {});
    // Puts the scene item, which has no parent, ahead of a series that is valid. The refusal must
    // come even though a study could be found from the second entry.
    exportables.swapItemsAt(0, 1);
  }
  else if (refusal == "Exportables are not in the same study")
  {
    // The first series lies in the study made above and the second in the one from init(). Both
    // have the same patient, so the study alone makes the difference.
    exportables << this->addExportable(otherSeries, {}) << this->addExportable(this->SeriesB, {});
  }
  else
  {
    // The folder sits directly under the scene item. It has a parent to take the study's place,
    // but nothing above that to be the patient.
    exportables << this->addExportable(looseFolder, {});
  }

  QCOMPARE(editor.setExportables(exportables), refusal);
  const QStringList criticals = this->CriticalMessages->take();
  // One refusal logs one message. The next checks look at its end and at the function name inside
  // it, not at the full text, so the exact signature does not matter here.
  QCOMPARE(criticals.size(), 1);
  QVERIFY2(criticals.first().endsWith(": " + refusal), qPrintable(criticals.first()));
  QVERIFY(criticals.first().contains("qOrvexDICOMTagEditorWidget::setExportables"));
  QCOMPARE(tableTexts(this->table(editor)), rows);
  QCOMPARE(editor.exportables(), QList<qOrvexDICOMExportable*>({ shown }));
  for (qOrvexDICOMExportable* exportable : exportables)
  {
    // The exportables start without tags and must still have none, so all checks have to come
    // before the first tag is filled in.
    QVERIFY(exportable->tags().isEmpty());
  }

  // A later commit writes the old rows into the items they were read from, and nowhere else.
  editor.setKivoScene(this->Scene);
  editor.commitChangesToItems();
  // Modality was on the exportable and not on the item. Finding it here proves that the commit ran
  // and used the items remembered from the accepted call.
  QCOMPARE(this->SH->GetItemAttribute(this->SeriesA, "DICOM.Modality"), std::string("CT"));
  for (vtkIdType item : { otherStudy, otherSeries, looseFolder, this->SeriesB })
  {
    QVERIFY(this->SH->GetItemAttributeNames(item).empty());
  }
  if (refusal == "Invalid subject hierarchy")
  {
    // Ends the import state started above, and does so after the commit check has used the other
    // scene.
    importing->EndState(vtkKivoScene::ImportState);
  }
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidgetTest::editsReachTheExportablesConcerned()
{
  qOrvexDICOMTagEditorWidget editor;
  editor.setKivoScene(this->Scene);
  qOrvexDICOMExportable* a = this->addExportable(this->SeriesA, { { "Modality", "CT" } });
  qOrvexDICOMExportable* b = this->addExportable(this->SeriesB, { { "Modality", "MR" } });
  QCOMPARE(editor.setExportables({ a, b }), QString());
  QTableWidget* table = this->table(editor);
  QSignalSpy edits(&editor, &qOrvexDICOMTagEditorWidget::tagEdited);
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));

  // Typed into the cell's editor and committed with Return, as a user does.
  auto type = [&](int row, const QString& text)
  {
    // Opens a real cell editor, which the table creates as a child of its viewport. Selecting all
    // first makes the typed text replace the old one. The last check waits, since the delegate may
    // commit after Return once the event loop runs. A failed check leaves just this function, not
    // the test that calls it.
    QTableWidgetItem* item = table->item(row, 1);
    table->editItem(item);
    QLineEdit* lineEdit = table->viewport()->findChild<QLineEdit*>();
    QVERIFY(lineEdit);
    lineEdit->selectAll();
    QTest::keyClicks(lineEdit, text);
    QTest::keyClick(lineEdit, Qt::Key_Return);
    QTRY_COMPARE(item->text(), text);
  };

  type(rowOf(table, "PatientName"), "Doe^Jane");
  // One edit sends one signal, although the patient tag goes into both exportables.
  QCOMPARE(edits.count(), 1);
  QCOMPARE(a->tag("PatientName"), QString("Doe^Jane"));
  QCOMPARE(b->tag("PatientName"), QString("Doe^Jane"));

  type(rowOf(table, "StudyID"), "S7");
  QCOMPARE(edits.count(), 2);
  QCOMPARE(b->tag("StudyID"), QString("S7"));

  // Both series have a Modality row, so the section has to be named. A plain search would hit the
  // Axial one.
  type(rowInSection(table, "'Coronal' series tag name", "Modality"), "PT");
  QCOMPARE(edits.count(), 3);
  QCOMPARE(b->tag("Modality"), QString("PT"));
  QCOMPARE(a->tag("Modality"), QString("CT"));

  // Edits stay in the exportables until committed.
  QVERIFY(!this->SH->HasItemAttribute(this->SeriesB, "DICOM.Modality"));
  // The attribute exists because filling added it, so its empty value shows that the typed name
  // has not been written yet. The series attribute above was never added at all.
  QCOMPARE(this->SH->GetItemAttribute(this->Patient, "DICOM.PatientName"), std::string());

  // A change to a name cell is not an edit of a value.
  table->item(rowOf(table, "PatientID"), 0)->setText("PatientID");
  QCOMPARE(edits.count(), 3);
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidgetTest::commitWritesSeriesStudyAndPatientAttributes()
{
  qOrvexDICOMTagEditorWidget editor;
  editor.setKivoScene(this->Scene);
  qOrvexDICOMExportable* a = this->addExportable(this->SeriesA, { { "Modality", "CT" } });
  qOrvexDICOMExportable* b = this->addExportable(this->SeriesB, { { "Modality", "MR" } });
  QCOMPARE(editor.setExportables({ a, b }), QString());
  QTableWidget* table = this->table(editor);
  // Changes the item directly and not through a cell editor. The commit then has to pick up values
  // however they got into the table.
  table->item(rowOf(table, "PatientName"), 1)->setText("Doe^Jane");
  table->item(rowOf(table, "StudyDate"), 1)->setText("20261218");
  table->item(rowInSection(table, "'Coronal' series tag name", "Modality"), 1)->setText("PT");

  editor.commitChangesToItems();
  QVERIFY(this->CriticalMessages->take().isEmpty());
  QCOMPARE(this->SH->GetItemAttribute(this->Patient, "DICOM.PatientName"), std::string("Doe^Jane"));
  QCOMPARE(this->SH->GetItemAttribute(this->Patient, "DICOM.PatientSex"), std::string("F"));
  QCOMPARE(this->SH->GetItemAttribute(this->Study, "DICOM.StudyDate"), std::string("20261218"));
  QCOMPARE(this->SH->GetItemAttribute(this->SeriesA, "DICOM.Modality"), std::string("CT"));
  // Came from the item, was shown as a row and is written back unchanged.
  QCOMPARE(this->SH->GetItemAttribute(this->SeriesA, "DICOM.SeriesDescription"),
           std::string("from the item"));
  QCOMPARE(this->SH->GetItemAttribute(this->SeriesB, "DICOM.Modality"), std::string("PT"));
  // Patient and study tags stay on their own items.
  QVERIFY(!this->SH->HasItemAttribute(this->SeriesA, "DICOM.PatientName"));
  QVERIFY(!this->SH->HasItemAttribute(this->Study, "DICOM.PatientName"));
  QVERIFY(!this->SH->HasItemAttribute(this->Patient, "DICOM.StudyDate"));

  // After clear the items are remembered, the rows are not: nothing written, nothing logged.
  editor.clear();
  QVERIFY(editor.exportables().isEmpty());
  QCOMPARE(table->rowCount(), 0);
  // The attribute is changed behind the editor's back. If the commit still wrote the old rows,
  // "Doe^Jane" would return and the last check would fail.
  this->SH->SetItemAttribute(this->Patient, "DICOM.PatientName", "changed elsewhere");
  editor.commitChangesToItems();
  QVERIFY(this->CriticalMessages->take().isEmpty());
  QCOMPARE(this->SH->GetItemAttribute(this->Patient, "DICOM.PatientName"),
           std::string("changed elsewhere"));
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidgetTest::commitWithoutStudyWritesNothing()
{
  qOrvexDICOMTagEditorWidget editor;
  // No scene has been set yet, so this is the first thing the commit must report, and it has to
  // return without touching an item.
  editor.commitChangesToItems();
  QCOMPARE(this->CriticalMessages->take(),
           QStringList({ "void qOrvexDICOMTagEditorWidget::commitChangesToItems(): Invalid Kivo "
                         "scene" }));
  editor.setKivoScene(this->Scene);
  const std::vector<std::string> before = this->SH->GetItemAttributeNames(this->Patient);
  // The scene is now valid, but no exportables were ever shown, so there is no study to write to.
  // This differs from the state after clear(), where the study is still remembered and nothing is
  // logged.
  editor.commitChangesToItems();
  QCOMPARE(this->CriticalMessages->take(),
           QStringList({ "void qOrvexDICOMTagEditorWidget::commitChangesToItems(): Failed to get "
                         "study item" }));
  QVERIFY(this->SH->GetItemAttributeNames(this->Patient) == before);
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidgetTest::exportableWithoutItemKeepsItsSeriesRowsToItself()
{
  // An exportable that points to no item still gets its section, but its rows have no item to
  // be written into (they once went to item 0).
  qOrvexDICOMTagEditorWidget editor;
  editor.setKivoScene(this->Scene);
  // Placed first in the list, so the study has to be found from the second exportable.
  qOrvexDICOMExportable* orphan = this->addExportable(0, { { "Modality", "US" } });
  qOrvexDICOMExportable* a = this->addExportable(this->SeriesA, { { "Modality", "CT" } });
  // The item-less exportable is reported as a critical message, yet the call succeeds with an
  // empty result. A message here does not mean a refusal.
  QCOMPARE(editor.setExportables({ orphan, a }), QString());
  QCOMPARE(this->CriticalMessages->take(),
           QStringList({ "QString qOrvexDICOMTagEditorWidget::setExportables(QList<"
                         "qOrvexDICOMExportable*>): Exportable 'none' points to invalid item" }));
  QTableWidget* table = this->table(editor);
  QVERIFY(rowOf(table, "'' series tag name") > 0);
  // Patient and study tags reach this exportable too, although it has no place in the hierarchy
  // itself.
  QCOMPARE(orphan->tag("PatientSex"), QString("F"));

  // The first row under the header. Series rows are expected in tag name order, so Modality comes
  // before OtherPatientIDs.
  table->item(rowOf(table, "'' series tag name") + 1, 1)->setText("OT");
  QCOMPARE(orphan->tag("Modality"), QString("OT"));
  QCOMPARE(a->tag("Modality"), QString("CT"));
  editor.commitChangesToItems();
  QVERIFY(this->CriticalMessages->take().isEmpty());
  // "CT" and not "OT": the edit made in the section without an item did not end up on the
  // neighbouring series.
  QCOMPARE(this->SH->GetItemAttribute(this->SeriesA, "DICOM.Modality"), std::string("CT"));
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidgetTest::attributeNamedOnlyByThePrefixGivesAnEmptyName()
{
  // Nothing is left of this name once the "DICOM." prefix is taken off, so the tag name is the
  // empty text.
  this->SH->SetItemAttribute(this->Study, "DICOM.", "bare");
  qOrvexDICOMTagEditorWidget editor;
  editor.setKivoScene(this->Scene);
  qOrvexDICOMExportable* a = this->addExportable(this->SeriesA, {});
  QCOMPARE(editor.setExportables({ a }), QString());
  QTableWidget* table = this->table(editor);
  // Looks for an empty name cell. The result must lie below the study header, which also rules out
  // -1 for a row that was not found.
  const int row = rowOf(table, "");
  QVERIFY(row > rowOf(table, "Study tag name"));
  QCOMPARE(table->item(row, 1)->text(), QString("bare"));
  // The empty name works as an ordinary key in the exportable's tags and keeps its value.
  QCOMPARE(a->tags().value(""), QString("bare"));
}

// The widgets and their cell editors need a full QApplication, which this macro creates.
QTEST_MAIN(qOrvexDICOMTagEditorWidgetTest)
#include "qOrvexDICOMTagEditorWidgetTest.moc"
