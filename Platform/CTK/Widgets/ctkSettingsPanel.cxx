/*
 * Binds settings keys to object properties and writes a property's new value to QSettings as soon
 * as its signal fires, so there is no separate save step. Registration reads the default from the
 * object, loads any stored value over it, and then listens for changes. Each binding also keeps a
 * baseline, renewed by apply and reload, against which changes are detected and to which a reset
 * returns. Reset, restore and reload all work by setting the properties, so their effects are
 * stored through the same signal path.
 */
#include "ctkSettingsPanel.h"

#include "ctkSettingsDialog.h"

#include <QDebug>
#include <QMap>
#include <QMetaMethod>
#include <QPointer>
#include <QSettings>

namespace
{
/// One settings key bound to an object's property.
struct ctkSettingsBinding
{
  // Becomes null when the object is deleted; value() then gives an invalid QVariant and setValue()
  // does nothing.
  QPointer<QObject> Object;
  QByteArray Property;
  // Index in the object's meta-object, compared with senderSignalIndex(). With -1 the property is
  // still loaded and reset, but its changes are not stored.
  int SignalIndex = -1;
  QString Label;
  ctkSettingsPanel::SettingOptions Options;
  // Tells "no settings given" from "given but deleted since". In the second case settingsOf()
  // returns null and does not fall back to the panel's settings.
  bool HasOwnSettings = false;
  QPointer<QSettings> Settings;
  // The property's value at registration, before loading. Its type is also the one stored values
  // are converted to.
  QVariant Default;
  // The baseline: the value at registration, after loading, or at the latest apply or reload.
  QVariant Previous;

  QVariant value() const
  {
    return this->Object ? this->Object->property(this->Property) : QVariant();
  }
  void setValue(const QVariant& value) const
  {
    if (this->Object)
    {
      this->Object->setProperty(this->Property, value);
    }
  }
};
} // namespace

class ctkSettingsPanelPrivate
{
  Q_DECLARE_PUBLIC(ctkSettingsPanel);

public:
  explicit ctkSettingsPanelPrivate(ctkSettingsPanel& object)
    : q_ptr(&object)
  {
  }

  QSettings* settingsOf(const ctkSettingsBinding& binding) const
  {
    Q_Q(const ctkSettingsPanel);
    return binding.HasOwnSettings ? binding.Settings.data() : q->settings();
  }
  /// The stored value converted to the property's type; false when nothing is stored.
  bool storedValue(const QString& key, const ctkSettingsBinding& binding, QVariant& value) const;

  ctkSettingsPanel* q_ptr;
  // Keeps the order of registration, which the map, sorted by key, does not. Both hold the same
  // keys.
  QStringList Keys;
  QMap<QString, ctkSettingsBinding> Bindings;
  QPointer<QSettings> Settings;
  mutable QSettings* OwnSettings = nullptr;
};

bool ctkSettingsPanelPrivate::storedValue(const QString& key, const ctkSettingsBinding& binding,
                                          QVariant& value) const
{
  QSettings* settings = this->settingsOf(binding);
  if (!settings || !settings->contains(key))
  {
    return false;
  }
  QVariant stored = settings->value(key);
  // Settings backends may return another type than was written: an INI file can give the string
  // "5" for an int property, which is converted to 5 below.
  const int type = binding.Default.userType();
  if (!stored.isValid())
  {
    // An empty list reads back as nothing.
    value = QVariant(type, nullptr);
    return true;
  }
  if (stored.userType() != type && !stored.convert(type))
  {
    qWarning() << Q_FUNC_INFO << "failed: the stored value of" << key << "is not a"
               << QMetaType::typeName(type) << "; keeping the current value";
    return false;
  }
  value = stored;
  return true;
}

ctkSettingsPanel::ctkSettingsPanel(QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkSettingsPanelPrivate(*this))
{
}

ctkSettingsPanel::~ctkSettingsPanel() = default;

