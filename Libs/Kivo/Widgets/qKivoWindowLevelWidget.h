#ifndef qKivoWindowLevelWidget_h
#define qKivoWindowLevelWidget_h

#include "qKivoVolumeWidget.h"

class qKivoWindowLevelWidgetPrivate;

/// Edits the window and level of a scalar volume's display node: a mode box (Auto, Manual,
/// Manual Min/Max), window and level spin boxes, a two-handle slider over the window and, in
/// Manual Min/Max, spin boxes for its lowest and highest intensity. The slider's bounds follow
/// the window and can be widened in the range popup. Any change the user makes in Auto
/// switches to Manual. window = maximumValue - minimumValue and
/// level = (maximumValue + minimumValue) / 2 at all times.
/// Defaults: disabled until a volume with a scalar display node is set, Auto shown.
class QKIVOWIDGETS_EXPORT qKivoWindowLevelWidget : public qKivoVolumeWidget
{
  Q_OBJECT
  Q_PROPERTY(ControlMode autoWindowLevel READ autoWindowLevel WRITE setAutoWindowLevel)
  Q_PROPERTY(double window READ window WRITE setWindow)
  Q_PROPERTY(double level READ level WRITE setLevel)
  Q_PROPERTY(double minimumValue READ minimumValue WRITE setMinimumValue)
  Q_PROPERTY(double maximumValue READ maximumValue WRITE setMaximumValue)
  Q_PROPERTY(double minimumBound READ minimumBound WRITE setMinimumBound)
  Q_PROPERTY(double maximumBound READ maximumBound WRITE setMaximumBound)

public:
  typedef qKivoVolumeWidget Superclass;
  explicit qKivoWindowLevelWidget(QWidget* parent = nullptr);
  ~qKivoWindowLevelWidget() override;

  enum ControlMode
  {
    Auto = 0,
    Manual = 1,
    ManualMinMax = 2
  };
  Q_ENUM(ControlMode)

  /// The mode box's index; an index outside the modes reads as Manual.
  ControlMode autoWindowLevel() const;
  /// Shows \a mode and writes the node's automatic flag (nothing without a display node).
  void setAutoWindowLevel(ControlMode mode);

  double window() const;
  double level() const;
  /// The slider's handles.
  double minimumValue() const;
  double maximumValue() const;
  /// The slider's bounds.
  double minimumBound() const;
  double maximumBound() const;

public Q_SLOTS:
  /// 0, 1 or 2; other values are ignored.
  void setAutoWindowLevel(int mode);
  void setWindow(double window);
  void setLevel(double level);
  /// Writes both to the display node in one batch; a write that changes something switches
  /// Auto to Manual and is announced.
  void setWindowLevel(double window, double level);
  void setMinMaxRangeValue(double min, double max);
  void setMinimumValue(double min);
  void setMaximumValue(double max);
  void setMinimumBound(double min);
  void setMaximumBound(double max);
  void setMinMaxBounds(double min, double max);

Q_SIGNALS:
  /// After a user change, with the requested values.
  void windowLevelValuesChanged(double window, double level);
  /// When the node's automatic flag changes: Auto, or Manual for both manual modes.
  void autoWindowLevelValueChanged(qKivoWindowLevelWidget::ControlMode value);

protected Q_SLOTS:
  /// Bounds from the node's window: 10 % beyond it, at least -600 to 600 for a window of 10 or
  /// more.
  void updateWidgetFromKivoVolumeNode() override;
  /// Values and mode from the node; the bounds only grow.
  void updateWidgetFromKivoDisplayNode() override;

private:
  Q_DECLARE_PRIVATE(qKivoWindowLevelWidget);
  Q_DISABLE_COPY(qKivoWindowLevelWidget);
};

#endif
