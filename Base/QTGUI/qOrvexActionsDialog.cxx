/*
 * Shows actions with their shortcuts next to a web page that documents them. The form built by
 * setupUi() holds the list widget and the layout; init() adds the web view to it and starts
 * loading the page from the running application's documentation address. The public methods pass
 * straight through to the list widget, and the dialog keeps no list of its own.
 */
#include "qOrvexActionsDialog.h"

#include "qOrvexCoreApplication.h"

#include "ui_qOrvexActionsDialog.h"

#include <QDebug>
#include <QUrl>
#include <QWebEngineView>

// Inherits the generated form, so gridLayout and ActionsWidget are members here; they are not
// usable until init() has run setupUi().
class qOrvexActionsDialogPrivate : public Ui_qOrvexActionsDialog
{
  Q_DECLARE_PUBLIC(qOrvexActionsDialog);

protected:
  qOrvexActionsDialog* const q_ptr;

public:
  explicit qOrvexActionsDialogPrivate(qOrvexActionsDialog& object);
  void init();

  QWebEngineView* WebView = nullptr;
};

//-----------------------------------------------------------------------------
qOrvexActionsDialogPrivate::qOrvexActionsDialogPrivate(qOrvexActionsDialog& object)
  : q_ptr(&object)
{
}

//-----------------------------------------------------------------------------
void qOrvexActionsDialogPrivate::init()
{
  Q_Q(qOrvexActionsDialog);
  this->setupUi(q);

  this->WebView = new QWebEngineView;
  this->WebView->setObjectName("WebView");
  // The view is made without a parent; adding it to the layout hands it to the widget the layout
  // manages, which deletes it.
  this->gridLayout->addWidget(this->WebView, 0, 0);

  // The documentation address is a setting of the running application; a dialog opened
  // without one still lists its actions and leaves the page empty.
  const qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  if (!application)
  {
    qWarning() << Q_FUNC_INFO
               << "- no running application: the shortcuts documentation is not loaded";
    return;
  }
  // With a base address B this gives B/user_guide/user_interface.html#mouse-keyboard-shortcuts,
  // and the part after # takes the page to its shortcuts section.
  const QString address =
    qOrvexActionsDialog::tr("%1/user_guide/user_interface.html#mouse-keyboard-shortcuts")
      .arg(application->documentationBaseUrl());
  // load() returns at once; the page arrives later, through the event loop.
  this->WebView->load(QUrl(address));
}

//-----------------------------------------------------------------------------
qOrvexActionsDialog::qOrvexActionsDialog(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexActionsDialogPrivate(*this))
{
  Q_D(qOrvexActionsDialog);
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexActionsDialog::~qOrvexActionsDialog() = default;

//-----------------------------------------------------------------------------
void qOrvexActionsDialog::addAction(QAction* action, const QString& group)
{
  Q_D(qOrvexActionsDialog);
  d->ActionsWidget->addAction(action, group);
}

//-----------------------------------------------------------------------------
void qOrvexActionsDialog::addActions(const QList<QAction*>& actions, const QString& group)
{
  Q_D(qOrvexActionsDialog);
  d->ActionsWidget->addActions(actions, group);
}

//-----------------------------------------------------------------------------
void qOrvexActionsDialog::clear()
{
  Q_D(qOrvexActionsDialog);
  d->ActionsWidget->clear();
}

//-----------------------------------------------------------------------------
void qOrvexActionsDialog::setActionsWithNoShortcutVisible(bool visible)
{
  Q_D(qOrvexActionsDialog);
  d->ActionsWidget->setActionsWithNoShortcutVisible(visible);
}

//-----------------------------------------------------------------------------
void qOrvexActionsDialog::setMenuActionsVisible(bool visible)
{
  Q_D(qOrvexActionsDialog);
  d->ActionsWidget->setMenuActionsVisible(visible);
}

#include "moc_qOrvexActionsDialog.cpp"