QSettings* ctkSettingsPanel::settings() const
{
  Q_D(const ctkSettingsPanel);
  // Looked up on each call: the settings set here, then those of the nearest dialog above, then a
  // default one of the panel's own. A panel moved into a dialog thus switches to the dialog's
  // settings.
  if (d->Settings)
  {
    return d->Settings;
  }
  for (QWidget* ancestor = this->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
  {
    if (ctkSettingsDialog* dialog = qobject_cast<ctkSettingsDialog*>(ancestor))
    {
      return dialog->settings();
    }
  }
  if (!d->OwnSettings)
  {
    d->OwnSettings = new QSettings(const_cast<ctkSettingsPanel*>(this));
  }
  return d->OwnSettings;
}

void ctkSettingsPanel::setSettings(QSettings* settings)
{
  Q_D(ctkSettingsPanel);
  d->Settings = settings;
}

void ctkSettingsPanel::registerProperty(const QString& settingKey, QObject* object,
                                        const QString& objectProperty, const char* propertySignal,
                                        const QString& settingLabel, SettingOptions options,
                                        QSettings* settings)
{
  Q_D(ctkSettingsPanel);
  if (!object || settingKey.isEmpty())
  {
    qWarning() << Q_FUNC_INFO << "failed: no object or no key given for" << settingKey;
    return;
  }
  ctkSettingsBinding binding;
  binding.Object = object;
  binding.Property = objectProperty.toLatin1();
  binding.Label = settingLabel;
  binding.Options = options;
  binding.HasOwnSettings = settings != nullptr;
  binding.Settings = settings;
  // Must be read before the stored value is set below, or that value would pass for the default.
  // An invalid result means there is no such property.
  binding.Default = object->property(binding.Property);
  if (!binding.Default.isValid())
  {
    qWarning() << Q_FUNC_INFO << "failed:" << object << "has no property" << objectProperty;
    return;
  }
  if (propertySignal)
  {
    // SIGNAL() puts a code character in front of the signature.
    const char* signature =
      propertySignal[0] >= '0' && propertySignal[0] <= '9' ? propertySignal + 1 : propertySignal;
    // SIGNAL(valueChanged(int)) arrives as "2valueChanged(int)", so the lookup starts at its
    // second character. Normalizing removes spacing differences that would make it fail.
    binding.SignalIndex =
      object->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signature).constData());
    if (binding.SignalIndex < 0)
    {
      qWarning() << Q_FUNC_INFO << "failed:" << object << "has no signal" << signature
                 << "; changes of" << settingKey << "are not stored";
    }
  }

  // Registered again: the new binding replaces the old one. Connections are
  // shared by the keys of one object and signal, so the old one stays.
  d->Keys.removeAll(settingKey);
  d->Keys.append(settingKey);
  d->Bindings[settingKey] = binding;

  QVariant stored;
  // For the first key on an object and signal this runs before the connection is made, so loading
  // does not write the value straight back.
  if (d->storedValue(settingKey, binding, stored))
  {
    binding.setValue(stored);
  }
  // Read back from the property because its setter may adjust the value. If 150 is stored and a
  // spin box limits it to 99, the baseline is 99 and the key does not count as changed.
  d->Bindings[settingKey].Previous = binding.value();

  if (binding.SignalIndex >= 0)
  {
    // Keys on the same object and signal share one connection; without UniqueConnection the slot
    // would run once per key and store each value repeatedly.
    QObject::connect(
      object, object->metaObject()->method(binding.SignalIndex), this,
      this->metaObject()->method(this->metaObject()->indexOfSlot("onPropertyChanged()")),
      Qt::UniqueConnection);
  }
}

