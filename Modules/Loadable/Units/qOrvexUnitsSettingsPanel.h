#ifndef qOrvexUnitsSettingsPanel_h
#define qOrvexUnitsSettingsPanel_h

#include "qOrvexUnitsModuleExport.h"

#include "ctkSettingsPanel.h"
#include "ctkVTKObject.h"

class qOrvexUnitsSettingsPanelPrivate;
class vtkOrvexUnitsLogic;

/// The "Units" page of the settings dialog: one section per quantity whose unit the selection
/// node of the application scene names, showing the precision, or with "Show advanced options"
/// every display property of the unit. Each section's values are bound to the user settings
/// keys "<quantity>/id", "/prefix", "/suffix", "/precision", "/minimum", "/maximum",
/// "/coefficient" and "/offset"; the values stored there win over the unit's defaults when the
/// section first gets its unit node.
class Q_ORVEX_UNITS_MODULE_EXPORT qOrvexUnitsSettingsPanel : public ctkSettingsPanel
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(QStringList quantities READ quantities WRITE setQuantities NOTIFY quantitiesChanged)

public:
  typedef ctkSettingsPanel Superclass;
  explicit qOrvexUnitsSettingsPanel(QWidget* parent = nullptr);
  ~qOrvexUnitsSettingsPanel() override;

  /// The page follows the scene of the logic; the sections list the logic's presets.
  void setUnitsLogic(vtkOrvexUnitsLogic* logic);

  /// The lower-case quantities that have a section, in alphabetical order.
  QStringList quantities() const;

Q_SIGNALS:
  void quantitiesChanged(QStringList);

protected Q_SLOTS:
  void onUnitsLogicModified();
  /// Adds a section for each listed quantity that has none; sections are never removed.
  void setQuantities(QStringList quantities);
  /// Makes the unit node the selection node names current in each quantity's section.
  void updateFromSelectionNode();
  void showAll(bool showAll);

private Q_SLOTS:
  /// While the scene closes or imports, its unit nodes are reset, merged and renamed, and the
  /// section selectors rebuilt: what the sections go through meanwhile must not reach the
  /// settings, nor take a section's unit node away.
  void onSceneStateStarted();
  void onSceneStateEnded();

protected:
  QScopedPointer<qOrvexUnitsSettingsPanelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexUnitsSettingsPanel);
  Q_DISABLE_COPY(qOrvexUnitsSettingsPanel);
};

#endif
