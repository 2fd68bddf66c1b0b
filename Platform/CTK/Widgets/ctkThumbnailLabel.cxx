/*
 * Draws a picture with a caption on one side of it and reports left-button presses. One private
 * method splits the label into a text and a picture area; painting and pixmapRect() both use it,
 * so the reported rectangle is the one painted. sizeHint() sorts the text positions by the same
 * rules and has to change together with that split. The setters store their value and schedule a
 * repaint.
 */
#include "ctkThumbnailLabel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace
{
const int Margin = 2;
const int Spacing = 4;
} // namespace

class ctkThumbnailLabelPrivate
{
  Q_DECLARE_PUBLIC(ctkThumbnailLabel);

public:
  explicit ctkThumbnailLabelPrivate(ctkThumbnailLabel& object)
    : q_ptr(&object)
  {
  }

  /// Splits the label into the text's and the picture's areas.
  void areas(QRect& textArea, QRect& pictureArea) const;

  ctkThumbnailLabel* q_ptr;
  QString Text;
  Qt::Alignment TextPosition = Qt::AlignBottom | Qt::AlignHCenter;
  QPixmap Pixmap;
  Qt::TransformationMode TransformMode = Qt::FastTransformation;
  bool Selected = false;
  QColor SelectedColor;
};

void ctkThumbnailLabelPrivate::areas(QRect& textArea, QRect& pictureArea) const
{
  Q_Q(const ctkThumbnailLabel);
  const QRect inner = q->rect().adjusted(Margin, Margin, -Margin, -Margin);
  pictureArea = inner;
  textArea = QRect();
  if (this->Text.isEmpty())
  {
    return;
  }
  const QSize textSize = q->fontMetrics().size(0, this->Text);
  // Top wins over any other flag, and left or right count only without bottom. Whatever remains,
  // even no flag at all, puts the text below.
  if (this->TextPosition & Qt::AlignTop)
  {
    textArea = QRect(inner.left(), inner.top(), inner.width(), textSize.height());
    pictureArea.setTop(textArea.bottom() + 1 + Spacing);
  }
  else if (this->TextPosition & Qt::AlignLeft && !(this->TextPosition & Qt::AlignBottom))
  {
    textArea = QRect(inner.left(), inner.top(), textSize.width(), inner.height());
    pictureArea.setLeft(textArea.right() + 1 + Spacing);
  }
  else if (this->TextPosition & Qt::AlignRight && !(this->TextPosition & Qt::AlignBottom))
  {
    textArea =
      QRect(inner.right() - textSize.width() + 1, inner.top(), textSize.width(), inner.height());
    pictureArea.setRight(textArea.left() - 1 - Spacing);
  }
  else
  {
    // QRect's bottom() is top + height - 1, hence the ones. In a 100x80 label the inner area spans
    // rows 2 to 77; text 15 high takes 63 to 77 and the picture ends at 58, leaving 4 rows between
    // them.
    textArea =
      QRect(inner.left(), inner.bottom() - textSize.height() + 1, inner.width(), textSize.height());
    pictureArea.setBottom(textArea.top() - 1 - Spacing);
  }
}

ctkThumbnailLabel::ctkThumbnailLabel(QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkThumbnailLabelPrivate(*this))
{
  Q_D(ctkThumbnailLabel);
  // Read from the palette once; later palette changes do not alter it.
  d->SelectedColor = this->palette().color(QPalette::Highlight);
}

ctkThumbnailLabel::~ctkThumbnailLabel() = default;

QString ctkThumbnailLabel::text() const
{
  Q_D(const ctkThumbnailLabel);
  return d->Text;
}

void ctkThumbnailLabel::setText(const QString& text)
{
  Q_D(ctkThumbnailLabel);
  d->Text = text;
  // The size hint depends on the text, so the layout has to ask for it again.
  this->updateGeometry();
  this->update();
}

Qt::Alignment ctkThumbnailLabel::textPosition() const
{
  Q_D(const ctkThumbnailLabel);
  return d->TextPosition;
}

void ctkThumbnailLabel::setTextPosition(Qt::Alignment position)
{
  Q_D(ctkThumbnailLabel);
  d->TextPosition = position;
  this->update();
}

QPixmap ctkThumbnailLabel::pixmap() const
{
  Q_D(const ctkThumbnailLabel);
  return d->Pixmap;
}

void ctkThumbnailLabel::setPixmap(const QPixmap& pixmap)
{
  Q_D(ctkThumbnailLabel);
  d->Pixmap = pixmap;
  this->updateGeometry();
  this->update();
}

Qt::TransformationMode ctkThumbnailLabel::transformMode() const
{
  Q_D(const ctkThumbnailLabel);
  return d->TransformMode;
}

