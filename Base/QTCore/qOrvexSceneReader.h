#ifndef qOrvexSceneReader_h
#define qOrvexSceneReader_h

#include "qOrvexFileReader.h"

/// Reader of plain scene files (".kivo"), file type "SceneFile". With "clear" the scene is
/// replaced, else the file's nodes are added to it; the scene's file and root directory become
/// the loaded file's. The loaded nodes are the nodes the file added. A file that cannot be
/// read leaves the scene, its file and its root directory as they were.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexSceneReader : public qOrvexFileReader
{
  Q_OBJECT

public:
  typedef qOrvexFileReader Superclass;
  explicit qOrvexSceneReader(QObject* parent = nullptr);
  ~qOrvexSceneReader() override;

  QString description() const override;
  qOrvexIO::IOFileType fileType() const override;
  QStringList extensions() const override;
  bool load(const qOrvexIO::IOProperties& properties) override;

private:
  Q_DISABLE_COPY(qOrvexSceneReader);
};

#endif
