/*
 * Follows the factory templates from file to object: a file is offered, becomes an item under a
 * key, and the item's object is made on demand and deleted on request or with the factory. The
 * small items in the unnamed namespace name their object after what they read, so a test can tell
 * from objectName() that the right source was used. initTestCase() fills two temporary folders
 * once, before the other slots run; the later slots leave those files unchanged. The plug-in and
 * library tests take their binaries from the macros CTK_FACTORY_TEST_PLUGIN and
 * CTK_FACTORY_TEST_LIBRARY.
 */
#include "ctkAbstractLibraryFactory.h"
#include "ctkAbstractPluginFactory.h"
#include "ctkAbstractQObjectFactory.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// True only when the whole content was accepted: write() returns the number of bytes taken, or -1
// on an error. Empty content passes with 0 == 0. The QFile destructor closes the file before the
// caller goes on.
bool writeFile(const QString& path, const QByteArray& content)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

/// Makes a QObject named after the file's content; empty files make nothing.
class TextItem : public ctkAbstractFactoryFileBasedItem<QObject>
{
public:
  // Runs at registration and again before the object is first made, so it only checks access. An
  // empty file therefore registers and fails later, in instanciator().
  bool load() override { return QFileInfo(this->path()).isReadable(); }
  QObject* instanciator() override
  {
    QFile file(this->path());
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
    {
      // The item clears its old messages before it calls instanciator(), so this one is still
      // there when the factory prints the errors.
      this->appendInstantiateErrorString("empty file " + this->path());
      return nullptr;
    }
    // Made without a parent, because the item keeps the pointer and deletes the object in
    // uninstantiate().
    QObject* object = new QObject;
    object->setObjectName(QString::fromUtf8(file.readAll()));
    return object;
  }
};

class TextFactory : public ctkAbstractFileBasedFactory<QObject>
{
protected:
  // The new item has no path yet. TextItem::load() reads path(), so the path has to be set before
  // registerItem() loads the item.
  ItemType* createFactoryFileBasedItem() override { return new TextItem; }
};

/// Names its object after the library's description and entry point result.
class DescribedItem : public ctkFactoryLibraryItem<QObject>
{
public:
  QObject* instanciator() override
  {
    auto description = static_cast<const char*>(this->symbolAddress("XMLModuleDescription"));
    // A function pointer needs reinterpret_cast; static_cast does not convert from a data pointer
    // to a function pointer.
    auto entryPoint =
      reinterpret_cast<int (*)(int, char**)>(this->symbolAddress("ModuleEntryPoint"));
    // "NotExported" is never passed to setSymbols(), so its address has to be null. An address for
    // it would make the object null and fail the test.
    if (!description || !entryPoint || this->symbolAddress("NotExported"))
    {
      return nullptr;
    }
    QObject* object = new QObject;
    // The test library returns argc + 40 and ignores argv, so 2 and a null argv give 42 at the end
    // of the name.
    object->setObjectName(QString("%1 %2").arg(description).arg(entryPoint(2, nullptr)));
    return object;
  }
};

class DescribedLibraryFactory : public ctkAbstractLibraryFactory<QObject>
{
protected:
  ItemType* createFactoryFileBasedItem() override { return new DescribedItem; }
};
} // namespace

// Q_OBJECT gives the class a meta-object of its own, which the qobject_cast in
// qobjectFactoryKeysByClassName() relies on.
class ctkFactoryTestModule : public QObject
{
  Q_OBJECT
};

class ctkFactoryTestModuleFactory : public ctkAbstractQObjectFactory<QObject>
{
public:
  QString objectNameToKey(const QString& objectName) override
  {
    // Works on a copy, since remove() changes the string in place: "ctkFactoryTestModule" becomes
    // "Module".
    return QString(objectName).remove("ctkFactoryTest");
  }
};

// QtTest calls initTestCase() first and then the other private slots in the order of their
// declaration.
class ctkFactoryTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void registersFilesOfFolders();
  void instantiatesOnceAndUninstantiates();
  void reportsFailedInstantiation();
  void pluginFactoryLoadsARealPlugin();
  void pluginFactoryRefusesBrokenLibraries();
  void libraryFactoryResolvesMandatorySymbols();
  void qobjectFactoryKeysByClassName();

private:
  // Both folders are deleted with the test object, so they last through all slots.
  QTemporaryDir Dir;
  QTemporaryDir Outside;
};

