/*
 * Checks what the running core application reports about itself and how it handles module
 * associations, binary resources and translation files. One application object, built in main with
 * a temporary home directory, serves all the tests, so its language, settings, translators and
 * home folder are shared state that cleanup resets after each run. The translation tests copy
 * built files into a folder, choose the language, load, and then ask Qt which known texts now come
 * back changed. The language has to be set before the load, because the load picks its files by
 * it.
 */
#include "qOrvexCoreApplication.h"
#include "qOrvexCoreApplication_p.h"

#include "vtkKivoI18N.h"
#include "vtkKivoTranslator.h"
#include "vtkQtTranslator.h"

#include <vtkNew.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace
{
// Translations are filed under a context, so lookups must use this one to find the test texts;
// sceneTranslatorAsksQt shows that "second" asked for under another context stays untranslated.
const char* const Context = "qOrvexCoreApplicationInfoTest";

/// The core application with a way to choose the language, which nothing else sets.
class qOrvexCoreApplicationWithLanguage : public qOrvexCoreApplication
{
public:
  using qOrvexCoreApplication::qOrvexCoreApplication;
  // Writes the private field directly: no translator is loaded or removed here, so a test must
  // still call a load function after it.
  void setLocaleName(const QString& name) { this->d_ptr->ApplicationLocaleName = name; }
};

// The downcast is valid only because main builds the application as this subclass; with a plain
// qOrvexCoreApplication it would be undefined behaviour.
qOrvexCoreApplicationWithLanguage* app()
{
  return static_cast<qOrvexCoreApplicationWithLanguage*>(qOrvexCoreApplication::application());
}

// Qt hands back the source text when no installed translator knows it, and translatedSources
// relies on that to tell the two cases apart.
QString translated(const char* sourceText)
{
  return QCoreApplication::translate(Context, sourceText);
}

/// The texts of the three translation files built for these tests that are translated now.
QStringList translatedSources()
{
  // The result follows the fixed order of the loop below, not the order in which files were
  // loaded, so expected lists are written as first, second, third.
  QStringList sources;
  for (const char* source : { "first", "second", "third" })
  {
    if (translated(source) != source)
    {
      sources << source;
    }
  }
  return sources;
}

/// Copies the built translation file \a source ("First", "Second", "Third") to \a target.
void copyTranslation(const QString& source, const QString& target)
{
  // The macro is a string literal joined to the rest at compile time; "First" gives
  // TranslationFirst.qm in the test data folder.
  const QString built = QString(INFO_TEST_DATA_DIR "/Translation%1.qm").arg(source);
  // QFile::copy does not overwrite, so an existing target fails here. A failed check leaves only
  // this helper: the failure is recorded, but the calling test goes on.
  QVERIFY2(QFile::copy(built, target), qPrintable(built + " -> " + target));
}
} // namespace

// Qt Test runs the private slots in the order declared; a slot ending in _data supplies the rows
// for the slot of the same name without that ending.
class qOrvexCoreApplicationInfoTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  // Qt Test calls this after each test function and after each data row, also when a check failed,
  // so no row sees the state of the one before.
  void cleanup();

  void buildAndProductInformation();
  void aboutTexts();
  void documentationUrls_data();
  void documentationUrls();
  void moduleAssociatedNodeTypes();
  void resources();
  void embeddedModules_data();
  void embeddedModules();

  void translationFolders();
  void loadTranslations_data();
  void loadTranslations();
  void loadTranslationsStopsAtAFileThatFails();
  void loadLanguageLetsTheLastFileWin();
  void loadLanguageLeavesTheWorkingDirectoryAlone();
  void sceneTranslatorAsksQt();
};

void qOrvexCoreApplicationInfoTest::cleanup()
{
  app()->setLocaleName(QString());
  // Translators are children of the application; deleting one uninstalls it.
  qDeleteAll(app()->findChildren<QTranslator*>());
  // The settings outlive a row, and the documentation rows that expect defaults need both keys to
  // be absent rather than empty.
  app()->userSettings()->remove("DocumentationBaseURL");
  app()->userSettings()->remove("ModuleDocumentationURL");
  // Drops the CMakeCache.txt marker and the translation files that tests leave behind. The folder
  // is made again because later tests create the marker straight in it, and opening a file for
  // writing does not create its parent folder.
  QDir(app()->orvexHome()).removeRecursively();
  QDir().mkpath(app()->orvexHome());
}