void ctkThumbnailLabel::setTransformMode(Qt::TransformationMode mode)
{
  Q_D(ctkThumbnailLabel);
  d->TransformMode = mode;
  this->update();
}

bool ctkThumbnailLabel::isSelected() const
{
  Q_D(const ctkThumbnailLabel);
  return d->Selected;
}

void ctkThumbnailLabel::setSelected(bool selected)
{
  Q_D(ctkThumbnailLabel);
  d->Selected = selected;
  this->update();
}

QColor ctkThumbnailLabel::selectedColor() const
{
  Q_D(const ctkThumbnailLabel);
  return d->SelectedColor;
}

void ctkThumbnailLabel::setSelectedColor(const QColor& color)
{
  Q_D(ctkThumbnailLabel);
  d->SelectedColor = color;
  this->update();
}

QRect ctkThumbnailLabel::pixmapRect() const
{
  Q_D(const ctkThumbnailLabel);
  QRect textArea;
  QRect pictureArea;
  d->areas(textArea, pictureArea);
  if (d->Pixmap.isNull() || pictureArea.isEmpty())
  {
    return QRect();
  }
  // Fits the picture into the area, enlarging small ones too: 200x100 in 96x57 becomes 96x48, and
  // 16x16 becomes 57x57.
  const QSize size = d->Pixmap.size().scaled(pictureArea.size(), Qt::KeepAspectRatio);
  return QStyle::alignedRect(this->layoutDirection(), Qt::AlignCenter, size, pictureArea);
}

QSize ctkThumbnailLabel::sizeHint() const
{
  Q_D(const ctkThumbnailLabel);
  QSize hint = d->Pixmap.isNull() ? QSize(64, 64) : d->Pixmap.size();
  if (!d->Text.isEmpty())
  {
    const QSize textSize = this->fontMetrics().size(0, d->Text);
    // Stacked text adds to the height, text at the side to the width. Without a pixmap, an 80x15
    // text gives 80x83 below the picture or 148x64 beside it, before margins.
    if (d->TextPosition & (Qt::AlignTop | Qt::AlignBottom) ||
        !(d->TextPosition & (Qt::AlignLeft | Qt::AlignRight)))
    {
      hint =
        QSize(qMax(hint.width(), textSize.width()), hint.height() + Spacing + textSize.height());
    }
    else
    {
      hint =
        QSize(hint.width() + Spacing + textSize.width(), qMax(hint.height(), textSize.height()));
    }
  }
  return hint + QSize(2 * Margin, 2 * Margin);
}

// Reserves a 16 pixel picture and one text line; the text's width is left out, so a long caption
// does not keep the label wide.
QSize ctkThumbnailLabel::minimumSizeHint() const
{
  Q_D(const ctkThumbnailLabel);
  const int text = d->Text.isEmpty() ? 0 : this->fontMetrics().height() + Spacing;
  return QSize(16 + 2 * Margin, 16 + text + 2 * Margin);
}

void ctkThumbnailLabel::paintEvent(QPaintEvent*)
{
  Q_D(ctkThumbnailLabel);
  QPainter painter(this);
  if (d->Selected)
  {
    // Painted first, so the colour lies behind picture and text and fills the margins.
    painter.fillRect(this->rect(), d->SelectedColor);
  }
  QRect textArea;
  QRect pictureArea;
  d->areas(textArea, pictureArea);
  const QRect target = this->pixmapRect();
  if (!target.isEmpty())
  {
    painter.drawPixmap(target,
                       d->Pixmap.scaled(target.size(), Qt::KeepAspectRatio, d->TransformMode));
  }
  if (!textArea.isEmpty())
  {
    Qt::Alignment horizontal = d->TextPosition & Qt::AlignHorizontal_Mask;
    // A text row spans the label, so a left or right flag moves the text within it. A side column
    // is only as wide as the text, which is centred there.
    if (d->TextPosition & (Qt::AlignTop | Qt::AlignBottom) || !horizontal)
    {
      horizontal = horizontal ? horizontal : Qt::AlignHCenter;
    }
    else
    {
      horizontal = Qt::AlignHCenter;
    }
    painter.setPen(this->palette().color(QPalette::WindowText));
    painter.drawText(textArea, int(horizontal | Qt::AlignVCenter), d->Text);
  }
}

// clicked() is emitted on the press, without waiting for the release.
void ctkThumbnailLabel::mousePressEvent(QMouseEvent* event)
{
  QWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton)
  {
    emit clicked();
  }
}

void ctkThumbnailLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
  // QWidget's default handler calls mousePressEvent(), so the second press of a left double click
  // emits clicked() again before doubleClicked().
  QWidget::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton)
  {
    emit doubleClicked();
  }
}

#include "moc_ctkThumbnailLabel.cpp"
