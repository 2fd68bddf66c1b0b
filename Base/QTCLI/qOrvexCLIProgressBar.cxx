/*
 * Shows the state of one command-line module node: its status with elapsed time, an overall and a
 * stage progress bar, and the run's output and errors. setCommandLineModuleNode() moves the
 * observers to a node; each ModifiedEvent then ends in updateUiFromCommandLineModuleNode(), which
 * sets visibility first and the contents after. Rebuilding the details is the costly step, so it
 * is limited in rate while a run goes on. Continuous output is asked of the node only while the
 * details button is down, and is ended when the node is replaced, the button comes up or the bar
 * goes.
 */
#include "qOrvexCLIProgressBar.h"

#include "ModuleDescription.h"
#include "ModuleProcessInformation.h"
#include "vtkKivoCommandLineModuleNode.h"

#include <ctkExpandButton.h>

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <vtkCommand.h>
#include <vtkWeakPointer.h>

#include <cmath>
#include <cstring>

namespace
{
/// At most one rebuild of the details per this many milliseconds while a run goes on.
constexpr qint64 DetailsRefreshInterval = 3001;

/// A fraction of the shared progress record as a percentage, computed in the record's single
/// precision (0.42 shows 42). The record is written by the module itself, so values outside
/// 0..1, or not a number, must not reach the int conversion.
int percent(float fraction)
{
  // NaN and both infinities give 0. A finite fraction may still overflow to infinity in the
  // multiplication below, which qBound() then brings back into range.
  if (!std::isfinite(fraction))
  {
    return 0;
  }
  // The cast truncates, so precision matters: 0.42f * 100.0f rounds to 42, while the same float
  // widened to double gives a little less than 42 and would show 41. Values outside are clamped:
  // -0.5 gives 0 and 1.7 gives 100.
  return static_cast<int>(qBound(0.0f, fraction * 100.0f, 100.0f));
}
} // namespace

//----------------------------------------------------------------------------
class qOrvexCLIProgressBarPrivate
{
  Q_DECLARE_PUBLIC(qOrvexCLIProgressBar);

protected:
  qOrvexCLIProgressBar* const q_ptr;

public:
  explicit qOrvexCLIProgressBarPrivate(qOrvexCLIProgressBar& object);
  void init();
  // Judges by the held node, not by the object an update is called with, so CommandLineModuleNode
  // has to be set before the update.
  bool isVisible(qOrvexCLIProgressBar::Visibility visibility) const;
  /// Status text, bars and details of node \a node (not null).
  void updateFromNode(vtkKivoCommandLineModuleNode* node);
  void updateDetails(vtkKivoCommandLineModuleNode* node, int status);
  /// Ends the continuous output the details asked of the held node.
  void endContinuousOutput();

  QGridLayout* GridLayout = nullptr;
  QLabel* NameLabel = nullptr;
  QLabel* StatusLabelLabel = nullptr;
  QLabel* StatusLabel = nullptr;
  ctkExpandButton* DetailsTextExpandButton = nullptr;
  QTextBrowser* DetailsTextBrowser = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QProgressBar* StageProgressBar = nullptr;

  // Started at the end of each rebuild of the details; invalid before the first one and again once
  // the bar has no node.
  QElapsedTimer DetailsRefreshTimer;
  /// The details were rebuilt and the user has not scrolled since: the view stays at the end
  /// when its document is laid out again (it is laid out only once shown).
  bool DetailsAtEnd = false;
  /// Weak: nothing tells the bar that its node goes but the node's own deletion event.
  vtkWeakPointer<vtkKivoCommandLineModuleNode> CommandLineModuleNode;

  qOrvexCLIProgressBar::Visibility NameVisibility = qOrvexCLIProgressBar::AlwaysHidden;
  qOrvexCLIProgressBar::Visibility StatusVisibility = qOrvexCLIProgressBar::AlwaysVisible;
  qOrvexCLIProgressBar::Visibility ProgressVisibility =
    qOrvexCLIProgressBar::VisibleAfterCompletion;
  // Const, without a setter: the stage bar shows only while the node is busy.
  const qOrvexCLIProgressBar::Visibility StageProgressVisibility =
    qOrvexCLIProgressBar::HiddenWhenIdle;
};

