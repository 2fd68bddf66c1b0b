/*
 * Exercises the scripted file reader and writer end to end: two small Python modules are written
 * to a temporary directory and loaded once, then compiled readers and writers are bound to their
 * classes by path. One module does real work through the IO manager and the scene, while the other
 * returns canned values so that wrong types, missing methods and exceptions can be tried row by
 * row. The tests share one interpreter, one scene and one IO manager, so they take out the nodes
 * they add and set the canned results before binding a reader or writer. Python output and logged
 * warnings are captured and compared exactly in many of the checks.
 */
#include "qOrvexCoreApplication.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexCorePythonManager.h"
#include "qOrvexScriptedFileReader.h"
#include "qOrvexScriptedFileWriter.h"
#include "qOrvexScriptedUtils.h"
#include "qOrvexStandardErrorCapture.h"

#include "halvaneWarningCollector.h"

#include <vtkCollection.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoScene.h>
#include <vtkNew.h>

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Python.h after the Qt headers (it redefines Qt's `slots`).
#include "PythonQtPythonInclude.h"

namespace
{
// A module with a reader and a writer of ".sample" text files: the file's text becomes an
// attribute of a model node named after the file, and goes back to a file when written.
const char* const SampleSource = R"(
import __main__, os

def _scene():
    return __main__._qOrvexCoreApplicationInstance.kivoScene()

class SampleFileReader:
    def __init__(self, parent):
        self.parent = parent
    def description(self):
        return 'Sample text'
    def fileType(self):
        return 'SampleFile'
    def extensions(self):
        return ['Sample text (*.sample)']
    def canLoadFileConfidence(self, fileName):
        return 0.75 if fileName.endswith('.sample') else 0.0
    def load(self, properties):
        fileName = properties['fileName']
        with open(fileName) as f:
            text = f.read()
        node = _scene().AddNewNodeByClass('vtkKivoModelNode')
        node.SetName(os.path.splitext(os.path.basename(fileName))[0])
        node.SetAttribute('sample.text', text)
        self.parent.loadedNodes = [node.GetID()]
        return True

class SampleFileWriter:
    def __init__(self, parent):
        self.parent = parent
    def description(self):
        return 'Sample text'
    def fileType(self):
        return 'SampleFile'
    def canWriteObject(self, node):
        return node.IsA('vtkKivoModelNode') and node.GetAttribute('sample.text') is not None
    def canWriteObjectConfidence(self, node):
        return 0.75 if self.canWriteObject(node) else 0.0
    def extensions(self, node):
        return ['Sample text (.sample)']
    def write(self, properties):
        node = _scene().GetNodeByID(properties['nodeID'])
        with open(properties['fileName'], 'w') as f:
            f.write(node.GetAttribute('sample.text'))
        self.parent.writtenNodes = [node.GetID()]
        return True
)";

// Reader and writer classes whose methods exist and return what the test puts in RESULTS
// before the class is instantiated: a value, or an exception instance to raise.
const char* const FallbackSource = R"(
RESULTS = {}

class _Configurable:
    def __init__(self, parent):
        self.parent = parent
        self.results = dict(RESULTS)
    def __getattr__(self, name):
        if name not in self.results:
            raise AttributeError(name)
        value = self.results[name]
        def method(*args):
            if isinstance(value, Exception):
                raise value
            return value
        return method

class FallbackFileReader(_Configurable):
    pass

class FallbackFileWriter(_Configurable):
    pass
)";
} // namespace

// Qt Test runs the private slots in declaration order, with initTestCase() first; if that fails,
// the remaining tests are skipped. A slot ending in _data fills the table for the slot of the same
// name, which then runs once per row.
class qOrvexScriptedFileReaderWriterTest : public QObject
{
  Q_OBJECT

