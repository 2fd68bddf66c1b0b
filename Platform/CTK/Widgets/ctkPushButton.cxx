/*
 * Draws a push button whose icon and text are placed by hand when the stock layout cannot do it.
 * Painting first checks whether the settings amount to a plain button and, if so, leaves
 * everything to QPushButton; otherwise the style draws an empty bevel and the contents go on top
 * of it. The settings live in the private object, and each setter schedules a repaint.
 */
#include "ctkPushButton.h"
#include "ctkPushButton_p.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace
{
const int IconTextSpacing = 4;
} // namespace

ctkPushButton::ctkPushButton(QWidget* parent)
  : QPushButton(parent)
  , d_ptr(new ctkPushButtonPrivate(*this))
{
}

ctkPushButton::ctkPushButton(const QString& text, QWidget* parent)
  : QPushButton(text, parent)
  , d_ptr(new ctkPushButtonPrivate(*this))
{
}

ctkPushButton::ctkPushButton(const QIcon& icon, const QString& text, QWidget* parent)
  : QPushButton(icon, text, parent)
  , d_ptr(new ctkPushButtonPrivate(*this))
{
}

// For subclasses that extend the private class: d_ptr takes ownership of d, so d has to come from
// new and must not be shared.
ctkPushButton::ctkPushButton(ctkPushButtonPrivate& d, QWidget* parent)
  : QPushButton(parent)
  , d_ptr(&d)
{
}

// Defined here, where ctkPushButtonPrivate is complete, because QScopedPointer needs the full type
// to delete it.
ctkPushButton::~ctkPushButton() = default;

Qt::Alignment ctkPushButton::buttonTextAlignment() const
{
  Q_D(const ctkPushButton);
  return d->TextAlignment;
}

void ctkPushButton::setButtonTextAlignment(Qt::Alignment alignment)
{
  Q_D(ctkPushButton);
  d->TextAlignment = alignment;
  this->update();
}

Qt::Alignment ctkPushButton::iconAlignment() const
{
  Q_D(const ctkPushButton);
  return d->IconAlignment;
}

void ctkPushButton::setIconAlignment(Qt::Alignment alignment)
{
  Q_D(ctkPushButton);
  d->IconAlignment = alignment;
  this->update();
}

Qt::TextElideMode ctkPushButton::elideMode() const
{
  Q_D(const ctkPushButton);
  return d->ElideMode;
}

void ctkPushButton::setElideMode(Qt::TextElideMode mode)
{
  Q_D(ctkPushButton);
  d->ElideMode = mode;
  // minimumSizeHint() depends on the elide mode, so the layout has to ask for it again.
  this->updateGeometry();
  this->update();
}

QSize ctkPushButton::minimumSizeHint() const
{
  Q_D(const ctkPushButton);
  QSize hint = QPushButton::minimumSizeHint();
  if (d->ElideMode != Qt::ElideNone && !this->text().isEmpty())
  {
    // A few characters and the ellipsis are enough.
    QStyleOptionButton option;
    this->initStyleOption(&option);
    QSize contents(this->fontMetrics().horizontalAdvance(QString("xx") + QChar(0x2026)),
                   this->fontMetrics().height());
    if (!this->icon().isNull())
    {
      contents.rwidth() += this->iconSize().width() + IconTextSpacing;
      contents.setHeight(qMax(contents.height(), this->iconSize().height()));
    }
    // The style adds its own margins and bevel around the bare contents size.
    hint = this->style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this);
  }
  return hint;
}

bool ctkPushButton::hasDefaultLook() const
{
  Q_D(const ctkPushButton);
  // The text alignment has to match exactly, while for the icon only the AlignRight bit counts,
  // the one paintContents() tests.
  return d->TextAlignment == (Qt::AlignHCenter | Qt::AlignVCenter) &&
         !(d->IconAlignment & Qt::AlignRight) && d->ElideMode == Qt::ElideNone;
}

QRect ctkPushButton::contentsArea() const
{
  QStyleOptionButton option;
  this->initStyleOption(&option);
  return this->style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

void ctkPushButton::paintContents(QPainter* painter, const QRect& area, bool enabled) const
{
  Q_D(const ctkPushButton);
  const bool hasIcon = !this->icon().isNull();
  const QSize iconSize = hasIcon ? this->iconSize() : QSize();
  const int iconWidth =
    hasIcon ? iconSize.width() + (this->text().isEmpty() ? 0 : IconTextSpacing) : 0;
  QString text = this->text();
  int textWidth = this->fontMetrics().horizontalAdvance(text);
  if (d->ElideMode != Qt::ElideNone && textWidth > area.width() - iconWidth)
  {
    // A button narrower than its icon would give a negative width here, hence the lower limit of
    // 0.
    text = this->fontMetrics().elidedText(text, d->ElideMode, qMax(0, area.width() - iconWidth));
    textWidth = this->fontMetrics().horizontalAdvance(text);
  }
  // The group is as wide as icon, spacing and text together. A 16 pixel icon and a 60 pixel text
  // make 80 pixels: from the group's left edge, the text starts at 20 behind a leading icon, or at
  // 0 with a trailing icon at 64.
  const QRect group = QStyle::alignedRect(this->layoutDirection(), d->TextAlignment,
                                          QSize(iconWidth + textWidth, area.height()), area);
  QRect iconRect;
  QRect textRect;
  if (d->IconAlignment & Qt::AlignRight)
  {
    textRect = QRect(group.left(), group.top(), textWidth, group.height());
    // QRect::right() is left + width - 1, hence the + 1.
    iconRect =
      QRect(group.right() - iconSize.width() + 1, group.top(), iconSize.width(), group.height());
  }
  else
  {
    iconRect = QRect(group.left(), group.top(), iconSize.width(), group.height());
    textRect = QRect(group.left() + iconWidth, group.top(), textWidth, group.height());
  }
  if (hasIcon)
  {
    const QIcon::Mode mode = !enabled ? QIcon::Disabled : QIcon::Normal;
    const QIcon::State state = this->isChecked() ? QIcon::On : QIcon::Off;
    this->icon().paint(painter, iconRect, Qt::AlignCenter, mode, state);
  }
  this->style()->drawItemText(painter, textRect,
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                              this->palette(), enabled, text, QPalette::ButtonText);
}

void ctkPushButton::paintEvent(QPaintEvent* event)
{
  if (this->hasDefaultLook())
  {
    QPushButton::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionButton option;
  this->initStyleOption(&option);
  // With text and icon removed the style draws just the bevel; otherwise both would appear twice.
  option.text.clear();
  option.icon = QIcon();
  painter.drawControl(QStyle::CE_PushButton, option);
  this->paintContents(&painter, this->contentsArea(), this->isEnabled());
}

#include "moc_ctkPushButton.cpp"
