/*
 * Exercises vtkPersonInformation through its setters, getters and string form. Two of the tests
 * are table-driven: a slot ending in _data adds rows, and Qt Test runs the slot of the same name
 * once for each row. The tests share no state, since each creates its own person, and event
 * recorders count ModifiedEvent to tell a real change from a repeated or refused one.
 */
#include "vtkPersonInformation.h"

#include "vtkKivoTestingNodes.h"

#include <QTest>

class vtkPersonInformationTest : public QObject
{
  Q_OBJECT

private slots:
  void emailShape_data();
  void emailShape();
  void stringFormRoundTrips();
  void unreadableStringsChangeNothing_data();
  void unreadableStringsChangeNothing();
  void modifiedOncePerChangingCall();
};

//----------------------------------------------------------------------------
void vtkPersonInformationTest::emailShape_data()
{
  QTest::addColumn<QString>("email");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("plain address") << "jane.doe@hospital.org" << true;
  QTest::newRow("empty text clears") << "" << true;
  QTest::newRow("sub-domains") << "a@b.c.d" << true;
  QTest::newRow("no at sign") << "jane.hospital.org" << false;
  QTest::newRow("two at signs") << "jane@doe@hospital.org" << false;
  QTest::newRow("empty local part") << "@hospital.org" << false;
  QTest::newRow("domain without dot") << "jane@localhost" << false;
  QTest::newRow("dot only at the end") << "jane@hospital." << false;
  QTest::newRow("dot only at the start") << "jane@.org" << false;
  QTest::newRow("white space") << "jane doe@hospital.org" << false;
  // Only the final line break spoils this address, so a check that trims its input or stops at the
  // line end would fail this row.
  QTest::newRow("line break") << "jane@hospital.org\n" << false;
}

void vtkPersonInformationTest::emailShape()
{
  QFETCH(QString, email);
  QFETCH(bool, accepted);
  vtkNew<vtkPersonInformation> person;
  // A stored address must be in place first: from an empty start, a refused call that cleared the
  // field would look the same as one that left it alone.
  QVERIFY(person->SetEmail("old@example.com"));
  QCOMPARE(person->SetEmail(email.toUtf8().constData()), accepted);
  QCOMPARE(QString(person->GetEmail()), accepted ? email : QString("old@example.com"));
}

//----------------------------------------------------------------------------
void vtkPersonInformationTest::stringFormRoundTrips()
{
  vtkNew<vtkPersonInformation> person;
  // Holds the three characters the string form uses itself: the semicolon between fields, the
  // colon after a key and the percent sign of escapes. They are written as %3B, %3A and %25.
  person->SetName("Dr. Jane Doe; MD: 100% sure");
  person->SetLogin("jdoe");
  QVERIFY(person->SetEmail("jane@hospital.org"));
  person->SetOrganization("Hôpital Général");
  person->SetOrganizationRole("Radiologist");
  person->SetProcedureRole("Reader:1;2");
  std::string text = person->GetAsString();
  QVERIFY(QString::fromStdString(text).startsWith("Name:Dr. Jane Doe%3B MD%3A 100%25 sure;Login:"));

  // A fresh object, so that each value compared below can only have come from the text.
  vtkNew<vtkPersonInformation> read;
  QVERIFY(read->SetFromString(text));
  QCOMPARE(QString::fromUtf8(read->GetName()), QString("Dr. Jane Doe; MD: 100% sure"));
  QCOMPARE(QString::fromUtf8(read->GetLogin()), QString("jdoe"));
  QCOMPARE(QString::fromUtf8(read->GetEmail()), QString("jane@hospital.org"));
  QCOMPARE(QString::fromUtf8(read->GetOrganization()), QString("Hôpital Général"));
  QCOMPARE(QString::fromUtf8(read->GetOrganizationRole()), QString("Radiologist"));
  QCOMPARE(QString::fromUtf8(read->GetProcedureRole()), QString("Reader:1;2"));
  QCOMPARE(read->GetAsString(), text);

  // An empty record (a first start without stored record) is a valid form.
  QVERIFY(read->SetFromString(""));
  QCOMPARE(read->GetName(), "");
  QVERIFY(read->SetFromString("Login:someone"));
  QCOMPARE(read->GetLogin(), "someone");
  QCOMPARE(read->GetName(), "");
}

//----------------------------------------------------------------------------
void vtkPersonInformationTest::unreadableStringsChangeNothing_data()
{
  QTest::addColumn<QString>("text");
  QTest::newRow("no key") << "Jane Doe";
  // The text starts with a readable name here and in the rows below, so a reader that stored
  // fields as it went would leave "Jane" behind instead of "Kept".
  QTest::newRow("unknown key") << "Name:Jane;Shoe size:42";
  QTest::newRow("key given twice") << "Name:Jane;Name:John";
  QTest::newRow("broken escape") << "Name:Jane%2";
  QTest::newRow("refused address") << "Name:Jane;Email:not an address";
}

void vtkPersonInformationTest::unreadableStringsChangeNothing()
{
  QFETCH(QString, text);
  vtkNew<vtkPersonInformation> person;
  person->SetName("Kept");
  vtkKivoEventRecorder events;
  // Observed after the name is set, so the expected count is 0 and not 1.
  events.Observe(person, vtkCommand::ModifiedEvent);
  QVERIFY(!person->SetFromString(text.toStdString()));
  QCOMPARE(person->GetName(), "Kept");
  QCOMPARE(events.Count(vtkCommand::ModifiedEvent), 0);
}

//----------------------------------------------------------------------------
void vtkPersonInformationTest::modifiedOncePerChangingCall()
{
  vtkNew<vtkPersonInformation> person;
  vtkKivoEventRecorder events;
  events.Observe(person, vtkCommand::ModifiedEvent);
  person->SetName("Jane");
  person->SetName("Jane");
  QVERIFY(person->SetEmail("jane@hospital.org"));
  QVERIFY(person->SetEmail("jane@hospital.org"));
  QVERIFY(!person->SetEmail("broken"));
  // One event for the first name and one for the first address; the two repeats and the refused
  // address add none.
  QCOMPARE(events.Count(vtkCommand::ModifiedEvent), 2);

  std::string text = person->GetAsString();
  QVERIFY(person->SetFromString(text));
  QCOMPARE(events.Count(vtkCommand::ModifiedEvent), 2);
  // Three fields get new values and the address, which the text leaves out, is cleared, yet the
  // count rises by just one, from 2 to 3.
  QVERIFY(person->SetFromString("Name:John;Login:john;Organization:Clinic"));
  QCOMPARE(events.Count(vtkCommand::ModifiedEvent), 3);
  QCOMPARE(person->GetEmail(), "");
}

QTEST_APPLESS_MAIN(vtkPersonInformationTest)
#include "vtkPersonInformationTest.moc"
