// The executable and shared-library module factories on folders of copies and links of the test
// modules, small shell and Python scripts and libraries with odd logo exports: which files they
// take, how modules describe themselves, what a module that fails to do so leaves in the log,
// the time-out of a module that never answers, the run that unloading ends, and which factory
// keeps a name both give.

#include "qOrvexCLIExecutableModuleFactory.h"

#include "qOrvexCLILoadableModuleFactory.h"
#include "qOrvexCLIModule.h"
#include "vtkOrvexCLIModuleLogic.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexModuleFactoryManager.h"

#include "ModuleDescription.h"
#include "vtkKivoCommandLineModuleNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkOrvexApplicationLogic.h"

#include <vtkImageData.h>
#include <vtkNew.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <unistd.h>

namespace
{
/// The factories with their items in reach.
class ExecutableFactory : public qOrvexCLIExecutableModuleFactory
{
public:
  using qOrvexCLIExecutableModuleFactory::item;
};
// libraryLogos() reads an item's load errors and warnings through this, and
// libraryLoadedAtRegistration() its instantiation errors.
class LoadableFactory : public qOrvexCLILoadableModuleFactory
{
public:
  using qOrvexCLILoadableModuleFactory::item;
};

// The title goes in as it is, without XML escaping. The text must end in a newline, because the
// scripts append END right after it and a shell here-document ends at a line that holds nothing
// but its marker.
QString descriptionXml(const QString& title)
{
  return QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<executable>\n"
                 "<category>Testing</category>\n<title>%1</title>\n"
                 "<description>A probe.</description>\n<parameters><label>None</label>"
                 "<description>None</description></parameters>\n</executable>\n")
    .arg(title);
}

bool writeFile(const QString& path, const QByteArray& text, bool executable)
{
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
  {
    return false;
  }
  file.write(text);
  file.close();
  // The permissions are set outright, not added to what the file got on creation, so a file
  // written with \a executable false has no execute permission whatever the umask.
  QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
  if (executable)
  {
    permissions |= QFile::ExeOwner;
  }
  return file.setPermissions(permissions);
}

/// Whether this process has \a path mapped, that is whether the library is loaded.
bool isMapped(const QString& path)
{
  // The kernel lists each mapped file with its path. The match is on the path's text, which works
  // because each test copies its library into a fresh folder: a copy that an earlier test left
  // loaded has another path.
  QFile maps("/proc/self/maps");
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(path.toUtf8());
}

/// Child processes of this process that still exist (zombies included), by program name.
QStringList childProcesses()
{
  QStringList children;
  const QString parent = QString::number(::getpid());
  // Entries that are not process numbers do no harm: "self" leads to this process, whose parent is
  // another one, and an entry without a readable stat file is skipped below.
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs))
  {
    QFile stat("/proc/" + entry + "/stat");
    // A process may also end between the listing and this line.
    if (!stat.open(QIODevice::ReadOnly))
    {
      continue;
    }
    const QString text = QString::fromUtf8(stat.readAll());
    // The program name stands in brackets and may itself contain spaces and brackets, so the
    // fields are counted from the last closing one.
    const int close = text.lastIndexOf(')');
    // For "42 (sh) S 17 42", close is 6 and the text from 8 on is "S 17 42": field 0 is the state
    // and field 1 the parent's process number, 17.
    const QStringList fields = text.mid(close + 2).split(' ');
    if (close > 0 && fields.size() > 1 && fields.at(1) == parent)
    {
      // In the same example the opening bracket is at 3, so 6 - 3 - 1 = 2 characters are taken
      // from 4 on: "sh". Linux cuts this name to 15 characters, so a longer program name would not
      // compare equal in full.
      children << text.mid(text.indexOf('(') + 1, close - text.indexOf('(') - 1);
    }
  }
  return children;
}
} // namespace

