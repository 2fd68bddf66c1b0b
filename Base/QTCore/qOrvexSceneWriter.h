#ifndef qOrvexSceneWriter_h
#define qOrvexSceneWriter_h

#include "qOrvexFileWriter.h"

class vtkKivoStorableNode;

/// Writer of the scene, file type "SceneFile", chosen by the file name:
/// - "*.kivo": the scene file. Data is written where the scene file will find it: nodes
///   without a file (or whose file is gone) get a new file next to it; nodes modified since
///   their data was read or written are written again, into their own file when the scene is
///   saved again to its own file and that file lies in the scene's folder, else into a new
///   file next to the scene file (files of other scenes are never changed); the files of
///   unmodified nodes are left alone. A "screenShot" image is stored beside it as
///   "<scene>.png";
/// - "*.kvb", "*.zip", "*.xar": a zipped bundle with every node's data and the screenshot as
///   thumbnail, written by the scene library;
/// - any other name: a folder holding "<folder name>.kivo" and every node's data in "Data/".
///   Files of another scene in that folder are kept: the new ones get names of their own.
/// New files never replace existing ones. If a data file cannot be written the scene file is
/// not written and the save fails, naming the node and the file. After a plain or folder save
/// the scene's file and root directory are the saved ones; a failed save leaves them, the
/// nodes' file names and their modified state as they were.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexSceneWriter : public qOrvexFileWriter
{
  Q_OBJECT

public:
  typedef qOrvexFileWriter Superclass;
  explicit qOrvexSceneWriter(QObject* parent = nullptr);
  ~qOrvexSceneWriter() override;

  QString description() const override;
  qOrvexIO::IOFileType fileType() const override;
  /// True for a scene.
  bool canWriteObject(vtkObject* object) const override;
  /// "Kivo Scene (.kivo)", "Kivo Bundle (.kvb)" and "Kivo Data Folder (*)".
  QStringList extensions(vtkObject* object) const override;
  bool write(const qOrvexIO::IOProperties& properties) override;

private:
  /// Writes the scene file and the data that must go with it (all of it with \a allData) into
  /// \a dataFolder.
  bool writeScene(const QString& sceneFileName, const QString& dataFolder, bool allData,
                  const QImage& screenShot);
  /// Writes the node's data into the file, which becomes the node's; reports a failure.
  bool writeData(vtkKivoStorableNode* node, const QString& fileName);

  Q_DISABLE_COPY(qOrvexSceneWriter);
};

#endif
