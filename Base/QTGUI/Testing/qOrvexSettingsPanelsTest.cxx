// The Views, User, Cache, Internationalization, Python and Developer pages of the settings
// dialog, in the GUI application of this process: their keys and defaults, what they do to the
// views' multisampling, the user record, the cache manager and the Python console, and how they
// look. Settings live in the test's own folder; pages built here start from cleared settings.

#include "qOrvexSettingsCachePanel.h"
#include "qOrvexSettingsDeveloperPanel.h"
#include "qOrvexSettingsInternationalizationPanel.h"
#include "qOrvexSettingsPythonPanel.h"
#include "qOrvexSettingsUserInformationPanel.h"
#include "qOrvexSettingsViewsPanel.h"

#include "qOrvexApplication.h"
#include "qOrvexTestingPanelChildren.h"
#include "qOrvexRelativePathMapper.h"

#include "ctkDirectoryButton.h"
#include "ctkErrorLogAbstractModel.h"
#include "ctkFontButton.h"
#include "ctkPathLineEdit.h"
#include "ctkPythonConsole.h"
#include "ctkSettingsDialog.h"
#include "ctkSliderWidget.h"
#include "ctkVTKAbstractView.h"
#include "ctkVTKObjectEventsObserver.h"

#include "vtkCacheManager.h"
#include "vtkKivoScene.h"
#include "vtkOrvexApplicationLogic.h"
#include "vtkPersonInformation.h"

#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace
{
// Hands out the one qOrvexApplication that main() constructs before any test runs. The settings
// dialog, the Python console, the scene and the user record reached through it are shared by the
// whole process, so what a test changes there stays until something puts it back.
qOrvexApplication* app()
{
  return qOrvexApplication::application();
}

/// A page built from nothing stored, as at the first start of the application.
std::unique_ptr<ctkSettingsPanel> newPanel(const QString& page)
{
  // Must run before the constructor: pages read stored values while they are being built, so a
  // leftover "Views/MSAA" of "4x" would already have set the views to 4 samples.
  QSettings().clear();
  if (page == "Views")
  {
    return std::make_unique<qOrvexSettingsViewsPanel>();
  }
  if (page == "Developer")
  {
    return std::make_unique<qOrvexSettingsDeveloperPanel>();
  }
  if (page == "Internationalization")
  {
    return std::make_unique<qOrvexSettingsInternationalizationPanel>();
  }
  if (page == "Python")
  {
    return std::make_unique<qOrvexSettingsPythonPanel>();
  }
  // "User" and "Cache" have no branch and end here: their tests build the page on the stack and
  // hand it a record or a manager themselves. qFatal ends the process, so the return below is
  // there for the compiler.
  qFatal("no page %s", qPrintable(page));
  return nullptr;
}

/// Writes a file of \a megabytes without using the disk space (a hole).
void writeSparseFile(const QString& path, double megabytes)
{
  // Resizing a newly opened file sets its length without writing any data. The product is computed
  // as a double and converted last, so fractions survive: 2.5 megabytes become 2621440 bytes. The
  // QFile destructor closes the file.
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(megabytes * 1024 * 1024)))
  {
    qFatal("cannot write %s", qPrintable(path));
  }
}

/// How many pixels of \a widget's picture are close to \a color.
int pixelsOf(QWidget* widget, const QColor& color)
{
  // grab() renders the widget into a pixmap, so what is counted is what the widget paints, not
  // what its palette says.
  const QImage image = widget->grab().toImage();
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
  {
    for (int x = 0; x < image.width(); ++x)
    {
      const QColor pixel = image.pixelColor(x, y);
      // Each channel may be off by at most 39, which lets in part of the antialiased edges of
      // text. For pure red (255, 0, 0) a pixel of (216, 39, 39) counts and one of (215, 0, 0) does
      // not. Orange has a green channel of 165, so it is never taken for red.
      if (qAbs(pixel.red() - color.red()) < 40 && qAbs(pixel.green() - color.green()) < 40 &&
          qAbs(pixel.blue() - color.blue()) < 40)
      {
        ++count;
      }
    }
  }
  return count;
}

/// A cache manager that reports a modification for every set, changed or not, and counts the
/// sets.
class vtkEveryChangeCacheManager : public vtkCacheManager
{
public:
  static vtkEveryChangeCacheManager* New();
  vtkTypeMacro(vtkEveryChangeCacheManager, vtkCacheManager);

  // The extra Modified() sends ModifiedEvent even when the base class finds the value unchanged. A
  // page that wrote its widgets' values back during a refresh would therefore raise the count, and
  // could keep triggering itself.
  void SetRemoteCacheLimit(int limit) override
  {
    ++this->Sets;
    this->Superclass::SetRemoteCacheLimit(limit);
    this->Modified();
  }
  void SetRemoteCacheFreeBufferSize(int size) override
  {
    ++this->Sets;
    this->Superclass::SetRemoteCacheFreeBufferSize(size);
    this->Modified();
  }
  void SetEnableForceRedownload(int force) override
  {
    ++this->Sets;
    this->Superclass::SetEnableForceRedownload(force);
    this->Modified();
  }

  // Counts the calls of all three setters, whether they come from the page or from the test, so a
  // test sets it to zero after its own preparation.
  int Sets = 0;
};
// Defines the New() declared in the class, which vtkNew calls to create the object.
vtkStandardNewMacro(vtkEveryChangeCacheManager);
} // namespace

// Qt Test runs the private slots as test functions, in the order of their declaration. A slot
// ending in _data fills the table for the function of the same name, which then runs once for each
// row.
class qOrvexSettingsPanelsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Called by Qt Test after each test function, and after each row of those that have a table.
  void cleanup();

  void applicationDialogHoldsThePages();
  void defaults_data();
  void defaults();
  void pagesShowWhatIsInForceWhenKeysAreAbsent();
  void pictureOfEachPage_data();
  void pictureOfEachPage();

  void multisamplingReachesTheViews_data();
  void multisamplingReachesTheViews();
  void storedMultisamplingReachesTheViewsWhileBuilt();
  void textsOfNoItemSelectTheFirst_data();
  void textsOfNoItemSelectTheFirst();
  void patientRightOnScreenRightGetsAxes_data();
  void patientRightOnScreenRightGetsAxes();
  void restoredOrientationLeavesTheMarker();
  void perspectiveDisablesTheRulerButKeepsIt();

  void developerDesignerButton();

  void emailMarkFollowsTheRecord();
  void resetPutsThePreviousNameBack();
  void applyMovesTheResetPoint();
  void sameRecordTwiceChangesNothing();
  void withoutRecordFieldsAreDisabled();

  void cacheUsageAndColours();
  void cachePathIsStoredRelativeToHome();
  void cacheRefreshNeverSetsTheManager();
  void cacheKeysAreBoundOnce();
  void cacheWithoutManagerBindsNothing();

  void pythonFontAndLevelReachTheConsole();
  void pythonConsoleEchoFollowsTheLevel_data();
  void pythonConsoleEchoFollowsTheLevel();
  void pythonLevelOfNoItemSelectsWarning_data();
  void pythonLevelOfNoItemSelectsWarning();
  void pythonApplyAddsTheEditorToTheHistory();
  void pythonPageWithoutConsole();
};

