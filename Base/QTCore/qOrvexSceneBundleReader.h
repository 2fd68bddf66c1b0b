#ifndef qOrvexSceneBundleReader_h
#define qOrvexSceneBundleReader_h

#include "qOrvexFileReader.h"

/// Reader of zipped scene bundles ("*.kvb", "*.zip", "*.xar"), file type "SceneFile". The
/// scene library unpacks the bundle (refusing unsafe entries), reads its scene and removes
/// what it unpacked; after a successful load the bundle format becomes the default format for
/// saving the scene.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexSceneBundleReader : public qOrvexFileReader
{
  Q_OBJECT

public:
  typedef qOrvexFileReader Superclass;
  explicit qOrvexSceneBundleReader(QObject* parent = nullptr);
  ~qOrvexSceneBundleReader() override;

  QString description() const override;
  qOrvexIO::IOFileType fileType() const override;
  QStringList extensions() const override;
  /// Reads "fileName" (relative to the current folder when not absolute); "clear" (false when
  /// absent) replaces the scene instead of adding to it.
  bool load(const qOrvexIO::IOProperties& properties) override;

private:
  Q_DISABLE_COPY(qOrvexSceneBundleReader);
};

#endif