void qOrvexCoreApplicationInfoTest::buildAndProductInformation()
{
  // Read as scripts do, through the properties.
  const auto value = [](const char* name) { return app()->property(name); };
#if defined(Q_OS_LINUX) && defined(Q_PROCESSOR_X86_64)
  QCOMPARE(value("os").toString(), QString("linux"));
  QCOMPARE(value("arch").toString(), QString("amd64"));
  QCOMPARE(value("platform").toString(), QString("linux-amd64"));
#else
  // Elsewhere the names themselves are not fixed; only the way platform joins os and arch with a
  // hyphen is checked.
  QCOMPARE(value("platform").toString(), value("os").toString() + "-" + value("arch").toString());
#endif
  QCOMPARE(value("majorVersion").toInt(), 5);
  QCOMPARE(value("minorVersion").toInt(), 5);
  QVERIFY(QRegularExpression("^[0-9]+$").match(value("revision").toString()).hasMatch());
  QCOMPARE(value("releaseType").toString(), QString("Experimental"));
  QVERIFY(value("repositoryUrl").toString().startsWith("https://"));
  // Section -1 is the text after the last slash, so for an address ending in "/a/b" the branch
  // must read "b".
  QCOMPARE(value("repositoryBranch").toString(),
           value("repositoryUrl").toString().section('/', -1));
  QVERIFY(QRegularExpression("^([0-9a-f]+|NA)$")
            .match(value("repositoryRevision").toString())
            .hasMatch());
  QCOMPARE(value("mainApplicationName").toString(), QString("Halvane"));
  QCOMPARE(value("isCustomMainApplication").toBool(), true);
  QCOMPARE(value("mainApplicationRepositoryUrl").toString(), QString("NA"));
  QCOMPARE(value("mainApplicationRepositoryRevision").toString(), QString("NA"));
  QCOMPARE(value("mainApplicationRevision").toString(), QString("0"));
  QCOMPARE(QString("%1.%2.%3")
             .arg(value("mainApplicationMajorVersion").toInt())
             .arg(value("mainApplicationMinorVersion").toInt())
             .arg(value("mainApplicationPatchVersion").toInt()),
           QString("1.0.0"));
}

void qOrvexCoreApplicationInfoTest::aboutTexts()
{
  // The list is one piece of HTML. Capturing the text of each link and comparing whole lists
  // checks the labels, their order and that no further link is there.
  const QString libraries = app()->libraries();
  QVERIFY(libraries.startsWith("Built on top of:"));
  QVERIFY(libraries.endsWith("<br />"));
  QStringList labels;
  QRegularExpressionMatchIterator links =
    QRegularExpression("<a href=\"https?://[^\"]+\">([^<]+)</a>").globalMatch(libraries);
  while (links.hasNext())
  {
    labels << links.next().captured(1);
  }
  QCOMPARE(labels, QStringList({ "VTK", "ITK", "CTK", "Qt", "Teem", "Python", "DCMTK" }));

  const QString copyrights = app()->copyrights();
  QVERIFY(copyrights.contains("<table align=\"center\" border=\"0\" width=\"80%\"><tr>"));
  for (const char* label : { "Licensing Information", "Website", "Acknowledgments" })
  {
    QVERIFY2(QRegularExpression(QString("<td align=\"center\"><a href=\"https://[^\"]+\">%1</a>"
                                        "</td>")
                                  .arg(label))
               .match(copyrights)
               .hasMatch(),
             label);
  }

  QVERIFY(app()->acknowledgment().contains("<br />"));
  QVERIFY(app()->acknowledgment().contains("not approved as a medical device"));
}

