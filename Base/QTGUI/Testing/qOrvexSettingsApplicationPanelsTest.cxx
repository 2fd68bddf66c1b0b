// The General, Modules and Appearance pages of the settings dialog, in the GUI application of
// this process: their keys and defaults, the confirmations' stored answers, the start-up script,
// the modules to ignore, the favourites and the home module, the style plug-ins of added folders
// and what the appearance switches do at once. Settings live in the test's own folder; the
// command line ignores the module "CommandLineIgnored".

#include "qOrvexSettingsGeneralPanel.h"
#include "qOrvexSettingsModulesPanel.h"
#include "qOrvexSettingsStylesPanel.h"

#include "qOrvexApplication.h"
#include "qOrvexTestingPanelChildren.h"
#include "qOrvexCoreCommandOptions.h"
#include "qOrvexDirectoryListView.h"
#include "qOrvexModuleFactoryFilterModel.h"
#include "qOrvexModuleSelectorToolBar.h"
#include "qOrvexModulesListView.h"
#include "qOrvexModulesMenu.h"
#include "qOrvexPythonManager.h"
#include "qOrvexTestingModuleSystem.h"

#include "ctkDirectoryButton.h"
#include "ctkLanguageComboBox.h"
#include "ctkSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProxyStyle>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{
qOrvexApplication* app()
{
  // Fetched on each call instead of being kept, since the application object is a local of main
  // and exists just while main runs.
  return qOrvexApplication::application();
}

/// Settings as at the first start of the application.
void clearSettings()
{
  // Two stores have to go: the module lists are kept in the revision settings and the other keys
  // in the user settings. Clearing just one would let a value stored by one test reach the page
  // built by the next.
  QSettings().clear();
  app()->revisionUserSettings()->clear();
}

/// A page built from the settings as they are now.
std::unique_ptr<ctkSettingsPanel> newPanel(const QString& page)
{
  // The names are those of the "page" column in the data tables. An unknown name is a mistake in
  // the test itself, so qFatal ends the process and the return after it is not reached.
  if (page == "General")
  {
    return std::make_unique<qOrvexSettingsGeneralPanel>();
  }
  if (page == "Modules")
  {
    return std::make_unique<qOrvexSettingsModulesPanel>();
  }
  if (page == "Appearance")
  {
    return std::make_unique<qOrvexSettingsStylesPanel>();
  }
  qFatal("no page %s", qPrintable(page));
  return nullptr;
}

// Tells whether the code ran without a Python error. The flag is reset first because an error left
// by earlier code would make a good script look like a failed one.
bool runPython(const QString& code)
{
  qOrvexPythonManager* python = app()->pythonManager();
  python->resetErrorFlag();
  python->executeString(code);
  return !python->pythonErrorOccured();
}

/// The names of the modules a list view shows, in order.
QStringList shownModules(QAbstractItemView* view)
{
  // Reads the view's own model, so the result is what remains after that model's filtering, in the
  // order of its rows. The name comes from Qt::UserRole, not from the displayed text.
  QStringList names;
  for (int row = 0; row < view->model()->rowCount(); ++row)
  {
    names << view->model()->index(row, 0).data(Qt::UserRole).toString();
  }
  return names;
}

/// A style that counts the events it filters.
class qTestCountingStyle : public QProxyStyle
{
public:
  // Fusion is built into Qt Widgets, so it can be created even while a test has pointed the
  // library paths elsewhere. QProxyStyle takes ownership of the style it is given.
  qTestCountingStyle()
    : QProxyStyle(QStyleFactory::create("Fusion"))
  {
  }
  // QEvent::User alone is counted, because the tests send that one themselves; counting other
  // events would make the number depend on what Qt happens to deliver. The event is passed on in
  // either case.
  bool eventFilter(QObject* object, QEvent* event) override
  {
    if (event->type() == QEvent::User)
    {
      ++this->FilteredUserEvents;
    }
    return QProxyStyle::eventFilter(object, event);
  }
  int FilteredUserEvents = 0;
};

/// Records the tool-tip events that reach it.
class qTestToolTipWidget : public QWidget
{
public:
  // Counts before handing the event on, so the number tells how often a tool tip got as far as the
  // widget, whether or not one is then displayed.
  bool event(QEvent* event) override
  {
    if (event->type() == QEvent::ToolTip)
    {
      ++this->ToolTips;
    }
    return QWidget::event(event);
  }
  int ToolTips = 0;
};
} // namespace

// All tests share one application, its module manager and its settings. Qt Test calls initTestCase
// once and init before each test and each data row, which gives every row cleared settings. Other
// process-wide state, such as library paths, the factory's ignore list or the Python attribute, is
// put back by the test that changes it.
class qOrvexSettingsApplicationPanelsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();

  void applicationDialogHoldsThePagesFirst();
  void defaults_data();
  void defaults();
  void pictureOfEachPage_data();
  void pictureOfEachPage();

  void confirmationsStoreTheAnswers_data();
  void confirmationsStoreTheAnswers();
  void storedOkUnderSceneCloseShowsUnchecked();
  void defaultScenePathRelativeUnderHome();
  void languageRowFollowsInternationalization();
  void updateRowsNeverShow();
  void startupScriptIsCreatedOnce();
  void startupScriptOpensInTheEditor();
  void startupScriptHiddenWithoutPython();

  void homeAndFavoritesByDefault();
  void emptyFavoritesShowNoModule();
  void commandLineIgnoredModuleIsNeverStored();
  void sameIgnoreListTwiceEmitsNothing();
  void homeModuleWithoutActionShowsItsName();
  void removeButtonFollowsThePaths();
  void showHiddenModulesAppliesWithAWindow();

  void stylePluginFolderAddsAndRemovesStyles();
  void unknownStyleWarnsAndKeepsTheStyleInForce();
  void disableToolTipsAtOnce();

