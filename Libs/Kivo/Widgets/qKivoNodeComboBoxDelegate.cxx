/*
 * Draws the rows of a combo box popup, with separator rows and a highlight for rows that have
 * focus but are not selected. A separator is marked only by text stored in the model under the
 * accessible description role, so marking, painting and measuring all depend on the same string.
 * Other rows go through QItemDelegate, whose paint() calls back into the drawDisplay() and
 * drawFocus() overrides here.
 */
#include "qKivoNodeComboBoxDelegate.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>
#include <QStandardItemModel>

//----------------------------------------------------------------------------
qKivoNodeComboBoxDelegate::qKivoNodeComboBoxDelegate(QObject* parent, QComboBox* combo)
  : QItemDelegate(parent)
  , Combo(combo)
{
}

//----------------------------------------------------------------------------
bool qKivoNodeComboBoxDelegate::isSeparator(const QModelIndex& index)
{
  // An invalid index has no model and counts as an ordinary row.
  return index.model() && index.data(Qt::AccessibleDescriptionRole).toString() == "separator";
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxDelegate::setSeparator(QAbstractItemModel* model, const QModelIndex& index)
{
  model->setData(index, QString::fromLatin1("separator"), Qt::AccessibleDescriptionRole);
  // Only a QStandardItemModel passed in directly also has its flags cleared; through a proxy or
  // another model the row gets the mark but keeps its flags.
  if (QStandardItemModel* standardModel = qobject_cast<QStandardItemModel*>(model))
  {
    if (QStandardItem* item = standardModel->itemFromIndex(index))
    {
      item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    }
  }
}

//----------------------------------------------------------------------------
QColor qKivoNodeComboBoxDelegate::lighterHighlight(const QPalette& palette)
{
  int hue = 0;
  int saturation = 0;
  int value = 0;
  palette.color(QPalette::Highlight).getHsv(&hue, &saturation, &value);
  // Clamping before the shift keeps both channels within 0 to 255: saturation 200 and value 200
  // become 150 and 215, while saturation 30 and value 250 become 0 and 255.
  return QColor::fromHsv(hue, qMax(saturation, 50) - 50, qMin(value, 240) + 15, 255);
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
  if (!isSeparator(index))
  {
    this->QItemDelegate::paint(painter, option, index);
    return;
  }
  QRect rect = option.rect;
  if (const QAbstractItemView* view = qobject_cast<const QAbstractItemView*>(option.widget))
  {
    // The line spans the whole viewport, even where the item's own rectangle is narrower.
    rect.setWidth(view->viewport()->width());
  }
  QStyleOption separatorOption;
  separatorOption.rect = rect;
  // Combo supplies the style here and in sizeHint() without a null check, so it must outlive any
  // painting or measuring of separators.
  this->Combo->style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &separatorOption,
                                      painter, this->Combo);
}

//----------------------------------------------------------------------------
QSize qKivoNodeComboBoxDelegate::sizeHint(const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
  if (isSeparator(index))
  {
    const int extent =
      this->Combo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this->Combo);
    // The row is only as thick as a frame; the tiny width is harmless because paint() widens the
    // line to the view.
    return QSize(extent, extent);
  }
  return this->QItemDelegate::sizeHint(option, index);
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxDelegate::drawDisplay(QPainter* painter, const QStyleOptionViewItem& option,
                                            const QRect& rect, const QString& text) const
{
  // The option is const and shared with the rest of the paint pass, so state and palette change in
  // a copy.
  QStyleOptionViewItem optionCopy = option;
  if ((option.state & QStyle::State_HasFocus) && !(option.state & QStyle::State_Selected))
  {
    // Unselectable action rows light up under the cursor too.
    optionCopy.state |= QStyle::State_Selected;
    const QColor highlight = lighterHighlight(option.palette);
    const QColor highlightedText = option.palette.color(QPalette::HighlightedText).darker(30);
    optionCopy.palette.setBrush(QPalette::All, QPalette::Highlight, QBrush(highlight));
    optionCopy.palette.setBrush(QPalette::All, QPalette::HighlightedText, QBrush(highlightedText));
  }
  this->QItemDelegate::drawDisplay(painter, optionCopy, rect, text);
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxDelegate::drawFocus(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QRect& rect) const
{
  // Left empty to suppress the focus rectangle; drawDisplay() shows focus by colour instead.
  Q_UNUSED(painter);
  Q_UNUSED(option);
  Q_UNUSED(rect);
}

#include "moc_qKivoNodeComboBoxDelegate.cpp"
