#ifndef ctkSettingsPanel_h
#define ctkSettingsPanel_h

#include "CTKWidgetsExport.h"

#include <QMetaType>
#include <QVariant>
#include <QWidget>

class QSettings;
class ctkSettingsPanelPrivate;

/// A page of settings: each registered key is bound to a property of an
/// object (usually a widget of the page). Registration takes the property's
/// value as the key's default and shows the stored value; every later change
/// of the property is written to the settings at once. Apply, reset, restore
/// defaults and reload work on all keys of the page.
class CTKWIDGETS_EXPORT ctkSettingsPanel : public QWidget
{
  Q_OBJECT
public:
  enum SettingOption
  {
    OptionNone = 0x0,
    /// A change takes effect after a restart of the application.
    OptionRequireRestart = 0x1
  };
  Q_DECLARE_FLAGS(SettingOptions, SettingOption)
  Q_FLAG(SettingOptions)

  explicit ctkSettingsPanel(QWidget* parent = nullptr);
  ~ctkSettingsPanel() override;

  /// The settings of keys registered without their own: the ones set with
  /// setSettings(), else the settings of the dialog holding the panel, else
  /// a default QSettings owned by the panel (the user settings file).
  QSettings* settings() const;
  void setSettings(QSettings* settings);

  /// Binds \a settingKey to \a objectProperty of \a object (changes notified by
  /// \a propertySignal, given as SIGNAL(...)). A null \a settings means the
  /// panel's settings, looked up whenever the key is read or written.
  void registerProperty(const QString& settingKey, QObject* object, const QString& objectProperty,
                        const char* propertySignal, const QString& settingLabel = QString(),
                        SettingOptions options = OptionNone, QSettings* settings = nullptr);

  QVariant defaultPropertyValue(const QString& settingKey) const;
  /// The value at the last reload or apply.
  QVariant previousPropertyValue(const QString& settingKey) const;
  QVariant propertyValue(const QString& settingKey) const;
  /// Keys whose value differs from the previous one, in registration order.
  QStringList changedSettings() const;

  QString settingLabel(const QString& settingKey) const;
  SettingOptions settingOptions(const QString& settingKey) const;

public Q_SLOTS:
  /// The current values become the previous ones (values are already written).
  virtual void applySettings();
  /// Every property gets its previous value back (which writes the key).
  virtual void resetSettings();
  /// Every property gets its default value (which writes the key).
  virtual void restoreDefaultSettings();
  /// Every property gets the stored value, or its default when none is stored.
  virtual void reloadSettings();

Q_SIGNALS:
  void settingChanged(const QString& settingKey, const QVariant& value);

protected Q_SLOTS:
  void onPropertyChanged();

protected:
  QScopedPointer<ctkSettingsPanelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkSettingsPanel);
  Q_DISABLE_COPY(ctkSettingsPanel);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ctkSettingsPanel::SettingOptions)

#endif