private:
  // Read when the test object is constructed, which main does after the application exists. The
  // tests expect folders below it to be stored as relative paths, so it has to be the
  // application's home folder.
  QString Work = QDir::currentPath();
};

//-----------------------------------------------------------------------------
void qOrvexSettingsApplicationPanelsTest::initTestCase()
{
  // DICOM and Halvane_Main are the default favourites and DICOM the default home module, so they
  // must be loaded for the default rows to show them. Data is neither, which makes it usable as a
  // differing value, and Hidden serves the test of hidden modules.
  qOrvexTestingModuleSystem system(app()->moduleManager());
  system.describe("DICOM");
  system.describe("Halvane_Main");
  system.describe("Data");
  system.describe("Hidden", { { "hidden", true } });
  QVERIFY(system.load({ "DICOM", "Halvane_Main", "Data", "Hidden" }));
  // Confirms that the option appended in main was parsed; the tests of the ignore list depend on
  // this name being ignored by the command line.
  QCOMPARE(app()->coreCommandOptions()->modulesToIgnore(), QStringList{ "CommandLineIgnored" });
}

void qOrvexSettingsApplicationPanelsTest::init()
{
  clearSettings();
  // The tool-tip switch is also a state of the running application, so it is set here besides
  // clearing the stored keys. A test that stopped halfway could otherwise leave tool tips off for
  // the next one.
  app()->setToolTipsEnabled(true);
}

void qOrvexSettingsApplicationPanelsTest::applicationDialogHoldsThePagesFirst()
{
  ctkSettingsDialog* dialog = app()->settingsDialog();
  const QList<ctkSettingsPanel*> panels = dialog->panels();
  // A failed QVERIFY returns from the test, so the indices 0 to 3 used below are valid once this
  // holds.
  QVERIFY(panels.size() > 3);
  QCOMPARE(panels[0], dialog->panel("General"));
  QCOMPARE(panels[1], dialog->panel("Modules"));
  QCOMPARE(panels[2], dialog->panel("Appearance"));
  QVERIFY(qobject_cast<qOrvexSettingsGeneralPanel*>(panels[0]));
  QVERIFY(qobject_cast<qOrvexSettingsModulesPanel*>(panels[1]));
  QVERIFY(qobject_cast<qOrvexSettingsStylesPanel*>(panels[2]));
  QCOMPARE(panels[2]->parentWidget() != nullptr, true);
  QCOMPARE(panels[3], dialog->panel("Views"));
}

