/*
 * Drives the file dialog, path edit, directory button and checkable header as live widgets and
 * compares what they report with known paths and check states. A temporary folder filled once in
 * initTestCase supplies the real files and folders, while init empties the application's settings
 * before each test so no stored history carries over. Modal dialogs block their caller, so a test
 * queues the answer on a zero timer first and then opens the dialog. The header tests share a
 * small two-column model in which just the first column has check boxes.
 */
#include "ctkCheckableHeaderView.h"
#include "ctkCheckableModelHelper.h"
#include "ctkDirectoryButton.h"
#include "ctkFileDialog.h"
#include "ctkPathLineEdit.h"

#include <QApplication>
#include <QPointer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

/// File chooser, path editors and the checkable header of file tables.
class ctkFileWidgetsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();

  void fileDialogBottomWidgetAndSelection();
  void fileDialogKeepsTheAcceptButtonDisabled();

  void pathLineEditReportsEveryChange();
  // Qt Test pairs this slot with the test of the same name by the _data suffix and runs that test
  // once per row added here.
  void pathLineEditValidatesByFilters_data();
  void pathLineEditValidatesByFilters();
  void pathLineEditKeepsItsHistory();
  void pathLineEditBrowses();

  void directoryButtonShowsAndChooses();

  void headerChecksAllRowsAndFollowsThem();
  void headerBoxIsClickable();

private:
  // Removed from disk with the test object. After initTestCase it holds Data with two files and an
  // empty Output; the tests rely on names such as Data/Missing.nrrd and Nowhere being absent.
  QTemporaryDir Folder;
};

namespace
{
void writeFile(const QString& path)
{
  QFile file(path);
  // A failing QVERIFY marks the test as failed but returns from this helper alone, so the caller
  // carries on.
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("data");
}

/// Answers the next modal file dialog with \a path (relative names are
/// typed into its file name field), or cancels it when \a path is empty.
void answerFileDialog(const QString& path)
{
  // The timer has to be started before the dialog opens: opening blocks the caller, and the lambda
  // then runs inside the dialog's own event loop. The path is captured by value because this
  // function has returned by then.
  QTimer::singleShot(0,
                     [path]()
                     {
                       QFileDialog* dialog =
                         qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                       QVERIFY(dialog);
                       // The steps below work on Qt's own dialog widgets, which a native platform
                       // dialog would bypass.
                       QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
                       if (path.isEmpty())
                       {
                         dialog->reject();
                         return;
                       }
                       dialog->selectFile(path);
                       // QFileDialog makes accept() protected, while QDialog has it public.
                       // Calling through the base type compiles and still reaches the file
                       // dialog's override, because accept() is virtual.
                       static_cast<QDialog*>(dialog)->accept();
                     });
}

// Builds three unchecked, checkable rows. The parent owns the model, so a caller that passes its
// table need not delete it.
QStandardItemModel* filesModel(QObject* parent)
{
  QStandardItemModel* model = new QStandardItemModel(0, 2, parent);
  for (const QString name : { "MRHead.nrrd", "Segmentation.seg.nrrd", "Scene.kivo" })
  {
    QStandardItem* file = new QStandardItem(name);
    file->setCheckable(true);
    file->setCheckState(Qt::Unchecked);
    model->appendRow({ file, new QStandardItem("NRRD") });
  }
  model->setHeaderData(0, Qt::Horizontal, "File Name");
  // Section 0 alone gets a check state in the header data. The header tests expect that section to
  // be checkable and section 1, which has none, not to be.
  model->setHeaderData(0, Qt::Horizontal, Qt::Unchecked, Qt::CheckStateRole);
  model->setHeaderData(1, Qt::Horizontal, "File Format");
  return model;
}
} // namespace

void ctkFileWidgetsTest::initTestCase()
{
  // The default QSettings constructor finds its storage by these two names, so they must be set
  // before init() first uses it.
  QCoreApplication::setOrganizationName("Brenholt Clinic");
  QCoreApplication::setApplicationName("ctkFileWidgetsTest");
  QVERIFY(this->Folder.isValid());
  // QFile does not create missing folders, so both exist before the files are written.
  QDir(this->Folder.path()).mkpath("Data");
  QDir(this->Folder.path()).mkpath("Output");
  writeFile(this->Folder.filePath("Data/MRHead.nrrd"));
  writeFile(this->Folder.filePath("Data/CTChest.nrrd"));
}

void ctkFileWidgetsTest::init()
{
  // Without this, a path history saved by one test or an earlier run would fill the edits of the
  // next.
  QSettings().clear();
}

