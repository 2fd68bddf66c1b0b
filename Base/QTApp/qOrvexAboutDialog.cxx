#include "qOrvexAboutDialog.h"
#include "qOrvexAboutDialog_p.h"

#include "qOrvexApplication.h"

#include <QTextCursor>

namespace
{
const char* const DownloadSite = "https://download.halvane.brenholt-clinic.org";
}

//-----------------------------------------------------------------------------
void qOrvexAboutDialogPrivate::writeCredits(const qOrvexCoreApplication& app,
                                            bool customMainApplication)
{
  QTextBrowser* credits = this->CreditsTextBrowser;
  credits->clear();
  this->OrvexLinksTextBrowser->clear();

  // The size goes into the format at the cursor, which the later appends take over: 25 for the
  // name, 11 from there on.
  credits->setFontPointSize(25);
  credits->append(QCoreApplication::applicationName());
  credits->setFontPointSize(11);
  credits->append("");
  if (customMainApplication)
  {
    // The two-argument arg() fills both places in one pass, so a percent sign in the version is
    // not taken for a marker.
    credits->append(QString("%1 (%2)").arg(QCoreApplication::applicationVersion(),
                                           app.mainApplicationRepositoryRevision()));
    credits->append("");
  }
  else
  {
    credits->append(
      QString("%1 r%2 / %3")
        .arg(QCoreApplication::applicationVersion(), app.revision(), app.repositoryRevision()));
    credits->append("");
    // insertHtml() writes at the cursor without starting a paragraph; the empty one appended
    // before keeps the link off the version line.
    credits->insertHtml(
      qOrvexAboutDialog::tr("Visit the %1 to check if a new version is available.")
        .arg(QString("<a href=\"%1\">%2</a>")
               .arg(DownloadSite, qOrvexAboutDialog::tr("download site"))));
    credits->append("");
    credits->append("");
  }
  credits->insertHtml(app.acknowledgment());
  // An inserted fragment loses its paragraph end: the libraries start a paragraph of their own.
  credits->append("");
  credits->insertHtml(app.libraries());
  this->OrvexLinksTextBrowser->insertHtml(app.copyrights());
  // Writing leaves the cursor at the end; moving it back lets the text open at the name.
  credits->moveCursor(QTextCursor::Start, QTextCursor::MoveAnchor);
}

//-----------------------------------------------------------------------------
qOrvexAboutDialog::qOrvexAboutDialog(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexAboutDialogPrivate)
{
  Q_D(qOrvexAboutDialog);
  // Must come first: it creates the text areas that writeCredits() uses unchecked.
  d->setupUi(this);
  if (qOrvexApplication* app = qOrvexApplication::application())
  {
    d->writeCredits(*app, app->isCustomMainApplication());
  }
  connect(d->ButtonBox, SIGNAL(rejected()), this, SLOT(close()));
}

//-----------------------------------------------------------------------------
qOrvexAboutDialog::~qOrvexAboutDialog() = default;

//-----------------------------------------------------------------------------
void qOrvexAboutDialog::setLogo(const QPixmap& newLogo)
{
  Q_D(qOrvexAboutDialog);
  d->OrvexLabel->setPixmap(newLogo);
}

#include "moc_qOrvexAboutDialog.cpp"
