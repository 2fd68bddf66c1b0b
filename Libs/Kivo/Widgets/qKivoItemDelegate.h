#ifndef qKivoItemDelegate_h
#define qKivoItemDelegate_h

#include "qKivoWidgetsExport.h"

#include <QStyledItemDelegate>

class qKivoItemDelegatePrivate;

/// The item delegate of scene views. Two kinds of cells get editors of their
/// own: colour cells (no edit value, and a QColor as decoration, or a pixmap
/// decoration with the QColor in Qt::UserRole + 2) get a colour-picker button
/// that opens the colour dialog as soon as editing starts; cells whose edit
/// value is a fraction written as text with two decimals ("0.50", "1.00") get
/// a slider with a spin box and a pop-up slider, committed at every move.
/// Every other cell is edited as by QStyledItemDelegate.
class QKIVOWIDGETS_EXPORT qKivoItemDelegate : public QStyledItemDelegate
{
  Q_OBJECT
public:
  typedef QStyledItemDelegate Superclass;
  explicit qKivoItemDelegate(QObject* parent = nullptr);
  ~qKivoItemDelegate() override;

  bool isColor(const QModelIndex& index) const;
  /// The role holding a colour cell's colour: Qt::DecorationRole,
  /// Qt::UserRole + 2, or -1 when the cell has no colour.
  int colorRole(const QModelIndex& index) const;
  bool is0To1Value(const QModelIndex& index) const;

  /// Public, so that views can find where a cell's decoration lies.
  using Superclass::initStyleOption;

  bool eventFilter(QObject* object, QEvent* event) override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

protected Q_SLOTS:
  /// Commits the editor that sent the signal.
  void commitSenderData();
  /// Commits the editor that sent the signal and closes it.
  void commitAndClose();

protected:
  QScopedPointer<qKivoItemDelegatePrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoItemDelegate);
  Q_DISABLE_COPY(qKivoItemDelegate);
};

#endif