void ctkFactoryTest::initTestCase()
{
  // Folder: two files keyed "Beta", a hidden file, a sub-folder and a link
  // to a file elsewhere.
  QVERIFY(writeFile(this->Dir.filePath("Alpha.py"), "alpha"));
  QVERIFY(writeFile(this->Dir.filePath("Beta.txt"), "beta"));
  // The key ends at the first dot, not the last, which makes this file compete with Beta.txt.
  QVERIFY(writeFile(this->Dir.filePath("Beta.v2.txt"), "beta 2"));
  QVERIFY(writeFile(this->Dir.filePath(".Hidden.txt"), "hidden"));
  QVERIFY(writeFile(this->Dir.filePath("Empty.txt"), ""));
  QVERIFY(QDir(this->Dir.path()).mkdir("sub"));
  QVERIFY(writeFile(this->Dir.filePath("sub/Gamma.txt"), "gamma"));
  QVERIFY(writeFile(this->Outside.filePath("Delta.txt"), "delta"));
  // The first argument is the existing target, the second the name of the new link.
  QVERIFY(QFile::link(this->Outside.filePath("Delta.txt"), this->Dir.filePath("Link.txt")));
}

void ctkFactoryTest::registersFilesOfFolders()
{
  TextFactory factory;
  factory.registerAllFileItems({ this->Dir.path() });
  // The link is keyed by its target, "Delta" and not "Link". The hidden file and the one in the
  // sub-folder are left out, and the order is that of the sorted QMap.
  QCOMPARE(factory.itemKeys(), QStringList({ "Alpha", "Beta", "Delta", "Empty" }));
  QCOMPARE(factory.path("Beta"), QDir(this->Dir.path()).filePath("Beta.txt"));
  // Canonical paths on both sides, so the check holds whether path() gives the link or its target.
  QCOMPARE(QFileInfo(factory.path("Delta")).canonicalFilePath(),
           QFileInfo(this->Outside.filePath("Delta.txt")).canonicalFilePath());
  QCOMPARE(factory.path("Unknown"), QString());

  // A single file can be offered too; a taken key refuses it, with a report
  // when verbose, and the earlier item stays.
  QCOMPARE(factory.registerFileItem(QFileInfo(this->Dir.filePath("sub/Gamma.txt"))),
           QString("Gamma"));
  // registerItem() reports a refused key only when verbose. ignoreMessage() also demands the
  // message: the test fails if it does not come.
  factory.setVerbose(true);
  QTest::ignoreMessage(QtDebugMsg,
                       QRegularExpression("Failed to register \"Beta\" : the key is already"));
  QCOMPARE(factory.registerFileItem(QFileInfo(this->Dir.filePath("Beta.v2.txt"))), QString());
  QCOMPARE(factory.path("Beta"), QDir(this->Dir.path()).filePath("Beta.txt"));
}

void ctkFactoryTest::instantiatesOnceAndUninstantiates()
{
  // A QPointer turns null when its object is deleted. It is declared outside the block so that it
  // outlives the factory and can show the deletion.
  QPointer<QObject> first;
  {
    TextFactory factory;
    factory.registerAllFileItems({ this->Dir.path() });
    QCOMPARE(factory.instance("Alpha"), nullptr);
    first = factory.instantiate("Alpha");
    QVERIFY(first);
    QCOMPARE(first->objectName(), QString("alpha"));
    QCOMPARE(factory.instantiate("Alpha"), first.data());
    QCOMPARE(factory.instance("Alpha"), first.data());

    factory.uninstantiate("Alpha");
    QVERIFY(first.isNull());
    QCOMPARE(factory.instance("Alpha"), nullptr);
    // The item stays registered after uninstantiate(), so the same key can make a new object.
    first = factory.instantiate("Alpha");
    QVERIFY(first);
    QCOMPARE(factory.instantiate("Unknown"), nullptr);
  }
  // The factory deletes what it made.
  QVERIFY(first.isNull());
}

void ctkFactoryTest::reportsFailedInstantiation()
{
  TextFactory factory;
  factory.registerAllFileItems({ this->Dir.path() });
  // Both messages come without verbose, first the item's own errors and then the general one. The
  // quotes are those qDebug() puts around a QString.
  QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Errors while instantiating \"Empty\" : .*"
                                                      "empty file .*Empty.txt"));
  QTest::ignoreMessage(QtDebugMsg, QRegularExpression("\"Empty\" is not available"));
  QCOMPARE(factory.instantiate("Empty"), nullptr);
}

