/*
 * Checks the message collection, the translation hook, the file format parser and the XML
 * attribute helper, with each Qt Test slot building its own objects. Slots ending in _data run
 * nothing themselves: they fill a table, and the slot of the same base name then runs once per
 * row. The translator is the one piece of shared state, since it is installed on the vtkKivoI18N
 * instance that outlives a slot, so the slot that sets it also takes it out again.
 */
#include "vtkDataFileFormatHelper.h"
#include "vtkKivoI18N.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoTestingNodes.h"
#include "vtkKivoTranslator.h"
#include "vtkKivoXMLAttributes.h"

#include <vtkCommand.h>
#include <vtkObjectFactory.h>
#include <vtkXMLDataElement.h>

#include <QTest>

#include <cmath>
#include <limits>

namespace
{
/// Answers with a marked text, so tests see that the translator was asked.
class vtkKivoMarkingTranslator : public vtkKivoTranslator
{
public:
  // The body macro is used because New() is defined inside the class, where the usual
  // vtkStandardNewMacro cannot stand.
  static vtkKivoMarkingTranslator* New() { VTK_STANDARD_NEW_BODY(vtkKivoMarkingTranslator); }
  vtkTypeMacro(vtkKivoMarkingTranslator, vtkKivoTranslator);
  // Only the context and the source text reach the result, so ("vtkKivoScene", "Scene") gives
  // "[vtkKivoScene] Scene".
  std::string Translate(const char* context, const char* sourceText, const char*, int) override
  {
    return std::string("[") + context + "] " + sourceText;
  }
};

/// Reports errors and warnings through VTK's own macros.
class vtkKivoReportingObject : public vtkObject
{
public:
  static vtkKivoReportingObject* New() { VTK_STANDARD_NEW_BODY(vtkKivoReportingObject); }
  vtkTypeMacro(vtkKivoReportingObject, vtkObject);
  // VTK raises ErrorEvent on the object when it has an observer for it, and otherwise prints to
  // the output window.
  void Fail(const char* text) { vtkErrorMacro(<< text); }
  void Warn(const char* text) { vtkWarningMacro(<< text); }
};
} // namespace

class vtkKivoCoreUtilitiesTest : public QObject
{
  Q_OBJECT

private slots:
  void messagesAreCountedByType();
  void separatorsAreNotRepeated();
  void messagesAreCopiedWithPrefix();
  void allMessagesAsOneText();
  void observedObjectsReportIntoCollection();
  void translatorIsUsedWhenInstalled();
  void fileExtensionFromFormatString_data();
  void fileExtensionFromFormatString();
  void xmlTextEncodingRoundTrips_data();
  void xmlTextEncodingRoundTrips();
  void doublesAreWrittenExactly();
};

//----------------------------------------------------------------------------
void vtkKivoCoreUtilitiesTest::messagesAreCountedByType()
{
  vtkNew<vtkKivoMessageCollection> messages;
  vtkKivoEventRecorder recorder;
  // The recorder is attached before the first message, so its count covers each change made below.
  recorder.Observe(messages, vtkCommand::ModifiedEvent);
  messages->AddMessage(vtkCommand::ErrorEvent, "bad");
  messages->AddMessage(vtkCommand::WarningEvent, "odd");
  messages->AddMessage(vtkCommand::ErrorEvent, "worse");
  messages->AddMessage(vtkCommand::MessageEvent, "fine");
  QCOMPARE(messages->GetNumberOfMessages(), 4);
  QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 2);
  QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::WarningEvent), 1);
  QCOMPARE(messages->GetNthMessageType(1), static_cast<unsigned long>(vtkCommand::WarningEvent));
  QCOMPARE(messages->GetNthMessageText(2), std::string("worse"));
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 4);

  // Index 9 is past the four stored messages: the call returns an empty text and reports once,
  // which this counter catches.
  vtkKivoErrorCounter errors(messages);
  QCOMPARE(messages->GetNthMessageText(9), std::string());
  QCOMPARE(errors.Messages.size(), size_t(1));

  messages->ClearMessages();
  QCOMPARE(messages->GetNumberOfMessages(), 0);
  // Clearing an already empty collection must not fire again: four additions and one real clear
  // make five events.
  messages->ClearMessages();
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 5);
}

