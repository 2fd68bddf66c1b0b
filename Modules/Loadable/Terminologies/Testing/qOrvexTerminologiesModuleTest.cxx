// The Terminologies module as the GUI application loads it from the module folder: its logic's
// user folder, its reader of terminology and anatomic context files (the confidence it claims a
// file with, and loading through the IO manager), and its panel with the navigator.

#include "qOrvexTerminologiesModule.h"
#include "qOrvexTerminologiesReader.h"

#include "qOrvexTerminologyNavigatorWidget.h"

#include "qOrvexAbstractModuleWidget.h"
#include "qOrvexApplication.h"
#include "qOrvexTestingApplications.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"

#include "vtkOrvexTerminologiesModuleLogic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <vtkNew.h>

#include <algorithm>

namespace
{
// Just the quoted key and value, without braces or comma, so that the same text fits into a whole
// context, a padded one and a broken one.
const char* const AnatomicSchema =
  "\"@schema\": \"https://halvane.brenholt-clinic.org/schemas/anatomic-context-schema.json#\"";

/// A small anatomic context named \a name.
QByteArray anatomicContext(const QString& name)
{
  // The name goes in without JSON escaping, so it must hold no double quote or backslash; the
  // apostrophe in "Nobody's regions" does no harm. Both place markers are filled by one arg()
  // call, so a percent sign in the name is not taken for a marker.
  return QString("{\n  %1,\n  \"AnatomicContextName\": \"%2\",\n"
                 "  \"AnatomicCodes\": {\n    \"AnatomicRegion\": [\n"
                 "      {\"CodingSchemeDesignator\": \"SCT\", \"CodeValue\": \"69536005\","
                 " \"CodeMeaning\": \"Head\"}\n    ]\n  }\n}\n")
    .arg(AnatomicSchema, name)
    .toUtf8();
}

bool writeFile(const QString& path, const QByteArray& content)
{
  QFile file(path);
  // A byte count short of the content counts as failure. The file is closed when it goes out of
  // scope, so the content is flushed before the caller opens the path again.
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Returns a copy, so that a list taken before a load can be compared with one taken after it.
std::vector<std::string> anatomicContextNames(vtkOrvexTerminologiesModuleLogic* logic)
{
  std::vector<std::string> names;
  logic->GetLoadedAnatomicContextNames(names);
  return names;
}
} // namespace

// The tests share one loaded module and its logic, so a context loaded by one test is still there
// for the next; tests that look for a context therefore use a name of their own. Qt Test runs the
// slots in the order of their declaration, which the last one depends on.
class qOrvexTerminologiesModuleTest : public QObject
{
  Q_OBJECT

  QTemporaryDir Folder;

  qOrvexTerminologiesModule* module() const
  {
    return qobject_cast<qOrvexTerminologiesModule*>(
      qOrvexApplication::application()->moduleManager()->factoryManager()->loadedModule(
        "Terminologies"));
  }
  // Uses the result of module() without a null test, so it may be called only after initTestCase()
  // has loaded the module.
  vtkOrvexTerminologiesModuleLogic* logic() const
  {
    return vtkOrvexTerminologiesModuleLogic::SafeDownCast(this->module()->logic());
  }

private Q_SLOTS:
  void initTestCase();
  void moduleIsFoundAndLoaded();
  void userContextsFolderIsBesideTheUserSettings();
  void confidence_data();
  void confidence();
  void rejectedFileLoadsNothing();
  void readerWithoutLogicLoadsNothing();
  void contextLoadsThroughTheIOManager();
  void panelShowsTheNavigator();
  // Last: it registers a second reader and removes the settings folder.
  void userContextsFolderBeforeTheSettingsFolderExists();
};

// Qt Test runs this first and skips the other tests if it fails, so they can rely on the folder
// and the module.
void qOrvexTerminologiesModuleTest::initTestCase()
{
  QVERIFY(this->Folder.isValid());
  QVERIFY(qOrvexTestingLoadModulesFromHome(QStringList() << "Terminologies"));
}

void qOrvexTerminologiesModuleTest::moduleIsFoundAndLoaded()
{
  qOrvexTerminologiesModule* module = this->module();
  QVERIFY(module);
  QCOMPARE(module->title(), QString("Terminologies"));
  QCOMPARE(module->categories(), QStringList() << "Informatics");
  QVERIFY(!module->isHidden());
  QVERIFY(module->dependencies().isEmpty());
  QVERIFY(module->helpText().startsWith("The Terminologies module enables viewing"));
  QVERIFY(module->helpText().endsWith(module->defaultDocumentationLink()));
  // The widgets find the logic under the module's name.
  QVERIFY(this->logic());
  QCOMPARE(qOrvexApplication::application()->moduleLogic("Terminologies"),
           static_cast<vtkKivoAbstractLogic*>(this->logic()));
}

void qOrvexTerminologiesModuleTest::userContextsFolderIsBesideTheUserSettings()
{
  // The folder is derived from the settings file's own path: for /a/b/Orvex.ini the expected
  // folder is /a/b/Terminologies.
  const QString expected =
    QFileInfo(qOrvexApplication::application()->orvexUserSettingsFilePath()).absolutePath() +
    "/Terminologies";
  QCOMPARE(QString::fromUtf8(this->logic()->GetUserContextsPath()), expected);
}

// Three answers are expected: 0.6 for the ending .term.json or a recognised schema near the start
// of the text, 0.4 for other .json files, and 0.0 for what is not an existing .json file.
void qOrvexTerminologiesModuleTest::confidence_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<double>("expected");

