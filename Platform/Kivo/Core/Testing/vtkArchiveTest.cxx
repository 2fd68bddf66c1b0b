/*
 * Zips, inspects and extracts archives in temporary folders, and checks that vtkArchive refuses
 * the unsafe, unreadable or oversized ones. Before a test runs, init swaps VTK's output window for
 * one that stores its messages, and cleanup puts the old one back, so tests can count and read the
 * errors a call reports. The refusal tests with rows come in pairs: the slot ending in _data fills
 * a table, and the slot of the same name fetches one row per run. The small builders at the top
 * describe archive entries, which helpers then write out as real archives.
 */
#include "vtkArchive.h"

#include "vtkKivoTestingArchives.h"
#include "vtkKivoTestingFiles.h"

#include <vtkLogger.h>
#include <vtkNew.h>
#include <vtkOutputWindow.h>
#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

namespace
{
/// Collects what VTK would print, so expected errors stay out of the test output.
class vtkKivoCapturingOutputWindow : public vtkOutputWindow
{
public:
  static vtkKivoCapturingOutputWindow* New()
  {
    VTK_STANDARD_NEW_BODY(vtkKivoCapturingOutputWindow);
  }
  vtkTypeMacro(vtkKivoCapturingOutputWindow, vtkOutputWindow);
  // Keeps one element per call, so the size of Texts is the number of messages. Null becomes an
  // empty string because a std::string must not be built from a null pointer.
  void DisplayText(const char* text) override { this->Texts.emplace_back(text ? text : ""); }
  std::vector<std::string> Texts;
};

ArchiveEntry File(const std::string& path, const std::string& content = "data")
{
  return { path, AE_IFREG, content, "" };
}
ArchiveEntry Folder(const std::string& path)
{
  return { path, AE_IFDIR, "", "" };
}
ArchiveEntry Symlink(const std::string& path, const std::string& target)
{
  return { path, AE_IFLNK, "", target };
}
// Has the regular file type, as File does; the filled last field, the link target, is what sets it
// apart.
ArchiveEntry Hardlink(const std::string& path, const std::string& target)
{
  return { path, AE_IFREG, "", target };
}
} // namespace

// Row values travel through QVariant, so addColumn and QFETCH need these types declared first, at
// global scope.
Q_DECLARE_METATYPE(std::vector<ArchiveEntry>)
Q_DECLARE_METATYPE(std::vector<DeclaredEntry>)

class vtkArchiveTest : public QObject
{
  Q_OBJECT

private slots:
  // Qt Test calls init and cleanup around each test function, and around each row of one with
  // data, so every row starts with an empty Texts.
  void init();
  void cleanup();
  void zipAndUnzipRoundTrip();
  void linksStayingInsideAreExtracted();
  void hostileArchivesAreRefused_data();
  void hostileArchivesAreRefused();
  void unreadableArchivesAreRefused();
  void archivesLargerThanTheFreeSpaceAreRefused_data();
  void archivesLargerThanTheFreeSpaceAreRefused();

private:
  vtkSmartPointer<vtkKivoCapturingOutputWindow> Output;
  // Holds a reference, so the replaced window stays alive until cleanup hands it back.
  vtkSmartPointer<vtkOutputWindow> PreviousOutput;
  vtkLogger::Verbosity PreviousVerbosity = vtkLogger::VERBOSITY_INFO;
};

//----------------------------------------------------------------------------
void vtkArchiveTest::init()
{
  // Errors are expected here; the captured texts are checked instead of printed.
  this->PreviousVerbosity = vtkLogger::GetCurrentVerbosityCutoff();
  // The cutoff is saved before this line; read afterwards, it could no longer tell cleanup what to
  // restore.
  vtkLogger::SetStderrVerbosity(vtkLogger::VERBOSITY_OFF);
  this->PreviousOutput = vtkOutputWindow::GetInstance();
  this->Output = vtkSmartPointer<vtkKivoCapturingOutputWindow>::New();
  vtkOutputWindow::SetInstance(this->Output);
}