  qOrvexCorePythonManager* Manager = nullptr;
  // Holds the modules and data files; it is deleted with the test object, so paths into it are
  // valid for the whole run.
  QTemporaryDir Dir;
  // Set once in initTestCase(). Tests pass these paths to setPythonSource(), which derives the
  // class name from the file name when none is given.
  QString SamplePath;
  QString FallbackPath;

  // Runs code in the embedded interpreter and returns false if it raised. The flag is reset first
  // because it stays set after an error, and an earlier failure would otherwise be counted against
  // this code.
  bool run(const QString& code)
  {
    this->Manager->resetErrorFlag();
    this->Manager->executeString(code);
    return !this->Manager->pythonErrorOccured();
  }
  // Creates or overwrites a file in the temporary directory and returns its path, or a null string
  // if it can't be opened. The content reaches the disk when the local QFile is destroyed on
  // return, so callers can read the file straight away.
  QString writeFile(const QString& name, const QByteArray& content)
  {
    QFile file(this->Dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
    {
      return QString();
    }
    file.write(content);
    return file.fileName();
  }
  /// Loads \a path as the module \a moduleName, as a scripted module does.
  bool loadModule(const QString& moduleName, const QString& path)
  {
    // PyDict_New() returns a new reference, which setNewRef() takes over, so the dictionary is
    // released at the end of the function. The globals passed below are a borrowed reference to
    // the dictionary of __main__ and must not be released.
    PythonQtObjectPtr locals;
    locals.setNewRef(PyDict_New());
    return qOrvexScriptedUtils::loadSourceAsModule(
      moduleName, path, PyModule_GetDict(PyImport_AddModule("__main__")), locals);
  }
  qOrvexCoreIOManager* ioManager() const
  {
    return qOrvexCoreApplication::application()->coreIOManager();
  }

private Q_SLOTS:
  void initTestCase();
  void sampleModuleReadsAndWritesThroughTheIOManager();
  void classNames_data();
  void classNames();
  void missingClassIsReportedAtOnce_data();
  void missingClassIsReportedAtOnce();
  void resultsOfTheWrongTypeFallBack_data();
  void resultsOfTheWrongTypeFallBack();
  void nodesOfAnEarlierCallAreNotReported();
  void pythonInstanceGoesWithTheReader();
};

// The Python manager has to be installed and initialized before a module can be loaded. Both
// modules are loaded here because the tests look their classes up in modules that are already
// imported.
void qOrvexScriptedFileReaderWriterTest::initTestCase()
{
  this->Manager = new qOrvexCorePythonManager;
  qOrvexCoreApplication::application()->setCorePythonManager(this->Manager);
  QVERIFY(this->Manager->initialize());
  QVERIFY(this->ioManager());
  this->SamplePath = this->writeFile("Sample.py", SampleSource);
  QVERIFY(this->loadModule("Sample", this->SamplePath));
  this->FallbackPath = this->writeFile("Fallback.py", FallbackSource);
  QVERIFY(this->loadModule("Fallback", this->FallbackPath));
}

// Takes one file through the whole cycle: registered reader, node in the scene, registered writer,
// and a new file with the same bytes.
void qOrvexScriptedFileReaderWriterTest::sampleModuleReadsAndWritesThroughTheIOManager()
{
  // Registered the way a scripted module registers its IO.
  QObject module;
  // Both objects get the local module as their parent, so they live no longer than this test.
  auto* writer = new qOrvexScriptedFileWriter(&module);
  // With an empty class name the name comes from the file: Sample.py gives SampleFileWriter here
  // and SampleFileReader for the reader below.
  QVERIFY(writer->setPythonSource(this->SamplePath, QString(), true));
  QCOMPARE(writer->pythonSource(), this->SamplePath);
  this->ioManager()->registerIO(writer);
  auto* reader = new qOrvexScriptedFileReader(&module);
  QVERIFY(reader->setPythonSource(this->SamplePath, QString(), true));
  this->ioManager()->registerIO(reader);

  const QString file = this->writeFile("notes.sample", "first line\nsecond line\n");
  // Its ending matches neither the Python confidence test nor the "*.sample" filter, so it serves
  // as the file to be refused.
  const QString other = this->writeFile("notes.txt", "text");
  QCOMPARE(reader->description(), QString("Sample text"));
  QCOMPARE(reader->fileType(), QString("SampleFile"));
  QCOMPARE(reader->extensions(), QStringList{ "Sample text (*.sample)" });
  QCOMPARE(reader->canLoadFileConfidence(file), 0.75);
  // No canLoadFile in Python: the name filters from Python decide.
  QVERIFY(reader->canLoadFile(file));
  // The filter "*.sample" doesn't match notes.txt, so the fallback to name filters can also say
  // no.
  QVERIFY(!reader->canLoadFile(other));
  QCOMPARE(this->ioManager()->fileType(file), QString("SampleFile"));
  QVERIFY(this->ioManager()->fileDescriptions(file).contains("Sample text"));

  // The spy must exist before loadNodes() is called, as it records only signals emitted after its
  // construction.
  QSignalSpy loadedSpy(this->ioManager(), SIGNAL(newFileLoaded(QVariantMap)));
  vtkNew<vtkCollection> loaded;
  qOrvexIO::IOProperties properties;
  properties["fileName"] = file;
  QVERIFY(this->ioManager()->loadNodes("SampleFile", properties, loaded));
  QCOMPARE(loaded->GetNumberOfItems(), 1);
  auto* node = vtkKivoModelNode::SafeDownCast(loaded->GetItemAsObject(0));
  QVERIFY(node);
  // The Python load() strips directory and ending from the file name: ".../notes.sample" becomes
  // "notes".
  QCOMPARE(QString(node->GetName()), QString("notes"));
  QCOMPARE(QString(node->GetAttribute("sample.text")), QString("first line\nsecond line\n"));
  // The ID was assigned from Python through self.parent.loadedNodes, so this shows that the Python
  // object's parent is this very reader.
  QCOMPARE(reader->loadedNodes(), QStringList{ node->GetID() });
  QCOMPARE(loadedSpy.count(), 1);
  // The first index picks the emission and the second its argument, the property map. The manager
  // adds the IDs of the loaded nodes to it under "nodeIDs".
  QCOMPARE(loadedSpy.at(0).at(0).toMap().value("nodeIDs").toStringList(),
           QStringList{ node->GetID() });

  // The node reaches Python as a model node, so the writer accepts it.
  QVERIFY(writer->canWriteObject(node));
  QCOMPARE(writer->canWriteObjectConfidence(node), 0.75);
  // The scene is not a vtkKivoModelNode, so the Python "and" stops at IsA() and GetAttribute() is
  // not called on it.
  QVERIFY(!writer->canWriteObject(qOrvexCoreApplication::application()->kivoScene()));
  QCOMPARE(writer->extensions(node), QStringList{ "Sample text (.sample)" });
  QCOMPARE(this->ioManager()->fileWriterFileType(node), QString("SampleFile"));
  const QString written = this->Dir.filePath("copy.sample");
  qOrvexIO::IOProperties writeProperties;
  // The Python write() finds its node by this ID in the application's scene, so the node must
  // still be in the scene when saveNodes() is called.
  writeProperties["nodeID"] = node->GetID();
  writeProperties["fileName"] = written;
  QVERIFY(this->ioManager()->saveNodes("SampleFile", writeProperties));
  QCOMPARE(writer->writtenNodes(), QStringList{ node->GetID() });
  QFile copy(written);
  QVERIFY(copy.open(QIODevice::ReadOnly));
  QCOMPARE(copy.readAll(), QByteArray("first line\nsecond line\n"));

  // The scene outlives this test, so the node is taken out for the tests that follow. Until the
  // end of the function the collection still holds a reference to it.
  qOrvexCoreApplication::application()->kivoScene()->RemoveNode(node);
}

// Each row gives a path, the module that holds the classes, an optional class name, whether
// setPythonSource() should succeed, and the description that tells which class was picked.
void qOrvexScriptedFileReaderWriterTest::classNames_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QString>("moduleName");
  QTest::addColumn<QString>("className");
  QTest::addColumn<bool>("found");
  QTest::addColumn<QString>("description");

