#ifndef qOrvexDICOMLoadable_h
#define qOrvexDICOMLoadable_h

#include "qOrvexDICOMLibModuleWidgetsExport.h"

#include <QObject>
#include <QScopedPointer>
#include <QStringList>

class qOrvexDICOMLoadablePrivate;
class vtkOrvexDICOMLoadable;

/// One way of loading a set of DICOM files into the scene, as a scripted DICOM plug-in proposes
/// it. Scripts construct it, set its properties and copy it to and from its VTK twin. Defaults:
/// name "Unknown", tooltip "No further information available", empty warning, no files, not
/// selected, confidence 0.5, no referenced UIDs. Setters assign without signalling.
class Q_ORVEX_DICOMLIB_MODULE_WIDGETS_EXPORT qOrvexDICOMLoadable : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QString name READ name WRITE setName)
  Q_PROPERTY(QString tooltip READ tooltip WRITE setTooltip)
  Q_PROPERTY(QString warning READ warning WRITE setWarning)
  Q_PROPERTY(QStringList files READ files WRITE setFiles)
  Q_PROPERTY(bool selected READ selected WRITE setSelected)
  Q_PROPERTY(double confidence READ confidence WRITE setConfidence)
  Q_PROPERTY(
    QStringList referencedInstanceUIDs READ referencedInstanceUIDs WRITE setReferencedInstanceUIDs)

public:
  typedef QObject Superclass;
  Q_INVOKABLE explicit qOrvexDICOMLoadable(QObject* parent = nullptr);
  ~qOrvexDICOMLoadable() override;

  virtual QString name() const;
  void setName(const QString& name);
  virtual QString tooltip() const;
  void setTooltip(const QString& tooltip);
  virtual QString warning() const;
  void setWarning(const QString& warning);
  virtual QStringList files() const;
  void setFiles(const QStringList& files);
  virtual bool selected() const;
  void setSelected(bool selected);
  virtual double confidence() const;
  void setConfidence(double confidence);
  virtual QStringList referencedInstanceUIDs() const;
  void setReferencedInstanceUIDs(const QStringList& uids);

  /// Copies every property onto \a vtkLoadable; files and UIDs are appended to what it holds.
  Q_INVOKABLE void copyToVtkLoadable(vtkOrvexDICOMLoadable* vtkLoadable);
  /// Copies every property from \a vtkLoadable; its files and UIDs are appended to ours.
  Q_INVOKABLE void copyFromVtkLoadable(vtkOrvexDICOMLoadable* vtkLoadable);

protected:
  QScopedPointer<qOrvexDICOMLoadablePrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexDICOMLoadable);
  Q_DISABLE_COPY(qOrvexDICOMLoadable);
};

#endif
