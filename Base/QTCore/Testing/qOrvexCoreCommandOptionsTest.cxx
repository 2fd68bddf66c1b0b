/*
 * Checks, with Qt Test, how a qOrvexCoreCommandOptions object turns a command line into option
 * values, a script to run and a list of leftover arguments. A slot whose name ends in _data fills
 * a table, and the slot of the same name without that ending runs once per row and fetches the
 * columns by name. Each test builds its own options object and calls parse() before it reads a
 * getter, so no parsed state passes from one row to the next.
 */
#include "qOrvexCoreCommandOptions.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

namespace
{
// Puts a program path at index 0, as in argv. The expected counts and leftovers don't include it:
// for "a.py x y" the processed count is 1 and the leftovers start at "a.py".
QStringList commandLine(const QStringList& arguments)
{
  return QStringList{ "/opt/Halvane/bin/Halvane" } + arguments;
}
} // namespace

class qOrvexCoreCommandOptionsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test pairs the slots by name, so a test and its _data slot must be renamed together;
  // otherwise QFETCH finds no table to read.
  void extraScriptAndRunAndExit_data();
  void extraScriptAndRunAndExit();
  void pythonScriptGivesWayToExtraScript();
  void pythonCode_data();
  void pythonCode();
  void moduleLists_data();
  void moduleLists();
  void impliedAndDisplayOptions_data();
  void impliedAndDisplayOptions();
  void absentOptionsReadAsEmpty();
  void optionThatLacksItsValueFailsTheParse();
  void helpListsTheThirtyOptionsInOrder();
};

void qOrvexCoreCommandOptionsTest::extraScriptAndRunAndExit_data()
{
  // Each row must stream one value per column, in this order and of these types. A plain literal
  // such as "a.py" is stored as a QString, so it fits the second column.
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("extraScript");
  QTest::addColumn<int>("processedCount");
  QTest::addColumn<bool>("runPythonAndExit");
  QTest::addColumn<QStringList>("unparsed");

  // Being processed doesn't remove the script from the leftovers: the count is 1, yet all three
  // arguments are still expected there.
  QTest::newRow("leading script runs and exits, later arguments stay unparsed")
    << QStringList{ "a.py", "x", "y" } << "a.py" << 1 << true << QStringList{ "a.py", "x", "y" };
  // The count covers -I as well as the script, hence 2 for one script.
  QTest::newRow("script after -I takes two arguments")
    << QStringList{ "-I", "b.py" } << "b.py" << 2 << true << QStringList{ "-I", "b.py" };
  QTest::newRow("-I before another file is no script")
    << QStringList{ "-I", "b.txt" } << QString() << 0 << false << QStringList{ "-I", "b.txt" };
  QTest::newRow("the extension is case-sensitive")
    << QStringList{ "b.PY" } << QString() << 0 << false << QStringList{ "b.PY" };
  QTest::newRow("a script that is not first is a plain argument")
    << QStringList{ "scene.kvb", "a.py" } << QString() << 0 << false
    << QStringList{ "scene.kvb", "a.py" };
  // Unlike a leading script, -c and its value are consumed, so nothing is left over and the script
  // count stays 0.
  QTest::newRow("-c alone runs and exits")
    << QStringList{ "-c", "print(1)" } << QString() << 0 << true << QStringList();
  QTest::newRow("--python-code alone does not exit")
    << QStringList{ "--python-code", "print(1)" } << QString() << 0 << false << QStringList();
  // The "--" itself is dropped, while "--testing" after it comes through as plain text.
  QTest::newRow("nothing after ignore-rest is parsed")
    << QStringList{ "--", "--testing", "f.kvb" } << QString() << 0 << false
    << QStringList{ "--testing", "f.kvb" };
}

void qOrvexCoreCommandOptionsTest::extraScriptAndRunAndExit()
{
  QFETCH(QStringList, arguments);
  QFETCH(QString, extraScript);
  QFETCH(int, processedCount);
  QFETCH(bool, runPythonAndExit);
  QFETCH(QStringList, unparsed);

  qOrvexCoreCommandOptions options;
  // QVERIFY leaves the slot on failure, so the getters below are read only after a successful
  // parse.
  QVERIFY(options.parse(commandLine(arguments)));
  QCOMPARE(options.extraPythonScript(), extraScript);
  QCOMPARE(options.extraPythonScriptProcessedArgumentsCount(), processedCount);
  QCOMPARE(options.runPythonAndExit(), runPythonAndExit);
  // No row asks for verbose output, so the value expected here follows from runPythonAndExit alone
  // and needs no column.
  QCOMPARE(options.verbose(), !runPythonAndExit);
  QCOMPARE(options.unparsedArguments(), unparsed);
}

