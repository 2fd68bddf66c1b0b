// The VTK loadable and exportable: their defaults as PrintSelf shows them, tags, and the
// accessors that must not report a change when nothing changed.

#include "vtkOrvexDICOMExportable.h"
#include "vtkOrvexDICOMLoadable.h"

#include <vtkNew.h>
#include <vtkStringArray.h>

#include <QStringList>
#include <QTest>

#include <sstream>

namespace
{
/// The object's own PrintSelf lines (after vtkObject's), without indentation.
QStringList ownPrintedLines(vtkObject* object, const char* firstOwnLine)
{
  std::ostringstream stream;
  object->PrintSelf(stream, vtkIndent(0));
  // The print ends with a newline, so the split leaves one empty string at the end. That is why
  // each full list expected below closes with "".
  const QStringList lines = QString::fromStdString(stream.str()).split('\n');
  // vtkObject prints values such as its modification time and reference count first. They are no
  // fixed text to compare with, so everything before the first matching line is dropped.
  for (int index = 0; index < lines.size(); ++index)
  {
    if (lines[index].startsWith(firstOwnLine))
    {
      return lines.mid(index);
    }
  }
  // Without a match the result is empty, so a comparison with the expected lines fails.
  return QStringList();
}
} // namespace

// Every test makes its own loadables and exportables, so the tests share no state and do not
// depend on their order.
class vtkOrvexDICOMLibModuleLogicTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void newLoadablePrintsItsDefaults();
  void newExportablePrintsItsDefaults();
  void readingAMissingTagAddsIt();
  void settersReportOnlyChanges();
  void stringSettersCopyAndAcceptNull();
};

//-----------------------------------------------------------------------------
void vtkOrvexDICOMLibModuleLogicTest::newLoadablePrintsItsDefaults()
{
  vtkNew<vtkOrvexDICOMLoadable> loadable;
  QCOMPARE(ownPrintedLines(loadable, "Name:"),
           QStringList({ "Name:   Unknown", "Tooltip:   No further information available",
                         "Warning:   NULL", "Files:   ", "Selected:   false", "Confidence:   0.5",
                         "ReferencedInstanceUIDs:   ", "" }));

  loadable->AddFile("/data/a.dcm");
  loadable->AddFile("/data/b.dcm");
  loadable->AddReferencedInstanceUID("1.2.3");
  loadable->SelectedOn();
  loadable->SetWarning("Irregular spacing");
  // Array entries follow their label in the order they were added, one per line and indented by
  // two more spaces.
  QCOMPARE(ownPrintedLines(loadable, "Name:"),
           QStringList({ "Name:   Unknown", "Tooltip:   No further information available",
                         "Warning:   Irregular spacing", "Files:   ", "  /data/a.dcm",
                         "  /data/b.dcm", "Selected:   true", "Confidence:   0.5",
                         "ReferencedInstanceUIDs:   ", "  1.2.3", "" }));

  loadable->SetFiles(nullptr);
  // A missing array prints NULL after its label, while an empty one prints the label alone, as in
  // the first comparison.
  QVERIFY(ownPrintedLines(loadable, "Name:").contains("Files:   NULL"));
  loadable->AddFile("/data/c.dcm"); // nowhere to go: ignored
  QVERIFY(!loadable->GetFiles());
}

//-----------------------------------------------------------------------------
void vtkOrvexDICOMLibModuleLogicTest::newExportablePrintsItsDefaults()
{
  vtkNew<vtkOrvexDICOMExportable> exportable;
  QCOMPARE(exportable->GetSubjectHierarchyItemID(), vtkIdType(0));
  QCOMPARE(ownPrintedLines(exportable, "Name:"),
           QStringList({ "Name:   Unknown exporter",
                         "Tooltip:   Creates a DICOM file from the selected data",
                         "SubjectHierarchyItemID:   0", "PluginClass:   NULL", "Directory:   NULL",
                         "Confidence:   0", "Tags:   ", "" }));

  exportable->SetTag("StudyID", "7");
  exportable->SetTag("Modality", "CT");
  exportable->SetPluginClass("DICOMScalarVolumePlugin");
  // Skips the three lines for name, tooltip and item, which were checked above. StudyID was set
  // first, yet Modality is printed first, because the tag map is sorted by name.
  QCOMPARE(ownPrintedLines(exportable, "Name:").mid(3),
           QStringList({ "PluginClass:   DICOMScalarVolumePlugin", "Directory:   NULL",
                         "Confidence:   0", "Tags:   ", "  Modality, CT", "  StudyID, 7", "" }));
}