// Qt Test runs the private slots in the order of their declaration, except init() and the slots
// ending in _data, which supply the rows for the slot they are named after. The tests work on
// files in Folder, and share the application, its scene and the environment, so a test that
// changes one of these has to put it back.
class qOrvexCLIModuleFactoriesTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Folder;

  QString path(const QString& name) const { return this->Folder->filePath(name); }

  /// A shell script \a name running \a body.
  bool writeScript(const QString& name, const QString& body) const
  {
    return writeFile(this->path(name), ("#!/bin/sh\n" + body).toUtf8(), true);
  }

  /// A copy of \a file in the folder, named \a name.
  bool copy(const QString& file, const QString& name) const
  {
    return QFile::copy(file, this->path(name));
  }

private Q_SLOTS:
  void init();

  void executableFiles_data();
  void executableFiles();
  void moduleNames_data();
  void moduleNames();
  void programDescriptions_data();
  void programDescriptions();
  void descriptionRunEnvironment();
  void linkedProgramModule();
  void temporaryDirectoryOfLaterItems();
  void pythonScriptModule();
  void unloadingEndsTheRunningChild();

  void libraryFiles_data();
  void libraryFiles();
  void libraryDescribedByItsFile();
  void libraryLoadedAtRegistration();
  void libraryWithoutDescription();
  void libraryLogos_data();
  void libraryLogos();

  void executableWinsASharedName();
};

void qOrvexCLIModuleFactoriesTest::init()
{
  // Called before each test function and again before each data row. Resetting the pointer deletes
  // the previous folder with its files, so no row sees the modules of another.
  this->Folder.reset(new QTemporaryDir);
  QVERIFY(this->Folder->isValid());
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleFactoriesTest::executableFiles_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("executable");
  QTest::addColumn<bool>("valid");
  QTest::newRow("an executable without dot") << "Foo" << QByteArray("x") << true << true;
  // Same text and permission as the row above, so the suffix alone makes the difference.
  QTest::newRow("an executable with a suffix") << "Foo.sh" << QByteArray("x") << true << false;
  QTest::newRow("a file that is not executable") << "Foo" << QByteArray("x") << false << false;
  QTest::newRow("a script with #! need not be executable")
    << "foo.py" << QByteArray("#!/usr/bin/env python3\n") << false << true;
  // The execute permission does not make up for the missing #! line.
  QTest::newRow("a script without #!") << "foo.PY" << QByteArray("print(1)\n") << true << false;
}

void qOrvexCLIModuleFactoriesTest::executableFiles()
{
  QFETCH(QString, name);
  QFETCH(QByteArray, text);
  QFETCH(bool, executable);
  QFETCH(bool, valid);
  QVERIFY(writeFile(this->path(name), text, executable));
  qOrvexCLIExecutableModuleFactory factory;
  QCOMPARE(factory.isValidFile(QFileInfo(this->path(name))), valid);
  // A folder can pass for a program: its name has no dot and it normally carries the execute
  // permission. It still has to be refused.
  QVERIFY(QDir().mkpath(this->path("Folder")));
  QVERIFY(!factory.isValidFile(QFileInfo(this->path("Folder"))));
}

void qOrvexCLIModuleFactoriesTest::moduleNames_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QString>("key");
  QTest::newRow("program") << "/a/Foo"
                           << "Foo";
  // Because the ending is dropped, a program FooModule and a library libFooLib.so claim the same
  // key, Foo; executableWinsASharedName() builds on this.
  QTest::newRow("program named after its module") << "/a/FooModule"
                                                  << "Foo";
  QTest::newRow("script") << "foo.py"
                          << "foo";
  // The folder, the "lib" prefix and the "Lib.so" ending all go: "/a/libFooLib.so" becomes "Foo".
  QTest::newRow("library") << "/a/libFooLib.so"
                           << "Foo";
}

