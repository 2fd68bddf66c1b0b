#ifndef qOrvexDICOMExportable_h
#define qOrvexDICOMExportable_h

#include "qOrvexDICOMLibModuleWidgetsExport.h"

#include <QMap>
#include <QObject>
#include <QScopedPointer>
#include <QString>

#include <vtkType.h> // For vtkIdType

class qOrvexDICOMExportablePrivate;
class vtkOrvexDICOMExportable;

/// One way of writing a subject-hierarchy item out as DICOM, as a scripted DICOM plug-in proposes
/// it: the item, the plug-in class that writes it, the output folder, how sure the plug-in is and
/// the DICOM tag values to write. Defaults: name "Unknown exporter", tooltip "Creates a DICOM
/// file from the selected data", item 0 (none), no plug-in class, no directory, confidence 0, no
/// tags. Setters assign without signalling.
class Q_ORVEX_DICOMLIB_MODULE_WIDGETS_EXPORT qOrvexDICOMExportable : public QObject
{
  Q_OBJECT
public:
  /// Tag values by tag name (for example "PatientName"), sorted by name.
  typedef QMap<QString, QString> TagsMap;

private:
  Q_PROPERTY(QString name READ name WRITE setName)
  Q_PROPERTY(QString tooltip READ tooltip WRITE setTooltip)
  Q_PROPERTY(
    vtkIdType subjectHierarchyItemID READ subjectHierarchyItemID WRITE setSubjectHierarchyItemID)
  Q_PROPERTY(QString pluginClass READ pluginClass WRITE setPluginClass)
  Q_PROPERTY(QString directory READ directory WRITE setDirectory)
  Q_PROPERTY(double confidence READ confidence WRITE setConfidence)
  Q_PROPERTY(TagsMap tags READ tags WRITE setTags)

public:
  typedef QObject Superclass;
  Q_INVOKABLE explicit qOrvexDICOMExportable(QObject* parent = nullptr);
  ~qOrvexDICOMExportable() override;

  virtual QString name() const;
  void setName(const QString& name);
  virtual QString tooltip() const;
  void setTooltip(const QString& tooltip);
  virtual vtkIdType subjectHierarchyItemID() const;
  void setSubjectHierarchyItemID(vtkIdType itemID);
  virtual QString directory() const;
  void setDirectory(const QString& directory);
  virtual QString pluginClass() const;
  void setPluginClass(const QString& pluginClass);
  virtual double confidence() const;
  void setConfidence(double confidence);
  virtual TagsMap tags() const;
  void setTags(const TagsMap& tags);

  /// The tag's value; a missing tag is first added with an empty value (scripts rely on reading
  /// a tag making it part of the export).
  Q_INVOKABLE QString tag(QString tagName);
  /// Adds or replaces a tag.
  Q_INVOKABLE void setTag(QString tagName, QString tagValue);

  /// Copies every property onto \a vtkExportable; its tags that we lack stay.
  Q_INVOKABLE void copyToVtkExportable(vtkOrvexDICOMExportable* vtkExportable);
  /// Copies every property from \a vtkExportable; our tags that it lacks stay.
  Q_INVOKABLE void copyFromVtkExportable(vtkOrvexDICOMExportable* vtkExportable);

protected:
  QScopedPointer<qOrvexDICOMExportablePrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexDICOMExportable);
  Q_DISABLE_COPY(qOrvexDICOMExportable);
};

#endif
