#ifndef qOrvexTerminologyItemDelegate_h
#define qOrvexTerminologyItemDelegate_h

#include "qOrvexTerminologiesModuleWidgetsExport.h"

#include <QStyledItemDelegate>

/// Edits the terminology of a row of an item view: starting an edit opens the terminology
/// selector dialog at once, and accepting it writes the choice back into the model.
///
/// The edited index carries the colour-auto-generated flag (user role + 12), the colour
/// (decoration role), the name-auto-generated flag (+ 11), the name (+ 10), the entry
/// serialised by the Terminologies logic (+ 9) and the generated colour (+ 13). An accepted
/// edit writes them in that order, the serialised entry last, and never the generated colour.
class Q_ORVEX_TERMINOLOGIES_MODULE_WIDGETS_EXPORT qOrvexTerminologyItemDelegate
  : public QStyledItemDelegate
{
  Q_OBJECT

public:
  typedef QStyledItemDelegate Superclass;
  explicit qOrvexTerminologyItemDelegate(QObject* parent = nullptr);
  ~qOrvexTerminologyItemDelegate() override;

  /// A terminology selector button.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  /// Opens the selector dialog on what the index holds, the first time only.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  /// Writes the choice; nothing without the Terminologies logic.
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

protected Q_SLOTS:
  void commitSenderData();
  void commitAndClose();
  void close();

private:
  Q_DISABLE_COPY(qOrvexTerminologyItemDelegate);
};

#endif
