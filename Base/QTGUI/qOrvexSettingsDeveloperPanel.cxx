/*
 * Builds a settings page whose controls are bound to keys, with little behaviour of its own. The
 * constructor calls `init`, which works in a fixed order: create the widgets, set their defaults,
 * bind the keys, then connect the signals. The three slots accept a new value and ignore it, and
 * the designer button goes straight to the application object.
 */
#include "qOrvexSettingsDeveloperPanel.h"

#include "qOrvexApplication.h"
#include "ui_qOrvexSettingsDeveloperPanel.h"

//-----------------------------------------------------------------------------
class qOrvexSettingsDeveloperPanelPrivate : public Ui_qOrvexSettingsDeveloperPanel
{
  Q_DECLARE_PUBLIC(qOrvexSettingsDeveloperPanel);

protected:
  // Points back to the panel that owns this object; it is not owned here.
  qOrvexSettingsDeveloperPanel* const q_ptr;

public:
  explicit qOrvexSettingsDeveloperPanelPrivate(qOrvexSettingsDeveloperPanel& object)
    : q_ptr(&object)
  {
  }
  // Called from the body of the panel's constructor, when the base class that provides
  // `registerProperty` is already built.
  void init();
};

void qOrvexSettingsDeveloperPanelPrivate::init()
{
  Q_Q(qOrvexSettingsDeveloperPanel);
  this->setupUi(q);

  // Values present at registration become the defaults, so these assignments must stay above the
  // `registerProperty` calls. `PreserveCLIModuleDataFilesCheckBox` is not set here and takes its
  // default from the form.
  this->DeveloperModeEnabledCheckBox->setChecked(false);
  this->SelfTestMessageDelaySlider->setValue(750);
  // Nothing in this application records user sessions; the key stays for whoever reads it.
  this->QtTestingEnabledCheckBox->setChecked(false);
  this->QtTestingEnabledCheckBox->hide();
  this->QtTestingEnabledLabel->hide();

  q->registerProperty("Developer/DeveloperMode", this->DeveloperModeEnabledCheckBox, "checked",
                      SIGNAL(toggled(bool)),
                      qOrvexSettingsDeveloperPanel::tr("Enable/Disable developer mode"),
                      ctkSettingsPanel::OptionRequireRestart);
  q->registerProperty("Developer/PreserveCLIModuleDataFiles",
                      this->PreserveCLIModuleDataFilesCheckBox, "checked", SIGNAL(toggled(bool)),
                      qOrvexSettingsDeveloperPanel::tr("Preserve CLI module input/output files"),
                      ctkSettingsPanel::OptionRequireRestart);
  // The only key here registered without the restart option. The slider's value is a double, hence
  // the `valueChanged(double)` signal.
  q->registerProperty("Developer/SelfTestDisplayMessageDelay", this->SelfTestMessageDelaySlider,
                      "value", SIGNAL(valueChanged(double)),
                      qOrvexSettingsDeveloperPanel::tr(
                        "Time to wait before resuming self-test execution and hiding messages "
                        "displayed to the user"));
  q->registerProperty("QtTesting/Enabled", this->QtTestingEnabledCheckBox, "checked",
                      SIGNAL(toggled(bool)),
                      qOrvexSettingsDeveloperPanel::tr("Enable/Disable QtTesting"),
                      ctkSettingsPanel::OptionRequireRestart);

  // Connected after the keys are bound, so loading a stored value does not run these slots; only
  // later toggles do.
  QObject::connect(this->DeveloperModeEnabledCheckBox, &QCheckBox::toggled, q,
                   &qOrvexSettingsDeveloperPanel::enableDeveloperMode);
  QObject::connect(this->PreserveCLIModuleDataFilesCheckBox, &QCheckBox::toggled, q,
                   &qOrvexSettingsDeveloperPanel::preserveCLIModuleDataFiles);
  QObject::connect(this->QtTestingEnabledCheckBox, &QCheckBox::toggled, q,
                   &qOrvexSettingsDeveloperPanel::enableQtTesting);
  // Whether the designer could start is not told: a missing program simply does nothing.
  if (qOrvexApplication* app = qOrvexApplication::application())
  {
    // With `app` as the context object the connection ends when the application object is
    // destroyed, so the lambda cannot use a dangling pointer. Without an application the button
    // stays unconnected.
    QObject::connect(this->QtDesignerButton, &QPushButton::clicked, app,
                     [app]() { app->launchDesigner(); });
  }
}

//-----------------------------------------------------------------------------
qOrvexSettingsDeveloperPanel::qOrvexSettingsDeveloperPanel(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSettingsDeveloperPanelPrivate(*this))
{
  Q_D(qOrvexSettingsDeveloperPanel);
  d->init();
}

qOrvexSettingsDeveloperPanel::~qOrvexSettingsDeveloperPanel() = default;

void qOrvexSettingsDeveloperPanel::enableDeveloperMode(bool value)
{
  Q_UNUSED(value);
}

void qOrvexSettingsDeveloperPanel::preserveCLIModuleDataFiles(bool value)
{
  Q_UNUSED(value);
}

void qOrvexSettingsDeveloperPanel::enableQtTesting(bool value)
{
  Q_UNUSED(value);
}

#include "moc_qOrvexSettingsDeveloperPanel.cpp"
