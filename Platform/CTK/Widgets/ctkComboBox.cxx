/*
 * Extends the combo box with a placeholder look, elided item text, wheel filtering and selection
 * by user data. The placeholder and the elided text are put into a temporary style option while
 * painting, so the items and the current index stay as they are. The size hints measure the same
 * default text and icon that paintEvent() draws, which is why the setters for them ask for a new
 * layout as well as a repaint.
 */
#include "ctkComboBox.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>

class ctkComboBoxPrivate
{
  Q_DECLARE_PUBLIC(ctkComboBox);

public:
  explicit ctkComboBoxPrivate(ctkComboBox& object)
    : q_ptr(&object)
  {
  }

  bool showsDefault() const
  {
    Q_Q(const ctkComboBox);
    return this->ForceDefault || q->currentIndex() == -1;
  }
  /// The size a closed box needs to show \a text with \a icon.
  QSize sizeForText(const QString& text, const QIcon& icon) const;

  ctkComboBox* q_ptr;
  QString DefaultText;
  QIcon DefaultIcon;
  bool ForceDefault = false;
  Qt::TextElideMode ElideMode = Qt::ElideNone;
  ctkComboBox::ScrollEffect ScrollEffect = ctkComboBox::AlwaysScrolls;
};

// Measures the text and icon, then lets the style add its frame and arrow. A text 60 pixels wide
// with a 16 pixel icon gives contents of 60 + 16 + 4 = 80.
QSize ctkComboBoxPrivate::sizeForText(const QString& text, const QIcon& icon) const
{
  Q_Q(const ctkComboBox);
  QStyleOptionComboBox option;
  q->initStyleOption(&option);
  const QFontMetrics metrics = q->fontMetrics();
  QSize contents(metrics.horizontalAdvance(text), metrics.height());
  if (!icon.isNull())
  {
    contents.rwidth() += q->iconSize().width() + 4;
    contents.setHeight(qMax(contents.height(), q->iconSize().height()));
  }
  return q->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, q);
}

ctkComboBox::ctkComboBox(QWidget* parent)
  : QComboBox(parent)
  , d_ptr(new ctkComboBoxPrivate(*this))
{
}

ctkComboBox::~ctkComboBox() = default;

QString ctkComboBox::defaultText() const
{
  Q_D(const ctkComboBox);
  return d->DefaultText;
}

void ctkComboBox::setDefaultText(const QString& text)
{
  Q_D(ctkComboBox);
  d->DefaultText = text;
  // The size hints depend on the default text, so the layout must ask for them again; update()
  // alone would only repaint at the old size.
  this->updateGeometry();
  this->update();
}

QIcon ctkComboBox::defaultIcon() const
{
  Q_D(const ctkComboBox);
  return d->DefaultIcon;
}

void ctkComboBox::setDefaultIcon(const QIcon& icon)
{
  Q_D(ctkComboBox);
  d->DefaultIcon = icon;
  this->updateGeometry();
  this->update();
}

bool ctkComboBox::isDefaultForced() const
{
  Q_D(const ctkComboBox);
  return d->ForceDefault;
}

void ctkComboBox::setForceDefault(bool forced)
{
  Q_D(ctkComboBox);
  d->ForceDefault = forced;
  this->updateGeometry();
  this->update();
}

Qt::TextElideMode ctkComboBox::elideMode() const
{
  Q_D(const ctkComboBox);
  return d->ElideMode;
}

void ctkComboBox::setElideMode(Qt::TextElideMode mode)
{
  Q_D(ctkComboBox);
  d->ElideMode = mode;
  this->updateGeometry();
  this->update();
}

ctkComboBox::ScrollEffect ctkComboBox::scrollWheelEffect() const
{
  Q_D(const ctkComboBox);
  return d->ScrollEffect;
}

void ctkComboBox::setScrollWheelEffect(ScrollEffect effect)
{
  Q_D(ctkComboBox);
  // Nothing to redraw: the effect is read at the next wheel event.
  d->ScrollEffect = effect;
}

