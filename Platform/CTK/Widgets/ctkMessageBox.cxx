/*
 * Extends the message box with answers that are remembered or given by program. exec() tries the
 * answer stored under the settings key, then the process-wide automatic answer, and shows the box
 * only if neither applies. Both shortcuts click the real button, so its signals and
 * clickedButton() behave as after a user's click. Custom buttons are returned as an index but
 * stored as a role, which is why there are separate lookups for results and for stored answers.
 */
#include "ctkMessageBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDebug>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QSettings>

namespace
{
// A separate flag is needed because 0 is itself a valid answer, the first custom button. Both
// variables are shared by all boxes in the process.
bool AutoAnswerSet = false;
int AutoAnswer = 0;
} // namespace

class ctkMessageBoxPrivate
{
  Q_DECLARE_PUBLIC(ctkMessageBox);

public:
  explicit ctkMessageBoxPrivate(ctkMessageBox& object)
    : q_ptr(&object)
  {
  }

  void init();
  bool isOwnButton(QAbstractButton* button) const;
  /// The button a stored answer names: a standard button value (>= 0x400) or a role.
  QAbstractButton* buttonForStoredAnswer(int stored) const;
  /// The button of an exec() result: a standard button value or a custom index.
  QAbstractButton* buttonForResult(int result) const;
  int resultFor(QAbstractButton* button) const;
  /// Answers without showing: the button is clicked, as a user would.
  int answerWith(QAbstractButton* button);
  void storeAnswer(QAbstractButton* clicked) const;

  ctkMessageBox* q_ptr;
  QCheckBox* DontShowAgainCheckBox = nullptr;
  // Kept apart from the check box, whose isVisible() is false until the box itself is shown.
  bool DontShowAgainVisible = false;
  QString Key;
  // Roles whose answers may be stored; an empty list allows any role.
  QList<QMessageBox::ButtonRole> Roles;
  // A button's position here is its exec() result. A deleted button leaves a null entry, so the
  // indexes of later ones do not shift.
  QList<QPointer<QAbstractButton>> CustomButtons;
  // Set when Escape or a close event ends the box, reset by each exec(); it keeps such an ending
  // from being stored.
  bool ClosedByEscape = false;
};

void ctkMessageBoxPrivate::init()
{
  Q_Q(ctkMessageBox);
  this->DontShowAgainCheckBox = new QCheckBox(ctkMessageBox::tr("Don't show this message again"));
  this->DontShowAgainCheckBox->setObjectName("DontShowAgainCheckBox");
  q->setCheckBox(this->DontShowAgainCheckBox);
  this->DontShowAgainCheckBox->setVisible(false);
}

bool ctkMessageBoxPrivate::isOwnButton(QAbstractButton* button) const
{
  Q_Q(const ctkMessageBox);
  // Excludes the "Show Details..." button Qt adds itself.
  return q->standardButton(button) != QMessageBox::NoButton ||
         this->CustomButtons.contains(QPointer<QAbstractButton>(button));
}

QAbstractButton* ctkMessageBoxPrivate::buttonForStoredAnswer(int stored) const
{
  Q_Q(const ctkMessageBox);
  // Roles are small numbers and standard buttons start at 0x400, so one integer holds either: 1024
  // is Ok, 5 is YesRole.
  if (stored >= QMessageBox::FirstButton)
  {
    return q->button(static_cast<QMessageBox::StandardButton>(stored));
  }
  if (stored >= 0 && stored < QMessageBox::NRoles)
  {
    for (QAbstractButton* button : q->buttons())
    {
      // The first own button with the role is taken, in the order buttons() gives them.
      if (this->isOwnButton(button) && q->buttonRole(button) == stored)
      {
        return button;
      }
    }
  }
  return nullptr;
}

// With two custom buttons, 0 and 1 name them in the order added, 1024 names Ok, and 2 gives null.
// A standard button the box does not have gives null too.
QAbstractButton* ctkMessageBoxPrivate::buttonForResult(int result) const
{
  Q_Q(const ctkMessageBox);
  if (result >= QMessageBox::FirstButton)
  {
    return q->button(static_cast<QMessageBox::StandardButton>(result));
  }
  return result >= 0 && result < this->CustomButtons.size() ? this->CustomButtons.at(result).data()
                                                            : nullptr;
}

