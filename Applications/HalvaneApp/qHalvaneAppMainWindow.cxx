/*
 * Adds the product's about action, window icon and panel logo to the framework's main window. The
 * public constructor hands a private object to the base and then runs its init(); setupUi() wraps
 * the base setup, with the action made before it and the rest added after it.
 */
#include "qHalvaneAppMainWindow.h"
#include "qHalvaneAppMainWindow_p.h"

#include "qOrvexAboutDialog.h"

#include "qKivoWidget.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QIcon>
#include <QLabel>
#include <QMenu>

//-----------------------------------------------------------------------------
// qHalvaneAppMainWindowPrivate

//-----------------------------------------------------------------------------
qHalvaneAppMainWindowPrivate::qHalvaneAppMainWindowPrivate(qHalvaneAppMainWindow& object)
  : Superclass(object)
{
}

//-----------------------------------------------------------------------------
qHalvaneAppMainWindowPrivate::~qHalvaneAppMainWindowPrivate() = default;

//-----------------------------------------------------------------------------
void qHalvaneAppMainWindowPrivate::init()
{
  // Applies to the whole application, and is set first so that pixmaps taken from icons during the
  // base init() already follow it.
  QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
  this->Superclass::init();
}

//-----------------------------------------------------------------------------
void qHalvaneAppMainWindowPrivate::setupUi(QMainWindow* mainWindow)
{
  // Connection by name needs this object name to match the slot
  // on_HelpAboutHalvaneAppAction_triggered(); rename both together.
  auto* aboutAction = new QAction(mainWindow);
  aboutAction->setObjectName("HelpAboutHalvaneAppAction");
  aboutAction->setText(qHalvaneAppMainWindow::tr("About %1").arg(QApplication::applicationName()));

  this->Superclass::setupUi(mainWindow);

  // addAction() appends, so the entry comes first only as long as the base setup leaves the menu
  // empty.
  this->HelpMenu->addAction(aboutAction);
  mainWindow->setWindowIcon(QIcon(":/Icons/Medium/DesktopIcon.png"));

  // Made without a parent: setTitleBarWidget() gives it to the dock widget, which then owns it.
  auto* logoLabel = new QLabel;
  logoLabel->setObjectName("LogoLabel");
  logoLabel->setPixmap(qKivoWidget::pixmapFromIcon(QIcon(":/LogoFull.png")));
  this->PanelDockWidget->setTitleBarWidget(logoLabel);
}

//-----------------------------------------------------------------------------
// qHalvaneAppMainWindow

//-----------------------------------------------------------------------------
qHalvaneAppMainWindow::qHalvaneAppMainWindow(QWidget* parent)
  : Superclass(new qHalvaneAppMainWindowPrivate(*this), parent)
{
  Q_D(qHalvaneAppMainWindow);
  d->init();
}

//-----------------------------------------------------------------------------
qHalvaneAppMainWindow::qHalvaneAppMainWindow(qHalvaneAppMainWindowPrivate* pimpl, QWidget* parent)
  : Superclass(pimpl, parent)
{
}

//-----------------------------------------------------------------------------
qHalvaneAppMainWindow::~qHalvaneAppMainWindow() = default;

//-----------------------------------------------------------------------------
void qHalvaneAppMainWindow::on_HelpAboutHalvaneAppAction_triggered()
{
  // exec() blocks until the dialog closes, so the logo is set before it and the local object can
  // go on return.
  qOrvexAboutDialog about(this);
  about.setLogo(QPixmap(":/Logo.png"));
  about.exec();
}

#include "moc_qHalvaneAppMainWindow.cpp"
