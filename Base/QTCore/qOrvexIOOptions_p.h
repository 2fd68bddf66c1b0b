#ifndef qOrvexIOOptions_p_h
#define qOrvexIOOptions_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the library's API. It exists for the options widgets, whose
// private classes derive from qOrvexIOOptionsPrivate.
//

#include "qOrvexIOOptions.h"

class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexIOOptionsPrivate
{
public:
  virtual ~qOrvexIOOptionsPrivate();

  qOrvexIO::IOProperties Properties;
  /// What `isValid()` answered at the last `updateValid()`.
  bool Valid = false;
};

#endif
