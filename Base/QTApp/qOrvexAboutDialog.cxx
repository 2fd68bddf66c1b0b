#include "qOrvexAboutDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPixmap>
#include <QTextBrowser>
#include <QVBoxLayout>

class qOrvexAboutDialogPrivate
{
public:
  QLabel* LogoLabel = nullptr;
  QLabel* TitleLabel = nullptr;
  QTextBrowser* CreditsTextBrowser = nullptr;
};

//-----------------------------------------------------------------------------
qOrvexAboutDialog::qOrvexAboutDialog(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexAboutDialogPrivate)
{
  Q_D(qOrvexAboutDialog);
  const QString name = QCoreApplication::applicationName();
  this->setObjectName("AboutDialog");
  this->setWindowTitle(tr("About %1").arg(name));

  d->LogoLabel = new QLabel(this);
  d->LogoLabel->setObjectName("LogoLabel");
  d->LogoLabel->setAlignment(Qt::AlignCenter);

  d->TitleLabel = new QLabel(this);
  d->TitleLabel->setObjectName("TitleLabel");
  d->TitleLabel->setAlignment(Qt::AlignCenter);
  d->TitleLabel->setText(
    QString("<h2>%1 %2</h2>")
      .arg(name.toHtmlEscaped(), QCoreApplication::applicationVersion().toHtmlEscaped()));

  d->CreditsTextBrowser = new QTextBrowser(this);
  d->CreditsTextBrowser->setObjectName("CreditsTextBrowser");
  d->CreditsTextBrowser->setOpenExternalLinks(true);
  d->CreditsTextBrowser->setHtml(
    tr("<p>%1 is a desktop application for viewing, segmenting and annotating 3D medical "
       "images, built on the Orvex application framework.</p>"
       "<p>It uses Qt, VTK, ITK, DCMTK and Python.</p>")
      .arg(name.toHtmlEscaped()));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->setObjectName("ButtonBox");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(d->LogoLabel);
  layout->addWidget(d->TitleLabel);
  layout->addWidget(d->CreditsTextBrowser);
  layout->addWidget(buttons);
}

//-----------------------------------------------------------------------------
qOrvexAboutDialog::~qOrvexAboutDialog() = default;

//-----------------------------------------------------------------------------
void qOrvexAboutDialog::setLogo(const QPixmap& newLogo)
{
  Q_D(qOrvexAboutDialog);
  d->LogoLabel->setPixmap(newLogo);
}

//-----------------------------------------------------------------------------
const QPixmap qOrvexAboutDialog::logo() const
{
  Q_D(const qOrvexAboutDialog);
  return d->LogoLabel->pixmap(Qt::ReturnByValue);
}

#include "moc_qOrvexAboutDialog.cpp"
