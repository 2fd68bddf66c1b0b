/*
 * Checks what the reader, writer and options classes do by default, through small subclasses that
 * override just enough to be instantiated or inspected. initTestCase() fills one temporary folder
 * with empty files, and the later slots use its paths. Readers are tested by matching name filters
 * against those files, writers by the class of the object offered, and options by comparing
 * computed validity with the stored flag.
 */
#include "qOrvexFileReader.h"
#include "qOrvexFileWriter.h"
#include "qOrvexIOOptions.h"
#include "qOrvexIOOptions_p.h"

#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"

#include <vtkNew.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaType>
#include <QTemporaryDir>
#include <QTest>

namespace
{
/// A reader whose name filters the test chooses.
class FilterReader : public qOrvexFileReader
{
public:
  // With no filters given, extensions() falls back to the base class, which lets the table cover
  // the default filter as well.
  explicit FilterReader(const QStringList& filters = QStringList())
    : Filters(filters)
  {
  }
  QString description() const override { return "Filter reader"; }
  qOrvexIO::IOFileType fileType() const override { return "TestFile"; }
  QStringList extensions() const override
  {
    return this->Filters.isEmpty() ? qOrvexFileReader::extensions() : this->Filters;
  }
  QStringList Filters;
};

/// A writer that writes scenes only.
class SceneOnlyWriter : public qOrvexFileWriter
{
public:
  QString description() const override { return "Scene only"; }
  qOrvexIO::IOFileType fileType() const override { return "TestFile"; }
  // SafeDownCast gives null for a null pointer as well as for an object of another class, so both
  // are refused.
  bool canWriteObject(vtkObject* object) const override
  {
    return vtkKivoScene::SafeDownCast(object) != nullptr;
  }
  QStringList extensions(vtkObject*) const override { return { "Test (.test)" }; }
};

// Opens the protected private data to the test. setProperty() writes straight into the map and
// leaves the Valid flag alone, which optionsValidity() depends on.
class TestOptions : public qOrvexIOOptions
{
public:
  void setProperty(const QString& key, const QVariant& value)
  {
    this->d_ptr->Properties[key] = value;
  }
  // The stored flag, as opposed to isValid(), which gives the current answer.
  bool validFlag() const { return this->d_ptr->Valid; }
};
} // namespace

class qOrvexIOTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void initTestCase();
  void typesAreRegisteredUnderTheirNames();
  void readerConfidence_data();
  void readerConfidence();
  void baseLoadAndWriteClearTheirNodes();
  void writerConfidence();
  void optionsValidity();

private:
  QTemporaryDir Root;
};

