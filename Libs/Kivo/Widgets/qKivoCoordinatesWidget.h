#ifndef qKivoCoordinatesWidget_h
#define qKivoCoordinatesWidget_h

#include "qKivoWidgetsExport.h"

#include <ctkCoordinatesWidget.h>

class vtkKivoScene;
class qKivoCoordinatesWidgetPrivate;

/// A row of coordinate spin boxes that shows values in the scene's unit for
/// its quantity, like qKivoSpinBox; prefix and suffix go to every coordinate.
/// Unlike the spin box it leaves its enabled state alone when the scene
/// changes, and announces scene and quantity changes.
/// Defaults: no quantity, no scene, unit-aware properties Prefix, Suffix,
/// Precision, MinimumValue and MaximumValue.
class QKIVOWIDGETS_EXPORT qKivoCoordinatesWidget : public ctkCoordinatesWidget
{
  Q_OBJECT
  Q_PROPERTY(QString quantity READ quantity WRITE setQuantity NOTIFY quantityChanged)
  Q_PROPERTY(
    UnitAwareProperties unitAwareProperties READ unitAwareProperties WRITE setUnitAwareProperties)

public:
  typedef ctkCoordinatesWidget Superclass;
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

  explicit qKivoCoordinatesWidget(QWidget* parent = nullptr);
  ~qKivoCoordinatesWidget() override;

  QString quantity() const;
  UnitAwareProperties unitAwareProperties() const;
  Q_INVOKABLE vtkKivoScene* kivoScene() const;

public Q_SLOTS:
  /// Follows the units of \a scene; nothing happens when it is the current
  /// scene.
  virtual void setKivoScene(vtkKivoScene* scene);
  /// Applies the unit of \a baseName when it differs from the current one.
  void setQuantity(const QString& baseName);
  /// Takes effect at the next unit update.
  void setUnitAwareProperties(UnitAwareProperties properties);

Q_SIGNALS:
  void kivoSceneChanged(vtkKivoScene* scene);
  void quantityChanged(const QString& quantity);

protected Q_SLOTS:
  void updateWidgetFromUnitNode();

protected:
  QScopedPointer<qKivoCoordinatesWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoCoordinatesWidget);
  Q_DISABLE_COPY(qKivoCoordinatesWidget);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(qKivoCoordinatesWidget::UnitAwareProperties)

#endif