void vtkArchiveTest::cleanup()
{
  vtkOutputWindow::SetInstance(this->PreviousOutput);
  vtkLogger::SetStderrVerbosity(this->PreviousVerbosity);
}

//----------------------------------------------------------------------------
void vtkArchiveTest::zipAndUnzipRoundTrip()
{
  // Removes the folder when it leaves scope, also when a failed check returns early.
  QTemporaryDir work;
  QDir root(work.path());
  QVERIFY(root.mkpath("source/Data/Deeper"));
  QFile a(root.filePath("source/Scene.kivo"));
  QVERIFY(a.open(QIODevice::WriteOnly));
  a.write("<Kivo/>");
  a.close();
  QByteArray big(300 * 1024, 'x'); // more than one read block
  // A zero byte inside the data shows that the content is handled by length: treated as a C
  // string, it would end after 1000 bytes.
  big[1000] = '\0';
  QFile b(root.filePath("source/Data/Deeper/volume.raw"));
  QVERIFY(b.open(QIODevice::WriteOnly));
  b.write(big);
  b.close();
  // A folder without files has to survive the round trip through an entry of its own.
  QVERIFY(root.mkpath("source/Empty"));

  QString zip = root.filePath("bundle.kvb");
  QVERIFY(vtkArchive::Zip(zip.toUtf8().constData(), root.filePath("source").toUtf8().constData()));
  // An empty name means that no entry is unsafe.
  QCOMPARE(QString::fromStdString(vtkArchive::GetUnsafeEntry(zip.toUtf8().constData())), QString());
  // Neither target nor target/new exists yet, so extraction has to create both levels.
  QString target = root.filePath("target/new");
  QVERIFY(vtkArchive::UnZip(zip.toUtf8().constData(), target.toUtf8().constData()));
  // Paths are relative to the zipped folder: no entry starts with source/.
  QCOMPARE(FilesBelow(target),
           (QStringList{ "Data", "Data/Deeper", "Data/Deeper/volume.raw", "Empty", "Scene.kivo" }));
  QFile read(QDir(target).filePath("Data/Deeper/volume.raw"));
  QVERIFY(read.open(QIODevice::ReadOnly));
  QCOMPARE(read.readAll(), big);
  // Success must be silent, since the refusal tests rely on exact message counts.
  QVERIFY(this->Output->Texts.empty());
}

//----------------------------------------------------------------------------
void vtkArchiveTest::linksStayingInsideAreExtracted()
{
  QTemporaryDir work;
  QString zip = QDir(work.path()).filePath("links.zip");
  // The target of top contains "..", yet a/../a/b.txt resolves to a/b.txt inside the folder.
  // Refusing every link with ".." in it would break this case.
  QVERIFY(WriteArchive(zip, { Folder("a/"), File("a/b.txt", "inside"), Symlink("a/link", "b.txt"),
                              Symlink("top", "a/../a/b.txt") }));
  QString target = QDir(work.path()).filePath("out");
  QVERIFY(vtkArchive::UnZip(zip.toUtf8().constData(), target.toUtf8().constData()));
  QFile linked(QDir(target).filePath("top"));
  QVERIFY(linked.open(QIODevice::ReadOnly));
  QCOMPARE(linked.readAll(), QByteArray("inside"));
  // The entry must come out as a link, not as a copy of the file it names.
  QVERIFY(QFileInfo(QDir(target).filePath("a/link")).isSymLink());
}