void ctkFileWidgetsTest::fileDialogBottomWidgetAndSelection()
{
  ctkFileDialog dialog(nullptr, QString(), this->Folder.filePath("Data"));
  QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  // The QPointer becomes null when the label is destroyed, which is how the replacement further
  // down is observed.
  QPointer<QLabel> options = new QLabel("Show options");
  dialog.setBottomWidget(options, "Options:");
  QCOMPARE(dialog.bottomWidget(), options.data());
  QVERIFY(dialog.isAncestorOf(options));
  QVERIFY(dialog.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly));

  // Connected before the dialog is shown, so a selection signal sent early is counted too.
  QSignalSpy selection(&dialog, SIGNAL(fileSelectionChanged(QStringList)));
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  dialog.selectFile(this->Folder.filePath("Data/MRHead.nrrd"));
  // The dialog lists its folder asynchronously, so the signal may come late and more than once.
  // The test waits for at least one and then looks at the last.
  QTRY_VERIFY(selection.count() >= 1);
  QCOMPARE(selection.last().at(0).toStringList(),
           QStringList(this->Folder.filePath("Data/MRHead.nrrd")));

  // A new bottom widget replaces (and deletes) the earlier one.
  QLabel* other = new QLabel("Other options");
  dialog.setBottomWidget(other);
  // No event loop runs between the replacement and this check, so the old widget must be deleted
  // at once and not by a deferred delete.
  QVERIFY(options.isNull());
  QCOMPARE(dialog.bottomWidget(), other);
  dialog.reject();
}

void ctkFileWidgetsTest::fileDialogKeepsTheAcceptButtonDisabled()
{
  ctkFileDialog dialog(nullptr, QString(), this->Folder.filePath("Data"));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QPushButton* accept = dialog.acceptButton();
  QVERIFY(accept);
  dialog.setAcceptButtonEnable(false);
  QVERIFY(!accept->isEnabled());
  // Selecting a file makes the dialog enable its button; it stays disabled.
  dialog.selectFile(this->Folder.filePath("Data/CTChest.nrrd"));
  // Gives the dialog time to react to the selection. Checked at once, the button could still be
  // disabled simply because nothing had tried to enable it yet.
  QTest::qWait(50);
  QVERIFY(!accept->isEnabled());
  dialog.setAcceptButtonEnable(true);
  QVERIFY(accept->isEnabled());
  dialog.reject();
}

void ctkFileWidgetsTest::pathLineEditReportsEveryChange()
{
  ctkPathLineEdit edit;
  QSignalSpy spy(&edit, SIGNAL(currentPathChanged(QString)));
  edit.setCurrentPath("/tmp/a");
  edit.setCurrentPath("/tmp/a");
  // Setting the path it already has sends no signal, so two calls count as one change.
  QCOMPARE(spy.count(), 1);
  QLineEdit* line = edit.findChild<QComboBox*>()->lineEdit();
  line->selectAll();
  // The first key replaces the selected text and the second appends, so the path goes from /tmp/a
  // to / and then /x. That is two more signals, three in total.
  QTest::keyClicks(line, "/x");
  QCOMPARE(edit.currentPath(), QString("/x"));
  QCOMPARE(spy.count(), 3);
  QCOMPARE(spy.last().at(0).toString(), QString("/x"));
  QCOMPARE(edit.property("currentPath").toString(), QString("/x"));
}

void ctkFileWidgetsTest::pathLineEditValidatesByFilters_data()
{
  QTest::addColumn<int>("filters");
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("valid");
  // Held as int so that combined flags stay int, the type of the column; the flags type then needs
  // no metatype declaration.
  const int files = ctkPathLineEdit::Files;
  const int dirs = ctkPathLineEdit::Dirs;
  const int writable = ctkPathLineEdit::Writable;
  QTest::newRow("existing file") << files << "Data/MRHead.nrrd" << true;
  QTest::newRow("missing file") << files << "Data/Missing.nrrd" << false;
  QTest::newRow("folder where a file is wanted") << files << "Data" << false;
  QTest::newRow("folder") << (dirs | int(ctkPathLineEdit::Readable)) << "Output" << true;
  QTest::newRow("file where a folder is wanted") << dirs << "Data/MRHead.nrrd" << false;
  // With Writable a file that does not exist yet is valid as long as its folder does:
  // Output/new.nrrd passes, and the next row fails because Nowhere is missing.
  QTest::newRow("new output file in a writable folder")
    << (files | writable) << "Output/new.nrrd" << true;
  QTest::newRow("new output file in a missing folder")
    << (files | writable) << "Nowhere/new.nrrd" << false;
  QTest::newRow("empty path") << files << "" << false;
}

