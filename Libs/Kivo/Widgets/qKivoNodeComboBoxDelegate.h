#ifndef qKivoNodeComboBoxDelegate_h
#define qKivoNodeComboBoxDelegate_h

#include "qKivoWidgetsExport.h"

#include <QItemDelegate>

class QComboBox;

/// List-style delegate of a node combo box's popup: separator rows are drawn
/// as lines across the popup, and a row under the mouse or keyboard cursor
/// that is not selected (an action row) lights up with a lighter highlight.
/// No row gets a focus rectangle.
class QKIVOWIDGETS_EXPORT qKivoNodeComboBoxDelegate : public QItemDelegate
{
  Q_OBJECT
public:
  typedef QItemDelegate Superclass;
  qKivoNodeComboBoxDelegate(QObject* parent, QComboBox* combo);

  /// Whether the row's Qt::AccessibleDescriptionRole reads "separator".
  static bool isSeparator(const QModelIndex& index);
  /// Marks the row as a separator; a QStandardItemModel's item also becomes
  /// neither selectable nor enabled.
  static void setSeparator(QAbstractItemModel* model, const QModelIndex& index);

  /// The lighter highlight of rows that have the focus but are not selected.
  static QColor lighterHighlight(const QPalette& palette);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
  void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                   const QString& text) const override;
  void drawFocus(QPainter* painter, const QStyleOptionViewItem& option,
                 const QRect& rect) const override;

private:
  QComboBox* Combo;
};

#endif