void qOrvexCoreApplicationInfoTest::documentationUrls_data()
{
  QTest::addColumn<QString>("language");
  // The settings are QVariant columns so that a row can hold an invalid value, meaning "do not
  // write this key", which an empty string could not express.
  QTest::addColumn<QVariant>("baseSetting");
  QTest::addColumn<QVariant>("moduleSetting");
  QTest::addColumn<QString>("expectedBase");
  QTest::addColumn<QString>("expectedModule");

  const QString site = "https://docs.halvane.brenholt-clinic.org";
  QTest::newRow("defaults name the latest version and the module page in lower case")
    << QString() << QVariant() << QVariant() << site + "/en/latest"
    << site + "/en/latest/user_guide/modules/segmenteditor.html";
  QTest::newRow("version and language placeholders are filled in")
    << "fr" << QVariant("https://docs.example.org/{language}/{version}") << QVariant()
    << "https://docs.example.org/fr/latest"
    << "https://docs.example.org/fr/latest/user_guide/modules/segmenteditor.html";
  // An empty language still leaves both slashes around its placeholder: "/{language}/{version}"
  // becomes "//latest". The default address differs, as it has "en" even when no language is set.
  QTest::newRow("without a language the placeholder is emptied")
    << QString() << QVariant("https://docs.example.org/{language}/{version}") << QVariant()
    << "https://docs.example.org//latest"
    << "https://docs.example.org//latest/user_guide/modules/segmenteditor.html";
  QTest::newRow("a base address without placeholders is kept as it is")
    << "fr" << QVariant("https://docs.example.org/manual") << QVariant()
    << "https://docs.example.org/manual"
    << "https://docs.example.org/manual/user_guide/modules/segmenteditor.html";
  // The base address put into the module address is the finished one, with "/en/latest" already in
  // it, not the raw setting.
  QTest::newRow("a module address of its own")
    << QString() << QVariant()
    << QVariant("https://wiki.example.org/{lowercasemodulename}?from={documentationbaseurl}")
    << site + "/en/latest"
    << "https://wiki.example.org/segmenteditor?from=" + site + "/en/latest";
  QTest::newRow("a module address without placeholders is kept as it is")
    << QString() << QVariant() << QVariant("https://wiki.example.org/modules")
    << site + "/en/latest"
    << "https://wiki.example.org/modules";
}

void qOrvexCoreApplicationInfoTest::documentationUrls()
{
  QFETCH(QString, language);
  QFETCH(QVariant, baseSetting);
  QFETCH(QVariant, moduleSetting);
  QFETCH(QString, expectedBase);
  QFETCH(QString, expectedModule);

  // Language and settings go in before any address is read; cleanup takes them out again for the
  // next row.
  app()->setLocaleName(language);
  if (baseSetting.isValid())
  {
    app()->userSettings()->setValue("DocumentationBaseURL", baseSetting);
  }
  if (moduleSetting.isValid())
  {
    app()->userSettings()->setValue("ModuleDocumentationURL", moduleSetting);
  }
  QCOMPARE(app()->documentationVersion(), QString("latest"));
  QCOMPARE(app()->documentationLanguage(), language);
  QCOMPARE(app()->documentationBaseUrl(), expectedBase);
  QCOMPARE(app()->moduleDocumentationUrl("SegmentEditor"), expectedModule);
}

void qOrvexCoreApplicationInfoTest::moduleAssociatedNodeTypes()
{
  qOrvexCoreApplication* core = app();
  QCOMPARE(core->modulesAssociatedWithNodeType("vtkKivoScalarVolumeNode"), QStringList());

  core->addModuleAssociatedNodeType("vtkKivoScalarVolumeNode", "Volumes");
  core->addModuleAssociatedNodeType("vtkKivoSegmentationNode", "Segmentations");
  core->addModuleAssociatedNodeType("vtkKivoScalarVolumeNode", "SegmentEditor");
  // "Volumes" was added first but is expected second, so callers get the names sorted and not in
  // the order of registration.
  QCOMPARE(core->modulesAssociatedWithNodeType("vtkKivoScalarVolumeNode"),
           QStringList({ "SegmentEditor", "Volumes" }));
  QCOMPARE(core->allModuleAssociatedNodeTypes(),
           QStringList({ "vtkKivoScalarVolumeNode", "vtkKivoSegmentationNode" }));
  // Only the exact class counts.
  QCOMPARE(core->modulesAssociatedWithNodeType("vtkKivoVolumeNode"), QStringList());

  // A pair added twice is removed at once.
  core->addModuleAssociatedNodeType("vtkKivoSegmentationNode", "Segmentations");
  core->removeModuleAssociatedNodeType("vtkKivoSegmentationNode", "Segmentations");
  QCOMPARE(core->modulesAssociatedWithNodeType("vtkKivoSegmentationNode"), QStringList());
  QCOMPARE(core->allModuleAssociatedNodeTypes(), QStringList({ "vtkKivoScalarVolumeNode" }));

  // Reached from scripts by name.
  QStringList modules;
  // Calling by name goes through Qt's meta-object system, so this fails if the method is no longer
  // invokable or its parameter types change.
  QVERIFY(QMetaObject::invokeMethod(core, "modulesAssociatedWithNodeType",
                                    Q_RETURN_ARG(QStringList, modules),
                                    Q_ARG(QString, "vtkKivoScalarVolumeNode")));
  QCOMPARE(modules, QStringList({ "SegmentEditor", "Volumes" }));

  // Cleanup does not touch associations, so the test removes its own. A node type leaves the list
  // once its last module is gone.
  core->removeModuleAssociatedNodeType("vtkKivoScalarVolumeNode", "Volumes");
  core->removeModuleAssociatedNodeType("vtkKivoScalarVolumeNode", "SegmentEditor");
  QCOMPARE(core->allModuleAssociatedNodeTypes(), QStringList());
}