//----------------------------------------------------------------------------
void vtkKivoCoreUtilitiesTest::separatorsAreNotRepeated()
{
  vtkNew<vtkKivoMessageCollection> messages;
  // A separator with nothing before it is dropped, so a collection cannot start with one.
  messages->AddSeparator();
  QCOMPARE(messages->GetNumberOfMessages(), 0);
  messages->AddMessage(vtkCommand::ErrorEvent, "a");
  messages->AddSeparator();
  messages->AddSeparator();
  // "a" and one separator remain. The separator is an ordinary entry with type 0 and empty text,
  // and it counts as a message.
  QCOMPARE(messages->GetNumberOfMessages(), 2);
  QCOMPARE(messages->GetNthMessageType(1), 0ul);
  QCOMPARE(messages->GetNthMessageText(1), std::string());
}

//----------------------------------------------------------------------------
void vtkKivoCoreUtilitiesTest::messagesAreCopiedWithPrefix()
{
  vtkNew<vtkKivoMessageCollection> source;
  source->AddMessage(vtkCommand::WarningEvent, "no data");
  source->AddSeparator();
  source->AddMessage(vtkCommand::ErrorEvent, "cannot read");
  vtkNew<vtkKivoMessageCollection> target;
  // The prefix goes in front of real messages only. The separator at index 1 keeps its empty text,
  // or it would no longer read as a separator.
  target->AddMessages(source, "volume.nrrd: ");
  // A null source is accepted and adds nothing, so the count stays at 3.
  target->AddMessages(nullptr);
  QCOMPARE(target->GetNumberOfMessages(), 3);
  QCOMPARE(target->GetNthMessageText(0), std::string("volume.nrrd: no data"));
  QCOMPARE(target->GetNthMessageText(1), std::string());
  QCOMPARE(target->GetNthMessageType(2), static_cast<unsigned long>(vtkCommand::ErrorEvent));
  QCOMPARE(target->GetNthMessageText(2), std::string("volume.nrrd: cannot read"));
  // Adding a collection to itself doubles it from 3 to 6. A loop that checked the growing count
  // again on each pass would never end.
  target->AddMessages(target);
  QCOMPARE(target->GetNumberOfMessages(), 6);
}

//----------------------------------------------------------------------------
void vtkKivoCoreUtilitiesTest::allMessagesAsOneText()
{
  vtkNew<vtkKivoMessageCollection> messages;
  // Both flags start as true to show that the call resets them, even for an empty collection.
  bool error = true;
  bool warning = true;
  QCOMPARE(messages->GetAllMessagesAsString(&error, &warning), std::string());
  QVERIFY(!error && !warning);
  messages->AddMessage(vtkCommand::WarningEvent, "w");
  messages->AddSeparator();
  messages->AddMessage(vtkCommand::MessageEvent, "i");
  // The warning gives "Warning: w\n", the separator a bare "\n", and the plain message "i\n" with
  // no label.
  QCOMPARE(messages->GetAllMessagesAsString(&error, &warning), std::string("Warning: w\n\ni\n"));
  QVERIFY(!error && warning);
  messages->AddMessage(vtkCommand::ErrorEvent, "e");
  // Either flag pointer may be null when the caller does not need that answer.
  messages->GetAllMessagesAsString(&error, nullptr);
  QVERIFY(error);
}

