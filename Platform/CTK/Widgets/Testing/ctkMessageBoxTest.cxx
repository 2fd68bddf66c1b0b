/*
 * Runs message boxes without a person at hand and checks what they answer and what they leave in
 * the settings. An answer can come from three places: the value stored under the box's settings
 * key, the automatic answer shared by the boxes, or a mouse click sent from a timer while exec()
 * runs. A stored value that fits the box wins over the automatic answer. Settings are emptied
 * before a test and the automatic answer is withdrawn after it, so neither leaks into the next
 * one.
 */
#include "ctkMessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QTimer>

/// The message box with its "don't show again" key.
class ctkMessageBoxTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();

  void storedAnswerDecidesWhetherToAsk_data();
  void storedAnswerDecidesWhetherToAsk();
  void tickedAnswerIsStored_data();
  void tickedAnswerIsStored();
  void userAnswersTheShownBox();
  void storedAnswerDeletesABoxThatDeletesItselfOnClose();
  void clickedBoxThatDeletesItselfOnCloseIsReadFirst_data();
  void clickedBoxThatDeletesItselfOnCloseIsReadFirst();
  void boxWithoutButtonsAnswersFromItsKey();
  void confirmExit();
};

namespace
{
// The value under this key is the remembered answer, a button or role number and not a yes or no;
// -1 means that the box still asks.
const QString Key = "MainWindow/DontConfirmSceneClose";

/// Builds the buttons of a box from a short description.
void addButtons(ctkMessageBox& box, const QString& buttons)
{
  // A description outside this list leaves the box without buttons.
  if (buttons == "ok cancel")
  {
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
  }
  else if (buttons == "yes no cancel")
  {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  }
  else if (buttons == "yes no")
  {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  }
  else if (buttons == "scene close")
  {
    // The two buttons with their own texts are known by role: AcceptRole is 0 and RejectRole is 1.
    // These numbers come back from exec() and are what a stored answer uses for them.
    box.addButton("Close scene (discard modifications)", QMessageBox::AcceptRole);
    box.addButton("Save scene", QMessageBox::RejectRole);
    box.addButton(QMessageBox::Cancel);
  }
}
} // namespace

void ctkMessageBoxTest::initTestCase()
{
  // A QSettings built without arguments finds its storage by these two names, so they must be set
  // before init() first calls clear().
  QCoreApplication::setOrganizationName("Brenholt Clinic");
  QCoreApplication::setApplicationName("ctkMessageBoxTest");
}

void ctkMessageBoxTest::init()
{
  // Qt Test calls init() before each row of a data-driven test as well, so an answer stored by one
  // row cannot decide the next.
  QSettings().clear();
}

void ctkMessageBoxTest::cleanup()
{
  // The automatic answer is static and would outlive both box and test. Qt Test runs cleanup()
  // after a failed test too.
  ctkMessageBox::clearAutoAnswer();
}

void ctkMessageBoxTest::storedAnswerDecidesWhetherToAsk_data()
{
  QTest::addColumn<QString>("buttons");
  QTest::addColumn<QVariant>("stored");
  QTest::addColumn<int>("userAnswer");
  QTest::addColumn<int>("expectedResult");
  QTest::addColumn<QString>("expectedClicked");
  const int cancel = QMessageBox::Cancel;
  QTest::newRow("nothing stored asks") << "ok cancel" << QVariant() << cancel << cancel << "Cancel";
  QTest::newRow("-1 asks") << "ok cancel" << QVariant(-1) << cancel << cancel << "Cancel";
  // In the rows with a usable stored answer the automatic one is Cancel, so a different result
  // proves that the settings decided.
  QTest::newRow("stored OK answers without asking")
    << "ok cancel" << QVariant(1024) << cancel << int(QMessageBox::Ok) << "OK";
  QTest::newRow("stored accept role clicks the first accept button")
    << "scene close" << QVariant(0) << cancel << 0 << "Close scene (discard modifications)";
  QTest::newRow("stored reject role clicks the reject button")
    << "scene close" << QVariant(1) << cancel << 1 << "Save scene";
  // Settings kept in a text format can return numbers as strings, so "16384" has to be read as
  // QMessageBox::Yes.
  QTest::newRow("stored text of a standard button")
    << "yes no cancel" << QVariant("16384") << cancel << int(QMessageBox::Yes) << "&Yes";
  QTest::newRow("stored text -1 asks")
    << "yes no cancel" << QVariant("-1") << cancel << cancel << "Cancel";
  // 1024 is QMessageBox::Ok, which a yes/no box lacks. The stored value is passed over and the
  // automatic No counts.
  QTest::newRow("stored button not in the box asks")
    << "yes no" << QVariant(1024) << int(QMessageBox::No) << int(QMessageBox::No) << "&No";
}

