#ifndef ctkAxesWidget_h
#define ctkAxesWidget_h

#include "CTKWidgetsExport.h"

#include <QStringList>
#include <QWidget>

class ctkAxesWidgetPrivate;

/// A 3D axes glyph whose six axis ends can be clicked, e.g. to look at a scene from that side.
/// Seen from the front: Superior up, Right on the left, Anterior toward the viewer (lower left).
/// Defaults: no current axis, no automatic reset, labels "R", "L", "S", "I", "A", "P".
class CTKWIDGETS_EXPORT ctkAxesWidget : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(Axis currentAxis READ currentAxis WRITE setCurrentAxis NOTIFY currentAxisChanged)
  Q_PROPERTY(bool autoReset READ autoReset WRITE setAutoReset)
  Q_PROPERTY(QStringList axesLabels READ axesLabels WRITE setAxesLabels)

public:
  enum Axis
  {
    None = 0,
    Right,
    Left,
    Superior,
    Inferior,
    Anterior,
    Posterior,
  };
  Q_ENUM(Axis)

  explicit ctkAxesWidget(QWidget* parent = nullptr);
  ~ctkAxesWidget() override;

  Axis currentAxis() const;
  /// After a click the current axis goes back to None (without a signal), so that the same
  /// axis can be chosen again.
  bool autoReset() const;
  void setAutoReset(bool reset);

  /// Six labels in enumeration order from Right; fewer are refused with a warning.
  QStringList axesLabels() const;
  void setAxesLabels(const QStringList& labels);

  /// The axis whose end is drawn nearest to a point of the widget, or None when no end is close.
  Axis axisAt(const QPoint& position) const;
  /// Where the end of an axis is drawn, in the widget's coordinates.
  QPointF axisEnd(Axis axis) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

public Q_SLOTS:
  void setCurrentAxis(ctkAxesWidget::Axis axis);
  /// Same as setCurrentAxis(None).
  void setCurrentAxisToNone();

Q_SIGNALS:
  void currentAxisChanged(ctkAxesWidget::Axis axis);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  QScopedPointer<ctkAxesWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkAxesWidget);
  Q_DISABLE_COPY(ctkAxesWidget);
};

#endif
