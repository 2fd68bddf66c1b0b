#ifndef ctkHistogram_h
#define ctkHistogram_h

#include "CTKWidgetsExport.h"

#include "ctkTransferFunction.h"

/// The counts of values of some data in bins over its range, seen as a
/// transfer function: one control point per bin, its value the bin's count,
/// maxValue() the highest count. Computed by build(), never edited by users.
class CTKWIDGETS_EXPORT ctkHistogram : public ctkTransferFunction
{
  Q_OBJECT

public:
  explicit ctkHistogram(QObject* parent = nullptr);
  ~ctkHistogram() override;

  /// Bins are drawn side by side, not blended.
  bool isDiscrete() const override;
  bool isEditable() const override;

  /// Counts the data into the bins, then emits changed().
  virtual void build() = 0;

private:
  Q_DISABLE_COPY(ctkHistogram);
};

#endif
