// File helpers shared by the scene library tests: small files, folder listings and scenes
// saved and read back.

#ifndef vtkKivoTestingFiles_h
#define vtkKivoTestingFiles_h

#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"
#include "vtkKivoStorableNode.h"
#include "vtkKivoStorageNode.h"

#include <vtkNew.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <string>

/// Writes \a content to the file \a name in \a folder; returns its full path.
inline std::string WriteFile(const QTemporaryDir& folder, const char* name,
                             const QByteArray& content)
{
  QString path = QDir(folder.path()).filePath(name);
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(content);
  return path.toStdString();
}

inline QByteArray ReadFile(const std::string& path)
{
  QFile file(QString::fromStdString(path));
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

/// Every file and folder below \a folder (hidden ones too), relative to it and sorted.
inline QStringList FilesBelow(const QString& folder)
{
  QStringList files;
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    files << QDir(folder).relativeFilePath(it.next());
  }
  files.sort();
  return files;
}

/// Saves \a scene, whose root directory is \a folder, and reads it into \a read: as the
/// bundle "<baseName>.kvb", or as the scene file "<baseName>.kivo" after the data of
/// \a storable was written to \a dataFileName by its default storage node. Neither may
/// report a message. Failures are reported through QTest: callers check
/// QTest::currentTestFailed().
inline void SaveAndReadScene(vtkKivoScene* scene, vtkKivoScene* read, const QString& folder,
                             const QString& baseName, bool bundle, vtkKivoStorableNode* storable,
                             const char* dataFileName)
{
  vtkNew<vtkKivoMessageCollection> messages;
  if (bundle)
  {
    QString bundleName = QDir(folder).filePath(baseName + ".kvb");
    QVERIFY(scene->WriteToKVB(bundleName.toUtf8().constData(), nullptr, messages));
    QVERIFY(read->ReadFromKVB(bundleName.toUtf8().constData(), true, messages));
  }
  else
  {
    QVERIFY(storable->AddDefaultStorageNode(dataFileName));
    QCOMPARE(storable->GetStorageNode()->WriteData(storable), 1);
    QString sceneFile = QDir(folder).filePath(baseName + ".kivo");
    QCOMPARE(scene->Commit(sceneFile.toUtf8().constData(), messages), 1);
    read->SetURL(sceneFile.toUtf8().constData());
    read->SetRootDirectory(folder.toUtf8().constData());
    QCOMPARE(read->Connect(messages), 1);
  }
  QVERIFY2(messages->GetNumberOfMessages() == 0, messages->GetAllMessagesAsString().c_str());
}

#endif
