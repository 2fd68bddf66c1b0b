#ifndef qKivoSliderWidget_h
#define qKivoSliderWidget_h

#include "qKivoWidgetsExport.h"

#include <ctkSliderWidget.h>

class vtkKivoScene;
class qKivoSliderWidgetPrivate;

/// A slider with spin box that shows values in the scene's unit for its
/// quantity, like qKivoSpinBox. With Precision it also keeps the single step
/// at one hundredth of the closest power of ten of the displayed range, and
/// the range setters re-apply the unit so that the step follows the range.
/// Defaults: no quantity, no scene, unit-aware properties Prefix, Suffix,
/// Precision and Scaling, horizontal slider.
class QKIVOWIDGETS_EXPORT qKivoSliderWidget : public ctkSliderWidget
{
  Q_OBJECT
  Q_PROPERTY(QString quantity READ quantity WRITE setQuantity)
  Q_PROPERTY(
    UnitAwareProperties unitAwareProperties READ unitAwareProperties WRITE setUnitAwareProperties)
  Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)

public:
  typedef ctkSliderWidget Superclass;
  enum UnitAwareProperty
  {
    None = 0x00,
    Prefix = 0x01,
    Suffix = 0x02,
    Precision = 0x04,
    MinimumValue = 0x08,
    MaximumValue = 0x10,
    Scaling = 0x20,
    All = Prefix | Suffix | Precision | MinimumValue | MaximumValue | Scaling
  };
  Q_DECLARE_FLAGS(UnitAwareProperties, UnitAwareProperty)
  Q_FLAG(UnitAwareProperties)

  explicit qKivoSliderWidget(QWidget* parent = nullptr);
  ~qKivoSliderWidget() override;

  QString quantity() const;
  UnitAwareProperties unitAwareProperties() const;
  Q_INVOKABLE vtkKivoScene* kivoScene() const;

  /// The inner slider's orientation.
  Qt::Orientation orientation() const;

  /// The base setters, then, with Precision, the unit applied again.
  void setMinimum(double minimum) override;
  void setMaximum(double maximum) override;
  void setRange(double minimum, double maximum) override;

public Q_SLOTS:
  /// Follows the units of \a scene and enables the widget exactly when a
  /// scene is set; nothing happens when it is the current scene.
  virtual void setKivoScene(vtkKivoScene* scene);
  /// Applies the unit of \a baseName when it differs from the current one.
  void setQuantity(const QString& baseName);
  /// Takes effect at the next unit update.
  void setUnitAwareProperties(UnitAwareProperties properties);
  void setOrientation(Qt::Orientation orientation);

protected Q_SLOTS:
  void updateWidgetFromUnitNode();

protected:
  QScopedPointer<qKivoSliderWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSliderWidget);
  Q_DISABLE_COPY(qKivoSliderWidget);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(qKivoSliderWidget::UnitAwareProperties)

#endif