void qOrvexSettingsApplicationPanelsTest::defaults_data()
{
  // Each row names a page, a key and what a fresh page must report for it: default, restart option
  // and label. The last column feeds the second half of the test, where the page is built with a
  // value already stored.
  QTest::addColumn<QString>("page");
  QTest::addColumn<QString>("key");
  QTest::addColumn<QVariant>("defaultValue");
  QTest::addColumn<bool>("restart");
  QTest::addColumn<QString>("label");
  /// A value stored before the page is built, which the page then shows; none to skip.
  QTest::addColumn<QVariant>("stored");

  const QString none;
  const QString documentation = "https://docs.halvane.brenholt-clinic.org/en/{version}";
  const QString moduleDocumentation =
    "{documentationbaseurl}/user_guide/modules/{lowercasemodulename}.html";
  // The folder is made before any row stores its name, so that the relative path "Stored/Folder"
  // names something that exists under the home folder.
  QDir(this->Work).mkpath("Stored/Folder");
  const QStringList storedFolders{ "Stored/Folder" };

  QTest::newRow("scene path") << "General"
                              << "DefaultScenePath"
                              << QVariant(app()->toOrvexHomeRelativePath(app()->defaultScenePath()))
                              << false << "Default scene path" << QVariant("Stored/Folder");
  QTest::newRow("splash") << "General"
                          << "no-splash" << QVariant(false) << false << none << QVariant(true);
  // For the three confirmations -1 means that no answer is stored and the question is still asked.
  // The stored values are those that confirmationsStoreTheAnswers expects from clearing the boxes:
  // 1024 for restart and exit, 0 for scene close.
  QTest::newRow("restart") << "General"
                           << "MainWindow/DontConfirmRestart" << QVariant(-1) << false << none
                           << QVariant(1024);
  QTest::newRow("exit") << "General"
                        << "MainWindow/DontConfirmExit" << QVariant(-1) << false << none
                        << QVariant(1024);
  QTest::newRow("scene close") << "General"
                               << "MainWindow/DontConfirmSceneClose" << QVariant(-1) << false
                               << none << QVariant(0);
  QTest::newRow("documentation") << "General"
                                 << "DocumentationBaseURL" << QVariant(documentation) << true
                                 << "Documentation location"
                                 << QVariant("https://example.org/{version}");
  QTest::newRow("module documentation")
    << "General"
    << "ModuleDocumentationURL" << QVariant(moduleDocumentation) << true << "Documentation location"
    << QVariant("{documentationbaseurl}/m.html");
  QTest::newRow("recent") << "General"
                          << "RecentlyLoadedFiles/NumberToKeep" << QVariant(10) << true
                          << "Max. number of 'Recent' menu items" << QVariant(25);

  QTest::newRow("skip loadable") << "Modules"
                                 << "disable-loadable-modules" << QVariant(false) << false << none
                                 << QVariant(true);
  QTest::newRow("skip builtin cli")
    << "Modules"
    << "disable-builtin-cli-modules" << QVariant(false) << false << none << QVariant(true);
  QTest::newRow("home") << "Modules"
                        << "Modules/HomeModule" << QVariant("DICOM") << false << none
                        << QVariant("Data");
  QTest::newRow("favorites") << "Modules"
                             << "Modules/FavoriteModules"
                             << QVariant(QStringList{ "DICOM", "Halvane_Main" }) << false << none
                             << QVariant(QStringList{ "Data", "DICOM" });
  QTest::newRow("temporary") << "Modules"
                             << "TemporaryPath"
                             << QVariant(
                                  app()->toOrvexHomeRelativePath(app()->defaultTemporaryPath()))
                             << false << none << QVariant("Stored/Folder");
  QTest::newRow("show hidden") << "Modules"
                               << "Modules/ShowHiddenModules" << QVariant(false) << false << none
                               << QVariant(true);
  QTest::newRow("module paths") << "Modules"
                                << "Modules/AdditionalPaths" << QVariant(QStringList()) << true
                                << "Additional module paths" << QVariant(storedFolders);
  // The stored name belongs to no loaded module; the page must report it unchanged all the same.
  QTest::newRow("ignore") << "Modules"
                          << "Modules/IgnoreModules" << QVariant(QStringList()) << true
                          << "Modules to ignore" << QVariant(QStringList{ "Unknown" });

  QTest::newRow("tool tips") << "Appearance"
                             << "no-tooltip" << QVariant(false) << false << none << QVariant(true);
  QTest::newRow("tool button text")
    << "Appearance"
    << "MainWindow/ShowToolButtonText" << QVariant(false) << false << none << QVariant(true);
  QTest::newRow("restore geometry")
    << "Appearance"
    << "MainWindow/RestoreGeometry" << QVariant(true) << false << none << QVariant(false);
  // The invalid QVariant ends this row after the checks of the defaults, so no stored style folder
  // is tried here.
  QTest::newRow("style paths") << "Appearance"
                               << "Styles/AdditionalPaths" << QVariant(QStringList()) << true
                               << "Additional style paths" << QVariant();
}

void qOrvexSettingsApplicationPanelsTest::defaults()
{
  QFETCH(QString, page);
  QFETCH(QString, key);
  QFETCH(QVariant, defaultValue);
  QFETCH(bool, restart);
  QFETCH(QString, label);
  QFETCH(QVariant, stored);

  {
    // The block destroys this page before a value is stored, so the second half deals with a
    // single page that read its values when it was built.
    std::unique_ptr<ctkSettingsPanel> panel = newPanel(page);
    QCOMPARE(panel->defaultPropertyValue(key), defaultValue);
    QCOMPARE(panel->propertyValue(key), defaultValue);
    QCOMPARE(panel->settingOptions(key).testFlag(ctkSettingsPanel::OptionRequireRestart), restart);
    QCOMPARE(panel->settingLabel(key), label);
  }
  // An invalid stored value marks a row without a second half; see the "style paths" row.
  if (!stored.isValid())
  {
    return;
  }
  // The two restart keys of the module lists live in the revision settings.
  QSettings* settings = key == "Modules/AdditionalPaths" || key == "Modules/IgnoreModules"
                          ? app()->revisionUserSettings()
                          : app()->userSettings();
  settings->setValue(key, stored);
  std::unique_ptr<ctkSettingsPanel> panel = newPanel(page);
  // Two separate checks: the page shows the stored value, and building the page has not written
  // something else over it. For "Stored/Folder" the path must therefore stay relative and not come
  // back as an absolute one.
  QCOMPARE(panel->propertyValue(key), stored);
  QCOMPARE(settings->value(key), stored);
  // Building the page from the "tool tips" row, which stores no-tooltip as true, can switch tool
  // tips off in the running application, so they are switched on again.
  app()->setToolTipsEnabled(true);
}

void qOrvexSettingsApplicationPanelsTest::pictureOfEachPage_data()
{
  // The second column lists the boxes that must be collapsed when the page first opens; the
  // General page has none to check.
  QTest::addColumn<QString>("page");
  QTest::addColumn<QStringList>("hiddenBoxes");
  QTest::newRow("General") << "General" << QStringList();
  QTest::newRow("Modules") << "Modules"
                           << QStringList{ "groupBox", "FilterGroupBox", "FavoritesMoreGroupBox" };
  QTest::newRow("Appearance") << "Appearance" << QStringList{ "groupBox" };
}

