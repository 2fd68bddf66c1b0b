#ifndef qOrvexSubjectHierarchySettingsPanel_h
#define qOrvexSubjectHierarchySettingsPanel_h

#include "qOrvexSubjectHierarchyModuleExport.h"

#include "ctkSettingsPanel.h"

class qOrvexSubjectHierarchySettingsPanelPrivate;

/// The "Subject hierarchy" page of the settings dialog: five switches bound to the
/// "SubjectHierarchy/..." keys that the plug-in handler reads (automatic deletion of hierarchy
/// children; patient ID and birth date, study ID and date in item names).
class Q_ORVEX_SUBJECTHIERARCHY_MODULE_EXPORT qOrvexSubjectHierarchySettingsPanel
  : public ctkSettingsPanel
{
  Q_OBJECT

public:
  typedef ctkSettingsPanel Superclass;
  explicit qOrvexSubjectHierarchySettingsPanel(QWidget* parent = nullptr);
  ~qOrvexSubjectHierarchySettingsPanel() override;

protected Q_SLOTS:
  // The values travel through the settings binding alone.
  void setAutoDeleteSubjectHierarchyChildrenEnabled(bool on);
  void setDisplayPatientIDEnabled(bool on);
  void setDisplayPatientBirthDateEnabled(bool on);
  void setDisplayStudyIDEnabled(bool on);
  void setDisplayStudyDateEnabled(bool on);

protected:
  QScopedPointer<qOrvexSubjectHierarchySettingsPanelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchySettingsPanel);
  Q_DISABLE_COPY(qOrvexSubjectHierarchySettingsPanel);
};

#endif
