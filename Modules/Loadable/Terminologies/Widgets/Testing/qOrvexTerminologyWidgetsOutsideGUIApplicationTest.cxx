// The terminology widgets outside the GUI application: built with HALVANE_WITH_CORE_APPLICATION
// they run in a core application, without settings dialog; without it in a plain Qt
// application, where no Terminologies logic can be found at all.

#include "qOrvexTerminologyNavigatorWidget.h"

#include "qOrvexTerminologyItemDelegate.h"
#include "qOrvexTerminologySelectorButton.h"
#include "qOrvexTerminologySelectorDialog.h"
#include "qOrvexTerminologyTesting.h"

#include "ctkComboBox.h"
#include "ctkExpandButton.h"

#include <vtkNew.h>

#include <QApplication>
#include <QDialog>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// The macro decides which pair of tests exists. The meta-object compiler evaluates the same
// condition, so it has to be given the same definition as the C++ compiler, or the declared slots
// and the ones run would differ.
class qOrvexTerminologyWidgetsOutsideGUIApplicationTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
#ifdef HALVANE_WITH_CORE_APPLICATION
  void lastContextsGoToTheUserSettings();
  void expandStatesAreLeftAlone();
#else
  void navigatorWithoutLogicStaysEmpty();
  void delegateWithoutLogicWritesNothing();
#endif
};

