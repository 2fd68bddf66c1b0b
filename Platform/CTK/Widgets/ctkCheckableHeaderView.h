#ifndef ctkCheckableHeaderView_h
#define ctkCheckableHeaderView_h

#include "CTKWidgetsExport.h"

#include <QHeaderView>

class ctkCheckableHeaderViewPrivate;
class ctkCheckableModelHelper;

/// A header view that draws a check box in every section whose header data
/// has a Qt::CheckStateRole value. Clicking the box checks (or, when checked,
/// unchecks) the items of the section; the box follows the items (checked,
/// unchecked or partially checked).
class CTKWIDGETS_EXPORT ctkCheckableHeaderView : public QHeaderView
{
  Q_OBJECT
public:
  explicit ctkCheckableHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);
  ~ctkCheckableHeaderView() override;

  void setModel(QAbstractItemModel* model) override;

  bool isCheckable(int section) const;
  Qt::CheckState checkState(int section) const;
  void setCheckState(int section, Qt::CheckState state);
  void toggleCheckState(int section);

  /// Where the check box of \a section is drawn, in viewport coordinates.
  QRect checkBoxRect(int section) const;

  ctkCheckableModelHelper* checkableModelHelper() const;

protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  QScopedPointer<ctkCheckableHeaderViewPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkCheckableHeaderView);
  Q_DISABLE_COPY(ctkCheckableHeaderView);
};

#endif
