#ifndef ctkButtonGroup_h
#define ctkButtonGroup_h

#include "CTKWidgetsExport.h"

#include <QButtonGroup>

class ctkButtonGroupPrivate;

/// An exclusive button group in which clicking the checked button unchecks it: at most one
/// button is checked, possibly none.
class CTKWIDGETS_EXPORT ctkButtonGroup : public QButtonGroup
{
  Q_OBJECT

public:
  explicit ctkButtonGroup(QObject* parent = nullptr);
  ~ctkButtonGroup() override;

protected:
  QScopedPointer<ctkButtonGroupPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkButtonGroup);
  Q_DISABLE_COPY(ctkButtonGroup);
};

#endif