void qOrvexSettingsApplicationPanelsTest::pictureOfEachPage()
{
  QFETCH(QString, page);
  QFETCH(QStringList, hiddenBoxes);
  std::unique_ptr<ctkSettingsPanel> panel = newPanel(page);
  // expandedTo takes the larger value in each direction: a size hint of 400 by 600 becomes 500 by
  // 600. This keeps a small page from giving a picture with too little in it to measure.
  panel->resize(panel->sizeHint().expandedTo(QSize(500, 300)));
  panel->show();
  // Must come before the checks of the boxes: isVisible is false for every child of a page that is
  // not shown, so they would pass without proving anything.
  QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
  // The boxes of the expand buttons start hidden.
  for (const QString& name : hiddenBoxes)
  {
    QVERIFY2(!child<QWidget>(panel.get(), qPrintable(name))->isVisible(), qPrintable(name));
  }
  const QImage image = panel->grab().toImage();
  // The saved file is for looking at; the check below uses the image in memory.
  image.save(QDir(this->Work).filePath(page + ".png"));
  // The labels' text is drawn down the left side.
  int dark = 0;
  // Counts dark pixels in the left third of the picture: for a width of 600, x runs from 0 to 199.
  // A pixel is dark when its grey value, from 0 to 255, is below 100. A page that painted nothing
  // but a light background would stay at 0 and fail the limit of 200.
  for (int y = 0; y < image.height(); ++y)
  {
    for (int x = 0; x < image.width() / 3; ++x)
    {
      dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    }
  }
  QVERIFY(dark > 200);
}

//-----------------------------------------------------------------------------
void qOrvexSettingsApplicationPanelsTest::confirmationsStoreTheAnswers_data()
{
  // The answer column is what clearing the box must store. It differs between the boxes, so one
  // common constant would not do for all three.
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("key");
  QTest::addColumn<int>("answer");
  QTest::newRow("restart") << "ConfirmRestartCheckBox"
                           << "MainWindow/DontConfirmRestart" << 1024;
  QTest::newRow("exit") << "ConfirmExitCheckBox"
                        << "MainWindow/DontConfirmExit" << 1024;
  QTest::newRow("scene close") << "ConfirmSceneCloseCheckBox"
                               << "MainWindow/DontConfirmSceneClose" << 0;
}

void qOrvexSettingsApplicationPanelsTest::confirmationsStoreTheAnswers()
{
  QFETCH(QString, box);
  QFETCH(QString, key);
  QFETCH(int, answer);
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("General");
  auto* checkBox = child<QCheckBox>(panel.get(), qPrintable(box));
  // The settings are empty here, so the key has its default of -1 and the box is checked. The
  // meaning is reversed between the two: a checked box asks, while the key holds the answer given
  // without asking.
  QVERIFY(checkBox->isChecked());
  checkBox->setChecked(false);
  QCOMPARE(QSettings().value(key).toInt(), answer);
  // Checking the box again must store -1, so that the question is asked again and the earlier
  // answer is forgotten.
  checkBox->setChecked(true);
  QCOMPARE(QSettings().value(key).toInt(), -1);
}

void qOrvexSettingsApplicationPanelsTest::storedOkUnderSceneCloseShowsUnchecked()
{
  // 1024 is what the restart and exit boxes store, while this box itself writes 0. A stored 1024
  // must nevertheless count as an answer and show the box unchecked, not as if the question were
  // still asked.
  QSettings().setValue("MainWindow/DontConfirmSceneClose", 1024);
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("General");
  QVERIFY(!child<QCheckBox>(panel.get(), "ConfirmSceneCloseCheckBox")->isChecked());
}

void qOrvexSettingsApplicationPanelsTest::defaultScenePathRelativeUnderHome()
{
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("General");
  auto* button = child<ctkDirectoryButton>(panel.get(), "DefaultScenePathButton");
  // The folder is created before the button is given it, so the button receives an existing
  // directory.
  QDir(this->Work).mkpath("Scenes");
  button->setDirectory(QDir(this->Work).filePath("Scenes"));
  QCOMPARE(QSettings().value("DefaultScenePath").toString(), QString("Scenes"));
  // The application turns the stored relative name back into the full path, so storing "Scenes"
  // loses nothing.
  QCOMPARE(app()->defaultScenePath(), QDir(this->Work).filePath("Scenes"));

  // The parent of the home folder: for a home of /a/b this is /a. It does not lie under the home
  // folder, so it must be stored as an absolute path.
  const QString outside = QFileInfo(this->Work).absolutePath();
  button->setDirectory(outside);
  QCOMPARE(QSettings().value("DefaultScenePath").toString(), outside);
}

void qOrvexSettingsApplicationPanelsTest::languageRowFollowsInternationalization()
{
  QSettings().setValue("Internationalization/Enabled", false);
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("General");
  // isHidden is used because the page is not shown: isVisible would be false for every widget on
  // it, whereas isHidden tells whether the widget itself was hidden.
  QVERIFY(child<QLabel>(panel.get(), "LanguageLabel")->isHidden());
  QVERIFY(child<ctkLanguageComboBox>(panel.get(), "LanguageComboBox")->isHidden());
  // The setting is still registered with its label and restart option although its row is hidden.
  QVERIFY(panel->settingOptions("language").testFlag(ctkSettingsPanel::OptionRequireRestart));
  QCOMPARE(panel->settingLabel("language"), QString("Enable/Disable languages"));

  // With the key gone, a new page shows the row, so internationalization counts as enabled by
  // default. A second page is needed because the first was built with the old value.
  clearSettings();
  std::unique_ptr<ctkSettingsPanel> enabled = newPanel("General");
  QVERIFY(!child<QLabel>(enabled.get(), "LanguageLabel")->isHidden());
  QCOMPARE(child<ctkLanguageComboBox>(enabled.get(), "LanguageComboBox")->defaultLanguage(),
           QString("en"));
}

