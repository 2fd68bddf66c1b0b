#ifndef ctkPushButton_p_h
#define ctkPushButton_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the CTKWidgets API: the private state shared by
// ctkPushButton and its subclasses in this library.
//

#include "ctkPushButton.h"

class ctkPushButtonPrivate
{
  Q_DECLARE_PUBLIC(ctkPushButton);

public:
  explicit ctkPushButtonPrivate(ctkPushButton& object)
    : q_ptr(&object)
  {
  }
  virtual ~ctkPushButtonPrivate() = default;

  ctkPushButton* q_ptr;
  Qt::Alignment TextAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
  Qt::Alignment IconAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  Qt::TextElideMode ElideMode = Qt::ElideNone;
};

#endif
