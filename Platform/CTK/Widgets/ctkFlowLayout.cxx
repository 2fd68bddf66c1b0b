/*
 * Arranges items in lines that wrap, as rows or as columns. The setters store a value and
 * invalidate the layout, so that Qt asks for the sizes again. One routine, doLayout(), does both
 * the measuring for heightForWidth() and the placing for setGeometry(), which keeps the reported
 * height and the real placement in step. The preferred size comes from putting all items on one
 * line, the minimum size from the largest item alone. Spacings are resolved at each use, from the
 * set value or else from the parent widget's style.
 */
#include "ctkFlowLayout.h"

#include <QDebug>
#include <QFormLayout>
#include <QGridLayout>
#include <QStyle>
#include <QWidget>

class ctkFlowLayoutPrivate
{
  Q_DECLARE_PUBLIC(ctkFlowLayout);

public:
  explicit ctkFlowLayoutPrivate(ctkFlowLayout& object)
    : q_ptr(&object)
  {
  }

  /// The items that take room (hidden widgets do not).
  QList<QLayoutItem*> shownItems() const;
  /// The size every item takes with alignItems.
  QSize largestItemSize() const;
  QSize itemSize(QLayoutItem* item, const QSize& aligned) const;
  /// A spacing set on the layout, else the style's.
  int spacing(int set, QStyle::PixelMetric metric) const;
  /// Places the items in \a rect (or only measures, with \a apply false) and
  /// returns the extent the items take along the wrapping direction: the
  /// height for rows, the width for columns, margins included.
  int doLayout(const QRect& rect, bool apply) const;
  /// All items on one row (or column), margins included.
  QSize oneLineSize() const;

  ctkFlowLayout* q_ptr;
  // Owned by the layout until takeAt() hands an item to the caller. Hidden items stay in the list
  // and keep their index.
  QList<QLayoutItem*> Items;
  Qt::Orientation Orientation = Qt::Horizontal;
  // A negative value means not set: spacing() then asks the style.
  int HorizontalSpacing = -1;
  int VerticalSpacing = -1;
  bool AlignItems = true;
  Qt::Orientations PreferredExpandingDirections = Qt::Horizontal | Qt::Vertical;
};

QList<QLayoutItem*> ctkFlowLayoutPrivate::shownItems() const
{
  QList<QLayoutItem*> shown;
  for (QLayoutItem* item : this->Items)
  {
    // Spacer items report themselves empty as well, so they leave no gap here.
    if (!item->isEmpty())
    {
      shown.append(item);
    }
  }
  return shown;
}

QSize ctkFlowLayoutPrivate::largestItemSize() const
{
  QSize largest(0, 0);
  for (QLayoutItem* item : this->shownItems())
  {
    // Width and height grow separately: 40x20 and 30x50 give 40x50, a size that neither item has.
    largest = largest.expandedTo(item->sizeHint());
  }
  return largest;
}

QSize ctkFlowLayoutPrivate::itemSize(QLayoutItem* item, const QSize& aligned) const
{
  return this->AlignItems ? aligned : item->sizeHint();
}

int ctkFlowLayoutPrivate::spacing(int set, QStyle::PixelMetric metric) const
{
  Q_Q(const ctkFlowLayout);
  if (set >= 0)
  {
    return set;
  }
  // There is no parent widget until the layout is installed, directly or through an outer layout,
  // so an unset spacing can change at that moment.
  QWidget* parent = q->parentWidget();
  if (!parent)
  {
    return 0;
  }
  // Styles that space controls pair by pair answer -1: no gap then.
  return qMax(0, parent->style()->pixelMetric(metric, nullptr, parent));
}

// Example with rows, no margins, spacing 10, width 100 and three items of 40x20: the first two
// start at x 0 and 50, the third would start at 100 and end at 139, past 99, so it moves to x 0, y
// 30. The result is 30 + 20 = 50.
int ctkFlowLayoutPrivate::doLayout(const QRect& rect, bool apply) const
{
  Q_Q(const ctkFlowLayout);
  const QMargins margins = q->contentsMargins();
  const QRect area = rect.marginsRemoved(margins);
  const int horizontalSpacing = q->horizontalSpacing();
  const int verticalSpacing = q->verticalSpacing();
  const QSize aligned = this->largestItemSize();
  const bool rows = this->Orientation == Qt::Horizontal;

  // Along: the direction items follow each other in; across: the direction
  // lines (rows or columns) follow each other in.
  const int alongStart = rows ? area.x() : area.y();
  // QRect's right() and bottom() are the last pixel inside, hence the -1 in the fit test below.
  const int alongEnd = rows ? area.right() : area.bottom();
  const int alongSpacing = rows ? horizontalSpacing : verticalSpacing;
  const int acrossSpacing = rows ? verticalSpacing : horizontalSpacing;
  int along = alongStart;
  int across = rows ? area.y() : area.x();
  int lineExtent = 0;
  for (QLayoutItem* item : this->shownItems())
  {
    const QSize size = this->itemSize(item, aligned);
    const int length = rows ? size.width() : size.height();
    const int thickness = rows ? size.height() : size.width();
    // The first item of a line stays there even if it is too long; wrapping it would only leave an
    // empty line before it.
    if (along > alongStart && along + length - 1 > alongEnd)
    {
      along = alongStart;
      across += lineExtent + acrossSpacing;
      lineExtent = 0;
    }
    if (apply)
    {
      item->setGeometry(rows ? QRect(QPoint(along, across), size)
                             : QRect(QPoint(across, along), size));
    }
    along += length + alongSpacing;
    // Without alignItems the sizes differ, and the thickest item of a line decides where the next
    // line starts.
    lineExtent = qMax(lineExtent, thickness);
  }
  // Measured from the outer rectangle, so the leading margin is already in the difference and only
  // the trailing one is added. Without shown items the two margins remain.
  const int acrossStart = rows ? rect.y() : rect.x();
  const int end = across + lineExtent;
  return end - acrossStart + (rows ? margins.bottom() : margins.right());
}

