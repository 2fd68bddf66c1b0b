// The progress bar of command-line module nodes: its children, visibility rules, the states of
// a node's run, the tail of long texts, the details view and its throttle, continuous output,
// the deletion of the node it shows, and real runs of the threshold test module.

#include "qOrvexCLIProgressBar.h"

#include "qOrvexCoreApplication.h"
#include "vtkOrvexCLIModuleLogic.h"

#include "ModuleDescription.h"
#include "ModuleDescriptionParser.h"
#include "ModuleProcessInformation.h"
#include "vtkKivoCommandLineModuleNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkOrvexApplicationLogic.h"

#include <ctkExpandButton.h>

#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cstring>
#include <limits>

// These checks drive a progress bar through its public setters, its named child widgets and the
// node it shows, and read the result back from those children. A typical check builds a node,
// writes progress values straight into its process information, and then triggers a node event
// that makes the bar refresh. Checks with a matching _data slot run once per table row. The last
// check replaces the hand-set states with real runs on the application's processing thread, which
// is why main starts a whole application. The metatype declaration lets the enum travel through
// test columns and be read from a property.
Q_DECLARE_METATYPE(qOrvexCLIProgressBar::Visibility)

namespace
{
/// Warnings and worse seen while a check runs.
QStringList* Warnings = nullptr;
// The handler that was installed before the recorder. It is valid only while a recorder lives, and
// recordWarnings calls it unconditionally.
QtMessageHandler PreviousHandler = nullptr;

// Messages of every type are passed on, so recording takes nothing away from the normal test log.
// Debug and info messages are forwarded but not kept.
void recordWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
  if (Warnings && type != QtDebugMsg && type != QtInfoMsg)
  {
    Warnings->append(message);
  }
  PreviousHandler(type, context, message);
}

/// Registered with QTest only for the duration of a check.
class WarningRecorder
{
public:
  // The target list is set before the handler is installed, so the first message can already be
  // recorded. Only one recorder may live at a time: a second one would get recordWarnings back as
  // the previous handler, and the next message would then call itself without end.
  WarningRecorder()
  {
    Warnings = &this->Seen;
    PreviousHandler = qInstallMessageHandler(recordWarnings);
  }
  ~WarningRecorder()
  {
    // The old handler goes back first, and only then is the list pointer cleared, because Seen
    // dies with this object.
    qInstallMessageHandler(PreviousHandler);
    Warnings = nullptr;
  }
  QStringList Seen;
};

// The caller holds the reference through the smart pointer. deletedNodeShowsNone depends on this,
// since dropping that pointer is what deletes the node.
vtkSmartPointer<vtkKivoCommandLineModuleNode> makeNode(const char* name = "Run")
{
  auto node = vtkSmartPointer<vtkKivoCommandLineModuleNode>::New();
  node->SetName(name);
  return node;
}

// Gives direct access to the numbers the bar displays. Writing through this pointer sends no
// event, so a check has to follow it with a notifying call such as SetStatus or SetOutputText
// before it looks at the bar.
ModuleProcessInformation* information(vtkKivoCommandLineModuleNode* node)
{
  return node->GetModuleDescription().GetProcessInformation();
}

// The copy is limited to one byte less than the buffer, so the last byte is never written here. A
// longer message is cut, not written past the end.
void setMessage(vtkKivoCommandLineModuleNode* node, const char* message)
{
  std::strncpy(information(node)->ProgressMessage, message,
               sizeof(information(node)->ProgressMessage) - 1);
}
} // namespace

//----------------------------------------------------------------------------
class qOrvexCLIProgressBarTest : public QObject
{
  Q_OBJECT

  template<class T>
  static T* child(qOrvexCLIProgressBar& bar, const char* name)
  {
    // The search goes by object name and type together and gives null when either does not match.
    // Other helpers and checks use the result without testing it, so renaming a child in the bar
    // breaks them; layoutAndDefaults is the check that reports a missing name cleanly.
    return bar.findChild<T*>(name);
  }
  static QTextBrowser* details(qOrvexCLIProgressBar& bar)
  {
    return child<QTextBrowser>(bar, "DetailsTextBrowser");
  }
  static ctkExpandButton* expandButton(qOrvexCLIProgressBar& bar)
  {
    return child<ctkExpandButton>(bar, "DetailsTextExpandButton");
  }
  static int lineSpacing(QTextBrowser* browser)
  {
    // The bar sets the height of the details in text lines, so expected heights are worked out
    // from the document's own default font instead of fixed pixels.
    return QFontMetrics(browser->document()->defaultFont()).lineSpacing();
  }
  /// Whether every character of the details view is drawn in red.
  static bool allRed(QTextBrowser* browser);

