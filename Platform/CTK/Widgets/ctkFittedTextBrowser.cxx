/*
 * Shows a text in full or cut at its first line break, and reports a height that fits the text at
 * the current width. Setting the text, a link label or the expanded state leads to render(), which
 * builds the HTML; the document's change signal then makes the parent layout ask for the size
 * again. A click on the link flips the expanded state and so takes the same path. The size hints
 * all rest on heightForWidth(), which measures a copy of the document.
 */
#include "ctkFittedTextBrowser.h"

#include <QRegularExpression>
#include <QResizeEvent>
#include <QScopedPointer>
#include <QTextDocument>

#include <cmath>

namespace
{
// Written into the link by render() and compared in onAnchorClicked(), so both must use this same
// string.
const char* ToggleAnchor = "#ctkFittedTextBrowserToggleDetails";
} // namespace

class ctkFittedTextBrowserPrivate
{
  Q_DECLARE_PUBLIC(ctkFittedTextBrowser);

public:
  explicit ctkFittedTextBrowserPrivate(ctkFittedTextBrowser& object)
    : q_ptr(&object)
  {
  }

  /// Shows the collapsible text, short or whole.
  void render();

  ctkFittedTextBrowser* q_ptr;
  QString CollapsibleText;
  QString ShowDetailsText = ctkFittedTextBrowser::tr("Show details.");
  QString HideDetailsText = ctkFittedTextBrowser::tr("Hide details.");
  bool Expanded = false;
};

void ctkFittedTextBrowserPrivate::render()
{
  Q_Q(ctkFittedTextBrowser);
  const QString& text = this->CollapsibleText;
  if (text.isEmpty())
  {
    q->clear();
    return;
  }
  const bool rich = Qt::mightBeRichText(text);
  // The short text ends at the first line break: <br> in rich text, else a newline.
  int breakAt = -1;
  int breakLength = 0;
  if (rich)
  {
    QRegularExpressionMatch match =
      QRegularExpression("<br\\s*/?>", QRegularExpression::CaseInsensitiveOption).match(text);
    if (match.hasMatch())
    {
      breakAt = match.capturedStart();
      breakLength = match.capturedLength();
    }
  }
  // Reached for plain text, and for rich text without a <br> tag.
  if (breakAt < 0)
  {
    breakAt = text.indexOf('\n');
    breakLength = 1;
  }
  // Escaping comes before the newline replacement; the other way round the inserted <br> tags
  // would be escaped and shown as text.
  auto toHtml = [rich](const QString& part)
  { return rich ? part : part.toHtmlEscaped().replace('\n', "<br>"); };
  // No link when nothing follows the break. "One\n" has its break at 3 with length 1, and 3 + 1
  // reaches the size 4, so it is shown whole; "One\nTwo" has size 7 and gets the link.
  if (breakAt < 0 || breakAt + breakLength >= text.size())
  {
    q->setHtml(toHtml(text));
    return;
  }
  // The two-argument arg() fills both places in one pass, so a "%1" inside a label stays as it is.
  const QString link =
    QString(" <a href=\"%1\">%2</a>")
      .arg(ToggleAnchor,
           (this->Expanded ? this->HideDetailsText : this->ShowDetailsText).toHtmlEscaped());
  q->setHtml(this->Expanded ? toHtml(text) + link : toHtml(text.left(breakAt)) + link);
}

ctkFittedTextBrowser::ctkFittedTextBrowser(QWidget* parent)
  : QTextBrowser(parent)
  , d_ptr(new ctkFittedTextBrowserPrivate(*this))
{
  this->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With the Minimum policy the height hint is the least height a layout may give, which matters
  // because there is no vertical scroll bar to reach cut-off text.
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  policy.setHeightForWidth(true);
  this->setSizePolicy(policy);
  connect(this->document(), SIGNAL(contentsChanged()), this, SLOT(onContentsChanged()));
  connect(this, SIGNAL(anchorClicked(QUrl)), this, SLOT(onAnchorClicked(QUrl)));
}