void ctkSettingsPanel::onPropertyChanged()
{
  Q_D(ctkSettingsPanel);
  QObject* object = this->sender();
  const int signal = this->senderSignalIndex();
  // There is no early exit, because one signal can serve several keys, such as two properties with
  // a common change signal.
  for (const QString& key : d->Keys)
  {
    const ctkSettingsBinding& binding = d->Bindings[key];
    if (binding.Object != object || binding.SignalIndex != signal)
    {
      continue;
    }
    const QVariant value = binding.value();
    if (QSettings* settings = d->settingsOf(binding))
    {
      settings->setValue(key, value);
    }
    else
    {
      qWarning() << Q_FUNC_INFO << "failed: the settings of" << key << "are gone";
    }
    // Sent even when the value could not be stored, and also for changes made by a reset, restore
    // or reload.
    emit settingChanged(key, value);
  }
}

QVariant ctkSettingsPanel::defaultPropertyValue(const QString& settingKey) const
{
  Q_D(const ctkSettingsPanel);
  // An unknown key yields an empty binding, hence an invalid QVariant; the other lookups by key
  // work the same way.
  return d->Bindings.value(settingKey).Default;
}

QVariant ctkSettingsPanel::previousPropertyValue(const QString& settingKey) const
{
  Q_D(const ctkSettingsPanel);
  return d->Bindings.value(settingKey).Previous;
}

QVariant ctkSettingsPanel::propertyValue(const QString& settingKey) const
{
  Q_D(const ctkSettingsPanel);
  return d->Bindings.value(settingKey).value();
}

QStringList ctkSettingsPanel::changedSettings() const
{
  Q_D(const ctkSettingsPanel);
  QStringList changed;
  for (const QString& key : d->Keys)
  {
    const ctkSettingsBinding& binding = d->Bindings[key];
    // Compares values and does not record edits, so going from 5 to 7 and back to 5 is no change.
    // Keys whose object is gone are left out.
    if (binding.Object && binding.value() != binding.Previous)
    {
      changed << key;
    }
  }
  return changed;
}

QString ctkSettingsPanel::settingLabel(const QString& settingKey) const
{
  Q_D(const ctkSettingsPanel);
  return d->Bindings.value(settingKey).Label;
}

ctkSettingsPanel::SettingOptions ctkSettingsPanel::settingOptions(const QString& settingKey) const
{
  Q_D(const ctkSettingsPanel);
  return d->Bindings.value(settingKey).Options;
}

void ctkSettingsPanel::applySettings()
{
  Q_D(ctkSettingsPanel);
  for (const QString& key : d->Keys)
  {
    ctkSettingsBinding& binding = d->Bindings[key];
    // Nothing is written to the settings here, as onPropertyChanged() has done that already; only
    // the baseline moves.
    binding.Previous = binding.value();
  }
}

void ctkSettingsPanel::resetSettings()
{
  Q_D(ctkSettingsPanel);
  for (const QString& key : d->Keys)
  {
    // A copy, so that slots set off by setValue() can alter the map without touching the binding
    // in use.
    const ctkSettingsBinding binding = d->Bindings[key];
    binding.setValue(binding.Previous);
  }
}

void ctkSettingsPanel::restoreDefaultSettings()
{
  Q_D(ctkSettingsPanel);
  for (const QString& key : d->Keys)
  {
    const ctkSettingsBinding binding = d->Bindings[key];
    // Previous is left alone, so changedSettings() reports the restored keys that differ from it
    // and resetSettings() can still undo them.
    binding.setValue(binding.Default);
  }
}

void ctkSettingsPanel::reloadSettings()
{
  Q_D(ctkSettingsPanel);
  for (const QString& key : d->Keys)
  {
    const ctkSettingsBinding binding = d->Bindings[key];
    QVariant value;
    if (!d->storedValue(key, binding, value))
    {
      // A key without a usable stored value returns to its default and does not keep what the
      // property shows now.
      value = binding.Default;
    }
    binding.setValue(value);
    // Goes through the map since the local binding is a copy, and reads the property back for the
    // same reason as in registerProperty().
    d->Bindings[key].Previous = binding.value();
  }
}

#include "moc_ctkSettingsPanel.cpp"
