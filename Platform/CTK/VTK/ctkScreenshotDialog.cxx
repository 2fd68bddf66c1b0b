/*
 * Builds the dialog's form and turns a press of Save into a PNG file. saveScreenshot() either runs
 * the private save() at once or starts a one-shot timer that runs it later, and finishing the
 * dialog stops that timer. The controls themselves hold the settings, so the accessors read and
 * write them directly, and save() uses what they show at the moment it runs, not at the moment
 * Save was pressed. A failure in save() goes to warn() and leaves the number as it was.
 */
#include "ctkScreenshotDialog.h"

#include "ctkDirectoryButton.h"
#include "ctkVTKWidgetsUtils.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <limits>

class ctkScreenshotDialogPrivate
{
  // Gives the Q_Q macro its q_func(), which casts q_ptr back to the dialog.
  Q_DECLARE_PUBLIC(ctkScreenshotDialog);

public:
  explicit ctkScreenshotDialogPrivate(ctkScreenshotDialog& object)
    : q_ptr(&object)
  {
  }

  void init();
  QString filePath(int number) const;
  void save();

  ctkScreenshotDialog* q_ptr;
  // Not owned. The pointer turns null when the widget is destroyed, which can happen while a delay
  // runs; save() checks for that.
  QPointer<QWidget> WidgetToGrab;
  // The controls are children of the dialog, so Qt deletes them and these pointers need no
  // cleanup.
  ctkDirectoryButton* DirectoryButton = nullptr;
  QLineEdit* BaseFileNameLineEdit = nullptr;
  QSpinBox* NumberSpinBox = nullptr;
  QDoubleSpinBox* ScaleFactorSpinBox = nullptr;
  QSpinBox* DelaySpinBox = nullptr;
  QPushButton* SaveButton = nullptr;
  /// Counts the delay down; the dialog's own, so that closing the dialog cancels the picture.
  QTimer* DelayTimer = nullptr;
};

