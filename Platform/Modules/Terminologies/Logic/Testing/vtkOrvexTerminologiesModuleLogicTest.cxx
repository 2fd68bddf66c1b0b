/*
 * Checks how the terminologies logic loads context files, looks up their items and turns entries
 * into text and back. Most tests write small JSON contexts into a temporary folder that is new for
 * each test run, load them into a logic of their own and compare the results as string lists.
 * Tables of rows feed the tests that come with a data function. Observers attached after the setup
 * count the events and messages of the step under test, because a lookup or a refused file must
 * leave the logic unmodified. One test reads the installed default contexts instead, and the last
 * one drives the logic from Python.
 */
#include "vtkOrvexTerminologiesModuleLogic.h"

#include "PythonQtPythonInclude.h"

#include "PythonQt.h"
#include "ctkAbstractPythonManager.h"
#include "vtkKivoTestingNodes.h"
#include "vtkOrvexApplicationLogic.h"
#include "vtkOrvexTerminologyCategory.h"
#include "vtkOrvexTerminologyEntry.h"
#include "vtkOrvexTerminologyType.h"

#include <vtkCallbackCommand.h>
#include <vtkNew.h>
#include <vtkStringArray.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

using CodeIdentifier = vtkOrvexTerminologiesModuleLogic::CodeIdentifier;

namespace
{
// A terminology with items of every shape: colours given or not, display labels, modifiers,
// one key the logic does not know, and codes that differ only by designator.
const char* const TestTerminology = R"({
  "@schema": "https://halvane.brenholt-clinic.org/schemas/segment-context-schema.json#",
  "SegmentationCategoryTypeContextName": "Test terminology",
  "contextVersion": "ignored",
  "SegmentationCodes": {
    "Category": [
      {
        "CodingSchemeDesignator": "SCT", "CodeValue": "C1", "CodeMeaning": "Organ",
        "showAnatomy": true,
        "Type": [
          { "CodingSchemeDesignator": "SCT", "CodeValue": "T1", "CodeMeaning": "Liver",
            "recommendedDisplayRGBValue": [200, 100, 80] },
          { "CodingSchemeDesignator": "SCT", "CodeValue": "T2", "CodeMeaning": "Hepatic vein",
            "recommendedDisplayRGBValue": [10, 20, 30], "displayLabel": "Liver vein" },
          { "CodingSchemeDesignator": "SCT", "CodeValue": "T3", "CodeMeaning": "Kidney",
            "Modifier": [
              { "CodingSchemeDesignator": "SCT", "CodeValue": "M1", "CodeMeaning": "Left",
                "recommendedDisplayRGBValue": [180, 90, 70], "displayLabel": "Left kidney" },
              { "CodingSchemeDesignator": "SCT", "CodeValue": "M2", "CodeMeaning": "Right" }
            ] },
          { "CodingSchemeDesignator": "DCM", "CodeValue": "T1", "CodeMeaning": "Lobe" }
        ]
      },
      {
        "CodingSchemeDesignator": "SCT", "CodeValue": "C2", "CodeMeaning": "Device",
        "Type": [ { "CodingSchemeDesignator": "SCT", "CodeValue": "T9", "CodeMeaning": "Needle" } ]
      }
    ]
  }
})";

// R1 has no modifiers and R2 has two. Their codes M1 and M2 are also those of the kidney modifiers
// in TestTerminology, so a modifier can only be told by the whole path that leads to it.
const char* const TestRegions = R"({
  "@schema": "https://halvane.brenholt-clinic.org/schemas/anatomic-context-schema.json#",
  "AnatomicContextName": "Test regions",
  "AnatomicCodes": {
    "AnatomicRegion": [
      { "CodingSchemeDesignator": "SCT", "CodeValue": "R1", "CodeMeaning": "Abdomen" },
      { "CodingSchemeDesignator": "SCT", "CodeValue": "R2", "CodeMeaning": "Arm",
        "Modifier": [
          { "CodingSchemeDesignator": "SCT", "CodeValue": "M1", "CodeMeaning": "Left" },
          { "CodingSchemeDesignator": "SCT", "CodeValue": "M2", "CodeMeaning": "Right" }
        ] }
    ]
  }
})";

// The spelling of the code triple in older published anatomic context files.
const char* const OlderRegions = R"({
  "AnatomicContextName": "Older regions",
  "AnatomicCodes": {
    "AnatomicRegion": [
      { "codingScheme": "SCT", "codeValue": "R7", "codeMeaning": "Leg",
        "Modifier": [ { "codingScheme": "SCT", "codeValue": "M1", "codeMeaning": "Left" } ] }
    ]
  }
})";

// The smallest terminology the tests load: one category C1 and no types. A second categoryMeaning
// makes two contexts of the same name distinguishable. Both texts go into the JSON unescaped, so
// they must not hold quotes or backslashes.
QByteArray NamedTerminology(const QByteArray& name, const QByteArray& categoryMeaning = "Organ")
{
  return "{\"SegmentationCategoryTypeContextName\": \"" + name +
         "\", \"SegmentationCodes\": {\"Category\": [{\"CodingSchemeDesignator\": \"SCT\", "
         "\"CodeValue\": \"C1\", \"CodeMeaning\": \"" +
         categoryMeaning + "\"}]}}";
}

// Returns the path so that a call can stand inside a load call. The folder must exist already. The
// file is closed when the function returns, so its content is complete before anything reads it.
QString WriteFile(const QString& path, const QByteArray& content)
{
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
  {
    // QVERIFY returns without a value and so cannot be used in a function that returns a path;
    // qFatal ends the whole test program instead.
    qFatal("cannot write %s", qPrintable(path));
  }
  return path;
}

std::string Utf8(const QString& text)
{
  return text.toUtf8().toStdString();
}

// String lists let QCOMPARE report the first item that differs, in readable form.
QStringList ToStrings(const std::vector<std::string>& values)
{
  QStringList strings;
  for (const std::string& value : values)
  {
    strings << QString::fromStdString(value);
  }
  return strings;
}

QStringList ToStrings(const std::vector<CodeIdentifier>& ids)
{
  QStringList strings;
  for (const CodeIdentifier& id : ids)
  {
    // All three parts go into the string, for example "SCT^T1^Liver", so a comparison also notices
    // a wrong designator or meaning and not just a wrong code value.
    strings << QString::fromUtf8(
      (id.CodingSchemeDesignator + "^" + id.CodeValue + "^" + id.CodeMeaning).c_str());
  }
  return strings;
}

/// "SCT:T1" -> the identifier, with a meaning that matching must ignore.
CodeIdentifier Id(const QString& code)
{
  // The value function of the list gives an empty string for a part that is not there, so a code
  // without a colon becomes a designator with an empty code value.
  const QStringList parts = code.split(':');
  return CodeIdentifier(Utf8(parts.value(0)), Utf8(parts.value(1)), "any meaning");
}

// A null pointer becomes a null QString. Qt treats null and empty strings as equal, so an unset
// field matches an expected "" in the comparisons.
QString Text(const char* text)
{
  return text ? QString::fromUtf8(text) : QString();
}

