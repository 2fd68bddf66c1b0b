/*
 * Paints check boxes into header sections and turns clicks on them into changes of check state.
 * Whether a section has a box, and which state it shows, is read from the model through a
 * ctkCheckableModelHelper, which also carries a change on to the items. Painting and hit testing
 * build their style option with the same private method, so both start from one layout. A press on
 * a box is remembered until the release, and the section toggles when the release falls on that
 * box too.
 */
#include "ctkCheckableHeaderView.h"

#include "ctkCheckableModelHelper.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>

class ctkCheckableHeaderViewPrivate
{
  Q_DECLARE_PUBLIC(ctkCheckableHeaderView);

public:
  explicit ctkCheckableHeaderViewPrivate(ctkCheckableHeaderView& object)
    : q_ptr(&object)
  {
  }

  QStyleOptionHeader headerOption(int section, const QRect& rect) const;
  QPixmap checkBoxPixmap(Qt::CheckState state) const;

  ctkCheckableHeaderView* q_ptr;
  // A child object of the header view, which deletes it.
  ctkCheckableModelHelper* Helper = nullptr;
  // Logical index of the section whose box took the mouse press, or -1 when there is none.
  int PressedSection = -1;
};

// Needs a model: both callers check for one first. The check box travels as the section's icon,
// which leaves it to the style to place the box and to move the text aside.
QStyleOptionHeader ctkCheckableHeaderViewPrivate::headerOption(int section, const QRect& rect) const
{
  Q_Q(const ctkCheckableHeaderView);
  QStyleOptionHeader option;
  q->initStyleOption(&option);
  option.rect = rect;
  option.section = section;
  const QAbstractItemModel* model = q->model();
  option.text = model->headerData(section, q->orientation(), Qt::DisplayRole).toString();
  const QVariant alignment = model->headerData(section, q->orientation(), Qt::TextAlignmentRole);
  option.textAlignment =
    alignment.isValid() ? Qt::Alignment(alignment.toInt()) : q->defaultAlignment();
  option.icon = QIcon(this->checkBoxPixmap(q->checkState(section)));
  option.iconAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  // Ascending order pairs with SortDown, as in QHeaderView's own painting, so sections with and
  // without a box show the same arrow.
  if (q->isSortIndicatorShown() && q->sortIndicatorSection() == section)
  {
    option.sortIndicator = q->sortIndicatorOrder() == Qt::AscendingOrder
                             ? QStyleOptionHeader::SortDown
                             : QStyleOptionHeader::SortUp;
  }
  // The visual index decides the position, so a section dragged to the front gets the style's look
  // for a first section whatever its logical index. The single section is tested first, because
  // its visual index 0 would otherwise make it a beginning.
  const int visual = q->visualIndex(section);
  const int count = q->count() - q->hiddenSectionCount();
  if (count == 1)
  {
    option.position = QStyleOptionHeader::OnlyOneSection;
  }
  else if (visual == 0)
  {
    option.position = QStyleOptionHeader::Beginning;
  }
  else if (visual == count - 1)
  {
    option.position = QStyleOptionHeader::End;
  }
  else
  {
    option.position = QStyleOptionHeader::Middle;
  }
  return option;
}

// Lets the style draw its normal check box on a transparent ground, so the section's background
// shows around it. The size comes from the style's metrics and not from the state.
QPixmap ctkCheckableHeaderViewPrivate::checkBoxPixmap(Qt::CheckState state) const
{
  Q_Q(const ctkCheckableHeaderView);
  QStyleOptionButton option;
  option.initFrom(q);
  const int width = q->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, q);
  const int height = q->style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, q);
  option.rect = QRect(0, 0, width, height);
  // A partially checked section gets the style's third, undecided look.
  option.state |= state == Qt::Checked     ? QStyle::State_On
                  : state == Qt::Unchecked ? QStyle::State_Off
                                           : QStyle::State_NoChange;
  QPixmap pixmap(width, height);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  q->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, q);
  return pixmap;
}

ctkCheckableHeaderView::ctkCheckableHeaderView(Qt::Orientation orientation, QWidget* parent)
  : QHeaderView(orientation, parent)
  , d_ptr(new ctkCheckableHeaderViewPrivate(*this))
{
  Q_D(ctkCheckableHeaderView);
  d->Helper = new ctkCheckableModelHelper(orientation, this);
}