//-----------------------------------------------------------------------------
void vtkOrvexDICOMLibModuleLogicTest::readingAMissingTagAddsIt()
{
  vtkNew<vtkOrvexDICOMExportable> exportable;
  exportable->SetTag("Modality", "MR");
  QCOMPARE(QString(exportable->GetTag("Modality")), QString("MR"));
  // This read is what adds the second entry expected in the map below.
  QCOMPARE(QString(exportable->GetTag("SeriesDescription")), QString(""));
  const std::map<std::string, std::string> expected{ { "Modality", "MR" },
                                                     { "SeriesDescription", "" } };
  QVERIFY(exportable->GetTags() == expected);
  exportable->SetTag("Modality", "CT");
  QCOMPARE(QString(exportable->GetTag("Modality")), QString("CT"));
}

//-----------------------------------------------------------------------------
void vtkOrvexDICOMLibModuleLogicTest::settersReportOnlyChanges()
{
  vtkNew<vtkOrvexDICOMLoadable> loadable;
  // VTK takes modification times from a counter that only grows, so an equal time proves that no
  // change was reported and a larger one that a change was.
  vtkMTimeType time = loadable->GetMTime();
  loadable->SetConfidence(0.5);
  loadable->SetSelected(false);
  // The string setter compares the text and not the address, so a literal equal to the stored copy
  // counts as no change.
  loadable->SetName("Unknown");
  QCOMPARE(loadable->GetMTime(), time);
  loadable->SetConfidence(0.75);
  QVERIFY(loadable->GetMTime() > time);

  vtkStringArray* files = loadable->GetFiles();
  // Setting the held array again must neither take a second reference nor drop the one that keeps
  // the array alive, so the count is compared as well as the time.
  const int references = files->GetReferenceCount();
  time = loadable->GetMTime();
  loadable->SetFiles(files);
  QCOMPARE(loadable->GetMTime(), time);
  QCOMPARE(files->GetReferenceCount(), references);

  vtkNew<vtkStringArray> other;
  loadable->SetReferencedInstanceUIDs(other);
  QVERIFY(loadable->GetMTime() > time);
  QCOMPARE(loadable->GetReferencedInstanceUIDs(), other.Get());
  // One reference belongs to the vtkNew above and one to the loadable.
  QCOMPARE(other->GetReferenceCount(), 2);

  vtkNew<vtkOrvexDICOMExportable> exportable;
  time = exportable->GetMTime();
  exportable->SetSubjectHierarchyItemID(0);
  exportable->SetConfidence(0.0);
  QCOMPARE(exportable->GetMTime(), time);
  exportable->SetSubjectHierarchyItemID(12);
  QVERIFY(exportable->GetMTime() > time);
}

//-----------------------------------------------------------------------------
void vtkOrvexDICOMLibModuleLogicTest::stringSettersCopyAndAcceptNull()
{
  vtkNew<vtkOrvexDICOMExportable> exportable;
  char directory[] = "/tmp/out";
  exportable->SetDirectory(directory);
  // Turns the caller's buffer into "/Xmp/out". The exportable must still give "/tmp/out", which
  // shows that it holds a copy.
  directory[1] = 'X';
  QCOMPARE(QString(exportable->GetDirectory()), QString("/tmp/out"));

  vtkMTimeType time = exportable->GetMTime();
  exportable->SetPluginClass(nullptr); // already null
  QCOMPARE(exportable->GetMTime(), time);
  // Unlike the call above, this one replaces a stored text by null, so it must report a change.
  exportable->SetDirectory(nullptr);
  QVERIFY(!exportable->GetDirectory());
  QVERIFY(exportable->GetMTime() > time);
}

// Runs with a core application only, so the test needs no display.
QTEST_GUILESS_MAIN(vtkOrvexDICOMLibModuleLogicTest)
#include "vtkOrvexDICOMLibModuleLogicTest.moc"