/// Every field an entry can hold after a round trip, in order.
QStringList Fields(vtkOrvexTerminologyEntry* entry)
{
  // The list has 17 values: the context name at 0, the category at 1 to 3, the type at 4 to 6, its
  // modifier at 7 to 9, the anatomic context name at 10, the region at 11 to 13 and its modifier
  // at 14 to 16. The data functions change single fields by these indexes. Colours, labels and
  // flags are left out, as the text form does not carry them.
  QStringList fields{ Text(entry->GetTerminologyContextName()) };
  vtkOrvexTerminologyCategory* category = entry->GetCategoryObject();
  fields << Text(category->GetCodingSchemeDesignator()) << Text(category->GetCodeValue())
         << Text(category->GetCodeMeaning());
  for (vtkOrvexTerminologyType* type : { entry->GetTypeObject(), entry->GetTypeModifierObject() })
  {
    fields << Text(type->GetCodingSchemeDesignator()) << Text(type->GetCodeValue())
           << Text(type->GetCodeMeaning());
  }
  fields << Text(entry->GetAnatomicContextName());
  for (vtkOrvexTerminologyType* type :
       { entry->GetAnatomicRegionObject(), entry->GetAnatomicRegionModifierObject() })
  {
    fields << Text(type->GetCodingSchemeDesignator()) << Text(type->GetCodeValue())
           << Text(type->GetCodeMeaning());
  }
  return fields;
}

// Turns an empty string into null, which stands for an unset field. The pointer refers to the
// characters of the argument, so with a temporary, as in SetFields, it is valid only until the end
// of the calling statement.
const char* NullIfEmpty(const std::string& text)
{
  return text.empty() ? nullptr : text.c_str();
}

/// Fills an entry from the 17 values of Fields.
void SetFields(vtkOrvexTerminologyEntry* entry, const QStringList& fields)
{
  int i = 0;
  // Each call takes the following value, so the order of the statements below must match the order
  // in Fields. Past the end of a short list it gives empty strings.
  auto next = [&fields, &i]() { return Utf8(fields.value(i++)); };
  entry->SetTerminologyContextName(NullIfEmpty(next()));
  vtkOrvexTerminologyCategory* category = entry->GetCategoryObject();
  category->SetCodingSchemeDesignator(NullIfEmpty(next()));
  category->SetCodeValue(NullIfEmpty(next()));
  category->SetCodeMeaning(NullIfEmpty(next()));
  for (vtkOrvexTerminologyType* type :
       { entry->GetTypeObject(), entry->GetTypeModifierObject(), entry->GetAnatomicRegionObject(),
         entry->GetAnatomicRegionModifierObject() })
  {
    // The anatomic context name lies between the type modifier and the region in the list. It is
    // taken at the start of the third pass, when ten values (0 to 9) are used up and index 10 is
    // next.
    if (type == entry->GetAnatomicRegionObject())
    {
      entry->SetAnatomicContextName(NullIfEmpty(next()));
    }
    type->SetCodingSchemeDesignator(NullIfEmpty(next()));
    type->SetCodeValue(NullIfEmpty(next()));
    type->SetCodeMeaning(NullIfEmpty(next()));
  }
}

QStringList FullEntryFields()
{
  // These codes exist in TestTerminology and TestRegions: T3 lies in C1 and has the modifier M1,
  // and R2 has the modifier M2. The same fields therefore serve tests with and without loaded
  // contexts.
  return { "Test terminology", "SCT", "C1", "Organ", "SCT", "T3", "Kidney", "SCT", "M1", "Left",
           "Test regions",     "SCT", "R2", "Arm",   "SCT", "M2", "Right" };
}

/// Counts the ModifiedEvents of an object.
struct ModifiedCounter
{
  explicit ModifiedCounter(vtkObject* object)
  {
    // The command keeps the address of Count, so the counter must stay where it was built. The
    // observer is not removed with the counter: the observed object must not fire ModifiedEvent
    // after the counter is gone. The tests declare the counter after the logic, so it is destroyed
    // first.
    this->Command->SetClientData(&this->Count);
    // A lambda without captures converts to the plain function pointer VTK expects, so the counter
    // can reach it only through the client data.
    this->Command->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                               { ++*static_cast<int*>(clientData); });
    object->AddObserver(vtkCommand::ModifiedEvent, this->Command);
  }
  int Count = 0;
  vtkNew<vtkCallbackCommand> Command;
};
} // namespace

class vtkOrvexTerminologiesModuleLogicTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  // Qt Test calls init before each test function, and before each row of one that has data. A slot
  // whose name ends in _data is not a test: it fills the table for the slot of the same name
  // without that ending, so the two names must be kept in step.
  void init();
  void shareFolderLoadsTheDefaults();
  void namesFollowLoadOrder();
  void lookups_data();
  void lookups();
  void lookupsFillWholeObjects_data();
  void lookupsFillWholeObjects();
  void lookupsOfAbsentItemsChangeNothing();
  void loadsEachKindOfFile_data();
  void loadsEachKindOfFile();
  void refusedFilesChangeNothing_data();
  void refusedFilesChangeNothing();
  void userContextsFolderIsCreatedAndLoaded();
  void entriesRoundTrip_data();
  void entriesRoundTrip();
  void emptyAndMalformedText_data();
  void emptyAndMalformedText();
  void codesOfLoadedContextsComeBackComplete();
  void infoStringListsThePartsGiven();
  void pythonLoadsAFileAndListsTheNames();

private:
  /// A logic with the test terminology and regions loaded.
  vtkSmartPointer<vtkOrvexTerminologiesModuleLogic> loadedLogic();

  // Null until init runs. Deleting the QTemporaryDir also removes the folder with the files in it.
  QScopedPointer<QTemporaryDir> Folder;
};

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogicTest::init()
{
  // The reset deletes the folder of the previous test or row, so files written there cannot be
  // found by the next one.
  this->Folder.reset(new QTemporaryDir);
  QVERIFY(this->Folder->isValid());
}

//----------------------------------------------------------------------------
vtkSmartPointer<vtkOrvexTerminologiesModuleLogic>
vtkOrvexTerminologiesModuleLogicTest::loadedLogic()
{
  // The results of the two loads are not checked here; a load that failed shows in the lookups of
  // the calling test. Callers attach their counters to the returned logic, so these loads do not
  // count as events in the tests.
  auto logic = vtkSmartPointer<vtkOrvexTerminologiesModuleLogic>::New();
  logic->LoadTerminologyFromFile(
    Utf8(WriteFile(this->Folder->filePath("test.term.json"), TestTerminology)));
  logic->LoadAnatomicContextFromFile(
    Utf8(WriteFile(this->Folder->filePath("regions.json"), TestRegions)));
  return logic;
}

