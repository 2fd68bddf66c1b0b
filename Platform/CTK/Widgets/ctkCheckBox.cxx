/*
 * Draws an icon in place of the check box indicator, using the icon's On and Off states for
 * checked and unchecked. While no icon is set, size, painting and hit testing are left to
 * QCheckBox. With an icon, sizeHint() and paintEvent() use the same icon size and label spacing,
 * and must stay in step for the text to fit.
 */
#include "ctkCheckBox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

class ctkCheckBoxPrivate
{
public:
  QIcon Icon;
  // Invalid by default, which means that the size comes from the style.
  QSize IconSize;
};

ctkCheckBox::ctkCheckBox(QWidget* parent)
  : QCheckBox(parent)
  , d_ptr(new ctkCheckBoxPrivate)
{
}

ctkCheckBox::~ctkCheckBox() = default;

QIcon ctkCheckBox::indicatorIcon() const
{
  Q_D(const ctkCheckBox);
  return d->Icon;
}

void ctkCheckBox::setIndicatorIcon(const QIcon& icon)
{
  Q_D(ctkCheckBox);
  d->Icon = icon;
  // The icon changes the size hint as well as the look, so the layout has to be told before the
  // repaint.
  this->updateGeometry();
  this->update();
}

QSize ctkCheckBox::indicatorIconSize() const
{
  Q_D(const ctkCheckBox);
  // QSize() is invalid and selects the style's indicator size, whereas QSize(0, 0) is valid and is
  // returned as it is.
  if (d->IconSize.isValid())
  {
    return d->IconSize;
  }
  return QSize(this->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this),
               this->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this));
}

void ctkCheckBox::setIndicatorIconSize(const QSize& size)
{
  Q_D(ctkCheckBox);
  d->IconSize = size;
  this->updateGeometry();
  this->update();
}

QSize ctkCheckBox::sizeHint() const
{
  Q_D(const ctkCheckBox);
  if (d->Icon.isNull())
  {
    return QCheckBox::sizeHint();
  }
  const QSize icon = this->indicatorIconSize();
  if (this->text().isEmpty())
  {
    return icon;
  }
  const int spacing = this->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
  const QSize text = this->fontMetrics().size(Qt::TextShowMnemonic, this->text());
  // A 23 by 23 icon, spacing 6 and text of 40 by 15 give 23 + 6 + 40 = 69 wide and 23 high.
  return QSize(icon.width() + spacing + text.width(), qMax(icon.height(), text.height()));
}

QSize ctkCheckBox::minimumSizeHint() const
{
  // Keeps layouts from shrinking the box until the icon or the text is cut off.
  return this->sizeHint();
}

void ctkCheckBox::paintEvent(QPaintEvent* event)
{
  Q_D(ctkCheckBox);
  if (d->Icon.isNull())
  {
    QCheckBox::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  const QRect iconRect =
    QStyle::alignedRect(this->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter,
                        this->indicatorIconSize(), this->rect());
  d->Icon.paint(&painter, iconRect, Qt::AlignCenter,
                this->isEnabled() ? QIcon::Normal : QIcon::Disabled,
                this->isChecked() ? QIcon::On : QIcon::Off);
  if (!this->text().isEmpty())
  {
    QStyleOptionButton option;
    this->initStyleOption(&option);
    const int spacing = this->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    // The label area begins after the icon and the spacing, at x = 29 for an icon 23 wide and
    // spacing 6.
    option.rect = this->rect().adjusted(iconRect.width() + spacing, 0, 0, 0);
    painter.drawControl(QStyle::CE_CheckBoxLabel, option);
  }
  if (this->hasFocus())
  {
    QStyleOptionFocusRect focus;
    // Takes over the full widget rectangle, so the focus frame encloses icon and text together.
    focus.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

// Decides which mouse positions press the button.
bool ctkCheckBox::hitButton(const QPoint& pos) const
{
  Q_D(const ctkCheckBox);
  // The icon may be larger than a check box indicator: the whole box answers.
  return d->Icon.isNull() ? QCheckBox::hitButton(pos) : this->rect().contains(pos);
}

#include "moc_ctkCheckBox.cpp"
