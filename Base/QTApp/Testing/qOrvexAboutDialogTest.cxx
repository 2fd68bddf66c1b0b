// The about box in the GUI application of the test's process: its version line for a product
// built on the framework (this build) and for the framework's own application, the credits and
// links the application provides, the empty logo area and how it closes.

#include "qOrvexAboutDialog.h"
#include "qOrvexAboutDialog_p.h"

#include "qOrvexApplication.h"
#include "qOrvexApplicationHelper.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace
{
/// The dialog with its form in reach.
class AboutDialog : public qOrvexAboutDialog
{
public:
  qOrvexAboutDialogPrivate& form() { return *this->d_ptr; }
};

qOrvexApplication& app()
{
  return *qOrvexApplication::application();
}
} // namespace

class qOrvexAboutDialogTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void versionLine_data();
  void versionLine();
  void creditsAndLinksComeFromTheApplication();
  void logoAreaIsEmptyUntilSet();
  void closeRejects();
};

//-----------------------------------------------------------------------------
void qOrvexAboutDialogTest::versionLine_data()
{
  QTest::addColumn<bool>("custom");
  QTest::addColumn<QString>("line");
  QTest::addColumn<bool>("downloadHint");
  QTest::newRow("product on the framework") << true << "1.0.0- (NA)" << false;
  QTest::newRow("framework's own application")
    << false << QString("1.0.0- r%1 / %2").arg(app().revision(), app().repositoryRevision())
    << true;
}

void qOrvexAboutDialogTest::versionLine()
{
  QFETCH(bool, custom);
  QFETCH(QString, line);
  QFETCH(bool, downloadHint);
  // This build is a product: the framework's own texts are written on request.
  QVERIFY(app().isCustomMainApplication());
  AboutDialog dialog;
  if (!custom)
  {
    dialog.form().writeCredits(app(), false);
  }
  QTextBrowser* credits = dialog.form().CreditsTextBrowser;
  const QStringList lines = credits->toPlainText().split('\n');
  QCOMPARE(lines.value(0), QCoreApplication::applicationName());
  QCOMPARE(lines.value(1), QString());
  QCOMPARE(lines.value(2), line);
  QCOMPARE(credits->toPlainText().contains(
             "Visit the download site to check if a new version is available."),
           downloadHint);
  QCOMPARE(credits->toHtml().contains("https://download.halvane.brenholt-clinic.org"),
           downloadHint);
  // The view shows the top.
  QCOMPARE(credits->textCursor().position(), 0);
}

//-----------------------------------------------------------------------------
void qOrvexAboutDialogTest::creditsAndLinksComeFromTheApplication()
{
  AboutDialog dialog;
  QCOMPARE(dialog.objectName(), QString("qOrvexAboutDialog"));
  QCOMPARE(dialog.windowTitle(), QString("About Orvex"));
  const QString credits = dialog.form().CreditsTextBrowser->toHtml();
  QVERIFY(credits.contains("is not approved as a medical device for clinical use"));
  QVERIFY(credits.contains("https://vtk.org/"));
  // The acknowledgment's last sentence and the libraries are separate paragraphs.
  const QStringList lines = dialog.form().CreditsTextBrowser->toPlainText().split('\n');
  QVERIFY(lines.filter("built on.").size() == 1 &&
          lines.filter("built on.").first().endsWith("on."));
  QVERIFY(lines.filter("Built on top of:").first().startsWith("Built on top of:"));
  QTextBrowser* links = dialog.form().OrvexLinksTextBrowser;
  for (const char* text : { "Licensing Information", "Website", "Acknowledgments" })
  {
    QVERIFY2(links->toPlainText().contains(text), text);
  }
  QVERIFY(links->openExternalLinks());
  QVERIFY(dialog.form().CreditsTextBrowser->openExternalLinks());
  // The links area is only for its links: no selection, no scrolling.
  QCOMPARE(links->textInteractionFlags(),
           Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  QCOMPARE(links->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(links->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

//-----------------------------------------------------------------------------
void qOrvexAboutDialogTest::logoAreaIsEmptyUntilSet()
{
  AboutDialog dialog;
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  ctkThumbnailLabel* logo = dialog.form().OrvexLabel;
  QVERIFY(logo->pixmap().isNull());
  // It keeps its room however narrow the dialog gets.
  QCOMPARE(logo->minimumWidth(), 256);
  dialog.resize(1, dialog.height());
  QCOMPARE(logo->width(), 256);
  // Nothing but the dialog's background is drawn there.
  const QImage empty = logo->grab().toImage();
  const QRgb background = empty.pixel(0, 0);
  for (int y = 0; y < empty.height(); y += 7)
  {
    for (int x = 0; x < empty.width(); x += 7)
    {
      QCOMPARE(empty.pixel(x, y), background);
    }
  }
  QPixmap red(64, 64);
  red.fill(Qt::red);
  dialog.setLogo(red);
  QCOMPARE(logo->pixmap().toImage(), red.toImage());
  QVERIFY(logo->grab().toImage() != empty);
}

//-----------------------------------------------------------------------------
void qOrvexAboutDialogTest::closeRejects()
{
  AboutDialog dialog;
  // Pressed from the event loop of the modal run.
  QTimer::singleShot(
    0, &dialog, [&dialog]() { dialog.form().ButtonBox->button(QDialogButtonBox::Close)->click(); });
  QCOMPARE(dialog.exec(), int(QDialog::Rejected));
  QVERIFY(!dialog.isVisible());
}

int main(int argc, char* argv[])
{
  qOrvexApplicationHelper::preInitializeApplication(argv[0], nullptr);
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexApplication app(argc, argv);
  qOrvexAboutDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexAboutDialogTest.moc"
