#ifndef ctkCollapsibleButton_h
#define ctkCollapsibleButton_h

#include "CTKWidgetsExport.h"

#include <QAbstractButton>
#include <QFrame>

class ctkCollapsibleButtonPrivate;

/// A collapsible section: a button-like header whose click shows or hides the
/// widgets of its layout (its contents). Collapsed, its height is the header
/// plus collapsedHeight. Checked means expanded.
/// Defaults: expanded, collapsedHeight 10, no contents frame, not flat,
/// text and arrow aligned left.
class CTKWIDGETS_EXPORT ctkCollapsibleButton : public QAbstractButton
{
  Q_OBJECT
  Q_PROPERTY(bool collapsed READ collapsed WRITE setCollapsed NOTIFY contentsCollapsed)
  Q_PROPERTY(int collapsedHeight READ collapsedHeight WRITE setCollapsedHeight)
  Q_PROPERTY(QFrame::Shape contentsFrameShape READ contentsFrameShape WRITE setContentsFrameShape)
  Q_PROPERTY(
    QFrame::Shadow contentsFrameShadow READ contentsFrameShadow WRITE setContentsFrameShadow)
  Q_PROPERTY(int contentsLineWidth READ contentsLineWidth WRITE setContentsLineWidth)
  Q_PROPERTY(bool flat READ isFlat WRITE setFlat)
  Q_PROPERTY(
    Qt::Alignment buttonTextAlignment READ buttonTextAlignment WRITE setButtonTextAlignment)
  Q_PROPERTY(Qt::Alignment indicatorAlignment READ indicatorAlignment WRITE setIndicatorAlignment)

public:
  explicit ctkCollapsibleButton(QWidget* parent = nullptr);
  explicit ctkCollapsibleButton(const QString& text, QWidget* parent = nullptr);
  ~ctkCollapsibleButton() override;

  bool collapsed() const;
  int collapsedHeight() const;
  void setCollapsedHeight(int height);

  QFrame::Shape contentsFrameShape() const;
  void setContentsFrameShape(QFrame::Shape shape);
  QFrame::Shadow contentsFrameShadow() const;
  void setContentsFrameShadow(QFrame::Shadow shadow);
  int contentsLineWidth() const;
  void setContentsLineWidth(int width);

  bool isFlat() const;
  void setFlat(bool flat);
  Qt::Alignment buttonTextAlignment() const;
  void setButtonTextAlignment(Qt::Alignment alignment);
  Qt::Alignment indicatorAlignment() const;
  void setIndicatorAlignment(Qt::Alignment alignment);

  /// The clickable header, in the widget's coordinates.
  QRect headerRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

public Q_SLOTS:
  void setCollapsed(bool collapsed);

Q_SIGNALS:
  /// Emitted after the contents were hidden (true) or shown (false).
  void contentsCollapsed(bool collapsed);

protected Q_SLOTS:
  void onToggled(bool checked);

protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void childEvent(QChildEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

  QScopedPointer<ctkCollapsibleButtonPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkCollapsibleButton);
  Q_DISABLE_COPY(ctkCollapsibleButton);
};

#endif
