/*
 * Feeds XML text to the description parser and compares the description it fills, property by
 * property. One large literal covers the accepted elements and attributes, small generated texts
 * cover flags and size, and a description from the Qt resources covers a realistic module. The
 * failure tests start from a description that already holds values, so a refused text that changed
 * something would show. They also create an output recorder before parsing, because a failure has
 * to be reported as exactly one message besides the return code.
 */
#include "ModuleDescriptionParser.h"

#include "ModuleDescription.h"
#include "halvaneVTKOutputRecorder.h"

#include <QFile>
#include <QTest>

#include <map>
#include <string>
#include <vector>

namespace
{
using Strings = std::vector<std::string>;

// The expectations of readsEveryField depend on the oddities in this text: padding around the
// title, CDATA with markup and a line break, an empty license, an unknown element, a reference
// given both as attribute and as child elements, a repeated enumeration element, and constraints
// placed before the name. Tidying the text would drop the case it stands for.
const char EveryField[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<executable>
  <category>Filtering.Denoising;Utilities</category>
  <index>3</index>
  <title>  Curvature Flow  </title>
  <description><![CDATA[Smooths <b>edges</b> & keeps
them.]]></description>
  <version>1.2.0</version>
  <documentation-url>https://example.org/CurvatureFlow</documentation-url>
  <license/>
  <contributor>A. Author (Example Company)</contributor>
  <acknowledgements><![CDATA[Thanks to µ & co.]]></acknowledgements>
  <unknown>ignored</unknown>
  <parameters>
    <label>IO</label>
    <description>Input and output</description>
    <image type="scalar" hidden="false" multiple="true" aggregate="true"
           fileExtensions=".nrrd,.nii" reference="referenceVolume" coordinateSystem="ras">
      <name>inputVolume</name>
      <label>Input Volume</label>
      <description><![CDATA[The volume to smooth]]></description>
      <channel>input</channel>
      <index>0</index>
      <flag>-i</flag>
      <longflag>--inputVolume</longflag>
      <reference role="source" parameter="referenceVolume"/>
      <reference role="source" parameter="maskVolume"/>
      <reference role="atlas" parameter="atlasVolume"/>
    </image>
    <image type="label" hidden="true">
      <name>outputVolume</name>
      <channel>output</channel>
      <index>1</index>
    </image>
    <double-vector coordinateSystem="lps">
      <name>spacing</name>
      <longflag>spacing</longflag>
      <default>1,1,2.5</default>
    </double-vector>
  </parameters>
  <parameters advanced="true">
    <label>Advanced</label>
    <integer>
      <constraints>
        <minimum>0</minimum>
        <maximum>10</maximum>
        <step>1</step>
      </constraints>
      <default>5</default>
      <name>iterations</name>
      <longflag>--iterations</longflag>
    </integer>
    <string-enumeration>
      <name>mode</name>
      <element>Fast</element>
      <element>Exact</element>
      <element>Fast</element>
      <default>Exact</default>
    </string-enumeration>
    <colour-ramp>
      <name>ramp</name>
    </colour-ramp>
  </parameters>
</executable>
)";

// Flattens the groups into one list in description order, so a single comparison checks the order
// of groups and of the parameters within them. Repeated names would appear repeatedly; group
// borders are lost and need their own checks.
std::vector<std::string> Names(const ModuleDescription& description)
{
  std::vector<std::string> names;
  for (const ModuleParameterGroup& group : description.GetParameterGroups())
  {
    for (const ModuleParameter& parameter : group.GetParameters())
    {
      names.push_back(parameter.GetName());
    }
  }
  return names;
}

/// A one-parameter description whose flag and long flag are the given texts.
std::string WithFlags(const std::string& flag, const std::string& longFlag)
{
  // The texts go in without XML escaping, so a test flag must not contain an ampersand or a
  // less-than sign; either would make the document malformed.
  return "<executable><parameters><integer><name>n</name><flag>" + flag + "</flag><longflag>" +
         longFlag + "</longflag></integer></parameters></executable>";
}
} // namespace

