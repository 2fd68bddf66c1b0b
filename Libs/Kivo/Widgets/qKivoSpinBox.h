#ifndef qKivoSpinBox_h
#define qKivoSpinBox_h

#include "qKivoWidgetsExport.h"

#include <ctkDoubleSpinBox.h>

class vtkKivoScene;
class qKivoSpinBoxPrivate;

/// A double spin box that shows values in the scene's unit for its quantity
/// ("length", "time", ...): the scene's selection node names the unit node,
/// whose prefix, suffix, precision, range and display scaling are applied as
/// the unit-aware properties select, again whenever the selection node
/// reports a unit change. Without a scene, a selection node or a unit the
/// spin box keeps its own settings.
/// Defaults: no quantity, no scene, unit-aware properties Prefix, Suffix,
/// Precision, MinimumValue and MaximumValue.
class QKIVOWIDGETS_EXPORT qKivoSpinBox : public ctkDoubleSpinBox
{
  Q_OBJECT
  Q_PROPERTY(QString quantity READ quantity WRITE setQuantity)
  Q_PROPERTY(
    UnitAwareProperties unitAwareProperties READ unitAwareProperties WRITE setUnitAwareProperties)

public:
  typedef ctkDoubleSpinBox Superclass;
  enum UnitAwareProperty
  {
    None = 0x00,
    Prefix = 0x01,
    Suffix = 0x02,
    Precision = 0x04,
    MinimumValue = 0x08,
    MaximumValue = 0x10,
    Scaling = 0x20
  };
  Q_DECLARE_FLAGS(UnitAwareProperties, UnitAwareProperty)
  Q_FLAG(UnitAwareProperties)

  explicit qKivoSpinBox(QWidget* parent = nullptr);
  ~qKivoSpinBox() override;

  QString quantity() const;
  UnitAwareProperties unitAwareProperties() const;
  Q_INVOKABLE vtkKivoScene* kivoScene() const;

public Q_SLOTS:
  /// Follows the units of \a scene and enables the spin box exactly when a
  /// scene is set; nothing happens when it is the current scene.
  virtual void setKivoScene(vtkKivoScene* scene);
  /// Applies the unit of \a baseName when it differs from the current one.
  void setQuantity(const QString& baseName);
  /// Takes effect at the next unit update.
  void setUnitAwareProperties(UnitAwareProperties properties);

protected Q_SLOTS:
  void updateWidgetFromUnitNode();

protected:
  QScopedPointer<qKivoSpinBoxPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSpinBox);
  Q_DISABLE_COPY(qKivoSpinBox);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(qKivoSpinBox::UnitAwareProperties)

#endif