QSize ctkFlowLayoutPrivate::oneLineSize() const
{
  Q_Q(const ctkFlowLayout);
  const QSize aligned = this->largestItemSize();
  const bool rows = this->Orientation == Qt::Horizontal;
  const int alongSpacing = rows ? q->horizontalSpacing() : q->verticalSpacing();
  int along = 0;
  int thickness = 0;
  const QList<QLayoutItem*> items = this->shownItems();
  for (QLayoutItem* item : items)
  {
    const QSize size = this->itemSize(item, aligned);
    along += rows ? size.width() : size.height();
    thickness = qMax(thickness, rows ? size.height() : size.width());
  }
  // Gaps lie only between items: three items of width 40 with spacing 10 need 120 + 20 = 140. For
  // an empty list the formula would give a negative gap.
  if (items.size() > 1)
  {
    along += (items.size() - 1) * alongSpacing;
  }
  const QMargins margins = q->contentsMargins();
  const QSize size = rows ? QSize(along, thickness) : QSize(thickness, along);
  return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

ctkFlowLayout::ctkFlowLayout(QWidget* parent)
  : QLayout(parent)
  , d_ptr(new ctkFlowLayoutPrivate(*this))
{
}

ctkFlowLayout::ctkFlowLayout(Qt::Orientation orientation, QWidget* parent)
  : ctkFlowLayout(parent)
{
  Q_D(ctkFlowLayout);
  d->Orientation = orientation;
}

ctkFlowLayout::~ctkFlowLayout()
{
  Q_D(ctkFlowLayout);
  // The items are the layout's; their widgets stay with the parent widget.
  qDeleteAll(d->Items);
  d->Items.clear();
}

Qt::Orientation ctkFlowLayout::orientation() const
{
  Q_D(const ctkFlowLayout);
  return d->Orientation;
}

void ctkFlowLayout::setOrientation(Qt::Orientation orientation)
{
  Q_D(ctkFlowLayout);
  d->Orientation = orientation;
  this->invalidate();
}

int ctkFlowLayout::horizontalSpacing() const
{
  Q_D(const ctkFlowLayout);
  return d->spacing(d->HorizontalSpacing, QStyle::PM_LayoutHorizontalSpacing);
}

void ctkFlowLayout::setHorizontalSpacing(int spacing)
{
  Q_D(ctkFlowLayout);
  d->HorizontalSpacing = spacing;
  this->invalidate();
}

int ctkFlowLayout::verticalSpacing() const
{
  Q_D(const ctkFlowLayout);
  return d->spacing(d->VerticalSpacing, QStyle::PM_LayoutVerticalSpacing);
}

void ctkFlowLayout::setVerticalSpacing(int spacing)
{
  Q_D(ctkFlowLayout);
  d->VerticalSpacing = spacing;
  this->invalidate();
}

void ctkFlowLayout::setSpacing(int spacing)
{
  Q_D(ctkFlowLayout);
  // Keeps the base class's own value in step with the two stored here. A negative spacing returns
  // both directions to the style's.
  QLayout::setSpacing(spacing);
  d->HorizontalSpacing = spacing;
  d->VerticalSpacing = spacing;
  this->invalidate();
}

int ctkFlowLayout::spacing() const
{
  const int horizontal = this->horizontalSpacing();
  return horizontal == this->verticalSpacing() ? horizontal : -1;
}

bool ctkFlowLayout::alignItems() const
{
  Q_D(const ctkFlowLayout);
  return d->AlignItems;
}

void ctkFlowLayout::setAlignItems(bool align)
{
  Q_D(ctkFlowLayout);
  d->AlignItems = align;
  this->invalidate();
}

Qt::Orientations ctkFlowLayout::preferredExpandingDirections() const
{
  Q_D(const ctkFlowLayout);
  return d->PreferredExpandingDirections;
}

void ctkFlowLayout::setPreferredExpandingDirections(Qt::Orientations directions)
{
  Q_D(ctkFlowLayout);
  d->PreferredExpandingDirections = directions;
  this->invalidate();
}

ctkFlowLayout* ctkFlowLayout::replaceLayout(QWidget* widget)
{
  if (!widget)
  {
    qWarning() << Q_FUNC_INFO << "failed: no widget";
    return nullptr;
  }
  QLayout* oldLayout = widget->layout();
  if (ctkFlowLayout* flow = qobject_cast<ctkFlowLayout*>(oldLayout))
  {
    return flow;
  }
  // Created without a parent because a widget accepts a new layout only once its old one is gone;
  // setLayout() at the end installs it.
  ctkFlowLayout* flow = new ctkFlowLayout;
  if (oldLayout)
  {
    flow->setContentsMargins(oldLayout->contentsMargins());
    int horizontal = oldLayout->spacing();
    int vertical = horizontal;
    if (QGridLayout* grid = qobject_cast<QGridLayout*>(oldLayout))
    {
      // A grid or form can have two different spacings, which its single spacing() cannot express,
      // so each direction is read separately.
      horizontal = grid->horizontalSpacing();
      vertical = grid->verticalSpacing();
    }
    else if (QFormLayout* form = qobject_cast<QFormLayout*>(oldLayout))
    {
      horizontal = form->horizontalSpacing();
      vertical = form->verticalSpacing();
    }
    flow->setHorizontalSpacing(horizontal);
    flow->setVerticalSpacing(vertical);
    // takeAt(0) returns null once the old layout is empty, which ends the loop. Each item changes
    // owner here, so deleting the old layout afterwards does not delete the items. Grid cells and
    // spans are lost; only the order remains.
    while (QLayoutItem* item = oldLayout->takeAt(0))
    {
      flow->addItem(item);
    }
    delete oldLayout;
  }
  widget->setLayout(flow);
  return flow;
}

void ctkFlowLayout::addItem(QLayoutItem* item)
{
  Q_D(ctkFlowLayout);
  if (!item)
  {
    return;
  }
  // A nested layout needs this one as its parent to find the parent widget, and through it the
  // style.
  if (QLayout* layout = item->layout())
  {
    this->addChildLayout(layout);
  }
  d->Items.append(item);
  this->invalidate();
}

int ctkFlowLayout::count() const
{
  Q_D(const ctkFlowLayout);
  return d->Items.size();
}

QLayoutItem* ctkFlowLayout::itemAt(int index) const
{
  Q_D(const ctkFlowLayout);
  // Null for an index out of range is part of the QLayout contract: callers step through the items
  // until they get it.
  return index >= 0 && index < d->Items.size() ? d->Items.at(index) : nullptr;
}

QLayoutItem* ctkFlowLayout::takeAt(int index)
{
  Q_D(ctkFlowLayout);
  if (index < 0 || index >= d->Items.size())
  {
    return nullptr;
  }
  QLayoutItem* item = d->Items.takeAt(index);
  if (QLayout* layout = item->layout())
  {
    // The caller owns the item from here on. A nested layout that stayed a child would be
    // destroyed along with this one.
    if (layout->parent() == this)
    {
      layout->setParent(nullptr);
    }
  }
  this->invalidate();
  return item;
}

Qt::Orientations ctkFlowLayout::expandingDirections() const
{
  Q_D(const ctkFlowLayout);
  return d->PreferredExpandingDirections;
}

bool ctkFlowLayout::hasHeightForWidth() const
{
  Q_D(const ctkFlowLayout);
  // Only rows have a height that follows from the width. In columns the width follows from the
  // height, which Qt's layouts do not ask about.
  return d->Orientation == Qt::Horizontal;
}

int ctkFlowLayout::heightForWidth(int width) const
{
  Q_D(const ctkFlowLayout);
  if (d->Orientation != Qt::Horizontal)
  {
    return -1;
  }
  // The zero height does no harm, since placing in rows reads only the left, right and top edges.
  return d->doLayout(QRect(0, 0, width, 0), false);
}

QSize ctkFlowLayout::minimumSize() const
{
  Q_D(const ctkFlowLayout);
  // Every item may get a line of its own.
  const QMargins margins = this->contentsMargins();
  // Based on the items' size hints, not on their minimum sizes, because doLayout() does not shrink
  // an item below its hint.
  return d->largestItemSize() +
         QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize ctkFlowLayout::sizeHint() const
{
  Q_D(const ctkFlowLayout);
  return d->oneLineSize();
}

void ctkFlowLayout::setGeometry(const QRect& rect)
{
  Q_D(ctkFlowLayout);
  // The base class records the rectangle that geometry() returns; placing the items is left to
  // doLayout().
  QLayout::setGeometry(rect);
  d->doLayout(rect, true);
}

#include "moc_ctkFlowLayout.cpp"