//----------------------------------------------------------------------------
qOrvexCLIProgressBarPrivate::qOrvexCLIProgressBarPrivate(qOrvexCLIProgressBar& object)
  : q_ptr(&object)
{
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBarPrivate::init()
{
  Q_Q(qOrvexCLIProgressBar);

  // The layout and the widgets are children of the bar, so Qt deletes them with it, but only after
  // the private part is gone.
  this->GridLayout = new QGridLayout(q);
  this->GridLayout->setObjectName("gridLayout");
  this->GridLayout->setContentsMargins(0, 0, 0, 0);

  this->NameLabel = new QLabel(q);
  this->NameLabel->setObjectName("NameLabel");
  this->GridLayout->addWidget(this->NameLabel, 1, 0, 1, 1);

  this->StatusLabelLabel = new QLabel(q);
  this->StatusLabelLabel->setObjectName("StatusLabelLabel");
  this->StatusLabelLabel->setText(qOrvexCLIProgressBar::tr("Status:"));
  this->StatusLabelLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  this->StatusLabelLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  this->GridLayout->addWidget(this->StatusLabelLabel, 1, 0, 1, 1);

  this->StatusLabel = new QLabel(q);
  this->StatusLabel->setObjectName("StatusLabel");
  this->GridLayout->addWidget(this->StatusLabel, 1, 1, 1, 1);

  this->DetailsTextExpandButton = new ctkExpandButton(q);
  this->DetailsTextExpandButton->setObjectName("DetailsTextExpandButton");
  this->DetailsTextExpandButton->setToolTip(qOrvexCLIProgressBar::tr("Show details"));
  this->DetailsTextExpandButton->setOrientation(Qt::Vertical);
  this->GridLayout->addWidget(this->DetailsTextExpandButton, 1, 2, 1, 1);
  // The button's checked state is the only record of whether the details are expanded;
  // updateDetails() and endContinuousOutput() read it back from there.
  QObject::connect(this->DetailsTextExpandButton, SIGNAL(toggled(bool)), q,
                   SLOT(showDetails(bool)));

  this->DetailsTextBrowser = new QTextBrowser(q);
  this->DetailsTextBrowser->setObjectName("DetailsTextBrowser");
  this->DetailsTextBrowser->setVisible(false);
  this->GridLayout->addWidget(this->DetailsTextBrowser, 2, 0, 1, 3);
  QScrollBar* scrollBar = this->DetailsTextBrowser->verticalScrollBar();
  // The range changes when the document is laid out, which may come after updateDetails() has set
  // the position; the handler then moves on to the new end.
  QObject::connect(scrollBar, &QScrollBar::rangeChanged, q,
                   [this, scrollBar](int, int maximum)
                   {
                     if (this->DetailsAtEnd)
                     {
                       scrollBar->setValue(maximum);
                     }
                   });
  // actionTriggered comes from the user's own moves, such as dragging the slider, and not from
  // setValue(), so the bar's own scrolling to the end does not clear the flag.
  QObject::connect(scrollBar, &QScrollBar::actionTriggered, q,
                   [this](int) { this->DetailsAtEnd = false; });

  this->ProgressBar = new QProgressBar(q);
  this->ProgressBar->setObjectName("ProgressBar");
  // The minimum stays at Qt's default of 0, so setting the maximum to 0 later turns the bar into a
  // busy indicator.
  this->ProgressBar->setMaximum(100);
  this->ProgressBar->setValue(0);
  this->GridLayout->addWidget(this->ProgressBar, 3, 0, 1, 3);

  this->StageProgressBar = new QProgressBar(q);
  this->StageProgressBar->setObjectName("StageProgressBar");
  this->StageProgressBar->setMaximum(100);
  this->StageProgressBar->setValue(0);
  this->GridLayout->addWidget(this->StageProgressBar, 4, 0, 1, 3);

  // No node is held yet, so this brings the widgets into their empty state.
  q->updateUiFromCommandLineModuleNode(this->CommandLineModuleNode);
}

//----------------------------------------------------------------------------
bool qOrvexCLIProgressBarPrivate::isVisible(qOrvexCLIProgressBar::Visibility visibility) const
{
  vtkKivoCommandLineModuleNode* node = this->CommandLineModuleNode;
  switch (visibility)
  {
    case qOrvexCLIProgressBar::AlwaysHidden:
      return false;
    case qOrvexCLIProgressBar::AlwaysVisible:
      return true;
    case qOrvexCLIProgressBar::HiddenWhenIdle:
      return node && node->IsBusy();
    case qOrvexCLIProgressBar::VisibleAfterCompletion:
    {
      if (!node)
      {
        return false;
      }
      const int status = node->GetStatus();
      // A finished run keeps the part visible, with or without errors; a cancelled one does so
      // only as long as the node still counts as busy.
      return node->IsBusy() || status == vtkKivoCommandLineModuleNode::Completed ||
             status == vtkKivoCommandLineModuleNode::CompletedWithErrors;
    }
  }
  // Reached for a value that has no case above, which counts as visible.
  return true;
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBarPrivate::updateFromNode(vtkKivoCommandLineModuleNode* node)
{
  const QString statusText = QString::fromUtf8(node->GetDisplayableStatusString());
  this->StatusLabel->setText(statusText);
  // A node may have no name; the null pointer is replaced by an empty text.
  this->NameLabel->setText(QString::fromUtf8(node->GetName() ? node->GetName() : ""));

  const ModuleProcessInformation* information =
    node->GetModuleDescription().GetProcessInformation();
  // With the status text "Running" and 12.34 seconds this reads "Running (12.3s)". It replaces the
  // plain status only where the elapsed time is not 0.
  const QString withElapsedTime =
    qOrvexCLIProgressBar::tr("%1 (%2s)").arg(statusText).arg(information->ElapsedTime, 0, 'f', 1);
  const int status = node->GetStatus();
  switch (status)
  {
    case vtkKivoCommandLineModuleNode::Scheduled:
    case vtkKivoCommandLineModuleNode::Cancelled:
      this->ProgressBar->setMaximum(0);
      break;
    case vtkKivoCommandLineModuleNode::Running:
    {
      // A run that has not told its progress yet shows Qt's busy indicator, not 0 %.
      this->ProgressBar->setMaximum(information->Progress != 0.0f ? 100 : 0);
      // Without progress told the value is 0 and fits the maximum of 0; a told 0.42 shows as 42 of
      // 100.
      this->ProgressBar->setValue(percent(information->Progress));
      if (information->ElapsedTime != 0.0)
      {
        this->StatusLabel->setText(withElapsedTime);
      }
      // The record is written by the run while we read it: never read past its end.
      const char* message = information->ProgressMessage;
      // For a buffer of 10 bytes at most 9 are looked at; a terminator found earlier ends the
      // message sooner.
      const int length =
        static_cast<int>(qstrnlen(message, sizeof(information->ProgressMessage) - 1));
      this->StageProgressBar->setMaximum(100);
      // The stage's message takes the place of the percentage text. Its measured length is passed
      // along, so the conversion does not look for a terminator again.
      this->StageProgressBar->setFormat(QString::fromUtf8(message, length));
      this->StageProgressBar->setValue(percent(information->StageProgress));
      break;
    }
    case vtkKivoCommandLineModuleNode::Completed:
    case vtkKivoCommandLineModuleNode::CompletedWithErrors:
      if (information->ElapsedTime != 0.0)
      {
        this->StatusLabel->setText(withElapsedTime);
      }
      // Set before the value, since the running state may have left the maximum at 0. The bar ends
      // full whatever progress the run told last, also after errors.
      this->ProgressBar->setMaximum(100);
      this->ProgressBar->setValue(100);
      break;
    default:
      break;
  }
  // The status read above is passed on, so that bars and details are decided by the same state.
  this->updateDetails(node, status);
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBarPrivate::updateDetails(vtkKivoCommandLineModuleNode* node, int status)
{
  // Needed before the decision to show: after a run that completed with errors, a non-empty error
  // text opens the details even with the button up.
  const QByteArray errorText = QByteArray::fromStdString(node->GetErrorText());
  const bool expanded = this->DetailsTextExpandButton->isChecked();
  const bool show = expanded || (status == vtkKivoCommandLineModuleNode::CompletedWithErrors &&
                                 !errorText.isEmpty());
  this->DetailsTextBrowser->setVisible(show);
  if (!show)
  {
    return;
  }
  const bool running = status == vtkKivoCommandLineModuleNode::Running;
  // Only a running node is held back; once the run has ended, each update rebuilds visible
  // details, so the last output is not missed. 1000 ms after a rebuild this returns, 3001 ms after
  // it the next one goes through. The test stands before the output is fetched.
  if (running && this->DetailsRefreshTimer.isValid() &&
      this->DetailsRefreshTimer.elapsed() < DetailsRefreshInterval)
  {
    return;
  }

  // With the button up only the errors are shown, so the output is not fetched.
  const QByteArray outputText =
    expanded ? QByteArray::fromStdString(node->GetOutputText()) : QByteArray();
  // Equal minimum and maximum heights fix the size of the view: 15 lines when expanded, 5 when
  // only errors opened it. With a line spacing of 16 pixels that is 240 or 80 pixels.
  const int lines = expanded ? 15 : 5;
  const int lineSpacing =
    QFontMetrics(this->DetailsTextBrowser->document()->defaultFont()).lineSpacing();
  this->DetailsTextBrowser->setMinimumHeight(lines * lineSpacing);
  this->DetailsTextBrowser->setMaximumHeight(lines * lineSpacing);

  // Only a tail is escaped while running: a chatty module must not stall the interface.
  QString html = "<pre>";
  if (!outputText.isEmpty())
  {
    const QString output = running ? qOrvexCLIProgressBar::getLastNLines(outputText, 30, 5000)
                                   : QString::fromUtf8(outputText);
    // The module's text goes into HTML, so angle brackets and ampersands are escaped to show as
    // printed instead of acting as markup.
    html += output.toHtmlEscaped();
  }
  if (!errorText.isEmpty())
  {
    // The dividing line is drawn only when there is output above the errors.
    if (!outputText.isEmpty())
    {
      html += "<hr/>";
    }
    const QString error = running ? qOrvexCLIProgressBar::getLastNLines(errorText, 10, 5000)
                                  : QString::fromUtf8(errorText);
    html += "<span style = \"color:#FF0000;\">" + error.toHtmlEscaped() + "</span>";
  }
  html += "</pre>";
  this->DetailsTextBrowser->setHtml(html);
  // The view brings its cursor into sight once shown: keep the cursor at the end too.
  this->DetailsTextBrowser->moveCursor(QTextCursor::End);
  QScrollBar* scrollBar = this->DetailsTextBrowser->verticalScrollBar();
  // Covers a layout that is already done; a later one is followed by the rangeChanged handler, for
  // which the flag is set next.
  scrollBar->setValue(scrollBar->maximum());
  this->DetailsAtEnd = true;
  // Restarted after the work, so the interval counts from the end of a rebuild and not from its
  // start.
  this->DetailsRefreshTimer.start();
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBarPrivate::endContinuousOutput()
{
  // Relies on the field still holding the old node and on the button still being down, so it has
  // to run before a new node is assigned.
  if (this->CommandLineModuleNode && this->DetailsTextExpandButton->isChecked())
  {
    this->CommandLineModuleNode->EndContinuousOutputUpdate();
  }
}

//----------------------------------------------------------------------------
qOrvexCLIProgressBar::qOrvexCLIProgressBar(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexCLIProgressBarPrivate(*this))
{
  Q_D(qOrvexCLIProgressBar);
  d->init();
}

//----------------------------------------------------------------------------
qOrvexCLIProgressBar::~qOrvexCLIProgressBar()
{
  Q_D(qOrvexCLIProgressBar);
  // A node outliving the bar must not go on producing output for details nobody sees.
  d->endContinuousOutput();
  // The private part goes before the children: their signals must not reach it.
  d->DetailsTextBrowser->verticalScrollBar()->disconnect(this);
}

//----------------------------------------------------------------------------
vtkKivoCommandLineModuleNode* qOrvexCLIProgressBar::commandLineModuleNode() const
{
  Q_D(const qOrvexCLIProgressBar);
  return d->CommandLineModuleNode;
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBar::setCommandLineModuleNode(vtkKivoCommandLineModuleNode* node)
{
  Q_D(qOrvexCLIProgressBar);
  // Without this return, setting the same node again would end and restart its continuous output
  // and refresh the widgets for nothing.
  if (node == d->CommandLineModuleNode.GetPointer())
  {
    return;
  }
  // Both reconnects take the old node from the field to drop its observers, so they come before
  // the assignment below.
  this->qvtkReconnect(d->CommandLineModuleNode, node, vtkCommand::ModifiedEvent,
                      SLOT(updateUiFromCommandLineModuleNode(vtkObject*)));
  this->qvtkReconnect(d->CommandLineModuleNode, node, vtkCommand::DeleteEvent,
                      SLOT(onCommandLineModuleNodeDeleted()));
  d->endContinuousOutput();
  d->CommandLineModuleNode = node;
  // With the button down the new node takes over the continuous output at once; otherwise
  // showDetails() asks for it later.
  if (node && d->DetailsTextExpandButton->isChecked())
  {
    node->StartContinuousOutputUpdate();
  }
  this->updateUiFromCommandLineModuleNode(node);
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBar::onCommandLineModuleNodeDeleted()
{
  Q_D(qOrvexCLIProgressBar);
  // Weak references let go only after the deletion observers ran.
  d->CommandLineModuleNode = nullptr;
  // The node is not asked to end its continuous output: the field is already null and the node is
  // going away.
  this->updateUiFromCommandLineModuleNode(nullptr);
}

//----------------------------------------------------------------------------
qOrvexCLIProgressBar::Visibility qOrvexCLIProgressBar::nameVisibility() const
{
  Q_D(const qOrvexCLIProgressBar);
  return d->NameVisibility;
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBar::setNameVisibility(qOrvexCLIProgressBar::Visibility visibility)
{
  Q_D(qOrvexCLIProgressBar);
  if (visibility == d->NameVisibility)
  {
    return;
  }
  d->NameVisibility = visibility;
  // Visibility is worked out only during an update, so a changed setting needs one to take effect.
  this->updateUiFromCommandLineModuleNode(d->CommandLineModuleNode);
}

//----------------------------------------------------------------------------
qOrvexCLIProgressBar::Visibility qOrvexCLIProgressBar::statusVisibility() const
{
  Q_D(const qOrvexCLIProgressBar);
  return d->StatusVisibility;
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBar::setStatusVisibility(qOrvexCLIProgressBar::Visibility visibility)
{
  Q_D(qOrvexCLIProgressBar);
  if (visibility == d->StatusVisibility)
  {
    return;
  }
  d->StatusVisibility = visibility;
  this->updateUiFromCommandLineModuleNode(d->CommandLineModuleNode);
}

//----------------------------------------------------------------------------
qOrvexCLIProgressBar::Visibility qOrvexCLIProgressBar::progressVisibility() const
{
  Q_D(const qOrvexCLIProgressBar);
  return d->ProgressVisibility;
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBar::setProgressVisibility(qOrvexCLIProgressBar::Visibility visibility)
{
  Q_D(qOrvexCLIProgressBar);
  if (visibility == d->ProgressVisibility)
  {
    return;
  }
  d->ProgressVisibility = visibility;
  // The stage bar does not follow this setting; it has its own fixed one.
  this->updateUiFromCommandLineModuleNode(d->CommandLineModuleNode);
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBar::updateUiFromCommandLineModuleNode(vtkObject* object)
{
  Q_D(qOrvexCLIProgressBar);
  // Null for a null argument and for an object of another class; both lead to the empty state
  // below.
  vtkKivoCommandLineModuleNode* node = vtkKivoCommandLineModuleNode::SafeDownCast(object);

  // Visibility depends on whether a node is held, so it is settled before the early return for
  // null.
  d->NameLabel->setVisible(d->isVisible(d->NameVisibility));
  const bool statusVisible = d->isVisible(d->StatusVisibility);
  d->StatusLabelLabel->setVisible(statusVisible);
  d->StatusLabel->setVisible(statusVisible);
  d->ProgressBar->setVisible(d->isVisible(d->ProgressVisibility));
  d->StageProgressBar->setVisible(d->isVisible(d->StageProgressVisibility));

  if (!node)
  {
    d->StatusLabel->setText(QString());
    d->ProgressBar->setMaximum(0);
    d->StageProgressBar->setMaximum(0);
    // Details the user expanded stay open without a node; details opened only by errors close.
    d->DetailsTextBrowser->setVisible(d->DetailsTextExpandButton->isChecked());
    // An invalid timer lets the next running node's details be built without waiting out the
    // interval.
    d->DetailsRefreshTimer.invalidate();
    return;
  }
  d->updateFromNode(node);
}

//----------------------------------------------------------------------------
void qOrvexCLIProgressBar::showDetails(bool show)
{
  Q_D(qOrvexCLIProgressBar);
  if (d->CommandLineModuleNode)
  {
    // The button already has its new state here, so the node is called directly:
    // endContinuousOutput() tests for a pressed button and would do nothing on release.
    if (show)
    {
      d->CommandLineModuleNode->StartContinuousOutputUpdate();
    }
    else
    {
      d->CommandLineModuleNode->EndContinuousOutputUpdate();
    }
  }
  // Needed without a node too, since the details area then still opens and closes with the button.
  this->updateUiFromCommandLineModuleNode(d->CommandLineModuleNode);
}

//----------------------------------------------------------------------------
QString qOrvexCLIProgressBar::getLastNLines(const QByteArray& text, int n, int maxLength)
{
  // An empty text, or a count of 0 or less, gives an empty result without the leading dots.
  if (n <= 0 || text.isEmpty())
  {
    return QString();
  }
  // A final line end does not start a line; one more line end than lines wanted marks the
  // start of the tail. A line end at the very first byte does not count.
  int hits = 0;
  int tailStart = -1;
  // Searches backwards and stops at the count, so a long text with many line ends is read only
  // near its end. The test of from matters because lastIndexOf() takes -1 as the last byte; a text
  // of one byte starts at -1 and skips the loop.
  for (int from = text.size() - 2; hits < n + 1 && from >= 0;)
  {
    const int found = text.lastIndexOf('\n', from);
    if (found <= 0)
    {
      break;
    }
    ++hits;
    tailStart = found;
    // Steps before the line end just found, so that it is not counted twice.
    from = found - 1;
  }
  if (hits == n + 1)
  {
    QByteArray tail = text.mid(tailStart + 1);
    // With a maxLength of 5000 the tail keeps at most its last 4999 bytes. The limit counts bytes
    // of the UTF-8 text, not characters.
    if (tail.size() > maxLength - 1)
    {
      tail = tail.right(maxLength - 1);
    }
    // The dots mark the cut and come on top of the limit; trimmed() drops white space at both
    // ends, the final line end included.
    return "..." + QString::fromUtf8(tail).trimmed();
  }
  // Few line ends do not mean a short text: a single line of 8000 bytes with a limit of 5000 keeps
  // its last 5000.
  if (text.size() > maxLength)
  {
    return "..." + QString::fromUtf8(text.right(maxLength)).trimmed();
  }
  // Nothing was cut, so the text comes back whole, without dots and untrimmed.
  return QString::fromUtf8(text);
}

#include "moc_qOrvexCLIProgressBar.cpp"
