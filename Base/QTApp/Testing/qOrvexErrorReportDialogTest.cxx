// The error-report dialog in the GUI application of the test's process, over log files written
// by the test and listed in the application's log history: the table read from the file names,
// the text of the current file, editing and copying it, opening the file and its folder, and
// the bug-report link filled with the application's name, version and platform.

#include "qOrvexErrorReportDialog.h"

#include "qOrvexApplication.h"
#include "qOrvexApplicationHelper.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace
{
// Valid only after main() has created the application, because the pointer is dereferenced without
// a check.
qOrvexApplication& app()
{
  return *qOrvexApplication::application();
}

/// The dialog with the widgets of its form found by their names.
class ErrorReportDialog : public qOrvexErrorReportDialog
{
public:
  // The pointers belong to the dialog and are valid as long as it lives. A name or type that no
  // longer matches the form gives a null pointer. RecentLogFilesComboBox is a table, whatever its
  // name says.
  struct Form
  {
    QLabel* InstructionsLabel;
    QTableWidget* RecentLogFilesComboBox;
    QPlainTextEdit* LogText;
    QPushButton* LogCopyToClipboardPushButton;
    QPushButton* LogFileOpenPushButton;
    QPushButton* LogOpenFileLocationPushButton;
    QCheckBox* LogFileEditCheckBox;
  };
  Form form() const
  {
    // The values fill the struct by position, so their order must follow the declaration above.
    return { this->findChild<QLabel*>("InstructionsLabel"),
             this->findChild<QTableWidget*>("RecentLogFilesComboBox"),
             this->findChild<QPlainTextEdit*>("LogText"),
             this->findChild<QPushButton*>("LogCopyToClipboardPushButton"),
             this->findChild<QPushButton*>("LogFileOpenPushButton"),
             this->findChild<QPushButton*>("LogOpenFileLocationPushButton"),
             this->findChild<QCheckBox*>("LogFileEditCheckBox") };
  }
};
} // namespace

/// Receives the addresses the desktop services are asked to open.
class qOrvexErrorReportDialogTest : public QObject
{
  Q_OBJECT

  QTemporaryDir Folder;
  // Emptied by init() before each run, whereas Folder is kept for the whole test object, so log
  // files of earlier tests remain in it.
  QList<QUrl> Opened;

  /// A log file named \a name holding \a text, in the test's folder.
  QString writeLog(const QString& name, const QByteArray& text = "log text\n")
  {
    const QString path = QDir(this->Folder.path()).filePath(name);
    QFile file(path);
    // WriteOnly truncates, so a name used by several tests starts with the new text. The file is
    // closed when the function returns, before a dialog reads it.
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
  }

  /// Makes \a paths the application's recent log files, most recent first.
  static void setRecentLogFiles(const QStringList& paths)
  {
    QSettings* settings = app().userSettings();
    // Removes the whole group, so a list shorter than the previous one leaves no old entries
    // behind it.
    settings->remove("LogFiles");
    settings->beginGroup("LogFiles");
    for (int index = 0; index < paths.size(); ++index)
    {
      // The index is padded to three digits, giving 000, 001 and so on; 12 would become 012.
      // Sorted as text, the keys thus keep the order of the list.
      settings->setValue(QString("%1").arg(index, 3, 10, QChar('0')), paths.at(index));
    }
    settings->endGroup();
    // Reads the list back through the application, so a mismatch in the key format shows up here
    // and not as a puzzling table later.
    QCOMPARE(app().recentLogFiles(), paths);
  }

  // Requires an item in every cell of the row, blank ones included, since each is dereferenced.
  static QStringList rowTexts(QTableWidget* table, int row)
  {
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
    {
      texts << table->item(row, column)->text();
    }
    return texts;
  }

public Q_SLOTS:
  // Has to be a slot, because QDesktopServices calls it by the name registered in initTestCase().
  void open(const QUrl& url) { this->Opened << url; }

private Q_SLOTS:
  void initTestCase();
  void init();

  void rowFromFileName_data();
  void rowFromFileName();
  void firstRowIsCurrentAndShown();
  void editedTextIsCopiedAndFileStays();
  void openFileAndFolder();
  void withoutLogFiles();
  void bugLinkNamesTheApplication_data();
  void bugLinkNamesTheApplication();
};

//-----------------------------------------------------------------------------
void qOrvexErrorReportDialogTest::initTestCase()
{
  // From here on, file addresses are delivered to open() in this process, so the tests start no
  // viewer or file manager on the desktop.
  QDesktopServices::setUrlHandler("file", this, "open");
}

