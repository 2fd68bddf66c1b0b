#ifndef qOrvexSegmentationsNodeWriter_h
#define qOrvexSegmentationsNodeWriter_h

#include "qOrvexSegmentationsModuleExport.h"

#include "qOrvexNodeWriter.h"

/// Writes segmentation nodes ("SegmentationFile") through their segmentation storage node:
/// the generic node writer, which first hands the storage node the save property
/// "cropToMinimumExtent" (false when absent), so that the written labelmap holds only the
/// segments' bounding box when it is true. The flag stays on the storage node.
class Q_ORVEX_SEGMENTATIONS_MODULE_EXPORT qOrvexSegmentationsNodeWriter : public qOrvexNodeWriter
{
  Q_OBJECT

public:
  typedef qOrvexNodeWriter Superclass;
  explicit qOrvexSegmentationsNodeWriter(QObject* parent = nullptr);
  ~qOrvexSegmentationsNodeWriter() override;

  /// A new qOrvexSegmentationsNodeWriterOptionsWidget with the compression box shown, owned by
  /// the caller.
  qOrvexIOOptions* options() const override;

  /// False, without a message, for a node that is no segmentation node.
  bool write(const qOrvexIO::IOProperties& properties) override;

private:
  Q_DISABLE_COPY(qOrvexSegmentationsNodeWriter);
};

#endif
