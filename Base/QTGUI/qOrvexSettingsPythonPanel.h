#ifndef qOrvexSettingsPythonPanel_h
#define qOrvexSettingsPythonPanel_h

#include "qOrvexBaseQTGUIExport.h"

#include "ctkSettingsPanel.h"

class qOrvexSettingsPythonPanelPrivate;

/// The "Python" page of the settings dialog: the program that edits .py files (with a history
/// of the programs applied), whether the console lives in a dock widget (taken when the main
/// window is built), the console's font and the lowest log level echoed into the console. The
/// font and the level reach the application's console as soon as they change, stored values
/// while the page is built. Without a Python console the page binds nothing.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexSettingsPythonPanel : public ctkSettingsPanel
{
  Q_OBJECT
  /// The name of a log level ("None", "Error", "Warning", "Info", "Debug"); a name of no
  /// level, compared exactly, selects "Warning".
  Q_PROPERTY(QString consoleLogLevel READ consoleLogLevel WRITE setConsoleLogLevel NOTIFY
               consoleLogLevelChanged)

public:
  typedef ctkSettingsPanel Superclass;
  explicit qOrvexSettingsPythonPanel(QWidget* parent = nullptr);
  ~qOrvexSettingsPythonPanel() override;

  QString consoleLogLevel() const;

public Q_SLOTS:
  void setConsoleLogLevel(const QString& levelStr);
  /// Adds a non-empty editor path to the editor history, then applies as every page does.
  void applySettings() override;
  void onFontChanged(const QFont& font);
  void onConsoleLogLevelChanged(const QString& levelStr);

Q_SIGNALS:
  void consoleLogLevelChanged(const QString&);

protected:
  QScopedPointer<qOrvexSettingsPythonPanelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSettingsPythonPanel);
  Q_DISABLE_COPY(qOrvexSettingsPythonPanel);
};

#endif