void qOrvexSettingsApplicationPanelsTest::updateRowsNeverShow()
{
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("General");
  // The page is shown first, since isVisible is false for all children of a hidden page and the
  // loop would then pass whatever the rows do.
  panel->show();
  for (const char* name :
       { "ApplicationAutoUpdateCheckLabel", "ApplicationAutoUpdateCheckCheckBox",
         "ApplicationUpdateServerURLLabel", "ApplicationUpdateServerURLLineEdit" })
  {
    QWidget* widget = child<QWidget>(panel.get(), name);
    QVERIFY2(!widget->isVisible(), name);
  }
  // The counterpart to the loop: an ordinary box of the same page is visible, so the rows above
  // are hidden for themselves and not because the page is.
  QVERIFY(child<QCheckBox>(panel.get(), "ConfirmExitCheckBox")->isVisible());
}

void qOrvexSettingsApplicationPanelsTest::startupScriptIsCreatedOnce()
{
  const QString script = QDir(this->Work).filePath("startup-created.py");
  // A script left from an earlier run would hide whether the button creates one.
  QFile::remove(script);
  // The page takes the script's path from this Python function, so it is redefined before the page
  // is built. The path goes through toPythonStringLiteral so that quotes or backslashes in it
  // cannot break the code.
  QVERIFY(runPython(QString("def getOrvexRCFileName():\n  return %1\n")
                      .arg(qOrvexCorePythonManager::toPythonStringLiteral(script))));
  // An editor that does not exist keeps the click from opening a real program; creating the file
  // has to work regardless.
  QSettings().setValue("Python/Editor", QDir(this->Work).filePath("no-such-editor"));
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("General");
  QCOMPARE(child<QLineEdit>(panel.get(), "OrvexRCFileValueLabel")->text(), script);

  child<QPushButton>(panel.get(), "OrvexRCFileOpenButton")->click();
  QFile file(script);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
  file.close();
  // Splitting at line ends gives one piece more than there are line ends. The script has ten
  // lines, each closed by a line end, so there are eleven pieces and the last, lines[10], is
  // empty.
  QCOMPARE(lines.size(), 11);
  QCOMPARE(lines[0], QString("# Python commands in this file are executed on Orvex startup"));
  QCOMPARE(lines[1], QString());
  QCOMPARE(lines[8],
           QString("# orvex.util.mainWindow().moduleSelector().selectModule('SegmentEditor')"));
  QCOMPARE(lines[9], QString("#"));
  QCOMPARE(lines[10], QString());

  // The file now holds the user's own text. A second click must leave it alone, which the
  // comparison of the whole content proves.
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("print('mine')\n");
  file.close();
  child<QPushButton>(panel.get(), "OrvexRCFileOpenButton")->click();
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), QByteArray("print('mine')\n"));
}

void qOrvexSettingsApplicationPanelsTest::startupScriptOpensInTheEditor()
{
  // The editor writes each argument it receives on a line of its own.
  const QString record = QDir(this->Work).filePath("editor-arguments.txt");
  const QString editor = QDir(this->Work).filePath("editor.sh");
  // A record from an earlier run would satisfy the wait below before the editor had started.
  QFile::remove(record);
  QFile program(editor);
  QVERIFY(program.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The arguments are collected in a ".part" file that is renamed at the end. The record therefore
  // appears complete, and the test, which waits for it to exist, cannot read half of it. The
  // single arg call replaces every %1.
  program.write(QString("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '%1.part'; done\n"
                        "mv '%1.part' '%1'\n")
                  .arg(record)
                  .toUtf8());
  program.close();
  // Without the execute permission the script could not be started as a program.
  program.setPermissions(program.permissions() | QFile::ExeOwner);

  // The blanks check that the path arrives as one argument. Were it split at them, the record
  // would hold three lines, ending in "startup", "with" and "blank.py", instead of one.
  const QString script = QDir(this->Work).filePath("startup with blank.py");
  QVERIFY(runPython(QString("def getOrvexRCFileName():\n  return %1\n")
                      .arg(qOrvexCorePythonManager::toPythonStringLiteral(script))));
  QSettings().setValue("Python/Editor", editor);
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("General");
  child<QPushButton>(panel.get(), "OrvexRCFileOpenButton")->click();
  // The editor runs as a process of its own and the click does not wait for it, so the record is
  // polled for up to 20 seconds.
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 20000);
  QFile file(record);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(QString::fromUtf8(file.readAll()), script + "\n");
}

