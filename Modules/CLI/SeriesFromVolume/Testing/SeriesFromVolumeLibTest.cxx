// The library's exported description, logo and entry point, called in the test's own process:
// what a host sees before and around a run (statuses, the parser's texts, the arguments a run
// gets), and the two splitting helpers.

#include "SeriesFromVolumeLib.h"

#include "SeriesFromVolumeTesting.h"
#include "itkFactoryRegistration.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace
{
/// The "name: value" lines of the first "Command Line Arguments" listing of \a out.
QMap<QString, QString> echoedArguments(const QByteArray& out)
{
  QMap<QString, QString> values;
  const QStringList lines = QString::fromUtf8(out).split('\n');
  // A whole line must equal the heading. When no line does, indexOf gives -1, the loop below never
  // starts and the caller gets an empty map.
  const int start = lines.indexOf("Command Line Arguments");
  // The four-space indent marks the members of a listing, so the first line without it ends the
  // scan and a later listing of the same output is not mixed in.
  for (int i = start + 1; start >= 0 && i < lines.size() && lines[i].startsWith("    "); ++i)
  {
    const QString line = lines[i].mid(4);
    // The line is cut at the first ": ", so a value that holds the same two characters stays
    // whole. For "    Type: Short" the indent is dropped, colon is 4, the name is "Type" and the
    // value starts at 6, "Short".
    const int colon = line.indexOf(": ");
    values.insert(line.left(colon), line.mid(colon + 2));
  }
  return values;
}
} // namespace

// Qt Test finds the private slots through the meta-object and runs them in declaration order. A
// slot whose name ends in _data is not a test: it runs first and fills the table for the slot it
// is named after, which is then called once per row. The runs share one process, so state that a
// run leaves in the library can reach the next one.
class SeriesFromVolumeLibTest : public QObject
{
  Q_OBJECT

private slots:
  // Qt Test recognises this name and calls it once, before the first test.
  void initTestCase();
  void xmlIsTheDescriptionByteForByte_data();
  void xmlIsTheDescriptionByteForByte();
  void descriptionReadsAsTheModule();
  void logoDecodesIntoThePicture();
  void statuses_data();
  void statuses();
  void argumentsAsTheRunGetsThem_data();
  void argumentsAsTheRunGetsThem();
  void doubleDashLeavesLaterRunsAlone();
  void splitString_data();
  void splitString();
  void splitFilenames_data();
  void splitFilenames();

private:
  // Scratch directory for the description handed to Python. QTemporaryDir removes it with its
  // contents when the test object is destroyed.
  QTemporaryDir Folder;
};

void SeriesFromVolumeLibTest::initTestCase()
{
  // A failure here makes Qt Test skip all the tests, so none of them goes on to write into a
  // directory that does not exist.
  QVERIFY(this->Folder.isValid());
  // Done once, ahead of the first in-process run, because the tests that follow call the module
  // repeatedly in this process.
  orvex_itk::itkFactoryRegistration();
}

void SeriesFromVolumeLibTest::xmlIsTheDescriptionByteForByte_data()
{
  // QFETCH looks a column up by name and type, so this string and the template type must match the
  // variable fetched in the test.
  QTest::addColumn<QStringList>("arguments");
  QTest::newRow("alone") << QStringList{ "--xml" };
  // Shows that --xml in first place decides the run by itself: --help prints no usage, and Float,
  // which statuses() sees refused as a type, raises no error.
  QTest::newRow("whatever follows") << QStringList{ "--xml", "--help", "--type", "Float", "x" };
}

