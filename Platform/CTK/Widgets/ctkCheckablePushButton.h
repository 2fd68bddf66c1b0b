#ifndef ctkCheckablePushButton_h
#define ctkCheckablePushButton_h

#include "CTKWidgetsExport.h"

#include "ctkPushButton.h"

class ctkCheckablePushButtonPrivate;

/// A push button with a check box drawn inside, on its left. Clicking the box
/// (checkBoxUserCheckable) toggles its state without clicking the button;
/// with checkBoxControlsButton, an unchecked box also makes the button body
/// inactive. With both options off it is a plain checkable push button and
/// no box is drawn. Defaults: both options on, box unchecked.
class CTKWIDGETS_EXPORT ctkCheckablePushButton : public ctkPushButton
{
  Q_OBJECT
  Q_PROPERTY(
    bool checkBoxControlsButton READ checkBoxControlsButton WRITE setCheckBoxControlsButton)
  Q_PROPERTY(bool checkBoxUserCheckable READ isCheckBoxUserCheckable WRITE setCheckBoxUserCheckable)
  Q_PROPERTY(Qt::CheckState checkState READ checkState WRITE setCheckState NOTIFY checkStateChanged)

public:
  explicit ctkCheckablePushButton(QWidget* parent = nullptr);
  explicit ctkCheckablePushButton(const QString& text, QWidget* parent = nullptr);
  ~ctkCheckablePushButton() override;

  bool checkBoxControlsButton() const;
  void setCheckBoxControlsButton(bool controls);
  bool isCheckBoxUserCheckable() const;
  void setCheckBoxUserCheckable(bool userCheckable);
  Qt::CheckState checkState() const;

  /// Where the box is drawn (empty when none is).
  QRect checkBoxRect() const;

  QSize sizeHint() const override;

public Q_SLOTS:
  void setCheckState(Qt::CheckState state);

Q_SIGNALS:
  void checkBoxToggled(bool checked);
  void checkStateChanged(Qt::CheckState state);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

private:
  Q_DECLARE_PRIVATE(ctkCheckablePushButton);
  Q_DISABLE_COPY(ctkCheckablePushButton);
};

#endif
