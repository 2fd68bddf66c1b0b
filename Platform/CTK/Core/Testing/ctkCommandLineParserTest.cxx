/*
 * Pins down how the parser splits an argument list into typed option values, leftover arguments
 * and an error text, how it lays out the help, and how stored settings fill in options that
 * weren't given. Most cases build a parser, declare the same small option set and then parse;
 * options must be declared before parsing, and the leftovers and the error are read from the
 * parser afterwards. The first argument is taken as the program name in both the list form and the
 * argv form.
 */
#include "ctkCommandLineParser.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using ArgumentMap = QHash<QString, QVariant>;
// The alias is needed because the macro would read the comma in the QHash type as separating two
// arguments.
Q_DECLARE_METATYPE(ArgumentMap)

namespace
{
/// A small version of the application's options: an ignore-rest option
/// written "--", flags, string options (one with only a short name) and a
/// string list.
void declareOptions(ctkCommandLineParser& parser)
{
  parser.setArgumentPrefix("--", "-");
  // The short prefix "-" followed by the short name "-" gives the written form "--". The final
  // true makes it the option after which the remaining arguments are left alone.
  parser.addArgument("ignore-rest", "-", QVariant::Bool, "Ignores the rest.", QVariant(false),
                     true);
  parser.addArgument("help", "h", QVariant::Bool, "Display available command line arguments.");
  // Declared with a default, so the result holds "testing" even when it isn't given. Options
  // without a default, such as "help", are then absent from the result.
  parser.addArgument("testing", "", QVariant::Bool, "Activate testing mode.", QVariant(false));
  parser.addArgument("python-script", "", QVariant::String, "Python script to execute.");
  // With no long name, the value is stored in the result under the short name "c".
  parser.addArgument("", "c", QVariant::String, "Python code to execute.");
  parser.addArgument("additional-module-paths", "", QVariant::StringList, "Module paths.");
  parser.addArgument("no-splash", "", QVariant::Bool, "Do not show the splash screen.");
  parser.addArgument("disable-settings", "", QVariant::Bool, "Ignore user settings.");
}
} // namespace

class ctkCommandLineParserTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void parses_data();
  void parses();
  void helpListsOptionsInDeclarationOrder();
  void settingsFillOptionsNotGiven_data();
  void settingsFillOptionsNotGiven();
  void defaultSettingsAreTheUserSettings();
  void secondDeclarationIsRefused();
  void argvFormSkipsTheProgram();
};

