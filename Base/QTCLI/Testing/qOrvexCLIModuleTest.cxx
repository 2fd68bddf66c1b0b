// The command-line module object: texts, categories, index and help read from its description,
// translations, the logic it makes and its panels; and the search paths of the module
// factories, in a core application with a home of its own and, in a child process, without one.

#include "qOrvexCLIModule.h"

#include "qOrvexCLIModuleFactoryHelper.h"
#include "qOrvexCLIModuleWidget.h"
#include "vtkOrvexCLIModuleLogic.h"

#include "qOrvexAbstractModuleRepresentation.h"
#include "qOrvexCoreApplication.h"

#include "halvaneChildRun.h"

#include "ModuleDescription.h"
#include "ModuleLogo.h"
#include "vtkKivoCommandLineModuleNode.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QWidget>

#include <cstdio>

namespace
{
// Inputs for descriptionXml(). A default-built value gives a module titled "Probe" with the other
// texts null, so a test sets just the texts it checks. Null and empty differ for
// AllowInMemoryTransfer, where null means that the parameter is left out of the description
// altogether.
struct DescriptionTexts
{
  QString Title = "Probe";
  QString Category;
  QString Index;
  QString Contributor;
  QString Description;
  QString DocumentationURL;
  QString Acknowledgements;
  QString AllowInMemoryTransfer;
};

// The texts are placed between XML tags, so the characters &, < and > have to become entities.
// Without this a text such as "A & B" would make the whole description unparsable.
QString escaped(const QString& text)
{
  return text.toHtmlEscaped();
}

/// A description holding the given texts, and the parameter "AllowInMemoryTransfer" when one
/// is given.
QString descriptionXml(const DescriptionTexts& texts)
{
  // The seven texts are passed to a single arg() call, which fills all places in one pass. With
  // chained calls, a text that itself contains "%3" would be taken for a place marker by a later
  // call.
  QString xml = QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<executable>\n"
                        "<category>%1</category>\n<title>%2</title>\n<index>%3</index>\n"
                        "<contributor>%4</contributor>\n<description>%5</description>\n"
                        "<documentation-url>%6</documentation-url>\n"
                        "<acknowledgements>%7</acknowledgements>\n"
                        "<parameters>\n<label>Values</label>\n<description>Values</description>\n"
                        "<integer><name>count</name><label>Count</label><longflag>count</longflag>"
                        "<description>How many</description><default>1</default></integer>\n")
                  .arg(escaped(texts.Category), escaped(texts.Title), escaped(texts.Index),
                       escaped(texts.Contributor), escaped(texts.Description),
                       escaped(texts.DocumentationURL), escaped(texts.Acknowledgements));
  // The test is for null and not for empty: an empty but non-null text would still add the
  // parameter, with an empty default.
  if (!texts.AllowInMemoryTransfer.isNull())
  {
    xml += QString("<string><name>AllowInMemoryTransfer</name><label>Allow</label>"
                   "<longflag>allowInMemoryTransfer</longflag><description>Allow</description>"
                   "<default>%1</default></string>\n")
             .arg(texts.AllowInMemoryTransfer);
  }
  return xml + "</parameters>\n</executable>\n";
}

/// Answers texts of the module "Probe" and category levels with a marked text.
class ProbeTranslator : public QTranslator
{
public:
  // A null result tells Qt that this translator has no answer, and the source text is then used.
  // That is why category levels other than "Filtering" come out unchanged.
  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override
  {
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    const QString source = QString::fromUtf8(sourceText);
    // An empty source is passed over, so that a missing text stays empty and does not turn into
    // "[]".
    if (qstrcmp(context, "CLI_Probe") == 0 && !source.isEmpty())
    {
      return "[" + source + "]";
    }
    // Just this one level has a translation. "Filtering.Smoothing" can become "Filtrage.Smoothing"
    // only if it is split at the dot before it is looked up.
    if (qstrcmp(context, "qOrvexAbstractCoreModule") == 0 && source == "Filtering")
    {
      return "Filtrage";
    }
    return QString();
  }
  // A QTranslator without a loaded file counts as empty, and installTranslator() returns false for
  // an empty one. This answer lets the check on its result pass.
  bool isEmpty() const override { return false; }
};

