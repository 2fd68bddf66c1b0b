#ifndef ctkDynamicSpacer_h
#define ctkDynamicSpacer_h

#include "CTKWidgetsExport.h"

#include <QWidget>

class ctkDynamicSpacerPrivate;

/// An empty widget whose size policy switches between two: activeSizePolicy while active,
/// inactiveSizePolicy otherwise. Defaults: inactive, active policy expanding both ways,
/// inactive policy fixed both ways (no room taken).
class CTKWIDGETS_EXPORT ctkDynamicSpacer : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(bool active READ isActive WRITE setActive)
  Q_PROPERTY(QSizePolicy activeSizePolicy READ activeSizePolicy WRITE setActiveSizePolicy)
  Q_PROPERTY(QSizePolicy inactiveSizePolicy READ inactiveSizePolicy WRITE setInactiveSizePolicy)

public:
  explicit ctkDynamicSpacer(QWidget* parent = nullptr);
  ~ctkDynamicSpacer() override;

  bool isActive() const;
  QSizePolicy activeSizePolicy() const;
  void setActiveSizePolicy(QSizePolicy policy);
  QSizePolicy inactiveSizePolicy() const;
  void setInactiveSizePolicy(QSizePolicy policy);

public Q_SLOTS:
  void setActive(bool active);
  void setInactive(bool inactive);

protected:
  QScopedPointer<ctkDynamicSpacerPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkDynamicSpacer);
  Q_DISABLE_COPY(ctkDynamicSpacer);
};

#endif