ctkFittedTextBrowser::~ctkFittedTextBrowser() = default;

QString ctkFittedTextBrowser::collapsibleText() const
{
  Q_D(const ctkFittedTextBrowser);
  return d->CollapsibleText;
}

void ctkFittedTextBrowser::setCollapsibleText(const QString& text)
{
  Q_D(ctkFittedTextBrowser);
  d->CollapsibleText = text;
  d->Expanded = false;
  d->render();
}

QString ctkFittedTextBrowser::showDetailsText() const
{
  Q_D(const ctkFittedTextBrowser);
  return d->ShowDetailsText;
}

void ctkFittedTextBrowser::setShowDetailsText(const QString& text)
{
  Q_D(ctkFittedTextBrowser);
  d->ShowDetailsText = text;
  // Without a collapsible text render() would clear the browser, and with it any text set by other
  // means such as setHtml().
  if (!d->CollapsibleText.isEmpty())
  {
    d->render();
  }
}

QString ctkFittedTextBrowser::hideDetailsText() const
{
  Q_D(const ctkFittedTextBrowser);
  return d->HideDetailsText;
}

void ctkFittedTextBrowser::setHideDetailsText(const QString& text)
{
  Q_D(ctkFittedTextBrowser);
  d->HideDetailsText = text;
  if (!d->CollapsibleText.isEmpty())
  {
    d->render();
  }
}

bool ctkFittedTextBrowser::isExpanded() const
{
  Q_D(const ctkFittedTextBrowser);
  return d->Expanded;
}

void ctkFittedTextBrowser::setExpanded(bool expanded)
{
  Q_D(ctkFittedTextBrowser);
  d->Expanded = expanded;
  d->render();
}

void ctkFittedTextBrowser::onAnchorClicked(const QUrl& url)
{
  Q_D(ctkFittedTextBrowser);
  if (url.toString() == ToggleAnchor)
  {
    // Rendering here also stops the browser from following the link.
    this->setExpanded(!d->Expanded);
  }
}

void ctkFittedTextBrowser::onContentsChanged()
{
  this->updateGeometry();
}

bool ctkFittedTextBrowser::hasHeightForWidth() const
{
  return true;
}

int ctkFittedTextBrowser::heightForWidth(int width) const
{
  // Lay out a copy: the shown document follows the current width.
  QScopedPointer<QTextDocument> document(this->document()->clone());
  const int frame = 2 * this->frameWidth();
  // Kept at 1 or more because a text width of -1 tells QTextDocument not to wrap at all.
  document->setTextWidth(qMax(1, width - frame));
  // Rounded up so the last line is not clipped: a document height of 35.2 with a frame width of 1
  // gives 36 + 2 = 38.
  return static_cast<int>(std::ceil(document->size().height())) + frame;
}

QSize ctkFittedTextBrowser::sizeHint() const
{
  QSize hint = QTextBrowser::sizeHint();
  // Uses the real width once there is one, so the height matches the wrapping on screen; a width
  // of 0 or 1 falls back to the hint's.
  hint.setHeight(this->heightForWidth(this->width() > 1 ? this->width() : hint.width()));
  return hint;
}

QSize ctkFittedTextBrowser::minimumSizeHint() const
{
  QSize hint = QTextBrowser::minimumSizeHint();
  hint.setHeight(
    this->heightForWidth(this->width() > 1 ? this->width() : this->sizeHint().width()));
  return hint;
}

void ctkFittedTextBrowser::resizeEvent(QResizeEvent* event)
{
  QTextBrowser::resizeEvent(event);
  // Only a new width changes the wrapping. Reacting to height changes too would request another
  // layout pass for nothing.
  if (event->size().width() != event->oldSize().width())
  {
    this->updateGeometry();
  }
}

#include "moc_ctkFittedTextBrowser.cpp"
