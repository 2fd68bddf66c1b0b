/*
 * Checks that widget properties bound to settings keys stay in step with the stored values, and
 * that a dialog made of such pages applies, resets and redirects them. A page takes a widget's
 * value at registration as the default, shows a stored value over it if there is one, and from
 * then on writes user changes straight to the settings. Next to the default it keeps a previous
 * value, which reset returns to and apply moves forward. The tests share the application's default
 * settings store, so it is emptied before they run. One sample page supplies the keys for most
 * tests, and its initial widget values are the defaults they expect.
 */
#include "ctkBooleanMapper.h"
#include "ctkSettingsDialog.h"
#include "ctkSettingsPanel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

/// Holds a list of folders, like the path lists of the settings pages.
class FolderList : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QStringList folders READ folders WRITE setFolders NOTIFY foldersChanged)
public:
  QStringList folders() const { return this->Folders; }
  void setFolders(const QStringList& folders)
  {
    // Setting an equal list is silent, so a value written back in response to the signal goes no
    // further.
    if (folders != this->Folders)
    {
      // Stored before the signal goes out, so a receiver that reads the property back already gets
      // the new list.
      this->Folders = folders;
      emit foldersChanged(folders);
    }
  }
Q_SIGNALS:
  void foldersChanged(const QStringList& folders);

private:
  QStringList Folders;
};

/// A settings dialog that answers the restart question itself.
class AnsweringSettingsDialog : public ctkSettingsDialog
{
public:
  // Has to be set before accept(), which is when the question is asked.
  bool Answer = true;
  // One entry per question, holding the labels it listed; the size therefore counts how often the
  // user would have been asked.
  QList<QStringList> Questions;

protected:
  // Replaces the question with the prepared reply, so accept() can run in a test without waiting
  // for a user.
  bool askRestart(const QStringList& labels) override
  {
    this->Questions << labels;
    return this->Answer;
  }
};

/// A page like the application's General page.
class GeneralPanel : public ctkSettingsPanel
{
public:
  // Gives the widgets their initial values first and registers them afterwards, because
  // registration takes the current value as the default. Changing an initial value here changes
  // what the tests must expect after a restore or a cancel.
  explicit GeneralPanel(QWidget* parent = nullptr)
    : ctkSettingsPanel(parent)
  {
    QFormLayout* form = new QFormLayout(this);
    this->Splash = new QCheckBox;
    this->ConfirmExit = new QCheckBox;
    this->ConfirmExit->setChecked(true);
    this->DocumentationURL = new QLineEdit("https://docs.example.org/en/{version}");
    this->RecentFiles = new QSpinBox;
    // Values set by the tests must lie within 1 to 50, since a spin box clamps others and the
    // comparisons would then fail.
    this->RecentFiles->setRange(1, 50);
    this->RecentFiles->setValue(10);
    // Adding a widget to the form makes it a child of the panel, which then deletes it.
    form->addRow("Disable splash screen:", this->Splash);
    form->addRow("Confirm on exit:", this->ConfirmExit);
    form->addRow("Documentation base URL:", this->DocumentationURL);
    form->addRow("Max. number of 'Recent' menu items:", this->RecentFiles);
    ctkBooleanMapper* mapper =
      new ctkBooleanMapper(this->ConfirmExit, "checked", SIGNAL(toggled(bool)));
    // A checked box reads as -1 and an unchecked one as 1024. Both numbers are set before the
    // mapper is registered, so the default of the checked box is recorded as -1.
    mapper->setTrueValue(-1);
    mapper->setFalseValue(1024);
    this->registerProperty("no-splash", this->Splash, "checked", SIGNAL(toggled(bool)));
    // The mapper is registered in place of the check box, so the settings hold its integer and not
    // a boolean.
    this->registerProperty("MainWindow/DontConfirmExit", mapper, "valueAsInt",
                           SIGNAL(valueAsIntChanged(int)));
    // The label is the text listed in the restart question, and the option is what makes a change
    // to this key raise it.
    this->registerProperty("DocumentationBaseURL", this->DocumentationURL, "text",
                           SIGNAL(textChanged(QString)), "Documentation location",
                           ctkSettingsPanel::OptionRequireRestart);
    this->registerProperty("RecentlyLoadedFiles/NumberToKeep", this->RecentFiles, "value",
                           SIGNAL(valueChanged(int)), "Max. number of 'Recent' menu items",
                           ctkSettingsPanel::OptionRequireRestart);
  }
  // Public so that the tests can act on the widgets as a user would.
  QCheckBox* Splash;
  QCheckBox* ConfirmExit;
  QLineEdit* DocumentationURL;
  QSpinBox* RecentFiles;
};