//----------------------------------------------------------------------------
void vtkArchiveTest::hostileArchivesAreRefused_data()
{
  // Values in a row follow the order of these columns. The last one is the exact name
  // GetUnsafeEntry has to return.
  QTest::addColumn<std::vector<ArchiveEntry>>("entries");
  QTest::addColumn<bool>("tar");
  QTest::addColumn<QString>("unsafeEntry");
  const std::string outside = "escaped.txt";
  QTest::newRow("absolute path") << std::vector<ArchiveEntry>{
    File("good.txt"), File("/tmp/kivo-archive-test-absolute.txt")
  } << false << "/tmp/kivo-archive-test-absolute.txt";
  // sub goes one level down and the two ".." go two up, so the file would land one level above the
  // target folder.
  QTest::newRow("parent folder component")
    << std::vector<ArchiveEntry>{ File("good.txt"), File("sub/../../" + outside) } << false
    << QString::fromStdString("sub/../../" + outside);
  QTest::newRow("symbolic link to an absolute path")
    << std::vector<ArchiveEntry>{ Symlink("etc", "/etc") } << false << "etc";
  // From a/, the first ".." reaches the target folder and the second leaves it.
  QTest::newRow("symbolic link climbing out")
    << std::vector<ArchiveEntry>{ Folder("a/"), Symlink("a/up", "../..") } << false << "a/up";
  // The link itself is reported, before the file that would be written through it.
  QTest::newRow("file written through a link that leaves")
    << std::vector<ArchiveEntry>{ Symlink("out", ".."), File("out/" + outside) } << false << "out";
  // a/b/l points two levels up from a/b, which is the target folder itself and therefore allowed.
  // Read as text, a/b/l/.. is a/b, but once l is followed it is the parent of the target folder.
  // So m is the unsafe entry, and only resolving links through earlier links finds it.
  QTest::newRow("chained links leaving only when followed")
    << std::vector<ArchiveEntry>{ Folder("a/"), Folder("a/b/"), Symlink("a/b/l", "../.."),
                                  Symlink("m", "a/b/l/..") }
    << false << "m";
  QTest::newRow("hard link to a file outside")
    << std::vector<ArchiveEntry>{ File("good.txt"), Hardlink("copy", "../" + outside) } << true
    << "copy";
}

void vtkArchiveTest::hostileArchivesAreRefused()
{
  QFETCH(std::vector<ArchiveEntry>, entries);
  QFETCH(bool, tar);
  QFETCH(QString, unsafeEntry);
  QTemporaryDir work;
  QDir root(work.path());
  // The target lies three levels below the temporary folder, so the rows that climb one level out
  // would still write inside it, where FilesBelow can find the file.
  QVERIFY(root.mkpath("nested/deeper"));
  QString archive = root.filePath("nested/hostile.zip");
  QVERIFY(WriteArchive(archive, entries, tar));
  // Taken after the archive is written, so the archive is in both lists. Several rows put a good
  // entry before the unsafe one; equal lists prove that it was not extracted either, so all
  // entries must be checked before the first is written.
  const QStringList before = FilesBelow(work.path());

  QCOMPARE(QString::fromStdString(vtkArchive::GetUnsafeEntry(archive.toUtf8().constData())),
           unsafeEntry);
  QString target = root.filePath("nested/deeper/target");
  QVERIFY(!vtkArchive::UnZip(archive.toUtf8().constData(), target.toUtf8().constData()));
  // Counts both calls above: GetUnsafeEntry reports by its return value only, and UnZip adds
  // exactly one message.
  QCOMPARE(this->Output->Texts.size(), size_t(1));
  QVERIFY(QString::fromStdString(this->Output->Texts[0]).contains("unsafe entry"));
  // Nothing was written, neither inside nor outside the target folder.
  QCOMPARE(FilesBelow(work.path()), before);
  // An absolute path lies outside the temporary folder, so the comparison above cannot notice it.
  QVERIFY(!QFile::exists("/tmp/kivo-archive-test-absolute.txt"));
}

//----------------------------------------------------------------------------
void vtkArchiveTest::unreadableArchivesAreRefused()
{
  QTemporaryDir work;
  QString text = QDir(work.path()).filePath("plain.kvb");
  QFile file(text);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("this is not an archive");
  file.close();
  QString target = QDir(work.path()).filePath("out");
  // Refused by extraction itself, not for its size.
  QVERIFY(vtkArchive::HasSpaceToExtract(text.toUtf8().constData(), target.toUtf8().constData()));
  QVERIFY(!vtkArchive::UnZip(text.toUtf8().constData(), target.toUtf8().constData()));
  QVERIFY(!vtkArchive::UnZip(QDir(work.path()).filePath("missing.zip").toUtf8().constData(),
                             target.toUtf8().constData()));
  // One message for each failed UnZip, none from HasSpaceToExtract. The failing Zip comes after
  // this count and is not part of it.
  QCOMPARE(this->Output->Texts.size(), size_t(2));
  // A refused archive must not leave even an empty target folder behind.
  QVERIFY(!QFileInfo::exists(target));
  QVERIFY(!vtkArchive::Zip(QDir(work.path()).filePath("x.zip").toUtf8().constData(),
                           QDir(work.path()).filePath("no-folder").toUtf8().constData()));
}

