#ifndef ctkToolTipTrapper_h
#define ctkToolTipTrapper_h

#include "CTKWidgetsExport.h"

#include <QObject>

class ctkToolTipTrapperPrivate;

/// Watches every tool tip of the application: trapped, no tool tip shows at
/// all; word-wrapped, long plain-text tool tips are shown wrapped instead of
/// on one wide line. Defaults: trapped, not word-wrapped.
class CTKWIDGETS_EXPORT ctkToolTipTrapper : public QObject
{
  Q_OBJECT
  Q_PROPERTY(bool toolTipsTrapped READ toolTipsTrapped WRITE setToolTipsTrapped)
  Q_PROPERTY(bool toolTipsWordWrapped READ toolTipsWordWrapped WRITE setToolTipsWordWrapped)

public:
  explicit ctkToolTipTrapper(QObject* parent = nullptr);
  ~ctkToolTipTrapper() override;

  bool toolTipsTrapped() const;
  bool toolTipsWordWrapped() const;

  bool eventFilter(QObject* watched, QEvent* event) override;

public Q_SLOTS:
  void setToolTipsTrapped(bool trapped);
  void setToolTipsWordWrapped(bool wordWrapped);

protected:
  QScopedPointer<ctkToolTipTrapperPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkToolTipTrapper);
  Q_DISABLE_COPY(ctkToolTipTrapper);
};

#endif