  // Lives as long as the test object, so the path handed to the application logic in realRuns
  // stays valid during both runs there.
  QTemporaryDir Temporary;

private Q_SLOTS:
  // QTest runs these slots in the order of declaration and calls a slot ending in _data first to
  // fill the rows of its partner. A new check must be declared in this section to be run.
  void layoutAndDefaults();
  void visibilityRules_data();
  void visibilityRules();
  void settingTheSameRuleDoesNotRefresh();
  void runStates_data();
  void runStates();
  void lastLines_data();
  void lastLines();
  void errorsOpenTheDetails();
  void expandedDetails();
  void detailsRefreshAtMostEveryThreeSeconds();
  void continuousOutputFollowsTheDetails();
  void deletedNodeShowsNone();
  void picture();
  void realRuns();
};

//----------------------------------------------------------------------------
bool qOrvexCLIProgressBarTest::allRed(QTextBrowser* browser)
{
  // An empty document counts as red, as does one with white space only, because just a fragment
  // with visible text can turn the answer to false. Callers therefore also check the text itself.
  bool red = true;
  for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
  {
    // Colour belongs to a fragment, a stretch of text with one format, so a block with mixed
    // colours is looked at piece by piece.
    for (auto it = block.begin(); !it.atEnd(); ++it)
    {
      const QTextFragment fragment = it.fragment();
      if (!fragment.text().trimmed().isEmpty() &&
          fragment.charFormat().foreground().color() != QColor("#FF0000"))
      {
        red = false;
      }
    }
  }
  return red;
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBarTest::layoutAndDefaults()
{
  qOrvexCLIProgressBar bar;
  auto* grid = bar.findChild<QGridLayout*>("gridLayout");
  QVERIFY(grid);
  QCOMPARE(bar.layout(), grid);
  QCOMPARE(grid->contentsMargins(), QMargins(0, 0, 0, 0));

  struct Cell
  {
    const char* Name;
    const char* Class;
    int Row, Column, RowSpan, ColumnSpan;
  };
  // Row 0 stays empty. NameLabel and StatusLabelLabel share the cell at row 1, column 0, while the
  // details and both bars span all three columns.
  const Cell cells[] = {
    { "NameLabel", "QLabel", 1, 0, 1, 1 },
    { "StatusLabelLabel", "QLabel", 1, 0, 1, 1 },
    { "StatusLabel", "QLabel", 1, 1, 1, 1 },
    { "DetailsTextExpandButton", "ctkExpandButton", 1, 2, 1, 1 },
    { "DetailsTextBrowser", "QTextBrowser", 2, 0, 1, 3 },
    { "ProgressBar", "QProgressBar", 3, 0, 1, 3 },
    { "StageProgressBar", "QProgressBar", 4, 0, 1, 3 },
  };
  // Together with the lookup of seven names below, the count makes sure the grid holds no further
  // item.
  QCOMPARE(grid->count(), 7);
  for (const Cell& cell : cells)
  {
    // Looked up as a plain QWidget so that a child of the wrong class is still found, and the next
    // comparison can then name the class it really has.
    QWidget* widget = bar.findChild<QWidget*>(cell.Name);
    QVERIFY2(widget, cell.Name);
    QCOMPARE(widget->metaObject()->className(), cell.Class);
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(QList<int>({ row, column, rowSpan, columnSpan }),
             QList<int>({ cell.Row, cell.Column, cell.RowSpan, cell.ColumnSpan }));
  }

  auto* statusLabelLabel = child<QLabel>(bar, "StatusLabelLabel");
  QCOMPARE(statusLabelLabel->text(), QString("Status:"));
  QCOMPARE(statusLabelLabel->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  QCOMPARE(statusLabelLabel->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
  QCOMPARE(statusLabelLabel->alignment(), Qt::AlignRight | Qt::AlignVCenter);
  QCOMPARE(expandButton(bar)->toolTip(), QString("Show details"));
  QCOMPARE(expandButton(bar)->orientation(), Qt::Vertical);
  QVERIFY(!expandButton(bar)->isChecked());

  QCOMPARE(bar.nameVisibility(), qOrvexCLIProgressBar::AlwaysHidden);
  QCOMPARE(bar.statusVisibility(), qOrvexCLIProgressBar::AlwaysVisible);
  QCOMPARE(bar.progressVisibility(), qOrvexCLIProgressBar::VisibleAfterCompletion);
  // Reads the same value through the property system, which works only if the property is declared
  // with the enum type.
  QCOMPARE(bar.property("progressVisibility").value<qOrvexCLIProgressBar::Visibility>(),
           qOrvexCLIProgressBar::VisibleAfterCompletion);

  // No node: empty status, busy-style bars, the details closed, only the status line shown.
  QVERIFY(!bar.commandLineModuleNode());
  QCOMPARE(child<QLabel>(bar, "StatusLabel")->text(), QString());
  QCOMPARE(child<QProgressBar>(bar, "ProgressBar")->maximum(), 0);
  QCOMPARE(child<QProgressBar>(bar, "StageProgressBar")->maximum(), 0);
  // The bar is never shown in this check, so isVisible would be false for every child. isHidden
  // tells whether the child itself was hidden, and that is what the rules control.
  QVERIFY(details(bar)->isHidden());
  QVERIFY(child<QLabel>(bar, "NameLabel")->isHidden());
  QVERIFY(!child<QLabel>(bar, "StatusLabel")->isHidden());
  QVERIFY(child<QProgressBar>(bar, "ProgressBar")->isHidden());
  QVERIFY(child<QProgressBar>(bar, "StageProgressBar")->isHidden());
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBarTest::visibilityRules_data()
{
  QTest::addColumn<int>("status");
  QTest::addColumn<qOrvexCLIProgressBar::Visibility>("rule");
  QTest::addColumn<bool>("visible");

  // -1 stands for no node.
  const struct
  {
    // The six states line up by index with the six entries of Visible in each rule below, so a new
    // state needs a new entry in every rule and a higher loop limit.
    const char* Name;
    int Status;
  } states[] = { { "no node", -1 }, { "idle", 0 },       { "scheduled", 1 },
                 { "running", 2 },  { "completed", 32 }, { "completed with errors", 96 } };
  const struct
  {
    const char* Name;
    qOrvexCLIProgressBar::Visibility Rule;
    // Hidden when idle also hides after completion: its row is 0, 0, 1, 1, 0, 0, so only scheduled
    // and running show the part. Visible after completion differs from it just in the last two
    // entries.
    bool Visible[6];
  } rules[] = {
    { "always hidden", qOrvexCLIProgressBar::AlwaysHidden, { 0, 0, 0, 0, 0, 0 } },
    { "always visible", qOrvexCLIProgressBar::AlwaysVisible, { 1, 1, 1, 1, 1, 1 } },
    { "hidden when idle", qOrvexCLIProgressBar::HiddenWhenIdle, { 0, 0, 1, 1, 0, 0 } },
    { "visible after completion",
      qOrvexCLIProgressBar::VisibleAfterCompletion,
      { 0, 0, 1, 1, 1, 1 } },
  };
  for (const auto& rule : rules)
  {
    for (int i = 0; i < 6; ++i)
    {
      // Gives 4 rules times 6 states, 24 rows. The values must be streamed in the order in which
      // the columns were added.
      QTest::addRow("%s, %s", rule.Name, states[i].Name)
        << states[i].Status << rule.Rule << rule.Visible[i];
    }
  }
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBarTest::visibilityRules()
{
  QFETCH(int, status);
  QFETCH(qOrvexCLIProgressBar::Visibility, rule);
  QFETCH(bool, visible);

  qOrvexCLIProgressBar bar;
  auto node = makeNode();
  // For status -1 the node is created but never handed to the bar, so the bar stays in its state
  // without a node.
  if (status >= 0)
  {
    node->SetStatus(status);
    bar.setCommandLineModuleNode(node);
  }
  // Each rule on a part whose default differs from it, so that setting it refreshes.
  bar.setNameVisibility(rule);
  // The status parts start as always visible and the progress bar as visible after completion. For
  // the row with that same rule the call changes nothing, and the outcome rests on the default or
  // on a later refresh.
  bar.setStatusVisibility(rule);
  bar.setProgressVisibility(rule);
  // The name rule is moved to a different value and back, so the last call is a real change for
  // every row. With always hidden, for example, the name goes from hidden to visible to hidden,
  // and the final step refreshes the bar.
  bar.setNameVisibility(rule == qOrvexCLIProgressBar::AlwaysVisible
                          ? qOrvexCLIProgressBar::AlwaysHidden
                          : qOrvexCLIProgressBar::AlwaysVisible);
  bar.setNameVisibility(rule);
  QCOMPARE(!child<QLabel>(bar, "NameLabel")->isHidden(), visible);
  QCOMPARE(!child<QLabel>(bar, "StatusLabelLabel")->isHidden(), visible);
  QCOMPARE(!child<QLabel>(bar, "StatusLabel")->isHidden(), visible);
  QCOMPARE(!child<QProgressBar>(bar, "ProgressBar")->isHidden(), visible);
  // The stage bar's rule is fixed: hidden when idle.
  QCOMPARE(!child<QProgressBar>(bar, "StageProgressBar")->isHidden(), status == 1 || status == 2);
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBarTest::settingTheSameRuleDoesNotRefresh()
{
  qOrvexCLIProgressBar bar;
  auto node = makeNode();
  bar.setCommandLineModuleNode(node);
  QCOMPARE(child<QLabel>(bar, "StatusLabel")->text(), QString("Idle"));
  // A change the bar is not told of shows only at its next refresh.
  node->SetStatus(vtkKivoCommandLineModuleNode::Scheduled, false);

  // These three calls repeat the defaults. If one of them refreshed, the label would already read
  // Scheduled in the comparison below.
  bar.setNameVisibility(qOrvexCLIProgressBar::AlwaysHidden);
  bar.setStatusVisibility(qOrvexCLIProgressBar::AlwaysVisible);
  bar.setProgressVisibility(qOrvexCLIProgressBar::VisibleAfterCompletion);
  QCOMPARE(child<QLabel>(bar, "StatusLabel")->text(), QString("Idle"));

  // A real change of one rule refreshes the whole bar, so the status label catches up although
  // only the progress rule was touched.
  bar.setProgressVisibility(qOrvexCLIProgressBar::AlwaysVisible);
  QCOMPARE(child<QLabel>(bar, "StatusLabel")->text(), QString("Scheduled"));
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBarTest::runStates_data()
{
  // The order is status, progress, elapsed time, then the expected label, maximum and value. A
  // maximum of 0 is how QProgressBar shows a busy indicator without a percentage.
  QTest::addColumn<int>("status");
  QTest::addColumn<float>("progress");
  QTest::addColumn<double>("elapsed");
  QTest::addColumn<QString>("statusText");
  QTest::addColumn<int>("maximum");
  QTest::addColumn<int>("value");

  // Value -1: whatever the bar held before.
  QTest::newRow("scheduled is busy") << 1 << 0.f << 0.0 << "Scheduled" << 0 << -1;
  QTest::newRow("cancelled is busy") << 8 << 0.f << 0.0 << "Cancelled" << 0 << -1;
  QTest::newRow("running without progress is busy") << 2 << 0.f << 0.0 << "Running" << 0 << -1;
  // The float 0.42f is slightly below 0.42, about 0.41999999. Multiplied by 100 as a double and
  // simply cut to an integer it would give 41, so this row notices a careless conversion.
  QTest::newRow("running at 0.42 shows 42") << 2 << 0.42f << 0.0 << "Running" << 100 << 42;
  // The time has one decimal, so 12.34 becomes 12.3s. An elapsed time of 0 leaves the brackets out
  // altogether, as the rows without a time show.
  QTest::newRow("running 12.34 s shows the time")
    << 2 << 0.5f << 12.34 << "Running (12.3s)" << 100 << 50;
  // Not a number is not treated like progress 0: the bar leaves the busy state with a maximum of
  // 100, yet its value must be a defined 0.
  QTest::newRow("running progress that is not a number")
    << 2 << std::numeric_limits<float>::quiet_NaN() << 0.0 << "Running" << 100 << 0;
  // A finished run shows 100 even though the last reported progress was 0.3. The next rows expect
  // the same without a time and with errors.
  QTest::newRow("completed is full") << 32 << 0.3f << 2.0 << "Completed (2.0s)" << 100 << 100;
  QTest::newRow("completed without time") << 32 << 0.3f << 0.0 << "Completed" << 100 << 100;
  QTest::newRow("completed with errors is full")
    << 96 << 0.3f << 3.04 << "Completed with errors (3.0s)" << 100 << 100;
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBarTest::runStates()
{
  QFETCH(int, status);
  QFETCH(float, progress);
  QFETCH(double, elapsed);
  QFETCH(QString, statusText);
  QFETCH(int, maximum);
  QFETCH(int, value);

  qOrvexCLIProgressBar bar;
  auto node = makeNode();
  // The bar gets the node while it is still idle, so the states below arrive as a change on an
  // observed node and not as the first look at it.
  bar.setCommandLineModuleNode(node);
  information(node)->Progress = progress;
  information(node)->StageProgress = 0.25f;
  information(node)->ElapsedTime = elapsed;
  setMessage(node, "Thresholding slice 3");
  // Must come last: the values above are written silently, and this call sends the event on which
  // the bar reads them.
  node->SetStatus(status);

  auto* progressBar = child<QProgressBar>(bar, "ProgressBar");
  QCOMPARE(child<QLabel>(bar, "StatusLabel")->text(), statusText);
  QCOMPARE(progressBar->maximum(), maximum);
  if (value >= 0)
  {
    QCOMPARE(progressBar->value(), value);
  }
  // The stage values are checked only for a running node; 0.25 gives 25 of 100, and the module's
  // message serves as the text of the stage bar.
  if (status == vtkKivoCommandLineModuleNode::Running)
  {
    auto* stage = child<QProgressBar>(bar, "StageProgressBar");
    QCOMPARE(stage->maximum(), 100);
    QCOMPARE(stage->value(), 25);
    QCOMPARE(stage->text(), QString("Thresholding slice 3"));
  }
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBarTest::lastLines_data()
{
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<int>("n");
  QTest::addColumn<QString>("expected");

  const QByteArray abc("a\nb\nc\n");
  // With n of 1 the result still holds two lines, b and c, and drops the closing line end. The
  // three dots mark that something was left out at the front.
  QTest::newRow("last line of three") << abc << 1 << QString("...b\nc");
  // Nothing is cut, so there are no dots and the closing line end stays.
  QTest::newRow("more lines than the text holds") << abc << 5 << QString("a\nb\nc\n");
  QTest::newRow("no lines wanted") << abc << 0 << QString();
  QTest::newRow("empty text") << QByteArray() << 3 << QString();
  QByteArray long6000(6000, 'x');
  // The first byte differs from the rest, so a result that kept the beginning of the text could
  // not pass as its end. The expected text is the last 5000 bytes behind the dots, which
  // themselves do not count towards the limit.
  long6000[0] = 'a';
  QTest::newRow("6000 bytes without line end")
    << long6000 << 30 << "..." + QString(long6000.right(5000));
  QTest::newRow("4000 bytes without line end")
    << QByteArray(4000, 'y') << 30 << QString(QByteArray(4000, 'y'));
  // The text has 6 + 6000 + 6 = 6012 bytes. The one line asked for reaches back into the long run
  // of z, so the byte limit decides: 4993 z plus the 5 bytes of the last line make 4998 bytes of
  // text, with the closing line end dropped.
  QByteArray longLines = "first\n" + QByteArray(6000, 'z') + "\nlast\n";
  QTest::newRow("a long line is cut to the limit")
    << longLines << 1 << "..." + QString(QByteArray(4993, 'z') + "\nlast");
  // The cut would fall on the line end at position 0, and there the whole text comes back without
  // dots.
  QTest::newRow("line end at the start does not count")
    << QByteArray("\nb\nc") << 1 << QString("\nb\nc");
  // The accented word must come out as characters, not as single bytes. The letter t after the
  // escape is no hexadecimal digit, so the escape ends before it.
  QTest::newRow("UTF-8 text") << QByteArray("un\n\xc3\xa9t\xc3\xa9\nhiver\n") << 1
                              << QString::fromUtf8("...\xc3\xa9t\xc3\xa9\nhiver");
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBarTest::lastLines()
{
  QFETCH(QByteArray, text);
  QFETCH(int, n);
  QFETCH(QString, expected);
  QCOMPARE(qOrvexCLIProgressBar::getLastNLines(text, n, 5000), expected);
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBarTest::errorsOpenTheDetails()
{
  qOrvexCLIProgressBar bar;
  auto node = makeNode();
  node->SetOutputText("some output");
  bar.setCommandLineModuleNode(node);

  // A status with errors is not enough to open the details; some error text must be there as well.
  // The output text set above does not count.
  node->SetStatus(vtkKivoCommandLineModuleNode::CompletedWithErrors);
  QVERIFY2(details(bar)->isHidden(), "no error text: closed");

  // The angle brackets test escaping: taken as markup, the word between them would vanish from the
  // plain text compared below.
  node->SetErrorText("Threshold failed: <input> missing");
  QVERIFY(!details(bar)->isHidden());
  // Details opened by an error get 5 lines of fixed height, against the 15 that expandedDetails
  // expects after a click.
  QCOMPARE(details(bar)->maximumHeight(), 5 * lineSpacing(details(bar)));
  QCOMPARE(details(bar)->minimumHeight(), 5 * lineSpacing(details(bar)));
  // Only the error text, in red; the output shows only once the details are asked for.
  QCOMPARE(details(bar)->toPlainText(), QString("Threshold failed: <input> missing"));
  QVERIFY(allRed(details(bar)));
  // The bar opened the details by itself, so the button stays unchecked and still stands for the
  // user's own choice.
  QVERIFY(!expandButton(bar)->isChecked());
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBarTest::expandedDetails()
{
  qOrvexCLIProgressBar bar;
  bar.resize(400, 300);
  bar.show();
  // The bar has to be on screen here, because the check clicks the button, uses isVisible and
  // depends on a real scroll range.
  QVERIFY(QTest::qWaitForWindowExposed(&bar));
  auto node = makeNode();
  QByteArray output;
  // Sixty lines are far more than the 15 visible ones, so the view must scroll, and the first line
  // proves that the output was not shortened to its tail.
  for (int i = 1; i <= 60; ++i)
  {
    output += "line " + QByteArray::number(i) + "\n";
  }
  output += "<b>x</b>";
  node->SetOutputText(output.toStdString());
  node->SetErrorText("warning: & more");
  node->SetStatus(vtkKivoCommandLineModuleNode::Completed);
  bar.setCommandLineModuleNode(node);
  // There is error text, but the status is plain completed, so the details wait for the user.
  QVERIFY(details(bar)->isHidden());

  QTest::mouseClick(expandButton(bar), Qt::LeftButton);
  QVERIFY(expandButton(bar)->isChecked());
  QTextBrowser* browser = details(bar);
  QVERIFY(browser->isVisible());
  QCOMPARE(browser->maximumHeight(), 15 * lineSpacing(browser));
  const QString text = browser->toPlainText();
  // Completed: the whole output, escaped, then the rule, then the error text in red.
  QVERIFY2(text.startsWith("line 1\n"), qPrintable(text.left(40)));
  QVERIFY2(text.contains("line 60\n<b>x</b>"), qPrintable(text.right(60)));
  QVERIFY2(text.endsWith("warning: & more"), qPrintable(text.right(60)));
  QTextBlock errorBlock = browser->document()->lastBlock();
  QCOMPARE(errorBlock.text(), QString("warning: & more"));
  QCOMPARE(errorBlock.begin().fragment().charFormat().foreground().color(), QColor("#FF0000"));
  // The rule between the two texts is no character and cannot be found in the plain text. It is
  // stored as a property of a block's format, so the blocks are searched for it.
  bool ruled = false;
  for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
  {
    ruled =
      ruled || block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
  }
  QVERIFY2(ruled, "a horizontal rule between output and errors");
  // Scrolled to the end.
  QScrollBar* scrollBar = browser->verticalScrollBar();
  // The range of the scroll bar may settle only once events are handled, so both conditions are
  // retried instead of checked once.
  QTRY_VERIFY(scrollBar->maximum() > 0);
  QTRY_COMPARE(scrollBar->value(), scrollBar->maximum());

  // Closing the details hides them.
  QTest::mouseClick(expandButton(bar), Qt::LeftButton);
  QVERIFY(details(bar)->isHidden());
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBarTest::detailsRefreshAtMostEveryThreeSeconds()
{
  qOrvexCLIProgressBar bar;
  auto node = makeNode();
  // The details are asked for before there is a node, so they are already open when the run
  // starts.
  expandButton(bar)->setChecked(true);
  bar.setCommandLineModuleNode(node);
  information(node)->Progress = 0.1f;
  node->SetOutputText("first");
  // The change to running rebuilds the details at once, and the three seconds without a further
  // rebuild are counted from about here.
  node->SetStatus(vtkKivoCommandLineModuleNode::Running);
  QCOMPARE(details(bar)->toPlainText(), QString("first"));
  QCOMPARE(child<QProgressBar>(bar, "ProgressBar")->value(), 10);

  // Within three seconds: the bars move, the details stay.
  information(node)->Progress = 0.6f;
  // This call notifies the bar, which takes over the progress of 0.6 but leaves the old text
  // standing.
  node->SetOutputText("second");
  QCOMPARE(child<QProgressBar>(bar, "ProgressBar")->value(), 60);
  QCOMPARE(details(bar)->toPlainText(), QString("first"));

  // Later refreshes of the running node rebuild them again.
  QTRY_VERIFY_WITH_TIMEOUT((node->Modified(), details(bar)->toPlainText() == QString("second")),
                           10000);

  // Once the run is over every refresh rebuilds them.
  node->SetOutputText("third", false);
  node->SetStatus(vtkKivoCommandLineModuleNode::Completed);
  QCOMPARE(details(bar)->toPlainText(), QString("third"));
  // Comes right after the previous rebuild and must still show at once, which proves the throttle
  // applies only while the node runs.
  node->SetOutputText("fourth");
  QCOMPARE(details(bar)->toPlainText(), QString("fourth"));
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBarTest::continuousOutputFollowsTheDetails()
{
  // Both nodes are created outside the inner block so that they outlive the bar and can be
  // examined after it is gone.
  auto a = makeNode("A");
  auto b = makeNode("B");
  {
    qOrvexCLIProgressBar bar;
    bar.setCommandLineModuleNode(a);
    QVERIFY(!a->IsContinuousOutputUpdate());
    expandButton(bar)->setChecked(true);
    QVERIFY(a->IsContinuousOutputUpdate());
    expandButton(bar)->setChecked(false);
    QVERIFY(!a->IsContinuousOutputUpdate());

    // With the details open, changing the node has to switch the old one off and the new one on;
    // otherwise a node no longer shown would keep updating its output.
    expandButton(bar)->setChecked(true);
    bar.setCommandLineModuleNode(b);
    QVERIFY(!a->IsContinuousOutputUpdate());
    QVERIFY(b->IsContinuousOutputUpdate());
    bar.setCommandLineModuleNode(nullptr);
    QVERIFY(!b->IsContinuousOutputUpdate());
    // Details asked for without a node: nothing to start, nothing to end later.
    expandButton(bar)->setChecked(false);
    // The open details are remembered without a node, so the node set next starts its continuous
    // output without another click.
    expandButton(bar)->setChecked(true);
    bar.setCommandLineModuleNode(a);
    QVERIFY(a->IsContinuousOutputUpdate());
  }
  // The bar going away ends what it started.
  QVERIFY(!a->IsContinuousOutputUpdate());
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBarTest::deletedNodeShowsNone()
{
  // The bar held its node by a plain pointer and used it after the node was deleted.
  qOrvexCLIProgressBar bar;
  bar.setNameVisibility(qOrvexCLIProgressBar::AlwaysVisible);
  expandButton(bar)->setChecked(true);
  auto node = makeNode("Doomed");
  information(node)->Progress = 0.5f;
  node->SetStatus(vtkKivoCommandLineModuleNode::Running);
  bar.setCommandLineModuleNode(node);
  QCOMPARE(child<QLabel>(bar, "StatusLabel")->text(), QString("Running"));

  // Starts only after the setup, so it records just what the deletion and the steps after it
  // produce.
  WarningRecorder recorder;
  // This drops the only reference held here. The node goes away only if the bar keeps no counting
  // reference of its own, and the bar must then clear itself without being told by a setter.
  node = nullptr;
  QVERIFY(!bar.commandLineModuleNode());
  QCOMPARE(child<QLabel>(bar, "StatusLabel")->text(), QString());
  QCOMPARE(child<QProgressBar>(bar, "ProgressBar")->maximum(), 0);
  QVERIFY(child<QProgressBar>(bar, "ProgressBar")->isHidden());
  QVERIFY(child<QProgressBar>(bar, "StageProgressBar")->isHidden());

  // The bar goes on: rules, details and a new node.
  bar.setProgressVisibility(qOrvexCLIProgressBar::AlwaysVisible);
  // Closing the details normally ends the continuous output of the node. Here that node is gone,
  // so the bar must not reach for it.
  expandButton(bar)->setChecked(false);
  auto next = makeNode("Next");
  bar.setCommandLineModuleNode(next);
  QCOMPARE(child<QLabel>(bar, "StatusLabel")->text(), QString("Idle"));
  QCOMPARE(child<QLabel>(bar, "NameLabel")->text(), QString("Next"));
  QVERIFY2(recorder.Seen.isEmpty(), qPrintable(recorder.Seen.join("\n")));
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBarTest::picture()
{
  qOrvexCLIProgressBar bar;
  bar.setNameVisibility(qOrvexCLIProgressBar::AlwaysVisible);
  bar.resize(480, 360);
  auto node = makeNode("Threshold run");
  QByteArray output;
  for (int i = 1; i <= 40; ++i)
  {
    output += "Thresholding slice " + QByteArray::number(i) + " of 64\n";
  }
  node->SetOutputText(output.toStdString());
  node->SetErrorText("warning: slice 12 has no voxel above the threshold");
  information(node)->Progress = 0.625f;
  information(node)->StageProgress = 0.4f;
  information(node)->ElapsedTime = 12.34;
  setMessage(node, "Thresholding slice 40");
  node->SetStatus(vtkKivoCommandLineModuleNode::Running);
  bar.setCommandLineModuleNode(node);
  expandButton(bar)->setChecked(true);
  bar.show();
  QVERIFY(QTest::qWaitForWindowExposed(&bar));
  QCOMPARE(child<QLabel>(bar, "StatusLabel")->text(), QString("Running (12.3s)"));
  // Both sides are read again on each attempt, as the range of the scroll bar may still change
  // while the layout settles.
  QTRY_COMPARE(details(bar)->verticalScrollBar()->value(),
               details(bar)->verticalScrollBar()->maximum());
  // The picture is written to the current working directory, so the check fails if that cannot be
  // written to.
  QVERIFY(bar.grab().save("qOrvexCLIProgressBarRunning.png"));
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBarTest::realRuns()
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  QVERIFY(application);
  vtkKivoScene* scene = application->kivoScene();
  vtkOrvexApplicationLogic* applicationLogic = application->applicationLogic();
  // Runs are queued for the processing thread. Without it the waits below would only end by their
  // timeouts.
  QVERIFY(applicationLogic && applicationLogic->IsProcessingThreadRunning());
  applicationLogic->SetTemporaryPath(this->Temporary.path().toUtf8());

  QFile xml(TESTTHRESHOLD_XML);
  QVERIFY(xml.open(QIODevice::ReadOnly));
  ModuleDescription description;
  // Parse returns 0 on success and fills the description. The type and the program to run are set
  // by hand afterwards, before the logic takes the description as its default.
  QCOMPARE(ModuleDescriptionParser().Parse(xml.readAll().toStdString(), description), 0);
  description.SetType("CommandLineModule");
  description.SetTarget(TESTTHRESHOLD_PROGRAM);
  auto logic = vtkSmartPointer<vtkOrvexCLIModuleLogic>::New();
  logic->SetDefaultModuleDescription(description);
  logic->SetKivoApplicationLogic(applicationLogic);
  logic->SetKivoScene(scene);

  vtkNew<vtkKivoScalarVolumeNode> input;
  vtkNew<vtkImageData> image;
  // Four slices keep the run short while still giving several steps of progress.
  image->SetDimensions(4, 4, 4);
  image->AllocateScalars(VTK_SHORT, 1);
  input->SetAndObserveImageData(image);
  scene->AddNode(input);
  vtkNew<vtkKivoScalarVolumeNode> output;
  scene->AddNode(output);
  vtkKivoCommandLineModuleNode* node = logic->CreateNodeInScene();
  node->SetParameterAsNode("inputVolume", input);
  node->SetParameterAsNode("outputVolume", output);
  node->SetParameterAsDouble("sliceDelay", 0.2);
  // Asks the module to write to its error output and still finish normally, so the first run
  // covers error text together with a plain completed status.
  node->SetParameterAsString("failure", "standard error");

  qOrvexCLIProgressBar bar;
  bar.resize(400, 300);
  bar.show();
  QVERIFY(QTest::qWaitForWindowExposed(&bar));
  // Set before Apply, so the bar follows the run from its start and the connection below sees the
  // values in between.
  bar.setCommandLineModuleNode(node);
  auto* progressBar = child<QProgressBar>(bar, "ProgressBar");
  QList<int> values;
  QObject::connect(progressBar, &QProgressBar::valueChanged,
                   [&values](int value) { values.append(value); });
  auto* statusLabel = child<QLabel>(bar, "StatusLabel");
  // Returns before the run has ended; the waiting macro below handles events, which is how the
  // updates reach the bar.
  logic->Apply(node, true);
  // The node's events reach the bar on the GUI thread, after the run set the status.
  QTRY_VERIFY_WITH_TIMEOUT(statusLabel->text().startsWith("Completed ("), 30000);
  QCOMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Completed));

  // Progress went through the slices and ended full.
  QVERIFY2(std::any_of(values.begin(), values.end(), [](int v) { return v > 0 && v < 100; }),
           qPrintable(QString("values: %1").arg(values.size())));
  QCOMPARE(progressBar->maximum(), 100);
  QCOMPARE(progressBar->value(), 100);
  QVERIFY(!progressBar->isHidden());
  QVERIFY(child<QProgressBar>(bar, "StageProgressBar")->isHidden());
  QVERIFY2(statusLabel->text().endsWith("s)"), qPrintable(statusLabel->text()));
  // Completed: the module's error output shows when the user opens the details.
  QVERIFY(details(bar)->isHidden());
  QTest::mouseClick(expandButton(bar), Qt::LeftButton);
  QVERIFY(!details(bar)->isHidden());
  QVERIFY2(details(bar)->toPlainText().contains("TestThreshold: asked to write to standard error"),
           qPrintable(details(bar)->toPlainText()));
  QTest::mouseClick(expandButton(bar), Qt::LeftButton);
  QVERIFY(details(bar)->isHidden());

  // A module that fails opens the details by itself with the error in red.
  node->SetParameterAsString("failure", "exit 3");
  logic->Apply(node, true);
  QTRY_VERIFY_WITH_TIMEOUT(statusLabel->text().startsWith("Completed with errors"), 30000);
  QCOMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::CompletedWithErrors));
  QVERIFY(!details(bar)->isHidden());
  QVERIFY(!details(bar)->toPlainText().isEmpty());
  // White space at both ends is ignored, since only the text itself has to match. An exact match
  // also proves that the module's normal output is not mixed in.
  QCOMPARE(details(bar)->toPlainText().trimmed(),
           QString::fromStdString(node->GetErrorText()).trimmed());
  QVERIFY(allRed(details(bar)));
  // The scene's removal must make the bar forget its node. The plain pointer is not used after
  // this.
  scene->RemoveNode(node);
  QVERIFY(!bar.commandLineModuleNode());
}

//----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // Created before the application and so destroyed after it, which keeps the directory in place
  // for as long as the application lives.
  QTemporaryDir home;
  // The environment and the attribute have to be set before the application object is built, so
  // that its constructor can already find them.
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexCoreApplication application(argc, argv);
  qOrvexCLIProgressBarTest test;
  // The result is 0 when every check passed, so it serves directly as the exit code.
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexCLIProgressBarTest.moc"
