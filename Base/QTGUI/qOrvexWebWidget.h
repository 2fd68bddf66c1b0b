#ifndef qOrvexWebWidget_h
#define qOrvexWebWidget_h

#include "qOrvexBaseQTGUIExport.h"

#include <QScopedPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>
// For the navigation type; code including this header links Qt5::WebEngineWidgets.
#include <QWebEnginePage>

class QNetworkReply;
class QPageLayout;
class QSslError;
class QWebEngineView;
class qOrvexWebWidgetPrivate;

/// Web content inside the application: an embedded web view with a progress bar under it.
///
/// Pages reach the application's Python through the channel object `window.orvexPython`
/// (`evalPython(code)`, after the user allowed it once for this widget). Only pages the
/// application itself shows get that object: local files and resources, HTML given to
/// `setHtml` with an empty or local base address, and pages of `internalHosts`; the channel
/// is taken away while any other page is shown.
///
/// By default every link opens inside the widget. With `handleExternalUrlWithDesktopService`
/// only links to `internalHosts` (exact host names) and data addresses do; others go to the
/// desktop's browser. Downloads started by the page ask whether to load the data into the
/// application or to save it somewhere.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexWebWidget : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(bool handleExternalUrlWithDesktopService READ handleExternalUrlWithDesktopService WRITE
               setHandleExternalUrlWithDesktopService)
  Q_PROPERTY(QStringList internalHosts READ internalHosts WRITE setInternalHosts)
  Q_PROPERTY(bool javaScriptConsoleMessageLoggingEnabled READ javaScriptConsoleMessageLoggingEnabled
               WRITE setJavaScriptConsoleMessageLoggingEnabled)
  Q_PROPERTY(QString url READ url WRITE setUrl)

public:
  typedef QWidget Superclass;
  explicit qOrvexWebWidget(QWidget* parent = nullptr);
  ~qOrvexWebWidget() override;

  /// Null once the application is quitting.
  Q_INVOKABLE QWebEngineView* webView();

  /// Runs \a js in the page and returns an empty text at once; the result, as text, comes
  /// later through evalResult().
  Q_INVOKABLE QString evalJS(const QString& js);

  Q_INVOKABLE QString url();

  /// Shows \a html; relative references resolve against \a baseUrl.
  Q_INVOKABLE void setHtml(const QString& html, const QUrl& baseUrl = QUrl());

  bool handleExternalUrlWithDesktopService() const;
  void setHandleExternalUrlWithDesktopService(bool enable);

  QStringList internalHosts() const;
  void setInternalHosts(const QStringList& hosts);

  /// Default: the developer mode setting.
  bool javaScriptConsoleMessageLoggingEnabled() const;
  void setJavaScriptConsoleMessageLoggingEnabled(bool enable);

  bool eventFilter(QObject* object, QEvent* event) override;

public Q_SLOTS:
  /// Loads the address given as text (tolerant parsing).
  void setUrl(const QString& url);

  /// Progress of a network reply the caller started: shown in the bar with the speed.
  void onDownloadStarted(QNetworkReply* reply);
  void onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
  void onDownloadFinished(QNetworkReply* reply);

  /// Prints the page on A4 portrait pages without margins; pdfPrintingFinished() tells the
  /// outcome.
  void printToPdf(const QString& filePath);
  void printToPdf(const QString& filePath, const QPageLayout& pageLayout);

  /// Tells the page whether it is hidden.
  virtual void initJavascript();

protected Q_SLOTS:
  virtual void onLoadStarted();
  virtual void onLoadProgress(int progress);
  virtual void onLoadFinished(bool ok);

public Q_SLOTS:
  /// Logs the errors of a network reply the caller started; they are not ignored.
  void handleSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);

Q_SIGNALS:
  void evalResult(QString js, QString result);
  void loadStarted();
  void loadProgress(int progress);
  void loadFinished(bool ok);
  void pdfPrintingFinished(QString filePath, bool success);

protected:
  /// For derived widgets with a derived private part: stores \a pimpl (owned) and leaves its
  /// init() to the derived constructor.
  qOrvexWebWidget(qOrvexWebWidgetPrivate* pimpl, QWidget* parent = nullptr);

  /// Whether the page may show \a url itself; called for every navigation. Addresses the
  /// widget does not keep go to the desktop's browser.
  virtual bool acceptNavigationRequest(const QUrl& url, QWebEnginePage::NavigationType type,
                                       bool isMainFrame);

  QScopedPointer<qOrvexWebWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexWebWidget);
  Q_DISABLE_COPY(qOrvexWebWidget);
  friend class qOrvexWebEnginePage;
  friend class qOrvexWebPythonProxy;
};

#endif
