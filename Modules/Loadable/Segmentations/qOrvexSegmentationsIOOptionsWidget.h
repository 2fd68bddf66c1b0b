#ifndef qOrvexSegmentationsIOOptionsWidget_h
#define qOrvexSegmentationsIOOptionsWidget_h

#include "qOrvexSegmentationsModuleExport.h"

#include "qOrvexIOOptionsWidget.h"

class qOrvexSegmentationsIOOptionsWidgetPrivate;

/// Load options of segmentation files, in one row that wraps when the dialog is narrow:
/// automatic segment opacities ("autoOpacities") and a colour table of the scene
/// ("colorNodeID", empty for none). A new editor starts from the stored setting
/// "Segmentations/AutoOpacities" when there is one (and then holds "autoOpacities"), else
/// checked without the property; "colorNodeID" is absent until a control changes.
class Q_ORVEX_SEGMENTATIONS_MODULE_EXPORT qOrvexSegmentationsIOOptionsWidget
  : public qOrvexIOOptionsWidget
{
  Q_OBJECT

public:
  typedef qOrvexIOOptionsWidget Superclass;
  explicit qOrvexSegmentationsIOOptionsWidget(QWidget* parent = nullptr);
  ~qOrvexSegmentationsIOOptionsWidget() override;

protected Q_SLOTS:
  /// Writes both controls into the properties.
  void updateProperties();

private:
  Q_DECLARE_PRIVATE_D(qOrvexIOOptions::d_ptr, qOrvexSegmentationsIOOptionsWidget);
  Q_DISABLE_COPY(qOrvexSegmentationsIOOptionsWidget);
};

#endif
