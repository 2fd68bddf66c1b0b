#ifndef qOrvexSettingsUserInformationPanel_h
#define qOrvexSettingsUserInformationPanel_h

#include "qOrvexBaseQTGUIExport.h"

#include "ctkSettingsPanel.h"
#include "ctkVTKObject.h"

class qOrvexSettingsUserInformationPanelPrivate;
class vtkPersonInformation;

/// The "User" page of the settings dialog: the user's name, login, e-mail address,
/// organisation and roles, edited straight in the application's user record (which the core
/// application keeps under "UserInformation"). The page binds no settings key; its apply commits
/// the record as it stands and its reset puts the record back to the last commit. An e-mail
/// address the record refuses is marked "Invalid format" beside the field.
///
/// Without a record the fields are disabled and edits go nowhere.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexSettingsUserInformationPanel : public ctkSettingsPanel
{
  Q_OBJECT
  QVTK_OBJECT

public:
  typedef ctkSettingsPanel Superclass;
  explicit qOrvexSettingsUserInformationPanel(QWidget* parent = nullptr);
  ~qOrvexSettingsUserInformationPanel() override;

  vtkPersonInformation* userInformation() const;

public Q_SLOTS:
  /// Edits \a userInfo from now on (kept alive while edited) and takes its present state as the
  /// committed one; the record already edited changes nothing.
  virtual void setUserInformation(vtkPersonInformation* userInfo);
  /// The fields show the record; the e-mail mark is cleared.
  void updateFromUserInformation();

  /// The record's present state becomes the committed one.
  void applySettings() override;
  /// The record goes back to the committed state.
  void resetSettings() override;

  void onNameChanged();
  void onLoginChanged();
  void onEmailChanged(const QString& value);
  void onOrganizationChanged();
  void onOrganizationRoleChanged();
  void onProcedureRoleChanged();

protected:
  QScopedPointer<qOrvexSettingsUserInformationPanelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSettingsUserInformationPanel);
  Q_DISABLE_COPY(qOrvexSettingsUserInformationPanel);
};

#endif