// Qt Test calls the private slots one after another in the order declared. A slot whose name ends
// in _data is not a test itself: it fills the table for the slot of the same name, which then runs
// once for each row.
class ModuleDescriptionParserTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void readsEveryField();
  void flagsLoseTheirDashes_data();
  void flagsLoseTheirDashes();
  void runInformationNeverComesFromTheText();
  void failures_data();
  void failures();
  void tooLargeTextIsRefusedUnread();
  void readsTheDICOMSeriesModule();
};

void ModuleDescriptionParserTest::readsEveryField()
{
  ModuleDescription description;
  ModuleDescriptionParser parser;
  // A result of 0 is success. The error message has to be empty as well, since callers may look at
  // either.
  QCOMPARE(parser.Parse(EveryField, description), 0);
  QVERIFY(parser.GetErrorMessage().empty());

  QCOMPARE(description.GetCategory(), std::string("Filtering.Denoising;Utilities"));
  QCOMPARE(description.GetIndex(), std::string("3"));
  // The two spaces on either side of the title in the XML are gone.
  QCOMPARE(description.GetTitle(), std::string("Curvature Flow"));
  // CDATA passes the b tags and the ampersand through as plain characters, and the line break
  // inside the text stays.
  QCOMPARE(description.GetDescription(), std::string("Smooths <b>edges</b> & keeps\nthem."));
  QCOMPARE(description.GetVersion(), std::string("1.2.0"));
  QCOMPARE(description.GetDocumentationURL(), std::string("https://example.org/CurvatureFlow"));
  // A self-closing element reads as empty text, not as a failure.
  QCOMPARE(description.GetLicense(), std::string());
  QCOMPARE(description.GetContributor(), std::string("A. Author (Example Company)"));
  QCOMPARE(description.GetAcknowledgements(), std::string("Thanks to µ & co."));

  // This is a reference into the description, as are the parameters taken from it below, so the
  // description must stay alive and unchanged while they are used.
  const std::vector<ModuleParameterGroup>& groups = description.GetParameterGroups();
  // QCOMPARE leaves the test function when it fails, so the indexing below runs only when both
  // groups exist.
  QCOMPARE(groups.size(), size_t(2));
  QCOMPARE(groups[0].GetLabel(), std::string("IO"));
  QCOMPARE(groups[0].GetDescription(), std::string("Input and output"));
  // The first parameters element has no advanced attribute, so the group keeps its default.
  QCOMPARE(groups[0].GetAdvanced(), std::string("false"));
  QCOMPARE(groups[1].GetLabel(), std::string("Advanced"));
  QCOMPARE(groups[1].GetAdvanced(), std::string("true"));
  QCOMPARE(Names(description),
           (Strings{ "inputVolume", "outputVolume", "spacing", "iterations", "mode", "ramp" }));

  const ModuleParameter& input = groups[0].GetParameters()[0];
  QCOMPARE(input.GetTag(), std::string("image"));
  QCOMPARE(input.GetType(), std::string("scalar"));
  QCOMPARE(input.GetHidden(), std::string("false"));
  QCOMPARE(input.GetMultiple(), std::string("true"));
  QCOMPARE(input.GetAggregate(), std::string("true"));
  // The attribute is split at the comma into two entries in the order written, and the text form
  // joins them back to what the XML had.
  QCOMPARE(input.GetFileExtensions(), (Strings{ ".nrrd", ".nii" }));
  QCOMPARE(input.GetFileExtensionsAsString(), std::string(".nrrd,.nii"));
  // The reference attribute and the reference child elements are separate things: the attribute
  // lands here, the children in the node-reference map checked below.
  QCOMPARE(input.GetReference(), std::string("referenceVolume"));
  QCOMPARE(input.GetCoordinateSystem(), std::string("ras"));
  QCOMPARE(input.GetLabel(), std::string("Input Volume"));
  QCOMPARE(input.GetDescription(), std::string("The volume to smooth"));
  QCOMPARE(input.GetChannel(), std::string("input"));
  QCOMPARE(input.GetIndex(), std::string("0"));
  // The XML has "-i" and "--inputVolume"; flags are stored without the dashes.
  QCOMPARE(input.GetFlag(), std::string("i"));
  QCOMPARE(input.GetLongFlag(), std::string("inputVolume"));
  QCOMPARE(input.GetDefault(), std::string());
  // Without a constraints element the property stays empty; it does not become "false".
  QCOMPARE(input.GetConstraints(), std::string());
  // The two "source" elements collect under one role, and their order in the list follows the XML.
  // The order of the roles does not matter, because std::map sorts its keys.
  const std::map<std::string, Strings> references{
    { "atlas", { "atlasVolume" } }, { "source", { "referenceVolume", "maskVolume" } }
  };
  QVERIFY(input.GetNodeReferences() == references);

  const ModuleParameter& output = groups[0].GetParameters()[1];
  QCOMPARE(output.GetType(), std::string("label"));
  QCOMPARE(output.GetHidden(), std::string("true"));
  // This image gives no multiple attribute, so the default remains. The extensions and node
  // references below are likewise empty rather than carried over from the image before it.
  QCOMPARE(output.GetMultiple(), std::string("false"));
  QCOMPARE(output.GetChannel(), std::string("output"));
  QVERIFY(output.GetFileExtensions().empty());
  QVERIFY(output.GetNodeReferences().empty());

  const ModuleParameter& spacing = groups[0].GetParameters()[2];
  QCOMPARE(spacing.GetTag(), std::string("double-vector"));
  QCOMPARE(spacing.GetCoordinateSystem(), std::string("lps"));
  QCOMPARE(spacing.GetDefault(), std::string("1,1,2.5"));
  // A long flag written without dashes is taken as it stands.
  QCOMPARE(spacing.GetLongFlag(), std::string("spacing"));

  // Elements in any order: constraints and default before the name.
  const ModuleParameter& iterations = groups[1].GetParameters()[0];
  // "true" comes from the presence of the constraints element; its children fill minimum, maximum
  // and step.
  QCOMPARE(iterations.GetConstraints(), std::string("true"));
  QCOMPARE(iterations.GetMinimum(), std::string("0"));
  QCOMPARE(iterations.GetMaximum(), std::string("10"));
  QCOMPARE(iterations.GetStep(), std::string("1"));
  QCOMPARE(iterations.GetDefault(), std::string("5"));

  const ModuleParameter& mode = groups[1].GetParameters()[1];
  // The repeated "Fast" is kept: elements form a list in text order, not a set.
  QCOMPARE(mode.GetElements(), (Strings{ "Fast", "Exact", "Fast" }));
  QCOMPARE(mode.GetDefault(), std::string("Exact"));

  // An element no widget knows is still a parameter, under its own tag.
  QCOMPARE(groups[1].GetParameters()[2].GetTag(), std::string("colour-ramp"));
}

