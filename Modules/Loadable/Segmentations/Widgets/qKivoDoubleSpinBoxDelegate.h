#ifndef qKivoDoubleSpinBoxDelegate_h
#define qKivoDoubleSpinBoxDelegate_h

#include "qOrvexSegmentationsModuleWidgetsExport.h"

#include <QStyledItemDelegate>

/// Edits a number between 0 and 1 with a double spin box (step 0.1, two decimals). Text typed
/// and not yet confirmed is taken when the editor is left.
class Q_ORVEX_SEGMENTATIONS_MODULE_WIDGETS_EXPORT qKivoDoubleSpinBoxDelegate
  : public QStyledItemDelegate
{
  Q_OBJECT
public:
  typedef QStyledItemDelegate Superclass;
  Q_INVOKABLE explicit qKivoDoubleSpinBoxDelegate(QObject* parent = nullptr);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

protected Q_SLOTS:
  /// Commits the editor that sent the signal, which stays open.
  void commitSenderData();

private:
  Q_DISABLE_COPY(qKivoDoubleSpinBoxDelegate);
};

#endif
