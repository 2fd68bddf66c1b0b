#ifndef ctkSliderWidget_h
#define ctkSliderWidget_h

#include "CTKWidgetsExport.h"

#include <QSlider>
#include <QWidget>

class ctkDoubleSlider;
class ctkDoubleSpinBox;
class ctkPopupWidget;
class ctkSliderWidgetPrivate;
class ctkValueProxy;

/// A slider and a spin box showing the same value. The parts talk through
/// signals only, so callers may move them anywhere in the widget tree.
/// Defaults: range 0..99, single step 1, page step 10, 2 decimals, tracking on.
class CTKWIDGETS_EXPORT ctkSliderWidget : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged USER true)
  Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
  Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
  Q_PROPERTY(double singleStep READ singleStep WRITE setSingleStep)
  Q_PROPERTY(double pageStep READ pageStep WRITE setPageStep)
  Q_PROPERTY(int decimals READ decimals WRITE setDecimals NOTIFY decimalsChanged)
  Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
  Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
  Q_PROPERTY(double tickInterval READ tickInterval WRITE setTickInterval)
  Q_PROPERTY(QSlider::TickPosition tickPosition READ tickPosition WRITE setTickPosition)
  Q_PROPERTY(bool tracking READ hasTracking WRITE setTracking)
  Q_PROPERTY(bool spinBoxVisible READ isSpinBoxVisible WRITE setSpinBoxVisible)
  Q_PROPERTY(Qt::Alignment spinBoxAlignment READ spinBoxAlignment WRITE setSpinBoxAlignment)
  Q_PROPERTY(bool popupSlider READ hasPopupSlider WRITE setPopupSlider)
  Q_PROPERTY(
    SynchronizeSiblings synchronizeSiblings READ synchronizeSiblings WRITE setSynchronizeSiblings)
  Q_PROPERTY(bool invertedAppearance READ invertedAppearance WRITE setInvertedAppearance)
  Q_PROPERTY(bool invertedControls READ invertedControls WRITE setInvertedControls)

public:
  /// What slider widgets with the same parent and this flag share.
  enum SynchronizeSibling
  {
    NoSynchronize = 0x0,
    SynchronizeWidth = 0x1,   ///< the spin boxes get the width of the widest
    SynchronizeDecimals = 0x2 ///< decimals set on one are taken by all
  };
  Q_DECLARE_FLAGS(SynchronizeSiblings, SynchronizeSibling)
  Q_FLAG(SynchronizeSiblings)

  explicit ctkSliderWidget(QWidget* parent = nullptr);
  ~ctkSliderWidget() override;

  double value() const;

  double minimum() const;
  double maximum() const;
  virtual void setMinimum(double minimum);
  virtual void setMaximum(double maximum);
  /// Re-clamps the value (valueChanged is emitted when it moves).
  virtual void setRange(double minimum, double maximum);

  double singleStep() const;
  void setSingleStep(double step);
  double pageStep() const;
  void setPageStep(double step);
  int decimals() const;
  QString prefix() const;
  void setPrefix(const QString& prefix);
  QString suffix() const;
  void setSuffix(const QString& suffix);
  double tickInterval() const;
  void setTickInterval(double interval);
  QSlider::TickPosition tickPosition() const;
  void setTickPosition(QSlider::TickPosition position);
  bool hasTracking() const;
  void setTracking(bool enable);
  bool isSpinBoxVisible() const;
  Qt::Alignment spinBoxAlignment() const;
  void setSpinBoxAlignment(Qt::Alignment alignment);
  bool hasPopupSlider() const;
  /// On: the slider moves into a pop-up that opens under the spin box on hover.
  void setPopupSlider(bool popup);
  SynchronizeSiblings synchronizeSiblings() const;
  void setSynchronizeSiblings(SynchronizeSiblings flags);
  bool invertedAppearance() const;
  void setInvertedAppearance(bool inverted);
  bool invertedControls() const;
  void setInvertedControls(bool inverted);

  /// Display scaling on both parts; the value itself stays unscaled.
  void setValueProxy(ctkValueProxy* proxy);
  ctkValueProxy* valueProxy() const;

  ctkDoubleSlider* slider() const;
  ctkDoubleSpinBox* spinBox() const;
  /// The pop-up holding the slider while popupSlider is on, else null.
  ctkPopupWidget* popup() const;

public Q_SLOTS:
  /// Clamps and rounds to the decimals; emits valueChanged when it changes.
  void setValue(double value);
  /// Value 0 (clamped).
  void reset();
  void setDecimals(int decimals);
  void setSpinBoxVisible(bool visible);

Q_SIGNALS:
  /// With tracking off, emitted once when the handle is released.
  void valueChanged(double value);
  /// With tracking off, the value under the handle while it is dragged.
  void valueIsChanging(double value);
  void decimalsChanged(int decimals);

protected Q_SLOTS:
  void onSliderValueChanged(double sliderValue);
  void onSliderMoved(double sliderValue);
  void onSpinBoxValueChanged(double value);
  void onSpinBoxDecimalsChanged(int decimals);
  void onValueProxyModified();

protected:
  QScopedPointer<ctkSliderWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkSliderWidget);
  Q_DISABLE_COPY(ctkSliderWidget);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ctkSliderWidget::SynchronizeSiblings)

#endif
