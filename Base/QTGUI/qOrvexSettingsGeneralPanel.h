#ifndef qOrvexSettingsGeneralPanel_h
#define qOrvexSettingsGeneralPanel_h

#include "qOrvexBaseQTGUIExport.h"

#include "ctkSettingsPanel.h"

class qOrvexSettingsGeneralPanelPrivate;

/// The "General" page of the settings dialog: the default scene folder (stored relative to the
/// application home when it lies inside), the splash screen, the restart, exit and scene-close
/// confirmations, the documentation address templates, the language and the length of the
/// recent-files menu. It shows the user's start-up script and opens it for editing, creating it
/// from a commented template when it does not exist yet.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexSettingsGeneralPanel : public ctkSettingsPanel
{
  Q_OBJECT

public:
  typedef ctkSettingsPanel Superclass;
  explicit qOrvexSettingsGeneralPanel(QWidget* parent = nullptr);
  ~qOrvexSettingsGeneralPanel() override;

public Q_SLOTS:
  void setDefaultScenePath(const QString& path);
  /// Creates the start-up script when it is missing, then opens it in the "Python/Editor"
  /// program, or with the desktop's handler when no program is set.
  void openOrvexRCFile();
  void updateAutoUpdateApplicationFromManager();

protected:
  QScopedPointer<qOrvexSettingsGeneralPanelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSettingsGeneralPanel);
  Q_DISABLE_COPY(qOrvexSettingsGeneralPanel);
};

#endif