  const QByteArray segmentHead =
    "{\"@schema\": \"https://example.org/segment-context-schema.json#\"}";
  // The schema starts at offset 436: 13 characters up to the opening quote of the padding, 420 of
  // padding, and 3 for the closing quote, comma and space. That is past the first 400 characters,
  // so it must not count.
  const QByteArray late = "{\"Padding\": \"" + QByteArray(420, 'x') + "\", " + AnatomicSchema + "}";
  QTest::newRow("term.json of any content") << "any.term.json" << QByteArray("not json") << 0.6;
  QTest::newRow("anatomic context schema") << "anatomic.json" << anatomicContext("A") << 0.6;
  QTest::newRow("segment context schema") << "segment.json" << segmentHead << 0.6;
  QTest::newRow("no schema") << "plain.json" << QByteArray("{\"a\": 1}") << 0.4;
  QTest::newRow("schema after 400 characters") << "late.json" << late << 0.4;
  QTest::newRow("upper-case extension") << "UPPER.JSON" << anatomicContext("B") << 0.6;
  // toUpper() changes the schema's key and file name as well. The row shows that the content is
  // matched with regard to case, while the row above shows that the extension is not.
  QTest::newRow("upper-case schema name") << "shout.json" << anatomicContext("C").toUpper() << 0.4;
  // The file reader base takes no folder or missing file, whatever its name.
  QTest::newRow("folder named .json") << "folder.json" << QByteArray() << 0.0;
  QTest::newRow("missing .json") << "missing.json" << QByteArray() << 0.0;
  QTest::newRow("other extension") << "anatomic.txt" << anatomicContext("D") << 0.0;
}

void qOrvexTerminologiesModuleTest::confidence()
{
  QFETCH(QString, fileName);
  QFETCH(QByteArray, content);
  QFETCH(double, expected);
  const QString path = this->Folder.filePath(fileName);
  // Empty content means that nothing is written, which gives the missing file its path without a
  // file. The folder row has empty content too, so it has to be picked out by its name first.
  if (fileName.startsWith("folder"))
  {
    QVERIFY(QDir(this->Folder.path()).mkpath(fileName));
  }
  else if (!content.isEmpty())
  {
    QVERIFY(writeFile(path, content));
  }
  qOrvexTerminologiesReader reader(this->logic());
  // QCOMPARE allows doubles a relative tolerance only, so an expected 0.0 is met by exactly 0.0.
  QCOMPARE(reader.canLoadFileConfidence(path), expected);
}

void qOrvexTerminologiesModuleTest::rejectedFileLoadsNothing()
{
  const QString path = this->Folder.filePath("broken.json");
  // The text names the schema but is not JSON, so the refusal has to come from reading the file in
  // load().
  QVERIFY(writeFile(path, QByteArray(AnatomicSchema) + " and no more"));
  // The list before the load is the reference; a failed load must leave it unchanged, order
  // included.
  const std::vector<std::string> before = anatomicContextNames(this->logic());
  qOrvexTerminologiesReader reader(this->logic());
  qOrvexIO::IOProperties properties;
  properties["fileName"] = path;
  QVERIFY(!reader.load(properties));
  QVERIFY(reader.loadedNodes().isEmpty());
  QCOMPARE(anatomicContextNames(this->logic()), before);
}

void qOrvexTerminologiesModuleTest::readerWithoutLogicLoadsNothing()
{
  const QString path = this->Folder.filePath("nobody.json");
  QVERIFY(writeFile(path, anatomicContext("Nobody's regions")));
  // The file itself is well formed, so the null logic is the one reason left for failing. The
  // module's own logic is checked below to show that the reader does not fall back on it.
  qOrvexTerminologiesReader reader(nullptr);
  qOrvexIO::IOProperties properties;
  properties["fileName"] = path;
  QVERIFY(!reader.load(properties));
  QVERIFY(reader.loadedNodes().isEmpty());
  const std::vector<std::string> names = anatomicContextNames(this->logic());
  QVERIFY(std::find(names.begin(), names.end(), "Nobody's regions") == names.end());
}

