// The command line of the graphical program: the GUI switches after the core options.

#include "qOrvexCommandOptions.h"

#include "qOrvexCoreApplication.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

namespace
{
// Puts a program path and --disable-settings in front of the test's own arguments, so
// commandLine({}) has two entries and each parse in this file starts from the same pair.
QStringList commandLine(const QStringList& arguments)
{
  return QStringList{ "/opt/Halvane/bin/Halvane", "--disable-settings" } + arguments;
}

/// The long option names of the help text, in order.
QStringList optionNames(const QString& helpText)
{
  QStringList names;
  for (const QString& line : helpText.split('\n', Qt::SkipEmptyParts))
  {
    // Columns are split at runs of two or more blanks, and SectionSkipEmpty drops the empty field
    // that the indentation makes: "  -h, --help   Show help" gives "-h, --help".
    const QString option =
      line.section(QRegularExpression("\\s{2,}"), 0, 0, QString::SectionSkipEmpty);
    // The last comma-separated part is the long name, "--help" in that example; a field without a
    // comma is kept whole. Each non-empty line gives one entry, so the helper relies on one line
    // per option.
    names << option.section(QRegularExpression(",\\s*"), -1);
  }
  return names;
}

// The order counts: this list is appended to the core names and compared entry by entry.
const QStringList GuiOptions{ "--disable-tooltips",       "--no-splash",
                              "--no-main-window",         "--show-python-console",
                              "--show-python-interactor", "--exit-after-startup" };
} // namespace

class qOrvexCommandOptionsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void cleanup();
  void helpListsTheGuiOptionsAfterTheCoreOnes();
  void withoutPythonNoConsoleOptions();
  void accessors_data();
  void accessors();
  void deprecatedInteractorOptionWarnsAtEveryCall();
};

// Runs after each test function, failed ones included. The attribute is set through a static call
// and outlives the options objects, so without this reset the tests after
// withoutPythonNoConsoleOptions would run with Python disabled.
void qOrvexCommandOptionsTest::cleanup()
{
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute, false);
}

void qOrvexCommandOptionsTest::helpListsTheGuiOptionsAfterTheCoreOnes()
{
  // The core options, parsed from the same command line, supply the expected start of the list, so
  // new core options need no change here.
  qOrvexCoreCommandOptions core;
  QVERIFY(core.parse(commandLine({})));
  qOrvexCommandOptions options;
  QVERIFY(options.parse(commandLine({})));
  QCOMPARE(optionNames(options.helpText()), optionNames(core.helpText()) + GuiOptions);

  const QString help = options.helpText();
  for (const char* text :
       { "Disable toolstips in the user interface.", "Disable the startup splash screen.",
         "Disable display of the main orvex window.  Use with --python-script for alternate "
         "interface",
         "Show Python console at startup.",
         "Show Python console at startup (deprecated, use show-python-console instead).",
         "Exit after startup is complete. Useful for measuring startup time" })
  {
    QVERIFY2(help.contains(text), text);
  }
}

void qOrvexCommandOptionsTest::withoutPythonNoConsoleOptions()
{
  // Set before the options object exists, so that it holds from construction through parsing.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexCommandOptions options;
  QVERIFY(options.parse(commandLine({ "--show-python-console", "--show-python-interactor" })));
  // Takes the last four names. Were the two console options still listed, the last four would
  // start at --no-main-window and the comparison would fail.
  QCOMPARE(optionNames(options.helpText()).mid(optionNames(options.helpText()).size() - 4),
           (QStringList{ "--disable-tooltips", "--no-splash", "--no-main-window",
                         "--exit-after-startup" }));
  QVERIFY(!options.showPythonConsole());
  // With Python disabled the two switches are unknown: parsing still succeeds and hands them back
  // unparsed, in the order given.
  QCOMPARE(options.unparsedArguments(),
           (QStringList{ "--show-python-console", "--show-python-interactor" }));
}

void qOrvexCommandOptionsTest::accessors_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("given");

  // An empty "given" equals no property name, so in this row each property has to read false.
  QTest::newRow("no GUI option") << QStringList{ "--testing" } << QString();
  QTest::newRow("tool tips off") << QStringList{ "--disable-tooltips" } << "disableToolTips";
  QTest::newRow("no splash") << QStringList{ "--no-splash" } << "noSplash";
  QTest::newRow("no main window") << QStringList{ "--no-main-window" } << "noMainWindow";
  QTest::newRow("console") << QStringList{ "--show-python-console" } << "showPythonConsole";
  QTest::newRow("exit after start-up")
    << QStringList{ "--exit-after-startup" } << "exitAfterStartup";
}

void qOrvexCommandOptionsTest::accessors()
{
  QFETCH(QStringList, arguments);
  QFETCH(QString, given);
  qOrvexCommandOptions options;
  QVERIFY(options.parse(commandLine(arguments)));
  const QMetaObject* meta = options.metaObject();
  QStringList properties;
  // Starting at propertyOffset leaves out the properties inherited from the base classes.
  for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
  {
    properties << meta->property(i).name();
    // Only the property named in the row may be true, so a switch that also turned on a second
    // property would fail here.
    QCOMPARE(meta->property(i).read(&options).toBool(), given == meta->property(i).name());
  }
  // Names are compared in declaration order; a property added to the class must be added here too.
  QCOMPARE(properties, (QStringList{ "noSplash", "disableToolTips", "noMainWindow",
                                     "showPythonConsole", "enableQtTesting", "exitAfterStartup" }));
}

void qOrvexCommandOptionsTest::deprecatedInteractorOptionWarnsAtEveryCall()
{
  qOrvexCommandOptions options;
  QVERIFY(options.parse(commandLine({ "--show-python-interactor" })));
  const char* warning =
    "show-python-interactor command-line argument is deprecated, use show-python-console instead";
  // ignoreMessage covers one message and fails the test if that message never comes, so it is
  // armed anew for each call. The second pass shows that the warning is not limited to the first
  // call.
  for (int call = 0; call < 2; ++call)
  {
    QTest::ignoreMessage(QtWarningMsg, warning);
    QVERIFY(options.showPythonConsole());
  }
  // This accessor gives two warnings: its own, and the one for the switch on the command line.
  QTest::ignoreMessage(QtWarningMsg,
                       "showPythonInteractor method is deprecated, please use showPythonConsole "
                       "instead");
  QTest::ignoreMessage(QtWarningMsg, warning);
  QVERIFY(options.showPythonInteractor());
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(qOrvexCommandOptionsTest)
#include "qOrvexCommandOptionsTest.moc"
