#ifndef qKivoSettingsUnitWidget_h
#define qKivoSettingsUnitWidget_h

#include "qOrvexUnitsModuleWidgetsExport.h"

#include "ctkVTKObject.h"

#include <QWidget>

class qKivoNodeComboBox;
class qKivoSettingsUnitWidgetPrivate;
class qKivoUnitWidget;
class vtkOrvexUnitsLogic;

/// A unit node selector paired with a unit editor, as the Units settings page shows one per
/// quantity. The selector stays hidden: its owner decides through unitComboBox() which unit node
/// is edited. The units logic gives the editor its preset list.
class Q_ORVEX_UNITS_MODULE_WIDGETS_EXPORT qKivoSettingsUnitWidget : public QWidget
{
  Q_OBJECT
  QVTK_OBJECT

public:
  typedef QWidget Superclass;
  explicit qKivoSettingsUnitWidget(QWidget* parent = nullptr);
  ~qKivoSettingsUnitWidget() override;

  /// Gives the editor the logic's scene of presets; a null logic takes it away.
  virtual void setUnitsLogic(vtkOrvexUnitsLogic* logic);

  qKivoNodeComboBox* unitComboBox() const;
  qKivoUnitWidget* unitWidget() const;

protected:
  QScopedPointer<qKivoSettingsUnitWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSettingsUnitWidget);
  Q_DISABLE_COPY(qKivoSettingsUnitWidget);
};

#endif