void qOrvexSettingsApplicationPanelsTest::startupScriptHiddenWithoutPython()
{
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute, true);
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("General");
  // Put back before the checks, because a failing QVERIFY returns at once and would leave Python
  // disabled for the tests that follow. The page has read the attribute by then.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute, false);
  QVERIFY(child<QLineEdit>(panel.get(), "OrvexRCFileValueLabel")->isHidden());
  QVERIFY(child<QPushButton>(panel.get(), "OrvexRCFileOpenButton")->isHidden());
  // The row's label is not hidden with the path and the button.
  QVERIFY(!child<QLabel>(panel.get(), "OrvexRCFileLabel")->isHidden());
}

//-----------------------------------------------------------------------------
void qOrvexSettingsApplicationPanelsTest::homeAndFavoritesByDefault()
{
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("Modules");
  // With nothing stored, the setting, the button and the favourites list must agree on the
  // defaults; the list is compared in order.
  QCOMPARE(panel->propertyValue("Modules/HomeModule").toString(), QString("DICOM"));
  auto* home = child<QPushButton>(panel.get(), "HomeModuleButton");
  QCOMPARE(home->text(), QString("DICOM"));
  auto* favorites = child<qOrvexModulesListView>(panel.get(), "FavoritesModulesListView");
  QCOMPARE(shownModules(favorites), QStringList({ "DICOM", "Halvane_Main" }));
}

void qOrvexSettingsApplicationPanelsTest::emptyFavoritesShowNoModule()
{
  // A stored empty list is not the same as a missing key: the missing key gives the two default
  // favourites, the empty list gives none.
  QSettings().setValue("Modules/FavoriteModules", QStringList());
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("Modules");
  auto* favorites = child<qOrvexModulesListView>(panel.get(), "FavoritesModulesListView");
  // An empty list could also be read as "no filter", which would show every module. The first
  // check looks at the filter, the second at the rows that result from it.
  QCOMPARE(favorites->filterModel()->showModules(), QStringList());
  QCOMPARE(shownModules(favorites), QStringList());
  // The modules list itself shows them all.
  auto* modules = child<qOrvexModulesListView>(panel.get(), "DisableModulesListView");
  QVERIFY(shownModules(modules).contains("Data"));
}

void qOrvexSettingsApplicationPanelsTest::commandLineIgnoredModuleIsNeverStored()
{
  qOrvexAbstractModuleFactoryManager* factory = app()->moduleManager()->factoryManager();
  // The factory manager belongs to the application and outlives the page, so its list is saved
  // here and restored at the end.
  const QStringList ignoredBefore = factory->modulesToIgnore();
  {
    std::unique_ptr<ctkSettingsPanel> panel = newPanel("Modules");
    QSignalSpy restart(panel.get(), SIGNAL(settingChanged(QString, QVariant)));
    // Set on the factory, not on the page, to see that the page follows it. Of the two names the
    // command line's is left out, so "Data" alone is stored.
    factory->setModulesToIgnore({ "CommandLineIgnored", "Data" });
    QCOMPARE(app()->revisionUserSettings()->value("Modules/IgnoreModules").toStringList(),
             QStringList{ "Data" });
    QVERIFY(panel->changedSettings().contains("Modules/IgnoreModules"));
    // A list that differs only by the command line's names changes nothing stored.
    QSignalSpy changed(panel.get(), SIGNAL(modulesToAlwaysIgnoreChanged(QStringList)));
    // Without the command line's name this list is again just "Data", equal to the stored one, so
    // the page emits nothing. The factory itself keeps both names in the order given.
    factory->setModulesToIgnore({ "Data", "CommandLineIgnored" });
    QCOMPARE(changed.count(), 0);
    QCOMPARE(factory->modulesToIgnore(), QStringList({ "Data", "CommandLineIgnored" }));
  }
  // Restored after the block has destroyed the page; a live page would follow this change too and
  // store it.
  factory->setModulesToIgnore(ignoredBefore);
}

void qOrvexSettingsApplicationPanelsTest::sameIgnoreListTwiceEmitsNothing()
{
  qOrvexAbstractModuleFactoryManager* factory = app()->moduleManager()->factoryManager();
  const QStringList ignoredBefore = factory->modulesToIgnore();
  {
    std::unique_ptr<ctkSettingsPanel> panel = newPanel("Modules");
    auto* modules = qobject_cast<qOrvexSettingsModulesPanel*>(panel.get());
    QSignalSpy changed(modules, SIGNAL(modulesToAlwaysIgnoreChanged(QStringList)));
    // The first call changes the list from empty to "Data" and emits; the second finds the same
    // list and must not. That makes one signal for two calls.
    modules->setModulesToAlwaysIgnore({ "Data" });
    modules->setModulesToAlwaysIgnore({ "Data" });
    QCOMPARE(changed.count(), 1);
    QCOMPARE(factory->modulesToIgnore(), QStringList{ "Data" });
  }
  // As the page is gone by now, the restored list reaches the factory without being stored.
  factory->setModulesToIgnore(ignoredBefore);
}

void qOrvexSettingsApplicationPanelsTest::homeModuleWithoutActionShowsItsName()
{
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("Modules");
  auto* home = child<QPushButton>(panel.get(), "HomeModuleButton");
  // Called by name through the meta-object, since the pointer is of the base type
  // ctkSettingsPanel. invokeMethod returns false when there is no such slot, so a renamed slot
  // fails here. No loaded module is called "NotLoaded", so the button has no action to take a
  // title or icon from.
  QVERIFY(
    QMetaObject::invokeMethod(panel.get(), "onHomeModuleChanged", Q_ARG(QString, "NotLoaded")));
  QCOMPARE(home->text(), QString("NotLoaded"));
  QVERIFY(home->icon().isNull());
}