//----------------------------------------------------------------------------
void vtkKivoCoreUtilitiesTest::observedObjectsReportIntoCollection()
{
  vtkNew<vtkKivoMessageCollection> messages;
  vtkNew<vtkKivoReportingObject> object;
  messages->AddObservedObject(object);
  // Observing the same object twice must not collect its messages twice, as the total of 2 below
  // shows.
  messages->AddObservedObject(object);
  object->Fail("Data is present in the current scene but not in the scene view.");
  object->Warn("check this");
  messages->RemoveObservedObject(object);
  // The command has no callback and does nothing. It must be attached before the next Fail(),
  // because the collection no longer listens.
  object->AddObserver(vtkCommand::ErrorEvent, vtkNew<vtkCallbackCommand>()); // keep output quiet
  object->Fail("not collected");
  QCOMPARE(messages->GetNumberOfMessages(), 2);
  QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 1);
  // The stored text is the bare message, without the file, line and class details that the VTK
  // macro puts before it.
  QCOMPARE(messages->GetNthMessageText(0),
           std::string("Data is present in the current scene but not in the scene view."));
  QCOMPARE(messages->GetNthMessageText(1), std::string("check this"));

  // An observed object that is deleted first is simply forgotten.
  vtkKivoReportingObject* shortLived = vtkKivoReportingObject::New();
  // A raw pointer is used instead of vtkNew so that the reference from New() can be given up
  // before the collection is cleaned.
  messages->AddObservedObject(shortLived);
  shortLived->Delete();
  messages->RemoveAllObservedObjects();
}

//----------------------------------------------------------------------------
void vtkKivoCoreUtilitiesTest::translatorIsUsedWhenInstalled()
{
  vtkKivoI18N* i18n = vtkKivoI18N::GetInstance();
  // With no translator installed the source text comes back as it is, and a null source becomes an
  // empty string.
  QCOMPARE(vtkKivoI18N::Translate("vtkKivoScene", "Scene"), std::string("Scene"));
  QCOMPARE(vtkKivoI18N::Translate("vtkKivoScene", nullptr), std::string());

  vtkNew<vtkKivoMarkingTranslator> translator;
  i18n->SetTranslator(translator);
  QCOMPARE(i18n->GetTranslator(), translator.GetPointer());
  QCOMPARE(vtkKivoTr("vtkKivoScene", "Scene"), std::string("[vtkKivoScene] Scene"));
  vtkNew<vtkKivoTestingNode> node;
  // The name is translated when it is asked for, under the context vtkKivoTestingNode.
  QCOMPARE(node->GetTypeDisplayName(), std::string("[vtkKivoTestingNode] Testing"));
  vtkNew<vtkKivoMessageCollection> messages;
  messages->AddMessage(vtkCommand::ErrorEvent, "x");
  // The label is translated under the collection's own context, while the message text "x" gets no
  // marker of its own.
  QCOMPARE(messages->GetAllMessagesAsString(),
           std::string("[vtkKivoMessageCollection] Error: x\n"));

  i18n->SetTranslator(nullptr);
  QCOMPARE(vtkKivoTr("vtkKivoScene", "Scene"), std::string("Scene"));
}

//----------------------------------------------------------------------------
void vtkKivoCoreUtilitiesTest::fileExtensionFromFormatString_data()
{
  // Column names must match the names given to QFETCH in the test slot.
  QTest::addColumn<QString>("format");
  QTest::addColumn<QString>("extension");
  QTest::newRow("dot pattern") << "NRRD (.nrrd)"
                               << ".nrrd";
  QTest::newRow("star pattern") << "Desc (*.nrrd)"
                                << ".nrrd";
  QTest::newRow("compound extension") << "NIfTI (.nii.gz)"
                                      << ".nii.gz";
  // Only the first pattern counts: the star is dropped and the text ends at the space, leaving
  // ".nii".
  QTest::newRow("first of several patterns") << "Desc (*.nii *.nii.gz)"
                                             << ".nii";
  QTest::newRow("last parentheses decide") << "Model (surface) (.vtp)"
                                           << ".vtp";
  QTest::newRow("any file") << "All files (*)"
                            << "";
  // A wildcard extension names no real one, so the result is empty and not ".*".
  QTest::newRow("any extension") << "All files (*.*)"
                                 << "";
  QTest::newRow("no parentheses") << "NRRD"
                                  << "";
  QTest::newRow("empty parentheses") << "NRRD ()"
                                     << "";
}

