#ifndef qOrvexSettingsModulesPanel_h
#define qOrvexSettingsModulesPanel_h

#include "qOrvexBaseQTGUIExport.h"

#include "ctkSettingsPanel.h"

class qOrvexSettingsModulesPanelPrivate;

/// The "Modules" page of the settings dialog: which kinds of modules are skipped at start-up,
/// whether hidden modules are listed, the temporary folder, additional module folders, the
/// modules never to load, the module shown first and the ordered favourite modules.
///
/// The modules to ignore are kept in "Modules/IgnoreModules" of the revision settings without
/// the names only the command line's "--modules-to-ignore" asked for, while the factory manager
/// gets them all.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexSettingsModulesPanel : public ctkSettingsPanel
{
  Q_OBJECT
  Q_PROPERTY(QStringList modulesToAlwaysIgnore READ modulesToAlwaysIgnore WRITE
               setModulesToAlwaysIgnore NOTIFY modulesToAlwaysIgnoreChanged)

public:
  typedef ctkSettingsPanel Superclass;
  explicit qOrvexSettingsModulesPanel(QWidget* parent = nullptr);
  ~qOrvexSettingsModulesPanel() override;

  QStringList modulesToAlwaysIgnore() const;

public Q_SLOTS:
  void setModulesToAlwaysIgnore(const QStringList& modulesNames);

Q_SIGNALS:
  void modulesToAlwaysIgnoreChanged(const QStringList& modulesNames);
  void favoriteModulesChanged();

protected Q_SLOTS:
  void onHomeModuleChanged(const QString& moduleName);
  void onTemporaryPathChanged(const QString& path);
  /// Rebuilds the modules menus of the main window's module selectors with the new state.
  void onShowHiddenModulesChanged(bool show);
  void onAdditionalModulePathsChanged();
  void onAddModulesAdditionalPathClicked();
  void onRemoveModulesAdditionalPathClicked();

protected:
  QScopedPointer<qOrvexSettingsModulesPanelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSettingsModulesPanel);
  Q_DISABLE_COPY(qOrvexSettingsModulesPanel);
};

#endif