void ModuleDescriptionParserTest::flagsLoseTheirDashes_data()
{
  // The values of each row below must follow the order and types of these columns, and QFETCH
  // looks them up by the same names.
  QTest::addColumn<QString>("flag");
  QTest::addColumn<QString>("longFlag");
  QTest::addColumn<QString>("expectedFlag");
  QTest::addColumn<QString>("expectedLongFlag");
  QTest::newRow("one and two dashes") << "-i"
                                      << "--inputVolume"
                                      << "i"
                                      << "inputVolume";
  // Every leading dash goes, not just the number usual for that kind of flag: "--t" gives "t".
  QTest::newRow("two dashes on a short flag") << "--t"
                                              << "--type"
                                              << "t"
                                              << "type";
  QTest::newRow("no dashes") << "t"
                             << "dicomDirectory"
                             << "t"
                             << "dicomDirectory";
  // White space has to go before the dashes are looked for. In "  -x" the first character is a
  // space, so stripping dashes first would leave the dash in place.
  QTest::newRow("white space around") << "  -x\n"
                                      << "\t--extent  "
                                      << "x"
                                      << "extent";
  // When nothing but dashes is given, the flag ends up empty and parsing still succeeds.
  QTest::newRow("dashes only") << "-"
                               << "--"
                               << ""
                               << "";
}

