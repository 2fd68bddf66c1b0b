/*
 * Checks ctkDICOMHeader against small slices that DCMTK writes into a temporary folder.
 * initTestCase() writes one good slice that the later tests share: one reads values from it,
 * another takes its bytes, cuts them short and checks what each read mode makes of the result. The
 * character set test writes files of its own. The shared slice is written before the other tests
 * run and must stay unchanged.
 */
#include "ctkDICOMHeader.h"

#include "ctkDICOMTestingUtilities.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ctkDICOMTesting;

/// Reading DICOM files with DCMTK before anything else does: what is read,
/// and which damaged files each mode refuses.
class ctkDICOMHeaderTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void valuesByKeywordOrTag();
  void damagedFilesAreRefused_data();
  void damagedFilesAreRefused();
  void textsFollowTheCharacterSet_data();
  void textsFollowTheCharacterSet();

private:
  QTemporaryDir Folder;
  QString Slice;
};

void ctkDICOMHeaderTest::initTestCase()
{
  QVERIFY(this->Folder.isValid());
  this->Slice = this->Folder.filePath("slice.dcm");
  QVERIFY(writeSlice(this->Slice, ctSlice("P1", "1.2.3", "1.2.3.4", "1.2.3.4.5")));
}

void ctkDICOMHeaderTest::valuesByKeywordOrTag()
{
  const ctkDICOMHeader header = ctkDICOMHeader::read(this->Slice);
  QVERIFY2(header.isValid(), qPrintable(header.errorString()));
  QCOMPARE(header.filePath(), this->Slice);
  QCOMPARE(header.value("PatientName"), QString("P1^Test"));
  QCOMPARE(header.value("0010,0010"), QString("P1^Test"));
  QCOMPARE(header.value("SOPInstanceUID"), QString("1.2.3.4.5"));
  QCOMPARE(header.value("Rows"), QString("2"));
  // The meta header's elements are there too.
  QCOMPARE(header.value("TransferSyntaxUID"), QString("1.2.840.10008.1.2.1"));
  // Reading without a mode leaves the pixels out, while AccessionNumber is a known keyword that
  // this slice was not given.
  QVERIFY(!header.contains("PixelData"));
  QVERIFY(!header.contains("AccessionNumber"));
  QCOMPARE(header.value("NoSuchKeyword"), QString());

  const ctkDICOMHeader whole = ctkDICOMHeader::read(this->Slice, ctkDICOMHeader::WholeFile);
  QVERIFY(whole.isValid());
  QVERIFY(whole.contains("PixelData"));

  const ctkDICOMHeader copy = whole;
  QCOMPARE(copy.value("PatientID"), QString("P1"));
  QVERIFY(!ctkDICOMHeader().isValid());
}

void ctkDICOMHeaderTest::damagedFilesAreRefused_data()
{
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("headerRead");
  QTest::addColumn<bool>("wholeRead");
  const QByteArray slice = contents(this->Slice);
  // Guards the rows below: contents() returns no bytes when it cannot open the file, and a slice
  // of 200 bytes or fewer would pass through left(200) uncut.
  QVERIFY(slice.size() > 300);
  QTest::newRow("intact slice") << slice << true << true;
  // The 2x2 slice ends with 8 bytes of pixels, so dropping 3 leaves 5 of them: the header is still
  // complete, but the whole file is not.
  QTest::newRow("slice cut inside its pixel data") << slice.left(slice.size() - 3) << true << false;
  // The preamble and the DICM mark take 132 bytes, so this cut falls 68 bytes into the elements.
  QTest::newRow("slice cut inside its header") << slice.left(200) << false << false;
  QTest::newRow("text") << QByteArray("hello, this is no DICOM file\n") << false << false;
  QTest::newRow("empty file") << QByteArray() << false << false;
}

void ctkDICOMHeaderTest::damagedFilesAreRefused()
{
  QFETCH(QByteArray, bytes);
  QFETCH(bool, headerRead);
  QFETCH(bool, wholeRead);
  const QString path = this->Folder.filePath("damaged.dcm");
  // Every row reuses this path; opening for writing empties the file first, so no bytes of a
  // longer earlier row remain.
  QVERIFY(writeText(path, bytes));
  const ctkDICOMHeader header = ctkDICOMHeader::read(path, ctkDICOMHeader::HeaderOnly);
  QCOMPARE(header.isValid(), headerRead);
  QCOMPARE(header.errorString().isEmpty(), headerRead);
  const ctkDICOMHeader whole = ctkDICOMHeader::read(path, ctkDICOMHeader::WholeFile);
  QCOMPARE(whole.isValid(), wholeRead);
  if (!wholeRead)
  {
    QVERIFY2(whole.errorString().contains(path), qPrintable(whole.errorString()));
  }
  QVERIFY(!ctkDICOMHeader::read(this->Folder.filePath("missing.dcm")).isValid());
  QVERIFY(!ctkDICOMHeader::read(this->Folder.path()).isValid());
}

void ctkDICOMHeaderTest::textsFollowTheCharacterSet_data()
{
  QTest::addColumn<QString>("characterSet");
  QTest::newRow("Latin-1") << "ISO_IR 100";
  QTest::newRow("UTF-8") << "ISO_IR 192";
  // An empty value makes writeSlice() leave the element out and encode in Latin-1, so a text
  // without a character set is expected to be read as Latin-1.
  QTest::newRow("none given") << "";
}

void ctkDICOMHeaderTest::textsFollowTheCharacterSet()
{
  QFETCH(QString, characterSet);
  Values values = ctSlice("P1", "1.2.3", "1.2.3.4", "1.2.3.4.5");
  // The name needs letters outside ASCII: ü is the one byte FC in Latin-1 and the two bytes C3 BC
  // in UTF-8, so decoding with the wrong set changes the text.
  values["PatientName"] = QString::fromUtf8("Müller^Zoë");
  values["SpecificCharacterSet"] = characterSet;
  const QString path = this->Folder.filePath("names.dcm");
  QVERIFY(writeSlice(path, values));
  QCOMPARE(ctkDICOMHeader::read(path).value("PatientName"), QString::fromUtf8("Müller^Zoë"));
}

QTEST_GUILESS_MAIN(ctkDICOMHeaderTest)
#include "ctkDICOMHeaderTest.moc"
