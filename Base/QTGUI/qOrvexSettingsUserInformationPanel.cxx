/*
 * Shows a user record in six line edits and writes edits straight back, so the record, not the
 * page, holds the current values. An edit goes through its slot to the record's setter; the
 * record's ModifiedEvent leads back to updateFromUserInformation, which also picks up changes made
 * elsewhere. Apply and reset work on a string snapshot of the record, taken when the record is set
 * and again at each apply.
 */
#include "qOrvexSettingsUserInformationPanel.h"

#include "ui_qOrvexSettingsUserInformationPanel.h"

#include "vtkPersonInformation.h"

#include <vtkCommand.h>
#include <vtkSmartPointer.h>

#include <string>

namespace
{
/// Writes only a changed text, so that a refresh while the user types keeps the cursor.
void showText(QLineEdit* lineEdit, const char* text)
{
  // A null text becomes a null QString, which compares equal to the text of an empty field, so it
  // causes no write.
  const QString value = QString::fromUtf8(text);
  if (lineEdit->text() != value)
  {
    // setText emits textChanged but not editingFinished, so during a refresh only the e-mail field
    // calls back into its slot.
    lineEdit->setText(value);
  }
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexSettingsUserInformationPanelPrivate : public Ui_qOrvexSettingsUserInformationPanel
{
public:
  /// The line edits, in form order.
  QList<QLineEdit*> fields() const
  {
    return { this->NameLineEdit,
             this->LoginLineEdit,
             this->EmailLineEdit,
             this->OrganizationLineEdit,
             this->OrganizationRoleLineEdit,
             this->ProcedureRoleLineEdit };
  }

  /// Passes the field's text to the record's setter, when there is a record.
  void writeField(void (vtkPersonInformation::*setter)(const char*), QLineEdit* field)
  {
    // Without a record the edit is dropped. The UTF-8 buffer is a temporary, so the pointer handed
    // to the setter is valid only during that call.
    if (this->UserInformation)
    {
      (this->UserInformation->*setter)(field->text().toUtf8().constData());
    }
  }

  // Holds a reference, so the record stays alive while it is edited here; null until
  // setUserInformation supplies one.
  vtkSmartPointer<vtkPersonInformation> UserInformation;
  /// The record's string form at the last set or apply: what reset returns to.
  std::string CommittedForm;
};

//-----------------------------------------------------------------------------
qOrvexSettingsUserInformationPanel::qOrvexSettingsUserInformationPanel(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSettingsUserInformationPanelPrivate)
{
  Q_D(qOrvexSettingsUserInformationPanel);
  // Creates the line edits, so it has to come before the connections and the loop over fields().
  d->setupUi(this);
  // editingFinished comes on Return or loss of focus, so the record gets the finished text and not
  // every keystroke.
  connect(d->NameLineEdit, &QLineEdit::editingFinished, this,
          &qOrvexSettingsUserInformationPanel::onNameChanged);
  connect(d->LoginLineEdit, &QLineEdit::editingFinished, this,
          &qOrvexSettingsUserInformationPanel::onLoginChanged);
  // Every keystroke, so that the mark follows the typing.
  connect(d->EmailLineEdit, &QLineEdit::textChanged, this,
          &qOrvexSettingsUserInformationPanel::onEmailChanged);
  connect(d->OrganizationLineEdit, &QLineEdit::editingFinished, this,
          &qOrvexSettingsUserInformationPanel::onOrganizationChanged);
  connect(d->OrganizationRoleLineEdit, &QLineEdit::editingFinished, this,
          &qOrvexSettingsUserInformationPanel::onOrganizationRoleChanged);
  connect(d->ProcedureRoleLineEdit, &QLineEdit::editingFinished, this,
          &qOrvexSettingsUserInformationPanel::onProcedureRoleChanged);
  for (QLineEdit* field : d->fields())
  {
    field->setEnabled(false);
  }
}

qOrvexSettingsUserInformationPanel::~qOrvexSettingsUserInformationPanel() = default;

vtkPersonInformation* qOrvexSettingsUserInformationPanel::userInformation() const
{
  Q_D(const qOrvexSettingsUserInformationPanel);
  return d->UserInformation;
}

void qOrvexSettingsUserInformationPanel::setUserInformation(vtkPersonInformation* userInfo)
{
  Q_D(qOrvexSettingsUserInformationPanel);
  // Setting the same record again must not retake the snapshot, or a later reset would return to
  // uncommitted edits.
  if (userInfo == d->UserInformation)
  {
    return;
  }
  // Needs the old pointer to drop its observer, hence before the assignment below.
  this->qvtkReconnect(d->UserInformation, userInfo, vtkCommand::ModifiedEvent,
                      SLOT(updateFromUserInformation()));
  // Assigned before the refresh, because filling the e-mail field writes back through
  // onEmailChanged and that write must reach the new record.
  d->UserInformation = userInfo;
  for (QLineEdit* field : d->fields())
  {
    field->setEnabled(userInfo != nullptr);
  }
  this->updateFromUserInformation();
  d->CommittedForm = userInfo ? userInfo->GetAsString() : std::string();
}

void qOrvexSettingsUserInformationPanel::updateFromUserInformation()
{
  Q_D(qOrvexSettingsUserInformationPanel);
  vtkPersonInformation* record = d->UserInformation;
  if (!record)
  {
    return;
  }
  showText(d->NameLineEdit, record->GetName());
  showText(d->LoginLineEdit, record->GetLogin());
  showText(d->EmailLineEdit, record->GetEmail());
  showText(d->OrganizationLineEdit, record->GetOrganization());
  showText(d->OrganizationRoleLineEdit, record->GetOrganizationRole());
  showText(d->ProcedureRoleLineEdit, record->GetProcedureRole());
  d->EmailValidationLabel->clear();
}

void qOrvexSettingsUserInformationPanel::applySettings()
{
  Q_D(qOrvexSettingsUserInformationPanel);
  if (!d->UserInformation)
  {
    return;
  }
  d->CommittedForm = d->UserInformation->GetAsString();
  this->updateFromUserInformation();
}

void qOrvexSettingsUserInformationPanel::resetSettings()
{
  Q_D(qOrvexSettingsUserInformationPanel);
  if (!d->UserInformation)
  {
    return;
  }
  d->UserInformation->SetFromString(d->CommittedForm);
  // Called directly, so that the fields and the e-mail mark are renewed even when the restore
  // raises no ModifiedEvent.
  this->updateFromUserInformation();
}

//-----------------------------------------------------------------------------
void qOrvexSettingsUserInformationPanel::onNameChanged()
{
  Q_D(qOrvexSettingsUserInformationPanel);
  d->writeField(&vtkPersonInformation::SetName, d->NameLineEdit);
}

void qOrvexSettingsUserInformationPanel::onLoginChanged()
{
  Q_D(qOrvexSettingsUserInformationPanel);
  d->writeField(&vtkPersonInformation::SetLogin, d->LoginLineEdit);
}

void qOrvexSettingsUserInformationPanel::onEmailChanged(const QString& value)
{
  Q_D(qOrvexSettingsUserInformationPanel);
  if (!d->UserInformation)
  {
    return;
  }
  // The label is set after the call, because a ModifiedEvent raised by the setter runs
  // updateFromUserInformation, which clears it.
  if (d->UserInformation->SetEmail(value.toUtf8().constData()))
  {
    d->EmailValidationLabel->clear();
  }
  else
  {
    d->EmailValidationLabel->setText(tr("Invalid format"));
  }
}

void qOrvexSettingsUserInformationPanel::onOrganizationChanged()
{
  Q_D(qOrvexSettingsUserInformationPanel);
  d->writeField(&vtkPersonInformation::SetOrganization, d->OrganizationLineEdit);
}

void qOrvexSettingsUserInformationPanel::onOrganizationRoleChanged()
{
  Q_D(qOrvexSettingsUserInformationPanel);
  d->writeField(&vtkPersonInformation::SetOrganizationRole, d->OrganizationRoleLineEdit);
}

void qOrvexSettingsUserInformationPanel::onProcedureRoleChanged()
{
  Q_D(qOrvexSettingsUserInformationPanel);
  d->writeField(&vtkPersonInformation::SetProcedureRole, d->ProcedureRoleLineEdit);
}

#include "moc_qOrvexSettingsUserInformationPanel.cpp"
