/*
 * Puts a button-like header above the widget's own layout and treats "checked" and "expanded" as
 * one state. A click or setCollapsed() changes the checked state; toggled() then runs onToggled(),
 * which passes the change to the Contents helper and reports it with contentsCollapsed(). The
 * header height is not stored but measured from font, text and style when needed, and the contents
 * margins derived from it keep the child widgets below the header. Setters that can change the
 * header height or the frame width therefore end in updateContentsMargins(), while the alignment
 * setters just repaint.
 */
#include "ctkCollapsibleButton.h"

#include "ctkWidgetsInternals_p.h"

#include <QChildEvent>
#include <QLayout>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStylePainter>

class ctkCollapsibleButtonPrivate
{
  Q_DECLARE_PUBLIC(ctkCollapsibleButton);

public:
  explicit ctkCollapsibleButtonPrivate(ctkCollapsibleButton& object)
    : q_ptr(&object)
  {
  }

  void init();
  int headerHeight() const;
  int frameWidth() const;
  int indicatorSize() const;
  /// Keeps the layout of the contents below the header and inside the frame.
  void updateContentsMargins();

  ctkCollapsibleButton* q_ptr;
  // Holds the collapsed flag and the collapsed height, which starts at 10 pixels.
  ctkCollapsibleContents Contents{ 10 };
  QFrame::Shape FrameShape = QFrame::NoFrame;
  QFrame::Shadow FrameShadow = QFrame::Plain;
  int LineWidth = 1;
  bool Flat = false;
  Qt::Alignment TextAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  Qt::Alignment IndicatorAlignment = Qt::AlignLeft | Qt::AlignVCenter;
};

void ctkCollapsibleButtonPrivate::init()
{
  Q_Q(ctkCollapsibleButton);
  // Must come before setChecked(), which QAbstractButton ignores while the button is not
  // checkable.
  q->setCheckable(true);
  q->setChecked(true);
  q->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Connected after setChecked(true), so the initial state does not run onToggled() and
  // construction emits no contentsCollapsed().
  QObject::connect(q, SIGNAL(toggled(bool)), q, SLOT(onToggled(bool)));
  this->updateContentsMargins();
}

// The arrow's side is two thirds of the font height in integer arithmetic, but at least 8 pixels:
// a font height of 18 gives 12, while 10 gives 6 and is raised to 8.
int ctkCollapsibleButtonPrivate::indicatorSize() const
{
  Q_Q(const ctkCollapsibleButton);
  return qMax(8, q->fontMetrics().height() * 2 / 3);
}

// Lets the style size a push button that holds the text and one arrow, and keeps just the height.
// Margins, size hints, hit testing and painting all take the header height from here, so they
// agree with each other.
int ctkCollapsibleButtonPrivate::headerHeight() const
{
  Q_Q(const ctkCollapsibleButton);
  QStyleOptionButton option;
  option.initFrom(q);
  if (this->Flat)
  {
    option.features |= QStyleOptionButton::Flat;
  }
  const QFontMetrics metrics = q->fontMetrics();
  QSize contents(metrics.horizontalAdvance(q->text()) + this->indicatorSize(),
                 qMax(metrics.height(), this->indicatorSize()));
  return q->style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, q).height();
}

// The room the contents frame takes on each side. updateContentsMargins() reserves it so that
// child widgets do not cover the frame.
int ctkCollapsibleButtonPrivate::frameWidth() const
{
  Q_Q(const ctkCollapsibleButton);
  switch (this->FrameShape)
  {
    case QFrame::NoFrame:
    case QFrame::HLine:
    case QFrame::VLine:
      return 0;
    // The style decides the width of a styled panel; LineWidth is merely passed along in the
    // option.
    case QFrame::StyledPanel:
    {
      QStyleOptionFrame option;
      option.initFrom(q);
      option.frameShape = this->FrameShape;
      option.lineWidth = this->LineWidth;
      return q->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, q);
    }
    // A sunken or raised box is drawn as two lines, one light and one dark, so LineWidth 1 takes 2
    // pixels. This relies on paintEvent() leaving midLineWidth at 0.
    case QFrame::Box:
      return this->FrameShadow == QFrame::Plain ? this->LineWidth : 2 * this->LineWidth;
    default:
      return this->LineWidth;
  }
}

// Must run after any change to font, style, flatness or frame, because the margins are stored
// numbers and do not follow by themselves. With a header of 24 and a frame of 2 the margins become
// 2 left, 26 top, 2 right and 2 bottom.
void ctkCollapsibleButtonPrivate::updateContentsMargins()
{
  Q_Q(ctkCollapsibleButton);
  const int frame = this->frameWidth();
  q->setContentsMargins(frame, this->headerHeight() + frame, frame, frame);
  this->Contents.updateMaximumHeight(q, this->headerHeight());
  // The size hints depend on the same measurements, so the parent layout has to ask for them
  // again.
  q->updateGeometry();
  q->update();
}

ctkCollapsibleButton::ctkCollapsibleButton(QWidget* parent)
  : QAbstractButton(parent)
  , d_ptr(new ctkCollapsibleButtonPrivate(*this))
{
  Q_D(ctkCollapsibleButton);
  d->init();
}

