/*
 * Checks the cache manager's settings, size accounting and clearing on real files in temporary
 * folders, and then who keeps the manager alive. Event recorders and error counters attached to
 * the objects show how often a call notifies or complains, so the point at which each is attached
 * decides what it counts. Links from the cache to files outside it recur, because neither
 * measuring nor clearing may reach through them.
 */
#include "vtkCacheManager.h"

#include "vtkDataIOManager.h"
#include "vtkKivoScene.h"
#include "vtkKivoTestingNodes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Creates missing parent folders first. A failed check returns only from this helper: the test is
// marked as failed, but its body runs on. The file is closed on return, so its full size is on
// disk for the caller.
void WriteBytes(const QString& path, qint64 size)
{
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QVERIFY(file.write(QByteArray(static_cast<int>(size), 'x')) == size);
}

// Files are written in bytes, while the manager's limits and sizes are in these units.
const qint64 MB = 1024 * 1024;
} // namespace

class vtkCacheManagerTest : public QObject
{
  Q_OBJECT

private slots:
  void settingsFireOnlyOnChange();
  void sizeAndFilesFollowTheFolder();
  void clearingEmptiesOnlyTheFolder();
  void clearingRefusesTheHomeFolder();
  void sceneAndDataIOManagerHoldTheManagers();
};

//----------------------------------------------------------------------------
void vtkCacheManagerTest::settingsFireOnlyOnChange()
{
  QTemporaryDir folder;
  vtkNew<vtkCacheManager> cache;
  QCOMPARE(cache->GetRemoteCacheDirectory(), "");
  QCOMPARE(cache->GetRemoteCacheLimit(), 200);
  QCOMPARE(cache->GetRemoteCacheFreeBufferSize(), 10);
  QCOMPARE(cache->GetEnableForceRedownload(), 0);

  vtkKivoEventRecorder events;
  events.Observe(cache, vtkCommand::ModifiedEvent);
  QString cacheFolder = QDir(folder.path()).filePath("new/cache");
  // The trailing slash has to be dropped and the missing folders created by the setter.
  cache->SetRemoteCacheDirectory((cacheFolder + "/").toUtf8().constData());
  QVERIFY(QFileInfo(cacheFolder).isDir());
  QCOMPARE(QString(cache->GetRemoteCacheDirectory()), cacheFolder);
  cache->SetRemoteCacheLimit(500);
  cache->SetRemoteCacheFreeBufferSize(20);
  cache->SetEnableForceRedownload(1);
  // One event for each of the four setters; creating the folder adds none.
  QCOMPARE(events.Count(vtkCommand::ModifiedEvent), 4);

  // A settings page writes the values back while it refreshes: nothing fires.
  cache->SetRemoteCacheDirectory(cacheFolder.toUtf8().constData());
  cache->SetRemoteCacheLimit(500);
  cache->SetRemoteCacheFreeBufferSize(20);
  cache->SetEnableForceRedownload(1);
  // The two checks only measure, so they must not notify either.
  cache->CacheSizeCheck();
  cache->FreeCacheBufferCheck();
  QCOMPARE(events.Count(vtkCommand::ModifiedEvent), 4);
}

//----------------------------------------------------------------------------
void vtkCacheManagerTest::sizeAndFilesFollowTheFolder()
{
  QTemporaryDir folder;
  QString cacheFolder = QDir(folder.path()).filePath("cache");
  WriteBytes(cacheFolder + "/b.nrrd", MB);
  WriteBytes(cacheFolder + "/sub/a.nrrd", MB / 2);
  // A link to a large file outside the cache is not part of the cache.
  WriteBytes(folder.path() + "/outside.bin", 4 * MB);
  // Were the link followed, the size would be 5.5 instead of 1.5.
  QVERIFY(QFile::link(folder.path() + "/outside.bin", cacheFolder + "/link.bin"));

  vtkNew<vtkCacheManager> cache;
  cache->SetRemoteCacheDirectory(cacheFolder.toUtf8().constData());
  cache->SetRemoteCacheLimit(2);
  cache->SetRemoteCacheFreeBufferSize(1);
  // 1 + 0.5 = 1.5 is within the limit of 2, which leaves 0.5.
  QCOMPARE(cache->CacheSizeCheck(), 1);
  QCOMPARE(cache->GetCurrentCacheSize(), 1.5f);
  QCOMPARE(cache->GetFreeCacheSpaceRemaining(), 0.5f);
  // Only 0.5 remains where a buffer of 1 is asked for, so this check fails although the limit is
  // kept.
  QCOMPARE(cache->FreeCacheBufferCheck(), 0);
  // Full paths in sorted order, including subfolders and without link.bin.
  std::vector<std::string> expected{ (cacheFolder + "/b.nrrd").toStdString(),
                                     (cacheFolder + "/sub/a.nrrd").toStdString() };
  QCOMPARE(cache->GetCachedFiles(), expected);

  cache->SetRemoteCacheLimit(1);
  QCOMPARE(cache->CacheSizeCheck(), 0);
  // 1 - 1.5: the remainder goes below zero and is not cut off there.
  QCOMPARE(cache->GetFreeCacheSpaceRemaining(), -0.5f);
}