void ModuleDescriptionParserTest::flagsLoseTheirDashes()
{
  QFETCH(QString, flag);
  QFETCH(QString, longFlag);
  QFETCH(QString, expectedFlag);
  QFETCH(QString, expectedLongFlag);
  ModuleDescription description;
  ModuleDescriptionParser parser;
  QCOMPARE(parser.Parse(WithFlags(flag.toStdString(), longFlag.toStdString()), description), 0);
  // "n" is the name that WithFlags writes. The pointer is null for an unknown name, hence the
  // check before it is used.
  const ModuleParameter* parameter = description.GetParameter("n");
  QVERIFY(parameter);
  QCOMPARE(QString::fromStdString(parameter->GetFlag()), expectedFlag);
  QCOMPARE(QString::fromStdString(parameter->GetLongFlag()), expectedLongFlag);
}

// Type, target and location decide what the application starts; a module's own XML (or
// anyone who can write a file into a module folder) must not be able to redirect that.
void ModuleDescriptionParserTest::runInformationNeverComesFromTheText()
{
  // The description is filled before parsing, so a field that the text managed to overwrite would
  // differ from its preset value afterwards.
  ModuleDescription description;
  description.SetType("CommandLineModule");
  description.SetTarget("/opt/modules/CurvatureFlow");
  description.SetLocation("");
  description.SetContributor("Set by the caller");
  ModuleDescriptionParser parser;
  // The title is the control: it must change, which shows that the text was really read while the
  // type and target in it were passed over.
  QCOMPARE(parser.Parse("<executable><title>Curvature Flow</title>"
                        "<type>SharedObjectModule</type><target>/bin/sh</target>"
                        "<location>/usr/bin/python3</location></executable>",
                        description),
           0);
  QCOMPARE(description.GetTitle(), std::string("Curvature Flow"));
  QCOMPARE(description.GetType(), std::string("CommandLineModule"));
  QCOMPARE(description.GetTarget(), std::string("/opt/modules/CurvatureFlow"));
  QCOMPARE(description.GetLocation(), std::string());
  // Fields the text does not give keep their values too.
  QCOMPARE(description.GetContributor(), std::string("Set by the caller"));
}

void ModuleDescriptionParserTest::failures_data()
{
  // The message column holds a part of the expected text, not all of it, so a row can leave out
  // details such as the position.
  QTest::addColumn<QString>("xml");
  QTest::addColumn<int>("result");
  QTest::addColumn<QString>("message");
  // Column 27 counts the characters before the mismatched closing name: 12 for the root tag, 7 for
  // the title tag, 6 for "Broken" and 2 that open the closing tag.
  QTest::newRow("not well-formed")
    << "<executable><title>Broken</executable>" << 1
    << "not well-formed XML: Error parsing XML in stream at line 1, column 27";
  // A document needs a root element, so empty text counts as malformed rather than as an empty
  // description.
  QTest::newRow("empty text") << "" << 1 << "not well-formed XML";
  // The root element is complete here, but character data after it breaks the document, so a
  // finished root alone is not enough.
  QTest::newRow("text after the root") << "<executable/>trailing" << 1 << "not well-formed XML";
  // This text is well-formed and fails only on its root name, which has its own result code, 2,
  // and a message naming the element found.
  QTest::newRow("another root element")
    << "<module><title>Other</title></module>" << 2 << "root element is \"module\"";
}