ctkCollapsibleButton::ctkCollapsibleButton(const QString& text, QWidget* parent)
  : ctkCollapsibleButton(parent)
{
  this->setText(text);
}

ctkCollapsibleButton::~ctkCollapsibleButton() = default;

bool ctkCollapsibleButton::collapsed() const
{
  Q_D(const ctkCollapsibleButton);
  return d->Contents.Collapsed;
}

// Goes through the checked state so that code and clicks share one path. Setting the current state
// again does nothing, since toggled() is emitted on changes alone.
void ctkCollapsibleButton::setCollapsed(bool collapsed)
{
  this->setChecked(!collapsed);
}

void ctkCollapsibleButton::onToggled(bool checked)
{
  Q_D(ctkCollapsibleButton);
  const bool collapsed = !checked;
  // When the helper returns false the method stops here, without a repaint or a signal.
  if (!d->Contents.setCollapsed(this, collapsed, d->headerHeight()))
  {
    return;
  }
  this->update();
  emit contentsCollapsed(collapsed);
}

int ctkCollapsibleButton::collapsedHeight() const
{
  Q_D(const ctkCollapsibleButton);
  return d->Contents.CollapsedHeight;
}

// The header height goes along because the collapsed widget's total height is header plus
// collapsed height.
void ctkCollapsibleButton::setCollapsedHeight(int height)
{
  Q_D(ctkCollapsibleButton);
  d->Contents.setCollapsedHeight(this, height, d->headerHeight());
}

QFrame::Shape ctkCollapsibleButton::contentsFrameShape() const
{
  Q_D(const ctkCollapsibleButton);
  return d->FrameShape;
}

void ctkCollapsibleButton::setContentsFrameShape(QFrame::Shape shape)
{
  Q_D(ctkCollapsibleButton);
  d->FrameShape = shape;
  d->updateContentsMargins();
}

QFrame::Shadow ctkCollapsibleButton::contentsFrameShadow() const
{
  Q_D(const ctkCollapsibleButton);
  return d->FrameShadow;
}

void ctkCollapsibleButton::setContentsFrameShadow(QFrame::Shadow shadow)
{
  Q_D(ctkCollapsibleButton);
  d->FrameShadow = shadow;
  d->updateContentsMargins();
}

int ctkCollapsibleButton::contentsLineWidth() const
{
  Q_D(const ctkCollapsibleButton);
  return d->LineWidth;
}

void ctkCollapsibleButton::setContentsLineWidth(int width)
{
  Q_D(ctkCollapsibleButton);
  // A negative width is stored as 0, so the frame width derived from it cannot make the margins
  // negative.
  d->LineWidth = qMax(0, width);
  d->updateContentsMargins();
}

bool ctkCollapsibleButton::isFlat() const
{
  Q_D(const ctkCollapsibleButton);
  return d->Flat;
}

void ctkCollapsibleButton::setFlat(bool flat)
{
  Q_D(ctkCollapsibleButton);
  // Flatness is part of the style option in headerHeight(), so the style may answer with another
  // height and the margins are computed anew.
  d->Flat = flat;
  d->updateContentsMargins();
}

Qt::Alignment ctkCollapsibleButton::buttonTextAlignment() const
{
  Q_D(const ctkCollapsibleButton);
  return d->TextAlignment;
}

void ctkCollapsibleButton::setButtonTextAlignment(Qt::Alignment alignment)
{
  Q_D(ctkCollapsibleButton);
  d->TextAlignment = alignment;
  // Alignment moves the text inside the header without changing any size, so a repaint is enough.
  this->update();
}

Qt::Alignment ctkCollapsibleButton::indicatorAlignment() const
{
  Q_D(const ctkCollapsibleButton);
  return d->IndicatorAlignment;
}

void ctkCollapsibleButton::setIndicatorAlignment(Qt::Alignment alignment)
{
  Q_D(ctkCollapsibleButton);
  d->IndicatorAlignment = alignment;
  this->update();
}

QRect ctkCollapsibleButton::headerRect() const
{
  Q_D(const ctkCollapsibleButton);
  return QRect(0, 0, this->width(), d->headerHeight());
}

// Collapsed, the hint is the header plus the collapsed height, for example 24 + 10 = 34. Expanded,
// it comes from the layout, or from header and frame alone when there is no layout.
QSize ctkCollapsibleButton::sizeHint() const
{
  Q_D(const ctkCollapsibleButton);
  QStyleOptionButton option;
  option.initFrom(this);
  const QFontMetrics metrics = this->fontMetrics();
  // Two arrow widths are added to the text, leaving space around the single arrow that is drawn.
  QSize header(metrics.horizontalAdvance(this->text()) + 2 * d->indicatorSize(),
               qMax(metrics.height(), d->indicatorSize()));
  header = this->style()->sizeFromContents(QStyle::CT_PushButton, &option, header, this);
  if (d->Contents.Collapsed)
  {
    return QSize(header.width(), d->headerHeight() + d->Contents.CollapsedHeight);
  }
  // totalSizeHint() already includes the widget's contents margins, and with them the header and
  // frame. Adding headerHeight() here would count the header twice.
  QSize hint = this->layout() ? this->layout()->totalSizeHint()
                              : QSize(0, d->headerHeight() + 2 * d->frameWidth());
  // Widens the hint to fit the header text; the height of 0 leaves the hint's own height as it is.
  return hint.expandedTo(QSize(header.width(), 0));
}