  QTest::newRow("module name with the suffix") << "Sample.py"
                                               << "Sample" << QString() << true << "Sample text";
  // The suffix is not added twice: the class is NamedFileReader, not NamedFileReaderFileReader.
  QTest::newRow("file already named after the class")
    << "NamedFileReader.py"
    << "NamedFileReader" << QString() << true << "NamedFileReader";
  // Only the part before the first dot counts, so "dotted.part.py" leads to "dotted" plus
  // "FileReader", looked up in the module "dotted".
  QTest::newRow("module name up to the first dot")
    << "dotted.part.py"
    << "dotted" << QString() << true << "dottedFileReader";
  // No suffix is added to a name given by the caller: the class found is Explicit, not
  // ExplicitFileReader.
  QTest::newRow("explicit class name taken as given") << "Named.py"
                                                      << "Named"
                                                      << "Explicit" << true << "Explicit";
  // No such file is written; the row is expected to pass because the module Sample is already
  // loaded.
  QTest::newRow("compiled file") << "Sample.pyc"
                                 << "Sample" << QString() << true << "Sample text";
  // The class does exist in the loaded module, so only the ending can cause the refusal. The
  // comparison of endings is case-sensitive.
  QTest::newRow("upper-case ending refused")
    << "NamedFileReader.PY"
    << "NamedFileReader" << QString() << false << QString();
  QTest::newRow("no Python ending refused") << "NamedFileReader.txt"
                                            << "NamedFileReader" << QString() << false << QString();
}

