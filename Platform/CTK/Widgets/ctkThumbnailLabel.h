#ifndef ctkThumbnailLabel_h
#define ctkThumbnailLabel_h

#include "CTKWidgetsExport.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

class ctkThumbnailLabelPrivate;

/// A picture scaled into the label keeping its width-to-height ratio, with a
/// text beside it; it can be selected (background in selectedColor) and
/// reports clicks. Defaults: text below and centred, fast scaling, selection
/// colour the palette's highlight.
class CTKWIDGETS_EXPORT ctkThumbnailLabel : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText)
  Q_PROPERTY(Qt::Alignment textPosition READ textPosition WRITE setTextPosition)
  Q_PROPERTY(QPixmap pixmap READ pixmap WRITE setPixmap)
  Q_PROPERTY(Qt::TransformationMode transformMode READ transformMode WRITE setTransformMode)
  Q_PROPERTY(bool selected READ isSelected WRITE setSelected)
  Q_PROPERTY(QColor selectedColor READ selectedColor WRITE setSelectedColor)

public:
  explicit ctkThumbnailLabel(QWidget* parent = nullptr);
  ~ctkThumbnailLabel() override;

  QString text() const;
  void setText(const QString& text);
  /// Where the text sits relative to the picture (bottom, top, left or right).
  Qt::Alignment textPosition() const;
  void setTextPosition(Qt::Alignment position);
  QPixmap pixmap() const;
  void setPixmap(const QPixmap& pixmap);
  Qt::TransformationMode transformMode() const;
  void setTransformMode(Qt::TransformationMode mode);
  bool isSelected() const;
  void setSelected(bool selected);
  QColor selectedColor() const;
  void setSelectedColor(const QColor& color);

  /// Where the picture is drawn, in the label's coordinates.
  QRect pixmapRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

Q_SIGNALS:
  void clicked();
  void doubleClicked();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

  QScopedPointer<ctkThumbnailLabelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkThumbnailLabel);
  Q_DISABLE_COPY(ctkThumbnailLabel);
};

#endif