//----------------------------------------------------------------------------
void vtkCacheManagerTest::clearingEmptiesOnlyTheFolder()
{
  QTemporaryDir folder;
  QString cacheFolder = QDir(folder.path()).filePath("cache");
  QString keptFolder = QDir(folder.path()).filePath("kept");
  WriteBytes(cacheFolder + "/one.txt", 10);
  WriteBytes(cacheFolder + "/deep/er/two.txt", 10);
  WriteBytes(keptFolder + "/precious.txt", 10);
  // Clearing has to remove the links themselves and leave the folder and the file they point to.
  QVERIFY(QFile::link(keptFolder, cacheFolder + "/linked-folder"));
  QVERIFY(QFile::link(keptFolder + "/precious.txt", cacheFolder + "/linked-file"));

  vtkNew<vtkCacheManager> cache;
  cache->SetRemoteCacheDirectory(cacheFolder.toUtf8().constData());
  vtkKivoEventRecorder events;
  // Attached after the folder is set, so only the event of ClearCache is counted.
  events.Observe(cache, vtkCommand::ModifiedEvent);
  cache->ClearCache();
  QCOMPARE(events.Count(vtkCommand::ModifiedEvent), 1);
  QVERIFY(QFileInfo(cacheFolder).isDir());
  // Hidden and System entries are listed too, so a left-over dot file or broken link would also be
  // noticed.
  QVERIFY(QDir(cacheFolder)
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden)
            .isEmpty());
  QVERIFY(QFile::exists(keptFolder + "/precious.txt"));
  QVERIFY(cache->GetCachedFiles().empty());
  QCOMPARE(cache->GetCurrentCacheSize(), 0.0f);
}

//----------------------------------------------------------------------------
void vtkCacheManagerTest::clearingRefusesTheHomeFolder()
{
  QTemporaryDir home;
  QByteArray previousHome = qgetenv("HOME");
  // A temporary folder plays the home folder, so the real one is never the one being cleared.
  qputenv("HOME", home.path().toUtf8());
  WriteBytes(home.path() + "/settings.ini", 10);

  vtkNew<vtkCacheManager> cache;
  // The second spelling names the same folder once "sub/.." is resolved, so comparing the raw text
  // would miss it.
  for (const QString& path : { home.path(), home.path() + "/sub/.." })
  {
    cache->SetRemoteCacheDirectory(path.toUtf8().constData());
    // A new counter in each pass, attached after the folder is set, so the single message must
    // come from ClearCache.
    vtkKivoErrorCounter errors(cache);
    cache->ClearCache();
    QCOMPARE(errors.Messages.size(), size_t(1));
    QVERIFY(QFile::exists(home.path() + "/settings.ini"));
  }
  // With no folder set there is nothing to clear, which is worth a warning but not an error.
  vtkNew<vtkCacheManager> unset;
  vtkKivoErrorCounter warnings(unset, vtkCommand::WarningEvent);
  unset->ClearCache();
  QCOMPARE(warnings.Messages.size(), size_t(1));
  qputenv("HOME", previousHome);
}

//----------------------------------------------------------------------------
void vtkCacheManagerTest::sceneAndDataIOManagerHoldTheManagers()
{
  vtkNew<vtkKivoScene> scene;
  QVERIFY(!scene->GetCacheManager());
  QVERIFY(!scene->GetDataIOManager());
  // Does not keep the manager alive, and turns null when the last owner lets go.
  vtkWeakPointer<vtkCacheManager> weakCache;
  {
    vtkNew<vtkCacheManager> cache;
    vtkNew<vtkDataIOManager> io;
    weakCache = cache.GetPointer();
    vtkKivoEventRecorder events;
    events.Observe(io, vtkCommand::ModifiedEvent);
    io->SetCacheManager(cache);
    // Setting the same manager again changes nothing, hence the single event.
    io->SetCacheManager(cache);
    QCOMPARE(events.Count(vtkCommand::ModifiedEvent), 1);
    scene->SetCacheManager(cache);
    scene->SetDataIOManager(io);
  }
  // The local references ended with the block, so the scene and the data IO manager are now the
  // only owners.
  QVERIFY(weakCache);
  QCOMPARE(scene->GetCacheManager(), weakCache.GetPointer());
  QCOMPARE(scene->GetDataIOManager()->GetCacheManager(), weakCache.GetPointer());
  // The data IO manager still holds the cache manager here. Only when the next line releases it do
  // both go.
  scene->SetCacheManager(nullptr);
  scene->SetDataIOManager(nullptr);
  QVERIFY(!weakCache);
}

QTEST_APPLESS_MAIN(vtkCacheManagerTest)
#include "vtkCacheManagerTest.moc"