// Checks which class a path and an optional class name lead to, and that neither success nor
// refusal prints or logs anything.
void qOrvexScriptedFileReaderWriterTest::classNames()
{
  QFETCH(QString, fileName);
  QFETCH(QString, moduleName);
  QFETCH(QString, className);
  QFETCH(bool, found);
  QFETCH(QString, description);

  // Each class describes itself with its own name.
  const QByteArray classes = "class NamedFileReader:\n"
                             "  def __init__(self, parent): pass\n"
                             "  def description(self): return 'NamedFileReader'\n"
                             "class dottedFileReader(NamedFileReader):\n"
                             "  def description(self): return 'dottedFileReader'\n"
                             "class Explicit(NamedFileReader):\n"
                             "  def description(self): return 'Explicit'\n";
  // For the modules other than Sample this path is not created on disk. The classes are loaded
  // from "<module>_classes.py" instead, so a class can only be found through the loaded module.
  const QString path = this->Dir.filePath(fileName);
  // Sample was loaded in initTestCase(); loading these classes under that name would interfere
  // with the module the other tests use.
  if (moduleName != "Sample")
  {
    QVERIFY(this->loadModule(moduleName, this->writeFile(moduleName + "_classes.py", classes)));
  }

  qOrvexStandardErrorCapture errors;
  halvaneWarningCollector warnings;
  qOrvexScriptedFileReader reader;
  QCOMPARE(reader.setPythonSource(path, className, false), found);
  // A refused path is not stored: the reader stays without a source and describes itself with an
  // empty string.
  QCOMPARE(reader.pythonSource(), found ? path : QString());
  QCOMPARE(reader.description(), description);
  QCOMPARE(errors.text(), QString());
  QCOMPARE(warnings.warnings(), QStringList());
}

