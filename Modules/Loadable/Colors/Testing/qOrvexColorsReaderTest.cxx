// The colour table reader: how sure it is of a file, judged from the name and, for text files,
// from the marker of colour table files; and what loading gives the scene.

#include "qOrvexColorsReader.h"

#include "vtkKivoColorNode.h"
#include "vtkKivoScene.h"
#include "vtkOrvexColorLogic.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vtkNew.h>

namespace
{
// The marker is 18 characters long; the confidence rows below count on that length.
const char* const Marker = "# Color table file";

// Returns false when the file cannot be opened or is written only in part. The QFile closes on
// return, so the reader under test finds the whole content on disk.
bool WriteFile(const QString& path, const QByteArray& content)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
} // namespace

class qOrvexColorsReaderTest : public QObject
{
  Q_OBJECT

private slots:
  void description();
  void confidence_data();
  void confidence();
  void loadingATableGivesOneColorNode();
  void loadingRefusedFiles_data();
  void loadingRefusedFiles();

private:
  // One folder serves all tests of the run and is deleted with the test object, so each test picks
  // its own file names.
  QTemporaryDir Folder;
};

void qOrvexColorsReaderTest::description()
{
  qOrvexColorsReader reader;
  QCOMPARE(reader.description(), QString("Color"));
  QCOMPARE(reader.fileType(), QString("ColorTableFile"));
  QCOMPARE(reader.extensions(), QStringList() << "Color (*.txt *.ctbl *.cxml)");
  // A reader made without a logic reports null until one is set.
  QVERIFY(!reader.colorLogic());
  vtkNew<vtkOrvexColorLogic> logic;
  reader.setColorLogic(logic);
  QCOMPARE(reader.colorLogic(), logic.Get());
}

void qOrvexColorsReaderTest::confidence_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<double>("expected");
  const QByteArray table = QByteArray(Marker) + "\n0 Background 0 0 0 0\n";
  QTest::newRow("marker first") << "first.txt" << table << 0.6;
  // The marker has to end within the first 100 characters: 82 + 18 = 100 is still found, while 83
  // + 18 = 101 in the next row is not and drops to the confidence of plain text.
  QTest::newRow("marker after 82 other characters")
    << "late.txt" << QByteArray(82, 'x') + table << 0.6;
  QTest::newRow("marker after 83 other characters")
    << "too-late.txt" << QByteArray(83, 'x') + table << 0.4;
  // The marker is compared with regard to case, unlike the extension in the next row.
  QTest::newRow("lower-case marker") << "lower.txt" << table.toLower() << 0.4;
  QTest::newRow("upper-case extension") << "UPPER.TXT" << table << 0.6;
  QTest::newRow("other text") << "notes.txt" << QByteArray("just some notes\n") << 0.4;
  // The content holds no marker, so the extension alone decides. The value lies between the 0.4 of
  // unmarked text and the 0.6 of marked text.
  QTest::newRow("ctbl, not read") << "table.ctbl" << QByteArray("anything") << 0.55;
  QTest::newRow("cxml, not read") << "scale.cxml" << QByteArray("anything") << 0.55;
  // The marker does not help a file whose extension the reader does not handle.
  QTest::newRow("other extension") << "table.csv" << table << 0.0;
  // An empty name tells confidence() to write no file and to ask about a path that does not exist.
  QTest::newRow("missing file") << "" << QByteArray() << 0.0;
}

void qOrvexColorsReaderTest::confidence()
{
  QFETCH(QString, name);
  QFETCH(QByteArray, content);
  QFETCH(double, expected);
  // Only the last extension counts: the .ctbl in the middle of this name must not raise the
  // confidence above 0.
  QString path = this->Folder.filePath("missing.ctbl.csv");
  if (!name.isEmpty())
  {
    path = this->Folder.filePath(name);
    QVERIFY(WriteFile(path, content));
  }
  qOrvexColorsReader reader;
  QCOMPARE(reader.canLoadFileConfidence(path), expected);
}

void qOrvexColorsReaderTest::loadingATableGivesOneColorNode()
{
  const QString path = this->Folder.filePath("Organs.ctbl");
  QVERIFY(WriteFile(path, QByteArray(Marker) + "\n0 Background 0 0 0 0\n1 liver 200 100 50 255\n"));
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkOrvexColorLogic> logic;
  // The logic needs the scene before loading, because the test looks up the new node there.
  logic->SetKivoScene(scene);
  qOrvexColorsReader reader(logic);

  QVERIFY(reader.load({ { "fileName", path } }));
  QCOMPARE(reader.loadedNodes().size(), 1);
  // The reader reports node IDs, not pointers. The cast gives null for a node of another class,
  // which the next check catches.
  auto* node = vtkKivoColorNode::SafeDownCast(scene->GetNodeByID(reader.loadedNodes()[0].toUtf8()));
  QVERIFY(node);
  // The node is named after the file without its extension: Organs.ctbl gives Organs.
  QCOMPARE(QString(node->GetName()), QString("Organs"));
  QCOMPARE(QString(node->GetColorName(1)), QString("liver"));
}

void qOrvexColorsReaderTest::loadingRefusedFiles_data()
{
  // Both rows load the same text file; they differ only in whether the reader has a logic at all.
  QTest::addColumn<bool>("withLogic");
  QTest::newRow("not a colour table") << true;
  QTest::newRow("no colour logic") << false;
}

void qOrvexColorsReaderTest::loadingRefusedFiles()
{
  QFETCH(bool, withLogic);
  const QString path = this->Folder.filePath("letter.txt");
  QVERIFY(WriteFile(path, "Dear reader,\nthis is no colour table.\n"));
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkOrvexColorLogic> logic;
  logic->SetKivoScene(scene);
  // With a null logic, load() has to return false instead of using the pointer.
  qOrvexColorsReader reader(withLogic ? logic.Get() : nullptr);
  // Counted after the logic got the scene, so that only nodes left behind by the refused load can
  // change the number.
  const int nodes = scene->GetNumberOfNodes();
  QVERIFY(!reader.load({ { "fileName", path } }));
  QVERIFY(reader.loadedNodes().isEmpty());
  QCOMPARE(scene->GetNumberOfNodes(), nodes);
}

QTEST_GUILESS_MAIN(qOrvexColorsReaderTest)
#include "qOrvexColorsReaderTest.moc"
