#ifndef ctkSettingsDialog_h
#define ctkSettingsDialog_h

#include "CTKWidgetsExport.h"

#include <QDialog>

class QSettings;
class ctkSettingsDialogPrivate;
class ctkSettingsPanel;

/// The settings window: a tree of page labels on the left, the current page
/// on the right, OK and Cancel (and Reset when enabled) below. OK applies
/// every page and, when keys that need a restart changed, asks whether to
/// restart now (askRestart()) and emits restartRequested() on yes. Cancel
/// resets every page.
class CTKWIDGETS_EXPORT ctkSettingsDialog : public QDialog
{
  Q_OBJECT
  Q_PROPERTY(bool resetButton READ resetButton WRITE setResetButton)

public:
  explicit ctkSettingsDialog(QWidget* parent = nullptr);
  ~ctkSettingsDialog() override;

  /// The settings pages use when they have none of their own: a default
  /// QSettings owned by the dialog (the user settings file) unless set.
  QSettings* settings() const;
  void setSettings(QSettings* settings);

  /// Adds a page (top level without a parent page); the dialog takes it into
  /// its widget tree.
  void addPanel(const QString& label, ctkSettingsPanel* panel,
                ctkSettingsPanel* parentPanel = nullptr);
  /// The page of exactly that label, or null.
  ctkSettingsPanel* panel(const QString& label) const;
  /// The pages in the order they were added.
  QList<ctkSettingsPanel*> panels() const;

  ctkSettingsPanel* currentPanel() const;
  void setCurrentPanel(ctkSettingsPanel* panel);
  void setCurrentPanel(const QString& label);

  bool resetButton() const;
  void setResetButton(bool show);

public Q_SLOTS:
  /// Every page shows the stored values; nothing needs a restart any more.
  void reloadSettings();
  void applySettings();
  void resetSettings();
  void restoreDefaultSettings();

  void accept() override;
  void reject() override;

Q_SIGNALS:
  void restartRequested();

protected Q_SLOTS:
  void onCurrentItemChanged();

protected:
  /// Asks whether to restart now because of the changes named by \a labels.
  /// Tests override it to answer without a dialog.
  virtual bool askRestart(const QStringList& labels);

  QScopedPointer<ctkSettingsDialogPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkSettingsDialog);
  Q_DISABLE_COPY(ctkSettingsDialog);
};

#endif