// The %1 in each expected message is replaced by the path of the fallback module in the test. An
// empty message means that nothing may be printed.
void qOrvexScriptedFileReaderWriterTest::missingClassIsReportedAtOnce_data()
{
  QTest::addColumn<bool>("writer");
  QTest::addColumn<bool>("missingClassIsExpected");
  QTest::addColumn<QString>("printed");

  QTest::newRow("reader") << false << false
                          << "RuntimeError: qOrvexScriptedFileReader::setPythonSource - Failed "
                             "to load scripted file Reader: class FallbackFileReaderMissing was "
                             "not found in file %1";
  QTest::newRow("writer") << true << false
                          << "RuntimeError: qOrvexScriptedFileWriter::setPythonSource - Failed "
                             "to load scripted file writer: class FallbackFileReaderMissing was "
                             "not found in file %1";
  // With missingClassIsExpected set, setPythonSource() still returns false but leaves no error,
  // which suits a module that may have no writer.
  QTest::newRow("writer expected to be missing") << true << true << QString();
}

// A missing class must be printed and cleared inside setPythonSource(). A Python exception left
// pending would surface later, in unrelated code.
void qOrvexScriptedFileReaderWriterTest::missingClassIsReportedAtOnce()
{
  QFETCH(bool, writer);
  QFETCH(bool, missingClassIsExpected);
  QFETCH(QString, printed);

  qOrvexScriptedFileReader reader;
  qOrvexScriptedFileWriter fileWriter;
  // The error flag is shared by the tests, so it is cleared here to make the checks below concern
  // this call only.
  this->Manager->resetErrorFlag();
  qOrvexStandardErrorCapture errors;
  const bool set = writer
                     ? fileWriter.setPythonSource(this->FallbackPath, "FallbackFileReaderMissing",
                                                  missingClassIsExpected)
                     : reader.setPythonSource(this->FallbackPath, "FallbackFileReaderMissing",
                                              missingClassIsExpected);
  QVERIFY(!set);
  // Nothing is left pending for whatever Python code runs next.
  QVERIFY(!PyErr_Occurred());
  if (printed.isEmpty())
  {
    QCOMPARE(errors.text(), QString());
    QVERIFY(!this->Manager->pythonErrorOccured());
  }
  else
  {
    QVERIFY2(errors.text().contains(printed.arg(this->FallbackPath)), qPrintable(errors.text()));
    QVERIFY(this->Manager->pythonErrorOccured());
  }
  // A trivial statement must still run without error after the failed lookup.
  QVERIFY(this->run("assert True"));
}

