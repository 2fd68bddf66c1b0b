#ifndef ctkFlowLayout_h
#define ctkFlowLayout_h

#include "CTKWidgetsExport.h"

#include <QLayout>

class ctkFlowLayoutPrivate;

/// A layout whose items flow in rows, left to right, onto a new row when
/// the next one does not fit (or, with the Vertical orientation, in columns
/// from top to bottom). With alignItems every item takes the size of the
/// largest one, so that the items line up in a grid. The preferred size has
/// all items on one row (column); the height for a width follows the wrap.
/// Defaults: Horizontal, items aligned, spacings from the style (or
/// setSpacing()), expanding both ways.
class CTKWIDGETS_EXPORT ctkFlowLayout : public QLayout
{
  Q_OBJECT
  Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
  Q_PROPERTY(int horizontalSpacing READ horizontalSpacing WRITE setHorizontalSpacing)
  Q_PROPERTY(int verticalSpacing READ verticalSpacing WRITE setVerticalSpacing)
  Q_PROPERTY(bool alignItems READ alignItems WRITE setAlignItems)
  Q_PROPERTY(Qt::Orientations preferredExpandingDirections READ preferredExpandingDirections WRITE
               setPreferredExpandingDirections)

public:
  explicit ctkFlowLayout(QWidget* parent = nullptr);
  ctkFlowLayout(Qt::Orientation orientation, QWidget* parent = nullptr);
  ~ctkFlowLayout() override;

  Qt::Orientation orientation() const;
  void setOrientation(Qt::Orientation orientation);
  /// -1 (the default) takes spacing().
  int horizontalSpacing() const;
  void setHorizontalSpacing(int spacing);
  int verticalSpacing() const;
  void setVerticalSpacing(int spacing);
  /// Sets both spacings (hides QLayout's, which knows of one spacing only).
  void setSpacing(int spacing);
  /// The two spacings when they are equal, else -1.
  int spacing() const;
  bool alignItems() const;
  void setAlignItems(bool align);
  Qt::Orientations preferredExpandingDirections() const;
  void setPreferredExpandingDirections(Qt::Orientations directions);

  /// Moves the items of \a widget's layout, in order, into a new flow
  /// layout with the same margins and spacings, deletes the old layout and
  /// gives the widget the new one. A widget whose layout already flows keeps
  /// it; a widget without layout gets an empty one. Null for no widget.
  static ctkFlowLayout* replaceLayout(QWidget* widget);

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

protected:
  QScopedPointer<ctkFlowLayoutPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkFlowLayout);
  Q_DISABLE_COPY(ctkFlowLayout);
};

#endif
