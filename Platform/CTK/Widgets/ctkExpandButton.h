#ifndef ctkExpandButton_h
#define ctkExpandButton_h

#include "CTKWidgetsExport.h"

#include <QToolButton>

class ctkExpandButtonPrivate;

/// A checkable arrow button that shows or hides more of a panel. Its arrow points along
/// orientation (Qt::Horizontal, the default: right; Qt::Vertical: down) and, with
/// mirrorOnExpand (off by default), the other way while the button is checked.
class CTKWIDGETS_EXPORT ctkExpandButton : public QToolButton
{
  Q_OBJECT
  Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
  Q_PROPERTY(bool mirrorOnExpand READ mirrorOnExpand WRITE setMirrorOnExpand)

public:
  explicit ctkExpandButton(QWidget* parent = nullptr);
  ~ctkExpandButton() override;

  Qt::Orientation orientation() const;
  void setOrientation(Qt::Orientation orientation);
  bool mirrorOnExpand() const;
  void setMirrorOnExpand(bool mirror);

protected:
  QScopedPointer<ctkExpandButtonPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkExpandButton);
  Q_DISABLE_COPY(ctkExpandButton);
};

#endif
