// The web widget in the GUI application: the Python channel with the user's consent and the
// pages it serves, navigation inside the widget and to the desktop, JavaScript results, PDF
// printing, the page's visibility, the download bar and the downloads a page starts. Pages
// are local only: HTML given to the widget, files of a temporary folder and a loopback HTTP
// server of the test's own. Message boxes answer through ctkMessageBox's automatic answer;
// links leaving for the desktop are caught by a URL handler.

#include "qOrvexWebWidget.h"
#include "qOrvexWebWidget_p.h"

#include "qOrvexApplication.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexFileReader.h"
#include "qOrvexPythonManager.h"
#include "qOrvexTestingModalAnswers.h"
#include "qOrvexWebDownloadWidget.h"
#include "qOrvexWebPythonProxy.h"

#include "halvaneWarningCollector.h"

#include "ctkMessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineDownloadItem>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <functional>

namespace
{
// Upper bound for a page load, a network reply or a download. The waits end as soon as the
// expected signal or state arrives, so a generous value costs time only when a test is about to
// fail.
const int LoadTimeoutMs = 20000;
// The settings key that the consent box reports as its "don't show again" key. init() removes it,
// so an answer stored by one test never reaches the next.
const char* const ConsentKey = "WebEngine/AllowPythonExecution";

qOrvexApplication* app()
{
  return qOrvexApplication::application();
}

// EvalInput evaluates a single expression and hands back its value, so it cannot take an
// assignment; init() calls executeString() without that mode for one. The tests count on Python's
// None arriving as a null QVariant.
QVariant evaluatePython(const QString& expression)
{
  return app()->pythonManager()->executeString(expression, ctkAbstractPythonManager::EvalInput);
}

QString jsString(const QString& text)
{
  QString escaped = text;
  // The backslash must be escaped first, otherwise the backslashes added for quotes and line
  // breaks would be doubled in turn. The text it's becomes 'it\'s', quotes included, and a real
  // line break becomes the two characters \n, because a JavaScript string in single quotes may not
  // span lines.
  escaped.replace('\\', "\\\\").replace('\'', "\\'").replace('\n', "\\n");
  return '\'' + escaped + '\'';
}

/// A small HTTP server on the loopback address: each path answers with its body; a stalled
/// path sends its headers and half of its body, then keeps the connection open.
class LoopbackServer : public QTcpServer
{
public:
  // The defaults describe an ordinary HTML page. ExtraHeaders must hold complete lines, each
  // ending with \r\n, because answer() puts them right before the empty line that closes the head.
  struct Response
  {
    QByteArray Body;
    QByteArray ContentType = "text/html";
    QByteArray ExtraHeaders;
    bool Stalled = false;
  };

  LoopbackServer()
  {
    // No port is given, so the system picks a free one and parallel runs do not collide. url() and
    // the navigation test read the chosen port back through serverPort().
    this->listen(QHostAddress::LocalHost);
    QObject::connect(this, &QTcpServer::newConnection, this, &LoopbackServer::serve);
  }

  // A later response for the same path replaces the earlier one. The server lives through the
  // whole run, so routes stay registered from one test to the next and data-driven tests register
  // theirs again for each row.
  void route(const QString& path, const Response& response) { this->Routes[path] = response; }
  void page(const QString& path, const QString& html)
  {
    Response response;
    response.Body = html.toUtf8();
    this->route(path, response);
  }
  void attachment(const QString& path, const QByteArray& body, bool stalled = false)
  {
    Response response;
    response.Body = body;
    response.ContentType = "application/octet-stream";
    // The attachment header makes the web engine start a download instead of showing the body. The
    // suggested name is the last part of the path: "/data.nrrd" is offered as data.nrrd.
    response.ExtraHeaders = "Content-Disposition: attachment; filename=\"" +
                            QFileInfo(path).fileName().toUtf8() + "\"\r\n";
    response.Stalled = stalled;
    this->route(path, response);
  }

  QUrl url(const QString& path, const QString& host = "127.0.0.1") const
  {
    return QUrl(QString("http://%1:%2%3").arg(host).arg(this->serverPort()).arg(path));
  }

private:
  void serve()
  {
    // More than one connection can be waiting when the signal is handled, so the loop takes them
    // until nextPendingConnection() returns null.
    while (QTcpSocket* socket = this->nextPendingConnection())
    {
      // The socket is also the context object of the connection, so the lambda is dropped together
      // with the socket and cannot run on a deleted one.
      QObject::connect(socket, &QTcpSocket::readyRead, socket,
                       [this, socket]()
                       {
                         // A request may arrive in several pieces. The bytes are collected per
                         // socket until the empty line that ends the request head is there; until
                         // then the lambda returns and waits for the next readyRead.
                         QByteArray& request = this->Pending[socket];
                         request += socket->readAll();
                         if (!request.contains("\r\n\r\n"))
                         {
                           return;
                         }
                         // The request line "GET /one.nrrd HTTP/1.1" splits at its spaces into the
                         // method, the path and the version, so part 1 is the path. For a
                         // malformed line value(1) gives an empty array, which ends in the 404
                         // answer.
                         const QString path = QString::fromUtf8(request.split(' ').value(1));
                         // The variable request refers into this hash, so the path must be copied
                         // out before the entry is removed.
                         this->Pending.remove(socket);
                         this->answer(socket, path);
                       });
    }
  }

  void answer(QTcpSocket* socket, const QString& path)
  {
    // Web engines also ask for paths that no test registered, such as a site icon. They get an
    // empty 404, and testing first keeps the operator[] below from inserting an empty route.
    if (!this->Routes.contains(path))
    {
      socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      socket->disconnectFromHost();
      return;
    }
    const Response& response = this->Routes[path];
    // Content-Length always names the full body, also for a stalled response. A stalled body of
    // 65536 bytes is announced as such while only 32768 are sent, so the client goes on waiting
    // for the rest.
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: " + response.ContentType +
                      "\r\nContent-Length: " + QByteArray::number(response.Body.size()) +
                      "\r\nConnection: close\r\n" + response.ExtraHeaders + "\r\n";
    if (response.Stalled)
    {
      // There is no disconnect here: closing the connection would end the transfer, while the
      // cancel test needs it to stay in progress.
      socket->write(head + response.Body.left(response.Body.size() / 2));
      return;
    }
    socket->write(head + response.Body);
    // disconnectFromHost() closes only after the data already written has gone out, so a long body
    // is not cut short.
    socket->disconnectFromHost();
  }

  QHash<QString, Response> Routes;
  QHash<QTcpSocket*, QByteArray> Pending;
};

/// Addresses handed to the desktop's browser.
class DesktopUrlRecorder : public QObject
{
  Q_OBJECT
public:
  // Kept in the order in which the addresses were handed over; init() empties the list before each
  // test.
  QList<QUrl> Urls;
public Q_SLOTS:
  // QDesktopServices calls its handler by method name, so this must remain an invokable slot
  // called openUrl, matching the string given in initTestCase().
  void openUrl(const QUrl& url) { this->Urls << url; }
};

/// What a message box looked like when it was answered.
struct AnsweredBox
{
  QString Title;
  QString Text;
  // Each entry is "text:role" with the role as a number. AcceptRole is 0 and RejectRole is 1, so
  // the consent box gives "Allow:0" and "Reject:1".
  QStringList Buttons;
  QString Clicked;
  QString SettingsKey;
  // Both widget pointers serve only for comparing addresses and must not be dereferenced later: a
  // download widget that was the parent of a box may be deleted by the time a test looks.
  // ParentClass holds the class name as text for such a case.
  QWidget* Parent = nullptr;
  QWidget* Grandparent = nullptr;
  QString ParentClass;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
};

/// Records every message box as it is answered, by the user, the automatic answer or a
/// stored one; ticks "don't show again" first when asked to, as a user would before answering.
class BoxRecorder : public QObject
{
public:
  // A filter on the application object sees the events of the objects in the GUI thread, so boxes
  // created deep inside the widgets are found without a pointer to them. The recorder must exist
  // before the box gets its title, or that box goes unrecorded.
  BoxRecorder() { qApp->installEventFilter(this); }
  ~BoxRecorder() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* object, QEvent* event) override
  {
    // Every box gets its title before it is answered.
    auto* box = qobject_cast<QMessageBox*>(object);
    // The title change serves as the moment to connect to the box. Seen keeps a second title
    // change from connecting again, which would record the same answer twice. The filter returns
    // false in every case, so it only watches and no event is swallowed.
    if (box && event->type() == QEvent::WindowTitleChange && !this->Seen.contains(box))
    {
      this->Seen << box;
      QObject::connect(box, &QMessageBox::buttonClicked, this,
                       [this, box](QAbstractButton* clicked) { this->record(box, clicked); });
    }
    return false;
  }

