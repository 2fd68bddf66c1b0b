#ifndef ctkVTKHistogram_h
#define ctkVTKHistogram_h

#include "CTKVTKWidgetsExport.h"

#include "ctkHistogram.h"

class ctkVTKHistogramPrivate;
class vtkDataArray;

/// The histogram of one component of a VTK data array. build() counts the component's finite
/// values into numberOfBins() equal bins over their range; integer arrays get no more bins than
/// integers in the range, so that a count of max - min + 1 gives one bin per integer. Bin i
/// starts at position min + i * width; its count is the point's value. An array with no value
/// gives no bin, one whose values are all equal one bin.
/// Defaults: no array, component 0, 256 bins.
class CTKVTKWIDGETS_EXPORT ctkVTKHistogram : public ctkHistogram
{
  Q_OBJECT

public:
  explicit ctkVTKHistogram(QObject* parent = nullptr);
  ~ctkVTKHistogram() override;

  /// A new array drops the bins of the previous one (and emits changed()) until build().
  void setDataArray(vtkDataArray* array);
  vtkDataArray* dataArray() const;
  void setComponent(int component);
  int component() const;
  /// Counts below 1 count as 1.
  void setNumberOfBins(int count);
  int numberOfBins() const;

  void build() override;

  /// The bins built.
  int count() const override;
  void range(qreal& minRange, qreal& maxRange) const override;
  /// The lowest and highest count of a bin.
  QVariant minValue() const override;
  QVariant maxValue() const override;
  ctkControlPoint* controlPoint(int index) const override;
  /// The count of the bin holding \a position, 0 outside the range.
  QVariant value(qreal position) const override;

protected:
  QScopedPointer<ctkVTKHistogramPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkVTKHistogram);
  Q_DISABLE_COPY(ctkVTKHistogram);
};

#endif