void qOrvexSettingsPanelsTest::cleanup()
{
  // The log level and the multisample count belong to the process, not to a page, so they outlive
  // the pages that set them. pythonPageWithoutConsole relies on finding the level at Warning, and
  // other tests on finding no stored keys.
  app()->setPythonConsoleLogLevel(ctkErrorLogLevel::Warning);
  ctkVTKAbstractView::setMultiSamples(0);
  QSettings().clear();
}

//-----------------------------------------------------------------------------
void qOrvexSettingsPanelsTest::applicationDialogHoldsThePages()
{
  ctkSettingsDialog* dialog = app()->settingsDialog();
  const QList<QPair<QString, const QMetaObject*>> pages = {
    { "Views", &qOrvexSettingsViewsPanel::staticMetaObject },
    { "User", &qOrvexSettingsUserInformationPanel::staticMetaObject },
    { "Cache", &qOrvexSettingsCachePanel::staticMetaObject },
    { "Internationalization", &qOrvexSettingsInternationalizationPanel::staticMetaObject },
    { "Python", &qOrvexSettingsPythonPanel::staticMetaObject },
    { "Developer", &qOrvexSettingsDeveloperPanel::staticMetaObject }
  };
  // In this order, after whatever pages come before them.
  const QList<ctkSettingsPanel*> panels = dialog->panels();
  // indexOf() gives -1 for a missing page, so the check below has to pass before the value can
  // serve as an offset.
  const int first = panels.indexOf(dialog->panel("Views"));
  QVERIFY(first >= 0);
  // Leaves no room for a page after "Developer": with 3 pages in front of "Views", the dialog must
  // hold 9 panels, and 9 - 3 = 6.
  QCOMPARE(panels.size() - first, pages.size());
  for (int i = 0; i < pages.size(); ++i)
  {
    ctkSettingsPanel* panel = dialog->panel(pages[i].first);
    QVERIFY2(panel, qPrintable(pages[i].first));
    QCOMPARE(panels.indexOf(panel), first + i);
    // Comparing meta-objects asks for this exact class; a cast would also accept a subclass.
    QCOMPARE(panel->metaObject(), pages[i].second);
  }

  // The user page edits the application's record, the cache page the scene's manager.
  auto* userPanel = qobject_cast<qOrvexSettingsUserInformationPanel*>(dialog->panel("User"));
  // Checked first, because two null pointers would pass the comparison that follows. The same goes
  // for the cache manager below.
  QVERIFY(app()->applicationLogic()->GetUserInformation());
  QCOMPARE(userPanel->userInformation(), app()->applicationLogic()->GetUserInformation());
  auto* cachePanel = qobject_cast<qOrvexSettingsCachePanel*>(dialog->panel("Cache"));
  QVERIFY(app()->kivoScene()->GetCacheManager());
  QCOMPARE(cachePanel->cacheManager(), app()->kivoScene()->GetCacheManager());
  // The cache page binds its keys when it is first given a manager, so a valid default shows that
  // this has happened, and not just that the page exists.
  QVERIFY(cachePanel->defaultPropertyValue("Cache/Size").isValid());
}

// The three lists of a row run in parallel: entry i of the defaults and of the restart flags
// belongs to key i. An entry added to one list has to be added to the other two at the same place.
void qOrvexSettingsPanelsTest::defaults_data()
{
  QTest::addColumn<QString>("page");
  QTest::addColumn<QStringList>("keys");
  QTest::addColumn<QVariantList>("defaults");
  QTest::addColumn<QList<bool>>("restart");

  QTest::newRow("Views")
    << "Views"
    << QStringList{ "Views/MSAA",
                    "DefaultSliceView/OrientationMarkerType",
                    "DefaultSliceView/OrientationMarkerSize",
                    "DefaultSliceView/RulerType",
                    "DefaultSliceView/Orientation",
                    "Default3DView/BoxVisibility",
                    "Default3DView/AxisLabelsVisibility",
                    "Default3DView/OrientationMarkerType",
                    "Default3DView/OrientationMarkerSize",
                    "Default3DView/RulerType",
                    "Default3DView/UseDepthPeeling",
                    "Default3DView/UseOrthographicProjection" }
    << QVariantList{ "Off", "none", "medium", "none",   "PatientRightIsScreenLeft",
                     true,  true,   "none",   "medium", "none",
                     true,  false }
    << QList<bool>{ true, true, true, true, true, false, false, true, true, true, false, false };
  QTest::newRow("Developer") << "Developer"
                             << QStringList{ "Developer/DeveloperMode",
                                             "Developer/PreserveCLIModuleDataFiles",
                                             "Developer/SelfTestDisplayMessageDelay",
                                             "QtTesting/Enabled" }
                             << QVariantList{ false, false, 750.0, false }
                             << QList<bool>{ true, true, false, true };
  QTest::newRow("Internationalization")
    << "Internationalization" << QStringList{ "Internationalization/Enabled" }
    << QVariantList{ true } << QList<bool>{ true };
  // "Python/Font" is left out because its default is no constant: it is the font the console has
  // when the page is built, which pagesShowWhatIsInForceWhenKeysAreAbsent compares.
  QTest::newRow("Python") << "Python"
                          << QStringList{ "Python/Editor", "Python/DockableWindow",
                                          "Python/ConsoleLogLevel" }
                          << QVariantList{ QString(), false, "Warning" }
                          << QList<bool>{ false, true, false };
}

void qOrvexSettingsPanelsTest::defaults()
{
  QFETCH(QString, page);
  QFETCH(QStringList, keys);
  QFETCH(QVariantList, defaults);
  QFETCH(QList<bool>, restart);

  std::unique_ptr<ctkSettingsPanel> panel = newPanel(page);
  for (int i = 0; i < keys.size(); ++i)
  {
    const QString& key = keys[i];
    QCOMPARE(panel->defaultPropertyValue(key), defaults[i]);
    // Nothing is stored, so the current value has to equal the default. A difference here means
    // that the widget starts somewhere other than where its key does.
    QCOMPARE(panel->propertyValue(key), defaults[i]);
    QCOMPARE(panel->settingOptions(key).testFlag(ctkSettingsPanel::OptionRequireRestart),
             restart[i]);
  }
  // Building a page must not leave anything waiting to be applied or reset.
  QVERIFY(panel->changedSettings().isEmpty());
}

