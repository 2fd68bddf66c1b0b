#ifndef qOrvexTerminologiesReader_h
#define qOrvexTerminologiesReader_h

#include "qOrvexTerminologiesModuleExport.h"

#include "qOrvexFileReader.h"

#include <vtkSmartPointer.h>

class vtkOrvexTerminologiesModuleLogic;

/// Reads terminology dictionaries and anatomic contexts ("TerminologyFile") into the
/// terminologies logic. They live in the logic, not in the scene, so a load adds no node.
///
/// A ".term.json" name is taken on its name alone; a plain ".json" file is looked into: when
/// its first 400 characters name the anatomic or segment context schema it scores above a bare
/// extension match, otherwise below, so that other JSON readers win it.
class Q_ORVEX_TERMINOLOGIES_MODULE_EXPORT qOrvexTerminologiesReader : public qOrvexFileReader
{
  Q_OBJECT

public:
  typedef qOrvexFileReader Superclass;
  qOrvexTerminologiesReader(vtkOrvexTerminologiesModuleLogic* terminologiesLogic,
                            QObject* parent = nullptr);
  ~qOrvexTerminologiesReader() override;

  vtkOrvexTerminologiesModuleLogic* terminologiesLogic() const;
  void setTerminologiesLogic(vtkOrvexTerminologiesModuleLogic* terminologiesLogic);

  QString description() const override;
  qOrvexIO::IOFileType fileType() const override;
  QStringList extensions() const override;
  double canLoadFileConfidence(const QString& fileName) const override;
  /// Loads "fileName" into the logic; false without a logic or when the logic refuses the file.
  bool load(const qOrvexIO::IOProperties& properties) override;

private:
  vtkSmartPointer<vtkOrvexTerminologiesModuleLogic> TerminologiesLogic;

  Q_DISABLE_COPY(qOrvexTerminologiesReader);
};

#endif