/// Settings pages bound to settings keys, and the settings dialog.
class ctkSettingsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();

  void registeredPropertyShowsItsDefault();
  void storedValueIsShownAtRegistration_data();
  void storedValueIsShownAtRegistration();
  void changesAreWrittenAtOnce();
  void resetRestoreAndReload();
  void unknownPropertyIsRefused();

  void dialogHoldsItsPages();
  void dialogAppliesAndAsksForARestart_data();
  void dialogAppliesAndAsksForARestart();
  void dialogCancelResets();
  void dialogSettingsReachItsPages();
  void dialogScreenshot();
};

void ctkSettingsTest::initTestCase()
{
  // A default-constructed QSettings finds its store by these names, so they must be set before the
  // first one is used. They also keep the clearing in init() to a store of the test's own.
  QCoreApplication::setOrganizationName("Brenholt Clinic");
  QCoreApplication::setApplicationName("ctkSettingsTest");
}

// Qt Test calls this before each test function and again before each data row, so no stored value
// leaks from one into the next.
void ctkSettingsTest::init()
{
  QSettings().clear();
}

void ctkSettingsTest::registeredPropertyShowsItsDefault()
{
  GeneralPanel panel;
  QVERIFY(!panel.Splash->isChecked());
  QCOMPARE(panel.defaultPropertyValue("no-splash"), QVariant(false));
  // With nothing stored, the previous value starts out equal to the default.
  QCOMPARE(panel.previousPropertyValue("no-splash"), QVariant(false));
  QCOMPARE(panel.defaultPropertyValue("MainWindow/DontConfirmExit"), QVariant(-1));
  QCOMPARE(panel.settingLabel("DocumentationBaseURL"), QString("Documentation location"));
  QCOMPARE(panel.settingOptions("DocumentationBaseURL"), ctkSettingsPanel::OptionRequireRestart);
  QCOMPARE(panel.settingOptions("no-splash"), ctkSettingsPanel::OptionNone);
  QVERIFY(panel.changedSettings().isEmpty());
  // Registering writes nothing.
  QVERIFY(!QSettings().contains("no-splash"));
}

// In each row the shown value must differ from the page's default (false, -1, the example address
// and 10), or the test could not tell a stored value from an untouched widget.
void ctkSettingsTest::storedValueIsShownAtRegistration_data()
{
  QTest::addColumn<QString>("key");
  QTest::addColumn<QVariant>("stored");
  QTest::addColumn<QVariant>("shown");
  QTest::newRow("boolean stored as text") << "no-splash" << QVariant("true") << QVariant(true);
  QTest::newRow("boolean mapper value")
    << "MainWindow/DontConfirmExit" << QVariant(1024) << QVariant(1024);
  QTest::newRow("text") << "DocumentationBaseURL" << QVariant("file:///docs")
                        << QVariant("file:///docs");
  QTest::newRow("integer stored as text")
    << "RecentlyLoadedFiles/NumberToKeep" << QVariant("25") << QVariant(25);
}

void ctkSettingsTest::storedValueIsShownAtRegistration()
{
  QFETCH(QString, key);
  QFETCH(QVariant, stored);
  QFETCH(QVariant, shown);
  // Must come before the panel is built, because the stored value is read during registration.
  QSettings().setValue(key, stored);
  GeneralPanel panel;
  QCOMPARE(panel.propertyValue(key), shown);
  // The default stays the value before the stored one was shown.
  QVERIFY(panel.defaultPropertyValue(key) != shown);
  QCOMPARE(panel.previousPropertyValue(key), shown);
  QVERIFY(panel.changedSettings().isEmpty());
  // The stored 1024 has to pass back through the mapper and clear the box, which starts out
  // checked.
  if (key == "MainWindow/DontConfirmExit")
  {
    QVERIFY(!panel.ConfirmExit->isChecked());
  }
}