void qOrvexSettingsPanelsTest::pagesShowWhatIsInForceWhenKeysAreAbsent()
{
  // The readers of these keys take an absent key as enabled and as a console window of its
  // own; the pages start there instead of showing the opposite.
  std::unique_ptr<ctkSettingsPanel> internationalization = newPanel("Internationalization");
  QVERIFY(child<QCheckBox>(internationalization.get(), "InternationalizationEnabledCheckBox")
            ->isChecked());
  // Asks with the fallback a reader of the key would use. The result has to match the box, whether
  // the key is still absent or the page has written it.
  QVERIFY(QSettings().value("Internationalization/Enabled", true).toBool());

  std::unique_ptr<ctkSettingsPanel> python = newPanel("Python");
  QVERIFY(!child<QCheckBox>(python.get(), "DockableWindowCheckBox")->isChecked());
  QVERIFY(!QSettings().value("Python/DockableWindow", false).toBool());
  // The page takes the console's present font as the default, so an absent key leaves the console
  // looking as it does.
  QCOMPARE(python->defaultPropertyValue("Python/Font").value<QFont>(),
           app()->pythonConsole()->shellFont());

  // Hidden, yet kept.
  std::unique_ptr<ctkSettingsPanel> developer = newPanel("Developer");
  // isHidden() rather than !isVisible(): the page itself is not shown, so all its children are
  // invisible. A widget for which isHidden() is true stays out of sight even once the page is
  // shown.
  QVERIFY(child<QCheckBox>(developer.get(), "QtTestingEnabledCheckBox")->isHidden());
  QVERIFY(child<QLabel>(developer.get(), "QtTestingEnabledLabel")->isHidden());
  // The hidden box is still bound to its key, so checking it from code writes the setting at once,
  // without an apply.
  child<QCheckBox>(developer.get(), "QtTestingEnabledCheckBox")->setChecked(true);
  QCOMPARE(QSettings().value("QtTesting/Enabled").toBool(), true);
  auto* delay = child<ctkSliderWidget>(developer.get(), "SelfTestMessageDelaySlider");
  // The unit is milliseconds; the default of 750 lies within this range.
  QCOMPARE(delay->maximum(), 2000.);
  QCOMPARE(delay->decimals(), 0);
  QCOMPARE(delay->suffix(), QString("ms"));
}

void qOrvexSettingsPanelsTest::pictureOfEachPage_data()
{
  QTest::addColumn<QString>("page");
  for (const char* page :
       { "Views", "User", "Cache", "Internationalization", "Python", "Developer" })
  {
    QTest::newRow(page) << page;
  }
}

void qOrvexSettingsPanelsTest::pictureOfEachPage()
{
  QFETCH(QString, page);
  ctkSettingsDialog* dialog = app()->settingsDialog();
  // The dialog lives as long as the application, while cleanup() empties the settings behind its
  // back. Reloading has the pages read them again before the picture is taken.
  dialog->reloadSettings();
  dialog->setCurrentPanel(page);
  dialog->resize(760, 560);
  dialog->show();
  // Showing a window is asynchronous; the picture is taken once the window system has exposed it.
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  const QImage picture = dialog->grab().toImage();
  // The picture stays in the working directory to be looked at, one file for each page, such as
  // SettingsPageViews.png. Failing to write it fails the test.
  QVERIFY(picture.save(QDir::current().filePath("SettingsPage" + page + ".png")));
  // The page is drawn: its labels put dark text on the light background.
  QVERIFY(pixelsOf(dialog->currentPanel(), QColor(0, 0, 0)) > 50);
  dialog->hide();
}

//-----------------------------------------------------------------------------
void qOrvexSettingsPanelsTest::multisamplingReachesTheViews_data()
{
  // Each row pairs the text of an item with the number the views receive for it: "16x" gives 16
  // and "Off" gives 0, while "Auto" is passed on as -1.
  QTest::addColumn<QString>("choice");
  QTest::addColumn<int>("samples");
  QTest::newRow("Auto asks for the most the system offers") << "Auto" << -1;
  QTest::newRow("16x") << "16x" << 16;
  QTest::newRow("2x") << "2x" << 2;
  QTest::newRow("Off") << "Off" << 0;
}

void qOrvexSettingsPanelsTest::multisamplingReachesTheViews()
{
  QFETCH(QString, choice);
  QFETCH(int, samples);
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("Views");
  // Not "Off", so that choosing "Off" is a change too.
  panel->setProperty("currentMSAA", "8x");
  QCOMPARE(ctkVTKAbstractView::multiSamples(), 8);

  auto* comboBox = child<QComboBox>(panel.get(), "MSAAComboBox");
  // A change of index from code is enough to trigger the page. If the text were not in the list,
  // findText() would give -1, nothing would be selected and the checks below would fail.
  comboBox->setCurrentIndex(comboBox->findText(choice));
  QCOMPARE(ctkVTKAbstractView::multiSamples(), samples);
  // No apply was called: the setting and the views both follow the choice at once. The key holds
  // the text of the item, not the number of samples.
  QCOMPARE(QSettings().value("Views/MSAA").toString(), choice);
  QCOMPARE(panel->property("currentMSAA").toString(), choice);
}

void qOrvexSettingsPanelsTest::storedMultisamplingReachesTheViewsWhileBuilt()
{
  // Nothing stored: building the page leaves the views' value alone.
  ctkVTKAbstractView::setMultiSamples(3);
  std::unique_ptr<ctkSettingsPanel> fresh = newPanel("Views");
  QCOMPARE(ctkVTKAbstractView::multiSamples(), 3);
  // The first page goes before the key is written, so that only the new page can be what reacts to
  // it.
  fresh.reset();

  QSettings().setValue("Views/MSAA", "4x");
  // Built directly, since newPanel() would clear the value just stored.
  qOrvexSettingsViewsPanel panel;
  QCOMPARE(ctkVTKAbstractView::multiSamples(), 4);
  QCOMPARE(panel.currentMSAA(), QString("4x"));
}

// A text selects an item only if it matches exactly, case included. Any other text selects the
// first item of the list, neither keeping the current one nor going to the default: "Large" gives
// "small" although the default size is "medium".
void qOrvexSettingsPanelsTest::textsOfNoItemSelectTheFirst_data()
{
  QTest::addColumn<QByteArray>("property");
  QTest::addColumn<QString>("away");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("selected");
  QTest::newRow("a marker type") << QByteArray("sliceOrientationMarkerType") << "axes"
                                 << "human"
                                 << "human";
  QTest::newRow("a marker type in another case")
    << QByteArray("sliceOrientationMarkerType") << "axes"
    << "Human"
    << "none";
  QTest::newRow("a size in another case") << QByteArray("sliceOrientationMarkerSize") << "large"
                                          << "Large"
                                          << "small";
  QTest::newRow("a ruler of no kind") << QByteArray("sliceRulerType") << "thin"
                                      << "dotted"
                                      << "none";
  QTest::newRow("a 3D marker type") << QByteArray("threeDOrientationMarkerType") << "axes"
                                    << "cube"
                                    << "cube";
  QTest::newRow("an empty 3D size")
    << QByteArray("threeDOrientationMarkerSize") << "large" << QString() << "small";
  QTest::newRow("a 3D ruler") << QByteArray("threeDRulerType") << "thin"
                              << "thick"
                              << "thick";
  // The items read "2x", "4x" and so on, so a bare "4" matches none of them and ends at "Off", the
  // first.
  QTest::newRow("a sample count written as a number") << QByteArray("currentMSAA") << "2x"
                                                      << "4"
                                                      << "Off";
}