void ctkMessageBoxTest::storedAnswerDecidesWhetherToAsk()
{
  QFETCH(QString, buttons);
  QFETCH(QVariant, stored);
  QFETCH(int, userAnswer);
  QFETCH(int, expectedResult);
  QFETCH(QString, expectedClicked);
  // An invalid QVariant stands for a key that was never written, so nothing is stored for it.
  if (stored.isValid())
  {
    QSettings().setValue(Key, stored);
  }
  ctkMessageBox box;
  box.setText("Save before closing scene?");
  addButtons(box, buttons);
  box.setDontShowAgainSettingsKey(Key);
  QVERIFY(box.isDontShowAgainVisible());
  ctkMessageBox::setAutoAnswer(userAnswer);
  QCOMPARE(box.exec(), expectedResult);
  // clickedButton() has to be set on both ways through exec(), also when the settings answered and
  // no click took place.
  QVERIFY(box.clickedButton());
  QCOMPARE(box.clickedButton()->text(), expectedClicked);
  QVERIFY(!box.isVisible());
}

void ctkMessageBoxTest::tickedAnswerIsStored_data()
{
  QTest::addColumn<QString>("buttons");
  QTest::addColumn<bool>("yesAndNoRolesOnly");
  QTest::addColumn<bool>("ticked");
  QTest::addColumn<int>("answer");
  QTest::addColumn<QVariant>("expectedStored");
  QTest::newRow("ticked OK stores 1024") << "ok cancel" << false << true << 1024 << QVariant(1024);
  QTest::newRow("unticked stores nothing") << "ok cancel" << false << false << 1024 << QVariant();
  // 4194304 is QMessageBox::Cancel. Even with the tick set it leaves the key unwritten, so the
  // question comes again next time.
  QTest::newRow("cancel is never stored") << "ok cancel" << false << true << 4194304 << QVariant();
  QTest::newRow("custom button stores its role")
    << "scene close" << false << true << 0 << QVariant(0);
  QTest::newRow("yes is a remembered role")
    << "yes no cancel" << true << true << 16384 << QVariant(16384);
  QTest::newRow("no is a remembered role")
    << "yes no cancel" << true << true << 65536 << QVariant(65536);
}

void ctkMessageBoxTest::tickedAnswerIsStored()
{
  QFETCH(QString, buttons);
  QFETCH(bool, yesAndNoRolesOnly);
  QFETCH(bool, ticked);
  QFETCH(int, answer);
  QFETCH(QVariant, expectedStored);
  ctkMessageBox box;
  addButtons(box, buttons);
  box.setDontShowAgainSettingsKey(Key);
  if (yesAndNoRolesOnly)
  {
    box.addDontShowAgainButtonRole(QMessageBox::YesRole);
    box.addDontShowAgainButtonRole(QMessageBox::NoRole);
  }
  // Sets the tick from code before exec(), which then writes the answer or leaves the key absent.
  box.setDontShowAgain(ticked);
  ctkMessageBox::setAutoAnswer(answer);
  QCOMPARE(box.exec(), answer);
  const QVariant stored = QSettings().value(Key);
  // Validity is compared first: toInt() gives 0 for a missing value, which is also the stored
  // number of the accept role.
  QCOMPARE(stored.isValid(), expectedStored.isValid());
  if (expectedStored.isValid())
  {
    QCOMPARE(stored.toInt(), expectedStored.toInt());
  }
}

void ctkMessageBoxTest::userAnswersTheShownBox()
{
  ctkMessageBox box(QMessageBox::Question, "Exporting may erase data", "Crop the segmentation?",
                    QMessageBox::Ok | QMessageBox::Cancel);
  box.setDontShowAgainSettingsKey("Segmentations/AlwaysCropDuringSegmentationFileExport");
  // exec() blocks, so the clicks are queued beforehand and run inside its event loop. The captured
  // reference stays valid because the box outlives exec().
  QTimer::singleShot(0,
                     [&box]()
                     {
                       QCheckBox* checkBox = box.findChild<QCheckBox*>("DontShowAgainCheckBox");
                       QVERIFY(checkBox);
                       QVERIFY(checkBox->isVisible());
                       QCOMPARE(checkBox->text(), QString("Don't show this message again"));
                       QTest::mouseClick(checkBox, Qt::LeftButton);
                       // This click closes the box and lets exec() return, so the tick has to come
                       // before it.
                       QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
                     });
  QCOMPARE(box.exec(), int(QMessageBox::Ok));
  QCOMPARE(QSettings().value("Segmentations/AlwaysCropDuringSegmentationFileExport").toInt(), 1024);

  // Next time the answer comes from the settings.
  ctkMessageBox again(QMessageBox::Question, "Exporting may erase data", "Crop the segmentation?",
                      QMessageBox::Ok | QMessageBox::Cancel);
  again.setDontShowAgainSettingsKey("Segmentations/AlwaysCropDuringSegmentationFileExport");
  // Neither an automatic answer nor a timer is set for this box, so the result has to come from
  // the stored 1024.
  QCOMPARE(again.exec(), int(QMessageBox::Ok));
}

