#ifndef qOrvexWebWidget_p_h
#define qOrvexWebWidget_p_h

// Not part of the library's API: the page and the private part of the web widget, from which
// derived widgets derive theirs to publish more objects to their pages.

#include "qOrvexBaseQTGUIExport.h"
#include "qOrvexWebWidget.h"

#include "ui_qOrvexWebWidget.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

class QProgressBar;
class QWebChannel;
class QWebEngineDownloadItem;
class QWebEngineProfile;
class QWebEngineView;
class qOrvexWebPythonProxy;

/// The page of a web widget: new windows are refused, console messages are logged when asked
/// to, certificate errors fail the load, and every navigation is decided by the widget.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexWebEnginePage : public QWebEnginePage
{
  Q_OBJECT

public:
  typedef QWebEnginePage Superclass;
  explicit qOrvexWebEnginePage(QWebEngineProfile* profile, QObject* parent = nullptr);
  ~qOrvexWebEnginePage() override;

protected:
  QWebEnginePage* createWindow(QWebEnginePage::WebWindowType type) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int lineNumber, const QString& sourceID) override;
  bool certificateError(const QWebEngineCertificateError& certificateError) override;
  bool acceptNavigationRequest(const QUrl& url, QWebEnginePage::NavigationType type,
                               bool isMainFrame) override;

public:
  qOrvexWebWidget* WebWidget = nullptr;
  bool JavaScriptConsoleMessageLoggingEnabled = false;
};

class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexWebWidgetPrivate
  : public QObject
  , public Ui_qOrvexWebWidget
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qOrvexWebWidget);

protected:
  qOrvexWebWidget* const q_ptr;

public:
  typedef QObject Superclass;
  explicit qOrvexWebWidgetPrivate(qOrvexWebWidget& object);
  ~qOrvexWebWidgetPrivate() override;

  virtual void init();

  /// Adds the channel script to the page (once) and follows the downloads of \a profile.
  virtual void initializeWebEngineProfile(QWebEngineProfile* profile);
  /// Appends to the channel library the script that connects the page's objects.
  virtual void updateWebChannelScript(QByteArray& script);
  /// Appends the assignment of each published object to a page variable.
  virtual void initializeWebChannelTransport(QByteArray& script);
  /// Publishes the objects of the channel; "orvexPython" here.
  virtual void initializeWebChannel(QWebChannel* channel);

  /// Whether a page shown at \a url is the application's own, which may use the channel:
  /// local files and resources, the HTML the application itself gave as a data address, and
  /// pages of the internal hosts.
  bool isTrustedPage(const QUrl& url) const;
  /// Whether the page shown now is the application's own.
  bool isCurrentPageTrusted() const;
  /// Gives the channel to the document about to be shown at \a url, or takes it away.
  void updateWebChannelForNavigation(const QUrl& url, QWebEnginePage::NavigationType type);

  /// Shows document.webkitHidden to the page as the view's visibility.
  void updatePageVisibility();

  /// Shows \a bytesReceived of \a bytesTotal in \a progressBar, busy while the total is not
  /// known (negative); totals beyond the bar's int range are counted in coarser steps.
  static void showBytes(QProgressBar* progressBar, qint64 bytesReceived, qint64 bytesTotal);

public Q_SLOTS:
  /// Downloads of this widget's page open a download widget under the widget.
  virtual void handleDownload(QWebEngineDownloadItem* download);
  /// Destroys the view and its page before the web engine shuts down.
  void onAppAboutToQuit();

public:
  QElapsedTimer DownloadTime;
  bool HandleExternalUrlWithDesktopService = false;
  QStringList InternalHosts;
  qOrvexWebEnginePage* WebEnginePage = nullptr;
  QWebEngineView* WebView = nullptr;
  QWebChannel* WebChannel = nullptr;
  qOrvexWebPythonProxy* PythonProxy = nullptr;
  /// The data address (without fragment) of the HTML the application itself last showed
  /// (setHtml, setUrl): a page may navigate to data addresses of its own making, which get
  /// no channel.
  QUrl ApplicationDataUrl;
  /// Whether the HTML given to setHtml next is the application's own: false for HTML whose
  /// base address is another host's, as its relative references load from there.
  bool NextHtmlTrusted = true;
  /// Set while the widget is destroyed, so late JavaScript results are dropped.
  bool Destroying = false;
};

#endif