void ctkSettingsTest::changesAreWrittenAtOnce()
{
  GeneralPanel panel;
  QSignalSpy spy(&panel, SIGNAL(settingChanged(QString, QVariant)));
  panel.ConfirmExit->setChecked(false);
  QCOMPARE(QSettings().value("MainWindow/DontConfirmExit").toInt(), 1024);
  panel.RecentFiles->setValue(12);
  QCOMPARE(QSettings().value("RecentlyLoadedFiles/NumberToKeep").toInt(), 12);
  // One signal per change: unchecking the box gives one through the mapper, and the spin box gives
  // the other.
  QCOMPARE(spy.count(), 2);
  QCOMPARE(spy.last().at(0).toString(), QString("RecentlyLoadedFiles/NumberToKeep"));
  QCOMPARE(spy.last().at(1), QVariant(12));
  QCOMPARE(panel.changedSettings(),
           QStringList({ "MainWindow/DontConfirmExit", "RecentlyLoadedFiles/NumberToKeep" }));

  // A list, including the empty one.
  FolderList folders;
  // Starts with an entry so that the stored empty list has something to replace; an empty list
  // counts as a stored value, not as a missing key.
  folders.setFolders({ "/opt/modules" });
  QSettings().setValue("Modules/AdditionalPaths", QStringList());
  panel.registerProperty("Modules/AdditionalPaths", &folders, "folders",
                         SIGNAL(foldersChanged(QStringList)));
  QCOMPARE(folders.folders(), QStringList());
  folders.setFolders({ "/a", "/b" });
  QCOMPARE(QSettings().value("Modules/AdditionalPaths").toStringList(),
           QStringList({ "/a", "/b" }));
}

// Follows one key through its states: default 10, stored 20, edited to 30, reset to 20, restored
// to 10.
void ctkSettingsTest::resetRestoreAndReload()
{
  QSettings().setValue("RecentlyLoadedFiles/NumberToKeep", 20);
  GeneralPanel panel;
  panel.RecentFiles->setValue(30);
  panel.Splash->setChecked(true);
  panel.resetSettings();
  QCOMPARE(panel.RecentFiles->value(), 20);
  QVERIFY(!panel.Splash->isChecked());
  QCOMPARE(QSettings().value("RecentlyLoadedFiles/NumberToKeep").toInt(), 20);

  // Restoring writes the default but leaves the previous value at 20, so the key counts as changed
  // until it is applied. The splash key was already back at its default and is not listed.
  panel.restoreDefaultSettings();
  QCOMPARE(panel.RecentFiles->value(), 10);
  QCOMPARE(QSettings().value("RecentlyLoadedFiles/NumberToKeep").toInt(), 10);
  QCOMPARE(panel.changedSettings(), QStringList({ "RecentlyLoadedFiles/NumberToKeep" }));
  // Makes the current values the previous ones, so a later reset would return to 10 and no longer
  // to 20.
  panel.applySettings();
  QVERIFY(panel.changedSettings().isEmpty());

  // Another writer changed the file: reload shows it; absent keys show defaults.
  QSettings().setValue("RecentlyLoadedFiles/NumberToKeep", 44);
  // Checking the box writes its key at once, so the key is removed only afterwards; the reload
  // then finds it absent and has to fall back to false.
  panel.Splash->setChecked(true);
  QSettings().remove("no-splash");
  panel.reloadSettings();
  QCOMPARE(panel.RecentFiles->value(), 44);
  QVERIFY(!panel.Splash->isChecked());
  QVERIFY(panel.changedSettings().isEmpty());
}

void ctkSettingsTest::unknownPropertyIsRefused()
{
  ctkSettingsPanel panel;
  QCheckBox box;
  // The expected warning has to be announced before the call that causes it, and the test fails if
  // it never arrives.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has no property \"nothing\""));
  panel.registerProperty("Key", &box, "nothing", SIGNAL(toggled(bool)));
  QVERIFY(!panel.propertyValue("Key").isValid());
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has no signal"));
  // A missing signal only draws a warning: the key is still registered and its value can be read,
  // unlike with the missing property above. The same key can be used again because the first
  // attempt left nothing behind.
  panel.registerProperty("Key", &box, "checked", SIGNAL(flipped(bool)));
  QCOMPARE(panel.propertyValue("Key"), QVariant(false));
}