void ctkMessageBoxTest::storedAnswerDeletesABoxThatDeletesItselfOnClose()
{
  // 0 is the accept role, so "Allow" is the stored answer.
  QSettings().setValue("WebEngine/AllowPythonExecution", 0);
  // Created on the heap because the box deletes itself. The QPointer turns null once that has
  // happened.
  QPointer<ctkMessageBox> box = new ctkMessageBox;
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->addButton("Allow", QMessageBox::AcceptRole);
  box->addButton("Reject", QMessageBox::RejectRole);
  box->setDontShowAgainSettingsKey("WebEngine/AllowPythonExecution");
  QCOMPARE(box->exec(), 0);
  // A deferred deletion waits for an event loop, and none runs between these lines, so the pending
  // deletions are delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(box.isNull());
}

void ctkMessageBoxTest::clickedBoxThatDeletesItselfOnCloseIsReadFirst_data()
{
  QTest::addColumn<QString>("buttons");
  QTest::addColumn<QString>("clicked");
  QTest::addColumn<int>("answer");
  QTest::newRow("discard of the scene close question")
    << "scene close"
    << "Close scene (discard modifications)" << 0;
  QTest::newRow("save of the scene close question") << "scene close"
                                                    << "Save scene" << 1;
  QTest::newRow("cancel of the scene close question") << "scene close"
                                                      << "Cancel" << int(QMessageBox::Cancel);
  QTest::newRow("ok of a standard box") << "ok cancel"
                                        << "OK" << int(QMessageBox::Ok);
}

void ctkMessageBoxTest::clickedBoxThatDeletesItselfOnCloseIsReadFirst()
{
  // The answer of a shown box was read from a box QDialog::exec had already deleted.
  QFETCH(QString, buttons);
  QFETCH(QString, clicked);
  QFETCH(int, answer);
  QPointer<ctkMessageBox> box = new ctkMessageBox;
  box->setAttribute(Qt::WA_DeleteOnClose);
  addButtons(*box, buttons);
  box->setDontShowAgainSettingsKey(Key);
  QTimer::singleShot(0,
                     [box, clicked]()
                     {
                       // The captured QPointer reads as null if the box is gone, so this checks
                       // existence before visibility.
                       QVERIFY(box && box->isVisible());
                       QCheckBox* checkBox = box->findChild<QCheckBox*>("DontShowAgainCheckBox");
                       QTest::mouseClick(checkBox, Qt::LeftButton);
                       for (QAbstractButton* button : box->buttons())
                       {
                         // Button texts may carry a mnemonic mark, as in "&Yes". It is removed
                         // from the returned copy, and the button keeps its text.
                         if (button->text().remove('&') == clicked)
                         {
                           QTest::mouseClick(button, Qt::LeftButton);
                           // The click has ended the dialog, so the remaining buttons are left
                           // alone.
                           return;
                         }
                       }
                       QFAIL(qPrintable("no button " + clicked));
                     });
  // The result follows the clicked button: 0 and 1 for the two buttons known by role, the standard
  // button's own number otherwise.
  QCOMPARE(box->exec(), answer);
  // Still there for its caller, and gone once control is back in the event loop.
  QVERIFY(!box.isNull());
  QVERIFY(!box->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(box.isNull());
}

void ctkMessageBoxTest::boxWithoutButtonsAnswersFromItsKey()
{
  QSettings().setValue("MainWindow/DontShowDisclaimerMessage", 1024);
  ctkMessageBox box;
  box.setIcon(QMessageBox::Information);
  box.setText("For research use only.");
  box.setDontShowAgainSettingsKey("MainWindow/DontShowDisclaimerMessage");
  // The test adds no button and sets no automatic answer; the stored 1024 must still be accepted
  // as OK.
  QCOMPARE(box.exec(), int(QMessageBox::Ok));
}

void ctkMessageBoxTest::confirmExit()
{
  // With nothing stored the automatic answer decides: Cancel gives false, OK gives true.
  ctkMessageBox::setAutoAnswer(QMessageBox::Cancel);
  QVERIFY(!ctkMessageBox::confirmExit("MainWindow/DontConfirmExit"));
  ctkMessageBox::setAutoAnswer(QMessageBox::Ok);
  QVERIFY(ctkMessageBox::confirmExit("MainWindow/DontConfirmExit"));
  QSettings().setValue("MainWindow/DontConfirmExit", 1024);
  // The stored 1024 outweighs this Cancel, so the same question now gives true.
  ctkMessageBox::setAutoAnswer(QMessageBox::Cancel);
  QVERIFY(ctkMessageBox::confirmExit("MainWindow/DontConfirmExit"));

  ctkMessageBox box;
  box.setStandardButtons(QMessageBox::Ok);
  // Yes is not among the buttons of this box. exec() warns about it and still returns the number
  // of Yes.
  ctkMessageBox::setAutoAnswer(QMessageBox::Yes);
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("names no button of the box"));
  QCOMPARE(box.exec(), int(QMessageBox::Yes));
}

QTEST_MAIN(ctkMessageBoxTest)
#include "ctkMessageBoxTest.moc"
