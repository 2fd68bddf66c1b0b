// The actions dialog: its form, the actions its caller lists, and the shortcuts page of the
// documentation, here a local file. Run with "-plain-application" it runs in a plain Qt
// application, without the core application that knows the documentation address.

#include "qOrvexActionsDialog.h"

#include "qOrvexCoreApplication.h"

#include "halvaneWarningCollector.h"

#include "ctkActionsWidget.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWebEngineView>

#include <cstring>

namespace
{
/// The rows the actions widget shows, "group/action [shortcut]" in display order.
QStringList listedActions(qOrvexActionsDialog& dialog)
{
  auto* actionsWidget = dialog.findChild<ctkActionsWidget*>("ActionsWidget");
  QAbstractItemModel* model = actionsWidget->view()->model();
  QStringList rows;
  // The model has two levels: groups at the top and their actions below, with the action's text in
  // column 0 and its shortcut in column 1.
  for (int groupRow = 0; groupRow < model->rowCount(); ++groupRow)
  {
    const QModelIndex group = model->index(groupRow, 0);
    for (int row = 0; row < model->rowCount(group); ++row)
    {
      const QString shortcut = model->index(row, 1, group).data().toString();
      // An action "Open" with Ctrl+O in group "Old" gives "Old/Open [Ctrl+O]"; without a shortcut
      // the brackets are left out, as in "Group/Plain".
      rows << group.data().toString() + '/' + model->index(row, 0, group).data().toString() +
                (shortcut.isEmpty() ? QString() : " [" + shortcut + ']');
    }
  }
  return rows;
}
} // namespace

// QTest runs the private slots in order of declaration. The last two exclude each other: one needs
// the core application, the other skips when there is one, so covering both takes two runs.
class qOrvexActionsDialogTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void newDialogShowsAnEmptyShortcutsTab();
  void clearThenAddActionsListsOnlyThose();
  void actionsWithoutShortcutOrWithMenuCanBeHidden();
  void morePageShowsTheShortcutsDocumentation();
  void withoutApplicationNoPageIsLoaded();
};

//-----------------------------------------------------------------------------
void qOrvexActionsDialogTest::newDialogShowsAnEmptyShortcutsTab()
{
  qOrvexActionsDialog dialog;
  QCOMPARE(dialog.objectName(), QString("qOrvexActionsDialog"));
  QCOMPARE(dialog.windowTitle(), QString("Actions"));
  QCOMPARE(dialog.size(), QSize(800, 600));
  auto* tabs = dialog.findChild<QTabWidget*>("tabWidget");
  QVERIFY(tabs);
  QCOMPARE(tabs->currentIndex(), 0);
  QCOMPARE(tabs->count(), 2);
  QCOMPARE(tabs->tabText(0), QString("Shortcuts"));
  QCOMPARE(tabs->widget(0)->objectName(), QString("ActionsTab"));
  QCOMPARE(tabs->tabText(1), QString("More..."));
  QCOMPARE(tabs->widget(1)->objectName(), QString("WikiTab"));
  auto* view = dialog.findChild<QWebEngineView*>("WebView");
  QVERIFY(view);
  QVERIFY(tabs->widget(1)->isAncestorOf(view));
  QVERIFY(listedActions(dialog).isEmpty());

  // Close is the one button, and it rejects.
  auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
  QCOMPARE(buttons->standardButtons(), QDialogButtonBox::StandardButtons(QDialogButtonBox::Close));
  dialog.show();
  // The dialog is shown before the click, so that the visibility check below proves that the click
  // closed it.
  QSignalSpy rejected(&dialog, &QDialog::rejected);
  buttons->button(QDialogButtonBox::Close)->click();
  QCOMPARE(rejected.count(), 1);
  QVERIFY(!dialog.isVisible());
}

//-----------------------------------------------------------------------------
void qOrvexActionsDialogTest::clearThenAddActionsListsOnlyThose()
{
  // The ampersand marks the mnemonic and does not appear in the listed text: "&Open" is expected
  // as "Open".
  QAction open("&Open", nullptr);
  open.setShortcut(QKeySequence("Ctrl+O"));
  QAction save("&Save", nullptr);
  save.setShortcut(QKeySequence("Ctrl+S"));
  QAction quit("&Quit", nullptr);
  quit.setShortcut(QKeySequence("Ctrl+Q"));

  // Declared after the actions, so it is destroyed before them and never holds a deleted action.
  qOrvexActionsDialog dialog;
  dialog.addAction(&open, "Old");
  QCOMPARE(listedActions(dialog), QStringList{ "Old/Open [Ctrl+O]" });
  dialog.clear();
  dialog.addActions({ &save, &quit }, "Main window");
  // Save was added before Quit, yet Quit is expected first: the view lists the actions of a group
  // sorted by text.
  QCOMPARE(listedActions(dialog),
           QStringList({ "Main window/Quit [Ctrl+Q]", "Main window/Save [Ctrl+S]" }));
}

