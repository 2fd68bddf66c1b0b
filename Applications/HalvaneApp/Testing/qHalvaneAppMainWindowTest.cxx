// Halvane's main window in the GUI application of the test's process, and the start-up template
// run there for a small window class of the test's own.

#include "qHalvaneAppMainWindow.h"

#include "qOrvexAboutDialog.h"
#include "qOrvexApplication.h"
#include "qOrvexApplicationHelper.h"

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QSplashScreen>
#include <QTest>
#include <QTimer>

/// The least a window needs for the start-up template.
class qHalvaneTestingWindow : public QMainWindow
{
  Q_OBJECT

public:
  explicit qHalvaneTestingWindow(QWidget* parent)
    : QMainWindow(parent)
  {
  }
  void setHomeModuleCurrent() { this->HomeModuleSelected = !this->isVisible(); }
  /// Whether the home module was selected before the window showed.
  bool HomeModuleSelected = false;

Q_SIGNALS:
  void initialWindowShown();

protected:
  void showEvent(QShowEvent* event) override
  {
    QMainWindow::showEvent(event);
    if (!this->Shown)
    {
      this->Shown = true;
      emit this->initialWindowShown();
    }
  }

private:
  bool Shown = false;
};

class qHalvaneAppMainWindowTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void startupTemplate();
  void productIdentity();
  void aboutOpensTheDialogWithTheLogo();
};

//-----------------------------------------------------------------------------
void qHalvaneAppMainWindowTest::startupTemplate()
{
  qOrvexApplication* app = qOrvexApplication::application();
  QSignalSpy completed(app, SIGNAL(startupCompleted()));
  QScopedPointer<QSplashScreen> splashScreen;
  QScopedPointer<qHalvaneTestingWindow> window;
  QCOMPARE(qOrvexApplicationHelper::postInitializeApplication(*app, splashScreen, window), 0);
  QVERIFY(window);
  QVERIFY(window->isVisible());
  QVERIFY(window->HomeModuleSelected);
  // The splash showed the start-up and was closed for the window, which main still owns.
  QVERIFY(splashScreen);
  QVERIFY(!splashScreen->isVisible());
  QVERIFY(splashScreen->message().isEmpty());
  QCOMPARE(splashScreen->pixmap().size(), QSize(360, 220));
  QVERIFY(completed.count() == 1 || completed.wait());
  QVERIFY(!app->moduleManager()->modulesNames().isEmpty());
}

//-----------------------------------------------------------------------------
void qHalvaneAppMainWindowTest::productIdentity()
{
  qHalvaneAppMainWindow window;
  auto* help = window.findChild<QMenu*>("HelpMenu");
  QVERIFY(help);
  QVERIFY(!help->actions().isEmpty());
  QAction* about = help->actions().first();
  QCOMPARE(about->objectName(), QString("HelpAboutHalvaneAppAction"));
  QCOMPARE(about->text(), "About " + QCoreApplication::applicationName());

  QCOMPARE(window.windowIcon().availableSizes(), QList<QSize>{ QSize(32, 32) });

  auto* panel = window.findChild<QDockWidget*>("PanelDockWidget");
  QVERIFY(panel);
  auto* logo = qobject_cast<QLabel*>(panel->titleBarWidget());
  QVERIFY(logo);
  QCOMPARE(logo->objectName(), QString("LogoLabel"));
  QCOMPARE(logo->pixmap(Qt::ReturnByValue).size(), QSize(360, 113));
  QCOMPARE(logo->parentWidget(), panel);
}

void qHalvaneAppMainWindowTest::aboutOpensTheDialogWithTheLogo()
{
  qHalvaneAppMainWindow window;
  QSize logoSize;
  QString title;
  // Answers the modal dialog from the event loop it runs.
  QTimer::singleShot(
    0, this,
    [&]()
    {
      auto* dialog = qobject_cast<qOrvexAboutDialog*>(QApplication::activeModalWidget());
      if (!dialog)
      {
        return;
      }
      logoSize =
        dialog->findChild<QWidget*>("OrvexLabel")->property("pixmap").value<QPixmap>().size();
      title = dialog->windowTitle();
      dialog->close();
    });
  window.findChild<QAction*>("HelpAboutHalvaneAppAction")->trigger();
  QCOMPARE(logoSize, QSize(174, 147));
  // The framework's name, whatever the product.
  QCOMPARE(title, QString("About Orvex"));
  // Destroyed when it closed.
  QVERIFY(window.findChildren<qOrvexAboutDialog*>().isEmpty());
}

int main(int argc, char* argv[])
{
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexApplication app(argc, argv);
  qHalvaneAppMainWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qHalvaneAppMainWindowTest.moc"