// Holds three copies of the description against each other: the XML file on disk, what a run
// prints, and the exported string. A change to the XML that is not built into the library fails
// here.
void SeriesFromVolumeLibTest::xmlIsTheDescriptionByteForByte()
{
  QFETCH(QStringList, arguments);
  QFile source(SERIESFROMVOLUME_XML);
  // Opened without QIODevice::Text, so line endings are not translated and the comparison is of
  // raw bytes.
  QVERIFY(source.open(QIODevice::ReadOnly));
  const QByteArray description = source.readAll();

  const SeriesFromVolumeRun run = seriesFromVolumeRun(arguments);
  QCOMPARE(run.Status, 0);
  QCOMPARE(run.Out, description);
  QVERIFY(run.Err.isEmpty());
  QCOMPARE(QByteArray(GetXMLModuleDescription()), description);
  QVERIFY(description.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<executable>"));
  // The closing tag is followed by two newlines, and both belong to the expected bytes. Trimming
  // the blank line at the end of the XML file breaks this check.
  QVERIFY(description.endsWith("</executable>\n\n"));
}

// Reads the printed description with a parser independent of the library, Python's ElementTree,
// and has the script reduce it to a small JSON object that can be compared field by field.
void SeriesFromVolumeLibTest::descriptionReadsAsTheModule()
{
  const QString path = this->Folder.filePath("description.xml");
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(seriesFromVolumeRun({ "--xml" }).Out);
  // Closing flushes the buffered bytes; the Python process opens the same path and would otherwise
  // find the file short or empty.
  file.close();

  // Run with -c, so sys.argv[1] is the description's path. The trailing [0] picks raise an error
  // when the description has no Type enumeration or no image, which surfaces as text on standard
  // error. A missing "advanced" attribute is reported as an empty string, and the third "input"
  // entry is true when the image has no longflag.
  const char* script = R"(
import json, sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
groups = root.findall('parameters')
print(json.dumps({
  'tag': root.tag,
  'category': root.findtext('category'),
  'title': root.findtext('title'),
  'children': [c.tag for c in root if c.tag != 'parameters'],
  'groups': [[g.findtext('label'), g.get('advanced', '')] for g in groups],
  'parameters': [p.findtext('name') for g in groups for p in g if p.tag not in ('label', 'description')],
  'type': [e.text for e in root.iter('string-enumeration') if e.findtext('name') == 'Type'
           for e in e.findall('element')],
  'typeFlags': [[e.findtext('flag'), e.findtext('longflag'), e.findtext('default')]
                for e in root.iter('string-enumeration') if e.findtext('name') == 'Type'][0],
  'input': [[p.findtext('channel'), p.findtext('index'), p.find('longflag') is None]
            for p in root.iter('image')][0],
}))
)";
  QProcess python;
  python.start("/usr/bin/python3", { "-c", script, path });
  // Returns false when the interpreter cannot be started as well as when it takes more than 60
  // seconds.
  QVERIFY(python.waitForFinished(60000));
  // Checked before the JSON is parsed, so that a Python traceback appears in the failure message
  // instead of a row of empty fields.
  QCOMPARE(python.readAllStandardError(), QByteArray());
  const QJsonObject read = QJsonDocument::fromJson(python.readAllStandardOutput()).object();

  QCOMPARE(read["tag"].toString(), QString("executable"));
  QCOMPARE(read["category"].toString(), QString("Converters"));
  QCOMPARE(read["title"].toString(), QString("Create a DICOM Series"));
  // The script leaves the parameters groups out of this list; they are checked separately below.
  // The order of the remaining children counts.
  QCOMPARE(read["children"].toVariant().toStringList(),
           QStringList({ "category", "title", "description", "version", "documentation-url",
                         "license", "contributor", "acknowledgements" }));
  const QJsonArray groups = read["groups"].toArray();
  const QStringList labels = { "Input",
                               "Output",
                               "Patient Parameters",
                               "Study Parameters",
                               "Series Parameters",
                               "Image Parameters",
                               "Unique Identifiers (UIDs)" };
  // Must come before the loop, which indexes labels with positions taken from groups.
  QCOMPARE(groups.size(), labels.size());
  for (int g = 0; g < groups.size(); ++g)
  {
    QCOMPARE(groups[g].toArray()[0].toString(), labels[g]);
    // The first two groups are basic and the others advanced: "Output" at g = 1 has no attribute,
    // "Patient Parameters" at g = 2 reads "true".
    QCOMPARE(groups[g].toArray()[1].toString(), QString(g >= 2 ? "true" : ""));
  }
  // Names from all the groups in document order, 35 in total. Adding, removing or moving a
  // parameter in the description means changing this list, and an added or removed one also
  // touches the count of echoed arguments further down.
  QCOMPARE(read["parameters"].toVariant().toStringList(), QStringList({ "inputVolume",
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
  QCOMPARE(read["type"].toVariant().toStringList(),
           QStringList({ "UnsignedChar", "Char", "UnsignedChar", "Short", "UnsignedShort", "Int",
                         "UnsignedInt" }));
  QCOMPARE(read["typeFlags"].toVariant().toStringList(), QStringList({ "--t", "--type", "Short" }));
  // The final true says the image has no long flag, so the volume is given by position. The rows
  // below rely on that when they pass it as a bare argument.
  QCOMPARE(read["input"].toVariant().toList(), QVariantList({ "input", "0", true }));
}

// Checks the logo twice: as the six lines printed by --logo, and as the values returned by
// GetModuleLogo, which must carry the same text.
void SeriesFromVolumeLibTest::logoDecodesIntoThePicture()
{
  const SeriesFromVolumeRun run = seriesFromVolumeRun({ "--logo" });
  QCOMPARE(run.Status, 0);
  QVERIFY(run.Out.endsWith('\n'));
  // The last newline is cut off first; otherwise split would return a seventh, empty piece.
  const QList<QByteArray> lines = run.Out.chopped(1).split('\n');
  QCOMPARE(lines.size(), 6);
  QCOMPARE(lines[0], QByteArray("LOGO"));
  QCOMPARE(lines[1], QByteArray("63"));
  QCOMPARE(lines[2], QByteArray("40"));
  QCOMPARE(lines[3], QByteArray("4"));
  // ModuleLogoLength counts the characters of the base64 text, not the compressed bytes or the
  // pixels, as the next check on the size of the line confirms.
  QCOMPARE(lines[4], QByteArray::number(static_cast<qulonglong>(ModuleLogoLength)));
  QCOMPARE(static_cast<unsigned long>(lines[5].size()), ModuleLogoLength);

  // qUncompress reads a zlib stream behind the expected size, four bytes big-endian.
  const QByteArray compressed = QByteArray::fromBase64(lines[5]);
  // fromBase64 skips characters that it does not know, so an unusable line shows up as an empty
  // result and not as an error.
  QVERIFY(!compressed.isEmpty());
  const int expected = 63 * 40 * 4;
  // Builds the size header by hand. 63 * 40 * 4 is 10080, or 0x2760, which gives the bytes 0, 0,
  // 0x27, 0x60. The two leading zeros hold only while the size fits in 16 bits; a picture over
  // 65535 bytes would need them filled in.
  const QByteArray sized = QByteArray(1, char(0)) + QByteArray(1, char(0)) +
                           QByteArray(1, char(expected >> 8)) +
                           QByteArray(1, char(expected & 0xff)) + compressed;
  const QByteArray pixels = qUncompress(sized);
  // qUncompress returns an empty array for a damaged stream, so this comparison also catches a
  // failed decompression.
  QCOMPARE(pixels.size(), 10080);
  int opaque = 0;
  // Starts at the fourth byte of the first pixel and steps by a whole pixel, which visits offsets
  // 3, 7, 11 and so on.
  for (int p = 3; p < pixels.size(); p += 4)
  {
    // Plain char may be signed, in which case 0xff would read as -1 and never equal 255; the cast
    // prevents that. The comparison adds 1 or 0.
    opaque += static_cast<unsigned char>(pixels[p]) == 255;
  }
  // The picture has 2520 pixels, so more than 630 of them must have 255 in their fourth byte.
  QVERIFY2(opaque > 63 * 40 / 4, "the picture is more than a blank");

  int width = 0;
  int height = 0;
  int pixelSize = 0;
  unsigned long length = 0;
  // This call fills the four variables through their pointers, so it has to precede the
  // comparisons below. They start at zero, which none of the expected values is.
  QCOMPARE(QByteArray(GetModuleLogo(&width, &height, &pixelSize, &length)), lines[5]);
  QCOMPARE(width, 63);
  QCOMPARE(height, 40);
  QCOMPARE(pixelSize, 4);
  QCOMPARE(length, ModuleLogoLength);
}

void SeriesFromVolumeLibTest::statuses_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("status");
  // The out and err columns hold regular expressions, not literal text. A pattern without ^ may
  // match anywhere in the stream, and the doubled backslashes are C++ escapes for a single one.
  QTest::addColumn<QString>("out");
  QTest::addColumn<QString>("err");

  // Rows with this name and valid options rely on no such file lying in the working directory:
  // they are meant to get through the parser and stop at reading.
  const QString volume = "missing.nrrd";
  QTest::newRow("no arguments: the input volume is missing")
    << QStringList() << 1 << ""
    << "^PARSE ERROR: .*Required argument missing: inputVolume";
  QTest::newRow("--logo not first is an option nothing defines")
    << QStringList{ volume, "--logo" } << 1 << ""
    << "^PARSE ERROR: ";
  // Counterpart of the rows where --xml comes first: here it is parsed like the other options, no
  // description is printed, and the missing volume is still an error.
  QTest::newRow("--xml not first is the switch, and a volume is still required")
    << QStringList{ "--echo", "--xml" } << 1 << "^$"
    << "^PARSE ERROR: .*inputVolume";
  // The class [^-]* cannot cross a hyphen, so the default "(value: 1)" has to be found in the help
  // text of --rescaleSlope itself and not in that of a later option.
  QTest::newRow("--help prints the usage")
    << QStringList{ "--help" } << 0
    << "^\nUSAGE: .*\n   --rescaleSlope <double>\n[^-]*back\\. \\(value: 1\\)\n.*"
       "\n   --reverseImages\n     Reverse the slices\\. \\(value: 0\\)\n"
    << "^$";
  QTest::newRow("-h prints the usage") << QStringList{ "-h", volume } << 0 << "USAGE: "
                                       << "^$";
  // Dots, dollar signs and parentheses are escaped, so the text must read literally "version:
  // 0.1.0.$Revision$(alpha)".
  QTest::newRow("--version prints the version")
    << QStringList{ "--version" } << 0 << "version: 0\\.1\\.0\\.\\$Revision\\$\\(alpha\\)"
    << "^$";
  QTest::newRow("a type outside the list")
    << QStringList{ "--type", "Float", volume } << 1 << ""
    << "^PARSE ERROR: .*Value 'Float' does not meet constraint";
  QTest::newRow("a modality outside the list")
    << QStringList{ "--modality", "XA", volume } << 1 << ""
    << "^PARSE ERROR: ";
  // The two spellings name one argument, and giving both is refused even though the values agree.
  // Repeating the same spelling is accepted, as the rows on the echoed arguments show.
  QTest::newRow("-t together with --type")
    << QStringList{ "-t", "Int", "--type", "Int", volume } << 1 << ""
    << "already set";
  QTest::newRow("a second input volume") << QStringList{ volume, "other.nrrd" } << 1 << ""
                                         << "^PARSE ERROR: ";
  QTest::newRow("a real that does not convert")
    << QStringList{ "--rescaleSlope", "two", volume } << 1 << ""
    << "^PARSE ERROR: ";
  // The command line itself is valid here, so the status of 1 comes from the reading step, and the
  // message names the file.
  QTest::newRow("a volume that cannot be read")
    << QStringList{ volume } << 1 << ""
    << "^Exception thrown while reading the image file: missing.nrrd\n";
}

void SeriesFromVolumeLibTest::statuses()
{
  QFETCH(QStringList, arguments);
  QFETCH(int, status);
  QFETCH(QString, out);
  QFETCH(QString, err);

  const SeriesFromVolumeRun run = seriesFromVolumeRun(arguments);
  QCOMPARE(run.Status, status);
  // Lets the dot match newlines, so .* can span the many lines of a usage text. Multiline mode is
  // not set, so ^ means the start of the whole stream, not of a line.
  const QRegularExpression::PatternOptions options = QRegularExpression::DotMatchesEverythingOption;
  // The stream is passed as the failure message, so a mismatch shows what the run really printed.
  QVERIFY2(QRegularExpression(out, options).match(QString::fromUtf8(run.Out)).hasMatch(),
           run.Out.constData());
  QVERIFY2(QRegularExpression(err, options).match(QString::fromUtf8(run.Err)).hasMatch(),
           run.Err.constData());
  // The test process is still here: nothing ended it.
}

// The rows pass --echo to have the run list its arguments. A row names just the pairs it cares
// about; other names in the listing are not compared.
void SeriesFromVolumeLibTest::argumentsAsTheRunGetsThem_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QStringList>("expected"); // name, value, name, value, ...

  const QString volume = "missing.nrrd";
  QTest::newRow("defaults") << QStringList{ "--echo", volume }
                            << QStringList{ "inputVolume",
                                            volume,
                                            "dicomDirectory",
                                            "./",
                                            "dicomNumberFormat",
                                            "%04d",
                                            "Type",
                                            "Short",
                                            "patientID",
                                            "[random]",
                                            "patientSex",
                                            "[unknown]",
                                            "manufacturer",
                                            "3D Orvex",
                                            "reverseImages",
                                            "0",
                                            "rescaleIntercept",
                                            "0",
                                            "rescaleSlope",
                                            "1",
                                            "echoSwitch",
                                            "1",
                                            "xmlSwitch",
                                            "0",
                                            "processInformationAddressString",
                                            "0",
                                            "returnParameterFile",
                                            "" };
  // The second --dicomPrefix replaces the first: A, then B, is listed as B.
  QTest::newRow("an option given twice keeps the last value")
    << QStringList{ "--echo", "--dicomPrefix", "A", "--dicomPrefix", "B", volume }
    << QStringList{ "dicomPrefix", "B" };
  QTest::newRow("a switch given twice counts once")
    << QStringList{ "--echo", "--reverseImages", "--reverseImages", volume }
    << QStringList{ "reverseImages", "1" };
  // A leading hyphen does not turn -40 or -1024 into an option when it stands where a value is
  // due.
  QTest::newRow("a negative number is a value")
    << QStringList{ "--echo", "--windowCenter", "-40", "--rescaleIntercept", "-1024", volume }
    << QStringList{ "windowCenter", "-40", "rescaleIntercept", "-1024" };
  // The first --echo is the switch. The second follows --patientName and is taken as its value, so
  // the patient name is listed as "--echo".
  QTest::newRow("a value that reads as an option is a value")
    << QStringList{ "--echo", "--patientName", "--echo", volume }
    << QStringList{ "patientName", "--echo", "inputVolume", volume };
  // The last --patientComments has nothing after it. It still counts as a repeat, so its empty
  // value replaces the earlier "x", and the volume is not swallowed.
  QTest::newRow("a value option at the end gets the empty value")
    << QStringList{ "--echo", "--patientComments", "x", volume, "--patientComments" }
    << QStringList{ "patientComments", "", "inputVolume", volume };
  QTest::newRow("the volume before the options")
    << QStringList{ volume, "--echo", "--modality", "MR" }
    << QStringList{ "inputVolume", volume, "modality", "MR" };
  QTest::newRow("the volume between the options")
    << QStringList{ "--echo", volume, "--modality", "MR" }
    << QStringList{ "inputVolume", volume, "modality", "MR" };
  QTest::newRow("the volume after the options")
    << QStringList{ "--echo", "--modality", "MR", volume }
    << QStringList{ "inputVolume", volume, "modality", "MR" };
  QTest::newRow("-t is the short form of --type")
    << QStringList{ "--echo", "-t", "UnsignedChar", volume }
    << QStringList{ "Type", "UnsignedChar" };
  QTest::newRow("--type") << QStringList{ "--echo", "--type", "UnsignedInt", volume }
                          << QStringList{ "Type", "UnsignedInt" };
  QTest::newRow("--xml after the first argument is the switch")
    << QStringList{ "--echo", volume, "--xml" } << QStringList{ "xmlSwitch", "1" };
  QTest::newRow("the process information address and the return file") << QStringList{
    "--echo", "--processinformationaddress", "0x1234", "--returnparameterfile", "r.txt", volume
  } << QStringList{ "processInformationAddressString", "0x1234", "returnParameterFile", "r.txt" };
  // A repeat is merged into the first place before the parser sees "--".
  QTest::newRow("-- ends the options not given before it")
    << QStringList{ "--echo", "--modality",   "MR", "--",  "--modality",
                    "US",     "--patientSex", "M",  volume }
    << QStringList{ "modality", "US", "patientSex", "[unknown]", "inputVolume", volume };
}

void SeriesFromVolumeLibTest::argumentsAsTheRunGetsThem()
{
  QFETCH(QStringList, arguments);
  QFETCH(QStringList, expected);

  const SeriesFromVolumeRun run = seriesFromVolumeRun(arguments);
  // The listing is printed by the entry point and again by the writer, which then fails to read
  // the missing volume.
  QCOMPARE(run.Status, 1);
  // Two listings show that the run got past the parser and into the writer, so the status of 1 is
  // not a parser error.
  QCOMPARE(QString::fromUtf8(run.Out).count("Command Line Arguments"), 2);
  QVERIFY2(run.Err.startsWith("Exception thrown while reading the image file: "),
           run.Err.constData());
  // Reads the first of the two listings, the one from the entry point.
  const QMap<QString, QString> values = echoedArguments(run.Out);
  // Matches the 35 parameters of the description plus echoSwitch, xmlSwitch,
  // processInformationAddressString and returnParameterFile. The map keeps one entry per name, so
  // a name listed twice would not raise the count.
  QCOMPARE(values.size(), 39);
  for (int i = 0; i + 1 < expected.size(); i += 2)
  {
    // Indexing a const QMap with an unknown key yields an empty string, so without this check a
    // missing name would pass wherever the expected value is empty.
    QVERIFY2(values.contains(expected[i]), qPrintable(expected[i]));
    QCOMPARE(values[expected[i]], expected[i + 1]);
  }
}

// The order of the two runs is the test: the first passes "--" and its result is dropped, the
// second has to honour its own --modality in the same process.
void SeriesFromVolumeLibTest::doubleDashLeavesLaterRunsAlone()
{
  // The parser keeps "ignore the rest" in a flag of the process; once set, later in-process runs
  // would have had their options ignored.
  seriesFromVolumeRun({ "--echo", "--", "--modality", "US", "missing.nrrd" });
  const SeriesFromVolumeRun later =
    seriesFromVolumeRun({ "--echo", "--modality", "MR", "missing.nrrd" });
  // An ignored option would leave something other than MR here, and a run without a listing gives
  // an empty string, so both cases fail.
  QCOMPARE(echoedArguments(later.Out).value("modality"), QString("MR"));
  QCOMPARE(seriesFromVolumeRun({ "--bogus", "missing.nrrd" }).Status, 1);
}

void SeriesFromVolumeLibTest::splitString_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("separators");
  QTest::addColumn<QStringList>("pieces");

  QTest::newRow("leading, doubled and trailing separators") << ",,a,b,,c,"
                                                            << "," << QStringList{ "a", "b", "c" };
  // The separators form a set of characters, not one delimiter string. The run " ;;" between 3 and
  // 4 mixes both characters and still yields no empty piece.
  QTest::newRow("every character of the set separates")
    << "1 2;3 ;;4"
    << " ;" << QStringList{ "1", "2", "3", "4" };
  QTest::newRow("no separator") << "abc"
                                << "," << QStringList{ "abc" };
  QTest::newRow("empty text") << ""
                              << "," << QStringList();
  QTest::newRow("separators only") << ",,,"
                                   << "," << QStringList();
}