void qOrvexSettingsPanelsTest::textsOfNoItemSelectTheFirst()
{
  QFETCH(QByteArray, property);
  QFETCH(QString, away);
  QFETCH(QString, text);
  QFETCH(QString, selected);
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("Views");
  // Away from the first item, so that falling back to it is seen.
  panel->setProperty(property, away);
  // Had this text been refused as well, the fallback would already have happened and the checks
  // below would show nothing.
  QCOMPARE(panel->property(property).toString(), away);
  panel->setProperty(property, text);
  QCOMPARE(panel->property(property).toString(), selected);
}

// The key decides the direction: Down moves from the first item, screen left, to the second,
// screen right, and Up moves back. Only the move to screen right may touch the marker, and only
// when it is "none".
void qOrvexSettingsPanelsTest::patientRightOnScreenRightGetsAxes_data()
{
  QTest::addColumn<QString>("marker");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("expected");
  QTest::newRow("screen right without a marker gets axes") << "none" << int(Qt::Key_Down) << "axes";
  QTest::newRow("screen right keeps another marker") << "cube" << int(Qt::Key_Down) << "cube";
  QTest::newRow("screen left never changes it") << "none" << int(Qt::Key_Up) << "none";
}

void qOrvexSettingsPanelsTest::patientRightOnScreenRightGetsAxes()
{
  QFETCH(QString, marker);
  QFETCH(int, key);
  QFETCH(QString, expected);
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("Views");
  auto* orientation = child<QComboBox>(panel.get(), "SliceViewOrientationComboBox");
  if (key == Qt::Key_Up)
  {
    // Up needs an item above the current one to go to. The marker is set after this step, so each
    // row starts from its own marker whatever this change did.
    orientation->setCurrentIndex(1);
  }
  panel->setProperty("sliceOrientationMarkerType", marker);

  // The user's pick, from the keyboard.
  QTest::keyClick(orientation, Qt::Key(key));
  QCOMPARE(orientation->currentIndex(), key == Qt::Key_Down ? 1 : 0);
  QCOMPARE(panel->property("sliceOrientationMarkerType").toString(), expected);
  // The fallback is "none" because the marker's key may never have been written when the marker
  // did not change.
  QCOMPARE(QSettings().value("DefaultSliceView/OrientationMarkerType", "none").toString(),
           expected);
  // The key stores the item's data, such as "PatientRightIsScreenLeft", and not the text shown to
  // the user.
  QCOMPARE(QSettings().value("DefaultSliceView/Orientation").toString(),
           orientation->currentData().toString());
}

void qOrvexSettingsPanelsTest::restoredOrientationLeavesTheMarker()
{
  QSettings().clear();
  QSettings().setValue("DefaultSliceView/Orientation", "PatientRightIsScreenRight");
  // Built after the key is stored, so the constructor itself moves the box to screen right. That
  // is not a user's pick and must not bring in the axes.
  qOrvexSettingsViewsPanel panel;
  QCOMPARE(child<QComboBox>(&panel, "SliceViewOrientationComboBox")->currentData().toString(),
           QString("PatientRightIsScreenRight"));
  QCOMPARE(panel.sliceOrientationMarkerType(), QString("none"));

  // Nor does a reload or the dialog's reset.
  panel.setProperty("sliceOrientationMarkerType", "none");
  // Goes to screen left and back, because reloading the value already shown would change nothing.
  // The second reload makes the same move from left to right that gives axes when it comes from
  // the user.
  QSettings().setValue("DefaultSliceView/Orientation", "PatientRightIsScreenLeft");
  panel.reloadSettings();
  QSettings().setValue("DefaultSliceView/Orientation", "PatientRightIsScreenRight");
  panel.reloadSettings();
  QCOMPARE(panel.sliceOrientationMarkerType(), QString("none"));
}

void qOrvexSettingsPanelsTest::perspectiveDisablesTheRulerButKeepsIt()
{
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("Views");
  auto* orthographic = child<QCheckBox>(panel.get(), "ThreeDUseOrthographicProjectionCheckBox");
  auto* ruler = child<QComboBox>(panel.get(), "ThreeDRulerTypeComboBox");
  // Orthographic projection is off by default, so the page starts in perspective with the ruler
  // disabled.
  QVERIFY(!ruler->isEnabled());

  orthographic->setChecked(true);
  QVERIFY(ruler->isEnabled());
  panel->setProperty("threeDRulerType", "thin");
  QCOMPARE(QSettings().value("Default3DView/RulerType").toString(), QString("thin"));

  orthographic->setChecked(false);
  QVERIFY(!ruler->isEnabled());
  QCOMPARE(panel->property("threeDRulerType").toString(), QString("thin"));
  // Disabling the box must not reset it or its key, so that returning to orthographic projection
  // finds the ruler "thin" again.
  QCOMPARE(QSettings().value("Default3DView/RulerType").toString(), QString("thin"));
  QCOMPARE(QSettings().value("Default3DView/UseOrthographicProjection").toBool(), false);
}

//-----------------------------------------------------------------------------
void qOrvexSettingsPanelsTest::developerDesignerButton()
{
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("Developer");
  auto* launch = child<QPushButton>(panel.get(), "QtDesignerButton");
  const QString designer = app()->orvexHome() + "/bin/OrvexDesigner";
  const QString marker = QDir::current().filePath("designer-started");
  // Leftovers of an earlier run would spoil both halves: a present program would start on the
  // first click, and an old marker file would pass for a start that never happened.
  QFile::remove(designer);
  QFile::remove(marker);

  // Missing: nothing happens, nothing is shown.
  const QWidgetList before = QApplication::topLevelWidgets();
  launch->click();
  // Lets anything the click has posted take effect, so that a message window would be visible by
  // the time the widgets are compared.
  QApplication::processEvents();
  for (QWidget* widget : QApplication::topLevelWidgets())
  {
    // A new top-level widget is tolerated as long as it is not visible.
    QVERIFY(before.contains(widget) || !widget->isVisible());
  }

  // Present: it starts, detached, with no arguments.
  QVERIFY(QDir().mkpath(app()->orvexHome() + "/bin"));
  QFile script(designer);
  QVERIFY(script.open(QIODevice::WriteOnly));
  // In a shell script "$#" is the number of arguments, so a start without any writes "0" into the
  // marker file. The quotes around %1 keep a path with spaces in one piece.
  script.write(QString("#!/bin/sh\necho \"$#\" > '%1'\n").arg(marker).toUtf8());
  // Closing writes out the buffered text; without it the shell might be started on an empty file.
  script.close();
  QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  launch->click();
  // Gives an empty array while the marker is missing, or created but not yet written, so it can be
  // asked repeatedly until the script is done.
  const auto argumentCount = [&marker]()
  {
    QFile started(marker);
    return started.open(QIODevice::ReadOnly) ? started.readAll().trimmed() : QByteArray();
  };
  // The detached program runs on its own and click() does not wait for it, so the comparison is
  // repeated until it holds or times out.
  QTRY_COMPARE(argumentCount(), QByteArray("0"));
  QFile::remove(designer);
}