QString ctkComboBox::currentUserDataAsString() const
{
  // Without a current item the index is -1, the data is an invalid variant and the result is an
  // empty string.
  return this->itemData(this->currentIndex()).toString();
}

void ctkComboBox::setCurrentUserDataAsString(const QString& data)
{
  for (int i = 0; i < this->count(); ++i)
  {
    // Data is compared in string form, so the number 5 matches "5". An item without data reads as
    // an empty string and is matched by one.
    if (this->itemData(i).toString() == data)
    {
      this->setCurrentIndex(i);
      return;
    }
  }
  this->setCurrentIndex(-1);
}

QSize ctkComboBox::sizeHint() const
{
  Q_D(const ctkComboBox);
  QSize hint = QComboBox::sizeHint();
  if (!d->DefaultText.isEmpty() || !d->DefaultIcon.isNull())
  {
    // expandedTo() can only enlarge the hint, so the items still fit when the default text is
    // short.
    hint = hint.expandedTo(d->sizeForText(d->DefaultText, d->DefaultIcon));
  }
  return hint;
}

QSize ctkComboBox::minimumSizeHint() const
{
  Q_D(const ctkComboBox);
  // While eliding, the default text does not count towards the minimum width, and the height stays
  // the one Qt computes.
  if (d->ElideMode != Qt::ElideNone)
  {
    // Long texts are elided: a few characters are enough.
    QSize hint = d->sizeForText(QString(3, QLatin1Char('x')) + QChar(0x2026), QIcon());
    return QSize(hint.width(), QComboBox::minimumSizeHint().height());
  }
  QSize hint = QComboBox::minimumSizeHint();
  if (!d->DefaultText.isEmpty() || !d->DefaultIcon.isNull())
  {
    hint = hint.expandedTo(d->sizeForText(d->DefaultText, d->DefaultIcon));
  }
  return hint;
}

void ctkComboBox::paintEvent(QPaintEvent*)
{
  Q_D(ctkComboBox);
  QStylePainter painter(this);
  painter.setPen(this->palette().color(QPalette::Text));

  QStyleOptionComboBox option;
  this->initStyleOption(&option);
  // The default look is tested first, so the default text is drawn without being elided here.
  if (d->showsDefault())
  {
    option.currentText = d->DefaultText;
    option.currentIcon = d->DefaultIcon;
  }
  else if (d->ElideMode != Qt::ElideNone && !this->isEditable())
  {
    QRect textRect = this->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                   QStyle::SC_ComboBoxEditField, this);
    if (!option.currentIcon.isNull())
    {
      // The icon shares the edit field with the text. A field 100 pixels wide with a 16 pixel icon
      // leaves 80 for the text.
      textRect.setLeft(textRect.left() + option.iconSize.width() + 4);
    }
    option.currentText =
      this->fontMetrics().elidedText(option.currentText, d->ElideMode, textRect.width());
  }
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void ctkComboBox::wheelEvent(QWheelEvent* event)
{
  Q_D(ctkComboBox);
  bool scroll = true;
  switch (d->ScrollEffect)
  {
    case NeverScrolls:
      scroll = false;
      break;
    case ScrollWithFocus:
      scroll = this->hasFocus();
      break;
    case ScrollWithNoVerticalBar:
      // The nearest scroll area among the ancestors decides, and the search stops there. If there
      // is none, scroll stays true and the box handles the wheel.
      for (QWidget* ancestor = this->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
      {
        if (QAbstractScrollArea* area = qobject_cast<QAbstractScrollArea*>(ancestor))
        {
          scroll = !area->verticalScrollBar()->isVisible();
          break;
        }
      }
      break;
    case AlwaysScrolls:
      break;
  }
  if (!scroll)
  {
    // Let the scroll area around have it.
    event->ignore();
    return;
  }
  QComboBox::wheelEvent(event);
}

#include "moc_ctkComboBox.cpp"
