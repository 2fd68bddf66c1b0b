/*
 * Builds the page from one table that gives a check box, initial state, settings key, label and
 * slot for a switch. Three passes over the table follow in a fixed order: set the initial states,
 * register the check boxes with the base settings panel, connect the slots. A new switch needs a
 * row in the table, a check box in the form and a slot in the class.
 */
#include "qOrvexSubjectHierarchySettingsPanel.h"
#include "ui_qOrvexSubjectHierarchySettingsPanel.h"

class qOrvexSubjectHierarchySettingsPanelPrivate : public Ui_qOrvexSubjectHierarchySettingsPanel
{
};

qOrvexSubjectHierarchySettingsPanel::qOrvexSubjectHierarchySettingsPanel(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchySettingsPanelPrivate)
{
  Q_D(qOrvexSubjectHierarchySettingsPanel);
  d->setupUi(this);

  struct Switch
  {
    QCheckBox* CheckBox;
    bool InitiallyOn;
    const char* Key;
    // Marked for translation in the table but translated only by tr() in the registration pass.
    const char* Label;
    // Text made by SLOT() and looked up at run time: a misspelt slot still compiles and only gives
    // a warning when connect() fails.
    const char* Slot;
  };
  // The initial states are the defaults of keys not yet in the settings, so they come first.
  const Switch switches[] = {
    { d->AutoDeleteSubjectHierarchyChildrenEnabledCheckBox, false,
      "SubjectHierarchy/AutoDeleteSubjectHierarchyChildren",
      QT_TR_NOOP("Enable/disable automatic subject hierarchy children deletion"),
      SLOT(setAutoDeleteSubjectHierarchyChildrenEnabled(bool)) },
    { d->PatientIDTagCheckBox, true, "SubjectHierarchy/DisplayPatientIDInSubjectHierarchyItemName",
      QT_TR_NOOP("Include patient ID in the name of the patient item"),
      SLOT(setDisplayPatientIDEnabled(bool)) },
    { d->PatientBirthDateTagCheckBox, false,
      "SubjectHierarchy/DisplayPatientBirthDateInSubjectHierarchyItemName",
      QT_TR_NOOP("Include patient birth date in the name of the patient item"),
      SLOT(setDisplayPatientBirthDateEnabled(bool)) },
    { d->StudyIDTagCheckBox, false, "SubjectHierarchy/DisplayStudyIDInSubjectHierarchyItemName",
      QT_TR_NOOP("Include study ID in the name of the study item"),
      SLOT(setDisplayStudyIDEnabled(bool)) },
    { d->StudyDateTagCheckBox, true, "SubjectHierarchy/DisplayStudyDateInSubjectHierarchyItemName",
      QT_TR_NOOP("Include study date in the name of the study item"),
      SLOT(setDisplayStudyDateEnabled(bool)) },
  };
  for (const Switch& entry : switches)
  {
    entry.CheckBox->setChecked(entry.InitiallyOn);
  }
  for (const Switch& entry : switches)
  {
    // The patient ID box, for example, was checked in the first pass and so registers with true as
    // its default, while the birth date box registers with false.
    this->registerProperty(entry.Key, entry.CheckBox, "checked", SIGNAL(toggled(bool)),
                           tr(entry.Label));
  }
  // Connected last, so that state changes made by the two earlier passes don't call the slots.
  for (const Switch& entry : switches)
  {
    connect(entry.CheckBox, SIGNAL(toggled(bool)), this, entry.Slot);
  }
}

qOrvexSubjectHierarchySettingsPanel::~qOrvexSubjectHierarchySettingsPanel() = default;

void qOrvexSubjectHierarchySettingsPanel::setAutoDeleteSubjectHierarchyChildrenEnabled(bool on)
{
  Q_UNUSED(on);
}

void qOrvexSubjectHierarchySettingsPanel::setDisplayPatientIDEnabled(bool on)
{
  Q_UNUSED(on);
}

void qOrvexSubjectHierarchySettingsPanel::setDisplayPatientBirthDateEnabled(bool on)
{
  Q_UNUSED(on);
}

void qOrvexSubjectHierarchySettingsPanel::setDisplayStudyIDEnabled(bool on)
{
  Q_UNUSED(on);
}

void qOrvexSubjectHierarchySettingsPanel::setDisplayStudyDateEnabled(bool on)
{
  Q_UNUSED(on);
}