//-----------------------------------------------------------------------------
void qOrvexSettingsPanelsTest::emailMarkFollowsTheRecord()
{
  vtkNew<vtkPersonInformation> record;
  QVERIFY(record->SetEmail("old@example.org"));
  qOrvexSettingsUserInformationPanel panel;
  panel.setUserInformation(record);
  auto* email = child<QLineEdit>(&panel, "EmailLineEdit");
  auto* mark = child<QLabel>(&panel, "EmailValidationLabel");
  QCOMPARE(email->text(), QString("old@example.org"));

  email->clear();
  // An empty text is accepted and empties the record. The loop below thus starts without an
  // address.
  QCOMPARE(QString(record->GetEmail()), QString());
  // Every keystroke: marked while the record refuses the text, clear from the one it accepts.
  const QString typed = "jane.doe@example.org";
  for (const QChar character : typed)
  {
    QTest::keyClick(email, character.toLatin1());
    const QByteArray text = email->text().toUtf8();
    // The expected mark comes from the record's own rule, so the page and the record cannot
    // disagree about what counts as an address.
    const bool accepted = vtkPersonInformation::IsEmailValid(text.constData());
    QCOMPARE(mark->text(), accepted ? QString() : QString("Invalid format"));
    if (accepted)
    {
      // Checked only for accepted texts: while the text is refused, the record keeps the last
      // address it accepted.
      QCOMPARE(QByteArray(record->GetEmail()), text);
    }
  }
  QCOMPARE(email->text(), typed);
  QCOMPARE(QString(record->GetEmail()), typed);
  // The refresh on the record's change leaves the cursor where the user types.
  email->setCursorPosition(4);
  QTest::keyClick(email, 'x');
  QCOMPARE(QString(record->GetEmail()), QString("janex.doe@example.org"));
  QCOMPARE(email->cursorPosition(), 5);
  email->setCursorPosition(email->text().size());
  // The second @ makes the text invalid, so the field and the record now differ. The record must
  // keep the address from before this key.
  QTest::keyClick(email, '@');
  QCOMPARE(mark->text(), QString("Invalid format"));
  QCOMPARE(QString(record->GetEmail()), QString("janex.doe@example.org"));

  panel.resize(520, 260);
  panel.show();
  QVERIFY(QTest::qWaitForWindowExposed(&panel));
  QVERIFY(panel.grab().save(QDir::current().filePath("UserPageInvalidEmail.png")));
  // The mark must be painted in red, not just carry the text.
  QVERIFY(pixelsOf(mark, Qt::red) > 10);
}

void qOrvexSettingsPanelsTest::resetPutsThePreviousNameBack()
{
  // The application's record and page: the core application stores the record as it changes.
  ctkSettingsDialog* dialog = app()->settingsDialog();
  dialog->reloadSettings();
  auto* panel = qobject_cast<qOrvexSettingsUserInformationPanel*>(dialog->panel("User"));
  vtkPersonInformation* record = app()->applicationLogic()->GetUserInformation();
  record->SetName("Ada Lovelace");
  // Applying makes "Ada Lovelace" the state a reset returns to; before this, it would be whatever
  // was last committed.
  panel->applySettings();

  auto* name = child<QLineEdit>(panel, "NameLineEdit");
  QCOMPARE(name->text(), QString("Ada Lovelace"));
  name->selectAll();
  QTest::keyClicks(name, "Grace Hopper");
  // Typing alone does not hand over the name: Return ends the edit, and the record is set then.
  // The e-mail field, in contrast, follows each keystroke.
  QTest::keyClick(name, Qt::Key_Return);
  QCOMPARE(QString(record->GetName()), QString("Grace Hopper"));
  QVERIFY(app()->userSettings()->value("UserInformation").toString().contains("Grace Hopper"));

  dialog->resetSettings();
  QCOMPARE(QString(record->GetName()), QString("Ada Lovelace"));
  QCOMPARE(name->text(), QString("Ada Lovelace"));
  const QString stored = app()->userSettings()->value("UserInformation").toString();
  // The reset has to go through the record, so that its change is stored again. Restoring just the
  // field would leave "Grace Hopper" in the settings.
  QVERIFY2(stored.contains("Ada Lovelace") && !stored.contains("Grace"), qPrintable(stored));
}

void qOrvexSettingsPanelsTest::applyMovesTheResetPoint()
{
  vtkNew<vtkPersonInformation> record;
  // Set before the record is given to the page, so "start" is the first committed state. The reset
  // at the end must not go back that far.
  record->SetName("start");
  qOrvexSettingsUserInformationPanel panel;
  panel.setUserInformation(record);
  auto* organization = child<QLineEdit>(&panel, "OrganizationLineEdit");

  record->SetName("applied");
  organization->setText("Brenholt Clinic");
  // setText() does not emit editingFinished(), so the signal that the end of typing would send is
  // sent by hand.
  emit organization->editingFinished();
  QCOMPARE(QString(record->GetOrganization()), QString("Brenholt Clinic"));
  panel.applySettings();

  record->SetName("edited");
  organization->setText("elsewhere");
  emit organization->editingFinished();
  panel.resetSettings();
  // The name was changed directly on the record and the organization through its field. Both
  // return to the applied state, so a reset covers the whole record and not just what was edited
  // on the page.
  QCOMPARE(QString(record->GetName()), QString("applied"));
  QCOMPARE(QString(record->GetOrganization()), QString("Brenholt Clinic"));
  QCOMPARE(child<QLineEdit>(&panel, "NameLineEdit")->text(), QString("applied"));
  QCOMPARE(organization->text(), QString("Brenholt Clinic"));
}

void qOrvexSettingsPanelsTest::sameRecordTwiceChangesNothing()
{
  vtkNew<vtkPersonInformation> record;
  record->SetLogin("first");
  qOrvexSettingsUserInformationPanel panel;
  panel.setUserInformation(record);
  record->SetLogin("second");
  // Setting the same record again has to be a no-op. A second connection would run each refresh
  // twice, and committing again would make "second" the state a reset returns to.
  panel.setUserInformation(record);

  auto* observer = panel.findChild<ctkVTKObjectEventsObserver*>();
  QVERIFY(observer);
  // The null slot leaves open which slot is meant, so this counts all connections from the
  // record's ModifiedEvent to the page.
  QCOMPARE(observer->findConnections(record, vtkCommand::ModifiedEvent, &panel, nullptr).size(), 1);
  QCOMPARE(child<QLineEdit>(&panel, "LoginLineEdit")->text(), QString("second"));
  // The committed state is still the one of the first set.
  panel.resetSettings();
  QCOMPARE(QString(record->GetLogin()), QString("first"));

  // Another record: the first one is watched no longer.
  vtkNew<vtkPersonInformation> other;
  other->SetLogin("other");
  panel.setUserInformation(other);
  QVERIFY(observer->findConnections(record, vtkCommand::ModifiedEvent, &panel, nullptr).isEmpty());
  record->SetLogin("unseen");
  QCOMPARE(child<QLineEdit>(&panel, "LoginLineEdit")->text(), QString("other"));
}

