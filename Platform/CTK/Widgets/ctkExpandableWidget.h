#ifndef ctkExpandableWidget_h
#define ctkExpandableWidget_h

#include "CTKWidgetsExport.h"

#include <QFrame>

class ctkExpandableWidgetPrivate;

/// A frame the user resizes with a size grip at its bottom-right corner:
/// dragging the grip resizes the frame and the size it reaches becomes its
/// size hint, so layouts keep it. orientations limits the resizing (for
/// example Qt::Vertical: the height only). The grip sits over the contents
/// (sizeGripInside) or below them.
/// Defaults: resizable both ways, grip inside.
class CTKWIDGETS_EXPORT ctkExpandableWidget : public QFrame
{
  Q_OBJECT
  Q_PROPERTY(Qt::Orientations orientations READ orientations WRITE setOrientations)
  Q_PROPERTY(bool sizeGripInside READ isSizeGripInside WRITE setSizeGripInside)

public:
  explicit ctkExpandableWidget(QWidget* parent = nullptr);
  ~ctkExpandableWidget() override;

  Qt::Orientations orientations() const;
  void setOrientations(Qt::Orientations orientations);
  bool isSizeGripInside() const;
  void setSizeGripInside(bool inside);

  /// The grip (a child widget).
  QWidget* sizeGrip() const;

  QSize sizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;

  QScopedPointer<ctkExpandableWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkExpandableWidget);
  Q_DISABLE_COPY(ctkExpandableWidget);
};

#endif
