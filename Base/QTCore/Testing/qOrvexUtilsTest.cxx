/*
 * Checks the free-standing helpers of qOrvexUtils: recognising module files by name, deriving
 * module names, cleaning paths, setting permissions down a tree and rewriting version segments in
 * links. Most tests are table-driven: a slot ending in _data fills rows of input and expected
 * result, and Qt Test then runs the slot of the same name once per row, where QFETCH reads the
 * columns by name. The permission tests and two others work on real files or folders in a
 * QTemporaryDir, so no test depends on what another left behind.
 */
#include "qOrvexAbstractCoreModule.h"
#include "qOrvexUtils.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace
{
/// A module with chosen categories.
class CategorizedModule : public qOrvexAbstractCoreModule
{
public:
  // Keeps the list as given, so a table row can pose as a module with those categories; no logic
  // or panel is needed, hence the null results below.
  explicit CategorizedModule(const QStringList& categories)
    : Categories(categories)
  {
  }
  QString title() const override { return "Categorized"; }
  QStringList categories() const override { return this->Categories; }

protected:
  void setup() override {}
  qOrvexAbstractModuleRepresentation* createWidgetRepresentation() override { return nullptr; }
  vtkKivoAbstractLogic* createLogic() override { return nullptr; }

private:
  QStringList Categories;
};

/// The owner, group and other bits (the "user" bits only repeat those of the owner here).
const int UnixBits = 0x7077;

// Creates or truncates the file and succeeds if every byte was accepted. Empty content still
// creates a file, since 0 bytes written equals size 0. The parent folder must exist already, which
// is why callers run mkpath first.
bool writeFile(const QString& path, const QByteArray& content)
{
  // The destructor closes the file on return, so its content is on disk before the caller hands
  // the path to the code under test.
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
} // namespace

// Qt Test finds the tests through the private slots, and a data slot is matched to its test by
// name, so both must be renamed together. As the Q_OBJECT class lives in a .cxx file, the
// generated .moc has to be included at the end.
class qOrvexUtilsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void moduleFileNames_data();
  void moduleFileNames();
  void cliExecutables_data();
  void cliExecutables();
  void isExecutableName_data();
  void isExecutableName();
  void extractModuleNameFromLibraryName_data();
  void extractModuleNameFromLibraryName();
  void extractModuleNameFromClassName_data();
  void extractModuleNameFromClassName();
  void isTestingModule_data();
  void isTestingModule();
  void pathWithoutIntDir();
  void pathEndsWith_data();
  void pathEndsWith();
  void setPermissionsRecursively();
  void setPermissionsLeavesLinksAlone();
  void replaceDocumentationUrlVersion_data();
  void replaceDocumentationUrlVersion();
  void replaceWikiUrlVersion();
};

// Each name is judged by two predicates; no row expects both to hold. The paths need not exist, as
// the decision rests on the name alone.
void qOrvexUtilsTest::moduleFileNames_data()
{
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("loadable");
  QTest::addColumn<bool>("cliLoadable");

  QTest::newRow("loadable module") << "/a/libqOrvexVolumesModule.so" << true << false;
  QTest::newRow("loadable module, mac") << "libqOrvexMarkupsModule.dylib" << true << false;
  // "Module" is present but followed by "Widgets", so the name does not end the way a module
  // library must.
  QTest::newRow("module widgets library")
    << "libqOrvexMarkupsModuleWidgets.dylib" << false << false;
  QTest::newRow("windows module") << "qOrvexVolumesModule.dll" << true << false;
  // The "lib" prefix goes with .so and .dylib and must be absent with .dll; the next two rows
  // check the upper-case suffix and the reverse mix.
  QTest::newRow("windows module, lib prefix") << "libqOrvexVolumesModule.dll" << false << false;
  QTest::newRow("upper-case DLL, lib prefix") << "libqOrvexVolumesModule.DLL" << false << false;
  QTest::newRow("unix suffix without lib") << "qOrvexVolumesModule.so" << false << false;
  QTest::newRow("lower-case prefix") << "libqorvexVolumesModule.dylib" << false << false;
  QTest::newRow("lower-case module") << "libqOrvexVolumesmodule.dylib" << false << false;
  // At least one character is required between "qOrvex" and "Module"; otherwise the module would
  // have an empty name.
  QTest::newRow("nothing between") << "libqOrvexModule.dylib" << false << false;
  QTest::newRow("command-line library") << "libSeriesFromVolumeLib.dylib" << false << true;
  QTest::newRow("command-line library, so") << "/m/libSeriesFromVolumeLib.so" << false << true;
  QTest::newRow("windows command-line library") << "SeriesFromVolumeLib.dll" << false << true;
  QTest::newRow("command-line executable") << "SeriesFromVolume" << false << false;
}