void qOrvexSettingsApplicationPanelsTest::removeButtonFollowsThePaths()
{
  std::unique_ptr<ctkSettingsPanel> empty = newPanel("Modules");
  // With no paths there is nothing to remove, so the button starts disabled.
  QVERIFY(!child<QPushButton>(empty.get(), "RemoveAdditionalModulePathButton")->isEnabled());

  QDir(this->Work).mkpath("ModulePaths/one");
  // Stored relative and in the revision settings, where the page reads it. The view must then
  // return the absolute path under the home folder.
  app()->revisionUserSettings()->setValue("Modules/AdditionalPaths",
                                          QStringList{ "ModulePaths/one" });
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("Modules");
  auto* view = child<qOrvexDirectoryListView>(panel.get(), "AdditionalModulePathsView");
  auto* remove = child<QPushButton>(panel.get(), "RemoveAdditionalModulePathButton");
  QCOMPARE(view->directoryList(true), QStringList{ QDir(this->Work).filePath("ModulePaths/one") });
  QVERIFY(remove->isEnabled());
  // The button removes the selected folders, so they are selected first.
  view->selectAllDirectories();
  remove->click();
  QVERIFY(view->directoryList().isEmpty());
  // Taking out the last path must disable the button again and also empty the stored list.
  QVERIFY(!remove->isEnabled());
  QCOMPARE(app()->revisionUserSettings()->value("Modules/AdditionalPaths").toStringList(),
           QStringList());
}

void qOrvexSettingsApplicationPanelsTest::showHiddenModulesAppliesWithAWindow()
{
  QSettings().setValue("Modules/ShowHiddenModules", true);
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("Modules");
  // At this point there is no main window; the stored value must still show in the box.
  QVERIFY(child<QCheckBox>(panel.get(), "ShowHiddenModulesCheckBox")->isChecked());

  QMainWindow window;
  // The tool bar is created after the page, so its menu has not been given the setting and starts
  // without hidden modules.
  auto* toolBar = new qOrvexModuleSelectorToolBar(&window);
  window.addToolBar(toolBar);
  toolBar->setModuleManager(app()->moduleManager());
  // The page reaches the menu through the application's main window, so the local window must be
  // the one the application finds.
  QCOMPARE(app()->mainWindow(), &window);
  QVERIFY(!toolBar->modulesMenu()->showHiddenModules());
  QVERIFY(!toolBar->modulesMenu()->moduleAction("Hidden"));

  // The box is already checked, and checking it again would emit no signal. It is cleared first so
  // that the second call is a real change and reaches the menu.
  child<QCheckBox>(panel.get(), "ShowHiddenModulesCheckBox")->setChecked(false);
  child<QCheckBox>(panel.get(), "ShowHiddenModulesCheckBox")->setChecked(true);
  QVERIFY(toolBar->modulesMenu()->showHiddenModules());
  QVERIFY(toolBar->modulesMenu()->moduleAction("Hidden"));
}

//-----------------------------------------------------------------------------
void qOrvexSettingsApplicationPanelsTest::stylePluginFolderAddsAndRemovesStyles()
{
  const QStringList libraryPaths = QCoreApplication::libraryPaths();
  QDir(this->Work).mkpath("NoPlugins");
  // Library paths hold for the whole process. An empty folder as the single path leaves the style
  // factory no plug-ins, so the style list starts with no entries.
  QCoreApplication::setLibraryPaths({ QDir(this->Work).filePath("NoPlugins") });
  {
    std::unique_ptr<ctkSettingsPanel> panel = newPanel("Appearance");
    auto* combo = child<QComboBox>(panel.get(), "StyleComboBox");
    QCOMPARE(combo->count(), 0);
    QCOMPARE(panel->defaultPropertyValue("Styles/Style").toString(), QString());

    auto* view = child<qOrvexDirectoryListView>(panel.get(), "AdditionalStylePathsView");
    // The folder with the test's style plug-ins is given by the environment.
    const QString plugins = qEnvironmentVariable("ORVEX_TESTING_STYLE_PLUGINS");
    view->addDirectory(plugins);
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
    {
      offered << combo->itemText(i);
    }
    // In the factory's order; "fusion" is Qt's own.
    offered.sort();
    QCOMPARE(offered, QStringList({ "Orvex", "Testing Blue" }));
    QVERIFY(panel->changedSettings().contains("Styles/AdditionalPaths"));

    // Picking one installs it.
    combo->setCurrentIndex(combo->findText("Testing Blue"));
    // QStyleFactory gives the styles it creates their key in lower case as object name, while the
    // setting keeps the name as it is shown in the list.
    QCOMPARE(QApplication::style()->objectName(), QString("testing blue"));
    QCOMPARE(QSettings().value("Styles/Style").toString(), QString("Testing Blue"));

    // Removing the folder must undo both effects of adding it: its styles leave the list and it
    // leaves the library paths.
    view->selectAllDirectories();
    view->removeSelectedDirectories();
    QCOMPARE(combo->count(), 0);
    QVERIFY(!QCoreApplication::libraryPaths().contains(plugins));
  }
  QCoreApplication::setLibraryPaths(libraryPaths);
}

