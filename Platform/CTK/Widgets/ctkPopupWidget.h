#ifndef ctkPopupWidget_h
#define ctkPopupWidget_h

#include "CTKWidgetsExport.h"

#include <QFrame>

class ctkPopupWidgetPrivate;

/// A panel that floats next to a base widget (by default its parent): it can
/// open when the pointer enters the base widget (autoShow), close once the
/// pointer has left both (autoHide, after hideDelay ms) and be pinned open.
/// Inactive, it is an ordinary child widget without automatic behaviour.
/// Defaults: active, autoShow on, autoHide on, showDelay 20 ms, hideDelay 200 ms,
/// alignment AlignJustify | AlignBottom (below the base widget, same width).
class CTKWIDGETS_EXPORT ctkPopupWidget : public QFrame
{
  Q_OBJECT
  Q_PROPERTY(bool active READ isActive WRITE setActive)
  Q_PROPERTY(bool autoShow READ autoShow WRITE setAutoShow)
  Q_PROPERTY(bool autoHide READ autoHide WRITE setAutoHide)
  Q_PROPERTY(int showDelay READ showDelay WRITE setShowDelay)
  Q_PROPERTY(int hideDelay READ hideDelay WRITE setHideDelay)
  Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
  Q_PROPERTY(Qt::Orientations orientation READ orientation WRITE setOrientation)
  Q_PROPERTY(VerticalDirection verticalDirection READ verticalDirection WRITE setVerticalDirection)
  Q_PROPERTY(
    Qt::LayoutDirection horizontalDirection READ horizontalDirection WRITE setHorizontalDirection)

public:
  /// Which way the pop-up opens when it is placed above or below its base.
  enum VerticalDirection
  {
    TopToBottom = 1,
    BottomToTop = 2
  };
  Q_ENUM(VerticalDirection)

  explicit ctkPopupWidget(QWidget* parent = nullptr);
  ~ctkPopupWidget() override;

  bool isActive() const;
  void setActive(bool active);
  bool autoShow() const;
  void setAutoShow(bool autoShow);
  bool autoHide() const;
  void setAutoHide(bool autoHide);
  int showDelay() const;
  void setShowDelay(int milliseconds);
  int hideDelay() const;
  void setHideDelay(int milliseconds);
  Qt::Alignment alignment() const;
  void setAlignment(Qt::Alignment alignment);
  Qt::Orientations orientation() const;
  void setOrientation(Qt::Orientations orientation);
  VerticalDirection verticalDirection() const;
  void setVerticalDirection(VerticalDirection direction);
  Qt::LayoutDirection horizontalDirection() const;
  void setHorizontalDirection(Qt::LayoutDirection direction);

  QWidget* baseWidget() const;
  void setBaseWidget(QWidget* widget);

  bool isOpen() const;
  bool isPinned() const;

  /// The rectangle, in global coordinates, the pop-up takes when it opens.
  QRect desiredOpenGeometry() const;

public Q_SLOTS:
  void showPopup();
  void hidePopup();
  /// true: shown and kept open; false: released, and hidden unless the
  /// pointer is over the pop-up or its base widget.
  void pinPopup(bool pin);

protected Q_SLOTS:
  void onHideTimeout();
  void onBaseWidgetDestroyed();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

  QScopedPointer<ctkPopupWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkPopupWidget);
  Q_DISABLE_COPY(ctkPopupWidget);
};

#endif