void qOrvexUtilsTest::moduleFileNames()
{
  QFETCH(QString, path);
  QFETCH(bool, loadable);
  QFETCH(bool, cliLoadable);
  QCOMPARE(qOrvexUtils::isLoadableModule(path), loadable);
  QCOMPARE(qOrvexUtils::isCLILoadableModule(path), cliLoadable);
}

void qOrvexUtilsTest::cliExecutables_data()
{
  QTest::addColumn<QString>("fileName");
  // The difference between null and empty matters: QByteArray() leaves the file missing, while
  // QByteArray("") creates one of zero bytes.
  QTest::addColumn<QByteArray>("content"); // a null array: no file is written
  QTest::addColumn<bool>("scripted");
  QTest::addColumn<bool>("executable");

  // The literal is split because a hex escape takes as many hex digits as follow: "\x7fELF" in one
  // piece would read the E as part of the number.
  QTest::newRow("no extension") << "Tool"
                                << QByteArray("\x7f"
                                              "ELF")
                                << false << true;
  // A name without an extension is accepted without looking at the disk, unlike the missing Python
  // file in the last row, whose first bytes have to be read.
  QTest::newRow("no extension, no file") << "Missing" << QByteArray() << false << true;
  // Starting with "#!" does not help here: the extension already rules the file out.
  QTest::newRow(".app") << "Tool.app" << QByteArray("#!") << false << false;
  QTest::newRow(".bin") << "Tool.bin" << QByteArray("data") << false << false;
  QTest::newRow("python script") << "tool.py" << QByteArray("#!/usr/bin/env python3\n") << true
                                 << true;
  QTest::newRow("upper-case PY") << "TOOL.PY" << QByteArray("#!python") << true << true;
  QTest::newRow("empty python file") << "empty.py" << QByteArray("") << false << false;
  // The two characters must be adjacent at the very start, so "# !" is an ordinary comment and not
  // a script header.
  QTest::newRow("hash, blank, bang") << "spaced.py" << QByteArray("# !python") << false << false;
  QTest::newRow("python file missing") << "missing.py" << QByteArray() << false << false;
}

void qOrvexUtilsTest::cliExecutables()
{
  QFETCH(QString, fileName);
  QFETCH(QByteArray, content);
  QFETCH(bool, scripted);
  QFETCH(bool, executable);
  // A new folder for each row, removed when the function returns, so a file from one row cannot
  // satisfy a "missing" row.
  QTemporaryDir dir;
  const QString path = dir.filePath(fileName);
  if (!content.isNull())
  {
    QVERIFY(writeFile(path, content));
  }
  QCOMPARE(qOrvexUtils::isCLIScriptedExecutable(path), scripted);
  QCOMPARE(qOrvexUtils::isCLIExecutable(path), executable);
}

// Pins that the extension is compared as a whole and without regard to case: "SH" passes, "shx"
// does not. A bare "tool" fails here, although isCLIExecutable accepts names without an extension.
void qOrvexUtilsTest::isExecutableName_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("executable");
  QTest::newRow("RUN.SH") << "RUN.SH" << true;
  QTest::newRow("run.shx") << "run.shx" << false;
  QTest::newRow("tool.exe") << "tool.exe" << true;
  QTest::newRow("script.Py") << "script.Py" << true;
  QTest::newRow("matlab.m") << "matlab.m" << true;
  QTest::newRow("no extension") << "tool" << false;
}

void qOrvexUtilsTest::isExecutableName()
{
  QFETCH(QString, name);
  QFETCH(bool, executable);
  QCOMPARE(qOrvexUtils::isExecutableName(name), executable);
}

