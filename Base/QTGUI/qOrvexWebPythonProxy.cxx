/*
 * Runs Python code for a web page and hands the result back as text. evalPython() passes each
 * request through three gates in order: the page shown by the parent widget, the user's
 * permission, and the presence of a Python manager. A refusal at any gate gives an empty text. The
 * user's "Allow" lives in a flag of this object, while a remembered refusal lives in the
 * application settings.
 */
#include "qOrvexWebPythonProxy.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexCorePythonManager.h"
#include "qOrvexGUIApplicationLookup.h"
#include "qOrvexWebWidget.h"
#include "qOrvexWebWidget_p.h"

#include "ctkMessageBox.h"

#include <QDebug>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QSettings>

namespace
{
const char* const ConsentSettingsKey = "WebEngine/AllowPythonExecution";

/// A stored consent other than a refusal (or "ask") is not honoured: it is removed, so the
/// user is asked.
void forgetStoredPermission()
{
  QSettings settings;
  if (!settings.contains(ConsentSettingsKey))
  {
    return;
  }
  bool isNumber = false;
  const int stored = settings.value(ConsentSettingsKey).toInt(&isNumber);
  // A stored "Allow" would be 0, the value of AcceptRole, so it fails this test and is removed, as
  // is text that is not a number.
  if (isNumber && (stored == -1 || stored == QMessageBox::RejectRole))
  {
    return;
  }
  qWarning() << "Web pages: the stored permission to run Python" << ConsentSettingsKey
             << "is not kept; the user is asked instead";
  settings.remove(ConsentSettingsKey);
}
} // namespace

//-----------------------------------------------------------------------------
qOrvexWebPythonProxy::qOrvexWebPythonProxy(QObject* parent)
  : Superclass(parent)
{
}

//-----------------------------------------------------------------------------
qOrvexWebPythonProxy::~qOrvexWebPythonProxy() = default;

//-----------------------------------------------------------------------------
bool qOrvexWebPythonProxy::isPythonEvaluationAllowed()
{
  // Once set, the flag answers for the rest of the proxy's life, without the checks and the
  // question below.
  if (this->PythonEvaluationAllowed)
  {
    return true;
  }
  if (!qOrvexCoreApplication::application() ||
      qOrvexCoreApplication::testAttribute(qOrvexCoreApplication::PythonDisabledAttribute))
  {
    return false;
  }

  // Must come before exec(), as the box looks up its answer under the same key.
  forgetStoredPermission();
  QPointer<ctkMessageBox> confirmationBox =
    new ctkMessageBox(qOrvexGUIApplicationLookup::mainWindow());
  confirmationBox->setAttribute(Qt::WA_DeleteOnClose);
  confirmationBox->setWindowTitle(tr("Allow Python execution?"));
  confirmationBox->setText(tr("Allow the web page to execute code using Orvex's python?"));
  confirmationBox->addButton(tr("Allow"), QMessageBox::AcceptRole);
  confirmationBox->addButton(tr("Reject"), QMessageBox::RejectRole);
  // "Don't show again" keeps a refusal only: a remembered "Allow" would let every later page
  // run code without the user knowing.
  confirmationBox->setDontShowAgainSettingsKey(ConsentSettingsKey);
  confirmationBox->addDontShowAgainButtonRole(QMessageBox::RejectRole);
  confirmationBox->setIcon(QMessageBox::Question);
  const int resultCode = confirmationBox->exec();
  // Zero is Allow, the value of AcceptRole. Any other result leaves the flag false, so the next
  // call comes through here again.
  if (resultCode == 0)
  {
    this->PythonEvaluationAllowed = true;
  }
  return this->PythonEvaluationAllowed;
}

//-----------------------------------------------------------------------------
QString qOrvexWebPythonProxy::evalPython(const QString& python)
{
  // Only the pages the widget gives the channel to may ask; a message of an earlier page, or
  // a proxy without a widget, runs nothing.
  auto* webWidget = qobject_cast<qOrvexWebWidget*>(this->parent());
  // Tested before the permission, so that a refused page cannot even bring up the question.
  if (!webWidget || !webWidget->d_func()->isCurrentPageTrusted())
  {
    qWarning() << Q_FUNC_INFO << "refused: the page"
               << (webWidget ? webWidget->url() : QString("of no web widget"))
               << "may not run Python";
    return QString();
  }
  if (!this->isPythonEvaluationAllowed())
  {
    return QString();
  }
  // Fetched and tested again because a permission given earlier returns before the application is
  // looked at.
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  qOrvexCorePythonManager* pythonManager = application ? application->corePythonManager() : nullptr;
  if (!pythonManager)
  {
    qWarning() << Q_FUNC_INFO << "failed: no Python manager";
    return QString();
  }
  const QString result =
    pythonManager->executeString(python, ctkAbstractPythonManager::FileInput).toString();
  qDebug() << "Running " << python << " result is " << result;
  return result;
}

#include "moc_qOrvexWebPythonProxy.cpp"
