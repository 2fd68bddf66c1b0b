#ifndef qKivoVolumeThresholdWidget_h
#define qKivoVolumeThresholdWidget_h

#include "qKivoVolumeWidget.h"

class qKivoVolumeThresholdWidgetPrivate;

/// Edits the intensity threshold of a scalar volume's display node: a mode box (Auto: the
/// node computes the thresholds; Manual; Off: no thresholding) and a two-handle range widget
/// for the lower and upper threshold. Moving a handle in Auto or Off switches to Manual and
/// keeps the moved values. With thresholding off the handles span the display scalar range.
/// Defaults: disabled until a volume with a scalar display node is set, Auto shown.
class QKIVOWIDGETS_EXPORT qKivoVolumeThresholdWidget : public qKivoVolumeWidget
{
  Q_OBJECT
  Q_PROPERTY(int autoThreshold READ autoThreshold WRITE setAutoThreshold)
  Q_PROPERTY(double lowerThreshold READ lowerThreshold WRITE setLowerThreshold)
  Q_PROPERTY(double upperThreshold READ upperThreshold WRITE setUpperThreshold)
  Q_PROPERTY(double lowerThresholdBound READ lowerThresholdBound WRITE setLowerThresholdBound)
  Q_PROPERTY(double upperThresholdBound READ upperThresholdBound WRITE setUpperThresholdBound)

public:
  typedef qKivoVolumeWidget Superclass;
  explicit qKivoVolumeThresholdWidget(QWidget* parent = nullptr);
  ~qKivoVolumeThresholdWidget() override;

  enum ControlMode
  {
    Auto = 0,
    Manual = 1,
    Off = 2
  };
  Q_ENUM(ControlMode)

  /// Writes the node's flags for \a mode (nothing without a display node); the mode box
  /// follows at the node's next refresh.
  void setAutoThreshold(ControlMode mode);
  /// The mode box's index.
  int autoThreshold() const;
  /// Whether Off is shown.
  bool isOff() const;

  /// The range widget's handles.
  double lowerThreshold() const;
  double upperThreshold() const;
  /// The range widget's bounds.
  double lowerThresholdBound() const;
  double upperThresholdBound() const;

  /// The range widget's bounds, without the decimals and steps that follow from them.
  void setMinimum(double min);
  void setMaximum(double max);

public Q_SLOTS:
  void setAutoThreshold(int mode);
  void setLowerThreshold(double lower);
  void setUpperThreshold(double upper);
  /// Writes both to the display node in one batch; a write that changes something switches to
  /// Manual and is announced with the thresholds the node then holds.
  void setThreshold(double lower, double upper);
  void setLowerThresholdBound(double min);
  void setUpperThresholdBound(double max);
  void setThresholdBounds(double min, double max);

Q_SIGNALS:
  void thresholdValuesChanged(double lowerThreshold, double upperThreshold);
  /// When either of the node's flags changes, with the requested mode.
  void autoThresholdValueChanged(int value);

protected Q_SLOTS:
  /// Mode from the flags; with thresholding on the bounds only grow, with it off the handles
  /// span the display scalar range.
  void updateWidgetFromKivoDisplayNode() override;

private:
  Q_DECLARE_PRIVATE(qKivoVolumeThresholdWidget);
  Q_DISABLE_COPY(qKivoVolumeThresholdWidget);
};

#endif
