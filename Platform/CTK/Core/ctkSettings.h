#ifndef ctkSettings_h
#define ctkSettings_h

#include "CTKCoreExport.h"

#include <QSettings>

/// The application's settings object: the user settings of the organisation
/// and application names, in the default format.
class CTKCORE_EXPORT ctkSettings : public QSettings
{
  Q_OBJECT
public:
  explicit ctkSettings(QObject* parent = nullptr);
  ctkSettings(const QString& fileName, QSettings::Format format, QObject* parent = nullptr);
  ~ctkSettings() override;

private:
  Q_DISABLE_COPY(ctkSettings);
};

#endif
