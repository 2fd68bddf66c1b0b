#ifndef qOrvexSegmentationsNodeWriterOptionsWidget_h
#define qOrvexSegmentationsNodeWriterOptionsWidget_h

#include "qOrvexSegmentationsModuleExport.h"

#include "qOrvexNodeWriterOptionsWidget.h"

class qOrvexSegmentationsNodeWriterOptionsWidgetPrivate;

/// Save options of segmentation nodes: the node writer's compression controls and a
/// "Crop to minimum extent" box ("cropToMinimumExtent"), which starts from the flag of the
/// node's segmentation storage node and is absent until the box changes.
class Q_ORVEX_SEGMENTATIONS_MODULE_EXPORT qOrvexSegmentationsNodeWriterOptionsWidget
  : public qOrvexNodeWriterOptionsWidget
{
  Q_OBJECT

public:
  typedef qOrvexNodeWriterOptionsWidget Superclass;
  explicit qOrvexSegmentationsNodeWriterOptionsWidget(QWidget* parent = nullptr);
  ~qOrvexSegmentationsNodeWriterOptionsWidget() override;

public Q_SLOTS:
  /// Shows the crop flag of the node's segmentation storage node, then binds the node.
  void setObject(vtkObject* object) override;
  /// Stores "cropToMinimumExtent".
  virtual void setCropToMinimumExtent(bool crop);

private:
  Q_DECLARE_PRIVATE_D(qOrvexIOOptions::d_ptr, qOrvexSegmentationsNodeWriterOptionsWidget);
  Q_DISABLE_COPY(qOrvexSegmentationsNodeWriterOptionsWidget);
};

#endif