void ctkScreenshotDialogPrivate::init()
{
  Q_Q(ctkScreenshotDialog);
  q->setWindowTitle(ctkScreenshotDialog::tr("Screenshot"));

  this->DirectoryButton = new ctkDirectoryButton(QDir::homePath(), q);
  this->DirectoryButton->setObjectName("DirectoryButton");
  this->BaseFileNameLineEdit = new QLineEdit("Screenshot", q);
  this->BaseFileNameLineEdit->setObjectName("BaseFileNameLineEdit");
  this->NumberSpinBox = new QSpinBox(q);
  this->NumberSpinBox->setObjectName("NumberSpinBox");
  // A QSpinBox stops at 99 by default, so the range is widened before a value is set.
  this->NumberSpinBox->setRange(0, std::numeric_limits<int>::max());
  this->NumberSpinBox->setValue(1);
  this->ScaleFactorSpinBox = new QDoubleSpinBox(q);
  this->ScaleFactorSpinBox->setObjectName("ScaleFactorSpinBox");
  // The range also limits setScaleFactor(): 0.5 becomes 1 and 12 becomes 10.
  this->ScaleFactorSpinBox->setRange(1., 10.);
  this->ScaleFactorSpinBox->setSingleStep(0.5);
  this->ScaleFactorSpinBox->setDecimals(1);
  this->ScaleFactorSpinBox->setSuffix("x");
  this->DelaySpinBox = new QSpinBox(q);
  this->DelaySpinBox->setObjectName("DelaySpinBox");
  // A setDelay(90) ends up as 60.
  this->DelaySpinBox->setRange(0, 60);
  this->DelaySpinBox->setSuffix(ctkScreenshotDialog::tr(" s"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, q);
  buttons->setObjectName("ButtonBox");
  // A button with the action role neither accepts nor rejects the dialog, so it stays open for
  // further pictures.
  this->SaveButton =
    buttons->addButton(ctkScreenshotDialog::tr("Save"), QDialogButtonBox::ActionRole);
  this->SaveButton->setObjectName("SaveButton");

  auto* layout = new QFormLayout(q);
  layout->addRow(ctkScreenshotDialog::tr("Output folder:"), this->DirectoryButton);
  layout->addRow(ctkScreenshotDialog::tr("Base name:"), this->BaseFileNameLineEdit);
  layout->addRow(ctkScreenshotDialog::tr("Number:"), this->NumberSpinBox);
  layout->addRow(ctkScreenshotDialog::tr("Scale factor:"), this->ScaleFactorSpinBox);
  layout->addRow(ctkScreenshotDialog::tr("Delay:"), this->DelaySpinBox);
  layout->addRow(buttons);

  this->DelayTimer = new QTimer(q);
  this->DelayTimer->setSingleShot(true);
  QObject::connect(this->DelayTimer, &QTimer::timeout, q,
                   [this]()
                   {
                     // Enabled before save(), whose early returns would otherwise each have to do
                     // it.
                     this->SaveButton->setEnabled(true);
                     this->save();
                   });
  QObject::connect(this->SaveButton, &QPushButton::clicked, q,
                   &ctkScreenshotDialog::saveScreenshot);
  // The Close button has the reject role; reject() leads to finished(), which the next connection
  // handles.
  QObject::connect(buttons, &QDialogButtonBox::rejected, q, &QDialog::reject);
  // A picture waiting for its delay is not taken once the dialog is gone.
  QObject::connect(q, &QDialog::finished, q,
                   [this]()
                   {
                     this->DelayTimer->stop();
                     // The stopped timer will not enable the button any more, so a dialog shown
                     // again would be left with a dead Save button without this.
                     this->SaveButton->setEnabled(true);
                   });
}

// Joins folder, trimmed base name and number without touching the disk: " Shot " with number 7
// gives "Shot_7.png" in the chosen folder.
QString ctkScreenshotDialogPrivate::filePath(int number) const
{
  const QString name =
    QString("%1_%2.png").arg(this->BaseFileNameLineEdit->text().trimmed()).arg(number);
  return QDir(this->DirectoryButton->directory()).filePath(name);
}

// Checks the name and the widget first, then grabs, scales, looks for a free number and writes.
// The number moves on only after a successful write.
void ctkScreenshotDialogPrivate::save()
{
  Q_Q(ctkScreenshotDialog);
  const QString baseName = this->BaseFileNameLineEdit->text().trimmed();
  // A separator would send the file to another folder than the one shown. The name is trimmed
  // already, so blanks alone count as empty.
  if (baseName.isEmpty() || baseName.contains('/') || baseName.contains('\\'))
  {
    q->warn(ctkScreenshotDialog::tr("The base name \"%1\" is not a file name.").arg(baseName));
    return;
  }
  if (!this->WidgetToGrab)
  {
    q->warn(ctkScreenshotDialog::tr("There is no view to take a picture of."));
    return;
  }
  // Grabbed at full size before scaling, so the factor resamples finished pixels and does not make
  // the view render larger.
  QImage image = ctk::grabVTKWidget(this->WidgetToGrab);
  if (image.isNull())
  {
    q->warn(ctkScreenshotDialog::tr("The view could not be grabbed."));
    return;
  }
  const double factor = this->ScaleFactorSpinBox->value();
  if (factor != 1.)
  {
    // A 400 x 300 picture with factor 1.5 becomes 600 x 450; both sides get the same factor, so
    // the proportions hold.
    image = image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  // The search starts at the number shown: with 3 entered and files 3 and 4 present, the picture
  // gets 5.
  int number = this->NumberSpinBox->value();
  // Never over an earlier picture: its number is taken.
  while (QFileInfo::exists(this->filePath(number)) && number < this->NumberSpinBox->maximum())
  {
    ++number;
  }
  const QString path = this->filePath(number);
  // The loop also ends at the largest number, whose file may exist too; this second check keeps
  // that one from being overwritten. The write itself fails for a missing folder, for example.
  if (QFileInfo::exists(path) || !image.save(path, "PNG"))
  {
    q->warn(ctkScreenshotDialog::tr("The picture could not be written to \"%1\".")
              .arg(QDir::toNativeSeparators(path)));
    return;
  }
  // Set before the signal, so a receiver that asks for number() already gets the next one.
  this->NumberSpinBox->setValue(number + 1);
  Q_EMIT q->screenshotSaved(path);
}

//----------------------------------------------------------------------------
ctkScreenshotDialog::ctkScreenshotDialog(QWidget* parent)
  : QDialog(parent)
  , d_ptr(new ctkScreenshotDialogPrivate(*this))
{
  Q_D(ctkScreenshotDialog);
  d->init();
}

ctkScreenshotDialog::~ctkScreenshotDialog() = default;

// Takes no ownership. Null is allowed and makes a later save() warn.
void ctkScreenshotDialog::setWidgetToGrab(QWidget* widget)
{
  Q_D(ctkScreenshotDialog);
  d->WidgetToGrab = widget;
}

QWidget* ctkScreenshotDialog::widgetToGrab() const
{
  Q_D(const ctkScreenshotDialog);
  return d->WidgetToGrab;
}

QString ctkScreenshotDialog::directory() const
{
  Q_D(const ctkScreenshotDialog);
  return d->DirectoryButton->directory();
}

void ctkScreenshotDialog::setDirectory(const QString& directory)
{
  Q_D(ctkScreenshotDialog);
  d->DirectoryButton->setDirectory(directory);
}

// The text as typed; blanks at its ends are trimmed only when a file name is made.
QString ctkScreenshotDialog::baseFileName() const
{
  Q_D(const ctkScreenshotDialog);
  return d->BaseFileNameLineEdit->text();
}

void ctkScreenshotDialog::setBaseFileName(const QString& name)
{
  Q_D(ctkScreenshotDialog);
  d->BaseFileNameLineEdit->setText(name);
}

int ctkScreenshotDialog::number() const
{
  Q_D(const ctkScreenshotDialog);
  return d->NumberSpinBox->value();
}

// The spin box limits the value, so a negative number becomes 0.
void ctkScreenshotDialog::setNumber(int number)
{
  Q_D(ctkScreenshotDialog);
  d->NumberSpinBox->setValue(number);
}

double ctkScreenshotDialog::scaleFactor() const
{
  Q_D(const ctkScreenshotDialog);
  return d->ScaleFactorSpinBox->value();
}

void ctkScreenshotDialog::setScaleFactor(double factor)
{
  Q_D(ctkScreenshotDialog);
  d->ScaleFactorSpinBox->setValue(factor);
}

int ctkScreenshotDialog::delay() const
{
  Q_D(const ctkScreenshotDialog);
  return d->DelaySpinBox->value();
}

void ctkScreenshotDialog::setDelay(int seconds)
{
  Q_D(ctkScreenshotDialog);
  d->DelaySpinBox->setValue(seconds);
}

// A call during the countdown is ignored: it neither restarts the delay nor queues a second
// picture.
void ctkScreenshotDialog::saveScreenshot()
{
  Q_D(ctkScreenshotDialog);
  if (d->DelayTimer->isActive())
  {
    return;
  }
  if (d->DelaySpinBox->value() > 0)
  {
    // The disabled button shows that a picture is pending; the check above is still needed for
    // calls that come from code.
    d->SaveButton->setEnabled(false);
    d->DelayTimer->start(d->DelaySpinBox->value() * 1000);
    return;
  }
  d->save();
}

void ctkScreenshotDialog::warn(const QString& message)
{
  auto* box =
    new QMessageBox(QMessageBox::Warning, this->windowTitle(), message, QMessageBox::Ok, this);
  // open() returns at once, so the box has to delete itself when the user closes it.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

#include "moc_ctkScreenshotDialog.cpp"
