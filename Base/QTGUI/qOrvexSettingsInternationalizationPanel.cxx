#include "qOrvexSettingsInternationalizationPanel.h"

#include "ui_qOrvexSettingsInternationalizationPanel.h"

//-----------------------------------------------------------------------------
class qOrvexSettingsInternationalizationPanelPrivate
  : public Ui_qOrvexSettingsInternationalizationPanel
{
};

//-----------------------------------------------------------------------------
qOrvexSettingsInternationalizationPanel::qOrvexSettingsInternationalizationPanel(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSettingsInternationalizationPanelPrivate)
{
  Q_D(qOrvexSettingsInternationalizationPanel);
  d->setupUi(this);
  // The language choice and the information log take an absent key as enabled: the page starts
  // from the same state, so that it shows what is in force.
  d->InternationalizationEnabledCheckBox->setChecked(true);
  this->registerProperty("Internationalization/Enabled", d->InternationalizationEnabledCheckBox,
                         "checked", SIGNAL(toggled(bool)),
                         tr("Enable/Disable Internationalization"),
                         ctkSettingsPanel::OptionRequireRestart);
  connect(d->InternationalizationEnabledCheckBox, &QCheckBox::toggled, this,
          &qOrvexSettingsInternationalizationPanel::enableInternationalization);
}

qOrvexSettingsInternationalizationPanel::~qOrvexSettingsInternationalizationPanel() = default;

void qOrvexSettingsInternationalizationPanel::enableInternationalization(bool value)
{
  Q_UNUSED(value);
}

#include "moc_qOrvexSettingsInternationalizationPanel.cpp"