// The results column is the text of a Python dictionary, operation names the call to make, and
// warning is the end of the expected log message. An empty warning means that nothing may be
// logged: a missing method or one that raises is not treated as a wrong type.
void qOrvexScriptedFileReaderWriterTest::resultsOfTheWrongTypeFallBack_data()
{
  QTest::addColumn<QString>("results");
  QTest::addColumn<QString>("operation");
  QTest::addColumn<QVariant>("expected");
  QTest::addColumn<QString>("warning");

  // These endings are compared character for character, including the space before the exclamation
  // mark, which differs between the reader's and the writer's boolean message.
  const QString string = "is expected to return a string !";
  const QString list = "is expected to return a string list !";
  const QString float_ = "is expected to return a float!";
  const QString readerBool = "is expected to return a boolean!";
  const QString writerBool = "is expected to return a boolean !";
  const QString extensions = "'extensions': ['F (*.fallback)']";

  QTest::newRow("description") << "{'description': 'Fallback'}"
                               << "description" << QVariant("Fallback") << QString();
  QTest::newRow("description missing") << "{}"
                                       << "description" << QVariant(QString()) << QString();
  QTest::newRow("description not a str")
    << "{'description': 5}"
    << "description" << QVariant(QString()) << "class, function 'description'  " + string;
  QTest::newRow("fileType not a str")
    << "{'fileType': ['x']}"
    << "fileType" << QVariant(QString()) << "class, function 'fileType'  " + string;
  // Reading stops at the integer 3: the two strings before it are kept, while 'C (*.c)' is dropped
  // although it is valid.
  QTest::newRow("extensions up to the first item that is not a str")
    << "{'extensions': ['A (*.a)', 'B (*.b)', 3, 'C (*.c)']}"
    << "extensions" << QVariant(QStringList{ "A (*.a)", "B (*.b)" })
    << "class, function 'extensions'  " + list;
  // A tuple is refused although it holds a string; only a real list is accepted.
  QTest::newRow("extensions not a list")
    << "{'extensions': ('A (*.a)',)}"
    << "extensions" << QVariant(QStringList()) << "class, function 'extensions'  " + list;
  QTest::newRow("extensions missing") << "{}"
                                      << "extensions" << QVariant(QStringList()) << QString();
  // The extensions are supplied on purpose: data.fallback matches them, so false shows that a
  // wrong type doesn't lead to the name filters, unlike a missing method in the next row.
  QTest::newRow("canLoadFile an int")
    << "{'canLoadFile': 1, " + extensions + "}"
    << "canLoadFile" << QVariant(false) << "class, function 'canLoadFile'  " + readerBool;
  QTest::newRow("canLoadFile missing uses the name filters")
    << "{" + extensions + "}"
    << "canLoadFile" << QVariant(true) << QString();
  // The integer 1 is not converted to 1.0. The result is 0.0, even though the name filters would
  // match this file.
  QTest::newRow("canLoadFileConfidence an int")
    << "{'canLoadFileConfidence': 1, " + extensions + "}"
    << "canLoadFileConfidence" << QVariant(0.0)
    << "class, function 'canLoadFileConfidence'  " + float_;
  QTest::newRow("canLoadFileConfidence a float")
    << "{'canLoadFileConfidence': 0.75}"
    << "canLoadFileConfidence" << QVariant(0.75) << QString();
  // An exception counts as a missing method, so the confidence comes from the matching name
  // filter, 0.59, instead of the 0.0 given for a wrong type.
  QTest::newRow("canLoadFileConfidence raises uses the name filters")
    << "{'canLoadFileConfidence': ValueError('no'), " + extensions + "}"
    << "canLoadFileConfidence" << QVariant(0.59) << QString();
  QTest::newRow("load not a bool")
    << "{'load': 'yes'}"
    << "load" << QVariant(false) << "class, function 'load'  " + readerBool;
  QTest::newRow("load missing") << "{}"
                                << "load" << QVariant(false) << QString();

  QTest::newRow("writer description not a str")
    << "{'description': None}"
    << "writer description" << QVariant(QString()) << "class, function 'description'  " + string;
  QTest::newRow("canWriteObject an int")
    << "{'canWriteObject': 1}"
    << "canWriteObject" << QVariant(false) << "class, function 'canWriteObject'  " + writerBool;
  QTest::newRow("canWriteObjectConfidence an int")
    << "{'canWriteObjectConfidence': 1}"
    << "canWriteObjectConfidence" << QVariant(0.0)
    << "class, function 'canWriteObjectConfidence'  " + float_;
  // Without a confidence method the writer turns the answer of canWriteObject() into a number:
  // True becomes 0.5.
  QTest::newRow("canWriteObjectConfidence missing asks canWriteObject")
    << "{'canWriteObject': True}"
    << "canWriteObjectConfidence" << QVariant(0.5) << QString();
  QTest::newRow("writer extensions up to the first item that is not a str")
    << "{'extensions': ['A (.a)', None]}"
    << "writer extensions" << QVariant(QStringList{ "A (.a)" })
    << "class, function 'extensions'  " + list;
  // The ending is written out here because this message is worded differently from the shared ones
  // above.
  QTest::newRow("write not a bool") << "{'write': 1}"
                                    << "write" << QVariant(false)
                                    << "class, function 'write'  is expected to return a "
                                       "string boolean !";
  QTest::newRow("write raises") << "{'write': OSError('disk full')}"
                                << "write" << QVariant(false) << QString();
}

