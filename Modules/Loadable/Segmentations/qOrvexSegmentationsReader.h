#ifndef qOrvexSegmentationsReader_h
#define qOrvexSegmentationsReader_h

#include "qOrvexSegmentationsModuleExport.h"

#include "qOrvexFileReader.h"

class qOrvexSegmentationsReaderPrivate;
class vtkOrvexSegmentationsModuleLogic;

/// Reads "SegmentationFile" files into one new segmentation node: segmentation files (NRRD with
/// segment fields, VTK multi-block, NIfTI and Analyze label maps) through the Segmentations
/// logic, and STL and OBJ meshes as one segment holding the mesh as its closed surface.
///
/// Load properties: "fileName" and "name" (each a text or a list of one text; the name of the
/// mesh segment, or of the node of a segmentation file), "autoOpacities" (true by default) and
/// "colorNodeID" (a colour table handed to the logic); the last two concern segmentation files
/// only. A plain NRRD file is claimed above the volume reader only when its header starts a
/// segment list ("Segment0_ID:=" within its first 800 characters).
class Q_ORVEX_SEGMENTATIONS_MODULE_EXPORT qOrvexSegmentationsReader : public qOrvexFileReader
{
  Q_OBJECT

public:
  typedef qOrvexFileReader Superclass;
  /// Holds a reference to \a logic, which may be null.
  explicit qOrvexSegmentationsReader(vtkOrvexSegmentationsModuleLogic* logic = nullptr,
                                     QObject* parent = nullptr);
  ~qOrvexSegmentationsReader() override;

  vtkOrvexSegmentationsModuleLogic* segmentationsLogic() const;
  void setSegmentationsLogic(vtkOrvexSegmentationsModuleLogic* logic);

  QString description() const override;
  qOrvexIO::IOFileType fileType() const override;
  /// A new qOrvexSegmentationsIOOptionsWidget on the reader's scene, owned by the caller.
  qOrvexIOOptions* options() const override;
  QStringList extensions() const override;

  /// The base confidence; for a plain ".nrrd" or ".nhdr" file 0.6 when the start of its
  /// header names a first segment, else 0.4.
  double canLoadFileConfidence(const QString& file) const override;

  /// True when a new segmentation node was made; `loadedNodes()` then holds its ID, else it
  /// is empty and the scene is as it was. Without a logic, or with a list of several file
  /// names or names, false with a warning.
  bool load(const qOrvexIO::IOProperties& properties) override;

protected:
  QScopedPointer<qOrvexSegmentationsReaderPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSegmentationsReader);
  Q_DISABLE_COPY(qOrvexSegmentationsReader);
};

#endif