// Collapsed or without a layout, the width may shrink to two arrows, which can cut the text.
// Expanded with a layout, the layout's minimum applies, margins included.
QSize ctkCollapsibleButton::minimumSizeHint() const
{
  Q_D(const ctkCollapsibleButton);
  if (d->Contents.Collapsed || !this->layout())
  {
    return QSize(d->indicatorSize() * 2,
                 d->headerHeight() + (d->Contents.Collapsed ? d->Contents.CollapsedHeight : 0));
  }
  return this->layout()->totalMinimumSize();
}

// Limits clicks to the header. Otherwise a click on an empty spot among the contents would
// collapse the section.
bool ctkCollapsibleButton::hitButton(const QPoint& pos) const
{
  return this->headerRect().contains(pos);
}

bool ctkCollapsibleButton::event(QEvent* event)
{
  Q_D(ctkCollapsibleButton);
  bool result = QAbstractButton::event(event);
  if (event->type() == QEvent::Polish)
  {
    // Polishing may bring the application's font or style.
    d->updateContentsMargins();
  }
  return result;
}

void ctkCollapsibleButton::changeEvent(QEvent* event)
{
  Q_D(ctkCollapsibleButton);
  // The base class handles the change first; the margins are then measured with the new font or
  // style.
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
  {
    d->updateContentsMargins();
  }
}

void ctkCollapsibleButton::childEvent(QChildEvent* event)
{
  Q_D(ctkCollapsibleButton);
  QAbstractButton::childEvent(event);
  d->Contents.childEvent(event);
}

void ctkCollapsibleButton::paintEvent(QPaintEvent*)
{
  Q_D(ctkCollapsibleButton);
  QStylePainter painter(this);
  const QRect header = this->headerRect();

  QStyleOptionButton button;
  button.initFrom(this);
  button.rect = header;
  button.state |= this->isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
  if (d->Flat)
  {
    button.features |= QStyleOptionButton::Flat;
  }
  // A flat header shows its bevel only while it is pressed.
  if (!d->Flat || this->isDown())
  {
    painter.drawControl(QStyle::CE_PushButtonBevel, button);
  }

  const int margin = this->style()->pixelMetric(QStyle::PM_ButtonMargin, &button, this);
  const QRect inner = header.adjusted(margin, 0, -margin, 0);
  const int indicatorSize = d->indicatorSize();
  QStyleOption indicator;
  indicator.initFrom(this);
  indicator.rect = QStyle::alignedRect(this->layoutDirection(), d->IndicatorAlignment,
                                       QSize(indicatorSize, indicatorSize), inner);
  painter.drawPrimitive(d->Contents.Collapsed ? QStyle::PE_IndicatorArrowRight
                                              : QStyle::PE_IndicatorArrowDown,
                        indicator);

  QRect textRect = inner;
  // The gap between arrow and text. A button margin of 6 gives 5 pixels.
  const int spacing = margin / 2 + 2;
  // Takes the arrow's side away from the text area. A horizontally centred arrow takes nothing
  // away, so the text keeps the whole inner width.
  if (d->IndicatorAlignment & Qt::AlignRight)
  {
    textRect.setRight(indicator.rect.left() - spacing);
  }
  else if (!(d->IndicatorAlignment & Qt::AlignHCenter))
  {
    textRect.setLeft(indicator.rect.right() + spacing);
  }
  painter.drawItemText(textRect, int(d->TextAlignment) | Qt::TextShowMnemonic, this->palette(),
                       this->isEnabled(), this->text(), QPalette::ButtonText);

  if (this->hasFocus())
  {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = header.adjusted(2, 2, -2, -2);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }

  if (d->FrameShape != QFrame::NoFrame)
  {
    QStyleOptionFrame frame;
    frame.initFrom(this);
    // The frame covers what lies below the header: with a header of 24 in a widget 100 high,
    // bottom() is 23, so the frame starts at 24 and is 76 high.
    frame.rect = QRect(0, header.bottom() + 1, this->width(), this->height() - header.height());
    frame.frameShape = d->FrameShape;
    frame.lineWidth = d->LineWidth;
    frame.midLineWidth = 0;
    // Both bits are cleared first, so a plain shadow ends up with neither of them.
    frame.state &= ~(QStyle::State_Sunken | QStyle::State_Raised);
    if (d->FrameShadow == QFrame::Sunken)
    {
      frame.state |= QStyle::State_Sunken;
    }
    else if (d->FrameShadow == QFrame::Raised)
    {
      frame.state |= QStyle::State_Raised;
    }
    painter.drawControl(QStyle::CE_ShapedFrame, frame);
  }
}

#include "moc_ctkCollapsibleButton.cpp"