// The folder, below the given home, that the factories search by default. modulePaths() creates it
// for the rows that need it and cleanup() removes it, so both have to build the path here.
QString modulesFolder(const QString& home)
{
  return home + "/lib/Halvane-5.5/cli-modules";
}
} // namespace

class qOrvexCLIModuleTest : public QObject
{
  Q_OBJECT

  /// A module named "Probe" with the description of \a texts.
  static qOrvexCLIModule* newModule(const DescriptionTexts& texts)
  {
    // The module has no parent and is handed over to the caller; the tests hold it in a
    // QScopedPointer. The description is parsed inside setXmlModuleDescription(), so the texts can
    // be read as soon as this function returns.
    auto* module = new qOrvexCLIModule;
    module->setName("Probe");
    module->setXmlModuleDescription(descriptionXml(texts));
    return module;
  }

private Q_SLOTS:
  void cleanup();

  void descriptionTexts_data();
  void descriptionTexts();
  void translatedTexts();
  void typeEntryPointAndTemporaryDirectory();
  void unparsableDescriptionWarns();
  void parsedDescriptionIsRegistered();
  void logoImage();

  void logicSettings_data();
  void logicSettings();
  void panels();

  void modulePaths_data();
  void modulePaths();
  void withoutCoreApplication();
};

