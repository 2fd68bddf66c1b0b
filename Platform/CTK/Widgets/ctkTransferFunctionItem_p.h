#ifndef ctkTransferFunctionItem_p_h
#define ctkTransferFunctionItem_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the CTKWidgets API: the private state shared by
// ctkTransferFunctionItem and its subclasses in this library.
//

#include "ctkTransferFunctionItem.h"

#include <QPointer>

class ctkTransferFunctionItemPrivate
{
  Q_DECLARE_PUBLIC(ctkTransferFunctionItem);

public:
  explicit ctkTransferFunctionItemPrivate(ctkTransferFunctionItem& object)
    : q_ptr(&object)
  {
  }
  virtual ~ctkTransferFunctionItemPrivate() = default;

  ctkTransferFunctionItem* q_ptr;
  /// Weak: functions belong to the panels that show them.
  QPointer<ctkTransferFunction> TransferFunction;
  /// The scene rectangle, kept so that a change of it can be announced
  /// before the item reports the new one.
  QRectF Rect;
};

#endif