void qOrvexSettingsPanelsTest::withoutRecordFieldsAreDisabled()
{
  qOrvexSettingsUserInformationPanel panel;
  panel.setUserInformation(nullptr);
  auto* name = child<QLineEdit>(&panel, "NameLineEdit");
  QVERIFY(!name->isEnabled());
  name->setText("nobody");
  // The slots and the apply, reset and refresh steps are called directly, since disabled fields
  // would not trigger them. Each has to cope with a null record and leave the field as it is.
  panel.onNameChanged();
  panel.onEmailChanged("not an address");
  panel.applySettings();
  panel.resetSettings();
  panel.updateFromUserInformation();
  QCOMPARE(name->text(), QString("nobody"));

  vtkNew<vtkPersonInformation> record;
  panel.setUserInformation(record);
  QVERIFY(name->isEnabled());
  // The new record has no name, so the refresh also removes the "nobody" left in the field.
  QCOMPARE(name->text(), QString());
  // Dropping the record again: disabled, and its changes no longer reach the page.
  panel.setUserInformation(nullptr);
  QVERIFY(!name->isEnabled());
  record->SetName("later");
  QCOMPARE(name->text(), QString());
}

//-----------------------------------------------------------------------------
void qOrvexSettingsPanelsTest::cacheUsageAndColours()
{
  QSettings().clear();
  QTemporaryDir folder(QDir::current().filePath("cacheXXXXXX"));
  QVERIFY(folder.isValid());
  writeSparseFile(folder.filePath("volume.nrrd"), 10);
  // A file in a subfolder shows that usage is summed over the whole tree: 10 + 2.5 = 12.5 MB.
  QVERIFY(QDir().mkpath(folder.filePath("models")));
  writeSparseFile(folder.filePath("models/skull.vtk"), 2.5);

  vtkNew<vtkCacheManager> manager;
  // The manager is fully set up before the page gets it. With no keys stored, its values are what
  // the page starts from.
  manager->SetRemoteCacheDirectory(folder.path().toUtf8().constData());
  manager->SetRemoteCacheLimit(20);
  manager->SetRemoteCacheFreeBufferSize(5);
  qOrvexSettingsCachePanel panel;
  panel.setCacheManager(manager);
  panel.resize(520, 380);
  panel.show();
  QVERIFY(QTest::qWaitForWindowExposed(&panel));

  auto* used = child<QLabel>(&panel, "UsedCacheSizeLabel");
  auto* free = child<QLabel>(&panel, "FreeCacheSizeLabel");
  auto* size = child<QSpinBox>(&panel, "CacheSizeSpinBox");
  auto* buffer = child<QSpinBox>(&panel, "CacheFreeBufferSpinBox");
  auto* files = child<QListWidget>(&panel, "FilesListWidget");
  const QColor normal = panel.palette().color(QPalette::WindowText);
  const QColor orange("orange");

  QCOMPARE(used->text(), QString("12.50MB used"));
  // 20 - 12.5 = 7.5 MB are free. That is more than the free buffer of 5, so the colours stay
  // normal.
  QCOMPARE(free->text(), QString("7.50MB free"));
  QCOMPARE(used->palette().color(QPalette::WindowText), normal);
  QCOMPARE(files->count(), 2);
  QCOMPARE(files->item(0)->text(), QString("skull.vtk"));
  // Files are listed by bare name, without the "models" folder the first one lies in.
  QCOMPARE(files->item(1)->text(), QString("volume.nrrd"));
  QCOMPARE(buffer->maximum(), 20);

  // Over the limit: both red; the free buffer cannot exceed the limit.
  size->setValue(10);
  QCOMPARE(manager->GetRemoteCacheLimit(), 10);
  QCOMPARE(QSettings().value("Cache/Size").toInt(), 10);
  QCOMPARE(free->text(), QString("-2.50MB free"));
  QCOMPARE(used->palette().color(QPalette::WindowText), QColor(Qt::red));
  QCOMPARE(free->palette().color(QPalette::WindowText), QColor(Qt::red));
  QCOMPARE(buffer->maximum(), 10);
  QVERIFY(pixelsOf(used, Qt::red) > 10);
  QVERIFY(panel.grab().save(QDir::current().filePath("CachePageOverLimit.png")));

  // Within the limit, less than the free buffer left: orange.
  size->setValue(15);
  QCOMPARE(used->palette().color(QPalette::WindowText), orange);
  QCOMPARE(free->palette().color(QPalette::WindowText), orange);
  QCOMPARE(buffer->maximum(), 15);
  QVERIFY(pixelsOf(free, orange) > 10);
  QCOMPARE(pixelsOf(free, Qt::red), 0);

  // A limit below the buffer takes the buffer down with it.
  size->setValue(4);
  QCOMPARE(buffer->maximum(), 4);
  QCOMPARE(buffer->value(), 4);
  QCOMPARE(manager->GetRemoteCacheFreeBufferSize(), 4);
  QCOMPARE(QSettings().value("Cache/FreeBufferSize").toInt(), 4);

  // Cleared: no files, normal colours again.
  size->setValue(15);
  QTest::mouseClick(child<QPushButton>(&panel, "ClearCachePushButton"), Qt::LeftButton);
  QCOMPARE(files->count(), 0);
  QCOMPARE(used->text(), QString("0.00MB used"));
  QCOMPARE(free->text(), QString("15.00MB free"));
  QCOMPARE(used->palette().color(QPalette::WindowText), normal);
  QCOMPARE(free->palette().color(QPalette::WindowText), normal);
  // Clearing removes the "models" subfolder as well, not just the files.
  QVERIFY(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));

  child<QCheckBox>(&panel, "ForceRedownloadCheckBox")->setChecked(true);
  QCOMPARE(manager->GetEnableForceRedownload(), 1);
  QCOMPARE(QSettings().value("Cache/ForceRedownload").toBool(), true);
  // The other direction: a change made on the manager itself shows up in the box through the
  // manager's modification event.
  manager->SetEnableForceRedownload(0);
  QVERIFY(!child<QCheckBox>(&panel, "ForceRedownloadCheckBox")->isChecked());
}

void qOrvexSettingsPanelsTest::cachePathIsStoredRelativeToHome()
{
  QSettings().clear();
  // Created inside the home folder, so that the path has a short relative form, the bare name of
  // the folder.
  QTemporaryDir folder(QDir(app()->orvexHome()).filePath("cacheXXXXXX"));
  QVERIFY(folder.isValid());
  const QString relative = QDir(app()->orvexHome()).relativeFilePath(folder.path());

  vtkNew<vtkCacheManager> manager;
  qOrvexSettingsCachePanel panel;
  panel.setCacheManager(manager);
  child<ctkDirectoryButton>(&panel, "CachePathButton")->setDirectory(folder.path());
  // The manager works with the absolute path while the setting holds the relative one, so the
  // stored value stays usable when the home folder is moved.
  QCOMPARE(QString(manager->GetRemoteCacheDirectory()), folder.path());
  QCOMPARE(QSettings().value("Cache/Path").toString(), relative);

  // Stored relative, it comes back absolute into a manager of a new page.
  vtkNew<vtkCacheManager> next;
  qOrvexSettingsCachePanel nextPanel;
  // The settings were not cleared in between: binding the keys of the second page brings the
  // stored path into a manager that was never given one.
  nextPanel.setCacheManager(next);
  QCOMPARE(QString(next->GetRemoteCacheDirectory()), folder.path());
  QCOMPARE(child<ctkDirectoryButton>(&nextPanel, "CachePathButton")->directory(), folder.path());

  // A folder outside home stays absolute.
  QTemporaryDir outside("/tmp/halvaneCacheXXXXXX");
  child<ctkDirectoryButton>(&nextPanel, "CachePathButton")->setDirectory(outside.path());
  QCOMPARE(QSettings().value("Cache/Path").toString(), outside.path());
}