// Qt Test runs this after each test function and after each data row, also after a failed one.
// Settings and the modules folder are shared by the whole process, so a value left by one row
// would change the defaults that the next row expects.
void qOrvexCLIModuleTest::cleanup()
{
  QSettings().remove("Developer/PreserveCLIModuleDataFiles");
  qOrvexCoreApplication::application()->revisionUserSettings()->remove("Modules/AdditionalPaths");
  QDir(modulesFolder(qOrvexCoreApplication::application()->orvexHome())).removeRecursively();
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleTest::descriptionTexts_data()
{
  QTest::addColumn<QString>("category");
  QTest::addColumn<QStringList>("categories");
  QTest::addColumn<QString>("index");
  QTest::addColumn<int>("indexValue");
  QTest::addColumn<QString>("contributor");
  QTest::addColumn<QString>("documentationURL");
  QTest::addColumn<QString>("helpText");

  const QString help("Writes a series.");
  // The category text is split at semicolons only: "A.B;;C" gives "A.B", an empty entry and "C",
  // with the dot kept inside the first. The contributor holds a comma and brackets to show that it
  // stays in one piece.
  QTest::newRow("empty parts between categories stay")
    << "A.B;;C" << QStringList{ "A.B", "", "C" } << "3" << 3 << "X, Y (Z)"
    << "" << help;
  // Splitting an empty text gives a list with one empty entry, not an empty list. An empty index
  // text reads as -1.
  QTest::newRow("an empty category text is one empty category")
    << "" << QStringList{ "" } << "" << -1 << ""
    << "" << help;
  // The index text "abc" is no number and gives -1, the same value as a missing index.
  QTest::newRow("levels of several categories")
    << "Converters;Utilities.Tools" << QStringList{ "Converters", "Utilities.Tools" } << "abc" << -1
    << "One"
    << "" << help;
  // A negative index is kept as written, so "-2" gives -2 and is not replaced by -1. The address
  // "A" adds a paragraph with a link after the description; in the rows with an empty address the
  // help text is the description alone.
  QTest::newRow("negative index, documentation address")
    << "Testing" << QStringList{ "Testing" } << "-2" << -2 << "One"
    << "A" << help + "<p>For more information see the <a href=\"A\">online documentation</a>.</p>";
}

void qOrvexCLIModuleTest::descriptionTexts()
{
  QFETCH(QString, category);
  QFETCH(QStringList, categories);
  QFETCH(QString, index);
  QFETCH(int, indexValue);
  QFETCH(QString, contributor);
  QFETCH(QString, documentationURL);
  QFETCH(QString, helpText);
  DescriptionTexts texts;
  texts.Category = category;
  texts.Index = index;
  texts.Contributor = contributor;
  texts.Description = "Writes a series.";
  texts.DocumentationURL = documentationURL;
  texts.Acknowledgements = "Thanks.";
  // No translator is installed here, so the texts must come back exactly as they went into the
  // description, with the escaping undone by the parser.
  QScopedPointer<qOrvexCLIModule> module(newModule(texts));
  QCOMPARE(module->title(), QString("Probe"));
  QCOMPARE(module->categories(), categories);
  QCOMPARE(module->index(), indexValue);
  // One contributor, never split.
  QCOMPARE(module->contributors(), QStringList{ contributor });
  QCOMPARE(module->helpText(), helpText);
  QCOMPARE(module->acknowledgementText(), QString("Thanks."));
  // Whatever the parameters are.
  QCOMPARE(module->associatedNodeTypes(), QStringList{ "vtkKivoCommandLineModuleNode" });
}

// Checks which texts pass through the translator and which do not. ProbeTranslator puts brackets
// around what it translates in the context "CLI_Probe", so a text without brackets was not looked
// up there.
void qOrvexCLIModuleTest::translatedTexts()
{
  ProbeTranslator translator;
  QVERIFY(QCoreApplication::installTranslator(&translator));
  DescriptionTexts texts;
  texts.Category = "Filtering.Smoothing;Other";
  texts.Contributor = "Someone";
  texts.Description = "Smooths.";
  texts.DocumentationURL = "https://example.org/doc";
  texts.Acknowledgements = "Thanks.";
  texts.Index = "4";
  QScopedPointer<qOrvexCLIModule> module(newModule(texts));
  QCOMPARE(module->title(), QString("[Probe]"));
  // The bracket closes before the paragraph starts, which shows that the description is looked up
  // by itself and the link is added afterwards. Looking up the joined text would find no entry in
  // a real translation file.
  QVERIFY2(module->helpText().startsWith("[Smooths.]<p>"), qPrintable(module->helpText()));
  // The address is never translated.
  QVERIFY(module->helpText().contains("href=\"https://example.org/doc\""));
  QCOMPARE(module->acknowledgementText(), QString("[Thanks.]"));
  // Levels go through the modules' category context, level by level.
  QCOMPARE(module->categories(), QStringList({ "Filtrage.Smoothing", "Other" }));
  // Neither the contributor nor the index is changed: a lookup in the module's context would have
  // given "[Someone]".
  QCOMPARE(module->contributors(), QStringList{ "Someone" });
  QCOMPARE(module->index(), 4);
  // The same module is asked again without the translator and gives the plain title, so the title
  // is translated each time it is read and not stored in translated form.
  QCoreApplication::removeTranslator(&translator);
  QCOMPARE(module->title(), QString("Probe"));
}

void qOrvexCLIModuleTest::typeEntryPointAndTemporaryDirectory()
{
  QScopedPointer<qOrvexCLIModule> module(new qOrvexCLIModule);
  QCOMPARE(module->tempDirectory(), QString());
  QCOMPARE(module->moduleType(), QString());
  module->setModuleType("SharedObjectModule");
  // The literal is cut after \xb6 because "d" is a hexadecimal digit: written in one piece, the
  // escape would read on as \xb6d and not fit a char. The bytes c3 b6 are the UTF-8 form of one
  // letter, which has to survive the round trip.
  module->setEntryPoint(QString::fromUtf8("/opt/m\xc3\xb6"
                                          "dule"));
  module->setTempDirectory("/tmp/x");
  QCOMPARE(module->moduleType(), QString("SharedObjectModule"));
  // The type is also written into the module's description, so both places must agree after the
  // setter.
  QCOMPARE(QString::fromStdString(module->moduleDescription().GetType()),
           QString("SharedObjectModule"));
  QCOMPARE(module->entryPoint(), QString::fromUtf8("/opt/m\xc3\xb6"
                                                   "dule"));
  QCOMPARE(module->tempDirectory(), QString("/tmp/x"));
  // The module finder recognises command-line modules by the class name.
  QVERIFY(module->inherits("qOrvexCLIModule"));
}

void qOrvexCLIModuleTest::unparsableDescriptionWarns()
{
  // The expected message has to be announced before the call that causes it. If it does not
  // appear, the test fails, so this line also checks that the warning is given.
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("^Failed to parse xml module description:\n<broken"));
  QScopedPointer<qOrvexCLIModule> module(new qOrvexCLIModule);
  module->setXmlModuleDescription("<broken");
  // Still usable.
  QCOMPARE(module->title(), QString());
  QCOMPARE(module->index(), -1);
  QVERIFY(module->cliModuleLogic());
}

