/*
 * Turns the check box of a QGroupBox into an expand and collapse switch. Clicks and setCollapsed()
 * both change the checked state, and toggled() leads through onToggled() to the Contents helper,
 * which holds the collapsed flag and height. The title height is asked from the style on each use,
 * and painting replaces the check box with an arrow in the same place, so the base class's own
 * handling of the box still fits.
 */
#include "ctkCollapsibleGroupBox.h"

#include "ctkWidgetsInternals_p.h"

#include <QChildEvent>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

class ctkCollapsibleGroupBoxPrivate
{
  Q_DECLARE_PUBLIC(ctkCollapsibleGroupBox);

public:
  explicit ctkCollapsibleGroupBoxPrivate(ctkCollapsibleGroupBox& object)
    : q_ptr(&object)
  {
  }

  void init();
  /// The height of the title part, above the contents.
  int titleHeight() const;

  ctkCollapsibleGroupBox* q_ptr;
  // The collapsed height starts at 14 pixels.
  ctkCollapsibleContents Contents{ 14 };
};

void ctkCollapsibleGroupBoxPrivate::init()
{
  Q_Q(ctkCollapsibleGroupBox);
  q->setCheckable(true);
  q->setChecked(true);
  // Connected last, so the checked state set above does not run onToggled() during construction.
  QObject::connect(q, SIGNAL(toggled(bool)), q, SLOT(onToggled(bool)));
}

// Takes the lower edge of title text and check box, whichever reaches further down. bottom() is
// the last row inside a rectangle, hence the added 1: bottoms of 15 and 17 give a height of 18.
int ctkCollapsibleGroupBoxPrivate::titleHeight() const
{
  Q_Q(const ctkCollapsibleGroupBox);
  QStyleOptionGroupBox option;
  q->initStyleOption(&option);
  const QRect label =
    q->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, q);
  const QRect box =
    q->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, q);
  return qMax(label.bottom(), box.bottom()) + 1;
}

ctkCollapsibleGroupBox::ctkCollapsibleGroupBox(QWidget* parent)
  : QGroupBox(parent)
  , d_ptr(new ctkCollapsibleGroupBoxPrivate(*this))
{
  Q_D(ctkCollapsibleGroupBox);
  d->init();
}

ctkCollapsibleGroupBox::ctkCollapsibleGroupBox(const QString& title, QWidget* parent)
  : ctkCollapsibleGroupBox(parent)
{
  this->setTitle(title);
}

ctkCollapsibleGroupBox::~ctkCollapsibleGroupBox() = default;

bool ctkCollapsibleGroupBox::collapsed() const
{
  Q_D(const ctkCollapsibleGroupBox);
  return d->Contents.Collapsed;
}

// Works through the checked state, so the arrow, collapsed() and isChecked() change together.
void ctkCollapsibleGroupBox::setCollapsed(bool collapsed)
{
  this->setChecked(!collapsed);
}

int ctkCollapsibleGroupBox::collapsedHeight() const
{
  Q_D(const ctkCollapsibleGroupBox);
  return d->Contents.CollapsedHeight;
}

void ctkCollapsibleGroupBox::setCollapsedHeight(int height)
{
  Q_D(ctkCollapsibleGroupBox);
  d->Contents.setCollapsedHeight(this, height, d->titleHeight());
}

void ctkCollapsibleGroupBox::onToggled(bool checked)
{
  Q_D(ctkCollapsibleGroupBox);
  d->Contents.setCollapsed(this, !checked, d->titleHeight());
}

// While collapsed, the hidden contents must not keep the box tall. With a title of 18 and a
// collapsed height of 14, a base hint of 120 drops to 32; a base hint already below that stays.
QSize ctkCollapsibleGroupBox::minimumSizeHint() const
{
  Q_D(const ctkCollapsibleGroupBox);
  QSize hint = QGroupBox::minimumSizeHint();
  if (d->Contents.Collapsed)
  {
    hint.setHeight(qMin(hint.height(), d->titleHeight() + d->Contents.CollapsedHeight));
  }
  return hint;
}

void ctkCollapsibleGroupBox::childEvent(QChildEvent* event)
{
  Q_D(ctkCollapsibleGroupBox);
  QGroupBox::childEvent(event);
  d->Contents.childEvent(event);
}

void ctkCollapsibleGroupBox::paintEvent(QPaintEvent*)
{
  Q_D(ctkCollapsibleGroupBox);
  QStylePainter painter(this);
  QStyleOptionGroupBox option;
  this->initStyleOption(&option);
  const QRect indicator =
    this->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, this);
  const QRect label =
    this->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);

  // The frame as the style draws it; the title with an arrow for the check box.
  QStyleOptionGroupBox frame = option;
  // Restricts the style to the frame, otherwise it would also draw the check box and the title,
  // which are painted separately below.
  frame.subControls = QStyle::SC_GroupBoxFrame;
  // Collapsed to height 0 there is no contents area left to put a frame around.
  if (!d->Contents.Collapsed || d->Contents.CollapsedHeight > 0)
  {
    painter.drawComplexControl(QStyle::CC_GroupBox, frame);
  }

  QStyleOption arrow;
  arrow.initFrom(this);
  // The arrow is a square on the shorter side of the check box, centred on it: a box of 16 by 13
  // gives an arrow of 13.
  const int size = qMin(indicator.width(), indicator.height());
  arrow.rect = QRect(indicator.center() - QPoint(size / 2, size / 2), QSize(size, size));
  painter.drawPrimitive(
    d->Contents.Collapsed ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowDown, arrow);
  painter.drawItemText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                       this->palette(), this->isEnabled(), this->title(), QPalette::WindowText);
  if (this->hasFocus())
  {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // One focus rectangle spans both title and arrow, with 2 pixels more at either end.
    focus.rect = label.united(indicator).adjusted(-2, 0, 2, 0);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

#include "moc_ctkCollapsibleGroupBox.cpp"