void ctkSettingsTest::dialogHoldsItsPages()
{
  ctkSettingsDialog dialog;
  // Created without a parent; adding the page to the dialog places it in the dialog's widget tree,
  // which then owns it.
  GeneralPanel* general = new GeneralPanel;
  ctkSettingsPanel* modules = new ctkSettingsPanel;
  ctkSettingsPanel* units = new ctkSettingsPanel;
  dialog.addPanel("General", general);
  dialog.addPanel("Modules", modules);
  // The third argument is the parent page, so this one appears below Modules in the tree.
  dialog.addPanel("Units", units, modules);
  QCOMPARE(general->parentWidget()->parentWidget(), static_cast<QWidget*>(&dialog));
  QCOMPARE(dialog.panel("Modules"), modules);
  // Lookup by label is case-sensitive and gives null when nothing matches.
  QCOMPARE(dialog.panel("modules"), static_cast<ctkSettingsPanel*>(nullptr));
  QCOMPARE(dialog.panels(), QList<ctkSettingsPanel*>({ general, modules, units }));
  // The first page added becomes the current one without being selected.
  QCOMPARE(dialog.currentPanel(), static_cast<ctkSettingsPanel*>(general));
  dialog.setCurrentPanel("Units");
  QCOMPARE(dialog.currentPanel(), units);
  QTreeWidget* tree = dialog.findChild<QTreeWidget*>();
  QCOMPARE(tree->currentItem()->text(0), QString("Units"));
  QCOMPARE(tree->currentItem()->parent()->text(0), QString("Modules"));
  // Selection works in both directions: setting the page moved the tree above, and moving the tree
  // now switches the page.
  tree->setCurrentItem(tree->topLevelItem(0));
  QCOMPARE(dialog.currentPanel(), static_cast<ctkSettingsPanel*>(general));

  QVERIFY(!dialog.resetButton());
  dialog.setResetButton(true);
  // Looked up only after the button has been switched on, as the box returns null for a button it
  // does not hold.
  QPushButton* reset = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Reset);
  QVERIFY(reset);
  general->RecentFiles->setValue(33);
  reset->click();
  QCOMPARE(general->RecentFiles->value(), 10);
  dialog.setResetButton(false);
  QVERIFY(!dialog.resetButton());
}

void ctkSettingsTest::dialogAppliesAndAsksForARestart_data()
{
  QTest::addColumn<bool>("changeRestartKey");
  QTest::addColumn<bool>("answer");
  QTest::addColumn<int>("questions");
  QTest::addColumn<int>("restarts");
  // The restart signal needs both a changed restart key and a yes; a no still counts as one
  // question.
  QTest::newRow("restart key changed and yes") << true << true << 1 << 1;
  QTest::newRow("restart key changed and no") << true << false << 1 << 0;
  QTest::newRow("only other keys changed") << false << true << 0 << 0;
}