  // Runs while the box delivers buttonClicked, when its parent, buttons and texts can still be
  // read. Everything needed later is copied into an AnsweredBox, since the box itself may be gone
  // when the test compares.
  void record(QMessageBox* box, QAbstractButton* clicked)
  {
    AnsweredBox answered;
    answered.Title = box->windowTitle();
    answered.Text = box->text();
    for (QAbstractButton* button : box->buttons())
    {
      answered.Buttons << button->text() + ':' + QString::number(box->buttonRole(button));
    }
    answered.Clicked = clicked ? clicked->text() : QString();
    answered.Parent = box->parentWidget();
    answered.Grandparent = answered.Parent ? answered.Parent->parentWidget() : nullptr;
    answered.ParentClass = answered.Parent ? answered.Parent->metaObject()->className() : "";
    answered.Icon = box->icon();
    if (auto* ctkBox = qobject_cast<ctkMessageBox*>(box))
    {
      // Only a ctkMessageBox has a "don't show again" key; for a plain QMessageBox the recorded
      // key stays empty.
      answered.SettingsKey = ctkBox->dontShowAgainSettingsKey();
      if (this->TickDontShowAgain)
      {
        // The tick is set while the click is still being handled, so it applies to this very
        // answer. The row "a refusal may be remembered" depends on that.
        ctkBox->setDontShowAgain(true);
      }
    }
    this->Boxes << answered;
  }

  QStringList titles() const
  {
    QStringList titles;
    for (const AnsweredBox& box : this->Boxes)
    {
      titles << box.Title;
    }
    return titles;
  }

  QStringList clicks() const
  {
    QStringList clicks;
    for (const AnsweredBox& box : this->Boxes)
    {
      clicks << box.Clicked;
    }
    return clicks;
  }

  // In the order of the answers, so index 1 is the second box of a test, for example the
  // completion message after the choice between loading and saving.
  QList<AnsweredBox> Boxes;
  // A QPointer becomes null when its box is deleted. With plain pointers, a new box created at the
  // address of a deleted one would pass for already seen and would not be recorded.
  QList<QPointer<QMessageBox>> Seen;
  bool TickDontShowAgain = false;
};

/// A reader of the files the downloads bring, so that the add-data dialog lists them.
class NrrdReader : public qOrvexFileReader
{
public:
  QString description() const override { return "Raw data"; }
  qOrvexIO::IOFileType fileType() const override { return "RawFile"; }
  QStringList extensions() const override { return { "*.nrrd" }; }
  // The tests reject the add-data dialog, so nothing has to be loaded. Only the extension and the
  // file type matter here.
  bool load(const qOrvexIO::IOProperties&) override { return false; }
};

/// A web widget whose private part the test can reach.
class ProbeWebWidget : public qOrvexWebWidget
{
public:
  using qOrvexWebWidget::qOrvexWebWidget;
  // The widget keeps ownership of its private part, so the pointer is valid only while the widget
  // lives.
  qOrvexWebWidgetPrivate* d() { return this->d_ptr.data(); }
  QProgressBar* progressBar() { return this->d_ptr->ProgressBar; }
};

/// A derived widget that publishes one more object to its pages.
class ExtendedWebWidgetPrivate : public qOrvexWebWidgetPrivate
{
public:
  using qOrvexWebWidgetPrivate::qOrvexWebWidgetPrivate;
  void initializeWebChannel(QWebChannel* channel) override
  {
    // The base version runs first, so the object every widget publishes stays available. The test
    // waits for window.orvexPython before it looks for the extra object.
    this->qOrvexWebWidgetPrivate::initializeWebChannel(channel);
    this->Extra.setObjectName("extra object");
    // The name given here is the key under which the page finds the object: it must match
    // channel.objects.extra in the script below. Registering does not pass ownership, as Extra is
    // a plain member.
    channel->registerObject("extra", &this->Extra);
  }
  void initializeWebChannelTransport(QByteArray& script) override
  {
    this->qOrvexWebWidgetPrivate::initializeWebChannelTransport(script);
    // This line is appended to the base script and relies on the variable channel being in scope
    // at its end. Calling the base version afterwards instead would put the line before that code.
    script.append(" window.extra = channel.objects.extra;\n");
  }
  QObject Extra;
};

class ExtendedWebWidget : public qOrvexWebWidget
{
public:
  // The private part receives *this before the base class is constructed, so its constructor may
  // keep the reference but not use the widget yet. The work that needs a finished widget happens
  // in init(), called in the body once the base is complete.
  ExtendedWebWidget()
    : qOrvexWebWidget(new ExtendedWebWidgetPrivate(*this))
  {
    this->d_ptr->init();
  }
};

/// Runs \a js in the widget's page and returns its result as text.
QString runJS(qOrvexWebWidget& widget, const QString& js)
{
  // The spy must exist before evalJS() is called, so that no result can be missed. The result does
  // not come back from the call itself; it arrives later through evalResult, together with the
  // text of the script.
  QSignalSpy results(&widget, &qOrvexWebWidget::evalResult);
  if (!widget.evalJS(js).isEmpty())
  {
    return "evalJS answered at once";
  }
  for (int attempt = 0; attempt < 100; ++attempt)
  {
    for (const QList<QVariant>& result : results)
    {
      // Results are matched by the script's text, since answers to other scripts may arrive in the
      // meantime. Each result carries the script at index 0 and its value at index 1.
      if (result.at(0).toString() == js)
      {
        return result.at(1).toString();
      }
    }
    // Waiting runs the event loop, which delivers the result. 100 rounds of at most 200 ms give up
    // after about 20 seconds.
    results.wait(200);
  }
  // A failure comes back as readable text, not as an empty string, so that the comparison in the
  // calling test shows what went wrong.
  return "no result";
}

/// Runs \a change and waits for the page load it starts; true when it loaded.
bool loadPage(qOrvexWebWidget& widget, const std::function<void()>& change)
{
  // The spy is set up before the change runs, because a load could otherwise finish unnoticed. The
  // change has to start a load of the page; a navigation that turns into a download or goes to the
  // desktop needs other signals.
  QSignalSpy loaded(&widget, &qOrvexWebWidget::loadFinished);
  change();
  if (!loaded.wait(LoadTimeoutMs))
  {
    return false;
  }
  return loaded.last().at(0).toBool();
}

/// Has the page call evalPython with \a code; true once the page got the answer.
bool callPythonFromPage(qOrvexWebWidget& widget, const QString& code, QString* answer = nullptr)
{
  // The old answer is cleared first, so the answer to an earlier call cannot be taken for this
  // one. The trailing 1 gives the script a plain value. Python's answer comes back over the
  // channel in a callback, after this script has ended.
  runJS(widget, "window.pythonAnswer = undefined; window.orvexPython.evalPython(" + jsString(code) +
                  ", function(result) { window.pythonAnswer = result; }); 1");
  for (int attempt = 0; attempt < 100; ++attempt)
  {
    // The type stays "undefined" until the callback stores a string. A refused or disabled call
    // also answers with an empty string, so a true result means that the page was answered, not
    // that the code ran; the tests check webValue for that.
    const QString type = runJS(widget, "typeof window.pythonAnswer");
    if (type == "string")
    {
      if (answer)
      {
        *answer = runJS(widget, "window.pythonAnswer");
      }
      return true;
    }
    QTest::qWait(50);
  }
  return false;
}