//-----------------------------------------------------------------------------
void qOrvexActionsDialogTest::actionsWithoutShortcutOrWithMenuCanBeHidden()
{
  // One action for each case: no shortcut, a shortcut only, and a shortcut together with a menu.
  QAction plain("Plain", nullptr);
  QAction shortcut("Shortcut", nullptr);
  shortcut.setShortcut(QKeySequence("Ctrl+K"));
  QMenu menu;
  QAction withMenu("Menu", nullptr);
  withMenu.setShortcut(QKeySequence("Ctrl+M"));
  withMenu.setMenu(&menu);

  qOrvexActionsDialog dialog;
  // Set before any action is added, so this also checks that the filter applies to later
  // additions.
  dialog.setActionsWithNoShortcutVisible(false);
  dialog.addActions({ &plain, &shortcut, &withMenu }, "Group");
  QCOMPARE(listedActions(dialog),
           QStringList({ "Group/Menu [Ctrl+M]", "Group/Shortcut [Ctrl+K]" }));
  dialog.setMenuActionsVisible(false);
  // Having a shortcut does not save the menu action: an action must pass both filters to be
  // listed.
  QCOMPARE(listedActions(dialog), QStringList({ "Group/Shortcut [Ctrl+K]" }));
  dialog.setActionsWithNoShortcutVisible(true);
  // The filters are independent: the action without a shortcut is back, while the one with a menu
  // stays hidden.
  QCOMPARE(listedActions(dialog), QStringList({ "Group/Plain", "Group/Shortcut [Ctrl+K]" }));
}

//-----------------------------------------------------------------------------
void qOrvexActionsDialogTest::morePageShowsTheShortcutsDocumentation()
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  if (!application)
  {
    QSKIP("needs the core application");
  }
  // The documentation, kept in a local folder.
  QTemporaryDir documentation;
  // The folder and file name must match the path that the dialog appends to the base address,
  // which the URL check below spells out.
  QVERIFY(QDir(documentation.path()).mkpath("user_guide"));
  QFile page(QDir(documentation.path()).filePath("user_guide/user_interface.html"));
  QVERIFY(page.open(QIODevice::WriteOnly));
  // The title lets the test recognise this page in the view, and the heading's id is the target of
  // the fragment in the expected URL.
  page.write("<html><head><title>Mouse and keyboard shortcuts</title></head><body>"
             "<h2 id='mouse-keyboard-shortcuts'>Shortcuts</h2></body></html>");
  page.close();
  const QString base = QUrl::fromLocalFile(documentation.path()).toString();
  // Written before the dialog is made, because the page is requested without any further call from
  // the test.
  application->userSettings()->setValue("DocumentationBaseURL", base);

  qOrvexActionsDialog dialog;
  auto* view = dialog.findChild<QWebEngineView*>("WebView");
  // Loading finishes through the event loop, which first runs in wait(), so a spy attached after
  // construction still catches the signal.
  QSignalSpy loaded(view, &QWebEngineView::loadFinished);
  // The 20 seconds are an upper limit; wait() returns as soon as the signal arrives.
  QVERIFY(loaded.wait(20000));
  // The signal's argument tells whether the load succeeded; a failed load emits it too.
  QCOMPARE(loaded.first().at(0).toBool(), true);
  QCOMPARE(view->url(), QUrl(base + "/user_guide/user_interface.html#mouse-keyboard-shortcuts"));
  QCOMPARE(view->title(), QString("Mouse and keyboard shortcuts"));
  // Removes the override so that it does not carry over to later users of these settings.
  application->userSettings()->remove("DocumentationBaseURL");
}

//-----------------------------------------------------------------------------
void qOrvexActionsDialogTest::withoutApplicationNoPageIsLoaded()
{
  if (qOrvexCoreApplication::application())
  {
    QSKIP("runs in a plain application");
  }
  // Must exist before the dialog, since the expected warning is issued while the dialog is being
  // built.
  halvaneWarningCollector warnings;
  qOrvexActionsDialog dialog;
  auto* view = dialog.findChild<QWebEngineView*>("WebView");
  QVERIFY(view->url().isEmpty());
  QCOMPARE(warnings.warnings().size(), 1);
  QVERIFY(warnings.warnings().first().contains("no running application"));
  // The actions are listed all the same.
  QAction action("Action", nullptr);
  action.setShortcut(QKeySequence("Ctrl+A"));
  dialog.addAction(&action, "Group");
  QCOMPARE(listedActions(dialog), QStringList{ "Group/Action [Ctrl+A]" });
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // The web engine reads both variables when it starts, so they are set before either application
  // is created.
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  // Qt requires this attribute to be set before the application object exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  bool plain = false;
  // The flag is cut out of the arguments because QTest rejects options it does not know.
  for (int i = 1; i < argc; ++i)
  {
    if (std::strcmp(argv[i], "-plain-application") == 0)
    {
      plain = true;
      for (int j = i; j + 1 < argc; ++j)
      {
        // Moves the later arguments down by one. With { test, -plain-application, -v2 }, argc is 3
        // and i is 1: one pass copies -v2 into slot 1, then argc becomes 2.
        argv[j] = argv[j + 1];
      }
      --argc;
      break;
    }
  }
  qOrvexActionsDialogTest test;
  if (plain)
  {
    QApplication application(argc, argv);
    return QTest::qExec(&test, argc, argv);
  }
  // Declared before the application, so the folder is removed only after the application is gone.
  QTemporaryDir home;
  // Set before the application is constructed, so that it starts with the temporary home folder.
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication application(argc, argv);
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexActionsDialogTest.moc"