void qOrvexSettingsPanelsTest::cacheRefreshNeverSetsTheManager()
{
  QSettings().clear();
  vtkNew<vtkEveryChangeCacheManager> manager;
  manager->SetRemoteCacheLimit(50);
  manager->SetRemoteCacheFreeBufferSize(20);
  // The two calls above have been counted too, so the count starts again here.
  manager->Sets = 0;
  qOrvexSettingsCachePanel panel;
  panel.setCacheManager(manager);
  // Giving the page its manager fills all the widgets and binds the keys, yet none of this may be
  // written back.
  QCOMPARE(manager->Sets, 0);

  // A manager reporting every set while the page writes its values into the widgets.
  manager->Modified();
  panel.updateFromCacheManager();
  QCOMPARE(manager->Sets, 0);

  // One edit, one set; the settings still see it.
  child<QSpinBox>(&panel, "CacheFreeBufferSpinBox")->setValue(30);
  // The set itself reports a modification, which refreshes the page in the middle of the edit. The
  // count stays at 1 only if that refresh does not write back. 30 lies below the limit of 50, so
  // nothing is clamped either.
  QCOMPARE(manager->Sets, 1);
  QCOMPARE(manager->GetRemoteCacheFreeBufferSize(), 30);
  QCOMPARE(QSettings().value("Cache/FreeBufferSize").toInt(), 30);
  manager->SetRemoteCacheLimit(60);
  // This second set is the test's own call. The page follows with its widget and its key, but adds
  // no set.
  QCOMPARE(manager->Sets, 2);
  QCOMPARE(child<QSpinBox>(&panel, "CacheSizeSpinBox")->value(), 60);
  QCOMPARE(QSettings().value("Cache/Size").toInt(), 60);
}

void qOrvexSettingsPanelsTest::cacheKeysAreBoundOnce()
{
  QSettings().clear();
  vtkNew<vtkCacheManager> first;
  first->SetRemoteCacheLimit(300);
  vtkNew<vtkCacheManager> second;
  second->SetRemoteCacheLimit(400);
  second->SetEnableForceRedownload(1);

  qOrvexSettingsCachePanel panel;
  panel.setCacheManager(first);
  panel.setCacheManager(second);
  auto* button = child<ctkDirectoryButton>(&panel, "CachePathButton");
  // The mapper is created when the path's key is bound, so a second one would mean that the keys
  // were bound again for the second manager.
  QCOMPARE(button->findChildren<qOrvexRelativePathMapper*>().size(), 1);
  // Defaults are taken from the first manager, at the time of binding, and stay at 300 when the
  // second one brings 400.
  QCOMPARE(panel.defaultPropertyValue("Cache/Size").toInt(), 300);

  // The page and its keys follow the new manager; the old one is left alone.
  QCOMPARE(child<QSpinBox>(&panel, "CacheSizeSpinBox")->value(), 400);
  QCOMPARE(QSettings().value("Cache/Size").toInt(), 400);
  QCOMPARE(QSettings().value("Cache/ForceRedownload").toBool(), true);
  child<QSpinBox>(&panel, "CacheSizeSpinBox")->setValue(450);
  QCOMPARE(second->GetRemoteCacheLimit(), 450);
  QCOMPARE(first->GetRemoteCacheLimit(), 300);
  // The first manager is no longer watched, so its change must not reach the page.
  first->SetRemoteCacheLimit(310);
  QCOMPARE(child<QSpinBox>(&panel, "CacheSizeSpinBox")->value(), 450);
}

void qOrvexSettingsPanelsTest::cacheWithoutManagerBindsNothing()
{
  QSettings().clear();
  qOrvexSettingsCachePanel panel;
  panel.setCacheManager(nullptr);
  // The page had no manager before either, so passing null changes nothing and the page stays
  // enabled. Below, where a manager is really taken away, it is disabled.
  QVERIFY(panel.isEnabled());
  QVERIFY(!panel.defaultPropertyValue("Cache/Size").isValid());
  // With no keys bound, the edit reaches neither a manager nor the settings.
  child<QSpinBox>(&panel, "CacheSizeSpinBox")->setValue(99);
  QTest::mouseClick(child<QPushButton>(&panel, "ClearCachePushButton"), Qt::LeftButton);
  QVERIFY(!QSettings().contains("Cache/Size"));
  QVERIFY(!panel.cacheManager());

  // Taking a manager away disables the page; a deleted manager is never reached again.
  {
    // Lives only in this block. At the closing brace vtkNew drops its reference, and
    // cacheManager() giving null afterwards shows that the page does not keep the manager alive.
    vtkNew<vtkCacheManager> manager;
    panel.setCacheManager(manager);
    QVERIFY(panel.isEnabled());
    panel.setCacheManager(nullptr);
    QVERIFY(!panel.isEnabled());
    panel.setCacheManager(manager);
    QVERIFY(panel.isEnabled());
  }
  QVERIFY(!panel.cacheManager());
  // By now the keys have been bound, but there is no manager behind the page, so the edit and the
  // click have to do without one.
  child<QSpinBox>(&panel, "CacheSizeSpinBox")->setValue(98);
  QTest::mouseClick(child<QPushButton>(&panel, "ClearCachePushButton"), Qt::LeftButton);
}

//-----------------------------------------------------------------------------
void qOrvexSettingsPanelsTest::pythonFontAndLevelReachTheConsole()
{
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("Python");
  ctkPythonConsole* console = app()->pythonConsole();
  // cleanup() does not restore the console's font, so the test remembers it and puts it back at
  // its end.
  const QFont before = console->shellFont();

  // The console's text edit completes the font from the application's.
  const auto shows = [console](const QFont& font)
  {
    return console->shellFont().family() == font.family() &&
           console->shellFont().pointSize() == font.pointSize();
  };
  const QFont font("DejaVu Sans Mono", 17);
  child<ctkFontButton>(panel.get(), "ConsoleFontButton")->setCurrentFont(font);
  QVERIFY(shows(font));
  QCOMPARE(QSettings().value("Python/Font").value<QFont>(), font);

  panel->setProperty("consoleLogLevel", "Error");
  QCOMPARE(app()->pythonConsoleLogLevel(), ctkErrorLogLevel::Error);
  QCOMPARE(QSettings().value("Python/ConsoleLogLevel").toString(), QString("Error"));
  // The first page goes before new values are stored, so that what reaches the console comes from
  // the page built next.
  panel.reset();

  // Stored values reach the console while the page is built.
  QSettings().setValue("Python/ConsoleLogLevel", "Info");
  QSettings().setValue("Python/Font", QFont("DejaVu Serif", 9));
  qOrvexSettingsPythonPanel stored;
  QCOMPARE(app()->pythonConsoleLogLevel(), ctkErrorLogLevel::Info);
  QVERIFY(shows(QFont("DejaVu Serif", 9)));
  console->setShellFont(before);
}

