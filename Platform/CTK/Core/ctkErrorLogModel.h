#ifndef ctkErrorLogModel_h
#define ctkErrorLogModel_h

#include "ctkErrorLogAbstractModel.h"

/// The error log the application creates; see ctkErrorLogAbstractModel.
class CTKCORE_EXPORT ctkErrorLogModel : public ctkErrorLogAbstractModel
{
  Q_OBJECT
public:
  explicit ctkErrorLogModel(QObject* parent = nullptr);
  ~ctkErrorLogModel() override;

private:
  Q_DISABLE_COPY(ctkErrorLogModel);
};

#endif
