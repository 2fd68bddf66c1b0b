// The module panel with real compiled modules loaded by the GUI application's module manager:
// switching modules, the help and acknowledgement box, the panel's end, and a picture of the
// acknowledgement with the module's logo.

#include "qOrvexModulePanel.h"

#include "qOrvexApplication.h"
#include "qOrvexModuleManager.h"
#include "qOrvexTestingModules.h"

#include "ctkCollapsibleButton.h"
#include "ctkFittedTextBrowser.h"

#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace
{
// Drives a module panel through showing, switching and removing modules and checks what it
// displays and in which order things happen. Each test builds a panel of its own, but the modules,
// their panels and texts and one call log are shared by the whole run. The testing panels write
// their enter and exit calls to that log, and qTestPanelRecorder adds the panel's signals to it,
// so a single list gives the order of both. init() clears the log but not the modules, so tests
// that change a module's texts or logo put them back. One test also renders the acknowledgement
// and measures the picture.
qOrvexApplication* app()
{
  return qOrvexApplication::application();
}

// Searches the form's children at any depth by type and object name, so the tests depend on the
// names in the form but not on its nesting. The result is null if the form has no such child.
ctkFittedTextBrowser* helpBrowser(qOrvexModulePanel& panel)
{
  return panel.findChild<ctkFittedTextBrowser*>("HelpLabel");
}

ctkFittedTextBrowser* acknowledgementBrowser(qOrvexModulePanel& panel)
{
  return panel.findChild<ctkFittedTextBrowser*>("AcknowledgementLabel");
}

ctkCollapsibleButton* helpBox(qOrvexModulePanel& panel)
{
  return panel.findChild<ctkCollapsibleButton*>("HelpCollapsibleButton");
}

/// The character format of the first place \a text shows in \a document.
QTextCharFormat formatOf(QTextDocument* document, const QString& text)
{
  QTextCursor found = document->find(text);
  if (found.isNull())
  {
    // Text that is not found gives a default format, which is not underlined or italic, so a check
    // for either fails as it should.
    return QTextCharFormat();
  }
  QTextCursor inside(document);
  // A cursor reports the format of the character before it. For a match starting at position 30
  // the cursor goes to 31 and so reads the match's first character, not the one preceding the
  // match.
  inside.setPosition(found.selectionStart() + 1);
  return inside.charFormat();
}

/// Records the panel's signals and the testing panels' calls in one list.
class qTestPanelRecorder : public QObject
{
public:
  // The recorder is the context of both connections, so they end with it. Declared after the panel
  // in the tests, it is destroyed first, and signals sent while the panel is destroyed are not
  // logged.
  explicit qTestPanelRecorder(qOrvexModulePanel& panel)
  {
    connect(&panel, &qOrvexModulePanel::moduleAdded, this,
            [](const QString& name) { qOrvexTestingModuleLog() << "added " + name; });
    connect(&panel, &qOrvexModulePanel::moduleRemoved, this,
            [](const QString& name) { qOrvexTestingModuleLog() << "removed " + name; });
  }
};

/// Counts the layout requests a widget receives.
class qTestLayoutRequests : public QObject
{
public:
  // Only counts: the base class's answer lets the event go on to the widget, whose layout would
  // otherwise not be updated.
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::LayoutRequest)
    {
      ++this->Count;
    }
    return QObject::eventFilter(watched, event);
  }
  int Count = 0;
};
} // namespace

// Qt Test runs these slots in the order declared, with init() before each test and each data row.
// The two tests that use Gamma set its kind of panel themselves before showing it.
class qOrvexModulePanelTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();

  void form();
  void switchingModules();
  void removingModules();
  void helpText_data();
  void helpText();
  void helpBoxVisibility_data();
  void helpBoxVisibility();
  void acknowledgementWithLogoAndContributors();
  void acknowledgementWithoutLogo();
  void moduleWithoutPanel();
  void panelWithoutTopLevelLayout();
  void resizedModulePanelUpdatesTheGeometry();
  void destructionDetachesTheModule_data();
  void destructionDetachesTheModule();
};