// The chosen level is a threshold: entries of that level and of more severe ones are echoed.
// "Debug" lets information through, "Error" leaves warnings out, and "None" holds back even fatal
// entries.
void qOrvexSettingsPanelsTest::pythonConsoleEchoFollowsTheLevel_data()
{
  QTest::addColumn<QString>("choice");
  QTest::addColumn<int>("entry");
  QTest::addColumn<bool>("echoed");
  QTest::newRow("None echoes no error") << "None" << int(ctkErrorLogLevel::Error) << false;
  QTest::newRow("None echoes nothing fatal") << "None" << int(ctkErrorLogLevel::Fatal) << false;
  QTest::newRow("Debug echoes debug entries") << "Debug" << int(ctkErrorLogLevel::Debug) << true;
  QTest::newRow("Debug echoes information") << "Debug" << int(ctkErrorLogLevel::Info) << true;
  QTest::newRow("Error leaves warnings out") << "Error" << int(ctkErrorLogLevel::Warning) << false;
  QTest::newRow("Warning echoes warnings") << "Warning" << int(ctkErrorLogLevel::Warning) << true;
}

void qOrvexSettingsPanelsTest::pythonConsoleEchoFollowsTheLevel()
{
  QFETCH(QString, choice);
  QFETCH(int, entry);
  QFETCH(bool, echoed);
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("Python");
  auto* levels = child<QComboBox>(panel.get(), "ConsoleLogLevelComboBox");
  levels->setCurrentIndex(levels->findText(choice));

  ctkPythonConsole* console = app()->pythonConsole();
  // Removes earlier output, so that the search below sees just what this row produces.
  console->clear();
  const QString text = QString("probe of level %1").arg(entry);
  // Added directly to the log model, so the level of the entry is exactly the one in the row. The
  // cast is needed because the table holds it as an int.
  app()->errorLogModel()->addEntry(QDateTime::currentDateTime(), "0x1",
                                   static_cast<ctkErrorLogLevel::LogLevel>(entry), "Qt",
                                   ctkErrorLogContext(), text);
  const QString shown = console->findChild<QTextEdit*>()->toPlainText();
  QCOMPARE(shown.contains(text), echoed);
}

// Unlike the boxes of the Views page, an unknown text here selects "Warning", and not the first
// item of the list.
void qOrvexSettingsPanelsTest::pythonLevelOfNoItemSelectsWarning_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("selected");
  QTest::newRow("a level") << "Info"
                           << "Info";
  QTest::newRow("a level in lower case") << "error"
                                         << "Warning";
  QTest::newRow("a level the page does not list") << "Critical"
                                                  << "Warning";
  QTest::newRow("empty") << QString() << "Warning";
}

void qOrvexSettingsPanelsTest::pythonLevelOfNoItemSelectsWarning()
{
  QFETCH(QString, text);
  QFETCH(QString, selected);
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("Python");
  // Starts away from "Warning", so that falling back to it is a real change and not a value left
  // over.
  panel->setProperty("consoleLogLevel", "Debug");
  panel->setProperty("consoleLogLevel", text);
  QCOMPARE(panel->property("consoleLogLevel").toString(), selected);
  // The application's level has to follow the fallback as well; otherwise the page would show
  // "Warning" while the console still ran at "Debug".
  QCOMPARE(ctkErrorLogLevel::logLevelAsString(app()->pythonConsoleLogLevel()), selected);
}

void qOrvexSettingsPanelsTest::pythonApplyAddsTheEditorToTheHistory()
{
  std::unique_ptr<ctkSettingsPanel> panel = newPanel("Python");
  auto* editor = child<ctkPathLineEdit>(panel.get(), "EditorPathLineEdit");
  // Two keys are in play: "PythonEditor" holds the history of the path field, and "Python/Editor"
  // holds the current path.
  QCOMPARE(editor->settingKey(), QString("PythonEditor"));

  // With an empty path, applying adds nothing to the history and does not create its key.
  panel->applySettings();
  QVERIFY(editor->history().isEmpty());
  QVERIFY(!QSettings().contains("PythonEditor"));

  editor->setCurrentPath("/usr/bin/vi");
  // The current path is stored as soon as it changes; only applying puts it into the history.
  QCOMPARE(QSettings().value("Python/Editor").toString(), QString("/usr/bin/vi"));
  panel->applySettings();
  // Applying the same path twice must not list it twice.
  panel->applySettings();
  QCOMPARE(editor->history(), QStringList{ "/usr/bin/vi" });
  editor->setCurrentPath("/usr/bin/nano");
  panel->applySettings();
  // The latest path comes first.
  QCOMPARE(editor->history(), (QStringList{ "/usr/bin/nano", "/usr/bin/vi" }));
  QCOMPARE(QSettings().value("PythonEditor").toStringList(),
           (QStringList{ "/usr/bin/nano", "/usr/bin/vi" }));
  QVERIFY(panel->changedSettings().isEmpty());
}

void qOrvexSettingsPanelsTest::pythonPageWithoutConsole()
{
  ctkPythonConsole* console = app()->pythonConsole();
  QSettings().clear();
  // Stored so that a page applying it would show: the application's level would then leave Warning
  // for Debug.
  QSettings().setValue("Python/ConsoleLogLevel", "Debug");

  // No console: a warning, and a page that binds and applies nothing.
  app()->setPythonConsole(nullptr);
  // Has to come before the constructor that prints the warning. Qt Test also fails the function if
  // the message never arrives, so this line is itself a check.
  QTest::ignoreMessage(QtWarningMsg, "qOrvexSettingsPythonPanelPrivate requires a python console");
  qOrvexSettingsPythonPanel alone;
  QVERIFY(!alone.defaultPropertyValue("Python/ConsoleLogLevel").isValid());
  QCOMPARE(app()->pythonConsoleLogLevel(), ctkErrorLogLevel::Warning);

  // A console that goes before the page.
  auto* shortLived = new ctkPythonConsole;
  app()->setPythonConsole(shortLived);
  qOrvexSettingsPythonPanel panel;
  // The application gets its own console back before the other one is deleted, so that it never
  // holds a deleted console.
  app()->setPythonConsole(console);
  delete shortLived;
  // The page was built with the deleted console. The change has to skip it and still reach the
  // settings.
  child<ctkFontButton>(&panel, "ConsoleFontButton")->setCurrentFont(QFont("DejaVu Serif", 11));
  QCOMPARE(QSettings().value("Python/Font").value<QFont>(), QFont("DejaVu Serif", 11));
}

// Written out because the tests need a qOrvexApplication, and it has to exist before the test
// object runs. The exit code is what qExec() returns, which is zero when no test has failed.
int main(int argc, char* argv[])
{
  qOrvexApplication application(argc, argv);
  qOrvexSettingsPanelsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexSettingsPanelsTest.moc"