void ctkCommandLineParserTest::parses_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<ArgumentMap>("expected");
  QTest::addColumn<QStringList>("unparsed");
  QTest::addColumn<QString>("error");

  // Just the two options declared with a default value appear in a result for which nothing was
  // given.
  const ArgumentMap defaults{ { "ignore-rest", false }, { "testing", false } };
  // Lays the given values over the defaults: with "testing" set to true the map holds ignore-rest
  // false and testing true, so a row lists only what differs.
  auto with = [&](const ArgumentMap& values)
  {
    ArgumentMap map = defaults;
    for (auto it = values.begin(); it != values.end(); ++it)
    {
      map[it.key()] = it.value();
    }
    return map;
  };

  QTest::newRow("no options give the defaults only")
    << QStringList{ "app" } << true << defaults << QStringList() << QString();
  QTest::newRow("short and long flags are true")
    << QStringList{ "app", "-h", "--testing" } << true
    << with({ { "help", true }, { "testing", true } }) << QStringList() << QString();
  // Whatever follows the option is its value; it isn't compared with the option prefixes first.
  QTest::newRow("string value is taken verbatim even when it starts with a dash")
    << QStringList{ "app", "-c", "-print(1)" } << true << with({ { "c", "-print(1)" } })
    << QStringList() << QString();
  QTest::newRow("name=value form gives the value")
    << QStringList{ "app", "--python-script=s.py" } << true << with({ { "python-script", "s.py" } })
    << QStringList() << QString();
  // Q and R go into the list and the declared option --testing ends it. As a flag takes no value,
  // f.kvb is left over.
  QTest::newRow("list takes values up to the next option")
    << QStringList{ "app", "--additional-module-paths", "Q", "R", "--testing", "f.kvb" } << true
    << with({ { "additional-module-paths", QStringList{ "Q", "R" } }, { "testing", true } })
    << QStringList{ "f.kvb" } << QString();
  QTest::newRow("list may be empty")
    << QStringList{ "app", "--additional-module-paths", "-h" } << true
    << with({ { "additional-module-paths", QStringList() }, { "help", true } }) << QStringList()
    << QString();
  // The "--" itself is consumed and shows up as ignore-rest being true. The leftover x.py from
  // before it stays ahead of the arguments that follow.
  QTest::newRow("ignore-rest leaves every later argument unparsed")
    << QStringList{ "app", "x.py", "--", "--testing", "-c" } << true
    << with({ { "ignore-rest", true } }) << QStringList{ "x.py", "--testing", "-c" } << QString();
  // An unknown option doesn't stop the parsing, so the -h at the end is still recognized.
  QTest::newRow("unknown options, files and urls stay unparsed in order")
    << QStringList{ "app", "-I", "a.py", "--attach-process", "http://host/x.nrrd", "-h" } << true
    << with({ { "help", true } })
    << QStringList{ "-I", "a.py", "--attach-process", "http://host/x.nrrd" } << QString();
  // The text isn't split into a flag and a value: "testing" keeps its default and the whole
  // argument is passed on.
  QTest::newRow("flag with an inline value is not that flag")
    << QStringList{ "app", "--testing=1" } << true << defaults << QStringList{ "--testing=1" }
    << QString();
  // What was parsed before the failure is still returned, here testing as true.
  QTest::newRow("missing value is a failure")
    << QStringList{ "app", "--testing", "--python-script" } << false
    << with({ { "testing", true } }) << QStringList()
    << QString("Missing argument for --python-script");
  QTest::newRow("missing value of a short-only option names it")
    << QStringList{ "app", "-c" } << false << defaults << QStringList()
    << QString("Missing argument for -c");
}

void ctkCommandLineParserTest::parses()
{
  QFETCH(QStringList, arguments);
  QFETCH(bool, ok);
  QFETCH(ArgumentMap, expected);
  QFETCH(QStringList, unparsed);
  QFETCH(QString, error);

  ctkCommandLineParser parser;
  declareOptions(parser);
  // Starts as the opposite of the expected outcome, so a parser that doesn't write the flag fails
  // the case.
  bool parsedOk = !ok;
  const ArgumentMap result = parser.parseArguments(arguments, &parsedOk);
  QCOMPARE(parsedOk, ok);
  QCOMPARE(result, expected);
  QCOMPARE(parser.unparsedArguments(), unparsed);
  QCOMPARE(parser.errorString(), error);
}

void ctkCommandLineParserTest::helpListsOptionsInDeclarationOrder()
{
  ctkCommandLineParser parser;
  parser.addArgument("help", "h", QVariant::Bool, "Show help.");
  parser.addArgument("", "c", QVariant::String, "Run code.");
  // With the last argument true the option is left out of the help text, though it is declared
  // like the others.
  parser.addArgument("old-option", "", QVariant::Bool, "Gone.", QVariant(), false, true);
  parser.beginGroup("Module options");
  parser.addArgument("module-path", "", QVariant::String, "Module path.");
  parser.endGroup();
  // The descriptions line up two characters after the longest entry: "  --module-path" is 15 wide,
  // so they start after 17. "  -h, --help" is 12 wide and gets 5 fill characters, "  -c" is 4 wide
  // and gets 13.
  QCOMPARE(parser.helpText('.'), QString("  -h, --help.....Show help.\n"
                                         "  -c.............Run code.\n"
                                         "Module options\n"
                                         "  --module-path..Module path.\n"));
}

void ctkCommandLineParserTest::settingsFillOptionsNotGiven_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QVariant>("noSplash");
  QTest::addColumn<QVariant>("pythonScript");
  QTest::newRow("stored values fill missing options")
    << QStringList{ "app" } << QVariant(true) << QVariant("stored.py");
  QTest::newRow("the command line wins over stored values")
    << QStringList{ "app", "--python-script", "given.py" } << QVariant(true)
    << QVariant("given.py");
  // The two invalid variants stand for options absent from the result, since value() returns an
  // invalid QVariant for a missing key.
  QTest::newRow("the disable argument ignores the settings")
    << QStringList{ "app", "--disable-settings" } << QVariant() << QVariant();
}

void ctkCommandLineParserTest::settingsFillOptionsNotGiven()
{
  QFETCH(QStringList, arguments);
  QFETCH(QVariant, noSplash);
  QFETCH(QVariant, pythonScript);
  QTemporaryDir dir;
  QSettings settings(dir.filePath("user.ini"), QSettings::IniFormat);
  settings.setValue("no-splash", true);
  settings.setValue("python-script", "stored.py");
  settings.sync();
  // Read back from the file, where the values are text.
  QSettings stored(dir.filePath("user.ini"), QSettings::IniFormat);

  ctkCommandLineParser parser(&stored);
  declareOptions(parser);
  // The name is that of an option declared by declareOptions(); giving it on the command line
  // switches the stored values off for that parse.
  parser.enableSettings("disable-settings", "");
  QVERIFY(parser.settingsEnabled());
  bool ok = false;
  const ArgumentMap result = parser.parseArguments(arguments, &ok);
  QVERIFY(ok);
  QCOMPARE(result.value("no-splash"), noSplash);
  QCOMPARE(result.value("python-script"), pythonScript);
  // A value taken from the settings doesn't count as parsed; only one given on the command line
  // does.
  QCOMPARE(parser.argumentParsed("python-script"), arguments.contains("--python-script"));
}

void ctkCommandLineParserTest::defaultSettingsAreTheUserSettings()
{
  // A QSettings without a path finds its storage through these names, so they are set before the
  // value is written and before the parser looks it up.
  QCoreApplication::setOrganizationName("HalvaneTest");
  QCoreApplication::setApplicationName("ParserTest");
  {
    // The inner scope destroys this object, which writes the value out before the parser reads the
    // settings.
    QSettings user;
    user.setValue("no-splash", true);
  }
  ctkCommandLineParser parser;
  declareOptions(parser);
  parser.enableSettings("disable-settings");
  QCOMPARE(parser.parseArguments(QStringList{ "app" }).value("no-splash"), QVariant(true));
  // The value went into the stored settings of the test's own organization and is removed so that
  // it doesn't outlive the run.
  QSettings().clear();
}

void ctkCommandLineParserTest::secondDeclarationIsRefused()
{
  ctkCommandLineParser parser;
  parser.addArgument("help", "h", QVariant::Bool, "First.");
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\"help\" is already declared"));
  parser.addArgument("help", "", QVariant::String, "Second.");
  // The first declaration must survive whole: the refused one differs in type, short name and help
  // text, yet "h" is still known and the help still says "First.".
  QVERIFY(parser.argumentAdded("help"));
  QVERIFY(parser.argumentAdded("h"));
  QCOMPARE(parser.helpText(), QString("  -h, --help  First.\n"));
}

void ctkCommandLineParserTest::argvFormSkipsTheProgram()
{
  ctkCommandLineParser parser;
  declareOptions(parser);
  // The first element sits where the program name belongs, so although it spells a declared flag
  // it must be skipped and "testing" keeps its default. The count of 4 passed below includes it.
  const char* argv[] = { "--testing", "-c", "print(1)", "file.nrrd" };
  bool ok = false;
  const ArgumentMap result = parser.parseArguments(4, argv, &ok);
  QVERIFY(ok);
  QCOMPARE(result.value("testing"), QVariant(false));
  QCOMPARE(result.value("c").toString(), QString("print(1)"));
  QCOMPARE(parser.unparsedArguments(), QStringList{ "file.nrrd" });
}

QTEST_GUILESS_MAIN(ctkCommandLineParserTest)
#include "ctkCommandLineParserTest.moc"