// The call below needs its leading ::, because inside this class the plain name finds this slot,
// which takes no arguments, and hides the library's function.
void SeriesFromVolumeLibTest::splitString()
{
  QFETCH(QString, text);
  QFETCH(QString, separators);
  QFETCH(QStringList, pieces);

  std::vector<std::string> split{ "kept" }; // the list is appended to, never cleared
  ::splitString(text.toStdString(), separators.toStdString(), split);
  QStringList got;
  for (const std::string& piece : split)
  {
    got << QString::fromStdString(piece);
  }
  QCOMPARE(got, QStringList{ "kept" } + pieces);
}

void SeriesFromVolumeLibTest::splitFilenames_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("names");

  // The comma between the quotes belongs to the name, and the quotes themselves are dropped from
  // the result.
  QTest::newRow("a quoted name with a comma, then a plain name")
    << "\"a,b.nrrd\",c.nrrd" << QStringList{ "a,b.nrrd", "c.nrrd" };
  // Quotes are removed only where they protect a comma; around a name without one they stay part
  // of the name.
  QTest::newRow("a quoted name without a comma keeps its quotes")
    << "\"a.nrrd\",b.nrrd" << QStringList{ "\"a.nrrd\"", "b.nrrd" };
  QTest::newRow("plain names, empty pieces dropped")
    << ",a.nrrd,,b.nrrd," << QStringList{ "a.nrrd", "b.nrrd" };
  // All three parts are joined again with their commas, and the closing quote may be the last
  // character of the text.
  QTest::newRow("a quoted name with two commas at the end")
    << "x.nrrd,\"p,q,r.nrrd\"" << QStringList{ "x.nrrd", "p,q,r.nrrd" };
  QTest::newRow("empty text") << "" << QStringList();
}

void SeriesFromVolumeLibTest::splitFilenames()
{
  QFETCH(QString, text);
  QFETCH(QStringList, names);

  // Seeded so that the final comparison also proves that names are appended after what the list
  // already holds.
  std::vector<std::string> split{ "kept" };
  ::splitFilenames(text.toStdString(), split);
  QStringList got;
  for (const std::string& name : split)
  {
    got << QString::fromStdString(name);
  }
  QCOMPARE(got, QStringList{ "kept" } + names);
}

// Generates main() with a QCoreApplication, so the test runs without a display. The .moc file has
// to be included after the class because Q_OBJECT is used in a source file, and the generated code
// needs the full class definition.
QTEST_GUILESS_MAIN(SeriesFromVolumeLibTest)
#include "SeriesFromVolumeLibTest.moc"