//----------------------------------------------------------------------------
void vtkArchiveTest::archivesLargerThanTheFreeSpaceAreRefused_data()
{
  QTest::addColumn<std::vector<DeclaredEntry>>("entries");
  QTest::addColumn<QString>("reason");
  const QByteArray text("small");
  const QByteArray zeros(1000 * 1000, '\0');
  // Larger than any disk: refused from the declared sizes, before anything is written.
  QTest::newRow("one entry declaring more than the free space")
    << std::vector<DeclaredEntry>{ { "a.txt", text, std::uint64_t(1) << 60 } } << "free space";
  // The sum is 3 * 2^59, about 1.7e18 bytes, which still fits in 64 bits and does not wrap round
  // to a small number.
  QTest::newRow("entries declaring more than the free space together")
    << std::vector<DeclaredEntry>{ { "a.txt", text, std::uint64_t(1) << 59 },
                                   { "b.txt", text, std::uint64_t(1) << 59 },
                                   { "c.txt", text, std::uint64_t(1) << 59 } }
    << "free space";
  // A small declaration hiding much more data: extraction stops at the declared size.
  QTest::newRow("entry growing past its declared size")
    << std::vector<DeclaredEntry>{ { "bomb.raw", zeros, 4 } } << "larger than declared";
}

void vtkArchiveTest::archivesLargerThanTheFreeSpaceAreRefused()
{
  QFETCH(std::vector<DeclaredEntry>, entries);
  QFETCH(QString, reason);
  QTemporaryDir work;
  QString zip = QDir(work.path()).filePath("large.zip");
  QVERIFY(WriteZipDeclaringSizes(zip, entries));
  QString target = QDir(work.path()).filePath("out");
  // Only the rows refused for free space fail this check. bomb.raw declares 4 bytes, so it passes
  // here and is stopped during extraction instead.
  QCOMPARE(vtkArchive::HasSpaceToExtract(zip.toUtf8().constData(), target.toUtf8().constData()),
           reason != "free space");
  QVERIFY(!vtkArchive::UnZip(zip.toUtf8().constData(), target.toUtf8().constData()));
  QCOMPARE(this->Output->Texts.size(), size_t(1));
  QVERIFY2(QString::fromStdString(this->Output->Texts[0]).contains(reason),
           this->Output->Texts[0].c_str());
  // No file holds more than its entry declared.
  for (const DeclaredEntry& entry : entries)
  {
    QFileInfo extracted(QDir(target).filePath(QString::fromStdString(entry.Path)));
    // The file may be absent or cut short: for bomb.raw, anything up to 4 of its 1000000 bytes is
    // accepted.
    QVERIFY(!extracted.exists() || std::uint64_t(extracted.size()) <= entry.DeclaredSize);
  }
  // A zip whose declarations are true is extracted whole.
  std::vector<DeclaredEntry> honest = entries;
  // Works on a copy with each size set to the real content length, so the refusal above is shown
  // to come from the declaration and not from the content.
  for (DeclaredEntry& entry : honest)
  {
    entry.DeclaredSize = std::uint64_t(entry.Content.size());
  }
  QVERIFY(WriteZipDeclaringSizes(zip, honest));
  // Uses the same target folder again, so whatever the refused run left there must be replaced,
  // not added to.
  QVERIFY(vtkArchive::UnZip(zip.toUtf8().constData(), target.toUtf8().constData()));
  QCOMPARE(QFileInfo(QDir(target).filePath(QString::fromStdString(entries[0].Path))).size(),
           qint64(entries[0].Content.size()));
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(vtkArchiveTest)
#include "vtkArchiveTest.moc"
