// The Qt loadable and exportable: defaults, tags, and copies to and from their VTK twins.

#include "qOrvexDICOMExportable.h"
#include "qOrvexDICOMLoadable.h"

#include "vtkOrvexDICOMExportable.h"
#include "vtkOrvexDICOMLoadable.h"

#include <vtkNew.h>
#include <vtkStringArray.h>

#include <QTest>

namespace
{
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

class qOrvexDICOMLoadableExportableTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void defaults_data();
  void defaults();
  void readingAMissingTagAddsIt();
  void loadableCopiesAppendListsBothWays();
  void exportableCopiesMergeTags();
  void textsCrossAsUtf8AndNullBecomesEmpty();
  void copiesOfNullDoNothing();
};

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadableExportableTest::defaults_data()
{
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
  QScopedPointer<QObject> object;
  // Read by name, as scripts do.
  if (className == "qOrvexDICOMLoadable")
  {
    object.reset(new qOrvexDICOMLoadable(&parent));
  }
  else
  {
    object.reset(new qOrvexDICOMExportable);
    QVERIFY(static_cast<qOrvexDICOMExportable*>(object.data())->tags().isEmpty());
  }
  for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
  {
    const QVariant value = object->property(it.key().toUtf8().constData());
    QVERIFY2(value.isValid(), qPrintable(it.key()));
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
  QCOMPARE(exportable.tag("SeriesNumber"), QString(""));
  const qOrvexDICOMExportable::TagsMap expected{ { "Modality", "CT" }, { "SeriesNumber", "" } };
  QCOMPARE(exportable.tags(), expected);
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadableExportableTest::loadableCopiesAppendListsBothWays()
{
  qOrvexDICOMLoadable loadable;
  loadable.setName("CT series");
  loadable.setTooltip("Axial slices");
  loadable.setWarning("Gap between slices");
  loadable.setSelected(true);
  loadable.setConfidence(0.8);
  loadable.setFiles({ "/d/1.dcm", "/d/2.dcm" });
  loadable.setReferencedInstanceUIDs({ "1.2.840.1" });

  vtkNew<vtkOrvexDICOMLoadable> vtkLoadable;
  vtkLoadable->AddFile("/d/0.dcm");
  loadable.copyToVtkLoadable(vtkLoadable);
  QCOMPARE(values(vtkLoadable->GetFiles()), QStringList({ "/d/0.dcm", "/d/1.dcm", "/d/2.dcm" }));
  QCOMPARE(values(vtkLoadable->GetReferencedInstanceUIDs()), QStringList({ "1.2.840.1" }));
  QCOMPARE(QString(vtkLoadable->GetName()), QString("CT series"));
  QCOMPARE(QString(vtkLoadable->GetTooltip()), QString("Axial slices"));
  QCOMPARE(QString(vtkLoadable->GetWarning()), QString("Gap between slices"));
  QVERIFY(vtkLoadable->GetSelected());
  QCOMPARE(vtkLoadable->GetConfidence(), 0.8);

  // Back into the same loadable: its lists grow, they are not replaced.
  vtkLoadable->SetName("Renamed");
  vtkLoadable->SetConfidence(0.3);
  vtkLoadable->SelectedOff();
  loadable.copyFromVtkLoadable(vtkLoadable);
  QCOMPARE(loadable.files(),
           QStringList({ "/d/1.dcm", "/d/2.dcm", "/d/0.dcm", "/d/1.dcm", "/d/2.dcm" }));
  QCOMPARE(loadable.referencedInstanceUIDs(), QStringList({ "1.2.840.1", "1.2.840.1" }));
  QCOMPARE(loadable.name(), QString("Renamed"));
  QCOMPARE(loadable.confidence(), 0.3);
  QVERIFY(!loadable.selected());
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadableExportableTest::exportableCopiesMergeTags()
{
  qOrvexDICOMExportable exportable;
  exportable.setName("Scalar volume");
  exportable.setTooltip("Writes slices");
  exportable.setSubjectHierarchyItemID(42);
  exportable.setPluginClass("DICOMScalarVolumePlugin");
  exportable.setDirectory("/out");
  exportable.setConfidence(0.9);
  exportable.setTags({ { "A", "1" } });

  vtkNew<vtkOrvexDICOMExportable> vtkExportable;
  vtkExportable->SetTag("B", "2");
  exportable.copyToVtkExportable(vtkExportable);
  const std::map<std::string, std::string> merged{ { "A", "1" }, { "B", "2" } };
  QVERIFY(vtkExportable->GetTags() == merged);
  QCOMPARE(vtkExportable->GetSubjectHierarchyItemID(), vtkIdType(42));
  QCOMPARE(QString(vtkExportable->GetPluginClass()), QString("DICOMScalarVolumePlugin"));
  QCOMPARE(QString(vtkExportable->GetDirectory()), QString("/out"));
  QCOMPARE(vtkExportable->GetConfidence(), 0.9);

  qOrvexDICOMExportable other;
  other.setTag("C", "3");
  vtkExportable->SetTag("A", "changed");
  other.copyFromVtkExportable(vtkExportable);
  const qOrvexDICOMExportable::TagsMap expected{ { "A", "changed" }, { "B", "2" }, { "C", "3" } };
  QCOMPARE(other.tags(), expected);
  QCOMPARE(other.name(), QString("Scalar volume"));
  QCOMPARE(other.tooltip(), QString("Writes slices"));
  QCOMPARE(other.subjectHierarchyItemID(), vtkIdType(42));
  QCOMPARE(other.directory(), QString("/out"));
  QCOMPARE(other.confidence(), 0.9);
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadableExportableTest::textsCrossAsUtf8AndNullBecomesEmpty()
{
  qOrvexDICOMExportable exportable;
  exportable.setName("");
  exportable.setTag(QString::fromUtf8("Operator"), QString::fromUtf8("Zoë Ångström"));
  vtkNew<vtkOrvexDICOMExportable> vtkExportable;
  exportable.copyToVtkExportable(vtkExportable);
  QVERIFY(vtkExportable->GetName());
  QCOMPARE(QByteArray(vtkExportable->GetName()), QByteArray(""));
  QVERIFY(vtkExportable->GetDirectory()); // empty text, not null
  QCOMPARE(QString::fromUtf8(vtkExportable->GetTag("Operator")), QString::fromUtf8("Zoë Ångström"));

  vtkExportable->SetName(nullptr);
  vtkExportable->SetPluginClass(nullptr);
  exportable.setName("before");
  exportable.copyFromVtkExportable(vtkExportable);
  QVERIFY(!exportable.name().isNull());
  QCOMPARE(exportable.name(), QString(""));
  QCOMPARE(exportable.pluginClass(), QString(""));

  vtkNew<vtkOrvexDICOMLoadable> vtkLoadable; // its warning is null
  qOrvexDICOMLoadable loadable;
  loadable.setWarning("before");
  loadable.copyFromVtkLoadable(vtkLoadable);
  QVERIFY(!loadable.warning().isNull());
  QCOMPARE(loadable.warning(), QString(""));
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadableExportableTest::copiesOfNullDoNothing()
{
  qOrvexDICOMLoadable loadable;
  loadable.copyToVtkLoadable(nullptr);
  loadable.copyFromVtkLoadable(nullptr);
  QCOMPARE(loadable.name(), QString("Unknown"));
  qOrvexDICOMExportable exportable;
  exportable.copyToVtkExportable(nullptr);
  exportable.copyFromVtkExportable(nullptr);
  QCOMPARE(exportable.name(), QString("Unknown exporter"));
}

QTEST_GUILESS_MAIN(qOrvexDICOMLoadableExportableTest)
#include "qOrvexDICOMLoadableExportableTest.moc"