int ctkMessageBoxPrivate::resultFor(QAbstractButton* button) const
{
  Q_Q(const ctkMessageBox);
  QMessageBox::StandardButton standard = q->standardButton(button);
  if (standard != QMessageBox::NoButton)
  {
    return standard;
  }
  // Gives -1 for a button that is neither standard nor custom.
  return this->CustomButtons.indexOf(QPointer<QAbstractButton>(button));
}

int ctkMessageBoxPrivate::answerWith(QAbstractButton* button)
{
  // Worked out before the click, which already closes the box.
  const int result = this->resultFor(button);
  // Clicking records the clicked button, closes the box (never shown) and,
  // with Qt::WA_DeleteOnClose, schedules its deletion.
  button->click();
  return result;
}

void ctkMessageBoxPrivate::storeAnswer(QAbstractButton* clicked) const
{
  Q_Q(const ctkMessageBox);
  // An answer is stored only with a key, a clicked button and a ticked check box, and not after
  // Escape or closing.
  if (this->Key.isEmpty() || !clicked || !this->DontShowAgainCheckBox->isChecked() ||
      this->ClosedByEscape)
  {
    return;
  }
  const QMessageBox::StandardButton standard = q->standardButton(clicked);
  if (standard == QMessageBox::Cancel)
  {
    // Cancelling is never an answer to remember.
    return;
  }
  const QMessageBox::ButtonRole role = q->buttonRole(clicked);
  if (!this->Roles.isEmpty() && !this->Roles.contains(role))
  {
    return;
  }
  // A custom button is stored by role, not index: one added second with AcceptRole makes exec()
  // return 1 but stores 0.
  QSettings().setValue(this->Key, standard != QMessageBox::NoButton ? int(standard) : int(role));
}

ctkMessageBox::ctkMessageBox(QWidget* parent)
  : QMessageBox(parent)
  , d_ptr(new ctkMessageBoxPrivate(*this))
{
  Q_D(ctkMessageBox);
  d->init();
}

ctkMessageBox::ctkMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                             QMessageBox::StandardButtons buttons, QWidget* parent)
  : QMessageBox(icon, title, text, buttons, parent)
  , d_ptr(new ctkMessageBoxPrivate(*this))
{
  Q_D(ctkMessageBox);
  d->init();
}

ctkMessageBox::~ctkMessageBox() = default;

// Hides the base class overload, which is not virtual: a button added through a QMessageBox
// pointer is not counted as custom.
QPushButton* ctkMessageBox::addButton(const QString& text, QMessageBox::ButtonRole role)
{
  Q_D(ctkMessageBox);
  QPushButton* button = QMessageBox::addButton(text, role);
  if (button)
  {
    d->CustomButtons.append(button);
  }
  return button;
}

void ctkMessageBox::addButton(QAbstractButton* button, QMessageBox::ButtonRole role)
{
  Q_D(ctkMessageBox);
  QMessageBox::addButton(button, role);
  // Adding the same button again must not give it a second index.
  if (button && !d->CustomButtons.contains(QPointer<QAbstractButton>(button)))
  {
    d->CustomButtons.append(button);
  }
}

// Standard buttons are identified by their value and take no index; the overload is declared here
// because the others hide the base class's.
QPushButton* ctkMessageBox::addButton(QMessageBox::StandardButton button)
{
  return QMessageBox::addButton(button);
}

bool ctkMessageBox::isDontShowAgainVisible() const
{
  Q_D(const ctkMessageBox);
  return d->DontShowAgainVisible;
}

void ctkMessageBox::setDontShowAgainVisible(bool visible)
{
  Q_D(ctkMessageBox);
  d->DontShowAgainVisible = visible;
  d->DontShowAgainCheckBox->setVisible(visible);
}

bool ctkMessageBox::dontShowAgain() const
{
  Q_D(const ctkMessageBox);
  return d->DontShowAgainCheckBox->isChecked();
}

void ctkMessageBox::setDontShowAgain(bool dontShow)
{
  Q_D(ctkMessageBox);
  d->DontShowAgainCheckBox->setChecked(dontShow);
}

QString ctkMessageBox::dontShowAgainSettingsKey() const
{
  Q_D(const ctkMessageBox);
  return d->Key;
}

