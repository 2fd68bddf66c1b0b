#ifndef qOrvexSettingsDeveloperPanel_h
#define qOrvexSettingsDeveloperPanel_h

#include "qOrvexBaseQTGUIExport.h"

#include "ctkSettingsPanel.h"

class qOrvexSettingsDeveloperPanelPrivate;

/// The "Developer" page of the settings dialog: developer mode, keeping the data files of
/// command-line module runs, the delay of self-test messages (ms, default 750) and a button that
/// starts the user-interface designer. The page only stores the keys; their readers take them
/// from the settings when they need them. "QtTesting/Enabled" is kept though its box is hidden.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexSettingsDeveloperPanel : public ctkSettingsPanel
{
  Q_OBJECT

public:
  typedef ctkSettingsPanel Superclass;
  explicit qOrvexSettingsDeveloperPanel(QWidget* parent = nullptr);
  ~qOrvexSettingsDeveloperPanel() override;

public Q_SLOTS:
  /// The settings kit stores the choices; these are the places to react to them.
  void enableDeveloperMode(bool value);
  void preserveCLIModuleDataFiles(bool value);
  void enableQtTesting(bool value);

protected:
  QScopedPointer<qOrvexSettingsDeveloperPanelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSettingsDeveloperPanel);
  Q_DISABLE_COPY(qOrvexSettingsDeveloperPanel);
};

#endif