void ctkFactoryTest::pluginFactoryLoadsARealPlugin()
{
  QTemporaryDir folder;
  const QString pluginPath = folder.filePath("libctkFactoryTestPlugin.so");
  QVERIFY(QFile::copy(CTK_FACTORY_TEST_PLUGIN, pluginPath));
  QVERIFY(writeFile(folder.filePath("notes.txt"), "not a library"));

  // The current directory belongs to the whole process, so registering plug-ins has to leave it as
  // it was.
  const QString currentDir = QDir::currentPath();
  ctkAbstractPluginFactory<QObject> factory;
  factory.registerAllFileItems({ folder.path() });
  // The key keeps the "lib" prefix and loses the suffix; notes.txt gets no item.
  QCOMPARE(factory.itemKeys(), QStringList{ "libctkFactoryTestPlugin" });
  QCOMPARE(QDir::currentPath(), currentDir);

  QPointer<QObject> root = factory.instantiate("libctkFactoryTestPlugin");
  QVERIFY(root);
  QCOMPARE(root->property("greeting").toString(), QString("Hello from the plug-in"));
  const int serial = root->property("serial").toInt();

  // The plug-in stays loaded; instantiating again makes a new root object.
  factory.uninstantiate("libctkFactoryTestPlugin");
  QVERIFY(root.isNull());
  root = factory.instantiate("libctkFactoryTestPlugin");
  QVERIFY(root);
  // The serial comes from a static counter inside the plug-in. Had the library been unloaded in
  // between, the counter would start from 0 again and the serial would not be one higher.
  QCOMPARE(root->property("serial").toInt(), serial + 1);
}

void ctkFactoryTest::pluginFactoryRefusesBrokenLibraries()
{
  QTemporaryDir folder;
  const QString broken = folder.filePath("libBroken.so");
  QVERIFY(writeFile(broken, "this is no shared library"));
  ctkAbstractPluginFactory<QObject> factory;
  // The text file passes isValidFile() thanks to its name, so the refusal below has to come from
  // load() during registration.
  QVERIFY(factory.isValidFile(QFileInfo(broken)));
  factory.setVerbose(true);
  QTest::ignoreMessage(QtDebugMsg,
                       QRegularExpression("Failed to load \"libBroken\" : .*libBroken"));
  QCOMPARE(factory.registerFileItem(QFileInfo(broken)), QString());
  QVERIFY(factory.itemKeys().isEmpty());
}

void ctkFactoryTest::libraryFactoryResolvesMandatorySymbols()
{
  DescribedLibraryFactory factory;
  // Set before registering, because registration already loads the library and resolves these
  // names.
  factory.setSymbols({ "XMLModuleDescription", "ModuleEntryPoint" });
  QCOMPARE(factory.registerFileItem(QFileInfo(CTK_FACTORY_TEST_LIBRARY)),
           QString("libctkFactoryTestLibrary"));
  QObject* module = factory.instantiate("libctkFactoryTestLibrary");
  QVERIFY(module);
  QCOMPARE(module->objectName(), QString("<executable><title>Test</title></executable> 42"));

  // One name resolves and the other does not: a single missing symbol is enough to refuse the
  // library.
  DescribedLibraryFactory strict;
  strict.setSymbols({ "XMLModuleDescription", "Missing" });
  strict.setVerbose(true);
  QTest::ignoreMessage(QtDebugMsg,
                       QRegularExpression("Failed to load .*Failed to resolve mandatory symbol "
                                          "'Missing'"));
  QCOMPARE(strict.registerFileItem(QFileInfo(CTK_FACTORY_TEST_LIBRARY)), QString());
}

void ctkFactoryTest::qobjectFactoryKeysByClassName()
{
  ctkFactoryTestModuleFactory factory;
  QString key;
  // The key is an output argument, filled in by the registration.
  QVERIFY(factory.registerQObject<ctkFactoryTestModule>(key));
  QCOMPARE(key, QString("Module"));
  QString again;
  // The same class gives the same key "Module", which is taken, so the first item stays and the
  // list does not grow.
  QVERIFY(!factory.registerQObject<ctkFactoryTestModule>(again));
  QCOMPARE(factory.itemKeys(), QStringList{ "Module" });

  QObject* module = factory.instantiate("Module");
  QVERIFY(qobject_cast<ctkFactoryTestModule*>(module));
  // The factory deletes this object itself. A parent could delete it first and leave the item with
  // a dangling pointer.
  QCOMPARE(module->parent(), nullptr);
}

QTEST_GUILESS_MAIN(ctkFactoryTest)
#include "ctkFactoryTest.moc"