void qOrvexTerminologiesModuleTest::contextLoadsThroughTheIOManager()
{
  qOrvexCoreIOManager* ioManager = qOrvexApplication::application()->coreIOManager();
  // The index and the cast in the next statement need exactly one reader of this type. The last
  // test sets up a second module, which adds another, so this one has to run before it.
  QCOMPARE(ioManager->readers("TerminologyFile").size(), 1);
  auto* reader = qobject_cast<qOrvexTerminologiesReader*>(ioManager->readers("TerminologyFile")[0]);
  QVERIFY(reader);
  QCOMPARE(reader->terminologiesLogic(), this->logic());
  QCOMPARE(reader->description(), QString("Terminology"));
  QCOMPARE(reader->extensions(), QStringList() << "Terminology (*.term.json)"
                                               << "Terminology (*.json)");

  const QString path = this->Folder.filePath("regions.json");
  QVERIFY(writeFile(path, anatomicContext("Test regions")));
  QCOMPARE(ioManager->fileType(path), QString("TerminologyFile"));
  qOrvexIO::IOProperties properties;
  properties["fileName"] = path;
  QVERIFY(ioManager->loadNodes("TerminologyFile", properties));
  // A context is not a scene node, so a successful load still leaves the node list empty; the
  // logic's list of names is the evidence that it worked.
  QVERIFY(reader->loadedNodes().isEmpty());
  const std::vector<std::string> names = anatomicContextNames(this->logic());
  QVERIFY(std::find(names.begin(), names.end(), "Test regions") != names.end());
}

void qOrvexTerminologiesModuleTest::panelShowsTheNavigator()
{
  auto* panel = dynamic_cast<qOrvexAbstractModuleWidget*>(this->module()->widgetRepresentation());
  QVERIFY(panel);
  QCOMPARE(panel->objectName(), QString("TerminologiesModuleWidget"));
  auto* navigator =
    panel->findChild<qOrvexTerminologyNavigatorWidget*>("TerminologyNavigatorWidget");
  QVERIFY(navigator);
  QCOMPARE(navigator->parentWidget(), static_cast<QWidget*>(panel));
  panel->resize(400, 600);
  panel->show();
  QVERIFY(QTest::qWaitForWindowExposed(panel));
  QVERIFY(navigator->isVisible());
  // At the requested height of 600 the navigator has to be taller than 300, so a layout that
  // squeezes it into a strip fails.
  QVERIFY(navigator->height() > panel->height() / 2);
  const QImage picture = panel->grab().toImage();
  picture.save("qOrvexTerminologiesModulePanel.png");
  // The navigator draws its lists: the panel is not one flat colour.
  const QRgb corner = picture.pixel(0, 0);
  bool drawn = false;
  // Compares every fourth pixel in both directions with the top left one and stops at the first
  // difference. A picture of 400 by 600 takes at most 100 times 150, or 15000, comparisons.
  for (int y = 0; y < picture.height() && !drawn; y += 4)
  {
    for (int x = 0; x < picture.width() && !drawn; x += 4)
    {
      drawn = picture.pixel(x, y) != corner;
    }
  }
  QVERIFY(drawn);
}

void qOrvexTerminologiesModuleTest::userContextsFolderBeforeTheSettingsFolderExists()
{
  // The folder was taken for a file's name when the settings folder was not made yet.
  const QString settingsFolder =
    QFileInfo(qOrvexApplication::application()->orvexUserSettingsFilePath()).absolutePath();
  QVERIFY(QDir(settingsFolder).removeRecursively());
  // A second module object plays the first start: its logic is made while the settings folder is
  // absent, whereas the loaded module made its own earlier.
  qOrvexTerminologiesModule firstStart;
  firstStart.setName("Terminologies");
  firstStart.initialize(nullptr);
  auto* logic = vtkOrvexTerminologiesModuleLogic::SafeDownCast(firstStart.logic());
  QVERIFY(logic);
  QCOMPARE(QString::fromUtf8(logic->GetUserContextsPath()), settingsFolder + "/Terminologies");
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  // Settings of the test's own: a test removes their folder.
  QTemporaryDir config;
  // Must come before the application object, so that the settings path is resolved inside the
  // temporary folder. Where the platform does not use this variable for its settings, the removal
  // in the last test would act on another folder.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  // Made after the temporary folder and so destroyed before it, which keeps the folder in place
  // while the application shuts down.
  qOrvexApplication app(argc, argv);
  qOrvexTerminologiesModuleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexTerminologiesModuleTest.moc"