#ifdef HALVANE_WITH_CORE_APPLICATION
//-----------------------------------------------------------------------------
void qOrvexTerminologyWidgetsOutsideGUIApplicationTest::lastContextsGoToTheUserSettings()
{
  // Declared before the logic, so the files are removed after this function's reference to the
  // logic is gone.
  QTemporaryDir folder;
  auto logic = qOrvexTestingSetUpLogic(QDir(folder.path()), folder.filePath("UserContexts"));
  QSettings* settings = qOrvexCoreApplication::application()->userSettings();
  {
    // The scope ends this navigator before the settings are read and before a second one is made,
    // so the second can know the choice from the settings only.
    qOrvexTestingNavigator navigator;
    navigator.control<ctkComboBox>("ComboBox_Terminology")->setCurrentText(SecondTerminologyName);
    navigator.control<ctkComboBox>("ComboBox_AnatomicContext")->setCurrentText(SecondAnatomyName);
  }
  QCOMPARE(settings->value("Terminology/LastTerminologyContext").toString(),
           QString(SecondTerminologyName));
  QCOMPARE(settings->value("Terminology/LastAnatomicContext").toString(),
           QString(SecondAnatomyName));

  // An entry naming no context is taken from the last one.
  vtkNew<vtkOrvexTerminologyEntry> entry;
  // Filled with the context name first, since the logic needs it to look up the codes; the name is
  // removed afterwards.
  qOrvexTestingFillEntry(logic, entry, SecondTerminologyName, "1100", "2100");
  entry->SetTerminologyContextName(nullptr);
  qOrvexTestingNavigator navigator;
  QVERIFY(navigator.setTerminologyEntry(entry));
  QCOMPARE(navigator.control<ctkComboBox>("ComboBox_Terminology")->currentText(),
           QString(SecondTerminologyName));
  // The entry names no anatomic context either, so this too comes from the settings.
  QCOMPARE(navigator.control<ctkComboBox>("ComboBox_AnatomicContext")->currentText(),
           QString(SecondAnatomyName));
  // The next test relies on this: it expects the message that no logic is found.
  qOrvexCoreApplication::application()->applicationLogic()->SetModuleLogic("Terminologies",
                                                                           nullptr);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyWidgetsOutsideGUIApplicationTest::expandStatesAreLeftAlone()
{
  QSettings* settings = qOrvexCoreApplication::application()->userSettings();
  // The opposite of the form's initial state, so a navigator that applied the setting would be
  // noticed below.
  settings->setValue("Terminology/ShowCategorySelector", false);
  {
    // Announced before the navigator is made, because its constructor already looks for the logic.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(": Terminologies logic is not found$"));
    qOrvexTestingNavigator navigator;
    // Both sections stay as the form made them.
    QVERIFY(navigator.control<ctkExpandButton>("CategoryExpandButton")->isChecked());
    QVERIFY(navigator.anatomicRegionSectionVisible());
  }
  // Read after the navigator is gone, so writing the state on destruction would be caught as well.
  QCOMPARE(settings->value("Terminology/ShowCategorySelector").toBool(), false);
  // This key was not set above, so its presence would mean that the navigator had stored a state
  // of its own.
  QVERIFY(!settings->contains("Terminology/ShowAnatomicalRegionSelector"));
}

#else
//-----------------------------------------------------------------------------
void qOrvexTerminologyWidgetsOutsideGUIApplicationTest::navigatorWithoutLogicStaysEmpty()
{
  const QRegularExpression noApplication(
    "terminologyLogic\\(\\): Terminologies logic is not found \\(not a Orvex core application "
    "instance\\)$");
  QTest::ignoreMessage(QtCriticalMsg, noApplication);
  qOrvexTestingNavigator navigator;
  QCOMPARE(navigator.control<ctkComboBox>("ComboBox_Terminology")->count(), 0);
  QVERIFY(navigator.control<ctkExpandButton>("CategoryExpandButton")->isChecked());

  vtkNew<vtkOrvexTerminologyEntry> entry;
  // An empty entry is accepted even with no context to select, but reading one back fails, as the
  // next check shows.
  QVERIFY(navigator.setTerminologyEntry(entry));
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression("terminologyEntry.*: No terminology selected$"));
  QVERIFY(!navigator.terminologyEntry(entry));

  // Loading needs the logic; nothing is shown.
  QTest::ignoreMessage(QtCriticalMsg, noApplication);
  // Two messages in turn: the search for the logic fails, then loading gives up.
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression("loadContextFile.*: Invalid terminology logic$"));
  // The file need not exist. The empty list of boxes shows that the attempt ended without telling
  // the user about it.
  navigator.loadThroughButton("/nonexistent/context.json", false);
  QVERIFY(navigator.Boxes.isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyWidgetsOutsideGUIApplicationTest::delegateWithoutLogicWritesNothing()
{
  int openings = 0;
  qOrvexTerminologySelectorDialog::setRunner(
    [&openings](QDialog* window)
    {
      ++openings;
      // Accepting matters: after a cancel, an unchanged item would prove nothing about the missing
      // logic.
      window->accept();
      return window->result();
    });
  QStandardItemModel model(1, 1);
  model.setItem(0, 0, new QStandardItem("row"));
  QTableView view;
  view.setModel(&model);
  view.setItemDelegate(new qOrvexTerminologyItemDelegate(&view));
  const QRegularExpression noApplication(
    "^vtkOrvexTerminologiesModuleLogic \\*terminologiesLogic\\(\\): Terminologies logic is not "
    "found \\(not a Orvex core application instance\\)$");
  // Expected while the item is read for the dialog; the second one, announced after edit(),
  // belongs to the writing.
  QTest::ignoreMessage(QtCriticalMsg, noApplication);
  view.edit(model.index(0, 0));
  QCOMPARE(openings, 1);
  QTest::ignoreMessage(QtCriticalMsg, noApplication);
  // The editor is closed and deleted through the event loop, so the check has to be repeated until
  // it is gone.
  QTRY_VERIFY(!view.findChild<qOrvexTerminologySelectorButton*>());
  // An invalid QVariant means that the role was never set, which an empty name would not.
  QCOMPARE(model.item(0, 0)->data(Qt::UserRole + 10), QVariant());
  QCOMPARE(model.item(0, 0)->text(), QString("row"));
  // The runner refers to the local counter, so it is replaced before the counter goes out of
  // scope.
  qOrvexTerminologySelectorDialog::setRunner(qOrvexTerminologySelectorDialog::Runner());
}
#endif

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  return qOrvexTestingExecOutsideGUIApplication<qOrvexTerminologyWidgetsOutsideGUIApplicationTest>(
    argc, argv);
}

#include "qOrvexTerminologyWidgetsOutsideGUIApplicationTest.moc"