/// Waits until the page's channel object exists.
bool waitForChannel(qOrvexWebWidget& widget)
{
  // The channel is set up by script after the page starts, so the object can still be missing when
  // loadFinished arrives. Calling evalPython too early would fail in the page; hence the polling,
  // with a pause of 50 ms between tries.
  for (int attempt = 0; attempt < 100; ++attempt)
  {
    if (runJS(widget, "typeof window.orvexPython") == "object")
    {
      return true;
    }
    QTest::qWait(50);
  }
  return false;
}

// The proxy is looked up as a child object of the widget, so it must not be used after the widget
// is gone. The result is null if there is no such child.
qOrvexWebPythonProxy* proxyOf(qOrvexWebWidget& widget)
{
  return widget.findChild<qOrvexWebPythonProxy*>();
}

QString readFile(const QString& path)
{
  QFile file(path);
  // A file that cannot be opened and an empty file both give an empty string. Comparing with a
  // text that is not empty therefore also proves that the file exists.
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

// QtTest calls the private slots in the order of their declaration, with init() and cleanup()
// around each test and each row of a data table; a slot ending in _data fills the table of the
// slot it is named after. A failed check returns from its slot at once, so state that outlives a
// slot must be reset in init() or cleanup() and not only at the slot's end.
class qOrvexWebWidgetTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();
  void cleanupTestCase();

  void pageAsksOnceThenRunsPython();
  void refusedPythonIsAskedAgain();
  void consentAnsweredByClick_data();
  void consentAnsweredByClick();
  void disabledPythonNeitherAsksNorRuns();
  void consentIsNeverStoredAsAllow_data();
  void consentIsNeverStoredAsAllow();
  void channelServesOnlyTheApplicationsPages_data();
  void channelServesOnlyTheApplicationsPages();
  void evalPythonRefusesPagesOfOtherHosts();
  void derivedWidgetPublishesMoreObjects();

  void navigation_data();
  void navigation();

  void pageFillsTheWidgetOnceLoaded();
  void evalJSAnswersThroughEvalResult();
  void printToPdfWritesAnA4PageWithoutMargins();
  void showingAndHidingReachThePage();
  void developerModeLogsConsoleButOpensNoDebuggingPort();
  void downloadSpeedShowsInTheBar();
  void quittingApplicationTakesTheViewAway();

  void uniqueFileName_data();
  void uniqueFileName();
  void downloadOpensOneWidgetUnderItsWebWidget();
  void loadedDownloadOpensTheAddDataDialog();
  void savedDownloadGoesWhereTheUserChose();
  void cancelledSaveDialogCancelsTheDownload();
  void cancelDuringTransferCancelsAndHides();

private:
  /// Lets the channel serve pages from the test's server.
  void allowServerPages(qOrvexWebWidget& widget) { widget.setInternalHosts({ "127.0.0.1" }); }

  // Both objects are created in initTestCase() and deleted in cleanupTestCase(), while the
  // application still exists. They are null before that, and deleting null is harmless if the
  // setup stopped early.
  QMainWindow* MainWindow = nullptr;
  LoopbackServer* Server = nullptr;
  DesktopUrlRecorder Desktop;
  // Files holds what the tests write themselves: pages, PDFs and saved downloads. Temporary
  // replaces the application's temporary folder, where downloads chosen for loading end up.
  // Keeping them apart lets a test check the second folder for leftovers.
  QTemporaryDir Files;
  QTemporaryDir Temporary;
  QString ApplicationTemporaryPath;
};

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::initTestCase()
{
  QVERIFY(app());
  QVERIFY(app()->pythonManager());
  QVERIFY(this->Files.isValid());
  QVERIFY(this->Temporary.isValid());
  // The old path is remembered before it is replaced, so that cleanupTestCase() can put it back;
  // the new folder disappears together with the test object.
  this->ApplicationTemporaryPath = app()->temporaryPath();
  app()->setTemporaryPath(this->Temporary.path());
  app()->coreIOManager()->registerIO(new NrrdReader);
  // The consent box belongs to the application's main window.
  this->MainWindow = new QMainWindow;
  this->Server = new LoopbackServer;
  QVERIFY(this->Server->isListening());
  // With these three schemes redirected, a link that leaves the widget is recorded in Desktop and
  // no real browser or mail program opens.
  for (const char* scheme : { "http", "https", "mailto" })
  {
    QDesktopServices::setUrlHandler(scheme, &this->Desktop, "openUrl");
  }
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::init()
{
  // These keys outlive a test: the developer mode test leaves its key set, and some consent rows
  // end with a stored refusal. Removing them here gives each test and each data row the same
  // start.
  QSettings().remove(ConsentKey);
  QSettings().remove("Developer/DeveloperMode");
  this->Desktop.Urls.clear();
  ctkMessageBox::clearAutoAnswer();
  evaluatePython("0"); // starts the interpreter before the first page asks for it
  // Most tests prove that page code ran, or did not run, by looking at this variable. A value left
  // by an earlier test would hide a failure.
  app()->pythonManager()->executeString("webValue = None");
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::cleanup()
{
  ctkMessageBox::clearAutoAnswer();
  // A failed check leaves disabledPythonNeitherAsksNorRuns() before it enables Python again.
  // Without this reset the later tests would run with Python disabled.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute, false);
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::cleanupTestCase()
{
  for (const char* scheme : { "http", "https", "mailto" })
  {
    // The handlers point to a member of the test object, so they are removed before that object is
    // destroyed.
    QDesktopServices::unsetUrlHandler(scheme);
  }
  delete this->Server;
  delete this->MainWindow;
  app()->setTemporaryPath(this->ApplicationTemporaryPath);
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::pageAsksOnceThenRunsPython()
{
  qOrvexWebWidget widget;
  QVERIFY(loadPage(widget, [&]() { widget.setHtml("<html><body>Python</body></html>"); }));
  QVERIFY(waitForChannel(widget));

  BoxRecorder boxes;
  // The automatic answer is the position of the button in the box: 0 is Allow and 1 is Reject
  // here, while the download box has Load, Save and Cancel at 0, 1 and 2.
  ctkMessageBox::setAutoAnswer(0); // "Allow"
  // The starting text differs from the expected empty answer, so the comparison fails if the
  // answer was never stored.
  QString answer = "not answered";
  QVERIFY(callPythonFromPage(widget, "webValue = 6 * 7", &answer));
  QCOMPARE(answer, QString()); // statements give no value
  QCOMPARE(evaluatePython("webValue").toInt(), 42);

  QCOMPARE(boxes.Boxes.size(), 1);
  const AnsweredBox& box = boxes.Boxes.first();
  QCOMPARE(box.Title, QString("Allow Python execution?"));
  QCOMPARE(box.Text, QString("Allow the web page to execute code using Orvex's python?"));
  QCOMPARE(box.Buttons, QStringList({ QString("Allow:%1").arg(QMessageBox::AcceptRole),
                                      QString("Reject:%1").arg(QMessageBox::RejectRole) }));
  QCOMPARE(box.SettingsKey, QString(ConsentKey));
  QCOMPARE(box.Parent, static_cast<QWidget*>(this->MainWindow));
  QCOMPARE(box.Icon, QMessageBox::Question);

  // Allowed for the life of the widget: a later call runs without asking.
  ctkMessageBox::setAutoAnswer(1);
  // The automatic answer is now Reject. If the box opened again the code would be refused and
  // webValue would stay 42, so the value and the unchanged box count each show that nothing was
  // asked.
  QVERIFY(callPythonFromPage(widget, "webValue = 'again'"));
  QCOMPARE(evaluatePython("webValue").toString(), QString("again"));
  QCOMPARE(boxes.Boxes.size(), 1);
  // Nothing remembers the permission beyond the widget.
  QVERIFY(!QSettings().contains(ConsentKey));
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::refusedPythonIsAskedAgain()
{
  qOrvexWebWidget widget;
  QVERIFY(loadPage(widget, [&]() { widget.setHtml("<html><body>Python</body></html>"); }));
  QVERIFY(waitForChannel(widget));

  BoxRecorder boxes;
  ctkMessageBox::setAutoAnswer(1); // "Reject"
  // A refusal still answers the page, so the call returns true; webValue staying None shows that
  // the code did not run.
  QVERIFY(callPythonFromPage(widget, "webValue = 'refused'"));
  QVERIFY(evaluatePython("webValue").isNull());
  QCOMPARE(boxes.Boxes.size(), 1);

  ctkMessageBox::setAutoAnswer(0);
  QVERIFY(callPythonFromPage(widget, "webValue = 'asked again'"));
  QCOMPARE(evaluatePython("webValue").toString(), QString("asked again"));
  // A second box proves that a refusal, unlike a permission, is not kept for the life of the
  // widget.
  QCOMPARE(boxes.Boxes.size(), 2);
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::consentAnsweredByClick_data()
{
  QTest::addColumn<QString>("button");
  QTest::addColumn<bool>("runs");
  QTest::newRow("a click on Allow runs the code") << "Allow" << true;
  QTest::newRow("a click on Reject runs nothing") << "Reject" << false;
}

void qOrvexWebWidgetTest::consentAnsweredByClick()
{
  // The shown box deleted itself on close and was read afterwards: a click crashed.
  QFETCH(QString, button);
  QFETCH(bool, runs);
  qOrvexWebWidget widget;
  QVERIFY(loadPage(widget, [&]() { widget.setHtml("<html><body>Python</body></html>"); }));
  QVERIFY(waitForChannel(widget));

  bool clicked = false;
  // No automatic answer is set here, so the box really opens and runs its own event loop inside
  // the call from the page. The timer keeps firing in that loop, and it must be started before the
  // call, as nothing after the call runs until the box closes.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout,
                   [&]()
                   {
                     auto* box = qobject_cast<ctkMessageBox*>(QApplication::activeModalWidget());
                     // The timer also fires before the box exists, before it is visible and after
                     // it was answered; in those cases nothing is done. Casting the active modal
                     // widget gives null for none and for another kind of window.
                     if (clicked || !box || !box->isVisible())
                     {
                       return;
                     }
                     for (QAbstractButton* candidate : box->buttons())
                     {
                       if (candidate->text() == button)
                       {
                         // Set before the click, because the click can run more events and with
                         // them this timer again; the flag then stops a second click.
                         clicked = true;
                         QTest::mouseClick(candidate, Qt::LeftButton);
                       }
                     }
                   });
  poll.start(20);
  QVERIFY(callPythonFromPage(widget, "webValue = 'clicked'"));
  QVERIFY(clicked);
  QCOMPARE(evaluatePython("webValue").toString(), runs ? QString("clicked") : QString());
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::disabledPythonNeitherAsksNorRuns()
{
  qOrvexWebWidget widget;
  QVERIFY(loadPage(widget, [&]() { widget.setHtml("<html><body>Python</body></html>"); }));
  QVERIFY(waitForChannel(widget));

  BoxRecorder boxes;
  // Allow is prepared on purpose: if the box opened in spite of the disabled Python, the code
  // would be permitted and the checks below would notice.
  ctkMessageBox::setAutoAnswer(0);
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute, true);
  QString answer = "not answered";
  QVERIFY(callPythonFromPage(widget, "webValue = 'disabled'", &answer));
  QCOMPARE(answer, QString());
  QVERIFY(boxes.Boxes.isEmpty());
  QVERIFY(!proxyOf(widget)->isPythonEvaluationAllowed());
  // Python is enabled again before the last check, because that check itself evaluates a Python
  // expression.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute, false);
  QVERIFY(evaluatePython("webValue").isNull());
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::consentIsNeverStoredAsAllow_data()
{
  // An invalid QVariant stands for a missing settings entry, both before and after. The answer is
  // the position of the button the user would choose, while expectedClicks names the button that
  // really answered.
  QTest::addColumn<QVariant>("storedBefore");
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("tickDontShowAgain");
  QTest::addColumn<QStringList>("expectedClicks");
  QTest::addColumn<bool>("expectAllowed");
  QTest::addColumn<QVariant>("storedAfter");

  const QVariant none;
  const int allow = 0;
  const int reject = 1;
  // The settings hold the role of the button as a number, so a remembered refusal is stored as 1
  // and a stored permission would be 0.
  const QVariant refusal(int(QMessageBox::RejectRole));
  const QStringList allowed{ "Allow" };
  const QStringList rejected{ "Reject" };
  QTest::newRow("a stored permission is dropped and the user asked")
    << QVariant(int(QMessageBox::AcceptRole)) << reject << false << rejected << false << none;
  QTest::newRow("a stored permission is dropped even when the user allows again")
    << QVariant(int(QMessageBox::AcceptRole)) << allow << true << allowed << true << none;
  QTest::newRow("allowing is not remembered") << none << allow << true << allowed << true << none;
  QTest::newRow("a refusal may be remembered")
    << none << reject << true << rejected << false << refusal;
  // The user would allow; the stored refusal answers in the user's place.
  QTest::newRow("a remembered refusal answers without asking")
    << refusal << allow << false << rejected << false << refusal;
  // The value -1 stands for no remembered answer: the box asks as usual, and the entry stays as it
  // was even though the user allowed.
  QTest::newRow("a stored 'ask' asks")
    << QVariant(-1) << allow << false << allowed << true << QVariant(-1);
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::consentIsNeverStoredAsAllow()
{
  QFETCH(QVariant, storedBefore);
  QFETCH(int, answer);
  QFETCH(bool, tickDontShowAgain);
  QFETCH(QStringList, expectedClicks);
  QFETCH(bool, expectAllowed);
  QFETCH(QVariant, storedAfter);

  if (storedBefore.isValid())
  {
    // Written before the widget and its proxy exist, so the entry is in place whenever they read
    // it.
    QSettings().setValue(ConsentKey, storedBefore);
  }
  qOrvexWebWidget widget;
  BoxRecorder boxes;
  boxes.TickDontShowAgain = tickDontShowAgain;
  ctkMessageBox::setAutoAnswer(answer);
  // Consent is asked directly from the proxy, so no page has to be loaded. The box opens and is
  // answered inside this call, which is why the recorder and the automatic answer are set up
  // first.
  QCOMPARE(proxyOf(widget)->isPythonEvaluationAllowed(), expectAllowed);
  QCOMPARE(boxes.clicks(), expectedClicks);
  QSettings settings;
  // The presence of the key is compared first, because a missing entry read as a number would give
  // 0, the same as AcceptRole.
  QCOMPARE(settings.contains(ConsentKey), storedAfter.isValid());
  if (storedAfter.isValid())
  {
    QCOMPARE(settings.value(ConsentKey).toInt(), storedAfter.toInt());
  }
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::channelServesOnlyTheApplicationsPages_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("expectChannel");

  QTest::newRow("HTML without base address") << "html" << true;
  QTest::newRow("HTML with a local base address") << "html with local base" << true;
  QTest::newRow("local file") << "file" << true;
  QTest::newRow("page of an internal host") << "internal host" << true;
  QTest::newRow("page of another host") << "other host" << false;
  QTest::newRow("HTML with the base address of another host") << "html with remote base" << false;
  QTest::newRow("data address a page opened") << "data from page" << false;
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::channelServesOnlyTheApplicationsPages()
{
  QFETCH(QString, kind);
  QFETCH(bool, expectChannel);

  // Each page tells, as soon as its document exists, whether it reached the channel.
  const QString html = "<html><head><script>document.title = typeof qt;</script></head>"
                       "<body>page</body></html>";
  this->Server->page("/channel", html);
  const QString filePath = QDir(this->Files.path()).filePath("channel.html");
  QFile file(filePath);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(html.toUtf8());
  file.close();

  // Percent encoding keeps characters of the HTML, such as a # or a %, from being read as parts of
  // the address.
  const QString dataUrl = "data:text/html," + QString::fromUtf8(QUrl::toPercentEncoding(html));
  qOrvexWebWidget widget;
  // Each branch only prepares the step that shows the page. loadPage() runs it later, after its
  // spy is in place. The lambdas hold references to local variables, all of which live until the
  // end of the test.
  std::function<void()> show;
  if (kind == "html")
  {
    show = [&]() { widget.setHtml(html); };
  }
  else if (kind == "html with local base")
  {
    show = [&]() { widget.setHtml(html, QUrl::fromLocalFile(this->Files.path() + "/")); };
  }
  else if (kind == "file")
  {
    show = [&]() { widget.setUrl(QUrl::fromLocalFile(filePath).toString()); };
  }
  else if (kind == "internal host")
  {
    // The host must be listed before the page loads, since the page looks for the channel while
    // its document is being built. The next case loads the same address without this line, so the
    // list alone makes the difference.
    this->allowServerPages(widget);
    show = [&]() { widget.setUrl(this->Server->url("/channel").toString()); };
  }
  else if (kind == "other host")
  {
    show = [&]() { widget.setUrl(this->Server->url("/channel").toString()); };
  }
  else if (kind == "html with remote base")
  {
    show = [&]() { widget.setHtml(html, this->Server->url("/")); };
  }
  else if (kind == "data from page")
  {
    // The application's own page makes a data address and goes there.
    QVERIFY(loadPage(widget, [&]() { widget.setHtml("<html><body>start</body></html>"); }));
    // The page navigates itself, as opposed to the application setting the content. The address is
    // quoted by jsString() because it becomes part of a script.
    show = [&]() { widget.evalJS("location.href = " + jsString(dataUrl)); };
  }
  QVERIFY(loadPage(widget, show));
  // The page wrote typeof qt into its title: "object" if the channel's transport was there when
  // the script ran, "undefined" if not. This catches a channel that arrives too late as well as
  // one that should not be there.
  QCOMPARE(widget.webView()->title(), QString(expectChannel ? "object" : "undefined"));
  if (expectChannel)
  {
    QVERIFY(waitForChannel(widget));
  }
  else
  {
    QCOMPARE(runJS(widget, "typeof window.orvexPython"), QString("undefined"));
  }
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::evalPythonRefusesPagesOfOtherHosts()
{
  qOrvexWebWidget widget;
  QVERIFY(loadPage(widget, [&]() { widget.setHtml("<html><body>own page</body></html>"); }));
  QVERIFY(waitForChannel(widget));
  qOrvexWebPythonProxy* proxy = proxyOf(widget);

  // Even allowed once, the proxy runs nothing while another host's page shows.
  ctkMessageBox::setAutoAnswer(0);
  // Gives the permission while the widget's own page shows. The refusal further down can then come
  // only from the page's address and not from a missing consent.
  QVERIFY(proxy->isPythonEvaluationAllowed());
  this->Server->page("/other", "<html><body>other</body></html>");
  QVERIFY(loadPage(widget, [&]() { widget.setUrl(this->Server->url("/other").toString()); }));
  // The recorder and the warning collector start after the load, so the counts below cover the one
  // call to evalPython() only.
  BoxRecorder boxes;
  halvaneWarningCollector warnings;
  QCOMPARE(proxy->evalPython("webValue = 'from another host'"), QString());
  QVERIFY(evaluatePython("webValue").isNull());
  QVERIFY(boxes.Boxes.isEmpty());
  QCOMPARE(warnings.warnings().size(), 1);
  QVERIFY(warnings.warnings().first().contains("may not run Python"));
  // The warning has to name the address of the page that was refused, so that a user can tell
  // which page tried.
  QVERIFY(warnings.warnings().first().contains(this->Server->url("/other").toString()));

  // Back on a page of its own, it runs again.
  QVERIFY(loadPage(widget, [&]() { widget.setHtml("<html><body>own again</body></html>"); }));
  QCOMPARE(proxy->evalPython("webValue = 'own'"), QString());
  QCOMPARE(evaluatePython("webValue").toString(), QString("own"));

  // A proxy without a web widget has no page to trust.
  qOrvexWebPythonProxy orphan;
  QCOMPARE(orphan.evalPython("webValue = 'orphan'"), QString());
  // The value from the previous call is still there, which shows that the proxy without a widget
  // ran nothing.
  QCOMPARE(evaluatePython("webValue").toString(), QString("own"));
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::derivedWidgetPublishesMoreObjects()
{
  ExtendedWebWidget widget;
  QVERIFY(loadPage(widget, [&]() { widget.setHtml("<html><body>extended</body></html>"); }));
  QVERIFY(waitForChannel(widget));
  // The script answers 'none' while the object is missing, so the comparison can be repeated until
  // the channel has published it. The name is read as a property of the object, which shows that
  // it is the registered one.
  QTRY_COMPARE(runJS(widget, "window.extra ? window.extra.objectName : 'none'"),
               QString("extra object"));
  // The channel script is added once per page.
  QCOMPARE(widget.webView()->page()->scripts().findScripts("qwebchannel_appended.js").size(), 1);
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::navigation_data()
{
  QTest::addColumn<bool>("handleExternal");
  QTest::addColumn<QStringList>("internalHosts");
  QTest::addColumn<QString>("link");
  QTest::addColumn<bool>("expectInside");

  const QStringList none;
  const QStringList localhost{ "localhost" };
  QTest::newRow("by default another host loads inside")
    << false << none << "http://localhost:%1/target" << true;
  QTest::newRow("a listed host loads inside")
    << true << localhost << "http://localhost:%1/target" << true;
  QTest::newRow("a data address loads inside")
    << true << localhost << "data:text/html,<title>target</title>" << true;
  QTest::newRow("another host goes to the desktop")
    << true << localhost << "http://127.0.0.1:%1/target" << false;
  QTest::newRow("a sub-domain of a listed host goes to the desktop")
    << true << localhost << "http://www.localhost:%1/target" << false;
  // Addresses carry their host in lower case, so the entry "LocalHost" never equals the host
  // "localhost" and the link counts as external.
  QTest::newRow("a host listed in other letters goes to the desktop")
    << true << QStringList{ "LocalHost" } << "http://localhost:%1/target" << false;
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::navigation()
{
  QFETCH(bool, handleExternal);
  QFETCH(QStringList, internalHosts);
  QFETCH(QString, link);
  QFETCH(bool, expectInside);

  this->Server->page("/target", "<html><head><title>target</title></head></html>");
  // A data address has no place for a port; calling arg() on it would only produce a warning, so
  // it is used as it is.
  const QString target = link.contains("%1") ? link.arg(this->Server->serverPort()) : link;

  qOrvexWebWidget widget;
  widget.setHandleExternalUrlWithDesktopService(handleExternal);
  widget.setInternalHosts(internalHosts);
  QCOMPARE(widget.handleExternalUrlWithDesktopService(), handleExternal);
  QCOMPARE(widget.internalHosts(), internalHosts);
  QVERIFY(loadPage(widget,
                   [&]()
                   {
                     // Escaping keeps the angle brackets of the data address from being read as
                     // tags inside the attribute.
                     widget.setHtml("<html><body><a id='link' href='" + target.toHtmlEscaped() +
                                    "'>link</a></body></html>");
                   }));
  const QString start = widget.url();

  // Created after the first page has loaded and before the click, so it counts only the load that
  // the link starts.
  QSignalSpy loaded(&widget, &qOrvexWebWidget::loadFinished);
  runJS(widget, "document.getElementById('link').click(); 1");
  if (expectInside)
  {
    QVERIFY(loaded.wait(LoadTimeoutMs));
    QTRY_COMPARE(widget.webView()->title(), QString("target"));
    // The web engine and QUrl may percent-encode the brackets of a data address differently, so
    // both sides are decoded before they are compared.
    QCOMPARE(QUrl::fromPercentEncoding(widget.url().toUtf8()),
             QUrl::fromPercentEncoding(QUrl(target).toString().toUtf8()));
    QVERIFY(this->Desktop.Urls.isEmpty());
  }
  else
  {
    QTRY_COMPARE(this->Desktop.Urls.size(), 1);
    QCOMPARE(this->Desktop.Urls.first(), QUrl(target));
    // Leaves time for a navigation inside the widget that should not happen. The unchanged address
    // then shows that the link went to the desktop only and was not loaded in both places.
    QTest::qWait(200);
    QCOMPARE(widget.url(), start);
  }
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::pageFillsTheWidgetOnceLoaded()
{
  qOrvexWebWidget widget;
  widget.resize(400, 300);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  auto* bar = widget.findChild<QProgressBar*>("ProgressBar");
  QVERIFY(bar);
  QVERIFY(!bar->isVisible());
  QSignalSpy started(&widget, &qOrvexWebWidget::loadStarted);
  QVERIFY(loadPage(widget,
                   [&]()
                   {
                     widget.setHtml("<html><body style='margin:0;background:rgb(64,128,192)'>"
                                    "</body></html>");
                   }));
  QCOMPARE(started.count(), 1);
  // The bar shows while loading only; the page then takes the whole widget.
  QVERIFY(!bar->isVisible());
  // The layout gives the freed space to the page only after events have run, so the comparison is
  // repeated until the sizes agree.
  QTRY_COMPARE(widget.webView()->geometry(), widget.rect());
  const QColor expected(64, 128, 192);
  QImage image;
  // The page is painted some time after loadFinished, so grabs are repeated until the middle and a
  // point near the lower edge show the background. Leaving the loop early only saves time; the
  // comparisons after it decide.
  for (int attempt = 0; attempt < 100; ++attempt)
  {
    image = widget.grab().toImage();
    if (image.pixelColor(image.width() / 2, image.height() / 2) == expected &&
        image.pixelColor(image.width() / 2, image.height() - 2) == expected)
    {
      break;
    }
    QTest::qWait(50);
  }
  QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), expected);
  QCOMPARE(image.pixelColor(image.width() / 2, image.height() - 2), expected);
  // A point close to the upper left corner: a border or margin around the page would show another
  // colour here.
  QCOMPARE(image.pixelColor(2, 2), expected);
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::evalJSAnswersThroughEvalResult()
{
  qOrvexWebWidget widget;
  QVERIFY(loadPage(widget, [&]() { widget.setHtml("<html><body>js</body></html>"); }));
  QSignalSpy results(&widget, &qOrvexWebWidget::evalResult);
  // The call returns an empty string because the script runs in the page's own process; the value
  // 42 follows through evalResult, as text.
  QCOMPARE(widget.evalJS("6 * 7"), QString());
  QVERIFY(results.wait(LoadTimeoutMs));
  QCOMPARE(results.first().at(0).toString(), QString("6 * 7"));
  QCOMPARE(results.first().at(1).toString(), QString("42"));
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::printToPdfWritesAnA4PageWithoutMargins()
{
  qOrvexWebWidget widget;
  widget.resize(400, 300);
  widget.show();
  QVERIFY(loadPage(widget,
                   [&]()
                   {
                     widget.setHtml("<html><body style='margin:0;background:#4080c0'>"
                                    "<h1>Printed</h1></body></html>");
                   }));
  const QString path = QDir(this->Files.path()).filePath("page.pdf");
  QSignalSpy printed(&widget, &qOrvexWebWidget::pdfPrintingFinished);
  widget.printToPdf(path);
  // Printing runs in the background. The file may be read only after the signal, which carries the
  // path and whether the printing succeeded.
  QVERIFY(printed.wait(LoadTimeoutMs));
  QCOMPARE(printed.first().at(0).toString(), path);
  QCOMPARE(printed.first().at(1).toBool(), true);

  QFile pdf(path);
  QVERIFY(pdf.open(QIODevice::ReadOnly));
  const QByteArray content = pdf.readAll();
  QVERIFY(content.startsWith("%PDF"));
  // A4 portrait in points: 595 x 842.
  const QRegularExpression mediaBox("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]");
  // The whole file: compressed streams hold NUL bytes.
  const QRegularExpressionMatch match =
    mediaBox.match(QString::fromLatin1(content.constData(), content.size()));
  QVERIFY(match.hasMatch());
  // A4 is 210 x 297 mm; at 72 points to 25.4 mm that is 595.3 x 841.9. The tolerance of 2 points
  // allows for rounding but still rejects US Letter, which is 612 x 792.
  QVERIFY(qAbs(match.captured(1).toDouble() - 595.3) < 2.0);
  QVERIFY(qAbs(match.captured(2).toDouble() - 841.9) < 2.0);
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::showingAndHidingReachThePage()
{
  qOrvexWebWidget widget;
  widget.resize(300, 200);
  QVERIFY(loadPage(widget, [&]() { widget.setHtml("<html><body>seen</body></html>"); }));
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  // String() turns the boolean into text for the comparison. The page learns of the change with
  // some delay, so each state is polled; showing the widget a second time checks that hiding can
  // be undone.
  QTRY_COMPARE(runJS(widget, "String(document.webkitHidden)"), QString("false"));
  widget.hide();
  QTRY_COMPARE(runJS(widget, "String(document.webkitHidden)"), QString("true"));
  widget.show();
  QTRY_COMPARE(runJS(widget, "String(document.webkitHidden)"), QString("false"));
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::developerModeLogsConsoleButOpensNoDebuggingPort()
{
  QVERIFY(qEnvironmentVariableIsEmpty("QTWEBENGINE_REMOTE_DEBUGGING"));
  // The widget's own lines tell where the message comes from: evaluated code has no source,
  // line 1. (The web engine logs console messages of its own as well.)
  {
    // The block limits this widget and its collector to the part without developer mode, so both
    // are gone before the setting changes.
    qOrvexWebWidget widget;
    QVERIFY(!widget.javaScriptConsoleMessageLoggingEnabled());
    QVERIFY(loadPage(widget, [&]() { widget.setHtml("<html><body>console</body></html>"); }));
    halvaneWarningCollector log;
    runJS(widget, "console.warn('quiet page'); 1");
    // That a message is missing cannot be polled for, so the test gives it 200 ms to arrive before
    // it checks that it did not.
    QTest::qWait(200);
    QVERIFY(log.warnings().filter(":1: quiet page").isEmpty());
    widget.setJavaScriptConsoleMessageLoggingEnabled(true);
    QVERIFY(widget.javaScriptConsoleMessageLoggingEnabled());
    runJS(widget, "console.warn('asked to log'); 1");
    QTRY_COMPARE(log.warnings().filter(":1: asked to log").size(), 1);
  }

  // Set before the next widget is built: the widget takes its logging default from this setting,
  // and the test expects it right after construction.
  QSettings().setValue("Developer/DeveloperMode", true);
  qOrvexWebWidget widget;
  QVERIFY(widget.javaScriptConsoleMessageLoggingEnabled());
  // No debugging port: any local program could drive a page that may run Python.
  QVERIFY(qEnvironmentVariableIsEmpty("QTWEBENGINE_REMOTE_DEBUGGING"));
  QVERIFY(loadPage(widget, [&]() { widget.setHtml("<html><body>console</body></html>"); }));
  halvaneWarningCollector log;
  runJS(widget, "console.error('developer sees this'); console.info('for information'); 1");
  // Errors from the page arrive as warnings and console.info as information, so the two levels are
  // checked in separate lists. Polling is needed because the messages come from another process.
  QTRY_COMPARE(log.warnings().filter(":1: developer sees this").size(), 1);
  QTRY_COMPARE(log.infos().filter(":1: for information").size(), 1);
  QVERIFY(log.warnings().filter(":1: for information").isEmpty());

  // A port the user asked for is the user's business.
  qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "9222");
  qOrvexWebWidget another;
  QCOMPARE(qgetenv("QTWEBENGINE_REMOTE_DEBUGGING"), QByteArray("9222"));
  // The environment belongs to the whole process, so the value is removed again; otherwise widgets
  // created by later tests would find it set.
  qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::downloadSpeedShowsInTheBar()
{
  ProbeWebWidget widget;
  widget.show();
  this->Server->page("/reply", "reply");
  QNetworkAccessManager network;
  QNetworkReply* reply = network.get(QNetworkRequest(this->Server->url("/reply")));
  widget.onDownloadStarted(reply);
  QVERIFY(widget.progressBar()->isVisible());
  // The speed is bytes divided by elapsed time, so some time must pass first. After 300 ms the
  // line below gives 2048 * 300 / 1000 = 614 bytes, which is again about 2048 bytes per second.
  QTest::qWait(300);
  // 2048 bytes for every second since the start.
  const qint64 received = 2048 * widget.d()->DownloadTime.elapsed() / 1000;
  widget.onDownloadProgress(received, 4 * received);
  // The format keeps %p as a placeholder that the bar fills in itself; text() further down shows
  // the result. With a total of four times the received bytes, 614 of 2456 gives 25%.
  QCOMPARE(widget.progressBar()->format(), QString("%p% (2.0 kB/s)"));
  QCOMPARE(widget.progressBar()->maximum(), int(4 * received));
  QCOMPARE(widget.progressBar()->value(), int(received));
  QCOMPARE(widget.progressBar()->text(), QString("25% (2.0 kB/s)"));

  // The reply drives the bar until it ends.
  QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), LoadTimeoutMs);
  widget.onDownloadFinished(reply);
  QVERIFY(!widget.progressBar()->isVisible());
  // The reply is deleted once control is back in the event loop, so anything still handling its
  // signals can finish first.
  reply->deleteLater();
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::quittingApplicationTakesTheViewAway()
{
  ProbeWebWidget widget;
  QVERIFY(loadPage(widget, [&]() { widget.setHtml("<html><body>quit</body></html>"); }));
  // The QPointer turns null when the view is deleted, so the check after the next call shows that
  // the view is destroyed within that call and not at some later time.
  QPointer<QWebEngineView> view = widget.webView();
  // Called directly, so the shutdown step can be tested while the application keeps running for
  // the remaining tests.
  widget.d()->onAppAboutToQuit();
  QVERIFY(!view);
  QVERIFY(!widget.webView());
  QCOMPARE(widget.url(), QString());
  halvaneWarningCollector warnings;
  QCOMPARE(widget.evalJS("1"), QString());
  QSignalSpy printed(&widget, &qOrvexWebWidget::pdfPrintingFinished);
  widget.printToPdf(QDir(this->Files.path()).filePath("gone.pdf"));
  // Without a view there is nothing to wait for: the signal comes during the call itself and
  // reports failure, so a caller waiting for it is not left hanging.
  QCOMPARE(printed.count(), 1);
  QCOMPARE(printed.first().at(1).toBool(), false);
  // One warning comes from evalJS() and one from printToPdf().
  QCOMPARE(warnings.warnings().size(), 2);
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::uniqueFileName_data()
{
  QTest::addColumn<QString>("suggested");
  QTest::addColumn<QStringList>("existing");
  QTest::addColumn<QString>("expected");

  QTest::newRow("free name") << "data.nrrd" << QStringList() << "data.nrrd";
  // The number goes before the extension and counts up until a name is free: with data.nrrd and
  // data (1).nrrd present the next one is data (2).nrrd.
  QTest::newRow("taken name") << "data.nrrd" << QStringList{ "data.nrrd" } << "data (1).nrrd";
  QTest::newRow("taken twice") << "data.nrrd" << QStringList{ "data.nrrd", "data (1).nrrd" }
                               << "data (2).nrrd";
  QTest::newRow("whole extension kept")
    << "data.nii.gz" << QStringList{ "data.nii.gz" } << "data (1).nii.gz";
  QTest::newRow("no extension") << "log" << QStringList{ "log" } << "log (1)";
  // Only the last part of a suggested name is kept, so that a server cannot choose the folder. If
  // nothing usable is left, as with ".." or an empty name, the result is "download".
  QTest::newRow("folders of the name dropped")
    << "../../escape.nrrd" << QStringList() << "escape.nrrd";
  QTest::newRow("absolute path dropped") << "/etc/passwd" << QStringList() << "passwd";
  QTest::newRow("backslash folders dropped")
    << "..\\..\\escape.nrrd" << QStringList() << "escape.nrrd";
  QTest::newRow("parent folder name") << ".." << QStringList() << "download";
  QTest::newRow("empty name") << "" << QStringList() << "download";
  // The @ marks an entry to be created as a link and not as a file. An existence test that follows
  // links would find nothing and call the name free, and writing to it would then create the
  // link's target outside the folder.
  QTest::newRow("link to nothing counts as taken")
    << "data.nrrd" << QStringList{ "@data.nrrd" } << "data (1).nrrd";
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::uniqueFileName()
{
  QFETCH(QString, suggested);
  QFETCH(QStringList, existing);
  QFETCH(QString, expected);

  QTemporaryDir folder;
  for (const QString& name : existing)
  {
    if (name.startsWith('@'))
    {
      // A link whose target does not exist, pointing outside the folder.
      QVERIFY(QFile::link(QDir(this->Files.path()).filePath("missing"),
                          QDir(folder.path()).filePath(name.mid(1))));
      continue;
    }
    QFile file(QDir(folder.path()).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  // Only the name is returned, without the folder.
  QCOMPARE(qOrvexWebDownloadWidget::uniqueFileName(folder.path(), suggested), expected);
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::downloadOpensOneWidgetUnderItsWebWidget()
{
  this->Server->attachment("/one.nrrd", "one");
  qOrvexWebWidget first;
  qOrvexWebWidget second;
  QVERIFY(loadPage(first, [&]() { first.setHtml("<html><body>first</body></html>"); }));
  QVERIFY(loadPage(second, [&]() { second.setHtml("<html><body>second</body></html>"); }));

  // Seen right after both widgets handled the request.
  int underFirst = -1;
  int underSecond = -1;
  QWebEngineDownloadItem::DownloadState state = QWebEngineDownloadItem::DownloadRequested;
  // Slots run in the order in which they were connected. This connection is made after both web
  // widgets were created, so its lambda sees what they did with the request. Both widgets share
  // the default profile, so each of them hears of the download although only one started it.
  QMetaObject::Connection seen = QObject::connect(
    QWebEngineProfile::defaultProfile(), &QWebEngineProfile::downloadRequested, this,
    [&](QWebEngineDownloadItem* download)
    {
      underFirst = first.findChildren<qOrvexWebDownloadWidget*>().size();
      underSecond = second.findChildren<qOrvexWebDownloadWidget*>().size();
      state = download->state();
    });
  BoxRecorder boxes;
  ctkMessageBox::setAutoAnswer(2); // "Cancel"
  second.setUrl(this->Server->url("/one.nrrd").toString());
  QTRY_VERIFY(underSecond != -1);
  // The lambda refers to local variables of this test, so it must not stay connected to the
  // profile, which outlives them.
  QObject::disconnect(seen);
  QCOMPARE(underFirst, 0);
  QCOMPARE(underSecond, 1);
  QCOMPARE(state, QWebEngineDownloadItem::DownloadCancelled);
  QCOMPARE(boxes.titles(), QStringList{ "Web download" });
  const AnsweredBox& box = boxes.Boxes.first();
  QCOMPARE(box.Text, QString("Load data into Orvex or download to separate location."));
  // All three buttons have the same role, so the role cannot tell them apart; the choice depends
  // on which button was clicked.
  QCOMPARE(box.Buttons, QStringList({ QString("Load...:%1").arg(QMessageBox::AcceptRole),
                                      QString("Save...:%1").arg(QMessageBox::AcceptRole),
                                      QString("Cancel:%1").arg(QMessageBox::AcceptRole) }));
  QCOMPARE(box.ParentClass, QString("qOrvexWebDownloadWidget"));
  QCOMPARE(box.Grandparent, static_cast<QWidget*>(&second));
  // Cancelled at the choice, the download widget closes and goes.
  QTRY_COMPARE(second.findChildren<qOrvexWebDownloadWidget*>().size(), 0);
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::loadedDownloadOpensTheAddDataDialog()
{
  this->Server->attachment("/data.nrrd", "NRRD0004\n");
  qOrvexWebWidget widget;
  QVERIFY(loadPage(widget, [&]() { widget.setHtml("<html><body>data</body></html>"); }));
  const QDir temporary(this->Temporary.path());

  // The second download finds the name taken (the folder also holds the logs) and gets
  // another one; the first file stays as it was.
  for (const QString expectedName : { "data.nrrd", "data (1).nrrd" })
  {
    if (temporary.exists("data.nrrd"))
    {
      QFile existing(temporary.filePath("data.nrrd"));
      QVERIFY(existing.open(QIODevice::WriteOnly));
      // The file is closed, and its content written, when existing goes out of scope at the end of
      // this block, before the download starts. If the second download overwrote it, the text
      // "kept" would be lost.
      existing.write("kept");
    }
    ctkMessageBox::setAutoAnswer(0); // "Load..."
    QStringList listed;
    QWidget* dialogParent = nullptr;
    // The answer is prepared before the download starts, because the modal dialog holds up the
    // code that opens it. It serves the next dialog only, so each pass of the loop prepares its
    // own.
    qOrvexTestingAnswerNextModal<QDialog>(
      [&](QDialog* dialog)
      {
        auto* table = dialog->findChild<QTableWidget*>("FileWidget");
        for (int row = 0; table && row < table->rowCount(); ++row)
        {
          listed << table->item(row, 0)->text();
        }
        dialogParent = dialog->parentWidget();
        // Rejecting closes the dialog without loading anything, so the file stays in the temporary
        // folder for the checks below.
        dialog->reject();
      });
    widget.setUrl(this->Server->url("/data.nrrd").toString());
    QTRY_VERIFY_WITH_TIMEOUT(!listed.isEmpty(), LoadTimeoutMs);
    QCOMPARE(listed, QStringList{ temporary.filePath(expectedName) });
    QCOMPARE(readFile(temporary.filePath(expectedName)), QString("NRRD0004\n"));
    QTRY_COMPARE(widget.findChildren<qOrvexWebDownloadWidget*>().size(), 0);
    Q_UNUSED(dialogParent);
  }
  QCOMPARE(readFile(temporary.filePath("data.nrrd")), QString("kept"));
  QVERIFY(QFile::remove(temporary.filePath("data.nrrd")));
  QVERIFY(QFile::remove(temporary.filePath("data (1).nrrd")));
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::savedDownloadGoesWhereTheUserChose()
{
  this->Server->attachment("/saved.nrrd", "saved data");
  qOrvexWebWidget widget;
  QVERIFY(loadPage(widget, [&]() { widget.setHtml("<html><body>save</body></html>"); }));
  const QString chosen = QDir(this->Files.path()).filePath("chosen.nrrd");

  // Once the choice is made, the end of the download is announced in a box.
  QMetaObject::Connection chosenAnswered =
    QObject::connect(QWebEngineProfile::defaultProfile(), &QWebEngineProfile::downloadRequested,
                     this, []() { ctkMessageBox::setAutoAnswer(QMessageBox::Ok); });
  BoxRecorder boxes;
  // This answer serves the first box. The connection above runs after the web widget's own
  // handling of the same signal, when the choice is already made, and switches the answer to Ok
  // for the box at the end.
  ctkMessageBox::setAutoAnswer(1); // "Save..."
  QString caption;
  qOrvexTestingChooseInNextFileDialog({ chosen }, [&](QFileDialog* dialog)
                                      { caption = dialog->windowTitle(); });
  widget.setUrl(this->Server->url("/saved.nrrd").toString());
  // The first box asks what to do and the second reports the end, so two boxes mean that the
  // transfer is over and the file can be read.
  QTRY_COMPARE_WITH_TIMEOUT(boxes.Boxes.size(), 2, LoadTimeoutMs);
  QObject::disconnect(chosenAnswered);
  QCOMPARE(caption, QString("Save File"));
  QCOMPARE(boxes.Boxes.at(1).Title, QString("Web download"));
  QCOMPARE(boxes.Boxes.at(1).Text, QString("Download complete"));
  QCOMPARE(readFile(chosen), QString("saved data"));
  QTRY_COMPARE(widget.findChildren<qOrvexWebDownloadWidget*>().size(), 0);
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::cancelledSaveDialogCancelsTheDownload()
{
  this->Server->attachment("/unsaved.nrrd", "unsaved");
  qOrvexWebWidget widget;
  QVERIFY(loadPage(widget, [&]() { widget.setHtml("<html><body>save</body></html>"); }));

  QWebEngineDownloadItem::DownloadState state = QWebEngineDownloadItem::DownloadRequested;
  bool seen = false;
  QMetaObject::Connection after = QObject::connect(QWebEngineProfile::defaultProfile(),
                                                   &QWebEngineProfile::downloadRequested, this,
                                                   [&](QWebEngineDownloadItem* download)
                                                   {
                                                     // The state is copied at once, as the item need not
                                                     // exist any more when the test compares.
                                                     state = download->state();
                                                     seen = true;
                                                   });
  BoxRecorder boxes;
  ctkMessageBox::setAutoAnswer(1); // "Save..."
  qOrvexTestingCancelNextFileDialog();
  widget.setUrl(this->Server->url("/unsaved.nrrd").toString());
  QTRY_VERIFY_WITH_TIMEOUT(seen, LoadTimeoutMs);
  QObject::disconnect(after);
  QCOMPARE(state, QWebEngineDownloadItem::DownloadCancelled);
  QTRY_COMPARE(widget.findChildren<qOrvexWebDownloadWidget*>().size(), 0);
  // Leaves time for a completion box that should not come; the list of titles must still hold only
  // the box with the choice.
  QTest::qWait(200);
  QCOMPARE(boxes.titles(), QStringList{ "Web download" });
}

//-----------------------------------------------------------------------------
void qOrvexWebWidgetTest::cancelDuringTransferCancelsAndHides()
{
  // The server announces 65536 bytes, sends 32768 and keeps the connection open. The download can
  // therefore neither finish nor fail on its own while the test presses Cancel.
  this->Server->attachment("/slow.nrrd", QByteArray(64 * 1024, 'x'), true);
  qOrvexWebWidget widget;
  QVERIFY(loadPage(widget, [&]() { widget.setHtml("<html><body>slow</body></html>"); }));

  QPointer<QWebEngineDownloadItem> item;
  QMetaObject::Connection after =
    QObject::connect(QWebEngineProfile::defaultProfile(), &QWebEngineProfile::downloadRequested,
                     this, [&](QWebEngineDownloadItem* download) { item = download; });
  BoxRecorder boxes;
  ctkMessageBox::setAutoAnswer(0); // "Load..."
  widget.setUrl(this->Server->url("/slow.nrrd").toString());
  QTRY_VERIFY_WITH_TIMEOUT(item, LoadTimeoutMs);
  QObject::disconnect(after);
  // Held in a QPointer because the widget deletes itself after the cancel; the test later waits
  // for this pointer to become null.
  QPointer<qOrvexWebDownloadWidget> downloadWidget = widget.findChild<qOrvexWebDownloadWidget*>();
  QVERIFY(downloadWidget);
  QVERIFY(downloadWidget->isVisible());
  QCOMPARE(downloadWidget->findChild<QLabel*>()->text(), QString("Downloading slow.nrrd"));
  // Half of the data arrived; the rest never comes.
  QTRY_VERIFY_WITH_TIMEOUT(item->receivedBytes() > 0, LoadTimeoutMs);
  QCOMPARE(item->state(), QWebEngineDownloadItem::DownloadInProgress);

  auto* cancel = downloadWidget->findChild<QPushButton*>();
  QCOMPARE(cancel->text(), QString("Cancel"));
  cancel->click();
  // The widget must be hidden as soon as click() returns, while the state of the download may
  // change later and is polled.
  QVERIFY(!downloadWidget->isVisible());
  QTRY_COMPARE(item->state(), QWebEngineDownloadItem::DownloadCancelled);
  // Nothing complete to load: no add-data dialog, no message; the widget goes.
  QTRY_VERIFY(!downloadWidget);
  QCOMPARE(boxes.titles(), QStringList{ "Web download" });
  // Neither a partial nor an empty file may be left under the name of the cancelled download.
  QVERIFY(!QDir(this->Temporary.path()).exists("slow.nrrd"));
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // Chromium's sandbox refuses to run as root, and Xvfb offers no GPU.
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // The web engine reads these variables when it starts, so they are set before the application
  // object exists.
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  // The developer mode test requires this variable to be empty at its start, whatever the calling
  // shell had set.
  qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
  // Qt WebEngine needs shared OpenGL contexts, and the attribute takes effect only if it is set
  // before the application object is created.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  qOrvexApplication application(argc, argv);
  // Declared after the application, so the test object and its temporary folders are destroyed
  // first, while the application still exists.
  qOrvexWebWidgetTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexWebWidgetTest.moc"