ctkCheckableHeaderView::~ctkCheckableHeaderView() = default;

void ctkCheckableHeaderView::setModel(QAbstractItemModel* model)
{
  Q_D(ctkCheckableHeaderView);
  // The base class is attached to the model first, so the view already listens when the helper
  // writes its first header states.
  QHeaderView::setModel(model);
  d->Helper->setModel(model);
}

bool ctkCheckableHeaderView::isCheckable(int section) const
{
  Q_D(const ctkCheckableHeaderView);
  return d->Helper->isHeaderCheckable(section);
}

Qt::CheckState ctkCheckableHeaderView::checkState(int section) const
{
  Q_D(const ctkCheckableHeaderView);
  return d->Helper->headerCheckState(section);
}

void ctkCheckableHeaderView::setCheckState(int section, Qt::CheckState state)
{
  Q_D(ctkCheckableHeaderView);
  d->Helper->setHeaderCheckState(section, state);
}

void ctkCheckableHeaderView::toggleCheckState(int section)
{
  Q_D(ctkCheckableHeaderView);
  d->Helper->toggleHeaderCheckState(section);
}

ctkCheckableModelHelper* ctkCheckableHeaderView::checkableModelHelper() const
{
  Q_D(const ctkCheckableHeaderView);
  return d->Helper;
}

// Returns an empty rectangle without a model or for a section that isn't checkable. It contains no
// point, so the mouse handlers then fall through to the base class.
QRect ctkCheckableHeaderView::checkBoxRect(int section) const
{
  Q_D(const ctkCheckableHeaderView);
  if (!this->model() || !this->isCheckable(section))
  {
    return QRect();
  }
  const int position = this->sectionViewportPosition(section);
  // The section fills the viewport across its orientation: a horizontal one at position 100, 80
  // wide in a viewport 24 high, gives x 100, y 0, width 80, height 24.
  const QRect rect = this->orientation() == Qt::Horizontal
                       ? QRect(position, 0, this->sectionSize(section), this->viewport()->height())
                       : QRect(0, position, this->viewport()->width(), this->sectionSize(section));
  QStyleOptionHeader option = d->headerOption(section, rect);
  const QRect label = this->style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
  // Any state would do for measuring, since the pixmap has the same size for each.
  const QSize size = d->checkBoxPixmap(Qt::Unchecked).size();
  return QStyle::alignedRect(this->layoutDirection(), option.iconAlignment, size, label);
}

void ctkCheckableHeaderView::paintSection(QPainter* painter, const QRect& rect,
                                          int logicalIndex) const
{
  Q_D(const ctkCheckableHeaderView);
  if (!this->model() || !this->isCheckable(logicalIndex))
  {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    return;
  }
  const QStyleOptionHeader option = d->headerOption(logicalIndex, rect);
  // Keeps pen, brush and font changes made by the style from leaking into the sections painted
  // next.
  painter->save();
  this->style()->drawControl(QStyle::CE_Header, &option, painter, this);
  painter->restore();
}

void ctkCheckableHeaderView::mousePressEvent(QMouseEvent* event)
{
  Q_D(ctkCheckableHeaderView);
  const int section = this->logicalIndexAt(event->pos());
  if (event->button() == Qt::LeftButton && section >= 0 &&
      this->checkBoxRect(section).contains(event->pos()))
  {
    // The box belongs to the check state: no sorting, no selection.
    d->PressedSection = section;
    event->accept();
    return;
  }
  // Clears a remembered section, so the release that follows this press reaches the base class as
  // well.
  d->PressedSection = -1;
  QHeaderView::mousePressEvent(event);
}

void ctkCheckableHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
  Q_D(ctkCheckableHeaderView);
  if (d->PressedSection >= 0)
  {
    const int section = d->PressedSection;
    // Reset before toggling, since the toggle sets off model signals and their slots should find
    // no press pending.
    d->PressedSection = -1;
    if (this->checkBoxRect(section).contains(event->pos()))
    {
      this->toggleCheckState(section);
    }
    // Accepted even when the mouse has left the box, which cancels the toggle: the base class did
    // not get the press, so it should not get the release.
    event->accept();
    return;
  }
  QHeaderView::mouseReleaseEvent(event);
}

#include "moc_ctkCheckableHeaderView.cpp"