void qOrvexCLIModuleFactoriesTest::moduleNames()
{
  QFETCH(QString, fileName);
  QFETCH(QString, key);
  if (fileName.endsWith(".so"))
  {
    QCOMPARE(qOrvexCLILoadableModuleFactory().fileNameToKey(fileName), key);
  }
  else
  {
    QCOMPARE(qOrvexCLIExecutableModuleFactory().fileNameToKey(fileName), key);
  }
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleFactoriesTest::programDescriptions_data()
{
  QTest::addColumn<QString>("body");
  QTest::addColumn<bool>("xmlFile");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QStringList>("errors");
  QTest::addColumn<QStringList>("warnings");

  // The quotes around END keep the shell from expanding anything in the description.
  const QString xml = "cat <<'END'\n" + descriptionXml("Printed") + "END\n";
  // The script's path is not known until a row runs, so programDescriptions() puts it in place of
  // %1.
  const QString program("CLI executable: %1");
  // Two traces would show a run: the file ending in ".ran" and the title "Printed" instead of
  // "From File".
  QTest::newRow("a program with its XML file beside it is never run")
    << "touch \"$0.ran\"\n" + xml << true << "From File" << QStringList() << QStringList();
  // The shell's printf turns \n into a line break, which counts as output before the XML; that is
  // why the last warning has a line break before its closing bracket.
  QTest::newRow("text before the XML is removed, with three warnings")
    << "printf 'hello\\n'\n" + xml << false << "Printed" << QStringList()
    << QStringList{ program, "XML description doesn't start right away.",
                    "Output before '<?xml' is [hello\n]" };
  // The message keeps the line break that echo adds, and the module is made all the same.
  QTest::newRow("standard error with XML makes a module and two errors")
    << "echo oops >&2\n" + xml << false << "Printed" << QStringList{ program, "oops\n" }
    << QStringList();
  // The exit command follows the complete description, so the output is good and just the code, 7,
  // is unusual.
  QTest::newRow("the exit code is not looked at")
    << xml + "exit 7\n"
    << false << "Printed" << QStringList() << QStringList();
  // Here cat reads until its input ends. Were the input left open, the script would wait until the
  // time-out and give no module.
  QTest::newRow("a program reading its input gets none")
    << "cat > /dev/null\n" + xml << false << "Printed" << QStringList() << QStringList();
  QTest::newRow("no output makes no module")
    << "exit 0\n"
    << false << QString() << QStringList{ program, "Failed to retrieve XML Description" }
    << QStringList();
  // $$ is the shell's own process number, so the script ends itself by a signal instead of
  // exiting.
  QTest::newRow("a crash makes no module")
    << "kill -SEGV $$\n"
    << false << QString()
    << QStringList{ program, "The process crashed some time after starting successfully." }
    << QStringList();
  // With exec, sleep takes the place of the shell and is itself the process to be stopped. As a
  // child of the shell it could outlive it.
  QTest::newRow("a program that never answers is stopped after 5 s")
    << "exec sleep 60\n"
    << false << QString() << QStringList{ program, "The process timed out after 5000 msecs." }
    << QStringList();
}

void qOrvexCLIModuleFactoriesTest::programDescriptions()
{
  QFETCH(QString, body);
  QFETCH(bool, xmlFile);
  QFETCH(QString, title);
  QFETCH(QStringList, errors);
  QFETCH(QStringList, warnings);
  const QString file = this->path("Probe");
  QVERIFY(this->writeScript("Probe", body));
  if (xmlFile)
  {
    QVERIFY(writeFile(this->path("Probe.xml"), descriptionXml("From File").toUtf8(), false));
  }
  ExecutableFactory factory;
  // Registration returns the key under which the item is then instantiated and looked up; an empty
  // string would mean that the file was refused.
  QCOMPARE(factory.registerFileItem(QFileInfo(file)), QString("Probe"));

  QElapsedTimer timer;
  timer.start();
  qOrvexAbstractCoreModule* module = factory.instantiate("Probe");
  // Never much longer than the time-out.
  QVERIFY(timer.elapsed() < 15000);
  auto* cliModule = qobject_cast<qOrvexCLIModule*>(module);
  // An empty title in a row stands for "no module". The cast passes a null module on as null, so
  // both outcomes go through the same checks.
  QCOMPARE(cliModule != nullptr, !title.isEmpty());
  errors.replaceInStrings("%1", file);
  warnings.replaceInStrings("%1", file);
  // Both lists are compared whole and in order, so an additional message fails the row as much as
  // a missing one.
  QCOMPARE(factory.item("Probe")->instantiateErrorStrings(), errors);
  QCOMPARE(factory.item("Probe")->instantiateWarningStrings(), warnings);
  QVERIFY(!QFile::exists(file + ".ran"));
  // Zombies are counted too, so a child that has ended but was not waited for fails this as well.
  QCOMPARE(childProcesses(), QStringList());
  if (cliModule)
  {
    QCOMPARE(cliModule->title(), title);
    QCOMPARE(cliModule->moduleType(), QString("CommandLineModule"));
    QCOMPARE(cliModule->entryPoint(), file);
    QCOMPARE(cliModule->path(), file);
    // A program is started directly and needs no location; for a Python script this field holds
    // the interpreter, see pythonScriptModule().
    QVERIFY(cliModule->moduleDescription().GetLocation().empty());
  }
}

void qOrvexCLIModuleFactoriesTest::descriptionRunEnvironment()
{
  // The child starts in its own folder with ITK_AUTOLOAD_PATH empty, whatever the application's.
  qputenv("ITK_AUTOLOAD_PATH", "/elsewhere");
  const QString before = QDir::currentPath();
  // The title reports what the child sees. ${ITK_AUTOLOAD_PATH-unset} gives "unset" just when the
  // variable does not exist, so "[]" proves that it is there and empty, "[unset]" would mean it
  // was removed and "[/elsewhere]" that it was inherited.
  QVERIFY(this->writeScript("Probe",
                            "printf '<?xml version=\"1.0\"?><executable><title>[%s] %s</title>"
                            "<parameters><label>x</label><description>x</description></parameters>"
                            "</executable>' \"${ITK_AUTOLOAD_PATH-unset}\" \"$(pwd)\"\n"));
  ExecutableFactory factory;
  QCOMPARE(factory.registerFileItem(QFileInfo(this->path("Probe"))), QString("Probe"));
  auto* module = qobject_cast<qOrvexCLIModule*>(factory.instantiate("Probe"));
  // Removed before the checks, since a failing check returns at once and would leave the variable
  // set for the tests that follow.
  qunsetenv("ITK_AUTOLOAD_PATH");
  QVERIFY(module);
  // The path of the temporary folder may lead through a symbolic link, so its resolved form is
  // compared.
  QCOMPARE(module->title(), "[] " + QDir(this->Folder->path()).canonicalPath());
  // The folder change must happen in the child alone; the application's own current folder stays
  // as it was.
  QCOMPARE(QDir::currentPath(), before);
  QCOMPARE(qgetenv("ITK_AUTOLOAD_PATH"), QByteArray());
}

void qOrvexCLIModuleFactoriesTest::linkedProgramModule()
{
  // A link in the searched folder to the program in the application's tree (where it finds its
  // libraries): the module is the program's.
  const QString program = TESTTHRESHOLD_PROGRAM;
  QVERIFY(QFile::link(program, this->path("ThresholdLink")));
  ExecutableFactory factory;
  factory.registerAllFileItems({ this->Folder->path() });
  // The key comes from the file the link leads to; the link's own name would have given
  // "ThresholdLink".
  QCOMPARE(factory.itemKeys(), QStringList{ "TestThreshold" });
  auto* module = qobject_cast<qOrvexCLIModule*>(factory.instantiate("TestThreshold"));
  QVERIFY2(module, qPrintable(factory.item("TestThreshold")->instantiateErrorStrings().join('\n')));
  QCOMPARE(module->title(), QString("Test Threshold"));
  QCOMPARE(module->categories(), QStringList{ "Testing" });
  QCOMPARE(module->path(), program);
  QCOMPARE(module->entryPoint(), program);
  QVERIFY(module->moduleDescription().HasParameter("threshold"));
  // The description as the program prints it, nothing before or beside it.
  QCOMPARE(factory.item("TestThreshold")->instantiateErrorStrings(), QStringList());
  QCOMPARE(factory.item("TestThreshold")->instantiateWarningStrings(), QStringList());
}

void qOrvexCLIModuleFactoriesTest::temporaryDirectoryOfLaterItems()
{
  const QString body = "cat <<'END'\n" + descriptionXml("Printed") + "END\n";
  QVERIFY(this->writeScript("Early", body));
  QVERIFY(this->writeScript("Late", body));
  ExecutableFactory factory;
  QCOMPARE(factory.registerFileItem(QFileInfo(this->path("Early"))), QString("Early"));
  // Nothing creates this folder, as the test compares just its name.
  factory.setTempDirectory("/run/late");
  QCOMPARE(factory.registerFileItem(QFileInfo(this->path("Late"))), QString("Late"));
  // Both modules are made after the change, so the different results show that an item takes the
  // directory when it is registered, not when it is instantiated.
  auto* early = qobject_cast<qOrvexCLIModule*>(factory.instantiate("Early"));
  auto* late = qobject_cast<qOrvexCLIModule*>(factory.instantiate("Late"));
  QVERIFY(early && late);
  QCOMPARE(early->tempDirectory(), QDir::tempPath());
  QCOMPARE(late->tempDirectory(), QString("/run/late"));

  // The library factory does the same.
  QVERIFY(QFile::copy(TESTINVERT_XML, this->path("TestInvert.xml")));
  QVERIFY(QFile::copy(TESTINVERT_LIBRARY, this->path("libTestInvertLib.so")));
  LoadableFactory libraries;
  libraries.setTempDirectory("/run/library");
  QCOMPARE(libraries.registerFileItem(QFileInfo(this->path("libTestInvertLib.so"))),
           QString("TestInvert"));
  auto* library = qobject_cast<qOrvexCLIModule*>(libraries.instantiate("TestInvert"));
  QVERIFY(library);
  QCOMPARE(library->tempDirectory(), QString("/run/library"));
}

void qOrvexCLIModuleFactoriesTest::pythonScriptModule()
{
  const QString script = this->path("probe.py");
  // The script is written without execute permission, so it can run only through an interpreter,
  // and it prints its description just when --xml is its single argument.
  QVERIFY(writeFile(script,
                    ("#!/usr/bin/env python3\nimport sys\nif sys.argv[1:] == ['--xml']:\n"
                     "    sys.stdout.write('''" +
                     descriptionXml("Python Probe") + "''')\n")
                      .toUtf8(),
                    false));
  const QString python = findPython();
  QVERIFY(!python.isEmpty());
  ExecutableFactory factory;
  QCOMPARE(factory.registerFileItem(QFileInfo(script)), QString("probe"));
  auto* module = qobject_cast<qOrvexCLIModule*>(factory.instantiate("probe"));
  QVERIFY2(module, qPrintable(factory.item("probe")->instantiateErrorStrings().join('\n')));
  QCOMPARE(module->title(), QString("Python Probe"));
  // The interpreter goes into the location and the script stays the entry point, so both are at
  // hand for a run.
  QCOMPARE(QString::fromStdString(module->moduleDescription().GetLocation()), python);
  QCOMPARE(module->entryPoint(), script);
  // Ends the first module, so that the next instantiate() starts afresh under the changed search
  // path.
  factory.uninstantiate("probe");

  // Without any interpreter on the search path.
  const QByteArray path = qgetenv("PATH");
  // The folder holds the probe script and no interpreter.
  qputenv("PATH", this->Folder->path().toUtf8());
  QVERIFY(findPython().isEmpty());
  QVERIFY(!factory.instantiate("probe"));
  // Put back before the last comparison, because later tests run scripts that find commands such
  // as cat through it.
  qputenv("PATH", path);
  QCOMPARE(factory.item("probe")->instantiateErrorStrings(),
           QStringList{ "Failed to find python interpreter for CLI: " + script });
}

void qOrvexCLIModuleFactoriesTest::unloadingEndsTheRunningChild()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  // Files that go to the application's temporary path then disappear with the test's folder.
  app->applicationLogic()->SetTemporaryPath(this->Folder->path().toUtf8());
  QVERIFY(QFile::link(TESTTHRESHOLD_PROGRAM, this->path("TestThreshold")));
  ExecutableFactory factory;
  factory.registerAllFileItems({ this->Folder->path() });
  auto* module = qobject_cast<qOrvexCLIModule*>(factory.instantiate("TestThreshold"));
  QVERIFY(module);
  // The factory is used here without a manager, so the test itself gives the module its name,
  // application logic and scene before it asks for the module's logic.
  module->setName("TestThreshold");
  module->initialize(app->applicationLogic());
  module->setKivoScene(app->kivoScene());

  vtkNew<vtkKivoScalarVolumeNode> volume;
  vtkNew<vtkImageData> image;
  // 4 x 4 x 3 = 48 voxels of one short each. Their values are left as allocated, since the run is
  // not meant to produce a result.
  image->SetDimensions(4, 4, 3);
  image->AllocateScalars(VTK_SHORT, 1);
  volume->SetAndObserveImageData(image);
  app->kivoScene()->AddNode(volume);
  vtkOrvexCLIModuleLogic* logic = module->cliModuleLogic();
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  node->SetParameterAsNode("inputVolume", volume);
  // Keeps the program from finishing by itself; otherwise it could be gone before the module is
  // unloaded, and the test would prove nothing.
  node->SetParameterAsString("failure", "hang");
  logic->Apply(node, false);
  // The run goes on in the background. The QTRY macros process events while they wait, which lets
  // status changes reach the node.
  QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), QStringList{ "TestThreshold" }, 20000);
  QTRY_COMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Running));

  // Called while the child is known to be running: unloading must end it, not wait for it.
  factory.uninstantiate("TestThreshold");
  QVERIFY(!factory.instance("TestThreshold"));
  // An empty list also means that the child was waited for, because a zombie would still be
  // listed.
  QTRY_COMPARE_WITH_TIMEOUT(childProcesses(), QStringList(), 5000);
  // The interrupted run has to be reported on the node, so the node stays in the scene until this
  // has been seen.
  QTRY_COMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::CompletedWithErrors));
  // The scene belongs to the application and outlives this test, so what was added is taken out
  // again.
  app->kivoScene()->RemoveNode(node);
  app->kivoScene()->RemoveNode(volume);
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleFactoriesTest::libraryFiles_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("valid");
  QTest::newRow("lib, name, Lib and the library suffix") << "libFooLib.so" << true;
  QTest::newRow("without the lib prefix") << "FooLib.so" << false;
  QTest::newRow("without Lib before the suffix") << "libFoo.so" << false;
  QTest::newRow("a library suffix of another platform") << "libFooLib.dylib" << false;
}