void ctkFileWidgetsTest::pathLineEditValidatesByFilters()
{
  QFETCH(int, filters);
  QFETCH(QString, path);
  QFETCH(bool, valid);
  ctkPathLineEdit edit;
  edit.setFilters(ctkPathLineEdit::Filters(filters));
  // An empty path is passed as it is, since joining it to the folder would name the temporary
  // folder itself instead of testing an empty edit.
  edit.setCurrentPath(path.isEmpty() ? path : this->Folder.filePath(path));
  QCOMPARE(edit.isValidPath(), valid);
}

void ctkFileWidgetsTest::pathLineEditKeepsItsHistory()
{
  {
    // The inner scope destroys this edit before the settings are read and the second edit is made,
    // so the history can reach that one only through QSettings.
    ctkPathLineEdit edit;
    edit.setSettingKey("DICOM/ExportFolder");
    QCOMPARE(edit.currentPath(), QString());
    for (int i = 0; i < 12; ++i)
    {
      edit.setCurrentPath(QString("/export/%1").arg(i));
      edit.addCurrentPathToHistory();
    }
    edit.setCurrentPath("/export/3");
    edit.addCurrentPathToHistory();
    // Twelve paths were added but ten are kept, which leaves 11 down to 2, newest first. Adding 3
    // again moves it to the front, giving 3, 11, 10 and so on, still ten entries with 3 in there
    // once.
    QCOMPARE(edit.history().size(), 10);
    QCOMPARE(edit.history().first(), QString("/export/3"));
    QCOMPARE(edit.history().count("/export/3"), 1);
    QCOMPARE(edit.findChild<QComboBox*>()->count(), 10);
    QCOMPARE(edit.currentPath(), QString("/export/3"));
  }
  QCOMPARE(QSettings().value("DICOM/ExportFolder").toStringList().first(), QString("/export/3"));

  // A new edit with the key starts at the newest entry.
  ctkPathLineEdit again;
  // The spy is in place before the key is set, because loading the history is what changes the
  // path and sends the one signal expected.
  QSignalSpy spy(&again, SIGNAL(currentPathChanged(QString)));
  again.setSettingKey("DICOM/ExportFolder");
  QCOMPARE(again.currentPath(), QString("/export/3"));
  QCOMPARE(spy.count(), 1);
  again.setShowHistoryButton(false);
  QVERIFY(!again.showHistoryButton());
  again.setShowBrowseButton(false);
  QVERIFY(again.findChild<QToolButton*>()->isHidden());
}

void ctkFileWidgetsTest::pathLineEditBrowses()
{
  ctkPathLineEdit edit("Input volume", { "Compatible Files (*.nrrd)", "All Files (*.*)" },
                       ctkPathLineEdit::Files);
  QCOMPARE(edit.label(), QString("Input volume"));
  QCOMPARE(edit.nameFilters().size(), 2);
  answerFileDialog(this->Folder.filePath("Data/CTChest.nrrd"));
  // Returns when the queued answer has closed the dialog, so the new path can be compared
  // directly.
  edit.browse();
  QCOMPARE(edit.currentPath(), this->Folder.filePath("Data/CTChest.nrrd"));

  ctkPathLineEdit folder;
  folder.setFilters(ctkPathLineEdit::Dirs);
  answerFileDialog(this->Folder.filePath("Output"));
  folder.browse();
  // Comparing QDir objects compares folders and not text, so a trailing slash or another spelling
  // of the same path makes no difference.
  QCOMPARE(QDir(folder.currentPath()), QDir(this->Folder.filePath("Output")));
  answerFileDialog(QString());
  folder.browse(); // cancelled: unchanged
  QCOMPARE(QDir(folder.currentPath()), QDir(this->Folder.filePath("Output")));
}

void ctkFileWidgetsTest::directoryButtonShowsAndChooses()
{
  ctkDirectoryButton button(this->Folder.filePath("Data"));
  button.setCaption("Select OutputFolder ...");
  QCOMPARE(button.options(), QFileDialog::ShowDirsOnly);
  QCOMPARE(button.pushButton()->text(), QDir::toNativeSeparators(this->Folder.filePath("Data")));
  button.setText("Change directory for selected files");
  QCOMPARE(button.pushButton()->text(), QString("Change directory for selected files"));
  // Drops the fixed text so the button shows its folder again; the elision check at the end
  // depends on that.
  button.setText(QString());

  QSignalSpy changed(&button, SIGNAL(directoryChanged(QString)));
  QSignalSpy selected(&button, SIGNAL(directorySelected(QString)));
  button.setDirectory(this->Folder.filePath("Data"));
  // Setting the folder it already has is no change. The count of exactly one after the click
  // relies on this zero.
  QCOMPARE(changed.count(), 0);
  // Written out instead of using answerFileDialog because the caption and the file mode are
  // checked while the dialog is open.
  QTimer::singleShot(0,
                     [this]()
                     {
                       QFileDialog* dialog =
                         qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                       QVERIFY(dialog);
                       QCOMPARE(dialog->windowTitle(), QString("Select OutputFolder ..."));
                       QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
                       dialog->selectFile(this->Folder.filePath("Output"));
                       static_cast<QDialog*>(dialog)->accept();
                     });
  // The click does not return until the dialog is closed, so both signals have been sent when the
  // counts are read.
  QTest::mouseClick(button.pushButton(), Qt::LeftButton);
  QCOMPARE(selected.count(), 1);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(QDir(button.directory()), QDir(this->Folder.filePath("Output")));

  // A long folder is elided to fit a narrow button.
  button.setDirectory(this->Folder.filePath("Data/a/long/chain/of/sub/folders/to/elide"));
  // At 120 pixels the path cannot fit. U+2026, looked for below, is the ellipsis character Qt puts
  // in place of the text it cuts.
  button.resize(120, 30);
  button.show();
  QVERIFY(QTest::qWaitForWindowExposed(&button));
  QVERIFY(button.pushButton()->text().contains(QChar(0x2026)));
}

void ctkFileWidgetsTest::headerChecksAllRowsAndFollowsThem()
{
  QTableView table;
  QStandardItemModel* model = filesModel(&table);
  table.setModel(model);
  ctkCheckableHeaderView* header = new ctkCheckableHeaderView(Qt::Horizontal, &table);
  header->checkableModelHelper()->setPropagateDepth(1);
  // The table hands its model to the header here, which is why the header can be queried right
  // after without a setModel of its own.
  table.setHorizontalHeader(header);
  QVERIFY(header->isCheckable(0));
  QVERIFY(!header->isCheckable(1));
  QCOMPARE(header->checkState(0), Qt::Unchecked);

  header->toggleCheckState(0);
  for (int row = 0; row < 3; ++row)
  {
    QCOMPARE(model->item(row)->checkState(), Qt::Checked);
  }
  QCOMPARE(header->checkState(0), Qt::Checked);

  model->item(1)->setCheckState(Qt::Unchecked);
  // Rows 0 and 2 are still checked and row 1 is not, so the header shows the mixed state.
  QCOMPARE(header->checkState(0), Qt::PartiallyChecked);
  header->toggleCheckState(0); // partially checked: checks all
  QCOMPARE(model->item(1)->checkState(), Qt::Checked);
  for (int row = 0; row < 3; ++row)
  {
    model->item(row)->setCheckState(Qt::Unchecked);
  }
  QCOMPARE(header->checkState(0), Qt::Unchecked);

  // Rows added later count too.
  QStandardItem* added = new QStandardItem("Added.nrrd");
  added->setCheckable(true);
  added->setCheckState(Qt::Checked);
  model->appendRow({ added, new QStandardItem("NRRD") });
  // One of four rows is checked. The new item was checked before it was appended, so the header
  // has to react to the insertion itself and not to a later item change.
  QCOMPARE(header->checkState(0), Qt::PartiallyChecked);
}

void ctkFileWidgetsTest::headerBoxIsClickable()
{
  QTableView table;
  QStandardItemModel* model = filesModel(&table);
  table.setModel(model);
  ctkCheckableHeaderView* header = new ctkCheckableHeaderView(Qt::Horizontal, &table);
  table.setHorizontalHeader(header);
  table.resize(400, 200);
  table.show();
  QVERIFY(QTest::qWaitForWindowExposed(&table));
  // The rectangle is in viewport coordinates: its centre is used directly as the click position.
  // Showing the table first gives the sections their real geometry.
  const QRect box = header->checkBoxRect(0);
  QVERIFY(box.isValid());
  QVERIFY(header->checkBoxRect(1).isNull());
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
  QCOMPARE(header->checkState(0), Qt::Checked);
  QCOMPARE(model->item(2)->checkState(), Qt::Checked);
  // A click beside the box is an ordinary header click.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(header->sectionPosition(1) + 20, box.center().y()));
  // That click landed 20 pixels into section 1 at the height of the box, and the rows' state must
  // not follow it.
  QCOMPARE(header->checkState(0), Qt::Checked);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
  QCOMPARE(model->item(0)->checkState(), Qt::Unchecked);
}

// Creates the QApplication the widgets need and runs the private slots. The moc output is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(ctkFileWidgetsTest)
#include "ctkFileWidgetsTest.moc"
