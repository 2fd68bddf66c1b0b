#ifndef qOrvexVolumesReader_h
#define qOrvexVolumesReader_h

#include "qOrvexVolumesModuleWidgetsExport.h"

#include "qOrvexFileReader.h"

class qOrvexVolumesReaderPrivate;
class vtkOrvexVolumesLogic;

/// Reads image files ("VolumeFile") into new volume nodes through the Volumes logic: one file,
/// or a numbered series of 2D images given by one of them. The properties of a load:
/// "fileName" (a text or a list of one), "name" (same; default the file name up to its first
/// dot), "labelmap", "center", "singleFile", "autoWindowLevel" and "discardOrientation" (the
/// bits of the logic's options word, all false by default), "fileNames" (the files that make
/// up the volume), "colorNodeID" (colour node of the new volume's display node) and "show"
/// (true by default: the new volume becomes the active volume, or active label map, shown in
/// every slice view).
class Q_ORVEX_VOLUMES_MODULE_WIDGETS_EXPORT qOrvexVolumesReader : public qOrvexFileReader
{
  Q_OBJECT

public:
  typedef qOrvexFileReader Superclass;
  explicit qOrvexVolumesReader(QObject* parent = nullptr);
  /// Holds a reference to \a logic.
  explicit qOrvexVolumesReader(vtkOrvexVolumesLogic* logic, QObject* parent = nullptr);
  ~qOrvexVolumesReader() override;

  vtkOrvexVolumesLogic* logic() const;
  void setLogic(vtkOrvexVolumesLogic* logic);

  QString description() const override;
  qOrvexIO::IOFileType fileType() const override;
  /// A new qOrvexVolumesIOOptionsWidget on the reader's scene, owned by the caller.
  qOrvexIOOptions* options() const override;
  QStringList extensions() const override;

  /// True when the logic made a volume node of the file. Without a logic, or with a list of
  /// several file names or names (the IO manager loads such lists file by file), nothing is
  /// read and false is returned with a warning.
  bool load(const qOrvexIO::IOProperties& properties) override;

  /// Folds the first numbered series of 2D images (or one-slice DICOM files) of the list into
  /// its first file: the other members leave the list, \a archetypeFileInfo is that file and
  /// "singleFile" becomes false. Files that hold several slices each are never folded, since
  /// only their first would be read. False, with nothing changed, when there is no series.
  bool examineFileInfoList(QFileInfoList& fileInfoList, QFileInfo& archetypeFileInfo,
                           qOrvexIO::IOProperties& ioProperties) const override;

protected:
  QScopedPointer<qOrvexVolumesReaderPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexVolumesReader);
  Q_DISABLE_COPY(qOrvexVolumesReader);
};

#endif