void qOrvexErrorReportDialogTest::init()
{
  this->Opened.clear();
}

//-----------------------------------------------------------------------------
void qOrvexErrorReportDialogTest::rowFromFileName_data()
{
  // The name of the weekday depends on the locale, so the expected text is built with the
  // application's own; in English it is "Mon 2024-01-01".
  const QString day = app().applicationLocale().toString(QDate(2024, 1, 1), "ddd yyyy-MM-dd");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QStringList>("cells");
  QTest::newRow("written by the application")
    << "Halvane_1.0.0-_0_20240101_120000_042.log"
    << QStringList{ "Halvane", "1.0.0-", "0", day, "12:00:00" };
  // With one part less, the version is the one taken as absent: it becomes "unknown", and 7 is
  // read as the revision.
  QTest::newRow("five parts") << "Halvane_7_20240101_120000_042.log"
                              << QStringList{ "Halvane", "unknown", "7", day, "12:00:00" };
  QTest::newRow("four parts") << "Halvane_7_20240101_120000"
                              << QStringList{ "Halvane", "unknown", "7", day, "12:00:00" };
  // Repeated underscores count as one separator, so the empty parts between them do not shift the
  // columns.
  QTest::newRow("consecutive underscores")
    << "Halvane__1.0.0-___0_20240101__120000_042.log"
    << QStringList{ "Halvane", "1.0.0-", "0", day, "12:00:00" };
  // Unreadable parts leave their own two cells blank; the name, version and revision are still
  // used.
  QTest::newRow("date and time that do not parse")
    << "Halvane_1.0.0-_0_2024-01-01_noon_042.log"
    << QStringList{ "Halvane", "1.0.0-", "0", "", "" };
  // A name that cannot be split goes into the first column as a whole, extension included.
  QTest::newRow("too few parts") << "Halvane.log"
                                 << QStringList{ "Halvane.log", "unknown", "", "", "" };
}

void qOrvexErrorReportDialogTest::rowFromFileName()
{
  QFETCH(QString, name);
  QFETCH(QStringList, cells);
  const QString path = this->writeLog(name);
  setRecentLogFiles({ path });
  // Built after the settings are written, so that the list is in place when the dialog fills its
  // table.
  ErrorReportDialog dialog;
  QTableWidget* table = dialog.form().RecentLogFilesComboBox;
  QCOMPARE(table->rowCount(), 1);
  QCOMPARE(rowTexts(table, 0), cells + QStringList{ path });
  // Covers the five columns before the path itself, so hovering over any of these shows which file
  // the row stands for.
  for (int column = 0; column < 5; ++column)
  {
    QCOMPARE(table->item(0, column)->toolTip(), path);
  }
  QCOMPARE(table->item(0, 0)->data(Qt::UserRole).toString(), path);
  QStringList headers;
  for (int column = 0; column < table->columnCount(); ++column)
  {
    headers << table->horizontalHeaderItem(column)->text();
  }
  QCOMPARE(headers,
           QStringList({ "App Name", "Version", "Revision", "Date", "Time", "File Path" }));
}

//-----------------------------------------------------------------------------
void qOrvexErrorReportDialogTest::firstRowIsCurrentAndShown()
{
  const QString newest = this->writeLog("Halvane_1.0.0-_0_20240102_080000_001.log", "newest\n");
  const QString older = this->writeLog("Halvane_1.0.0-_0_20240101_080000_002.log", "older\n");
  // This file is listed but not written. It still gets a row, and selecting it leads to the
  // unreadable case below.
  const QString gone = QDir(this->Folder.path()).filePath("Halvane_1.0.0-_0_20231231_080000_3.log");
  setRecentLogFiles({ newest, older, gone });
  ErrorReportDialog dialog;
  const ErrorReportDialog::Form form = dialog.form();
  QCOMPARE(form.RecentLogFilesComboBox->rowCount(), 3);
  QCOMPARE(form.RecentLogFilesComboBox->currentRow(), 0);
  QCOMPARE(form.LogText->toPlainText(), QString("newest\n"));
  // Picks a cell in another column than the first, to show that the row alone decides which text
  // is shown.
  form.RecentLogFilesComboBox->setCurrentCell(1, 3);
  QCOMPARE(form.LogText->toPlainText(), QString("older\n"));
  // A file that cannot be read leaves the view empty.
  form.RecentLogFilesComboBox->setCurrentCell(2, 0);
  QCOMPARE(form.LogText->toPlainText(), QString());
}