void qOrvexCoreCommandOptionsTest::pythonScriptGivesWayToExtraScript()
{
  qOrvexCoreCommandOptions options;
  // Must be registered before the code that emits the warning runs. The text has to match exactly,
  // and the test also fails if the warning never comes.
  QTest::ignoreMessage(QtWarningMsg, "Ignore script specified using '--python-script'");
  QVERIFY(options.parse(commandLine({ "--python-script", "s.py", "t.py" })));
  QCOMPARE(options.extraPythonScript(), QString("t.py"));
  // The overridden script is still reported, so a caller that reads only pythonScript() would get
  // "s.py" and miss "t.py".
  QCOMPARE(options.pythonScript(), QString("s.py"));
  QVERIFY(options.runPythonAndExit());
}

void qOrvexCoreCommandOptionsTest::pythonCode_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("code");
  QTest::addColumn<bool>("runPythonAndExit");

  QTest::newRow("-c gives the code") << QStringList{ "-c", "B" } << "B" << true;
  // The two options are judged separately: the code comes from --python-code, but the presence of
  // -c still makes the run exit.
  QTest::newRow("--python-code wins over -c")
    << QStringList{ "--python-code", "A", "-c", "B" } << "A" << true;
  QTest::newRow("--python-code alone") << QStringList{ "--python-code", "A" } << "A" << false;
  // A null QString compares equal to an empty one, so this row accepts either.
  QTest::newRow("no code") << QStringList() << QString() << false;
}

void qOrvexCoreCommandOptionsTest::pythonCode()
{
  QFETCH(QStringList, arguments);
  QFETCH(QString, code);
  QFETCH(bool, runPythonAndExit);

  qOrvexCoreCommandOptions options;
  QVERIFY(options.parse(commandLine(arguments)));
  QCOMPARE(options.pythonCode(), code);
  QCOMPARE(options.runPythonAndExit(), runPythonAndExit);
}

void qOrvexCoreCommandOptionsTest::moduleLists_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QStringList>("modulesToIgnore");
  QTest::addColumn<QStringList>("additionalModulePaths");

  QTest::newRow("empty parts between commas are kept")
    << QStringList{ "--modules-to-ignore", "A,,B" } << QStringList{ "A", "", "B" } << QStringList();
  QTest::newRow("spaces after commas are kept")
    << QStringList{ "--modules-to-ignore", "A, B" } << QStringList{ "A", " B" } << QStringList();
  // One --additional-module-paths takes several values, here Q and R, and the single path P goes
  // in front of them.
  QTest::newRow("single path comes before the list")
    << QStringList{ "--additional-module-path", "P", "--additional-module-paths", "Q", "R" }
    << QStringList() << QStringList{ "P", "Q", "R" };
  QTest::newRow("empty single path adds nothing")
    << QStringList{ "--additional-module-path", "", "--additional-module-paths", "Q" }
    << QStringList() << QStringList{ "Q" };
}

void qOrvexCoreCommandOptionsTest::moduleLists()
{
  QFETCH(QStringList, arguments);
  QFETCH(QStringList, modulesToIgnore);
  QFETCH(QStringList, additionalModulePaths);

  qOrvexCoreCommandOptions options;
  QVERIFY(options.parse(commandLine(arguments)));
  QCOMPARE(options.modulesToIgnore(), modulesToIgnore);
  QCOMPARE(options.additionalModulePaths(), additionalModulePaths);
}

void qOrvexCoreCommandOptionsTest::impliedAndDisplayOptions_data()
{
  QTest::addColumn<QStringList>("arguments");
  // Names the bool properties expected to be true; those the loop in the test visits and doesn't
  // find here must be false.
  QTest::addColumn<QStringList>("trueProperties");

  const QStringList none;
  QTest::newRow("testing implies disabled settings and no rc file")
    << QStringList{ "--testing" } << QStringList{ "testingEnabled", "ignoreOrvexRC" };
  QTest::newRow("short help") << QStringList{ "-h" }
                              << QStringList{ "displayHelpAndExit", "displayMessageAndExit" };
  QTest::newRow("long help") << QStringList{ "--help" }
                             << QStringList{ "displayHelpAndExit", "displayMessageAndExit" };
  QTest::newRow("temporary path prints and exits")
    << QStringList{ "--temporary-path" }
    << QStringList{ "displayTemporaryPathAndExit", "displayMessageAndExit" };
  QTest::newRow("application information does not exit")
    << QStringList{ "--application-information" } << QStringList{ "displayApplicationInformation" };
  QTest::newRow("module switches")
    << QStringList{ "--disable-cli-modules", "--disable-builtin-scripted-loadable-modules" }
    << QStringList{ "disableCLIModules", "disableBuiltInScriptedLoadableModules" };
  QTest::newRow("python disabled")
    << QStringList{ "--disable-python" } << QStringList{ "pythonDisabled" };
  QTest::newRow("nothing given") << QStringList() << none;
}