void qOrvexUtilsTest::extractModuleNameFromLibraryName_data()
{
  QTest::addColumn<QString>("libraryName");
  QTest::addColumn<QString>("moduleName");
  QTest::newRow("loadable module") << "libqOrvexVolumesModule.dylib"
                                   << "Volumes";
  // The dot in the folder "b.c" must not be taken for the start of the file's extension.
  QTest::newRow("loadable module with path") << "/a/b.c/libqOrvexVolumesModule.so"
                                             << "Volumes";
  QTest::newRow("command-line library") << "libSeriesFromVolumeLib.dylib"
                                        << "SeriesFromVolume";
  QTest::newRow("executable") << "SeriesFromVolume"
                              << "SeriesFromVolume";
  // For library names "Module" is cut out even when it is not at the end:
  // "libqOrvexModulesCore.dylib" loses its extension, "lib" and "qOrvex", leaving "ModulesCore",
  // and then "Module", leaving "sCore".
  QTest::newRow("last Module in the middle") << "libqOrvexModulesCore.dylib"
                                             << "sCore";
  QTest::newRow("windows module") << "qOrvexMarkupsModule.dll"
                                  << "Markups";
}

void qOrvexUtilsTest::extractModuleNameFromLibraryName()
{
  QFETCH(QString, libraryName);
  QFETCH(QString, moduleName);
  QCOMPARE(qOrvexUtils::extractModuleNameFromLibraryName(libraryName), moduleName);
}

void qOrvexUtilsTest::extractModuleNameFromClassName_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<QString>("moduleName");
  QTest::newRow("module class") << "qOrvexEventBrokerModule"
                                << "EventBroker";
  QTest::newRow("no Module suffix") << "qOrvexColor"
                                    << "Color";
  QTest::newRow("no prefix") << "VolumesModule"
                             << "Volumes";
  // Unlike with library names, "Module" is removed from a class name only at its end, so
  // "ModuleWidget" stays whole.
  QTest::newRow("Module only in the middle") << "qOrvexModuleWidget"
                                             << "ModuleWidget";
}

void qOrvexUtilsTest::extractModuleNameFromClassName()
{
  QFETCH(QString, className);
  QFETCH(QString, moduleName);
  QCOMPARE(qOrvexUtils::extractModuleNameFromClassName(className), moduleName);
}

// A module counts as testing when none of its categories falls outside "Testing" or its
// sub-categories. That makes an empty list true, and a single "Informatics" enough for false. The
// match is on whole dotted parts from the left, so "Core.Testing" and "TestingX" fail.
void qOrvexUtilsTest::isTestingModule_data()
{
  QTest::addColumn<QStringList>("categories");
  QTest::addColumn<bool>("testing");
  QTest::newRow("no categories") << QStringList() << true;
  QTest::newRow("Testing and Testing.Core") << QStringList{ "Testing", "Testing.Core" } << true;
  QTest::newRow("one Informatics") << QStringList{ "Testing", "Informatics" } << false;
  QTest::newRow("Testing as a sub-category") << QStringList{ "Core.Testing" } << false;
  QTest::newRow("TestingX") << QStringList{ "TestingX" } << false;
}

void qOrvexUtilsTest::isTestingModule()
{
  QFETCH(QStringList, categories);
  QFETCH(bool, testing);
  CategorizedModule module(categories);
  QCOMPARE(qOrvexUtils::isTestingModule(&module), testing);
  // A null module is answered with false, even though a module with no categories gives true.
  QVERIFY(!qOrvexUtils::isTestingModule(nullptr));
}

void qOrvexUtilsTest::pathWithoutIntDir()
{
  QTemporaryDir root;
  QVERIFY(QDir(root.path()).mkpath("build/lib/Release"));
  const QString lib = root.filePath("build/lib");

  // The marker text tells apart three outcomes for the output argument: set to the folder name,
  // left as it was, or cleared.
  QString intDir = "untouched";
  QCOMPARE(qOrvexUtils::pathWithoutIntDir(lib + "/Release", "lib", intDir), lib);
  QCOMPARE(intDir, QString("Release"));

  intDir = "untouched";
  // The path already ends in "lib", so there is nothing to strip: the trailing slash goes and the
  // output argument keeps its old value.
  QCOMPARE(qOrvexUtils::pathWithoutIntDir(lib + "/", "lib", intDir), lib);
  QCOMPARE(intDir, QString("untouched"));

  intDir = "untouched";
  const QString other = root.filePath("build/other");
  // Neither this path nor its parent ends in "lib", so it comes back unchanged and the output
  // argument is emptied.
  QCOMPARE(qOrvexUtils::pathWithoutIntDir(other, "lib", intDir), other);
  QVERIFY(intDir.isEmpty());

  QCOMPARE(qOrvexUtils::pathWithoutIntDir(lib + "/Release", "lib"), lib);
}