void vtkKivoCoreUtilitiesTest::fileExtensionFromFormatString()
{
  QFETCH(QString, format);
  QFETCH(QString, extension);
  QCOMPARE(QString::fromStdString(vtkDataFileFormatHelper::GetFileExtensionFromFormatString(
             format.toUtf8().constData())),
           extension);
  // Null is treated like a format without an extension.
  QCOMPARE(vtkDataFileFormatHelper::GetFileExtensionFromFormatString(nullptr), std::string());
}

//----------------------------------------------------------------------------
void vtkKivoCoreUtilitiesTest::xmlTextEncodingRoundTrips_data()
{
  QTest::addColumn<QString>("text");
  QTest::newRow("empty") << "";
  QTest::newRow("percent signs and separators") << "100% a;b:c";
  // XML parsers turn raw line breaks and tabs in attribute values into spaces, so these must be
  // written in encoded form.
  QTest::newRow("control characters") << "a\nb\r\tc";
  QTest::newRow("non-ASCII") << QString::fromUtf8("\xc3\xa9t\xc3\xa9");
  // Here no characters follow the percent sign, so decoding must not read past the end.
  QTest::newRow("lone percent at end") << "50%";
}

void vtkKivoCoreUtilitiesTest::xmlTextEncodingRoundTrips()
{
  QFETCH(QString, text);
  const std::string original = text.toStdString();
  std::string encoded = vtkKivoXMLAttributes::Encode(original, ";:");
  // Line breaks and tabs are encoded although the caller asked only for ";" and ":".
  QVERIFY(encoded.find_first_of(";:\n\r\t") == std::string::npos);
  QCOMPARE(vtkKivoXMLAttributes::Decode(encoded), original);

  vtkNew<vtkXMLDataElement> element;
  vtkKivoXMLAttributes xml(element);
  xml.Write("text", original);
  // The second item shows that separators inside the first do not split it. In the "empty" row the
  // list is { "", "x" }, so an empty leading item must survive.
  xml.Write("list", std::vector<std::string>{ original, "x" });
  std::string read;
  std::vector<std::string> list;
  QVERIFY(xml.Read("text", read));
  QCOMPARE(read, original);
  QVERIFY(xml.Read("list", list));
  QCOMPARE(list, (std::vector<std::string>{ original, "x" }));
}

//----------------------------------------------------------------------------
void vtkKivoCoreUtilitiesTest::doublesAreWrittenExactly()
{
  vtkNew<vtkXMLDataElement> element;
  vtkKivoXMLAttributes xml(element);
  // The values cover fractions with no exact binary form, a very small negative number and one
  // that needs twelve digits.
  const double values[4] = { 0.1, 1.0 / 3.0, -2.5e-300, 123456789.125 };
  xml.Write("values", values, 4);
  xml.Write("one", 0.1);
  // The short form is required: "0.1" and not "0.10000000000000001".
  QCOMPARE(std::string(element->GetAttribute("one")), std::string("0.1"));
  double read[4] = { 0, 0, 0, 0 };
  QVERIFY(xml.Read("values", read, 4));
  for (int i = 0; i < 4; ++i)
  {
    QCOMPARE(read[i], values[i]);
  }
  double five[5];
  // Asking for five numbers when the attribute holds four fails.
  QVERIFY(!xml.Read("values", five, 5));
  int number = 7;
  element->SetAttribute("bad", "12abc");
  // Trailing text makes the whole value invalid, so 12 is not taken from "12abc". After this and
  // the absent attribute, number still holds 7, which lets callers preset a default.
  QVERIFY(!xml.Read("bad", number));
  QVERIFY(!xml.Read("absent", number));
  QCOMPARE(number, 7);
}

// No application object is created, so tests here cannot rely on an event loop. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(vtkKivoCoreUtilitiesTest)
#include "vtkKivoCoreUtilitiesTest.moc"