void ctkMessageBox::setDontShowAgainSettingsKey(const QString& key)
{
  Q_D(ctkMessageBox);
  d->Key = key;
  // An empty key hides the check box again and also turns off both lookup and storing.
  this->setDontShowAgainVisible(!key.isEmpty());
}

void ctkMessageBox::addDontShowAgainButtonRole(QMessageBox::ButtonRole role)
{
  Q_D(ctkMessageBox);
  if (!d->Roles.contains(role))
  {
    d->Roles.append(role);
  }
}

int ctkMessageBox::exec()
{
  Q_D(ctkMessageBox);
  // The box can be executed repeatedly; an earlier Escape must not block storing this time.
  d->ClosedByEscape = false;
  if (this->buttons().isEmpty())
  {
    // What Qt adds when the box is shown, needed to answer without showing.
    this->setStandardButtons(QMessageBox::Ok);
  }
  if (!d->Key.isEmpty())
  {
    bool isNumber = false;
    // A missing entry reads as -1, which means ask; text that is not a number is ignored through
    // isNumber.
    const int stored = QSettings().value(d->Key, -1).toInt(&isNumber);
    if (isNumber && stored != -1)
    {
      // If the box has no button for the stored value, it carries on as though nothing had been
      // stored.
      if (QAbstractButton* button = d->buttonForStoredAnswer(stored))
      {
        return d->answerWith(button);
      }
    }
  }
  if (AutoAnswerSet)
  {
    QAbstractButton* button = d->buttonForResult(AutoAnswer);
    if (!button)
    {
      qWarning() << Q_FUNC_INFO << "failed: the automatic answer" << AutoAnswer
                 << "names no button of the box";
      // Nothing is shown, clicked or stored here; the caller gets the value as it was set.
      return AutoAnswer;
    }
    const int result = d->answerWith(button);
    // The button stays readable after the click, as deletion is only scheduled; the answer is
    // stored under the same conditions as a user's.
    d->storeAnswer(button);
    return result;
  }
  // QDialog::exec deletes a delete-on-close box before it returns, and the answer is read from
  // the box afterwards: the box goes only once it has been read.
  const bool deleteOnClose = this->testAttribute(Qt::WA_DeleteOnClose);
  this->setAttribute(Qt::WA_DeleteOnClose, false);
  const int qtResult = QMessageBox::exec();
  QAbstractButton* clicked = this->clickedButton();
  d->storeAnswer(clicked);
  // For any other button, or none, Qt's own result stands.
  const int result = clicked && d->isOwnButton(clicked) ? d->resultFor(clicked) : qtResult;
  if (deleteOnClose)
  {
    // Later, as a delete-on-close box that closes: its caller may still read it.
    this->deleteLater();
  }
  return result;
}

void ctkMessageBox::keyPressEvent(QKeyEvent* event)
{
  Q_D(ctkMessageBox);
  if (event->matches(QKeySequence::Cancel))
  {
    // Set before the base class handles the key, since that may close the box.
    d->ClosedByEscape = true;
  }
  QMessageBox::keyPressEvent(event);
}

void ctkMessageBox::closeEvent(QCloseEvent* event)
{
  Q_D(ctkMessageBox);
  d->ClosedByEscape = true;
  QMessageBox::closeEvent(event);
}

bool ctkMessageBox::confirmExit(const QString& dontShowAgainKey, QWidget* parent)
{
  ctkMessageBox box(parent);
  box.setWindowTitle(tr("Exit"));
  box.setText(tr("Are you sure you want to exit?"));
  box.setIcon(QMessageBox::Question);
  box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
  box.setDontShowAgainSettingsKey(dontShowAgainKey);
  // Escape and Cancel both give false, and neither is stored; only Ok can be remembered, after
  // which the question no longer appears for that key.
  return box.exec() == QMessageBox::Ok;
}

void ctkMessageBox::setAutoAnswer(int result)
{
  AutoAnswerSet = true;
  AutoAnswer = result;
}

void ctkMessageBox::clearAutoAnswer()
{
  // The old value may stay, as it is read only while the flag is set.
  AutoAnswerSet = false;
}

#include "moc_ctkMessageBox.cpp"
