#ifndef qKivoNodeComboBoxMenuDelegate_h
#define qKivoNodeComboBoxMenuDelegate_h

#include "qKivoWidgetsExport.h"

#include <QAbstractItemDelegate>
// For the shared colour swatch.
#include <QPixmap>

class QComboBox;
class QStyleOptionMenuItem;

/// Menu-style delegate of a node combo box's popup, for styles that show a
/// combo box's popup as a menu: every row is drawn as a menu item (the
/// current row checked), separator rows as menu separators, and a row under
/// the cursor that is not selected (an action row) with a lighter highlight.
class QKIVOWIDGETS_EXPORT qKivoNodeComboBoxMenuDelegate : public QAbstractItemDelegate
{
  Q_OBJECT
public:
  typedef QAbstractItemDelegate Superclass;
  qKivoNodeComboBoxMenuDelegate(QObject* parent, QComboBox* combo);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
  QStyleOptionMenuItem getStyleOption(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const;

private:
  QComboBox* Combo;
  /// The colour swatch of rows decorated with a colour.
  mutable QPixmap ColorPixmap;
};

#endif