void qOrvexCLIModuleFactoriesTest::libraryFiles()
{
  QFETCH(QString, name);
  QFETCH(bool, valid);
  // Text and permission are the same in each row and the file is no real library, so the verdict
  // rests on the name alone.
  QVERIFY(writeFile(this->path(name), "x", true));
  QCOMPARE(qOrvexCLILoadableModuleFactory().isValidFile(QFileInfo(this->path(name))), valid);
}

void qOrvexCLIModuleFactoriesTest::libraryDescribedByItsFile()
{
  const QString library = this->path("libTestInvertLib.so");
  QVERIFY(QFile::copy(TESTINVERT_LIBRARY, library));
  QVERIFY(QFile::copy(TESTINVERT_XML, this->path("TestInvert.xml")));
  LoadableFactory factory;
  factory.registerAllFileItems({ this->Folder->path() });
  // The XML file lies in the same folder but makes no item of its own.
  QCOMPARE(factory.itemKeys(), QStringList{ "TestInvert" });
  auto* module = qobject_cast<qOrvexCLIModule*>(factory.instantiate("TestInvert"));
  QVERIFY(module);
  QCOMPARE(module->title(), QString("Test Invert"));
  QCOMPARE(module->moduleType(), QString("SharedObjectModule"));
  QCOMPARE(module->path(), library);
  // Registering and instantiating got by with the XML file. The check has to come before logo()
  // and entryPoint(), which need the library itself.
  QVERIFY(!isMapped(library));

  // Its logo comes with its entry point: asked for, the description loads the library.
  QCOMPARE(module->logo().size(), QSize(24, 16));
  QVERIFY(isMapped(library));
  const QString target = module->entryPoint();
  QVERIFY2(target.startsWith("orvex:0x"), qPrintable(target));
  QVERIFY(isMapped(library));
  // RTLD_NOLOAD gives a handle only if the library is already loaded, so the address compared
  // below is that of the copy the module uses.
  void* handle = dlopen(library.toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
  QVERIFY(handle);
  // The target is the text "orvex:" followed by the address of the entry point as %p prints it.
  QCOMPARE(target, QString::asprintf("orvex:%p", dlsym(handle, "ModuleEntryPoint")));
  // Gives back the reference that dlopen() added even though it loaded nothing.
  dlclose(handle);
}

void qOrvexCLIModuleFactoriesTest::libraryLoadedAtRegistration()
{
  const QString library = this->path("libTestInvertLib.so");
  QVERIFY(QFile::copy(TESTINVERT_LIBRARY, library));
  LoadableFactory factory;
  // With no XML file beside it, the library has to be loaded to get its description, so it is
  // mapped before any module is made.
  QCOMPARE(factory.registerFileItem(QFileInfo(library)), QString("TestInvert"));
  QVERIFY(isMapped(library));
  auto* module = qobject_cast<qOrvexCLIModule*>(factory.instantiate("TestInvert"));
  QVERIFY(module);
  QCOMPARE(module->title(), QString("Test Invert"));
  // Resolved when the module was made.
  QVERIFY(module->moduleDescription().GetTarget().rfind("orvex:0x", 0) == 0);
  QCOMPARE(module->logo().size(), QSize(24, 16));
  QCOMPARE(factory.item("TestInvert")->instantiateErrorStrings(), QStringList());
}

void qOrvexCLIModuleFactoriesTest::libraryWithoutDescription()
{
  const QString library = this->path("libNoDescriptionLib.so");
  QVERIFY(QFile::copy(CLI_LIBRARIES_DIR "/libNoDescriptionLib.so", library));
  {
    // The block ends this factory before the second attempt, which starts with a new one.
    LoadableFactory factory;
    QCOMPARE(factory.registerFileItem(QFileInfo(library)), QString());
    QVERIFY(factory.itemKeys().isEmpty());
  }

  // With a file describing it, it is registered; its deferred load fails the same way.
  QVERIFY(writeFile(this->path("NoDescription.xml"), descriptionXml("Described").toUtf8(), false));
  LoadableFactory factory;
  // The same library is now accepted, since the XML file stands in for the description it lacks;
  // the missing symbol shows up only when entryPoint() loads it.
  QCOMPARE(factory.registerFileItem(QFileInfo(library)), QString("NoDescription"));
  auto* module = qobject_cast<qOrvexCLIModule*>(factory.instantiate("NoDescription"));
  QVERIFY(module);
  QCOMPARE(module->title(), QString("Described"));
  // Expected messages must be announced before the call that causes them. Qt Test also fails the
  // test if one of them never comes.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to load"));
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QLibrary error message"));
  QTest::ignoreMessage(
    QtWarningMsg, QRegularExpression("Failed to resolve mandatory symbol 'XMLModuleDescription'"));
  // The failed load gives an empty entry point; the module made before it stays.
  QCOMPARE(module->entryPoint(), QString());
}

void qOrvexCLIModuleFactoriesTest::libraryLogos_data()
{
  QTest::addColumn<QString>("name");
  // An invalid QSize() stands for a module without a logo.
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QStringList>("loadErrors");
  // Set for a logo that is refused with one warning. A missing symbol is a load error instead, so
  // no row has both.
  QTest::addColumn<bool>("dropped");
  QTest::newRow("the function's logo before the data's")
    << "LogoBoth" << QSize(2, 1) << QStringList() << false;
  QTest::newRow("data with a size missing gives zero sizes and one error")
    << "LogoThreeSizes" << QSize()
    << QStringList{ "Failed to resolve expected symbol "
                    "'ModuleLogoLength'" }
    << false;
  QTest::newRow("a side out of bounds drops the logo")
    << "LogoHuge" << QSize() << QStringList() << true;
  QTest::newRow("a length out of bounds drops the logo")
    << "LogoLong" << QSize() << QStringList() << true;
}

void qOrvexCLIModuleFactoriesTest::libraryLogos()
{
  QFETCH(QString, name);
  QFETCH(QSize, size);
  QFETCH(QStringList, loadErrors);
  QFETCH(bool, dropped);
  const QString library = this->path("lib" + name + "Lib.so");
  QVERIFY(QFile::copy(CLI_LIBRARIES_DIR "/lib" + name + "Lib.so", library));
  LoadableFactory factory;
  QCOMPARE(factory.registerFileItem(QFileInfo(library)), name);
  auto* module = qobject_cast<qOrvexCLIModule*>(factory.instantiate(name));
  // The module is made whatever its logo.
  QVERIFY(module);
  QCOMPARE(module->title(), QString("Logo Probe"));
  const QImage logo = module->logo();
  // A null image reports 0 x 0, while QSize() is -1 x -1, so the null case is translated before
  // the comparison.
  QCOMPARE(logo.isNull() ? QSize() : logo.size(), size);
  if (size.isValid())
  {
    // These colours belong to the function's logo in LogoBoth. A new row with a valid size would
    // have to be at least two pixels wide and begin with the same two.
    QCOMPARE(logo.pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(logo.pixelColor(1, 0), QColor(Qt::green));
  }
  QCOMPARE(factory.item(name)->loadErrorStrings(), loadErrors);
  const QStringList warnings = factory.item(name)->loadWarningStrings();
  QCOMPARE(warnings.size(), dropped ? 1 : 0);
  if (dropped)
  {
    QVERIFY2(warnings.first().startsWith("The logo of " + library + " is not used"),
             qPrintable(warnings.first()));
  }
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleFactoriesTest::executableWinsASharedName()
{
  QVERIFY(QFile::copy(TESTINVERT_LIBRARY, this->path("libTestInvertLib.so")));
  QVERIFY(QFile::copy(TESTINVERT_XML, this->path("TestInvert.xml")));
  // The script's name loses "Module" and the library's loses "lib" and "Lib.so", so both claim
  // TestInvert; their different titles tell which one was taken.
  QVERIFY(this->writeScript("TestInvertModule",
                            "cat <<'END'\n" + descriptionXml("Executable Invert") + "END\n"));
  qOrvexModuleFactoryManager manager;
  // The library factory is registered first but with the lower number, so the expected result
  // shows that the number decides and not the order of registration.
  manager.registerFactory(new qOrvexCLILoadableModuleFactory, 0);
  manager.registerFactory(new qOrvexCLIExecutableModuleFactory, 1);
  manager.setSearchPaths({ this->Folder->path() });
  manager.registerModules();
  // The shared name is listed once, not once for each factory.
  QCOMPARE(manager.registeredModuleNames(), QStringList{ "TestInvert" });
  auto* module = qobject_cast<qOrvexCLIModule*>(manager.instantiateModule("TestInvert"));
  QVERIFY(module);
  QCOMPARE(module->title(), QString("Executable Invert"));
  QCOMPARE(module->moduleType(), QString("CommandLineModule"));
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // Declared before the application and therefore destroyed after it, so the home folder exists
  // for as long as the application does. The variable and the attribute below are set before the
  // application is constructed, so that they already hold while it starts.
  QTemporaryDir home;
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexCoreApplication app(argc, argv);
  qOrvexCLIModuleFactoriesTest test;
  // qExec() returns the number of failed tests, so the program exits with 0 when all of them pass.
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexCLIModuleFactoriesTest.moc"
