/*
 * Embeds a web view whose page can call the application's Python through a web channel. Each main
 * frame navigation passes through the page to the widget, which keeps it or sends it to the
 * desktop, and then to the private part, which gives the page the channel or takes it away before
 * the document is created. Load signals of the view drive the progress bar and are emitted again
 * by the widget. The view owns the page and the page owns the channel, so these pointers are
 * cleared together when the view is deleted, and methods that may run later test them first.
 */
#include "qOrvexWebWidget.h"
#include "qOrvexWebWidget_p.h"

#include "qOrvexWebDownloadWidget.h"
#include "qOrvexWebPythonProxy.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QMarginsF>
#include <QNetworkReply>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QSettings>
#include <QSslError>
#include <QWebChannel>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadItem>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <limits>

namespace
{
// Used both to name the script and to look it up, so that one page does not get it twice.
const char* const WebChannelScriptName = "qwebchannel_appended.js";

/// The embedded view: small by default, its container gives it the room.
class qOrvexWebEngineView : public QWebEngineView
{
public:
  using QWebEngineView::QWebEngineView;
  QSize sizeHint() const override { return QSize(150, 150); }
};
} // namespace

// --------------------------------------------------------------------------
// qOrvexWebEnginePage

//-----------------------------------------------------------------------------
qOrvexWebEnginePage::qOrvexWebEnginePage(QWebEngineProfile* profile, QObject* parent)
  : Superclass(profile, parent)
{
}

//-----------------------------------------------------------------------------
qOrvexWebEnginePage::~qOrvexWebEnginePage() = default;

//-----------------------------------------------------------------------------
QWebEnginePage* qOrvexWebEnginePage::createWindow(QWebEnginePage::WebWindowType type)
{
  // With null returned, a page's request for a new window or tab opens nothing.
  Q_UNUSED(type);
  qWarning() << "qOrvexWebEnginePage: createWindow not implemented";
  return nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexWebEnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                                   const QString& message, int lineNumber,
                                                   const QString& sourceID)
{
  if (this->JavaScriptConsoleMessageLoggingEnabled)
  {
    const QString text = QString("%1:%2: %3").arg(sourceID).arg(lineNumber).arg(message);
    if (level == QWebEnginePage::InfoMessageLevel)
    {
      qInfo().noquote() << text;
    }
    else if (level == QWebEnginePage::WarningMessageLevel ||
             level == QWebEnginePage::ErrorMessageLevel)
    {
      qWarning().noquote() << text;
    }
  }
  this->Superclass::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}

//-----------------------------------------------------------------------------
bool qOrvexWebEnginePage::certificateError(const QWebEngineCertificateError& certificateError)
{
  // Returning false rejects the certificate, so the load fails; the log line tells why.
  qDebug() << "[SSL] [" << certificateError.url().host().trimmed() << "]"
           << certificateError.errorDescription();
  return false;
}

//-----------------------------------------------------------------------------
bool qOrvexWebEnginePage::acceptNavigationRequest(const QUrl& url,
                                                  QWebEnginePage::NavigationType type,
                                                  bool isMainFrame)
{
  // The widget is set after construction; a page without one follows the web engine's own rule and
  // leaves its channel alone.
  if (!this->WebWidget)
  {
    return this->Superclass::acceptNavigationRequest(url, type, isMainFrame);
  }
  // The widget is asked first, and its refusal ends the matter. It may already have sent the
  // address to the desktop by then. Navigation inside a subframe does not touch the channel, which
  // belongs to the whole page.
  const bool accepted = this->WebWidget->acceptNavigationRequest(url, type, isMainFrame) &&
                        this->Superclass::acceptNavigationRequest(url, type, isMainFrame);
  if (accepted && isMainFrame)
  {
    // Decided before the new document exists, as it takes the channel it finds. A channel
    // taken away stays away for the document that runs: a page of its own that starts a
    // download from another host keeps no channel until it is shown again.
    this->WebWidget->d_func()->updateWebChannelForNavigation(url, type);
  }
  return accepted;
}

// --------------------------------------------------------------------------
// qOrvexWebWidgetPrivate

//-----------------------------------------------------------------------------
qOrvexWebWidgetPrivate::qOrvexWebWidgetPrivate(qOrvexWebWidget& object)
  : q_ptr(&object)
{
}

//-----------------------------------------------------------------------------
qOrvexWebWidgetPrivate::~qOrvexWebWidgetPrivate() = default;

//-----------------------------------------------------------------------------
void qOrvexWebWidgetPrivate::init()
{
  Q_Q(qOrvexWebWidget);
  // Comes first because the layout and the progress bar used below are set up by it.
  this->setupUi(q);

  this->WebView = new qOrvexWebEngineView;

  // Developer mode shows the page's console messages in the log. It opens no remote
  // debugging port: any local process could drive a page that can run the application's
  // Python. A debugging port the user asks for through QTWEBENGINE_REMOTE_DEBUGGING is left
  // to the web engine.
  const bool developerMode = QSettings().value("Developer/DeveloperMode", false).toBool();

  // The parent has to be the web widget: evalPython() casts it back to find the page that is
  // asking. The proxy must also exist before initializeWebChannel() registers it.
  this->PythonProxy = new qOrvexWebPythonProxy(q);

  // As a child of the view, the page is deleted with it.
  this->WebEnginePage = new qOrvexWebEnginePage(QWebEngineProfile::defaultProfile(), this->WebView);
  this->WebEnginePage->JavaScriptConsoleMessageLoggingEnabled = developerMode;
  // Set before anything is loaded, so that the first navigation is already judged by the widget.
  this->WebEnginePage->WebWidget = q;
  this->WebView->setPage(this->WebEnginePage);

  // Needs the page made above: the script goes into the page's own collection, and only the
  // download signal comes from the shared profile.
  this->initializeWebEngineProfile(QWebEngineProfile::defaultProfile());

  this->WebChannel = new QWebChannel(this->WebEnginePage);
  this->initializeWebChannel(this->WebChannel);
  this->WebEnginePage->setWebChannel(this->WebChannel);

  QObject::connect(qApp, &QCoreApplication::aboutToQuit, this,
                   &qOrvexWebWidgetPrivate::onAppAboutToQuit);

  // Index 0 puts the view above the progress bar.
  this->verticalLayout->insertWidget(0, this->WebView);
  // Lets the widget's eventFilter() see the view being shown and hidden.
  this->WebView->installEventFilter(q);

  // These slots are virtual, so an override in a derived widget is what runs.
  QObject::connect(this->WebView, &QWebEngineView::loadStarted, q, &qOrvexWebWidget::onLoadStarted);
  QObject::connect(this->WebView, &QWebEngineView::loadProgress, q,
                   &qOrvexWebWidget::onLoadProgress);
  QObject::connect(this->WebView, &QWebEngineView::loadFinished, q,
                   &qOrvexWebWidget::onLoadFinished);
  // Connected directly to the bar, so it keeps moving even when a derived widget overrides
  // onLoadProgress().
  QObject::connect(this->WebView, &QWebEngineView::loadProgress, this->ProgressBar,
                   &QProgressBar::setValue);
  QObject::connect(this->WebEnginePage, &QWebEnginePage::pdfPrintingFinished, q,
                   &qOrvexWebWidget::pdfPrintingFinished);
  // Whatever way a page that is not the application's own got shown, it loses the channel.
  QObject::connect(this->WebEnginePage, &QWebEnginePage::urlChanged, this,
                   [this](const QUrl& url)
                   {
                     // This only takes the channel away. Giving it back is left to
                     // updateWebChannelForNavigation(), which acts before a document is created.
                     if (this->WebEnginePage && this->WebEnginePage->webChannel() &&
                         !this->isTrustedPage(url))
                     {
                       this->WebEnginePage->setWebChannel(nullptr);
                     }
                   });

  this->ProgressBar->setVisible(false);

  this->WebEnginePage->setBackgroundColor(q->palette().color(QPalette::Window));
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetPrivate::initializeWebEngineProfile(QWebEngineProfile* profile)
{
  if (!profile)
  {
    qWarning() << Q_FUNC_INFO << "Invalid profile";
    return;
  }
  // A page that has the script has been set up already. Leaving here also avoids a second
  // downloadRequested connection, which would call handleDownload() twice for one download.
  if (!this->WebEnginePage->scripts().findScript(WebChannelScriptName).isNull())
  {
    return;
  }
  QFile webChannelJsFile(":/qtwebchannel/qwebchannel.js");
  // A failure is only logged: downloads still work, but pages get no window.orvexPython.
  if (!webChannelJsFile.open(QIODevice::ReadOnly))
  {
    qWarning()
      << QString("Couldn't open qwebchannel.js file: %1").arg(webChannelJsFile.errorString());
  }
  else
  {
    QByteArray webChannelJs = webChannelJsFile.readAll();
    // The start-up code is appended to the library's source, so it runs after the QWebChannel
    // class it uses is defined.
    this->updateWebChannelScript(webChannelJs);
    QWebEngineScript script;
    script.setSourceCode(QString::fromUtf8(webChannelJs));
    script.setName(WebChannelScriptName);
    // In the main world the script shares its window object with the page's own scripts; in an
    // isolated world they would not see window.orvexPython.
    script.setWorldId(QWebEngineScript::MainWorld);
    // Runs ahead of the page's own scripts. The object itself appears a little later, once the
    // channel has answered, so a page script that runs at once may still find it undefined.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    this->WebEnginePage->scripts().insert(script);
  }
  // Every widget sees every download of the shared profile; handleDownload keeps its own.
  QObject::connect(profile, &QWebEngineProfile::downloadRequested, this,
                   &qOrvexWebWidgetPrivate::handleDownload);
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetPrivate::updateWebChannelScript(QByteArray& webChannelScript)
{
  // Pages that are not the application's own have no transport: they get no objects and no
  // script error either.
  webChannelScript.append("\nif (typeof qt !== 'undefined' && qt.webChannelTransport)\n"
                          "new QWebChannel(qt.webChannelTransport, function(channel) {\n");
  // Text added between the two appends becomes the body of the callback, where "channel" is known.
  // The closing line then ends both the function and the constructor call.
  this->initializeWebChannelTransport(webChannelScript);
  webChannelScript.append("});\n");
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetPrivate::initializeWebChannelTransport(QByteArray& webChannelScript)
{
  // The name after "channel.objects." must be the one given to registerObject() in
  // initializeWebChannel().
  webChannelScript.append(" window.orvexPython = channel.objects.orvexPython;\n");
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetPrivate::initializeWebChannel(QWebChannel* webChannel)
{
  // Makes the proxy's invokable evalPython() callable from the page's JavaScript.
  webChannel->registerObject("orvexPython", this->PythonProxy);
}

//-----------------------------------------------------------------------------
bool qOrvexWebWidgetPrivate::isTrustedPage(const QUrl& url) const
{
  // Local files are trusted only without a host: a file address naming a server, as for a network
  // share, goes on to the host test at the end. QUrl keeps hosts in lower case and the list is
  // compared exactly, so an entry with capitals does not match.
  const QString scheme = url.scheme();
  const QString host = url.host(QUrl::FullyDecoded);
  if ((scheme == "file" && host.isEmpty()) || scheme == "qrc")
  {
    return true;
  }
  // The fragment is left out on both sides, so a jump to "#part" inside the shown HTML keeps its
  // trust. With no address recorded, no data page is trusted.
  if (scheme == "data")
  {
    // The content of a data address is the address itself: the same address is the same
    // HTML the application showed.
    return !this->ApplicationDataUrl.isEmpty() &&
           url.adjusted(QUrl::RemoveFragment) == this->ApplicationDataUrl;
  }
  // The test for an empty host keeps an empty entry in the list from matching addresses that have
  // no host.
  return !host.isEmpty() && this->InternalHosts.contains(host);
}

//-----------------------------------------------------------------------------
bool qOrvexWebWidgetPrivate::isCurrentPageTrusted() const
{
  // Judges the address the page has now, not one it is about to load. Once the page is gone the
  // answer is no.
  return this->WebEnginePage && this->isTrustedPage(this->WebEnginePage->url());
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetPrivate::updateWebChannelForNavigation(const QUrl& url,
                                                           QWebEnginePage::NavigationType type)
{
  // Loads the application asks for are "typed"; links and scripts of a page are not.
  if (url.scheme() == "data" && type == QWebEnginePage::NavigationTypeTyped)
  {
    // The flag serves one load and then returns to true. After setHtml() with an outside base
    // address it is false: the recorded address is emptied, the test below fails and the page gets
    // no channel. A data address loaded next by the application without setHtml() is recorded and
    // trusted.
    this->ApplicationDataUrl = this->NextHtmlTrusted ? url.adjusted(QUrl::RemoveFragment) : QUrl();
    this->NextHtmlTrusted = true;
  }
  // Must follow the block above, since isTrustedPage() compares data addresses with the one just
  // recorded.
  QWebChannel* channel = this->isTrustedPage(url) ? this->WebChannel : nullptr;
  if (this->WebEnginePage->webChannel() != channel)
  {
    this->WebEnginePage->setWebChannel(channel);
  }
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetPrivate::updatePageVisibility()
{
  if (!this->WebEnginePage)
  {
    return;
  }
  // The property is written before the event is triggered, so that handlers in the page read the
  // new state.
  this->WebEnginePage->runJavaScript(
    QString("document.webkitHidden = %1").arg(this->WebView->isVisible() ? "false" : "true"));
  this->WebEnginePage->runJavaScript(
    "if (typeof $ != 'undefined') {  $.event.trigger({type: 'webkitvisibilitychange'})} else "
    "{ console.info('JQuery not loaded - Failed to trigger webkitvisibilitychange') }");
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetPrivate::showBytes(QProgressBar* progressBar, qint64 bytesReceived,
                                       qint64 bytesTotal)
{
  // A negative total means the size is unknown; a range from 0 to 0 makes the bar show a busy
  // indicator.
  if (bytesTotal < 0)
  {
    progressBar->setRange(0, 0);
    return;
  }
  // The bar counts in int, so both numbers are scaled down together and keep their ratio. With 1
  // GiB of 3 GiB received, 3221225472 exceeds the limit of 2147483647; one pass gives 1048576 of
  // 3145728, still a third.
  while (bytesTotal > std::numeric_limits<int>::max())
  {
    bytesTotal /= 1024;
    bytesReceived /= 1024;
  }
  progressBar->setRange(0, static_cast<int>(bytesTotal));
  // QProgressBar ignores values outside its range, so a count above the total is brought down to
  // it.
  progressBar->setValue(static_cast<int>(qBound<qint64>(0, bytesReceived, bytesTotal)));
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetPrivate::handleDownload(QWebEngineDownloadItem* download)
{
  Q_Q(qOrvexWebWidget);
  // The profile is shared, so downloads of other widgets' pages arrive here too and are left to
  // them.
  if (!download || !this->WebEnginePage || download->page() != this->WebEnginePage)
  {
    return;
  }
  // There is one such widget for each download. It frees itself when closed, or goes with its
  // parent, the web widget.
  auto* downloadWidget = new qOrvexWebDownloadWidget(q);
  downloadWidget->setAttribute(Qt::WA_DeleteOnClose);
  downloadWidget->show();
  downloadWidget->handleDownload(download);
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetPrivate::onAppAboutToQuit()
{
  // The destructor may have deleted the view already.
  if (!this->WebView)
  {
    return;
  }
  // The view is deleted here, while the application object still exists, rather than whenever the
  // web widget happens to be destroyed. The widget itself lives on, with methods that cope with a
  // missing view or page.
  this->WebView->setParent(nullptr);
  delete this->WebView;
  this->WebView = nullptr;
  // The page and its channel were the view's.
  this->WebEnginePage = nullptr;
  this->WebChannel = nullptr;
}

// --------------------------------------------------------------------------
// qOrvexWebWidget

//-----------------------------------------------------------------------------
qOrvexWebWidget::qOrvexWebWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexWebWidgetPrivate(*this))
{
  Q_D(qOrvexWebWidget);
  // Called from the body, when d_ptr is set and the QWidget base is complete; init() uses both.
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexWebWidget::qOrvexWebWidget(qOrvexWebWidgetPrivate* pimpl, QWidget* parent)
  : Superclass(parent)
  , d_ptr(pimpl)
{
}

//-----------------------------------------------------------------------------
qOrvexWebWidget::~qOrvexWebWidget()
{
  Q_D(qOrvexWebWidget);
  // The page answers pending JavaScript calls as it goes: it goes while the private part,
  // which those answers reach, still exists.
  d->Destroying = true;
  // After onAppAboutToQuit() the view is null and this does nothing. Otherwise the page and the
  // channel are deleted with it, so their pointers are only cleared.
  delete d->WebView;
  d->WebView = nullptr;
  d->WebEnginePage = nullptr;
  d->WebChannel = nullptr;
}

//-----------------------------------------------------------------------------
QWebEngineView* qOrvexWebWidget::webView()
{
  Q_D(qOrvexWebWidget);
  return d->WebView;
}

//-----------------------------------------------------------------------------
QString qOrvexWebWidget::evalJS(const QString& js)
{
  Q_D(qOrvexWebWidget);
  if (!d->WebEnginePage)
  {
    qWarning() << Q_FUNC_INFO << "failed: the page is gone";
    return QString();
  }
  // The answer may come after the widget is destroyed, so the callback holds a guarded pointer and
  // not a plain one.
  QPointer<qOrvexWebWidget> self(this);
  d->WebEnginePage->runJavaScript(js,
                                  [self, js](const QVariant& result)
                                  {
                                    // Both tests are needed: the pointer is null once the widget
                                    // is gone, but not yet while its destructor deletes the page,
                                    // and that is when Destroying is set.
                                    if (self && !self->d_func()->Destroying)
                                    {
                                      // The script text is sent along so that a receiver can tell
                                      // which of several evalJS() calls this answers.
                                      emit self->evalResult(js, result.toString());
                                    }
                                  });
  return QString();
}

//-----------------------------------------------------------------------------
QString qOrvexWebWidget::url()
{
  Q_D(qOrvexWebWidget);
  return d->WebView ? d->WebView->url().toString() : QString();
}

//-----------------------------------------------------------------------------
void qOrvexWebWidget::setUrl(const QString& url)
{
  Q_D(qOrvexWebWidget);
  if (d->WebView)
  {
    // Tolerant parsing repairs common slips, such as a space in a path, which becomes %20. The
    // load is then judged by acceptNavigationRequest() like any other, so an outside address may
    // end up in the desktop's browser.
    d->WebView->setUrl(QUrl(url, QUrl::TolerantMode));
  }
}

//-----------------------------------------------------------------------------
void qOrvexWebWidget::setHtml(const QString& html, const QUrl& baseUrl)
{
  Q_D(qOrvexWebWidget);
  if (d->WebView)
  {
    // Set before the load, because updateWebChannelForNavigation() reads it when the resulting
    // data address arrives. That address no longer tells which base was given, so the base is
    // judged here.
    d->NextHtmlTrusted = baseUrl.isEmpty() || d->isTrustedPage(baseUrl);
    d->WebView->setHtml(html, baseUrl);
  }
}

//-----------------------------------------------------------------------------
bool qOrvexWebWidget::handleExternalUrlWithDesktopService() const
{
  Q_D(const qOrvexWebWidget);
  return d->HandleExternalUrlWithDesktopService;
}

//-----------------------------------------------------------------------------
void qOrvexWebWidget::setHandleExternalUrlWithDesktopService(bool enable)
{
  Q_D(qOrvexWebWidget);
  d->HandleExternalUrlWithDesktopService = enable;
}

//-----------------------------------------------------------------------------
QStringList qOrvexWebWidget::internalHosts() const
{
  Q_D(const qOrvexWebWidget);
  return d->InternalHosts;
}

//-----------------------------------------------------------------------------
void qOrvexWebWidget::setInternalHosts(const QStringList& hosts)
{
  Q_D(qOrvexWebWidget);
  // The channel of the page being shown is not changed; it follows the new list at the next
  // navigation. evalPython() tests the list at each call, so a page whose host was removed is
  // refused at once.
  d->InternalHosts = hosts;
}

//-----------------------------------------------------------------------------
bool qOrvexWebWidget::javaScriptConsoleMessageLoggingEnabled() const
{
  Q_D(const qOrvexWebWidget);
  // False once the page is gone, whatever was set before.
  return d->WebEnginePage && d->WebEnginePage->JavaScriptConsoleMessageLoggingEnabled;
}

//-----------------------------------------------------------------------------
void qOrvexWebWidget::setJavaScriptConsoleMessageLoggingEnabled(bool enable)
{
  Q_D(qOrvexWebWidget);
  if (d->WebEnginePage)
  {
    d->WebEnginePage->JavaScriptConsoleMessageLoggingEnabled = enable;
  }
}

//-----------------------------------------------------------------------------
bool qOrvexWebWidget::eventFilter(QObject* object, QEvent* event)
{
  Q_D(qOrvexWebWidget);
  // Spontaneous events come from the window system, for example when the window is minimized; only
  // showing and hiding done by the application is passed on to the page.
  if (object == d->WebView && !event->spontaneous() &&
      (event->type() == QEvent::Show || event->type() == QEvent::Hide))
  {
    d->updatePageVisibility();
  }
  // The event is only observed, and still reaches the view unless the base class filters it.
  return this->Superclass::eventFilter(object, event);
}

//-----------------------------------------------------------------------------
void qOrvexWebWidget::initJavascript()
{
  Q_D(qOrvexWebWidget);
  // The hidden state is written into the current document, so a newly loaded one has to be told
  // again.
  d->updatePageVisibility();
}

//-----------------------------------------------------------------------------
void qOrvexWebWidget::onDownloadStarted(QNetworkReply* reply)
{
  Q_D(qOrvexWebWidget);
  if (!reply)
  {
    qWarning() << Q_FUNC_INFO << "failed: no reply";
    return;
  }
  // Only the progress is connected. The caller has to call onDownloadFinished() when the reply
  // ends, or the bar stays visible.
  QObject::connect(reply, &QNetworkReply::downloadProgress, this,
                   &qOrvexWebWidget::onDownloadProgress);
  // Starts the clock for the speed. Clock and bar are shared, so a second reply started meanwhile
  // restarts the time and writes to the same bar.
  d->DownloadTime.start();
  d->ProgressBar->setVisible(true);
}

//-----------------------------------------------------------------------------
void qOrvexWebWidget::onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
  Q_D(qOrvexWebWidget);
  // Without a started clock, or within its first millisecond, the speed is shown as 0.0 instead of
  // dividing by zero.
  const qint64 elapsedMs = d->DownloadTime.isValid() ? d->DownloadTime.elapsed() : 0;
  // An average since the start, not the speed of the moment. For example 3145728 bytes in 2000 ms
  // give 1572864 bytes a second; that is over 1024 * 1024, so 1.5 MB/s is shown.
  double speed = elapsedMs > 0 ? bytesReceived * 1000.0 / elapsedMs : 0.0;
  QString unit;
  if (speed < 1024)
  {
    unit = tr("bytes/sec");
  }
  else if (speed < 1024 * 1024)
  {
    speed /= 1024;
    unit = tr("kB/s");
  }
  else
  {
    speed /= 1024 * 1024;
    unit = tr("MB/s");
  }
  // arg() fills in %1 and %2 and leaves %p for the progress bar, which replaces it with the
  // percentage, as in "42% (1.5 MB/s)".
  d->ProgressBar->setFormat(QString("%p% (%1 %2)").arg(speed, 3, 'f', 1).arg(unit));
  qOrvexWebWidgetPrivate::showBytes(d->ProgressBar, bytesReceived, bytesTotal);
}

//-----------------------------------------------------------------------------
void qOrvexWebWidget::onDownloadFinished(QNetworkReply* reply)
{
  Q_D(qOrvexWebWidget);
  Q_UNUSED(reply);
  d->ProgressBar->reset();
  d->ProgressBar->setVisible(false);
}

//-----------------------------------------------------------------------------
void qOrvexWebWidget::printToPdf(const QString& filePath)
{
  this->printToPdf(filePath, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(), QPageLayout::Point));
}

//-----------------------------------------------------------------------------
void qOrvexWebWidget::printToPdf(const QString& filePath, const QPageLayout& pageLayout)
{
  Q_D(qOrvexWebWidget);
  if (!d->WebEnginePage)
  {
    qWarning() << Q_FUNC_INFO << "failed: the page is gone";
    // Reported through the signal as well, so that a caller waiting for the outcome gets one. In
    // the normal case the page sends it through the connection made in init().
    emit this->pdfPrintingFinished(filePath, false);
    return;
  }
  d->WebEnginePage->printToPdf(filePath, pageLayout);
}

//-----------------------------------------------------------------------------
void qOrvexWebWidget::onLoadStarted()
{
  Q_D(qOrvexWebWidget);
  // A download leaves its speed in the format, so the plain percentage is put back.
  d->ProgressBar->setFormat("%p%");
  d->ProgressBar->setVisible(true);
  emit this->loadStarted();
}

//-----------------------------------------------------------------------------
void qOrvexWebWidget::onLoadProgress(int progress)
{
  // The bar needs nothing here, as init() connects it to the view directly.
  emit this->loadProgress(progress);
}

//-----------------------------------------------------------------------------
void qOrvexWebWidget::onLoadFinished(bool ok)
{
  Q_D(qOrvexWebWidget);
  // The bar is cleared for failed loads too, and before the signal, so receivers find it already
  // hidden.
  d->ProgressBar->reset();
  d->ProgressBar->setVisible(false);
  emit this->loadFinished(ok);
}

//-----------------------------------------------------------------------------
void qOrvexWebWidget::handleSslErrors(QNetworkReply* reply, const QList<QSslError>& errors)
{
  // The reply serves only to name the host; without one the errors are still logged, with an empty
  // host.
  const QString host = reply ? reply->url().host().trimmed() : QString();
  for (const QSslError& error : errors)
  {
    qDebug() << "[SSL] [" << host << "]" << error.errorString();
  }
}

//-----------------------------------------------------------------------------
bool qOrvexWebWidget::acceptNavigationRequest(const QUrl& url, QWebEnginePage::NavigationType type,
                                              bool isMainFrame)
{
  Q_D(qOrvexWebWidget);
  Q_UNUSED(type);
  Q_UNUSED(isMainFrame);
  // The base rule looks at the address alone; an override may also use the type and the frame.
  // Internal hosts stay in the widget whatever the desktop setting is.
  if (d->InternalHosts.contains(url.host(QUrl::FullyDecoded)))
  {
    return true;
  }
  // setHtml() loads its content as a data address, so sending those to the desktop would keep it
  // from showing anything.
  if (url.scheme() == "data" || !d->HandleExternalUrlWithDesktopService)
  {
    return true;
  }
  // The desktop opens whatever an address names, local files and programs included: a page
  // that is not the application's own may send only web and mail addresses there.
  const QString scheme = url.scheme();
  // The new address is not loaded yet, so this judges the page that asks for it. An outside page
  // may open a mailto link, but its link to a local file is refused; the same link in one of the
  // application's own pages goes to the desktop.
  if (!d->isCurrentPageTrusted() && scheme != "http" && scheme != "https" && scheme != "mailto")
  {
    qWarning() << "Refused to open url outside the application:" << url;
    return false;
  }
  // A failure is only logged. The address is not loaded in the widget instead, and the current
  // page stays with its channel unchanged.
  if (!QDesktopServices::openUrl(url))
  {
    qWarning() << "Failed to open url:" << url;
  }
  return false;
}

#include "moc_qOrvexWebWidget.cpp"
#include "moc_qOrvexWebWidget_p.cpp"