void ModuleDescriptionParserTest::failures()
{
  QFETCH(QString, xml);
  QFETCH(int, result);
  QFETCH(QString, message);
  ModuleDescription description;
  // The preset title and group show whether a failing parse touches its target. The row with
  // another root even carries a title, "Other", that must not get through.
  description.SetTitle("Before");
  ModuleParameterGroup group;
  group.SetLabel("Kept");
  description.AddParameterGroup(group);
  ModuleDescriptionParser parser;
  // The recorder must exist before Parse runs in order to catch the message reported during it.
  halvaneVTKOutputRecorder output;
  QCOMPARE(parser.Parse(xml.toStdString(), description), result);
  QVERIFY2(QString::fromStdString(parser.GetErrorMessage()).contains(message),
           parser.GetErrorMessage().c_str());
  // One failure gives one message, and it carries the same reason as GetErrorMessage.
  QCOMPARE(output.messages().size(), size_t(1));
  QVERIFY(QString::fromStdString(output.messages()[0]).contains(message));
  QCOMPARE(description.GetTitle(), std::string("Before"));
  QCOMPARE(description.GetParameterGroups().size(), size_t(1));

  // A later success forgets the reason.
  QCOMPARE(parser.Parse("<executable/>", description), 0);
  // The same parser object is used for both calls, so a message left over from the first would
  // show here.
  QVERIFY(parser.GetErrorMessage().empty());
}

void ModuleDescriptionParserTest::tooLargeTextIsRefusedUnread()
{
  // Well-formed, so only its size can refuse it.
  const std::string open = "<executable><title>Large</title><description>";
  const std::string close = "</description></executable>";
  std::string xml = open;
  // Padding leaves exactly enough room for the closing tags. They take 27 bytes, so the text grows
  // to 16777190 bytes here and to 16777217, one past the bound, once they are appended.
  xml.resize(ModuleDescription::MaximumTextSize + 1 - close.size(), 'x');
  xml += close;
  QCOMPARE(xml.size(), ModuleDescription::MaximumTextSize + 1);
  ModuleDescription description;
  ModuleDescriptionParser parser;
  halvaneVTKOutputRecorder output;
  // The enumerator is cast because QCOMPARE needs both sides to have the same type, and Parse
  // returns an int.
  QCOMPARE(parser.Parse(xml, description), int(ModuleDescriptionParser::TooLarge));
  QCOMPARE(output.messages().size(), size_t(1));
  QVERIFY(QString::fromStdString(output.messages()[0]).contains("16777217 bytes"));
  // The title stands at the very start of the text, so an empty title shows that not even the
  // first part was taken over.
  QVERIFY(description.GetTitle().empty());

  // At the bound it is read.
  xml.erase(open.size(), 1);
  // With one x fewer the text has 16777216 bytes, so the bound itself is still allowed. The same
  // parser and description are used again, which also shows that a refusal leaves both usable.
  QCOMPARE(parser.Parse(xml, description), 0);
  QCOMPARE(description.GetTitle(), std::string("Large"));
}