void qOrvexIOTest::initTestCase()
{
  QVERIFY(this->Root.isValid());
  // The files stay empty because the tests match names and check existence, not content.
  for (const char* name : { "scan.seg.nrrd", "SCAN.NRRD", "brain.nii.gz", "scan.nrrd~", "plain" })
  {
    QFile file(this->Root.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  // A folder whose name fits the volume filter, so that a refusal must come from its not being a
  // file.
  QVERIFY(QDir(this->Root.path()).mkdir("folder.nrrd"));
}

// Both names are aliases, so looking them up must give the ids of QVariantMap and QString
// themselves, not ids of new types.
void qOrvexIOTest::typesAreRegisteredUnderTheirNames()
{
  FilterReader reader;
  QCOMPARE(QMetaType::type("qOrvexIO::IOProperties"), int(QMetaType::QVariantMap));
  QCOMPARE(QMetaType::type("qOrvexIO::IOFileType"), int(QMetaType::QString));
  // Each IO object has a message collection of its own.
  FilterReader other;
  QVERIFY(reader.userMessages());
  QVERIFY(reader.userMessages() != other.userMessages());
  QVERIFY(!reader.options());
}

// The expected confidence of a match is 0.5 plus 0.01 for each character of the longest matching
// pattern other than asterisks. For example, `*.seg.nrrd` has nine such characters and gives 0.59,
// `*.nrrd` has five and gives 0.55, and `*.*` has one and gives 0.51. A file that matches nothing
// gets 0.
void qOrvexIOTest::readerConfidence_data()
{
  QTest::addColumn<QStringList>("filters");
  QTest::addColumn<QString>("file");
  QTest::addColumn<double>("confidence");
  QTest::addColumn<QStringList>("matching");

  const QStringList volume{ "Volume (*.nrrd)" };
  const QStringList segmentation{ "Segmentation (*.seg.nrrd)" };
  QTest::newRow("longer pattern gives more confidence")
    << segmentation << "scan.seg.nrrd" << 0.59 << segmentation;
  QTest::newRow("shorter pattern on the same file") << volume << "scan.seg.nrrd" << 0.55 << volume;
  QTest::newRow("default filter accepts any file")
    << QStringList() << "scan.seg.nrrd" << 0.51 << QStringList{ "*.*" };
  QTest::newRow("matching ignores letter case") << volume << "SCAN.NRRD" << 0.55 << volume;
  // The name contains ".nii" but goes on with ".gz", so the pattern does not reach its end.
  QTest::newRow("pattern must match the whole name")
    << QStringList{ "NIfTI (*.nii)" } << "brain.nii.gz" << 0.0 << QStringList();
  QTest::newRow("tilde in the suffix is refused") << volume << "scan.nrrd~" << 0.0 << QStringList();
  // `*.*` would fit this name, so the zero here shows that the tilde is refused separately from
  // the pattern match.
  QTest::newRow("tilde refused by the default filter too")
    << QStringList() << "scan.nrrd~" << 0.0 << QStringList();
  QTest::newRow("missing file") << volume << "missing.nrrd" << 0.0 << QStringList();
  QTest::newRow("folder is not a file") << volume << "folder.nrrd" << 0.0 << QStringList();
  // Both patterns of the first filter fit. The filter appears once in the result, and `*.seg.nrrd`
  // decides the confidence although it is listed second.
  QTest::newRow("filter matched by two patterns is listed once, longest counts")
    << QStringList{ "Volume (*.nrrd *.seg.nrrd)", "Other (*.txt)" } << "scan.seg.nrrd" << 0.59
    << QStringList{ "Volume (*.nrrd *.seg.nrrd)" };
  QTest::newRow("asterisk spans folders")
    << QStringList{ "Anything in the folder (*plain)" } << "plain" << 0.55
    << QStringList{ "Anything in the folder (*plain)" };
}

void qOrvexIOTest::readerConfidence()
{
  QFETCH(QStringList, filters);
  QFETCH(QString, file);
  QFETCH(double, confidence);
  QFETCH(QStringList, matching);

  FilterReader reader(filters);
  const QString path = this->Root.filePath(file);
  // Starts at -1 so that the 0 expected when nothing matches must have been written by the call.
  int longest = -1;
  QCOMPARE(reader.supportedNameFilters(path, &longest), matching);
  QCOMPARE(reader.canLoadFile(path), !matching.isEmpty());
  // qFuzzyCompare() is unreliable when one side is zero, as in the refused rows, so both sides are
  // shifted by 1.
  QVERIFY(qFuzzyCompare(1.0 + reader.canLoadFileConfidence(path), 1.0 + confidence));
  if (matching.isEmpty())
  {
    QCOMPARE(longest, 0);
  }
}

// The base load() and write() report failure, yet still empty the node lists, so results of a
// previous operation cannot be mistaken for new ones. The lists are filled beforehand to make the
// clearing visible.
void qOrvexIOTest::baseLoadAndWriteClearTheirNodes()
{
  FilterReader reader;
  reader.setLoadedNodes({ "vtkKivoTableNode1" });
  QCOMPARE(reader.loadedNodes(), QStringList{ "vtkKivoTableNode1" });
  QVERIFY(!reader.load({ { "fileName", this->Root.filePath("plain") } }));
  QVERIFY(reader.loadedNodes().isEmpty());

  // The three arguments are passed by reference. A reader that does not recognise the entries must
  // leave the list and the properties as they were.
  QFileInfoList entries{ QFileInfo(this->Root.filePath("plain")) };
  QFileInfo archetype;
  qOrvexIO::IOProperties properties;
  QVERIFY(!reader.examineFileInfoList(entries, archetype, properties));
  QCOMPARE(entries.size(), 1);
  QVERIFY(properties.isEmpty());

  SceneOnlyWriter writer;
  writer.setWrittenNodes({ "vtkKivoTableNode1" });
  QCOMPARE(writer.writtenNodes(), QStringList{ "vtkKivoTableNode1" });
  QVERIFY(!writer.write({ { "fileName", this->Root.filePath("out.test") } }));
  QVERIFY(writer.writtenNodes().isEmpty());
}

void qOrvexIOTest::writerConfidence()
{
  SceneOnlyWriter writer;
  vtkNew<vtkKivoScene> scene;
  // Some VTK object that is not a scene, to tell a wrong class from a null pointer.
  vtkNew<vtkKivoMessageCollection> notAScene;
  QCOMPARE(writer.canWriteObjectConfidence(scene), 0.5);
  QCOMPARE(writer.canWriteObjectConfidence(notAScene), 0.0);
  QCOMPARE(writer.canWriteObjectConfidence(nullptr), 0.0);
}

// Without a file name the options are invalid. Adding one makes isValid() true at once, while the
// stored flag waits for updateValid().
void qOrvexIOTest::optionsValidity()
{
  TestOptions options;
  QVERIFY(!options.isValid());
  QVERIFY(options.properties().isEmpty());
  options.setProperty("fileName", "a.nrrd");
  QVERIFY(options.isValid());
  // The flag follows only when asked to.
  QVERIFY(!options.validFlag());
  options.updateValid();
  QVERIFY(options.validFlag());
  QCOMPARE(options.properties().value("fileName").toString(), QString("a.nrrd"));
}

// Supplies a main() with a core application and no GUI, so the test runs without a display.
QTEST_GUILESS_MAIN(qOrvexIOTest)
#include "qOrvexIOTest.moc"