void qOrvexSettingsApplicationPanelsTest::unknownStyleWarnsAndKeepsTheStyleInForce()
{
  const QStringList libraryPaths = QCoreApplication::libraryPaths();
  // With this folder as the single library path, both "Orvex" and "Testing Blue" can be created,
  // so the page starts with the stored style and has one to fall back on.
  QCoreApplication::setLibraryPaths({ qEnvironmentVariable("ORVEX_TESTING_STYLE_PLUGINS") });
  QSettings().setValue("Styles/Style", "Testing Blue");
  {
    std::unique_ptr<ctkSettingsPanel> panel = newPanel("Appearance");
    auto* styles = qobject_cast<qOrvexSettingsStylesPanel*>(panel.get());
    QCOMPARE(styles->currentStyle(), QString("Testing Blue"));

    // A style in force that is not the page's, with its event filter.
    auto* counting = new qTestCountingStyle;
    // QApplication takes ownership of the style and deletes it when another is set. After the
    // fallback below, the pointer is therefore compared and not used to reach the object.
    QApplication::setStyle(counting);
    qApp->installEventFilter(counting);

    // Has to be registered before the call that warns. The text must match exactly, doubled blanks
    // included, and the test fails if the message does not come.
    QTest::ignoreMessage(QtWarningMsg,
                         "Style named  \"Vanished\"  not found !  Defaulting to Orvex's style.");
    styles->onStyleChanged("Vanished");
    QCOMPARE(styles->currentStyle(), QString("Orvex"));
    QCOMPARE(QApplication::style()->objectName(), QString("orvex"));

    // Had the style stayed, it would still filter events; the new one filters them instead.
    QEvent event(QEvent::User);
    QApplication::sendEvent(qApp, &event);
    QVERIFY(QApplication::style() != counting);

    // A style the factory cannot make leaves the one in force, filter and all.
    auto* kept = new qTestCountingStyle;
    QApplication::setStyle(kept);
    qApp->installEventFilter(kept);
    // The page already holds "Orvex" as its current style from the first fallback. Asking for
    // "Vanished" once more must leave kept in force and emit no signal, even though it warns
    // again.
    QSignalSpy installed(styles, SIGNAL(currentStyleChanged(QString)));
    QTest::ignoreMessage(QtWarningMsg,
                         "Style named  \"Vanished\"  not found !  Defaulting to Orvex's style.");
    styles->onStyleChanged("Vanished");
    QCOMPARE(QApplication::style(), kept);
    QCOMPARE(installed.count(), 0);
    QApplication::sendEvent(qApp, &event);
    // The object was created after the first event was sent, so its count began at 0. Exactly 1
    // shows that its filter is still installed.
    QCOMPARE(kept->FilteredUserEvents, 1);
    // The filter was installed by hand, so it is also removed by hand; the style itself stays with
    // the application.
    qApp->removeEventFilter(kept);
  }
  QCoreApplication::setLibraryPaths(libraryPaths);
}

void qOrvexSettingsApplicationPanelsTest::disableToolTipsAtOnce()
{
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("Appearance");
  qTestToolTipWidget widget;
  // Rich text, which the application's tool-tip handling passes on to the widget.
  widget.setToolTip("<b>tip</b>");
  QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
  // The first event shows that tool tips do reach the widget while they are on; without it, an
  // unchanged count later would prove nothing.
  QApplication::sendEvent(&widget, &tip);
  QCOMPARE(widget.ToolTips, 1);

  // Whatever the widget's name suggests, checking this box stores no-tooltip as true and turns
  // tool tips off. The next event is held back, so the count stays at 1.
  child<QCheckBox>(panel.get(), "ShowToolTipsCheckBox")->setChecked(true);
  QCOMPARE(QSettings().value("no-tooltip").toBool(), true);
  QApplication::sendEvent(&widget, &tip);
  QCOMPARE(widget.ToolTips, 1);

  // Clearing the box lets the third event through, which makes 2, and leaves tool tips on in the
  // running application.
  child<QCheckBox>(panel.get(), "ShowToolTipsCheckBox")->setChecked(false);
  QApplication::sendEvent(&widget, &tip);
  QCOMPARE(widget.ToolTips, 2);
}

int main(int argc, char* argv[])
{
  // The application gets a copy of the arguments with the extra option, while Qt Test below gets
  // the original ones, as it does not know that option. Started without arguments, argc is 1 and
  // applicationArgc 3.
  std::vector<char*> arguments(argv, argv + argc);
  char ignore[] = "--modules-to-ignore";
  char ignored[] = "CommandLineIgnored";
  arguments.push_back(ignore);
  arguments.push_back(ignored);
  // QCoreApplication keeps a reference to the count and the pointer to the arguments, so both are
  // locals declared before the application and outlive it. The vector must not grow after data()
  // has been taken.
  int applicationArgc = int(arguments.size());
  qOrvexApplication application(applicationArgc, arguments.data());
  // Constructed after the application, because its Work member reads the current folder at this
  // moment.
  qOrvexSettingsApplicationPanelsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexSettingsApplicationPanelsTest.moc"
