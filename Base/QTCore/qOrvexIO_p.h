#ifndef qOrvexIO_p_h
#define qOrvexIO_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the library's API. It exists for the readers and writers whose
// private classes derive from qOrvexIOPrivate.
//

#include "qOrvexIO.h"

#include <QStringList>

#include <vtkSmartPointer.h>

class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexIOPrivate
{
  Q_DECLARE_PUBLIC(qOrvexIO);

protected:
  qOrvexIO* q_ptr = nullptr;

public:
  qOrvexIOPrivate();
  virtual ~qOrvexIOPrivate();

  vtkSmartPointer<vtkKivoMessageCollection> UserMessages;
};

/// Reader state: the IDs of the nodes created by the last load.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexFileReaderPrivate : public qOrvexIOPrivate
{
public:
  QStringList LoadedNodes;
};

/// Writer state: the IDs of the nodes written by the last write.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexFileWriterPrivate : public qOrvexIOPrivate
{
public:
  QStringList WrittenNodes;
};

#endif