//----------------------------------------------------------------------------
// The module base sets the share folder through its own class, as it does for every module.
void vtkOrvexTerminologiesModuleLogicTest::shareFolderLoadsTheDefaults()
{
  // The path a module library has in the build tree, seen from the folder of the test program. The
  // share directory is worked out from this path, and cleanPath takes the ".." parts out of the
  // text first.
  const QString pluginPath = QCoreApplication::applicationDirPath() + "/../../lib/" +
                             HALVANE_VERSION_DIR +
                             "/qt-loadable-modules/libqOrvexTerminologiesModule.so";
  const std::string share = vtkOrvexApplicationLogic::GetModuleShareDirectory(
    "Terminologies", Utf8(QDir::cleanPath(pluginPath)));
  // Stops here when the folder is missing, so that a wrong path is reported as such and not as an
  // empty list of names further down.
  QVERIFY(QDir(QString::fromStdString(share)).exists());

  vtkNew<vtkOrvexTerminologiesModuleLogic> logic;
  ModifiedCounter modified(logic);
  // Called through the base type, as a caller that knows nothing of terminologies would do. The
  // default contexts appear only if the base call reaches the code of this logic.
  vtkOrvexModuleLogic* base = logic;
  base->SetModuleShareDirectory(share);
  // A single event covers the new folder and the two contexts that are present afterwards.
  QCOMPARE(modified.Count, 1);
  QCOMPARE(logic->GetModuleShareDirectory(), share);

  std::vector<std::string> names;
  logic->GetLoadedTerminologyNames(names);
  QCOMPARE(ToStrings(names), QStringList{ "Halvane basic categories and types" });
  logic->GetLoadedAnatomicContextNames(names);
  QCOMPARE(ToStrings(names), QStringList{ "Halvane basic anatomic regions" });

  // What the navigator shows first: coloured tissue types placed in regions, paired organs
  // with sides, regions with sides.
  std::vector<CodeIdentifier> items;
  // An empty search text lists all categories, in the order of the file.
  QVERIFY(logic->FindCategoriesInTerminology("Halvane basic categories and types", items, ""));
  QCOMPARE(ToStrings(items),
           QStringList({ "SCT^85756007^Tissue", "SCT^123037004^Anatomical Structure",
                         "SCT^260787004^Physical object" }));
  vtkNew<vtkOrvexTerminologyCategory> tissue;
  QVERIFY(logic->GetCategoryInTerminology("Halvane basic categories and types",
                                          CodeIdentifier("SCT", "85756007"), tissue));
  QVERIFY(tissue->GetShowAnatomy());
  vtkNew<vtkOrvexTerminologyType> kidney;
  QVERIFY(logic->GetTypeInTerminologyCategory("Halvane basic categories and types",
                                              CodeIdentifier("SCT", "123037004"),
                                              CodeIdentifier("SCT", "64033007"), kidney));
  QCOMPARE(Text(kidney->GetCodeMeaning()), QString("Kidney"));
  QVERIFY(kidney->GetHasModifiers());
  // Only the red values are compared, so this default colour must have a red other than 127, the
  // red that marks a missing colour.
  QVERIFY(kidney->GetRecommendedDisplayRGBValue()[0] != vtkOrvexTerminologyType::INVALID_COLOR[0]);
  QVERIFY(logic->GetTypeModifiersInTerminologyType("Halvane basic categories and types",
                                                   CodeIdentifier("SCT", "123037004"),
                                                   CodeIdentifier("SCT", "64033007"), items));
  QCOMPARE(ToStrings(items), QStringList({ "SCT^7771000^Left", "SCT^24028007^Right" }));
  QVERIFY(logic->GetRegionModifiersInAnatomicRegion("Halvane basic anatomic regions",
                                                    CodeIdentifier("SCT", "53120007"), items));
  QCOMPARE(ToStrings(items),
           QStringList({ "SCT^7771000^Left", "SCT^24028007^Right", "SCT^51440002^Bilateral" }));

  // Giving the same folder again fires no further event; the count stays at 1.
  base->SetModuleShareDirectory(share);
  QCOMPARE(modified.Count, 1);
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogicTest::namesFollowLoadOrder()
{
  QDir folder(this->Folder->path());
  QVERIFY(folder.mkdir("user"));
  // Written in reverse, so that the expected order, Alpha before Beta, must come from the file
  // names a.term.json and b.json and not from the order in which the files were made. The two
  // files also cover both endings, .term.json and plain .json.
  WriteFile(folder.filePath("user/b.json"), NamedTerminology("Beta"));
  WriteFile(folder.filePath("user/a.term.json"), NamedTerminology("Alpha"));
  vtkNew<vtkOrvexTerminologiesModuleLogic> logic;
  logic->SetUserContextsPath(Utf8(folder.filePath("user")).c_str());
  QCOMPARE(logic->LoadTerminologyFromFile(
             Utf8(WriteFile(folder.filePath("gamma.json"), NamedTerminology("Gamma")))),
           std::string("Gamma"));
  // Loading a known name again replaces that context where it stands.
  QCOMPARE(logic->LoadTerminologyFromFile(
             Utf8(WriteFile(folder.filePath("alpha2.json"), NamedTerminology("Alpha", "Changed")))),
           std::string("Alpha"));

  // Alpha was loaded again after Gamma and yet stays at index 0: a replacement keeps its place in
  // the order and adds no fourth name.
  vtkNew<vtkStringArray> names;
  logic->GetLoadedTerminologyNames(names);
  QCOMPARE(names->GetNumberOfValues(), vtkIdType(3));
  QCOMPARE(names->GetValue(0), vtkStdString("Alpha"));
  QCOMPARE(names->GetValue(1), vtkStdString("Beta"));
  QCOMPARE(names->GetValue(2), vtkStdString("Gamma"));
  std::vector<CodeIdentifier> categories;
  // The place alone would not show which Alpha is there. The meaning "Changed" comes from
  // alpha2.json only, so the later file has won.
  QVERIFY(logic->FindCategoriesInTerminology("Alpha", categories, ""));
  QCOMPARE(ToStrings(categories), QStringList{ "SCT^C1^Changed" });
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogicTest::lookups_data()
{
  // The first column selects the lookup. The path holds the codes of the parents, outermost first,
  // and is empty for lists directly under a context. The found column is the return value, which
  // says whether the parent exists; an existing parent with nothing to list gives true and an
  // empty list.
  QTest::addColumn<QString>("list");
  QTest::addColumn<QString>("context");
  QTest::addColumn<QStringList>("path");
  QTest::addColumn<QString>("search");
  QTest::addColumn<bool>("found");
  QTest::addColumn<QStringList>("expected");

  const QStringList organTypes{ "SCT^T1^Liver", "SCT^T2^Hepatic vein", "SCT^T3^Kidney",
                                "DCM^T1^Lobe" };
  QTest::newRow("categories of a context") << "categories"
                                           << "Test terminology" << QStringList() << "" << true
                                           << QStringList({ "SCT^C1^Organ", "SCT^C2^Device" });
  QTest::newRow("categories searched")
    << "categories"
    << "Test terminology" << QStringList() << "DEV" << true << QStringList{ "SCT^C2^Device" };
  QTest::newRow("an empty search lists every type in file order")
    << "types"
    << "Test terminology" << QStringList{ "SCT:C1" } << "" << true << organTypes;
  // T1 matches by its meaning "Liver". T2 matches only by its display label "Liver vein", since
  // its meaning is "Hepatic vein".
  QTest::newRow("search in meaning or display label, any case")
    << "types"
    << "Test terminology" << QStringList{ "SCT:C1" } << "liv" << true
    << QStringList({ "SCT^T1^Liver", "SCT^T2^Hepatic vein" });
  // The category exists, so the lookup succeeds although no type is left.
  QTest::newRow("search matching nothing")
    << "types"
    << "Test terminology" << QStringList{ "SCT:C1" } << "spleen" << true << QStringList();
  QTest::newRow("unknown context") << "categories"
                                   << "Nothing" << QStringList() << "" << false << QStringList();
  QTest::newRow("unknown category")
    << "types"
    << "Test terminology" << QStringList{ "SCT:C9" } << "" << false << QStringList();
  // C1 is there under SCT only, so the same code value with the designator DCM must not find it.
  QTest::newRow("the designator tells codes apart")
    << "types"
    << "Test terminology" << QStringList{ "DCM:C1" } << "" << false << QStringList();
  QTest::newRow("type modifiers") << "typeModifiers"
                                  << "Test terminology" << QStringList({ "SCT:C1", "SCT:T3" }) << ""
                                  << true << QStringList({ "SCT^M1^Left", "SCT^M2^Right" });
  // T1 has no Modifier key in the file. That is a valid type with an empty list, unlike the next
  // row, where T3 is asked for in C2 although it belongs to C1.
  QTest::newRow("a type without modifiers")
    << "typeModifiers"
    << "Test terminology" << QStringList({ "SCT:C1", "SCT:T1" }) << "" << true << QStringList();
  QTest::newRow("modifiers of an unknown type")
    << "typeModifiers"
    << "Test terminology" << QStringList({ "SCT:C2", "SCT:T3" }) << "" << false << QStringList();
  QTest::newRow("regions") << "regions"
                           << "Test regions" << QStringList() << "" << true
                           << QStringList({ "SCT^R1^Abdomen", "SCT^R2^Arm" });
  QTest::newRow("regions searched")
    << "regions"
    << "Test regions" << QStringList() << "aRm" << true << QStringList{ "SCT^R2^Arm" };
  // Terminologies and anatomic contexts are looked up separately: a name known as a terminology is
  // unknown as an anatomic context.
  QTest::newRow("regions of a terminology are not found")
    << "regions"
    << "Test terminology" << QStringList() << "" << false << QStringList();
  QTest::newRow("region modifiers") << "regionModifiers"
                                    << "Test regions" << QStringList{ "SCT:R2" } << "" << true
                                    << QStringList({ "SCT^M1^Left", "SCT^M2^Right" });
  QTest::newRow("modifiers of an unknown region")
    << "regionModifiers"
    << "Test regions" << QStringList{ "SCT:R9" } << "" << false << QStringList();
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogicTest::lookups()
{
  QFETCH(QString, list);
  QFETCH(QString, context);
  QFETCH(QStringList, path);
  QFETCH(QString, search);
  QFETCH(bool, found);
  QFETCH(QStringList, expected);

  vtkSmartPointer<vtkOrvexTerminologiesModuleLogic> logic = this->loadedLogic();
  ModifiedCounter modified(logic);
  // The list starts with an item that no context holds. A lookup must replace it, and the rows
  // that expect false expect an empty list too, so a failed lookup has to clear the list as well.
  std::vector<CodeIdentifier> items{ CodeIdentifier("stale", "stale", "stale") };
  bool result = false;
  if (list == "categories")
  {
    result = logic->FindCategoriesInTerminology(Utf8(context), items, Utf8(search));
  }
  else if (list == "types")
  {
    result = logic->FindTypesInTerminologyCategory(Utf8(context), Id(path[0]), items, Utf8(search));
  }
  else if (list == "typeModifiers")
  {
    result =
      logic->GetTypeModifiersInTerminologyType(Utf8(context), Id(path[0]), Id(path[1]), items);
  }
  else if (list == "regions")
  {
    result = logic->FindRegionsInAnatomicContext(Utf8(context), items, Utf8(search));
  }
  else
  {
    // Whatever is not named above ends up here, so a new kind of lookup needs its own branch;
    // otherwise it would run as a region modifier lookup.
    result = logic->GetRegionModifiersInAnatomicRegion(Utf8(context), Id(path[0]), items);
  }
  QCOMPARE(result, found);
  QCOMPARE(ToStrings(items), expected);
  QCOMPARE(modified.Count, 0);
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogicTest::lookupsFillWholeObjects_data()
{
  // Unlike in lookups_data, the last code of the path is the wanted item itself; the codes before
  // it are its parents. The test takes the expected designator and code value from that last code.
  QTest::addColumn<QString>("item");
  QTest::addColumn<QStringList>("path");
  QTest::addColumn<QString>("meaning");
  QTest::addColumn<QList<int>>("color");
  QTest::addColumn<QString>("label");
  QTest::addColumn<bool>("hasModifiers");

  // The colour an item has when its file gives none.
  const QList<int> invalid{ 127, 127, 127 };
  QTest::newRow("type with colour and label")
    << "type" << QStringList({ "SCT:C1", "SCT:T2" }) << "Hepatic vein" << QList<int>{ 10, 20, 30 }
    << "Liver vein" << false;
  QTest::newRow("type without colour, with modifiers")
    << "type" << QStringList({ "SCT:C1", "SCT:T3" }) << "Kidney" << invalid << QString() << true;
  // SCT:T1 in the same category is "Liver" with a colour of its own. Matching by code value alone
  // would find that one first and fail on the meaning and the colour.
  QTest::newRow("same code value, other designator")
    << "type" << QStringList({ "SCT:C1", "DCM:T1" }) << "Lobe" << invalid << QString() << false;
  QTest::newRow("type modifier") << "typeModifier" << QStringList({ "SCT:C1", "SCT:T3", "SCT:M1" })
                                 << "Left" << QList<int>{ 180, 90, 70 } << "Left kidney" << false;
  QTest::newRow("region with modifiers")
    << "region" << QStringList{ "SCT:R2" } << "Arm" << invalid << QString() << true;
  QTest::newRow("region modifier") << "regionModifier" << QStringList({ "SCT:R2", "SCT:M2" })
                                   << "Right" << invalid << QString() << false;
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogicTest::lookupsFillWholeObjects()
{
  QFETCH(QString, item);
  QFETCH(QStringList, path);
  QFETCH(QString, meaning);
  QFETCH(QList<int>, color);
  QFETCH(QString, label);
  QFETCH(bool, hasModifiers);

  vtkSmartPointer<vtkOrvexTerminologiesModuleLogic> logic = this->loadedLogic();
  ModifiedCounter modified(logic);
  vtkNew<vtkOrvexTerminologyType> type;
  // Whatever the object held before is replaced, the label too.
  type->SetDisplayLabel("stale");
  type->SetRecommendedDisplayRGBValue(1, 2, 3);
  // Set to the opposite of the expected flag, so the lookup has to write it in both cases; an
  // unwritten false would otherwise go unnoticed.
  type->SetHasModifiers(!hasModifiers);
  bool found = false;
  if (item == "type")
  {
    found = logic->GetTypeInTerminologyCategory("Test terminology", Id(path[0]), Id(path[1]), type);
  }
  else if (item == "typeModifier")
  {
    found = logic->GetTypeModifierInTerminologyType("Test terminology", Id(path[0]), Id(path[1]),
                                                    Id(path[2]), type);
  }
  else if (item == "region")
  {
    found = logic->GetRegionInAnatomicContext("Test regions", Id(path[0]), type);
  }
  else
  {
    found =
      logic->GetRegionModifierInAnatomicRegion("Test regions", Id(path[0]), Id(path[1]), type);
  }
  QVERIFY(found);
  // For SCT:C1, SCT:T3, SCT:M1 this takes SCT and M1, the code of the item and not that of a
  // parent.
  const QStringList code = path.last().split(':');
  QCOMPARE(Text(type->GetCodingSchemeDesignator()), code[0]);
  QCOMPARE(Text(type->GetCodeValue()), code[1]);
  QCOMPARE(Text(type->GetCodeMeaning()), meaning);
  const unsigned char* rgb = type->GetRecommendedDisplayRGBValue();
  QCOMPARE(QList<int>({ rgb[0], rgb[1], rgb[2] }), color);
  QCOMPARE(Text(type->GetDisplayLabel()), label);
  QCOMPARE(type->GetHasModifiers(), hasModifiers);
  QCOMPARE(modified.Count, 0);
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogicTest::lookupsOfAbsentItemsChangeNothing()
{
  vtkSmartPointer<vtkOrvexTerminologiesModuleLogic> logic = this->loadedLogic();
  vtkNew<vtkOrvexTerminologyCategory> category;
  QVERIFY(logic->GetCategoryInTerminology("Test terminology", Id("SCT:C1"), category));
  QCOMPARE(Text(category->GetCodeMeaning()), QString("Organ"));
  QVERIFY(category->GetShowAnatomy());
  // The same object is filled a second time. C2 has no showAnatomy key, so the flag left true by
  // C1 must be written back to false.
  QVERIFY(logic->GetCategoryInTerminology("Test terminology", Id("SCT:C2"), category));
  QVERIFY(!category->GetShowAnatomy());

  QVERIFY(!logic->GetCategoryInTerminology("Test terminology", Id("SCT:C7"), category));
  // C2 exists, but in the terminology; under the name of an anatomic context no category may be
  // found. The object must still hold C2 from the last successful lookup, as the next comparison
  // checks.
  QVERIFY(!logic->GetCategoryInTerminology("Test regions", Id("SCT:C2"), category));
  QCOMPARE(Text(category->GetCodeValue()), QString("C2"));
  vtkNew<vtkOrvexTerminologyType> type;
  // This value must outlast the four failing lookups below. Each asks for something that is absent
  // at another level: a type of the other category, a third modifier of T3, a region in a
  // terminology and a modifier of R1, which has none.
  type->SetCodeValue("kept");
  QVERIFY(
    !logic->GetTypeInTerminologyCategory("Test terminology", Id("SCT:C2"), Id("SCT:T1"), type));
  QVERIFY(!logic->GetTypeModifierInTerminologyType("Test terminology", Id("SCT:C1"), Id("SCT:T3"),
                                                   Id("SCT:M3"), type));
  QVERIFY(!logic->GetRegionInAnatomicContext("Test terminology", Id("SCT:R1"), type));
  QVERIFY(
    !logic->GetRegionModifierInAnatomicRegion("Test regions", Id("SCT:R1"), Id("SCT:M1"), type));
  QCOMPARE(Text(type->GetCodeValue()), QString("kept"));
  // The type T1 does exist in C1. The lookup gives false only because there is no object to fill.
  QVERIFY(
    !logic->GetTypeInTerminologyCategory("Test terminology", Id("SCT:C1"), Id("SCT:T1"), nullptr));

  // A null type gives an identifier with three empty parts.
  const CodeIdentifier none =
    vtkOrvexTerminologiesModuleLogic::CodeIdentifierFromTerminologyType(nullptr);
  QVERIFY(none.CodingSchemeDesignator.empty() && none.CodeValue.empty() &&
          none.CodeMeaning.empty());
  // The object still holds C2, filled before the failing lookups, so the meaning is "Device"
  // despite the name of this variable.
  const CodeIdentifier organ =
    vtkOrvexTerminologiesModuleLogic::CodeIdentifierFromTerminologyCategory(category);
  QCOMPARE(QString::fromStdString(organ.CodeMeaning), QString("Device"));
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogicTest::loadsEachKindOfFile_data()
{
  // The terminology column chooses the loader and the list to read afterwards. The last column
  // holds the categories of a terminology or the regions of an anatomic context.
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<bool>("terminology");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QStringList>("topLevel");

  QTest::newRow("terminology") << QByteArray(TestTerminology) << true << "Test terminology"
                               << QStringList({ "SCT^C1^Organ", "SCT^C2^Device" });
  QTest::newRow("anatomic context") << QByteArray(TestRegions) << false << "Test regions"
                                    << QStringList({ "SCT^R1^Abdomen", "SCT^R2^Arm" });
  // This file writes the keys as codingScheme, codeValue and codeMeaning. The region must come out
  // with the same identifier form as one in the usual spelling.
  QTest::newRow("anatomic context in the older spelling")
    << QByteArray(OlderRegions) << false << "Older regions" << QStringList{ "SCT^R7^Leg" };
  // The three bytes are the UTF-8 byte order mark, which some editors put in front of a text. The
  // JSON starts at the fourth byte and must load as if the mark were not there.
  QTest::newRow("terminology after a byte order mark")
    << QByteArray("\xEF\xBB\xBF") + NamedTerminology("Marked") << true << "Marked"
    << QStringList{ "SCT^C1^Organ" };
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogicTest::loadsEachKindOfFile()
{
  QFETCH(QByteArray, content);
  QFETCH(bool, terminology);
  QFETCH(QString, name);
  QFETCH(QStringList, topLevel);

  const std::string path = Utf8(WriteFile(this->Folder->filePath("context.json"), content));
  // The three lists are declared outside the block because the second half of the test uses the
  // two name lists again, with another logic.
  std::vector<CodeIdentifier> items;
  std::vector<std::string> terminologies;
  std::vector<std::string> anatomicContexts;
  {
    vtkNew<vtkOrvexTerminologiesModuleLogic> logic;
    ModifiedCounter modified(logic);
    const std::string loaded =
      terminology ? logic->LoadTerminologyFromFile(path) : logic->LoadAnatomicContextFromFile(path);
    QCOMPARE(QString::fromStdString(loaded), name);
    // A single load counts as one change, however many categories or regions the file holds.
    QCOMPARE(modified.Count, 1);
    if (terminology)
    {
      QVERIFY(logic->FindCategoriesInTerminology(loaded, items, ""));
    }
    else
    {
      QVERIFY(logic->FindRegionsInAnatomicContext(loaded, items, ""));
    }
    QCOMPARE(ToStrings(items), topLevel);
  }

  // Loading without saying the kind takes it from the content.
  vtkNew<vtkOrvexTerminologiesModuleLogic> logic;
  // This logic has loaded nothing yet, so the name found below can only come from
  // LoadContextFromFile.
  ModifiedCounter modified(logic);
  QVERIFY(logic->LoadContextFromFile(path));
  QCOMPARE(modified.Count, 1);
  logic->GetLoadedTerminologyNames(terminologies);
  logic->GetLoadedAnatomicContextNames(anatomicContexts);
  QCOMPARE(ToStrings(terminology ? terminologies : anatomicContexts), QStringList{ name });
  // A file counts as one kind only: the list of the other kind must stay empty.
  QVERIFY((terminology ? anatomicContexts : terminologies).empty());
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogicTest::refusedFilesChangeNothing_data()
{
  // The reason is a part of the error message the row expects. An empty content means that no file
  // is written at all, which is how the missing file is made.
  QTest::addColumn<QString>("file");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("reason");

  QTest::newRow("anatomic context")
    << "regions.json" << QByteArray(TestRegions) << "holds an anatomic context, not a terminology";
  QTest::newRow("malformed JSON") << "broken.json" << QByteArray(R"({"SegmentationCodes": {)")
                                  << "not valid JSON";
  // The first object is complete and has the name of the loaded context, but only the category C1.
  // If the loader stopped reading after it, the loaded context would be replaced and C2 would be
  // gone at the end of the test.
  QTest::newRow("text after the object")
    << "extra.json" << NamedTerminology("Test terminology") + "{}"
    << "not valid JSON";
  QTest::newRow("missing file") << "missing.json" << QByteArray() << "no such file";
  QTest::newRow("neither kind") << "other.json" << QByteArray(R"({"name": "Test terminology"})")
                                << "neither SegmentationCodes nor AnatomicCodes";
  // The category list is empty but present, so the missing name is the only reason to refuse the
  // file.
  QTest::newRow("no context name")
    << "nameless.json" << QByteArray(R"({"SegmentationCodes": {"Category": []}})")
    << "no SegmentationCategoryTypeContextName";
  // Same name as the loaded context, with a fault after good items: the loaded one must stay.
  QTest::newRow("a type without code value")
    << "novalue.json" << QByteArray(R"({"SegmentationCategoryTypeContextName": "Test terminology",
      "SegmentationCodes": {"Category": [
        {"CodingSchemeDesignator": "SCT", "CodeValue": "C5", "CodeMeaning": "New"},
        {"CodingSchemeDesignator": "SCT", "CodeValue": "C6", "CodeMeaning": "Other",
         "Type": [{"CodingSchemeDesignator": "SCT", "CodeMeaning": "No value"}]}]}})")
    << "Category 2: Type 1: no text CodeValue";
  // 256 is one above the largest value a colour byte can hold. Stored without the check it would
  // wrap round to 0.
  QTest::newRow("a colour out of range")
    << "color.json" << QByteArray(R"({"SegmentationCategoryTypeContextName": "Test terminology",
      "SegmentationCodes": {"Category": [{"CodingSchemeDesignator": "SCT", "CodeValue": "C5",
        "CodeMeaning": "New", "Type": [{"CodingSchemeDesignator": "SCT", "CodeValue": "T5",
        "CodeMeaning": "Red", "recommendedDisplayRGBValue": [256, 0, 0]}]}]}})")
    << "outside 0..255";
  // A single object stands where the list belongs. It must be refused, not taken as a list of one.
  QTest::newRow("categories not a list")
    << "notalist.json" << QByteArray(R"({"SegmentationCategoryTypeContextName": "Test terminology",
      "SegmentationCodes": {"Category": {"CodeValue": "C5"}}})")
    << "Category is not a list";
  // The brackets are balanced, so only the depth of 2000 makes the parser give up. That has to end
  // in the same reported failure as broken text.
  QTest::newRow("nesting beyond the parser's limit")
    << "deep.json" << QByteArray(2000, '[') + QByteArray(2000, ']') << "not valid JSON";
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogicTest::refusedFilesChangeNothing()
{
  QFETCH(QString, file);
  QFETCH(QByteArray, content);
  QFETCH(QString, reason);

  vtkSmartPointer<vtkOrvexTerminologiesModuleLogic> logic = this->loadedLogic();
  const QString path = this->Folder->filePath(file);
  if (!content.isEmpty())
  {
    WriteFile(path, content);
  }
  // Both counters are attached after the setup and see nothing but the refused load.
  ModifiedCounter modified(logic);
  vtkKivoErrorCounter errors(logic);
  QCOMPARE(logic->LoadTerminologyFromFile(Utf8(path)), std::string());
  // QCOMPARE leaves the function when the numbers differ, so the first message does exist in the
  // lines below. Exactly one message is expected, not one for each level of the file.
  QCOMPARE(int(errors.Messages.size()), 1);
  QVERIFY2(QString::fromStdString(errors.Messages[0]).contains(reason), errors.Messages[0].c_str());
  // The message must also name the file, since a whole folder of files can be loaded in one go.
  QVERIFY(QString::fromStdString(errors.Messages[0]).contains(path));
  QCOMPARE(modified.Count, 0);

  std::vector<std::string> names;
  logic->GetLoadedTerminologyNames(names);
  QCOMPARE(ToStrings(names), QStringList{ "Test terminology" });
  logic->GetLoadedAnatomicContextNames(names);
  QCOMPARE(ToStrings(names), QStringList{ "Test regions" });
  std::vector<CodeIdentifier> categories;
  // The name alone would not show a replacement, as several rows use the name of the loaded
  // context. A category C5 in this list would mean that part of a refused file was kept.
  QVERIFY(logic->FindCategoriesInTerminology("Test terminology", categories, ""));
  QCOMPARE(ToStrings(categories), QStringList({ "SCT^C1^Organ", "SCT^C2^Device" }));
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogicTest::userContextsFolderIsCreatedAndLoaded()
{
  vtkNew<vtkOrvexTerminologiesModuleLogic> logic;
  // Neither folder of this path exists yet, so the parent folder must be created along with the
  // last one.
  const QString empty = this->Folder->filePath("settings/Terminologies");
  ModifiedCounter modified(logic);
  logic->SetUserContextsPath(Utf8(empty).c_str());
  QVERIFY(QDir(empty).exists());
  QCOMPARE(Text(logic->GetUserContextsPath()), empty);
  QCOMPARE(modified.Count, 1);

  // The space and the letter outside ASCII check that the path is handled as UTF-8 all the way to
  // the disk.
  const QString folder = this->Folder->filePath("Contexts ä");
  QVERIFY(QDir().mkpath(folder));
  WriteFile(folder + "/c.json", NamedTerminology("Gamma"));
  WriteFile(folder + "/b.json", "{ not json");
  WriteFile(folder + "/a.json", TestRegions);
  WriteFile(folder + "/0.term.json", NamedTerminology("Zero"));
  // The content is a valid terminology, so only the ending .txt keeps it out. If it were read, its
  // name would appear in the list below.
  WriteFile(folder + "/notes.txt", NamedTerminology("Not a context file"));
  vtkKivoErrorCounter errors(logic);
  logic->SetUserContextsPath(Utf8(folder).c_str());
  // The broken b.json gives one error and does not stop the rest: c.json comes after it by name
  // and is still loaded.
  QCOMPARE(int(errors.Messages.size()), 1);
  QVERIFY(QString::fromStdString(errors.Messages[0]).contains("b.json"));
  // One event for the empty folder and one for this folder, although three contexts were loaded
  // from it.
  QCOMPARE(modified.Count, 2);
  std::vector<std::string> names;
  logic->GetLoadedTerminologyNames(names);
  // In the order of the file names: 0.term.json before c.json, although c.json was written first.
  QCOMPARE(ToStrings(names), QStringList({ "Zero", "Gamma" }));
  logic->GetLoadedAnatomicContextNames(names);
  QCOMPARE(ToStrings(names), QStringList{ "Test regions" });

  // The path has not changed, so no event follows.
  logic->SetUserContextsPath(Utf8(folder).c_str());
  QCOMPARE(modified.Count, 2);
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogicTest::entriesRoundTrip_data()
{
  QTest::addColumn<QStringList>("fields");

  QTest::newRow("full entry") << FullEntryFields();
  // The first ten values are the context name, the category, the type and its modifier. Seven
  // empty ones follow to make 17 again, because the lists are compared in full length.
  QStringList noAnatomy = FullEntryFields().mid(0, 10);
  noAnatomy << ""
            << ""
            << ""
            << ""
            << ""
            << ""
            << "";
  QTest::newRow("no anatomy") << noAnatomy;
  // In the text form ~ separates the seven fields, ^ the three parts of a code, and % begins an
  // escape. The literal "%7E" and "%25" are the hard cases: if % were not escaped itself, they
  // would come back as "~" and "%".
  QStringList separators = FullEntryFields();
  separators[0] = "Context ~ with ^ separators";
  separators[2] = "C~1";
  separators[6] = "100% ^ kidney~s %7E";
  separators[10] = "%25";
  QTest::newRow("values holding ~, ^ and %") << separators;
  QStringList unicode = FullEntryFields();
  unicode[0] = QString::fromUtf8("Terminología clínica");
  unicode[6] = QString::fromUtf8("Niere ä ö ü ß – 腎臓");
  unicode[13] = QString::fromUtf8("Ramię");
  QTest::newRow("non-ASCII letters") << unicode;
  // The type has neither designator nor code value, only its meaning. Such a code is not empty and
  // must not be dropped.
  QStringList meaningOnly = FullEntryFields();
  meaningOnly[4] = "";
  meaningOnly[5] = "";
  QTest::newRow("a code with a meaning only") << meaningOnly;
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogicTest::entriesRoundTrip()
{
  QFETCH(QStringList, fields);

  vtkNew<vtkOrvexTerminologyEntry> entry;
  SetFields(entry, fields);
  // Checks SetFields and Fields against each other first, so that a later difference must come
  // from the conversion to text and back.
  QCOMPARE(Fields(entry), fields);
  const std::string text = vtkOrvexTerminologiesModuleLogic::SerializeTerminologyEntry(entry);
  // The text has to stay on one line, whatever the values hold.
  QVERIFY(text.find('\n') == std::string::npos);

  // No context is loaded here, so the fields read back can come from the text alone.
  vtkNew<vtkOrvexTerminologiesModuleLogic> logic;
  vtkNew<vtkOrvexTerminologyEntry> read;
  QVERIFY(logic->DeserializeTerminologyEntry(text, read));
  QCOMPARE(Fields(read), fields);

  // Stored as the settings value callers keep it in.
  const QString settingsFile = this->Folder->filePath("settings.ini");
  {
    // The block destroys this QSettings, which writes its values to the file, before a second one
    // reads them.
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.setValue("Segmentations/DefaultTerminologyEntry", QString::fromStdString(text));
  }
  QSettings settings(settingsFile, QSettings::IniFormat);
  const QString stored = settings.value("Segmentations/DefaultTerminologyEntry").toString();
  // The exact text is compared, so the separators, the percent signs and the letters outside ASCII
  // must all pass through the settings file unchanged.
  QCOMPARE(Utf8(stored), text);
  vtkNew<vtkOrvexTerminologyEntry> fromSettings;
  QVERIFY(logic->DeserializeTerminologyEntry(Utf8(stored), fromSettings));
  QCOMPARE(Fields(fromSettings), fields);
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogicTest::emptyAndMalformedText_data()
{
  // A well-formed text has seven fields and thus six ~ characters, and a code is either empty or
  // has three parts joined by two ^ characters. The rows break one of these rules or an escape;
  // empty text is the one accepted exception.
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("accepted");

  QTest::newRow("empty text is an empty entry") << "" << true;
  QTest::newRow("three fields") << "Context~SCT^C1^Organ~SCT^T1^Liver" << false;
  QTest::newRow("eight fields") << "A~~~~~~~" << false;
  // The number of fields is right here and in the next row, so the refusal must come from the
  // number of parts in the code.
  QTest::newRow("a code of two parts") << "A~SCT^C1~~~~~" << false;
  QTest::newRow("a code of four parts") << "A~SCT^C1^Organ^x~~~~~" << false;
  // Just one hexadecimal digit follows the percent sign before the field ends, but an escape needs
  // two.
  QTest::newRow("a broken escape") << "A%7~~~~~~" << false;
  QTest::newRow("an escape that is not hexadecimal") << "A~SCT^C1^%G0~~~~~" << false;
  // Without a single ~ the whole text is one field, far from the seven needed.
  QTest::newRow("text of another format") << "SCT^85756007^Tissue|SCT^10200004^Liver" << false;
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogicTest::emptyAndMalformedText()
{
  QFETCH(QString, text);
  QFETCH(bool, accepted);

  vtkNew<vtkOrvexTerminologiesModuleLogic> logic;
  vtkNew<vtkOrvexTerminologyEntry> entry;
  // The entry starts out full, so it is empty afterwards only if the call cleared it. That is
  // required of refused text as well: no fields of the old entry and none of the half-read text
  // may remain.
  SetFields(entry, FullEntryFields());
  // Malformed text is reported as a warning, so this counter listens for warnings. A missing entry
  // is reported as an error, which the second counter below catches.
  vtkKivoErrorCounter warnings(logic, vtkCommand::WarningEvent);
  QCOMPARE(logic->DeserializeTerminologyEntry(Utf8(text), entry), accepted);
  QVERIFY(entry->IsEmpty());
  QCOMPARE(int(warnings.Messages.size()), accepted ? 0 : 1);
  // An empty entry gives empty text, the counterpart of the first row, where empty text gives an
  // empty entry.
  QCOMPARE(vtkOrvexTerminologiesModuleLogic::SerializeTerminologyEntry(entry), std::string());

  vtkKivoErrorCounter errors(logic);
  QVERIFY(!logic->DeserializeTerminologyEntry("", nullptr));
  QCOMPARE(int(errors.Messages.size()), 1);
  QCOMPARE(vtkOrvexTerminologiesModuleLogic::SerializeTerminologyEntry(nullptr), std::string());
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogicTest::codesOfLoadedContextsComeBackComplete()
{
  vtkSmartPointer<vtkOrvexTerminologiesModuleLogic> logic = this->loadedLogic();
  vtkNew<vtkOrvexTerminologyEntry> entry;
  // The text holds names and codes only. What is checked next, the flags, the label and the
  // colour, must be filled in from the loaded contexts by these codes.
  QVERIFY(logic->DeserializeTerminologyEntry(
    "Test terminology~SCT^C1^Organ~SCT^T3^Kidney~SCT^M1^Left~Test regions~SCT^R2^Arm~SCT^M2^Right",
    entry));
  QVERIFY(entry->GetCategoryObject()->GetShowAnatomy());
  QVERIFY(entry->GetTypeObject()->GetHasModifiers());
  QCOMPARE(Text(entry->GetTypeModifierObject()->GetDisplayLabel()), QString("Left kidney"));
  // 180 is the red of the modifier M1 in TestTerminology. T3 itself has no colour there.
  QCOMPARE(entry->GetTypeModifierObject()->GetRecommendedDisplayRGBValue()[0], 180);
  QVERIFY(entry->GetAnatomicRegionObject()->GetHasModifiers());
  QCOMPARE(Text(entry->GetAnatomicRegionModifierObject()->GetCodeMeaning()), QString("Right"));

  // Codes the contexts do not hold are kept as the text gives them.
  QVERIFY(logic->DeserializeTerminologyEntry(
    "Test terminology~SCT^C1^Organ~SCT^T77^Pancreas~~Elsewhere~SCT^R1^Abdomen~", entry));
  // The entry still held the kidney with its left modifier. T77 is not in C1, so the meaning comes
  // from the text, and the modifier flag must be false again, with the colour that marks a missing
  // one.
  QCOMPARE(Text(entry->GetTypeObject()->GetCodeMeaning()), QString("Pancreas"));
  QVERIFY(!entry->GetTypeObject()->GetHasModifiers());
  QCOMPARE(entry->GetTypeObject()->GetRecommendedDisplayRGBValue()[1],
           vtkOrvexTerminologyType::INVALID_COLOR[1]);
  // No context of this name is loaded. R1 does exist in "Test regions", but the name and the code
  // must stay as written and not be moved to that context.
  QCOMPARE(Text(entry->GetAnatomicContextName()), QString("Elsewhere"));
  QCOMPARE(Text(entry->GetAnatomicRegionObject()->GetCodeValue()), QString("R1"));
  // The modifier field of the text is empty. The value must be a null pointer here, not the M1 of
  // the call before.
  QVERIFY(!entry->GetTypeModifierObject()->GetCodeValue());
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogicTest::infoStringListsThePartsGiven()
{
  vtkNew<vtkOrvexTerminologyEntry> entry;
  // Neither an empty entry nor a null one gives lines with labels alone.
  QCOMPARE(vtkOrvexTerminologiesModuleLogic::GetInfoStringFromTerminologyEntry(entry),
           std::string());
  QCOMPARE(vtkOrvexTerminologiesModuleLogic::GetInfoStringFromTerminologyEntry(nullptr),
           std::string());

  SetFields(entry, FullEntryFields());
  // One line for each part that is set, codes written as meaning and then designator and value in
  // brackets. Line breaks stand between the lines and not after the last.
  QCOMPARE(QString::fromStdString(
             vtkOrvexTerminologiesModuleLogic::GetInfoStringFromTerminologyEntry(entry)),
           QString("Terminology context: Test terminology\n"
                   "Category: Organ (SCT:C1)\n"
                   "Type: Kidney (SCT:T3)\n"
                   "Modifier: Left (SCT:M1)\n"
                   "Anatomic context: Test regions\n"
                   "Anatomic region: Arm (SCT:R2)\n"
                   "Anatomic region modifier: Right (SCT:M2)"));

  // Clears four of the seven parts. Their lines must vanish together with their labels, and the
  // text then ends after the type without a line break.
  entry->GetTypeModifierObject()->Initialize();
  entry->SetAnatomicContextName(nullptr);
  entry->GetAnatomicRegionObject()->Initialize();
  entry->GetAnatomicRegionModifierObject()->Initialize();
  QCOMPARE(QString::fromStdString(
             vtkOrvexTerminologiesModuleLogic::GetInfoStringFromTerminologyEntry(entry)),
           QString("Terminology context: Test terminology\n"
                   "Category: Organ (SCT:C1)\n"
                   "Type: Kidney (SCT:T3)"));
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogicTest::pythonLoadsAFileAndListsTheNames()
{
  const QString path = WriteFile(this->Folder->filePath("python.term.json"), TestTerminology);
  ctkAbstractPythonManager manager;
  manager.setInitializationFlags(PythonQt::RedirectStdOut);
  QVERIFY(manager.initialize());
  // Puts the path into the main Python module as a variable, so it need not be quoted or escaped
  // inside the script.
  manager.mainContext().addVariable("path", path);
  // The names go through the vtkStringArray form of GetLoadedTerminologyNames, and the last line
  // turns them into a plain list that can be read back as a QStringList.
  manager.executeString(
    "from halvane.vtkOrvexTerminologiesModuleLogic import vtkOrvexTerminologiesModuleLogic\n"
    "from vtkmodules.vtkCommonCore import vtkStringArray\n"
    "logic = vtkOrvexTerminologiesModuleLogic()\n"
    "loaded = logic.LoadTerminologyFromFile(path)\n"
    "names = vtkStringArray()\n"
    "logic.GetLoadedTerminologyNames(names)\n"
    "listed = [names.GetValue(i) for i in range(names.GetNumberOfValues())]\n");
  // Checked first, since a script that stopped early would leave the variables unset and the
  // comparisons would hide the real cause.
  QVERIFY(!manager.pythonErrorOccured());
  QCOMPARE(manager.mainContext().getVariable("loaded").toString(), QString("Test terminology"));
  QCOMPARE(manager.mainContext().getVariable("listed").toStringList(),
           QStringList{ "Test terminology" });
}

// Creates a QCoreApplication, which applicationDirPath in shareFolderLoadsTheDefaults needs, and
// no window system, so the tests run without a display. The moc output is included below because
// the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(vtkOrvexTerminologiesModuleLogicTest)
#include "vtkOrvexTerminologiesModuleLogicTest.moc"