void qOrvexCoreApplicationInfoTest::resources()
{
  const QString resourcePath = ":/qOrvexCoreApplicationInfoTest/InfoTestResource.txt";
  // A missing resource reads as an empty array, so comparing with the expected text also proves
  // that the path exists.
  const auto readResource = [&]()
  {
    QFile file(resourcePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
  };
  QVERIFY(!QFile::exists(resourcePath));

  QFile rcc(INFO_TEST_DATA_DIR "/InfoTestResource.rcc");
  QVERIFY(rcc.open(QIODevice::ReadOnly));
  const QByteArray data = rcc.readAll();

  // The application keeps its own copy: the caller's bytes may go away.
  QByteArray scratch = data;
  const int first = app()->registerResource(scratch);
  // Overwrites the caller's buffer after registration; if the application had kept a pointer to
  // these bytes, the read below would no longer find the text.
  scratch.fill('\0');
  QVERIFY(first >= 0);
  QCOMPARE(readResource(), QByteArray("registered resource data"));

  QCOMPARE(app()->registerResource("not resource data"), -1);
  QVERIFY(app()->unregisterResource(first));
  QVERIFY(!QFile::exists(resourcePath));

  // A refused registration uses up its handle too.
  const int second = app()->registerResource(data);
  // Handles are not reused: if the first is 0, the refused data takes 1 although its caller got
  // -1, and this one is 2.
  QCOMPARE(second, first + 2);
  QCOMPARE(readResource(), QByteArray("registered resource data"));

  bool unregistered = false;
  QVERIFY(QMetaObject::invokeMethod(app(), "unregisterResource", Q_RETURN_ARG(bool, unregistered),
                                    Q_ARG(int, second)));
  QVERIFY(unregistered);
  QVERIFY(!QFile::exists(resourcePath));
  // Three handles that must be refused: one already released, the one used up by the refused data,
  // and one never given out.
  QVERIFY(!app()->unregisterResource(second));
  QVERIFY(!app()->unregisterResource(first + 1));
  QVERIFY(!app()->unregisterResource(1000));
}

void qOrvexCoreApplicationInfoTest::embeddedModules_data()
{
  QTest::addColumn<QString>("relativePath");
  QTest::addColumn<bool>("embedded");
  // The revision is part of the folder name, so it is asked from the application instead of being
  // written out here.
  const QString extensions = "Extensions-" + app()->revision();
  QTest::newRow("a module of the application's own tree")
    << "lib/Halvane-5.5/qt-loadable-modules/libqOrvexVolumesModule.so" << true;
  QTest::newRow("a module of an extension of this revision")
    << extensions + "/Foo/lib/Halvane-5.5/qt-loadable-modules/libqOrvexFooModule.so" << false;
  QTest::newRow("a module outside the home directory")
    << "../elsewhere/lib/Halvane-5.5/qt-loadable-modules/libqOrvexFooModule.so" << false;
}

void qOrvexCoreApplicationInfoTest::embeddedModules()
{
  QFETCH(QString, relativePath);
  QFETCH(bool, embedded);
  // Resolves ".." in the text of the path. For a home of /tmp/h the last row becomes
  // /tmp/elsewhere/..., which no longer begins with the home directory as the raw text would.
  const QString path = QDir::cleanPath(app()->orvexHome() + "/" + relativePath);
  QCOMPARE(app()->isEmbeddedModule(path), embedded);
}

void qOrvexCoreApplicationInfoTest::translationFolders()
{
  const QString home = app()->orvexHome();
  // Holds because the home directory has no CMakeCache.txt at this point; cleanup guarantees that
  // whatever ran before.
  QVERIFY(app()->isInstalled());
  QCOMPARE(qOrvexCoreApplication::translationFolders(), QStringList{ home + "/bin/translations" });

  // A build tree adds its own folders; this build names none, which reads as one empty name.
  QFile cache(home + "/CMakeCache.txt");
  // An empty file is enough: its presence alone turns the answer of isInstalled from true to
  // false.
  QVERIFY(cache.open(QIODevice::WriteOnly));
  cache.close();
  QVERIFY(!app()->isInstalled());
  QCOMPARE(qOrvexCoreApplication::translationFolders(),
           QStringList({ home + "/bin/translations", QString() }));
}

void qOrvexCoreApplicationInfoTest::loadTranslations_data()
{
  QTest::addColumn<QString>("language");
  // File name in the folder -> built translation it is a copy of.
  QTest::addColumn<QVariantMap>("files");
  QTest::addColumn<QStringList>("expected");

  QTest::newRow("a country code falls back to the language files")
    << "fr_CA" << QVariantMap{ { "Halvane_fr.qm", "First" } } << QStringList{ "first" };
  QTest::newRow("a hyphenated country code falls back to the language files")
    << "fr-CA" << QVariantMap{ { "Halvane_fr.qm", "First" } } << QStringList{ "first" };
  // Only the separator in the file name differs, so a language given with a hyphen must also find
  // the file with an underscore.
  QTest::newRow("files named with either separator are both found")
    << "fr-CA" << QVariantMap{ { "Halvane_fr_CA.qm", "First" }, { "Modules_fr-CA.qm", "Second" } }
    << QStringList{ "first", "second" };
  QTest::newRow("country files exclude the language files")
    << "fr_CA" << QVariantMap{ { "Halvane_fr_CA.qm", "First" }, { "Halvane_fr.qm", "Second" } }
    << QStringList{ "first" };
  QTest::newRow("other languages are ignored")
    << "de" << QVariantMap{ { "Halvane_fr.qm", "First" } } << QStringList();
  // "Halvane_.qm" is there as bait: a name pattern built from an empty language would end in
  // "_.qm" and match it.
  QTest::newRow("no language loads nothing")
    << QString() << QVariantMap{ { "Halvane_fr.qm", "First" }, { "Halvane_.qm", "Second" } }
    << QStringList();
}

void qOrvexCoreApplicationInfoTest::loadTranslations()
{
  QFETCH(QString, language);
  QFETCH(QVariantMap, files);
  QFETCH(QStringList, expected);

  QTemporaryDir folder;
  for (auto it = files.cbegin(); it != files.cend(); ++it)
  {
    copyTranslation(it.value().toString(), folder.filePath(it.key()));
  }
  app()->setLocaleName(language);
  // Nothing may be translated before the load, or texts left from an earlier row could pass for
  // the result of this one.
  QCOMPARE(translatedSources(), QStringList());

  qOrvexCoreApplication::loadTranslations(folder.path());
  QCOMPARE(translatedSources(), expected);
  // Each file once, even when both name patterns find it.
  QCOMPARE(app()->findChildren<QTranslator*>().size(), expected.size());
}

// The names begin with a, b and c so that the damaged file comes between two good ones: the first
// stays loaded and the third is never reached.
void qOrvexCoreApplicationInfoTest::loadTranslationsStopsAtAFileThatFails()
{
  QTemporaryDir folder;
  copyTranslation("First", folder.filePath("a_fr.qm"));
  QFile damaged(folder.filePath("b_fr.qm"));
  QVERIFY(damaged.open(QIODevice::WriteOnly));
  damaged.write("not a translation file");
  damaged.close();
  copyTranslation("Third", folder.filePath("c_fr.qm"));
  app()->setLocaleName("fr");

  // Has to be announced before the load that prints it; Qt Test also fails the test if the message
  // never comes.
  QTest::ignoreMessage(QtDebugMsg,
                       QRegularExpression("^The File .*b_fr\\.qm.* hasn't been loaded in the "
                                          "translator$"));
  qOrvexCoreApplication::loadTranslations(folder.path());
  QCOMPARE(translatedSources(), QStringList{ "first" });
}

void qOrvexCoreApplicationInfoTest::loadLanguageLetsTheLastFileWin()
{
  const QString folder = qOrvexCoreApplication::translationFolders().first();
  // The folder does not exist yet, since cleanup leaves the home directory empty.
  QVERIFY(QDir().mkpath(folder));
  copyTranslation("First", folder + "/a_fr.qm");
  copyTranslation("Second", folder + "/b_fr.qm");
  app()->setLocaleName("fr");

  // Invoked by name, as scripts do.
  QVERIFY(QMetaObject::invokeMethod(app(), "loadLanguage"));
  QCOMPARE(translatedSources(), QStringList({ "first", "second" }));
  // Both files translate this text. Qt asks the translator installed last first, so "from second"
  // shows that b_fr.qm was installed after a_fr.qm.
  QCOMPARE(translated("shared"), QString("from second"));
}

void qOrvexCoreApplicationInfoTest::loadLanguageLeavesTheWorkingDirectoryAlone()
{
  // A build tree lists an empty folder name, which must not stand for the working directory:
  // files planted where the application happens to be started are never loaded.
  QFile cache(app()->orvexHome() + "/CMakeCache.txt");
  QVERIFY(cache.open(QIODevice::WriteOnly));
  cache.close();
  // Guards the test itself: without the empty name in the list, the check at the end would pass
  // without proving anything.
  QVERIFY(qOrvexCoreApplication::translationFolders().contains(QString()));
  const QString planted = QDir::current().filePath("planted_fr.qm");
  copyTranslation("First", planted);
  app()->setLocaleName("fr");
  qOrvexCoreApplication::loadLanguage();
  // Removed before the comparison, because a failing QCOMPARE returns at once and would leave the
  // file in the working directory.
  QFile::remove(planted);
  QCOMPARE(translatedSources(), QStringList());
}

void qOrvexCoreApplicationInfoTest::sceneTranslatorAsksQt()
{
  // Installed during start-up.
  vtkKivoTranslator* installed = vtkKivoI18N::GetInstance()->GetTranslator();
  QVERIFY(installed);
  QCOMPARE(installed->GetClassName(), "vtkQtTranslator");

  vtkNew<vtkQtTranslator> translator;
  QVERIFY(translator->IsA("vtkKivoTranslator"));
  // With no translation loaded the text must come back unchanged; its accented letters also show
  // that UTF-8 survives the way through Qt's strings and back.
  QCOMPARE(translator->Translate(Context, "deuxième étage", nullptr, -1),
           std::string("deuxième étage"));

  QTemporaryDir folder;
  copyTranslation("Second", folder.filePath("Halvane_fr.qm"));
  app()->setLocaleName("fr");
  qOrvexCoreApplication::loadTranslations(folder.path());
  // This translator was created before the file was loaded and still finds the text, as it asks Qt
  // at each call.
  QCOMPARE(translator->Translate(Context, "second", nullptr, -1), std::string("deuxième"));
  QCOMPARE(vtkKivoI18N::Translate(Context, "second"), std::string("deuxième"));
  QCOMPARE(vtkKivoI18N::Translate("vtkKivoScene", "second"), std::string("second"));
}

int main(int argc, char* argv[])
{
  // A home directory of its own, where the tests put translation folders and build markers.
  QTemporaryDir home;
  // Must come before the application is built: cleanup deletes the whole directory that orvexHome
  // names, so it has to be this temporary one. Declaring home first also keeps it alive until the
  // application is gone.
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplicationWithLanguage app(argc, argv);
  qOrvexCoreApplicationInfoTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexCoreApplicationInfoTest.moc"
