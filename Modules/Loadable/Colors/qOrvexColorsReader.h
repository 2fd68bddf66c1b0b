#ifndef qOrvexColorsReader_h
#define qOrvexColorsReader_h

#include "qOrvexColorsModuleExport.h"

#include "qOrvexFileReader.h"

class vtkOrvexColorLogic;
class qOrvexColorsReaderPrivate;

/// Reads colour table files (.txt, .ctbl) and procedural colour scales (.cxml) into new colour
/// nodes of the scene through the colour logic (file type "ColorTableFile"). A ".txt" file is
/// claimed above other text readers only when it starts like a colour table file.
class Q_ORVEX_COLORS_MODULE_EXPORT qOrvexColorsReader : public qOrvexFileReader
{
  Q_OBJECT

public:
  typedef qOrvexFileReader Superclass;
  explicit qOrvexColorsReader(vtkOrvexColorLogic* colorLogic = nullptr, QObject* parent = nullptr);
  ~qOrvexColorsReader() override;

  void setColorLogic(vtkOrvexColorLogic* colorLogic);
  vtkOrvexColorLogic* colorLogic() const;

  QString description() const override;
  qOrvexIO::IOFileType fileType() const override;
  QStringList extensions() const override;
  /// The base confidence (0.54 for .txt, 0.55 for .ctbl and .cxml), except for text files:
  /// 0.6 when "# Color table file" appears within their first 100 characters, else 0.4.
  double canLoadFileConfidence(const QString& fileName) const override;
  /// Loads "fileName" into one new colour node; false without colour logic or when the file
  /// is not a colour file.
  bool load(const qOrvexIO::IOProperties& properties) override;

protected:
  QScopedPointer<qOrvexColorsReaderPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexColorsReader);
  Q_DISABLE_COPY(qOrvexColorsReader);
};

#endif
