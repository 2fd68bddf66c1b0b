#ifndef ctkCheckBox_h
#define ctkCheckBox_h

#include "CTKWidgetsExport.h"

#include <QCheckBox>
#include <QIcon>

class ctkCheckBoxPrivate;

/// A check box whose indicator can be an icon: the icon's normal-off image
/// when unchecked and its normal-on image when checked (for example an eye
/// for visibility). Without an icon it is a plain check box.
/// Default icon size: the style's check box indicator size.
class CTKWIDGETS_EXPORT ctkCheckBox : public QCheckBox
{
  Q_OBJECT
  Q_PROPERTY(QIcon indicatorIcon READ indicatorIcon WRITE setIndicatorIcon)
  Q_PROPERTY(QSize indicatorIconSize READ indicatorIconSize WRITE setIndicatorIconSize)

public:
  explicit ctkCheckBox(QWidget* parent = nullptr);
  ~ctkCheckBox() override;

  QIcon indicatorIcon() const;
  void setIndicatorIcon(const QIcon& icon);
  QSize indicatorIconSize() const;
  void setIndicatorIconSize(const QSize& size);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

  QScopedPointer<ctkCheckBoxPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkCheckBox);
  Q_DISABLE_COPY(ctkCheckBox);
};

#endif
