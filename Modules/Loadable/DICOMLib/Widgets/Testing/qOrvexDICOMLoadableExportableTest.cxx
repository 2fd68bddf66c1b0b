// The Qt loadable and exportable: defaults, tags, and copies to and from their VTK twins.

#include "qOrvexDICOMExportable.h"
#include "qOrvexDICOMLoadable.h"

#include "vtkOrvexDICOMExportable.h"
#include "vtkOrvexDICOMLoadable.h"

#include <vtkNew.h>
#include <vtkStringArray.h>

#include <QTest>

#include <functional>

// Exercises the two Qt data classes directly in C++, without an interpreter or a window.
// Table-driven slots check defaults and copy cases, and plain slots check a full round trip of
// single-valued properties and null arguments. A copy case is a function stored in a test data row
// that returns its result as one text, so cases with different object types share one comparison.
// QVariant needs the declaration on this line to carry such a function. The copies are expected to
// append lists, merge tags by name and replace single values.
Q_DECLARE_METATYPE(std::function<QString()>)

namespace
{
// Flattens a VTK array for comparison. A null array gives an empty list, because the loop
// condition tests the pointer before using it.
QStringList values(vtkStringArray* array)
{
  QStringList list;
  for (vtkIdType index = 0; array && index < array->GetNumberOfValues(); ++index)
  {
    list << QString::fromStdString(array->GetValue(index));
  }
  return list;
}
} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row
// added there.
class qOrvexDICOMLoadableExportableTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void defaults_data();
  void defaults();
  void readingAMissingTagAddsIt();
  void copies_data();
  void copies();
  void loadableCopiesCarryEveryProperty();
  void exportableCopiesCarryEveryProperty();
  void copiesOfNullDoNothing();
};

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadableExportableTest::defaults_data()
{
  // The row carries a class name and not an object, so the object is made inside the test and
  // lives for one row.
  QTest::addColumn<QString>("className");
  QTest::addColumn<QVariantMap>("expected");
  QTest::newRow("loadable") << "qOrvexDICOMLoadable"
                            << QVariantMap{
                                 { "name", "Unknown" },
                                 { "tooltip", "No further information available" },
                                 { "warning", "" },
                                 { "files", QStringList() },
                                 { "selected", false },
                                 { "confidence", 0.5 },
                                 { "referencedInstanceUIDs", QStringList() },
                               };
  QTest::newRow("exportable") << "qOrvexDICOMExportable"
                              << QVariantMap{
                                   { "name", "Unknown exporter" },
                                   { "tooltip", "Creates a DICOM file from the selected data" },
                                   { "subjectHierarchyItemID", vtkIdType(0) },
                                   { "pluginClass", "" },
                                   { "directory", "" },
                                   { "confidence", 0.0 },
                                 };
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadableExportableTest::defaults()
{
  QFETCH(QString, className);
  QFETCH(QVariantMap, expected);
  QObject parent;
  // Declared after the parent, so it is destroyed first. The loadable then removes itself from its
  // parent's children, and the parent does not delete it a second time.
  QScopedPointer<QObject> object;
  // Read by name, as scripts do.
  if (className == "qOrvexDICOMLoadable")
  {
    object.reset(new qOrvexDICOMLoadable(&parent));
  }
  else
  {
    object.reset(new qOrvexDICOMExportable);
    // The tags are not in the table of expected values, so their empty start is checked here.
    QVERIFY(static_cast<qOrvexDICOMExportable*>(object.data())->tags().isEmpty());
  }
  for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
  {
    // An unknown property name gives an invalid QVariant. The check that follows is needed because
    // an invalid variant turns into empty text: a missing "warning" would otherwise match its
    // expected "" and pass.
    const QVariant value = object->property(it.key().toUtf8().constData());
    QVERIFY2(value.isValid(), qPrintable(it.key()));
    // Texts are compared as QString, where null and empty count as equal. This loop therefore does
    // not tell the two apart; the copy cases below do that.
    if (it.value().userType() == QMetaType::QString)
    {
      QCOMPARE(value.toString(), it.value().toString());
    }
    else
    {
      QCOMPARE(value, it.value());
    }
  }
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadableExportableTest::readingAMissingTagAddsIt()
{
  qOrvexDICOMExportable exportable;
  exportable.setTag("Modality", "CT");
  QCOMPARE(exportable.tag("Modality"), QString("CT"));
  // The read itself changes the object. One tag was set, and after this call the map is expected
  // to hold two, the new one with empty text.
  QCOMPARE(exportable.tag("SeriesNumber"), QString(""));
  const qOrvexDICOMExportable::TagsMap expected{ { "Modality", "CT" }, { "SeriesNumber", "" } };
  QCOMPARE(exportable.tags(), expected);
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadableExportableTest::copies_data()
{
  // Each case makes its objects, copies, and says what arrived.
  QTest::addColumn<std::function<QString()>>("copy");
  QTest::addColumn<QString>("expected");

  QTest::newRow("two files onto a VTK loadable holding one leave three")
    << std::function<QString()>(
         []
         {
           qOrvexDICOMLoadable loadable;
           loadable.setFiles({ "/d/1.dcm", "/d/2.dcm" });
           vtkNew<vtkOrvexDICOMLoadable> vtkLoadable;
           // Put on the VTK side first, so the result shows both that the copy appends and that
           // existing files stay in front.
           vtkLoadable->AddFile("/d/0.dcm");
           loadable.copyToVtkLoadable(vtkLoadable);
           return values(vtkLoadable->GetFiles()).join(",");
         })
    << "/d/0.dcm,/d/1.dcm,/d/2.dcm";
  QTest::newRow("those three back into the same Qt loadable give it five")
    << std::function<QString()>(
         []
         {
           qOrvexDICOMLoadable loadable;
           loadable.setFiles({ "/d/1.dcm", "/d/2.dcm" });
           // The UID list follows the same rule as the files. One UID goes to the empty twin,
           // comes back and is added to the one still there, which gives "1.2.7,1.2.7".
           loadable.setReferencedInstanceUIDs({ "1.2.7" });
           vtkNew<vtkOrvexDICOMLoadable> vtkLoadable;
           vtkLoadable->AddFile("/d/0.dcm");
           loadable.copyToVtkLoadable(vtkLoadable);
           // The Qt object still holds its own two files, so the twin's three are added behind
           // them: 2 + 3 = 5. Repeated paths are kept, not merged.
           loadable.copyFromVtkLoadable(vtkLoadable);
           return loadable.files().join(",") + " " + loadable.referencedInstanceUIDs().join(",");
         })
    << "/d/1.dcm,/d/2.dcm,/d/0.dcm,/d/1.dcm,/d/2.dcm 1.2.7,1.2.7";
  QTest::newRow("tags A onto a VTK exportable with B give A and B")
    << std::function<QString()>(
         []
         {
           qOrvexDICOMExportable exportable;
           exportable.setTags({ { "A", "1" } });
           vtkNew<vtkOrvexDICOMExportable> vtkExportable;
           // B is set before the copy brings A, yet the expected text has A first: the tags are
           // read back in name order, not in order of arrival.
           vtkExportable->SetTag("B", "2");
           exportable.copyToVtkExportable(vtkExportable);
           QStringList tags;
           for (const auto& tag : vtkExportable->GetTags())
           {
             tags << QString::fromStdString(tag.first + "=" + tag.second);
           }
           return tags.join(",");
         })
    << "A=1,B=2";
  QTest::newRow("tags from VTK replace same names and keep the Qt-only ones")
    << std::function<QString()>(
         []
         {
           vtkNew<vtkOrvexDICOMExportable> vtkExportable;
           vtkExportable->SetTag("A", "from VTK");
           qOrvexDICOMExportable exportable;
           // A exists on both sides with different values, and C on this side alone. One copy thus
           // shows both the replacing and the keeping.
           exportable.setTags({ { "A", "1" }, { "C", "3" } });
           exportable.copyFromVtkExportable(vtkExportable);
           QStringList tags;
           // Kept in a named map so that the begin and end iterators come from one container. Two
           // separate calls to tags() could give iterators into two different copies.
           const qOrvexDICOMExportable::TagsMap map = exportable.tags();
           for (auto it = map.constBegin(); it != map.constEnd(); ++it)
           {
             tags << it.key() + "=" + it.value();
           }
           return tags.join(",");
         })
    << "A=from VTK,C=3";
  QTest::newRow("an empty Qt name arrives as empty text, not null")
    << std::function<QString()>(
         []
         {
           qOrvexDICOMExportable exportable;
           exportable.setName("");
           vtkNew<vtkOrvexDICOMExportable> vtkExportable;
           exportable.copyToVtkExportable(vtkExportable);
           // The pointers are tested before use and the texts put in quotes, so an empty text
           // prints as '' and a null pointer as null. The directory was never set, so it also
           // covers a Qt default reaching VTK as empty text.
           const char* name = vtkExportable->GetName();
           const char* directory = vtkExportable->GetDirectory();
           return QString("%1 %2").arg(name ? "'" + QString(name) + "'" : "null",
                                       directory ? "'" + QString(directory) + "'" : "null");
         })
    << "'' ''";
  QTest::newRow("a null VTK text arrives as an empty one")
    << std::function<QString()>(
         []
         {
           vtkNew<vtkOrvexDICOMExportable> vtkExportable;
           vtkExportable->SetName(nullptr);
           qOrvexDICOMExportable exportable;
           // A value other than empty is set first. If the copy skipped null texts, "before" would
           // remain and the case would fail.
           exportable.setPluginClass("before");
           exportable.copyFromVtkExportable(vtkExportable);
           vtkNew<vtkOrvexDICOMLoadable> vtkLoadable; // no warning
           qOrvexDICOMLoadable loadable;
           loadable.setWarning("before");
           loadable.copyFromVtkLoadable(vtkLoadable);
           // Quoted output looks the same for a null and an empty QString, so nullness is tested
           // separately and would add " null" to the result.
           const bool null = exportable.name().isNull() || exportable.pluginClass().isNull() ||
                             loadable.warning().isNull();
           return QString("'%1' '%2' '%3'%4")
             .arg(exportable.name(), exportable.pluginClass(), loadable.warning(),
                  null ? " null" : "");
         })
    << "'' '' ''";
  QTest::newRow("texts cross as UTF-8 both ways")
    << std::function<QString()>(
         []
         {
           qOrvexDICOMExportable exportable;
           exportable.setTag("OperatorsName", QString::fromUtf8("Zoë^Ångström"));
           vtkNew<vtkOrvexDICOMExportable> vtkExportable;
           exportable.copyToVtkExportable(vtkExportable);
           // The raw bytes are checked as well as the round trip. Two wrong conversions that
           // cancel out, such as Latin-1 both ways, would make the second digit 1 but leave the
           // first at 0.
           const QByteArray utf8(vtkExportable->GetTag("OperatorsName"));
           qOrvexDICOMExportable back;
           back.copyFromVtkExportable(vtkExportable);
           return QString("%1 %2")
             .arg(utf8 == QString::fromUtf8("Zoë^Ångström").toUtf8())
             .arg(back.tag("OperatorsName") == QString::fromUtf8("Zoë^Ångström"));
         })
    << "1 1";
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadableExportableTest::copies()
{
  // The fetched function runs here, not while the rows are being built. Its objects live and die
  // inside the call, and just the text comes out.
  QFETCH(std::function<QString()>, copy);
  QFETCH(QString, expected);
  QCOMPARE(copy(), expected);
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadableExportableTest::loadableCopiesCarryEveryProperty()
{
  // The files are left out here because the copy cases cover them. Each value set below differs
  // from the default, so a property the copy forgot would show.
  qOrvexDICOMLoadable loadable;
  loadable.setName("CT series");
  loadable.setTooltip("Axial slices");
  loadable.setWarning("Gap between slices");
  loadable.setSelected(true);
  loadable.setConfidence(0.8);
  loadable.setReferencedInstanceUIDs({ "1.2.840.1" });

  vtkNew<vtkOrvexDICOMLoadable> vtkLoadable;
  loadable.copyToVtkLoadable(vtkLoadable);
  QCOMPARE(QString(vtkLoadable->GetName()), QString("CT series"));
  QCOMPARE(QString(vtkLoadable->GetTooltip()), QString("Axial slices"));
  QCOMPARE(QString(vtkLoadable->GetWarning()), QString("Gap between slices"));
  QVERIFY(vtkLoadable->GetSelected());
  // QCOMPARE compares doubles with a small relative tolerance, so 0.8 need not match bit for bit.
  QCOMPARE(vtkLoadable->GetConfidence(), 0.8);
  QCOMPARE(values(vtkLoadable->GetReferencedInstanceUIDs()), QStringList({ "1.2.840.1" }));

  // The twin gets new values before the copy back. Otherwise the loadable would already hold the
  // expected ones, and a copy that did nothing would pass.
  vtkLoadable->SetName("Renamed");
  vtkLoadable->SetTooltip("Other tip");
  vtkLoadable->SetWarning("Other warning");
  vtkLoadable->SetConfidence(0.3);
  vtkLoadable->SelectedOff();
  loadable.copyFromVtkLoadable(vtkLoadable);
  QCOMPARE(loadable.name(), QString("Renamed"));
  QCOMPARE(loadable.tooltip(), QString("Other tip"));
  QCOMPARE(loadable.warning(), QString("Other warning"));
  QCOMPARE(loadable.confidence(), 0.3);
  QVERIFY(!loadable.selected());
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadableExportableTest::exportableCopiesCarryEveryProperty()
{
  qOrvexDICOMExportable exportable;
  exportable.setName("Scalar volume");
  exportable.setTooltip("Writes slices");
  // Not 0, which is the default, so a forgotten ID would be noticed.
  exportable.setSubjectHierarchyItemID(42);
  exportable.setPluginClass("DICOMScalarVolumePlugin");
  exportable.setDirectory("/out");
  exportable.setConfidence(0.9);

  vtkNew<vtkOrvexDICOMExportable> vtkExportable;
  exportable.copyToVtkExportable(vtkExportable);
  QCOMPARE(QString(vtkExportable->GetName()), QString("Scalar volume"));
  QCOMPARE(QString(vtkExportable->GetTooltip()), QString("Writes slices"));
  QCOMPARE(vtkExportable->GetSubjectHierarchyItemID(), vtkIdType(42));
  QCOMPARE(QString(vtkExportable->GetPluginClass()), QString("DICOMScalarVolumePlugin"));
  QCOMPARE(QString(vtkExportable->GetDirectory()), QString("/out"));
  QCOMPARE(vtkExportable->GetConfidence(), 0.9);

  // A fresh object holds the defaults, so the values compared below can have come from the twin
  // alone.
  qOrvexDICOMExportable other;
  other.copyFromVtkExportable(vtkExportable);
  QCOMPARE(other.name(), QString("Scalar volume"));
  QCOMPARE(other.tooltip(), QString("Writes slices"));
  QCOMPARE(other.subjectHierarchyItemID(), vtkIdType(42));
  QCOMPARE(other.pluginClass(), QString("DICOMScalarVolumePlugin"));
  QCOMPARE(other.directory(), QString("/out"));
  QCOMPARE(other.confidence(), 0.9);
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadableExportableTest::copiesOfNullDoNothing()
{
  qOrvexDICOMLoadable loadable;
  // Null is accepted in both directions. The names checked afterwards are the defaults, so the
  // call that reads from null must not overwrite or clear them.
  loadable.copyToVtkLoadable(nullptr);
  loadable.copyFromVtkLoadable(nullptr);
  QCOMPARE(loadable.name(), QString("Unknown"));
  qOrvexDICOMExportable exportable;
  exportable.copyToVtkExportable(nullptr);
  exportable.copyFromVtkExportable(nullptr);
  QCOMPARE(exportable.name(), QString("Unknown exporter"));
}

// Creates a QCoreApplication and no GUI application, so this test needs no display.
QTEST_GUILESS_MAIN(qOrvexDICOMLoadableExportableTest)
#include "qOrvexDICOMLoadableExportableTest.moc"
