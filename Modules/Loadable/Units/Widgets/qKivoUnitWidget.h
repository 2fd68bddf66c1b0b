#ifndef qKivoUnitWidget_h
#define qKivoUnitWidget_h

#include "qOrvexUnitsModuleWidgetsExport.h"

#include "qKivoWidget.h"

#include "ctkVTKObject.h"

class qKivoUnitWidgetPrivate;
class vtkKivoNode;

/// Edits the properties of one unit node: name, quantity, prefix, suffix, precision, minimum,
/// maximum, display coefficient and offset. A preset list (the unit nodes of the widget's scene
/// whose "Quantity" attribute is the edited quantity) copies everything but the name from a
/// preset into the edited node.
///
/// The setters write to the node; the editors follow the node through its modified event. A
/// refresh from the node never writes to it, though the change signals still fire.
class Q_ORVEX_UNITS_MODULE_WIDGETS_EXPORT qKivoUnitWidget : public qKivoWidget
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
  Q_PROPERTY(QString quantity READ quantity WRITE setQuantity NOTIFY quantityChanged)
  Q_PROPERTY(QString prefix READ prefix WRITE setPrefix NOTIFY prefixChanged)
  Q_PROPERTY(QString suffix READ suffix WRITE setSuffix NOTIFY suffixChanged)
  Q_PROPERTY(int precision READ precision WRITE setPrecision NOTIFY precisionChanged)
  Q_PROPERTY(double minimum READ minimum WRITE setMinimum NOTIFY minimumChanged)
  Q_PROPERTY(double maximum READ maximum WRITE setMaximum NOTIFY maximumChanged)
  Q_PROPERTY(double coefficient READ coefficient WRITE setCoefficient NOTIFY coefficientChanged)
  Q_PROPERTY(double offset READ offset WRITE setOffset NOTIFY offsetChanged)
  Q_PROPERTY(
    UnitProperties displayedProperties READ displayedProperties WRITE setDisplayedProperties)
  Q_PROPERTY(UnitProperties editableProperties READ editableProperties WRITE setEditableProperties)

public:
  typedef qKivoWidget Superclass;
  explicit qKivoUnitWidget(QWidget* parent = nullptr);
  ~qKivoUnitWidget() override;

  enum UnitProperty
  {
    None = 0x0,
    Preset = 0x1,
    Name = 0x2,
    Quantity = 0x4,
    Precision = 0x8,
    Prefix = 0x10,
    Suffix = 0x20,
    Minimum = 0x40,
    Maximum = 0x80,
    Coefficient = 0x100,
    Offset = 0x200,
    All = 0xFFF
  };
  Q_ENUM(UnitProperty)
  Q_DECLARE_FLAGS(UnitProperties, UnitProperty)
  Q_FLAG(UnitProperties)

  /// The edited unit node; null when none is set or it was deleted.
  Q_INVOKABLE vtkKivoNode* currentNode() const;

  QString name() const;
  QString quantity() const;
  QString prefix() const;
  QString suffix() const;
  int precision() const;
  double minimum() const;
  double maximum() const;
  double coefficient() const;
  double offset() const;

  UnitProperties displayedProperties() const;
  UnitProperties editableProperties() const;

  /// Stores the scene (whose unit nodes are the presets) and refreshes the editors.
  void setKivoScene(vtkKivoScene* scene) override;

public Q_SLOTS:
  /// Edits \a unitNode; a node that is not a unit node counts as none.
  void setCurrentNode(vtkKivoNode* unitNode);

  void setName(const QString& name);
  void setQuantity(const QString& quantity);
  /// Also shown by the minimum and maximum editors, with or without node.
  void setPrefix(const QString& prefix);
  /// Also shown by the minimum and maximum editors, with or without node.
  void setSuffix(const QString& suffix);
  /// Also the decimals of the four value editors, with or without node.
  void setPrecision(int precision);
  void setMinimum(double minimum);
  void setMaximum(double maximum);
  void setCoefficient(double coefficient);
  void setOffset(double offset);

  /// Copies quantity, prefix, suffix, precision, range, coefficient and offset from the preset
  /// into the edited node in one modification; nothing for a null preset or without node.
  void setUnitFromPreset(vtkKivoNode* presetNode);

  void setDisplayedProperties(UnitProperties properties);
  void setEditableProperties(UnitProperties properties);

Q_SIGNALS:
  void nameChanged(QString);
  void quantityChanged(QString);
  void prefixChanged(QString);
  void suffixChanged(QString);
  void precisionChanged(int);
  void minimumChanged(double);
  void maximumChanged(double);
  void coefficientChanged(double);
  void offsetChanged(double);

protected Q_SLOTS:
  void updateWidgetFromNode();
  /// The edited node is going away: the widget goes on without node.
  void onNodeDeleted();

protected:
  QScopedPointer<qKivoUnitWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoUnitWidget);
  Q_DISABLE_COPY(qKivoUnitWidget);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(qKivoUnitWidget::UnitProperties)

#endif