void ModuleDescriptionParserTest::readsTheDICOMSeriesModule()
{
  // The leading ":/" names a Qt resource, so the XML must be compiled into the test program; it is
  // not looked up on disk.
  QFile file(":/ModuleDescriptionParserTest/DICOMSeriesDescription.xml");
  QVERIFY(file.open(QIODevice::ReadOnly));
  ModuleDescription description;
  ModuleDescriptionParser parser;
  QCOMPARE(parser.Parse(file.readAll().toStdString(), description), 0);
  QCOMPARE(description.GetTitle(), std::string("Create a DICOM Series"));
  QCOMPARE(description.GetCategory(), std::string("Converters"));
  // A find result of 0 means the description begins with this sentence; what follows it is left
  // open.
  QVERIFY(description.GetDescription().find("Create a DICOM Series from a Orvex volume.") == 0);

  const std::vector<ModuleParameterGroup>& groups = description.GetParameterGroups();
  // Two parallel lists, one entry per group, let one comparison check the number, order and text
  // together.
  Strings labels, advanced;
  for (const ModuleParameterGroup& group : groups)
  {
    labels.push_back(group.GetLabel());
    advanced.push_back(group.GetAdvanced());
  }
  QCOMPARE(labels,
           (Strings{ "Input", "Output", "Patient Parameters", "Study Parameters",
                     "Series Parameters", "Image Parameters", "Unique Identifiers (UIDs)" }));
  QCOMPARE(advanced, (Strings{ "false", "false", "true", "true", "true", "true", "true" }));
  // This comparison also guards the lookups below: if a name were missing, the test would end
  // here.
  QCOMPARE(Names(description), (Strings{ "inputVolume",
                                         "dicomDirectory",
                                         "dicomPrefix",
                                         "dicomNumberFormat",
                                         "reverseImages",
                                         "useCompression",
                                         "Type",
                                         "patientName",
                                         "patientID",
                                         "patientBirthDate",
                                         "patientSex",
                                         "patientComments",
                                         "studyID",
                                         "studyDate",
                                         "studyTime",
                                         "studyComments",
                                         "studyDescription",
                                         "modality",
                                         "manufacturer",
                                         "model",
                                         "seriesNumber",
                                         "seriesDescription",
                                         "seriesDate",
                                         "seriesTime",
                                         "patientPosition",
                                         "windowCenter",
                                         "windowWidth",
                                         "rescaleIntercept",
                                         "rescaleSlope",
                                         "rescaleType",
                                         "contentDate",
                                         "contentTime",
                                         "studyInstanceUID",
                                         "seriesInstanceUID",
                                         "frameOfReferenceUID" }));

  // The pointers from here on are used without a null check, which relies on the name list above
  // having matched.
  const ModuleParameter* input = description.GetParameter("inputVolume");
  QCOMPARE(input->GetTag(), std::string("image"));
  QCOMPARE(input->GetChannel(), std::string("input"));
  QCOMPARE(input->GetIndex(), std::string("0"));
  QVERIFY(input->GetLongFlag().empty());
  const ModuleParameter* type = description.GetParameter("Type");
  QCOMPARE(type->GetFlag(), std::string("t"));
  QCOMPARE(type->GetLongFlag(), std::string("type"));
  QCOMPARE(type->GetDefault(), std::string("Short"));
  // "UnsignedChar" occurs twice in the module's own list, and both entries stay, as with the
  // repeated element in readsEveryField.
  QCOMPARE(type->GetElements(), (Strings{ "UnsignedChar", "Char", "UnsignedChar", "Short",
                                          "UnsignedShort", "Int", "UnsignedInt" }));
  // Its elements come before its default.
  const ModuleParameter* modality = description.GetParameter("modality");
  QCOMPARE(modality->GetElements(), (Strings{ "CT", "MR", "NM", "US", "CR", "SC" }));
  QCOMPARE(modality->GetDefault(), std::string("CT"));
  QCOMPARE(description.GetParameter("patientPosition")->GetElements().size(), size_t(16));
  // Values stay text: the number format is not expanded here, and "1.0000" below is not shortened
  // to 1.
  QCOMPARE(description.GetParameterValue("dicomNumberFormat"), std::string("%04d"));
  QCOMPARE(description.GetParameterValue("patientBirthDate"), std::string());
  QCOMPARE(description.GetParameterValue("rescaleSlope"), std::string("1.0000"));
  QCOMPARE(description.GetParameter("reverseImages")->GetTag(), std::string("boolean"));
  QVERIFY(description.GetParameter("studyDate")->GetDescription().find("\"[now]\"") !=
          std::string::npos);
  // Having an output group is not enough; a return parameter also needs a simple type, the output
  // channel and no index.
  QVERIFY(!description.HasReturnParameters());
}

// Supplies main with a QCoreApplication, so the test needs no display. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(ModuleDescriptionParserTest)
#include "ModuleDescriptionParserTest.moc"