void qOrvexCLIModuleTest::parsedDescriptionIsRegistered()
{
  DescriptionTexts texts;
  texts.Title = "Registered Probe";
  // The registry is reached through static functions and is shared by all modules of the process,
  // with the title as key. The title is therefore one that no other test uses; "Probe" would
  // already be registered by the tests before this one.
  QVERIFY(!vtkKivoCommandLineModuleNode::HasRegisteredModule("Registered Probe"));
  QScopedPointer<qOrvexCLIModule> module(newModule(texts));
  QVERIFY(vtkKivoCommandLineModuleNode::HasRegisteredModule("Registered Probe"));
  QVERIFY(vtkKivoCommandLineModuleNode::GetRegisteredModuleDescription("Registered Probe")
            .HasParameter("count"));
}

void qOrvexCLIModuleTest::logoImage()
{
  QScopedPointer<qOrvexCLIModule> module(newModule(DescriptionTexts()));
  QVERIFY(module->logo().isNull());
  // 2 x 1 RGB pixels, red then blue.
  const char pixels[] = { '\xff', 0, 0, 0, 0, '\xff' };
  // The numbers have to fit the buffer: 2 pixels wide, 1 high and 3 bytes per pixel make 6 bytes,
  // which is sizeof(pixels).
  ModuleLogo logo;
  logo.SetLogo(pixels, 2, 1, 3, sizeof(pixels), 0);
  module->setLogo(logo);
  const QImage image = module->logo();
  QCOMPARE(image.size(), QSize(2, 1));
  // Comparing QColor values includes the alpha channel, so the image made from RGB pixels must
  // also be fully opaque.
  QCOMPARE(image.pixelColor(0, 0), QColor(Qt::red));
  QCOMPARE(image.pixelColor(1, 0), QColor(Qt::blue));
  QVERIFY(qOrvexCLIModule::moduleLogoToImage(ModuleLogo()).isNull());
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleTest::logicSettings_data()
{
  // An invalid variant in "preserve" leaves the setting unwritten, which is a different case from
  // writing false. An empty "allowInMemoryTransfer" leaves the parameter out of the description.
  QTest::addColumn<QVariant>("preserve");
  QTest::addColumn<QString>("allowInMemoryTransfer");
  QTest::addColumn<int>("deleteTemporaryFiles");
  QTest::addColumn<int>("inMemory");
  QTest::newRow("defaults") << QVariant() << QString() << 1 << 1;
  // The two values are opposites: preserving the data files (true) gives 0 for deleting the
  // temporary files.
  QTest::newRow("preserved data files keep the temporary files")
    << QVariant(true) << QString() << 0 << 1;
  QTest::newRow("data files not preserved") << QVariant(false) << QString() << 1 << 1;
  QTest::newRow("\"false\" switches in-memory transfer off")
    << QVariant() << QString("false") << 1 << 0;
  // The default is compared with regard to case, so "False" does not count as "false" and the
  // transfer stays at 1.
  QTest::newRow("\"False\" leaves it on") << QVariant() << QString("False") << 1 << 1;
}

void qOrvexCLIModuleTest::logicSettings()
{
  QFETCH(QVariant, preserve);
  QFETCH(QString, allowInMemoryTransfer);
  QFETCH(int, deleteTemporaryFiles);
  QFETCH(int, inMemory);
  if (preserve.isValid())
  {
    // The setting has to be in place before cliModuleLogic() is called below, as the logic is
    // expected to carry it already when the test gets it.
    QSettings().setValue("Developer/PreserveCLIModuleDataFiles", preserve);
  }
  DescriptionTexts texts;
  texts.AllowInMemoryTransfer = allowInMemoryTransfer.isEmpty() ? QString() : allowInMemoryTransfer;
  QScopedPointer<qOrvexCLIModule> module(newModule(texts));
  vtkOrvexCLIModuleLogic* logic = module->cliModuleLogic();
  QVERIFY(logic);
  // Both accessors must return one and the same object, so the addresses are compared and not the
  // contents.
  QCOMPARE(static_cast<void*>(logic), static_cast<void*>(module->logic()));
  QCOMPARE(logic->GetDeleteTemporaryFiles(), deleteTemporaryFiles);
  QCOMPARE(logic->GetAllowInMemoryTransfer(), inMemory);
  QCOMPARE(logic->GetDefaultModuleDescription().GetTitle(), std::string("Probe"));
}

void qOrvexCLIModuleTest::panels()
{
  QScopedPointer<qOrvexCLIModule> module(newModule(DescriptionTexts()));
  // set-up does nothing and leaves the module as it was.
  module->initialize(nullptr);
  QCOMPARE(module->title(), QString("Probe"));
  // A representation is not a QWidget by its declared type, so a dynamic_cast crosses over to the
  // widget side. It gives null when the object is no widget, which the check below catches.
  auto* first = dynamic_cast<QWidget*>(module->widgetRepresentation());
  auto* second = dynamic_cast<QWidget*>(module->createNewWidgetRepresentation());
  QVERIFY(first && second);
  QVERIFY(first != second);
  for (QWidget* panel : { first, second })
  {
    QVERIFY(qobject_cast<qOrvexCLIModuleWidget*>(panel));
    auto* title = panel->findChild<QAbstractButton*>("ModuleCollapsibleButton");
    QVERIFY(title);
    QCOMPARE(title->text(), QString("Probe"));
  }
  // The additional panel belongs to the caller and is deleted here, while the module still exists.
  // The first panel is not deleted by the test.
  delete second;
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleTest::modulePaths_data()
{
  // The letter "C" in "expected" stands for the default modules folder; modulePaths() puts the
  // real path in its place.
  QTest::addColumn<bool>("defaultFolder");
  QTest::addColumn<QStringList>("additional");
  QTest::addColumn<QStringList>("expected");
  const QString home = qOrvexCoreApplication::application()->orvexHome();
  QTest::newRow("the application's folder") << true << QStringList() << QStringList{ "C" };
  // The path "y" is relative and is resolved against the home, giving home + "/y". The order
  // matters too: additional folders come before the default one.
  QTest::newRow("additional folders first, relative ones against the home")
    << true << QStringList{ home + "/X", "y" } << QStringList{ home + "/X", home + "/y", "C" };
  QTest::newRow("no folder without the application's") << false << QStringList() << QStringList();
  // "/missing" is returned although it does not exist, while the default folder is left out when
  // it is absent.
  QTest::newRow("additional folders are not looked for")
    << false << QStringList{ "/missing" } << QStringList{ "/missing" };
}

void qOrvexCLIModuleTest::modulePaths()
{
  QFETCH(bool, defaultFolder);
  QFETCH(QStringList, additional);
  QFETCH(QStringList, expected);
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  const QString folder = modulesFolder(app->orvexHome());
  if (defaultFolder)
  {
    QVERIFY(QDir().mkpath(folder));
  }
  // The pattern matches an entry that is exactly "C", so longer paths that contain the letter are
  // left alone.
  expected.replaceInStrings(QRegularExpression("^C$"), folder);
  for (const QString& path : app->toOrvexHomeAbsolutePaths(additional))
  {
    // Folders are created below the temporary home only. "/missing" fails this test and stays
    // absent, as its row requires.
    if (path.startsWith(app->orvexHome()))
    {
      QVERIFY(QDir().mkpath(path));
    }
  }
  if (!additional.isEmpty())
  {
    app->revisionUserSettings()->setValue("Modules/AdditionalPaths", additional);
  }
  // No message either.
  static QStringList messages;
  // A lambda can serve as a message handler only if it captures nothing, so the list it fills is
  // static. Being static, it outlives a data row and has to be emptied for the next one.
  messages.clear();
  const QtMessageHandler previous = qInstallMessageHandler(
    [](QtMsgType, const QMessageLogContext&, const QString& message) { messages << message; });
  const QStringList paths = qOrvexCLIModuleFactoryHelper::modulePaths();
  // The former handler is put back before the first check, so that the output of a failing check
  // is not caught in the list.
  qInstallMessageHandler(previous);
  QCOMPARE(messages, QStringList());
  QCOMPARE(paths, expected);
  // Qt keeps only folders that exist among its library paths.
  for (const QString& path : paths)
  {
    // modulePaths() is expected to register its folders as library paths as well. A folder that
    // does not exist is exempt.
    QVERIFY2(!QFileInfo(path).isDir() || QCoreApplication::libraryPaths().contains(path),
             qPrintable(path));
  }
}

// Starts this same program again with the environment variable that main() looks for. The child
// then prints its answers as name=value lines and runs no tests. A child process is needed because
// this one already has its core application.
void qOrvexCLIModuleTest::withoutCoreApplication()
{
  QTemporaryDir root;
  const halvaneChildRun run = halvaneRunChild(QCoreApplication::applicationFilePath(), {},
                                              root.path(), { "QORVEX_CLI_HELPER_PROBE=1" });
  QCOMPARE(run.ExitCode, 0);
  QCOMPARE(run.value("paths"), QString());
  QCOMPARE(run.value("installed"), QString("0"));
  QCOMPARE(run.value("builtIn"), QString("1"));
  QVERIFY2(run.Err.contains("qOrvexCLIModuleFactoryHelper::modulePaths failed: "
                            "qOrvexCoreApplication is not instantiated"),
           qPrintable(run.Err));
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // The probe run for withoutCoreApplication(). It must branch off before the core application is
  // built below, since its absence is the condition being checked.
  if (qEnvironmentVariableIsSet("QORVEX_CLI_HELPER_PROBE"))
  {
    QApplication app(argc, argv);
    printf("paths=%s\n", qPrintable(qOrvexCLIModuleFactoryHelper::modulePaths().join(';')));
    printf("installed=%d\n", qOrvexCLIModuleFactoryHelper::isInstalled("/opt/TestModule"));
    printf("builtIn=%d\n", qOrvexCLIModuleFactoryHelper::isBuiltIn("/opt/TestModule"));
    return EXIT_SUCCESS;
  }
  // Declared before the application, so the folder is deleted after the application is gone. The
  // home variable and the Python attribute are set before the constructor runs, for they have to
  // be in force when the application starts up.
  QTemporaryDir home;
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexCoreApplication app(argc, argv);
  qOrvexCLIModuleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexCLIModuleTest.moc"