// Runs one operation on a reader or writer whose Python methods return the row's values, then
// checks the result, the logged warning and the printed traceback.
void qOrvexScriptedFileReaderWriterTest::resultsOfTheWrongTypeFallBack()
{
  QFETCH(QString, results);
  QFETCH(QString, operation);
  QFETCH(QVariant, expected);
  QFETCH(QString, warning);

  // This must come before setPythonSource(), since the Python constructor copies RESULTS and later
  // changes don't reach an existing instance. The del only removes the name from __main__; the
  // module itself stays loaded.
  QVERIFY(this->run("import Fallback\nFallback.RESULTS = " + results + "\ndel Fallback\n"));
  qOrvexScriptedFileReader reader;
  qOrvexScriptedFileWriter writer;
  QVERIFY(reader.setPythonSource(this->FallbackPath, QString(), false));
  QVERIFY(writer.setPythonSource(this->FallbackPath, QString(), false));
  // The name matches the '*.fallback' filter used in the rows, so the fallback to name filters
  // gives a positive answer.
  const QString file = this->writeFile("data.fallback", "data");
  vtkNew<vtkKivoModelNode> node;

  // Collecting starts after the setup, so that only the operation under test can add warnings or
  // output.
  halvaneWarningCollector warnings;
  qOrvexStandardErrorCapture errors;
  // Stays invalid if no branch below matches, so a misspelled operation in the table fails the
  // comparison rather than passing unnoticed.
  QVariant actual;
  if (operation == "description")
  {
    actual = reader.description();
  }
  else if (operation == "fileType")
  {
    actual = reader.fileType();
  }
  else if (operation == "extensions")
  {
    actual = reader.extensions();
  }
  else if (operation == "canLoadFile")
  {
    actual = reader.canLoadFile(file);
  }
  else if (operation == "canLoadFileConfidence")
  {
    actual = reader.canLoadFileConfidence(file);
  }
  else if (operation == "load")
  {
    actual = reader.load({ { "fileName", file } });
  }
  else if (operation == "writer description")
  {
    actual = writer.description();
  }
  else if (operation == "canWriteObject")
  {
    actual = writer.canWriteObject(node);
  }
  else if (operation == "canWriteObjectConfidence")
  {
    actual = writer.canWriteObjectConfidence(node);
  }
  else if (operation == "writer extensions")
  {
    actual = writer.extensions(node);
  }
  else if (operation == "write")
  {
    // No node ID is needed, because the canned Python method ignores its arguments.
    actual = writer.write({ { "fileName", file } });
  }
  QCOMPARE(actual, expected);

  // Three tests are needed because the match is case-sensitive: "writer extensions" starts with
  // "writer", "canWriteObject" contains "Write", and plain "write" fits neither.
  const bool isWriter =
    operation.startsWith("writer") || operation.contains("Write") || operation == "write";
  QStringList expectedWarnings;
  if (!warning.isEmpty())
  {
    // For the row "fileType not a str" this gives the path in quotes, then - In
    // "FallbackFileReader" class, function 'fileType' and the ending for strings. The three values
    // are passed to a single arg() call, so a percent sign in the path is not taken for a
    // placeholder.
    expectedWarnings << QString("\"%1\"  - In \"%2\" %3")
                          .arg(this->FallbackPath,
                               isWriter ? "FallbackFileWriter" : "FallbackFileReader", warning);
  }
  QCOMPARE(warnings.warnings(), expectedWarnings);
  // A raising method prints its traceback and counts as missing.
  QCOMPARE(errors.text().contains("Traceback"), results.contains("Error("));
  QVERIFY(!PyErr_Occurred());
}

