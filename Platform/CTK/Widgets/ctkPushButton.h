#ifndef ctkPushButton_h
#define ctkPushButton_h

#include "CTKWidgetsExport.h"

#include <QPushButton>

class ctkPushButtonPrivate;

/// A push button whose icon and text can be aligned as a group (for example
/// on the left), with the icon before or after the text, and whose text can
/// be elided when the button is too narrow.
/// Defaults: centred, icon before the text, no eliding (QPushButton's look).
class CTKWIDGETS_EXPORT ctkPushButton : public QPushButton
{
  Q_OBJECT
  Q_PROPERTY(
    Qt::Alignment buttonTextAlignment READ buttonTextAlignment WRITE setButtonTextAlignment)
  Q_PROPERTY(Qt::Alignment iconAlignment READ iconAlignment WRITE setIconAlignment)
  Q_PROPERTY(Qt::TextElideMode elideMode READ elideMode WRITE setElideMode)

public:
  explicit ctkPushButton(QWidget* parent = nullptr);
  explicit ctkPushButton(const QString& text, QWidget* parent = nullptr);
  ctkPushButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr);
  ~ctkPushButton() override;

  Qt::Alignment buttonTextAlignment() const;
  void setButtonTextAlignment(Qt::Alignment alignment);
  /// AlignLeft: the icon before the text; AlignRight: after it.
  Qt::Alignment iconAlignment() const;
  void setIconAlignment(Qt::Alignment alignment);
  Qt::TextElideMode elideMode() const;
  void setElideMode(Qt::TextElideMode mode);

  QSize minimumSizeHint() const override;

protected:
  ctkPushButton(ctkPushButtonPrivate& d, QWidget* parent);

  void paintEvent(QPaintEvent* event) override;
  /// Whether the default QPushButton look serves (nothing aligned or elided).
  bool hasDefaultLook() const;
  /// The rectangle inside the bevel where icon and text go.
  QRect contentsArea() const;
  /// Draws icon and text in \a area with the alignments and eliding, looking
  /// disabled when \a enabled is false.
  void paintContents(QPainter* painter, const QRect& area, bool enabled) const;

  QScopedPointer<ctkPushButtonPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkPushButton);
  Q_DISABLE_COPY(ctkPushButton);
};

#endif
