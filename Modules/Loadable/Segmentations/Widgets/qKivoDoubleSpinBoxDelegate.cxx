/*
 * Supplies a table or tree view with an editor for a number held in one cell. The view calls
 * createEditor(), then setEditorData() to load the cell, updateEditorGeometry() to place the
 * editor, and setModelData() to store the result. The delegate keeps no state of its own, so one
 * instance can serve several cells.
 */
#include "qKivoDoubleSpinBoxDelegate.h"

#include <QDoubleSpinBox>

//-----------------------------------------------------------------------------
qKivoDoubleSpinBoxDelegate::qKivoDoubleSpinBoxDelegate(QObject* parent)
  : QStyledItemDelegate(parent)
{
}

//-----------------------------------------------------------------------------
QWidget* qKivoDoubleSpinBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                  const QModelIndex&) const
{
  QDoubleSpinBox* spinBox = new QDoubleSpinBox(parent);
  spinBox->setMinimum(0.0);
  spinBox->setMaximum(1.0);
  spinBox->setSingleStep(0.1);
  return spinBox;
}

//-----------------------------------------------------------------------------
void qKivoDoubleSpinBoxDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
  QDoubleSpinBox* spinBox = qobject_cast<QDoubleSpinBox*>(editor);
  if (spinBox)
  {
    // The spin box clamps and rounds: 1.7 becomes 1.0 and 0.456 becomes 0.46. Data that is not a
    // number reads as 0.
    spinBox->setValue(index.data(Qt::EditRole).toDouble());
  }
}

//-----------------------------------------------------------------------------
void qKivoDoubleSpinBoxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                              const QModelIndex& index) const
{
  QDoubleSpinBox* spinBox = qobject_cast<QDoubleSpinBox*>(editor);
  if (!spinBox || !model)
  {
    return;
  }
  // Parses text still being typed, so that value() below matches it.
  spinBox->interpretText();
  model->setData(index, spinBox->value(), Qt::EditRole);
}

//-----------------------------------------------------------------------------
void qKivoDoubleSpinBoxDelegate::updateEditorGeometry(QWidget* editor,
                                                      const QStyleOptionViewItem& option,
                                                      const QModelIndex&) const
{
  // Covers the whole cell, not just the text area the base class would use.
  editor->setGeometry(option.rect);
}

//-----------------------------------------------------------------------------
void qKivoDoubleSpinBoxDelegate::commitSenderData()
{
  emit commitData(qobject_cast<QWidget*>(this->sender()));
}