//-----------------------------------------------------------------------------
void qOrvexModulePanelTest::initTestCase()
{
  QVERIFY(
    qOrvexLoadTestingModules(TESTING_MODULES_DIR, { "Alpha", "Beta", "Data", "Gamma", "Volumes" }));
  // Gamma gets no texts here; panelWithoutTopLevelLayout supplies them when it gives the module a
  // panel.
  for (const QString& name : { "Alpha", "Beta", "Data", "Volumes" })
  {
    // Each text carries its module's name, so a test can tell whose help or acknowledgement the
    // box is showing.
    qOrvexTestingModuleNamed(name)->HelpText = name + " help";
    qOrvexTestingModuleNamed(name)->AcknowledgementText = name + " acknowledgement";
  }
}

void qOrvexModulePanelTest::init()
{
  qOrvexTestingModuleLog().clear();
}

//-----------------------------------------------------------------------------
void qOrvexModulePanelTest::form()
{
  qOrvexModulePanel panel;
  QCOMPARE(panel.objectName(), QString("qOrvexModulePanel"));
  QCOMPARE(panel.windowTitle(), QString("Module Panel"));
  QVERIFY(panel.findChild<QScrollArea*>("ScrollArea"));
  QVERIFY(helpBox(panel)->collapsed());
  // In a button text Qt reads a single ampersand as a shortcut mark, so the doubled one is what
  // displays as one "&".
  QCOMPARE(helpBox(panel)->text(), QString("Help && Acknowledgement"));
  auto* tabs = panel.findChild<QTabWidget*>("HelpAcknowledgementTabWidget");
  QCOMPARE(tabs->currentWidget()->objectName(), QString("HelpTab"));
  QVERIFY(helpBrowser(panel)->openExternalLinks());
  QVERIFY(panel.isHelpAndAcknowledgmentVisible());
  QVERIFY(!panel.currentModule());
  QVERIFY(panel.currentModuleName().isEmpty());

  // Without module manager the panel shows nothing.
  panel.setModule("Alpha");
  QVERIFY(!panel.currentModule());
  // The name is dropped before any module is reached: no testing panel was entered.
  QVERIFY(qOrvexTestingModuleLog().isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexModulePanelTest::switchingModules()
{
  qOrvexModulePanel panel;
  panel.setModuleManager(app()->moduleManager());
  // Made before the first module is shown, so that the log also holds the signal for that one.
  qTestPanelRecorder recorder(panel);

  panel.setModule("Alpha");
  QCOMPARE(panel.currentModule(), qOrvexTestingModuleNamed("Alpha"));
  QCOMPARE(panel.currentModuleName(), QString("Alpha"));
  QVERIFY(qOrvexTestingPanelNamed("Alpha")->isEntered());
  QVERIFY(panel.isAncestorOf(qOrvexTestingPanelNamed("Alpha")));
  // The module's panel is entered before moduleAdded is emitted, so receivers of the signal find
  // it already active.
  QCOMPARE(qOrvexTestingModuleLog(), QStringList({ "Alpha.enter", "added Alpha" }));

  qOrvexTestingModuleLog().clear();
  panel.setModule("Beta");
  // The old module is left and reported as removed before the new one is entered, so two modules
  // are never active at once during a switch.
  QCOMPARE(qOrvexTestingModuleLog(),
           QStringList({ "Alpha.exit", "removed Alpha", "Beta.enter", "added Beta" }));
  QCOMPARE(panel.currentModuleName(), QString("Beta"));
  QVERIFY(!qOrvexTestingPanelNamed("Alpha")->isEntered());
  // A panel taken out has no parent any more, so destroying the module panel does not delete it,
  // and it is hidden as it would otherwise be a top-level window.
  QVERIFY(!qOrvexTestingPanelNamed("Alpha")->parent());
  QVERIFY(qOrvexTestingPanelNamed("Alpha")->isHidden());

  // The module shown already: nothing happens.
  qOrvexTestingModuleLog().clear();
  panel.setModule("Beta");
  QVERIFY(qOrvexTestingModuleLog().isEmpty());

  // Back to the first module: the same panel comes again.
  QPointer<qOrvexTestingModuleWidget> alphaPanel = qOrvexTestingPanelNamed("Alpha");
  panel.setModule("Alpha");
  QCOMPARE(panel.currentModule(), qOrvexTestingModuleNamed("Alpha"));
  // The QPointer would have become null had the panel been deleted when Beta replaced it, so
  // equality shows that the widget was kept and used again.
  QCOMPARE(qOrvexTestingPanelNamed("Alpha"), alphaPanel.data());
  QVERIFY(panel.isAncestorOf(alphaPanel));

  // A name the manager does not hold shows no module.
  qOrvexTestingModuleLog().clear();
  panel.setModule("NoSuchModule");
  QVERIFY(!panel.currentModule());
  // An unknown name still takes the current module out; it does not leave the old one standing.
  QCOMPARE(qOrvexTestingModuleLog(), QStringList({ "Alpha.exit", "removed Alpha" }));
}

void qOrvexModulePanelTest::removingModules()
{
  qOrvexModulePanel panel;
  panel.setModuleManager(app()->moduleManager());
  qTestPanelRecorder recorder(panel);
  // Both removals on an empty panel have to do nothing: no exit call and no signal.
  panel.removeAllModules();
  panel.removeModule("Alpha");
  QVERIFY(qOrvexTestingModuleLog().isEmpty());

  panel.setModule("Volumes");
  // A module that is not shown is not taken away.
  panel.removeModule("Beta");
  QCOMPARE(panel.currentModuleName(), QString("Volumes"));
  qOrvexTestingModuleLog().clear();
  // The log was cleared just before, so it shows the removal alone: exit first, then the signal.
  panel.removeAllModules();
  QCOMPARE(qOrvexTestingModuleLog(), QStringList({ "Volumes.exit", "removed Volumes" }));
  QVERIFY(!panel.currentModule());
}

//-----------------------------------------------------------------------------
void qOrvexModulePanelTest::helpText_data()
{
  // Taken from the application, so that the rows follow its configured documentation site and
  // version instead of repeating them.
  const QString host = QUrl(app()->documentationBaseUrl()).host();
  const QString version = app()->documentationVersion();
  QTest::addColumn<QString>("help");
  QTest::addColumn<QString>("shown");
  // The expected link target; an empty string means that the row checks the text alone.
  QTest::addColumn<QString>("link");
  // The doubled backslash in the C++ source puts two characters, a backslash and an n, into the
  // help. These become a real line break, unlike the true line feed of the next row, which HTML
  // treats as a space.
  QTest::newRow("the two characters backslash and n break the line")
    << "First\\nSecond"
    << "First\nSecond" << QString();
  QTest::newRow("a line feed is left to HTML") << "First\nSecond"
                                               << "First Second" << QString();
  // Only the version part of the path is replaced: "4.10" becomes the application's documentation
  // version, while host and page stay. The next data row has the same "4.10" on another host and
  // must keep it.
  QTest::newRow("a documentation link points at this version")
    << QString("See <a href=\"https://%1/4.10/user_guide.html\">the guide</a>").arg(host)
    << "See the guide" << QString("https://%1/%2/user_guide.html").arg(host, version);
  QTest::newRow("a link elsewhere stays")
    << QString("See <a href=\"https://example.org/4.10/x.html\">x</a>") << "See x"
    << "https://example.org/4.10/x.html";
}

void qOrvexModulePanelTest::helpText()
{
  QFETCH(QString, help);
  QFETCH(QString, shown);
  QFETCH(QString, link);
  // Set before the module is shown, because showing it is what fills the help browser.
  qOrvexTestingModuleNamed("Data")->HelpText = help;
  qOrvexModulePanel panel;
  panel.setModuleManager(app()->moduleManager());
  panel.setModule("Data");
  QCOMPARE(helpBrowser(panel)->toPlainText(), shown);
  if (!link.isEmpty())
  {
    // The plain text compared above contains no link targets, so the rewritten address has to be
    // looked for in the HTML.
    QVERIFY2(helpBrowser(panel)->toHtml().contains("href=\"" + link + "\""),
             qPrintable(helpBrowser(panel)->toHtml()));
  }
  // The module lives on after this test, so it gets back the text from initTestCase.
  qOrvexTestingModuleNamed("Data")->HelpText = "Data help";
}

//-----------------------------------------------------------------------------
void qOrvexModulePanelTest::helpBoxVisibility_data()
{
  QTest::addColumn<bool>("flag");
  QTest::addColumn<QString>("help");
  QTest::addColumn<bool>("shown");
  // What the box does after the flag is switched on with the module already shown, which differs
  // from the column before in one row: help present, flag off at first.
  QTest::addColumn<bool>("shownOnceTheFlagIsOn");
  QTest::newRow("help, flag on") << true << "Some help" << true << true;
  QTest::newRow("help, flag off") << false << "Some help" << false << true;
  // Data still has its acknowledgement text here, so it is the empty help alone that hides the
  // box.
  QTest::newRow("empty help, flag on") << true << "" << false << false;
  QTest::newRow("empty help, flag off") << false << "" << false << false;
}

void qOrvexModulePanelTest::helpBoxVisibility()
{
  QFETCH(bool, flag);
  QFETCH(QString, help);
  QFETCH(bool, shown);
  QFETCH(bool, shownOnceTheFlagIsOn);
  qOrvexTestingModuleNamed("Data")->HelpText = help;
  qOrvexModulePanel panel;
  panel.setModuleManager(app()->moduleManager());
  panel.setHelpAndAcknowledgmentVisible(flag);
  QCOMPARE(panel.property("helpAndAcknowledgmentVisible"), QVariant(flag));
  panel.setModule("Data");
  // The panel itself is never shown, so isVisible() would be false in every row; isHidden() tells
  // whether the box was hidden explicitly.
  QCOMPARE(!helpBox(panel)->isHidden(), shown);
  panel.setHelpAndAcknowledgmentVisible(true);
  // Switching the flag on weighs the help text again: the box comes back for "Some help" and stays
  // hidden for empty help.
  QCOMPARE(!helpBox(panel)->isHidden(), shownOnceTheFlagIsOn);
  panel.setHelpAndAcknowledgmentVisible(false);
  QVERIFY(helpBox(panel)->isHidden());
  qOrvexTestingModuleNamed("Data")->HelpText = "Data help";
}

//-----------------------------------------------------------------------------
void qOrvexModulePanelTest::acknowledgementWithLogoAndContributors()
{
  qOrvexTestingModule* alpha = qOrvexTestingModuleNamed("Alpha");
  // The size is compared with the painted area later, and pure red is a colour that neither text
  // nor background is expected to contain.
  QImage logo(60, 24, QImage::Format_RGB32);
  logo.fill(Qt::red);
  alpha->Logo = logo;
  alpha->AcknowledgementText = "Thanks to the <b>team</b>.";
  alpha->Contributors = QStringList({ "X", "Y" });

  QWidget window;
  window.resize(420, 640);
  auto* layout = new QVBoxLayout(&window);
  // Adding the panel to the layout makes it a child of the window, which then deletes it.
  auto* panel = new qOrvexModulePanel;
  layout->addWidget(panel);
  panel->setModuleManager(app()->moduleManager());
  panel->setModule("Alpha");
  // The box starts collapsed with the help tab in front; without these two steps the
  // acknowledgement browser would not be on screen to be laid out and pictured.
  helpBox(*panel)->setCollapsed(false);
  panel->findChild<QTabWidget*>("HelpAcknowledgementTabWidget")->setCurrentIndex(1);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  // The logo, then the acknowledgement, then the contributors.
  ctkFittedTextBrowser* browser = acknowledgementBrowser(*panel);
  QTextDocument* document = browser->document();
  const QString text = document->toPlainText();
  // In plain text an embedded image appears as the object replacement character, so this shows
  // that the logo comes first.
  QVERIFY2(text.startsWith(QChar::ObjectReplacementCharacter), qPrintable(text));
  QVERIFY2(text.contains("Thanks to the team."), qPrintable(text));
  QVERIFY2(text.trimmed().endsWith("Contributors: X, Y"), qPrintable(text));
  // The three format checks show that the underline belongs to the label and the italics to the
  // names, not both to the whole line.
  QVERIFY(formatOf(document, "Contributors:").fontUnderline());
  QVERIFY(!formatOf(document, "Contributors:").fontItalic());
  QVERIFY(formatOf(document, "X, Y").fontItalic());
  // The document finds its image by this address, so the logo must be registered there as a
  // resource; the comparison is by image content.
  QCOMPARE(
    document->resource(QTextDocument::ImageResource, QUrl("module://logo.png")).value<QImage>(),
    logo);

  // Pictured: the logo centred above the acknowledgement, once the panel is laid out.
  QCoreApplication::processEvents();
  // Grabs the viewport, leaving out the browser's frame and scroll bars, so that the width
  // measured below is the width the logo is centred in.
  const QImage picture =
    browser->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  window.grab().save("ModulePanelAcknowledgement.png");
  QRect red;
  int firstTextRow = -1;
  for (int y = 0; y < picture.height(); ++y)
  {
    for (int x = 0; x < picture.width(); ++x)
    {
      const QColor colour = picture.pixelColor(x, y);
      if (colour == QColor(Qt::red))
      {
        // Grows from an empty rectangle to the smallest one that holds every red pixel.
        red |= QRect(x, y, 1, 1);
      }
      else if (firstTextRow < 0 && colour.lightness() < 100)
      {
        firstTextRow = y;
      }
    }
  }
  // A red area of exactly 60 by 24 means that the logo was drawn whole and not scaled.
  QCOMPARE(red.size(), logo.size());
  // Two pixels are allowed for integer rounding. In a picture 400 wide the logo covers columns 170
  // to 229, whose centre comes out as 199 against 200.
  QVERIFY2(qAbs(red.center().x() - picture.width() / 2) <= 2,
           qPrintable(QString("logo centre %1 of %2").arg(red.center().x()).arg(picture.width())));
  // Also fails when no text was painted at all, as firstTextRow is then still -1.
  QVERIFY2(firstTextRow > red.bottom(),
           qPrintable(QString("text from row %1, logo to %2").arg(firstTextRow).arg(red.bottom())));

  alpha->Logo = QImage();
  alpha->Contributors.clear();
  alpha->AcknowledgementText = "Alpha acknowledgement";
  // An empty name takes the module out, so its panel is detached before the window and its
  // children are destroyed.
  panel->setModule(QString());
}

void qOrvexModulePanelTest::acknowledgementWithoutLogo()
{
  qOrvexModulePanel panel;
  panel.setModuleManager(app()->moduleManager());
  panel.setModule("Beta");
  // Beta has neither logo nor contributors, and the exact comparison shows that no image character
  // or contributors line is added for them.
  QCOMPARE(acknowledgementBrowser(panel)->toPlainText(), QString("Beta acknowledgement"));
  // The next module replaces the acknowledgement.
  panel.setModule("Volumes");
  QCOMPARE(acknowledgementBrowser(panel)->toPlainText(), QString("Volumes acknowledgement"));
  QCOMPARE(helpBrowser(panel)->toPlainText(), QString("Volumes help"));
}

//-----------------------------------------------------------------------------
void qOrvexModulePanelTest::moduleWithoutPanel()
{
  // Set before the module panel asks for Gamma's widget, which decides between a panel and none.
  qOrvexTestingModuleNamed("Gamma")->Panel = qOrvexTestingModule::NoPanel;
  qOrvexModulePanel panel;
  panel.setModuleManager(app()->moduleManager());
  qTestPanelRecorder recorder(panel);
  panel.setModule("Beta");
  qOrvexTestingModuleLog().clear();
  // The three expected messages have to be registered before the switch; if one of them does not
  // come, the test fails.
  QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Switch to module:.*Gamma"));
  QTest::ignoreMessage(QtDebugMsg, QRegularExpression("has no widget representation"));
  QTest::ignoreMessage(QtDebugMsg,
                       QRegularExpression("Warning, there is no UI for the module.*Gamma"));
  panel.setModule("Gamma");
  // The old module is taken out first as usual. moduleAdded is still emitted for Gamma, but there
  // is no "Gamma.enter", since there is no panel to enter.
  QCOMPARE(qOrvexTestingModuleLog(), QStringList({ "Beta.exit", "removed Beta", "added Gamma" }));
  QVERIFY(!panel.currentModule());
  // Help and acknowledgement stay those of the module shown before.
  QCOMPARE(helpBrowser(panel)->toPlainText(), QString("Beta help"));
}

void qOrvexModulePanelTest::panelWithoutTopLevelLayout()
{
  qOrvexTestingModule* gamma = qOrvexTestingModuleNamed("Gamma");
  // Replaces the setting left by moduleWithoutPanel, so that Gamma now has a panel, though one
  // without a layout.
  gamma->Panel = qOrvexTestingModule::ModuleWidgetWithoutLayout;
  gamma->HelpText = "Gamma help";
  gamma->AcknowledgementText = "Gamma acknowledgement";
  qOrvexModulePanel panel;
  panel.setModuleManager(app()->moduleManager());
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("Gamma.*widget doesn't have a top-level layout\\."));
  panel.setModule("Gamma");
  // The warning does not stop the switch: the module becomes current and its panel is entered.
  QCOMPARE(panel.currentModuleName(), QString("Gamma"));
  QVERIFY(qOrvexTestingPanelNamed("Gamma")->isEntered());
  QCOMPARE(qOrvexTestingPanelNamed("Gamma")->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
}

//-----------------------------------------------------------------------------
void qOrvexModulePanelTest::resizedModulePanelUpdatesTheGeometry()
{
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* panel = new qOrvexModulePanel;
  layout->addWidget(panel);
  panel->setModuleManager(app()->moduleManager());
  panel->setModule("Volumes");
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // Works off the events caused by showing the window, so that they are not counted as a result of
  // the resize below.
  QCoreApplication::processEvents();

  qTestLayoutRequests requests;
  // The window is watched because a change in a child's geometry travels upwards through the
  // layouts as layout requests.
  window.installEventFilter(&requests);
  qOrvexTestingModuleWidget* volumes = qOrvexTestingPanelNamed("Volumes");
  const QSize size = volumes->size() + QSize(0, 40);
  volumes->resize(size);
  // The new size holds directly after the call, as the layouts react only once the posted request
  // is processed.
  QCOMPARE(volumes->size(), size);
  // Layout requests are posted and not sent, so the test has to let the event loop run until one
  // arrives.
  QTRY_VERIFY(requests.Count > 0);
  panel->setModule(QString());
}

//-----------------------------------------------------------------------------
void qOrvexModulePanelTest::destructionDetachesTheModule_data()
{
  // The two ways in which a module can get into the panel; the destructor has to detach it in
  // both, also when no manager was ever set.
  QTest::addColumn<bool>("withManager");
  QTest::newRow("module chosen through the module manager") << true;
  QTest::newRow("module added directly") << false;
}

void qOrvexModulePanelTest::destructionDetachesTheModule()
{
  QFETCH(bool, withManager);
  // Turns null if the widget is deleted, so it can be tested safely after the module panel is
  // gone.
  QPointer<qOrvexTestingModuleWidget> alpha = qOrvexTestingPanelNamed("Alpha");
  {
    // The inner block ends the panel's life before the checks, which are about what its destructor
    // leaves behind.
    qOrvexModulePanel panel;
    if (withManager)
    {
      panel.setModuleManager(app()->moduleManager());
      panel.setModule("Alpha");
    }
    else
    {
      panel.addModule(qOrvexTestingModuleNamed("Alpha"));
    }
    QVERIFY(alpha->isEntered());
    // Drops the "Alpha.enter" entry, so that what is logged from here on comes from the
    // destruction.
    qOrvexTestingModuleLog().clear();
  }
  // Exactly one exit: the module is left once on destruction, not a second time while the members
  // are taken down.
  QCOMPARE(qOrvexTestingModuleLog(), QStringList("Alpha.exit"));
  QVERIFY(alpha);
  // Having no parent, the module's widget was not deleted as a child of the module panel and can
  // be shown again in another one.
  QVERIFY(!alpha->parent());
  QVERIFY(!alpha->isEntered());
}

// The application comes first because the modules and app() depend on it; the number of failed
// tests is returned as the exit code.
int main(int argc, char* argv[])
{
  qOrvexApplication application(argc, argv);
  qOrvexModulePanelTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexModulePanelTest.moc"