void qOrvexUtilsTest::pathEndsWith_data()
{
  QTest::addColumn<QString>("inputPath");
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("endsWith");
  QTest::newRow("plain suffix") << "/a/b/lib"
                                << "lib" << true;
  // The comparison is on characters, not on path components, so "blib" counts as ending with
  // "lib".
  QTest::newRow("suffix inside a component") << "a/blib"
                                             << "lib" << true;
  // The input is cleaned before comparing: "/a/./b//lib/../lib/" becomes "/a/b/lib", which ends
  // with "b/lib".
  QTest::newRow("cleaned segments") << "/a/./b//lib/../lib/"
                                    << "b/lib" << true;
  QTest::newRow("case-sensitive") << "/a/Lib"
                                  << "lib" << false;
  QTest::newRow("not at the end") << "/a/lib/x"
                                  << "lib" << false;
}

void qOrvexUtilsTest::pathEndsWith()
{
  QFETCH(QString, inputPath);
  QFETCH(QString, path);
  QFETCH(bool, endsWith);
  QCOMPARE(qOrvexUtils::pathEndsWith(inputPath, path), endsWith);
}

void qOrvexUtilsTest::setPermissionsRecursively()
{
  QTemporaryDir root;
  QVERIFY(QDir(root.path()).mkpath("tree/sub/deeper"));
  QVERIFY(writeFile(root.filePath("tree/top.txt"), "top"));
  QVERIFY(writeFile(root.filePath("tree/sub/deeper/leaf.txt"), "leaf"));
  const QString tree = root.filePath("tree");
  // Recorded beforehand because the starting folder keeps its own permissions; only what lies
  // below it is changed.
  const QFileDevice::Permissions treePermissions = QFile::permissions(tree);

  const QFileDevice::Permissions dirs =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  const QFileDevice::Permissions files = QFileDevice::ReadOwner;
  QVERIFY(qOrvexUtils::setPermissionsRecursively(tree, dirs, files));
  QCOMPARE(QFile::permissions(tree), treePermissions);
  // QFile::permissions also reports the bits of the current user, which the requested value lacks.
  // With owner bits 0x7000 and user bits 0x0700 the result is 0x7700; masking by 0x7077 leaves
  // 0x7000 on both sides. Group and other bits stay in the mask, so they must have been cleared.
  QCOMPARE(QFile::permissions(root.filePath("tree/sub")) & UnixBits, dirs & UnixBits);
  QCOMPARE(QFile::permissions(root.filePath("tree/sub/deeper")) & UnixBits, dirs & UnixBits);
  QCOMPARE(QFile::permissions(root.filePath("tree/top.txt")) & UnixBits, files & UnixBits);
  QCOMPARE(QFile::permissions(root.filePath("tree/sub/deeper/leaf.txt")) & UnixBits,
           files & UnixBits);

  // Directories without execute permission are changed after their contents.
  const QFileDevice::Permissions closed = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  QVERIFY(qOrvexUtils::setPermissionsRecursively(tree, closed,
                                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  // Only the first level is inspected, because without execute permission on "sub" an ordinary
  // user cannot look up anything inside it.
  QCOMPARE(QFile::permissions(root.filePath("tree/sub")) & UnixBits, closed & UnixBits);
  // Starts from folders that are closed, so the leaf can be reached only once they are executable
  // again. It also lets the temporary folder be deleted afterwards.
  QVERIFY(qOrvexUtils::setPermissionsRecursively(tree, dirs, files));
  QCOMPARE(QFile::permissions(root.filePath("tree/sub/deeper/leaf.txt")) & UnixBits,
           files & UnixBits);

  // Has to be registered before the call that logs. The test also fails if the message never
  // arrives, so the log text is checked along with the false result. The closing quote in the
  // pattern comes from QDebug quoting strings.
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression("^qOrvexUtils::setPermissionsRecursively: Failed to set "
                                          "permissions of nonexistent file .*missing\"$"));
  QVERIFY(!qOrvexUtils::setPermissionsRecursively(root.filePath("missing"), dirs, files));
}

void qOrvexUtilsTest::setPermissionsLeavesLinksAlone()
{
  QTemporaryDir root;
  QVERIFY(QDir(root.path()).mkpath("tree/sub"));
  QVERIFY(QDir(root.path()).mkpath("outside"));
  QVERIFY(writeFile(root.filePath("outside/secret.txt"), "secret"));
  // A link back up the tree (a loop) and links to a file and a folder outside it.
  QVERIFY(QFile::link(root.filePath("tree"), root.filePath("tree/sub/loop")));
  QVERIFY(QFile::link(root.filePath("outside"), root.filePath("tree/outsideDir")));
  QVERIFY(QFile::link(root.filePath("outside/secret.txt"), root.filePath("tree/secret.txt")));
  // Taken before the call, since changing permissions through a link would alter its target: the
  // outside file would drop to read-only for its owner.
  const QFileDevice::Permissions outsideDir = QFile::permissions(root.filePath("outside"));
  const QFileDevice::Permissions outsideFile =
    QFile::permissions(root.filePath("outside/secret.txt"));

  // Following "loop" would lead from tree/sub back to tree again and again. The call must also
  // report success, so skipped links are not counted as failures.
  QVERIFY(qOrvexUtils::setPermissionsRecursively(
    root.filePath("tree"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner,
    QFileDevice::ReadOwner));
  QCOMPARE(QFile::permissions(root.filePath("outside")), outsideDir);
  QCOMPARE(QFile::permissions(root.filePath("outside/secret.txt")), outsideFile);
}

void qOrvexUtilsTest::replaceDocumentationUrlVersion_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("hostName");
  QTest::addColumn<QString>("expected");
  const QString host = "docs.example.org";
  QTest::newRow("latest") << "See https://docs.example.org/latest/a.html now." << host
                          << "See https://docs.example.org/5.2/a.html now.";
  QTest::newRow("stable") << "https://docs.example.org/stable/x" << host
                          << "https://docs.example.org/5.2/x";
  QTest::newRow("digits") << "https://docs.example.org/4.10/x" << host
                          << "https://docs.example.org/5.2/x";
  // A segment such as "v4.1" is replaced when the link has no "latest", "stable" or plain number;
  // in the next row "latest" is present, so "v4.1" is left and "latest" becomes "5.2".
  QTest::newRow("v-version without other segment")
    << "https://docs.example.org/v4.1/x" << host << "https://docs.example.org/5.2/x";
  QTest::newRow("digits win over v-version")
    << "https://docs.example.org/v4.1/latest/x" << host << "https://docs.example.org/v4.1/5.2/x";
  QTest::newRow("other host") << "http://other.org/latest/x" << host << "http://other.org/latest/x";
  QTest::newRow("no version segment")
    << "https://docs.example.org/guide/x" << host << "https://docs.example.org/guide/x";
  // Each link in the text is handled separately, and the one inside an href must end at its quote,
  // leaving the markup intact.
  QTest::newRow("two links") << "<a href=\"https://docs.example.org/latest/a\">a</a> and "
                                "https://docs.example.org/stable/b"
                             << host
                             << "<a href=\"https://docs.example.org/5.2/a\">a</a> and "
                                "https://docs.example.org/5.2/b";
  QTest::newRow("empty host matches every URL") << "http://other.org/latest/x"
                                                << ""
                                                << "http://other.org/5.2/x";
}

void qOrvexUtilsTest::replaceDocumentationUrlVersion()
{
  QFETCH(QString, text);
  QFETCH(QString, hostName);
  QFETCH(QString, expected);
  // The version is fixed here, so the expected column spells out "5.2" in each row where a segment
  // is replaced.
  QCOMPARE(qOrvexUtils::replaceDocumentationUrlVersion(text, hostName, "5.2"), expected);
}

void qOrvexUtilsTest::replaceWikiUrlVersion()
{
  // Both a number and "Nightly" after "Documentation/" are replaced, over http and https alike,
  // while the rest of each address and the sentence around it survive.
  QCOMPARE(qOrvexUtils::replaceWikiUrlVersion(
             "Read http://wiki.example.org/Documentation/4.10/Modules/Volumes and "
             "https://wiki.example.org/Documentation/Nightly/Start.",
             "5.2"),
           QString("Read http://wiki.example.org/Documentation/5.2/Modules/Volumes and "
                   "https://wiki.example.org/Documentation/5.2/Start."));
  // The same words outside a link are plain prose and must stay as they are.
  QCOMPARE(qOrvexUtils::replaceWikiUrlVersion("No link Documentation/4.1 here", "5.2"),
           QString("No link Documentation/4.1 here"));
}

// Runs the tests under a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(qOrvexUtilsTest)
#include "qOrvexUtilsTest.moc"