void qOrvexCoreCommandOptionsTest::impliedAndDisplayOptions()
{
  QFETCH(QStringList, arguments);
  QFETCH(QStringList, trueProperties);

  qOrvexCoreCommandOptions options;
  QVERIFY(options.parse(commandLine(arguments)));
  const QMetaObject* meta = options.metaObject();
  // Starting at propertyOffset() skips inherited properties such as objectName. A bool property
  // added to the class is checked in every row without a change here.
  for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
  {
    const QMetaProperty property = meta->property(i);
    // name() returns a const char*, so the QByteArray is needed to compare the text and not the
    // pointers. runPythonAndExit has its own column in other tests.
    if (property.type() != QVariant::Bool || property.name() == QByteArray("runPythonAndExit"))
    {
      continue;
    }
    // Carrying the name on both sides ties a mismatch to its property.
    QCOMPARE(qMakePair(QString(property.name()), property.read(&options).toBool()),
             qMakePair(QString(property.name()), trueProperties.contains(property.name())));
  }
  // Only the "--testing" row expects true here.
  QCOMPARE(options.settingsDisabled(), arguments.contains("--testing"));
}

void qOrvexCoreCommandOptionsTest::absentOptionsReadAsEmpty()
{
  qOrvexCoreCommandOptions options;
  QVERIFY(options.parse(commandLine({})));
  QVERIFY(options.pythonScript().isEmpty());
  QVERIFY(options.modulesToIgnore().isEmpty());
  QVERIFY(options.additionalModulePaths().isEmpty());
  QVERIFY(!options.ignoreRest());
  QVERIFY(!options.keepTemporarySettings());
  QVERIFY(!options.disableTerminalOutputs());
  QVERIFY(!options.disableModules());
}

void qOrvexCoreCommandOptionsTest::optionThatLacksItsValueFailsTheParse()
{
  qOrvexCoreCommandOptions options;
  QVERIFY(!options.parse(commandLine({ "-c" })));
  // After a failed parse the object must not ask for a Python run, even though -c was given.
  QVERIFY(!options.runPythonAndExit());
  QVERIFY(options.extraPythonScript().isEmpty());
}

void qOrvexCoreCommandOptionsTest::helpListsTheThirtyOptionsInOrder()
{
  qOrvexCoreCommandOptions options;
  QVERIFY(options.parse(commandLine({})));
  // The list comparison checks order and length too, so an option added, removed or moved in the
  // help must be changed here as well.
  const QStringList expected{ "--, --ignore-rest",
                              "-h, --help",
                              "--testing",
                              "--disable-python",
                              "--python-script",
                              "--python-code",
                              "-c",
                              "--ignore-orvexrc",
                              "--additional-module-path",
                              "--additional-module-paths",
                              "--modules-to-ignore",
                              "--disable-modules",
                              "--disable-builtin-modules",
                              "--disable-cli-modules",
                              "--disable-builtin-cli-modules",
                              "--disable-loadable-modules",
                              "--disable-builtin-loadable-modules",
                              "--disable-scripted-loadable-modules",
                              "--disable-builtin-scripted-loadable-modules",
                              "--version",
                              "--program-path",
                              "--home",
                              "--settings-path",
                              "--temporary-path",
                              "--application-information",
                              "--verbose-module-discovery",
                              "--disable-settings",
                              "--keep-temporary-settings",
                              "--disable-message-handlers",
                              "--disable-terminal-outputs" };
  QStringList names;
  for (const QString& line : options.helpText().split('\n', Qt::SkipEmptyParts))
  {
    // Splits at runs of two or more spaces and skips the empty field made by indentation. A line
    // like "  -h, --help    Show help" gives "-h, --help", since its single inner space doesn't
    // split. Each non-empty line counts as one option, so a description wrapped onto a second line
    // would add a false name.
    names << line.section(QRegularExpression("\\s{2,}"), 0, 0, QString::SectionSkipEmpty);
  }
  QCOMPARE(names, expected);
  QVERIFY(options.helpText().contains(
    "Activate testing mode. It implies --disable-settings and --ignore-orvexrc."));
}

// Supplies a main() with a QCoreApplication, so no display is needed. The moc include has to
// follow the class, because a Q_OBJECT class defined in a source file needs its generated code in
// the same unit.
QTEST_GUILESS_MAIN(qOrvexCoreCommandOptionsTest)
#include "qOrvexCoreCommandOptionsTest.moc"
