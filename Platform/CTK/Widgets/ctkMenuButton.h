#ifndef ctkMenuButton_h
#define ctkMenuButton_h

#include "CTKWidgetsExport.h"

#include <QPushButton>

class QMenu;
class ctkMenuButtonPrivate;

/// A push button split in two once it has a menu: a press on the arrow part
/// at its right opens the menu, a click on the rest is an ordinary click
/// (clicked(), and a toggle when checkable). The button does not own the
/// menu; a menu parented to it goes with it.
class CTKWIDGETS_EXPORT ctkMenuButton : public QPushButton
{
  Q_OBJECT

public:
  explicit ctkMenuButton(QWidget* parent = nullptr);
  explicit ctkMenuButton(const QString& text, QWidget* parent = nullptr);
  ~ctkMenuButton() override;

  /// Unlike QPushButton's menu, it opens from the arrow part only.
  void setMenu(QMenu* menu);
  QMenu* menu() const;

  bool isMenuOpened() const;

  /// The arrow part (empty without a menu).
  QRect arrowRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

public Q_SLOTS:
  /// Opens the menu below the button (nothing without a menu).
  void showMenu();

protected Q_SLOTS:
  void onMenuAboutToHide();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

  QScopedPointer<ctkMenuButtonPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkMenuButton);
  Q_DISABLE_COPY(ctkMenuButton);
};

#endif