//-----------------------------------------------------------------------------
void qOrvexErrorReportDialogTest::editedTextIsCopiedAndFileStays()
{
  const QString path = this->writeLog("Halvane_1.0.0-_0_20240101_120000_042.log", "as logged\n");
  setRecentLogFiles({ path });
  ErrorReportDialog dialog;
  const ErrorReportDialog::Form form = dialog.form();
  QVERIFY(form.LogText->isReadOnly());
  // Copying must work while the text is still locked, so it is tried before editing is switched
  // on.
  form.LogCopyToClipboardPushButton->click();
  QCOMPARE(QApplication::clipboard()->text(), QString("as logged\n"));

  form.LogFileEditCheckBox->click();
  QVERIFY(!form.LogText->isReadOnly());
  form.LogText->setPlainText("patient name removed\n");
  form.LogCopyToClipboardPushButton->click();
  QCOMPARE(QApplication::clipboard()->text(), QString("patient name removed\n"));
  // Locking again keeps the edited text; the file never changes.
  form.LogFileEditCheckBox->click();
  QVERIFY(form.LogText->isReadOnly());
  QCOMPARE(form.LogText->toPlainText(), QString("patient name removed\n"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), QByteArray("as logged\n"));
}

//-----------------------------------------------------------------------------
void qOrvexErrorReportDialogTest::openFileAndFolder()
{
  const QString path = this->writeLog("Halvane_1.0.0-_0_20240101_120000_042.log");
  setRecentLogFiles({ path });
  ErrorReportDialog dialog;
  dialog.form().LogFileOpenPushButton->click();
  dialog.form().LogOpenFileLocationPushButton->click();
  // The order follows the two clicks: first the file, then the folder that contains it.
  QCOMPARE(this->Opened,
           QList<QUrl>({ QUrl::fromLocalFile(path), QUrl::fromLocalFile(this->Folder.path()) }));
}

//-----------------------------------------------------------------------------
void qOrvexErrorReportDialogTest::withoutLogFiles()
{
  setRecentLogFiles({});
  ErrorReportDialog dialog;
  const ErrorReportDialog::Form form = dialog.form();
  QCOMPARE(form.RecentLogFilesComboBox->rowCount(), 0);
  QCOMPARE(form.RecentLogFilesComboBox->currentRow(), -1);
  QCOMPARE(form.LogText->toPlainText(), QString());
  // Some text is put on the clipboard first; otherwise an empty clipboard would not show that the
  // button had replaced anything.
  QApplication::clipboard()->setText("before");
  form.LogCopyToClipboardPushButton->click();
  QCOMPARE(QApplication::clipboard()->text(), QString());
  form.LogFileOpenPushButton->click();
  form.LogOpenFileLocationPushButton->click();
  QVERIFY(this->Opened.isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexErrorReportDialogTest::bugLinkNamesTheApplication_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("encoded");
  QTest::newRow("product") << "Halvane"
                           << "Halvane%201.0.0-%20linux-amd64";
  // An unencoded & would end the body parameter and a # would cut off the rest of the address, so
  // they become %26 and %23; the slash becomes %2F and the space %20.
  QTest::newRow("reserved characters") << "Hal&vane/Test #2"
                                       << "Hal%26vane%2FTest%20%232%201.0.0-%20linux-amd64";
}

void qOrvexErrorReportDialogTest::bugLinkNamesTheApplication()
{
  QFETCH(QString, name);
  QFETCH(QString, encoded);
  const QString applicationName = QCoreApplication::applicationName();
  QCoreApplication::setApplicationName(name);
  ErrorReportDialog dialog;
  // The name is restored as soon as the dialog exists, before any check can return early. This
  // works because the dialog puts the name into its text while it is being built.
  QCoreApplication::setApplicationName(applicationName);
  const QString instructions = dialog.form().InstructionsLabel->text();
  QVERIFY(!instructions.contains("[appname-version-platform]"));
  // The label holds rich text, where the & between the two parameters is written as &amp;, so the
  // search has to use that form.
  QVERIFY2(instructions.contains("/new-topic?body=Problem%20report%20for%20" + encoded +
                                 ":%20[please%20describe%20expected%20and%20actual%20behavior]"
                                 "&amp;category=support"),
           qPrintable(instructions));
  QVERIFY(dialog.form().InstructionsLabel->openExternalLinks());
}

int main(int argc, char* argv[])
{
  // The order matters: name, version and attributes must be in place before the application object
  // is created, since the expected table and link contain the version set here.
  qOrvexApplicationHelper::preInitializeApplication(argv[0], nullptr);
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexApplication app(argc, argv);
  qOrvexErrorReportDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexErrorReportDialogTest.moc"