void ctkSettingsTest::dialogAppliesAndAsksForARestart()
{
  QFETCH(bool, changeRestartKey);
  QFETCH(bool, answer);
  QFETCH(int, questions);
  QFETCH(int, restarts);
  AnsweringSettingsDialog dialog;
  dialog.Answer = answer;
  GeneralPanel* general = new GeneralPanel;
  dialog.addPanel("General", general);
  QSignalSpy restart(&dialog, SIGNAL(restartRequested()));
  // Done before the edits, because reloading makes the stored values the previous ones and the
  // edits would no longer count as changes.
  dialog.reloadSettings();
  general->Splash->setChecked(true);
  if (changeRestartKey)
  {
    general->DocumentationURL->setText("file:///local/docs");
    general->RecentFiles->setValue(5);
  }
  dialog.accept();
  QCOMPARE(dialog.Questions.size(), questions);
  // Two changed restart keys lead to a single question with both labels; the splash key changed
  // too but does not need a restart and is left out.
  if (questions)
  {
    QCOMPARE(dialog.Questions.first(),
             QStringList({ "Documentation location", "Max. number of 'Recent' menu items" }));
  }
  QCOMPARE(restart.count(), restarts);
  // The changes are applied and the dialog is accepted whatever the answer was; a no only holds
  // back the restart signal.
  QVERIFY(general->changedSettings().isEmpty());
  QCOMPARE(QSettings().value("no-splash").toBool(), true);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void ctkSettingsTest::dialogCancelResets()
{
  ctkSettingsDialog dialog;
  GeneralPanel* general = new GeneralPanel;
  dialog.addPanel("General", general);
  dialog.reloadSettings();
  general->RecentFiles->setValue(7);
  // The edit is already stored before the dialog closes, so cancelling has to write the old value
  // back and not merely drop the edit.
  QCOMPARE(QSettings().value("RecentlyLoadedFiles/NumberToKeep").toInt(), 7);
  dialog.reject();
  QCOMPARE(general->RecentFiles->value(), 10);
  // The key did not exist at the start, yet after cancelling it is present and holds the default
  // 10.
  QCOMPARE(QSettings().value("RecentlyLoadedFiles/NumberToKeep").toInt(), 10);
}

void ctkSettingsTest::dialogSettingsReachItsPages()
{
  // Declared before the settings objects that use it, so the directory still exists when they
  // write their files on destruction.
  QTemporaryDir folder;
  QSettings fileSettings(folder.filePath("settings.ini"), QSettings::IniFormat);
  ctkSettingsDialog dialog;
  QVERIFY(dialog.settings());
  dialog.setSettings(&fileSettings);
  QCOMPARE(dialog.settings(), &fileSettings);
  ctkSettingsPanel* panel = new ctkSettingsPanel;
  dialog.addPanel("Segmentations", panel);
  // The page was added after the dialog's settings were replaced and takes them over from the
  // dialog.
  QCOMPARE(panel->settings(), &fileSettings);
  QCheckBox* box = new QCheckBox(panel);
  panel->registerProperty("Segmentations/AutoOpacities", box, "checked", SIGNAL(toggled(bool)));
  box->setChecked(true);
  QCOMPARE(fileSettings.value("Segmentations/AutoOpacities").toBool(), true);
  // The value must land only in the dialog's settings, not in the application's default store as
  // well.
  QVERIFY(!QSettings().contains("Segmentations/AutoOpacities"));

  // A key registered with its own settings uses them.
  QSettings other(folder.filePath("revision.ini"), QSettings::IniFormat);
  QCheckBox* revision = new QCheckBox(panel);
  panel->registerProperty("Modules/IgnoreModules", revision, "checked", SIGNAL(toggled(bool)),
                          QString(), ctkSettingsPanel::OptionNone, &other);
  revision->setChecked(true);
  QCOMPARE(other.value("Modules/IgnoreModules").toBool(), true);
  QVERIFY(!fileSettings.contains("Modules/IgnoreModules"));
}

void ctkSettingsTest::dialogScreenshot()
{
  ctkSettingsDialog dialog;
  dialog.setResetButton(true);
  dialog.addPanel("General", new GeneralPanel);
  dialog.addPanel("Modules", new ctkSettingsPanel);
  dialog.resize(600, 300);
  dialog.show();
  // The window has to be on screen first, as the visibility and geometry checks below depend on a
  // shown and laid out dialog.
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QTemporaryDir folder;
  const QString file = folder.filePath("settings.png");
  QVERIFY(dialog.grab().save(file));
  const QImage image(file);
  // The saved image is measured in device pixels and the dialog in logical ones: at a ratio of 2,
  // a 600 by 300 dialog gives 1200 by 600.
  QCOMPARE(image.size(), dialog.size() * dialog.devicePixelRatioF());
  // The page shows its form to the right of the tree.
  QTreeWidget* tree = dialog.findChild<QTreeWidget*>();
  // The stack shows General, the first page added; the Modules page is empty and would have no
  // line edit to find.
  QStackedWidget* stack = dialog.findChild<QStackedWidget*>();
  QVERIFY(tree->geometry().right() < stack->geometry().left());
  QVERIFY(stack->currentWidget()->isVisible());
  QVERIFY(stack->currentWidget()->findChild<QLineEdit*>()->isVisible());
}

// The moc output is included below because classes with Q_OBJECT are defined in this source file
// and not in a header.
QTEST_MAIN(ctkSettingsTest)
#include "ctkSettingsTest.moc"
