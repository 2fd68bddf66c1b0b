#ifndef qOrvexSceneWriter_h
#define qOrvexSceneWriter_h

#include "qOrvexFileWriter.h"

/// Writer of the scene, file type "SceneFile", chosen by the file name:
/// - "*.kivo": the scene file; nodes whose data has no file yet get one next to it (existing
///   files are not touched); a "screenShot" image is stored beside it as "<scene>.png";
/// - "*.kvb", "*.zip", "*.xar": a zipped bundle with every node's data and the screenshot as
///   thumbnail, written by the scene library;
/// - any other name: a folder holding "<folder name>.kivo" and every node's data in "Data/".
/// After a plain or folder save the scene's file and root directory are the saved ones.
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
  /// Writes the scene file; the data of the storable nodes that have no file yet (all of
  /// them with \a allData) go to \a dataFolder.
  bool writeScene(const QString& sceneFileName, const QString& dataFolder, bool allData,
                  const QImage& screenShot);

  Q_DISABLE_COPY(qOrvexSceneWriter);
};

#endif