// The lists of loaded and written nodes describe the latest call only. They must be emptied before
// Python runs, since a method may return True without setting them.
void qOrvexScriptedFileReaderWriterTest::nodesOfAnEarlierCallAreNotReported()
{
  // The methods succeed but don't touch self.parent. The file type is needed too, as saveNodes()
  // is asked for "Fallback" below.
  QVERIFY(this->run("import Fallback\n"
                    "Fallback.RESULTS = {'load': True, 'write': True, 'fileType': 'Fallback', "
                    "'extensions': ['F (*.fallback)']}\n"
                    "del Fallback\n"));
  QObject module;
  auto* reader = new qOrvexScriptedFileReader(&module);
  auto* writer = new qOrvexScriptedFileWriter(&module);
  QVERIFY(reader->setPythonSource(this->FallbackPath, QString(), false));
  QVERIFY(writer->setPythonSource(this->FallbackPath, QString(), false));

  // A load that sets no nodes reports none, whatever the reader held before.
  reader->setLoadedNodes({ "vtkKivoModelNode1" });
  // The file doesn't exist, which doesn't matter here because the canned load() opens nothing.
  QVERIFY(reader->load({ { "fileName", "any.fallback" } }));
  QCOMPARE(reader->loadedNodes(), QStringList());
  writer->setWrittenNodes({ "vtkKivoModelNode1" });
  QVERIFY(writer->write({ { "fileName", "any.fallback" } }));
  QCOMPARE(writer->writtenNodes(), QStringList());

  // So the IO manager does not take an earlier node for a written one.
  this->ioManager()->registerIO(writer);
  vtkKivoScene* scene = qOrvexCoreApplication::application()->kivoScene();
  vtkNew<vtkKivoModelNode> node;
  scene->AddNode(node);
  // The stale entry is the very node about to be saved. If write() kept it, the manager would find
  // the node in the list and report success.
  writer->setWrittenNodes({ node->GetID() });
  // Must be set before the call that logs the message. It also acts as a check, since Qt Test
  // fails the test if the announced message doesn't appear.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("No nodes were saved"));
  QVERIFY(!this->ioManager()->saveNodes(
    "Fallback", { { "nodeID", node->GetID() }, { "fileName", this->Dir.filePath("x.fallback") } }));
  scene->RemoveNode(node);
}

// The compiled reader keeps its Python instance alive, and deleting the reader must release it. A
// weak reference observes this without prolonging the instance's life.
void qOrvexScriptedFileReaderWriterTest::pythonInstanceGoesWithTheReader()
{
  // Created on the heap without a parent because the moment of its deletion is what the test is
  // about.
  auto* reader = new qOrvexScriptedFileReader;
  QCOMPARE(reader->self(), nullptr);
  QVERIFY(reader->setPythonSource(this->SamplePath, QString(), true));
  // Puts the reader into __main__ under this name, where the code given to run() can see it. That
  // code deletes its own names again, so afterwards only the compiled reader keeps the instance
  // alive.
  this->Manager->addObjectToPythonMain("sampleReader", reader);
  // Python code holding the compiled reader reaches its Python implementation.
  QVERIFY(this->run("import weakref\n"
                    "implementation = sampleReader.self()\n"
                    "assert implementation.description() == 'Sample text'\n"
                    "assert implementation.parent.description() == 'Sample text'\n"
                    "instance = weakref.ref(implementation)\n"
                    "del implementation, sampleReader\n"
                    "assert instance() is not None\n"));
  delete reader;
  // The weak reference returns None only once the last strong reference is gone, so this fails if
  // anything besides the reader still holds the instance.
  QVERIFY(this->run("assert instance() is None\ndel instance, weakref\n"));
}

int main(int argc, char* argv[])
{
  // Declared before the application so that it is destroyed after it: the directory exists for as
  // long as the application does.
  QTemporaryDir home;
  // Set before the application is constructed, so the variable is already in the environment
  // during its startup.
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication app(argc, argv);
  qOrvexScriptedFileReaderWriterTest test;
  // The exit code is the number of failed tests, so 0 means success.
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexScriptedFileReaderWriterTest.moc"
