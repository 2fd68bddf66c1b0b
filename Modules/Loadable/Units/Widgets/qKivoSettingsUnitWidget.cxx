/*
 * Joins a unit node selector to a unit editor and keeps only that link going. A change of the
 * selector's current node goes straight to the editor's setCurrentNode(), so the owner picks the
 * edited node by driving the selector. The units logic is remembered just to notice a change and
 * to find the scene of presets.
 */
#include "qKivoSettingsUnitWidget.h"
#include "ui_qKivoSettingsUnitWidget.h"

#include "vtkOrvexUnitsLogic.h"

#include <vtkWeakPointer.h>

class qKivoSettingsUnitWidgetPrivate : public Ui_qKivoSettingsUnitWidget
{
public:
  /// Not owned; weak, so that a logic deleted first reads as none.
  vtkWeakPointer<vtkOrvexUnitsLogic> Logic;
};

//----------------------------------------------------------------------------
qKivoSettingsUnitWidget::qKivoSettingsUnitWidget(QWidget* parentWidget)
  : Superclass(parentWidget)
  , d_ptr(new qKivoSettingsUnitWidgetPrivate)
{
  Q_D(qKivoSettingsUnitWidget);
  d->setupUi(this);
  connect(d->UnitNodeComboBox, SIGNAL(currentNodeChanged(vtkKivoNode*)), d->UnitInfoWidget,
          SLOT(setCurrentNode(vtkKivoNode*)));
  // Hiding the selector does not stop its signals: a node set through unitComboBox() still reaches
  // the editor.
  d->UnitLabel->setVisible(false);
  d->UnitNodeComboBox->setVisible(false);
}

//----------------------------------------------------------------------------
qKivoSettingsUnitWidget::~qKivoSettingsUnitWidget() = default;

//----------------------------------------------------------------------------
void qKivoSettingsUnitWidget::setUnitsLogic(vtkOrvexUnitsLogic* logic)
{
  Q_D(qKivoSettingsUnitWidget);
  if (logic == d->Logic)
  {
    return;
  }
  d->Logic = logic;
  // Only the editor gets this scene; the selector's own scene is left to the owner.
  d->UnitInfoWidget->setKivoScene(logic ? logic->GetUnitsScene() : nullptr);
}

//----------------------------------------------------------------------------
qKivoNodeComboBox* qKivoSettingsUnitWidget::unitComboBox() const
{
  Q_D(const qKivoSettingsUnitWidget);
  return d->UnitNodeComboBox;
}

//----------------------------------------------------------------------------
qKivoUnitWidget* qKivoSettingsUnitWidget::unitWidget() const
{
  Q_D(const qKivoSettingsUnitWidget);
  return d->UnitInfoWidget;
}
