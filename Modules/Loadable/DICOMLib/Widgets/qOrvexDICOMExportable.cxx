/*
 * Keeps one export proposal as plain values in a private object and moves it between Qt code,
 * scripts and its VTK twin. The accessors read and assign those values directly, so a change
 * reaches the twin only when copyToVtkExportable() is called, and comes back only through
 * copyFromVtkExportable(). Both copy methods overwrite the single values but merge the tags name
 * by name. The property types and their map conversions are registered while the library loads,
 * before a script can touch a property.
 */
#include "qOrvexDICOMExportable.h"

#include "vtkOrvexDICOMExportable.h"

#include <QMetaType>
#include <QVariantMap>

//-----------------------------------------------------------------------------
class qOrvexDICOMExportablePrivate
{
public:
  virtual ~qOrvexDICOMExportablePrivate() = default;

  QString Name{ "Unknown exporter" };
  QString Tooltip{ "Creates a DICOM file from the selected data" };
  vtkIdType SubjectHierarchyItemID = 0;
  QString PluginClass;
  QString Directory;
  double Confidence = 0.0;
  // Iteration follows the sorted names, and the tag editor fills its series rows in that order.
  qOrvexDICOMExportable::TagsMap Tags;
};

namespace
{
/// A null text arrives as an empty one.
QString fromVtkText(const char* text)
{
  return QString::fromUtf8(text ? text : "");
}

/// The properties name these types by their typedefs, which the meta-object system must know
/// to read and write them (scripts do so by name). Tags convert to and from variant maps, the
/// form in which generic code (Python dicts) passes maps.
void registerPropertyTypes()
{
  using TagsMap = qOrvexDICOMExportable::TagsMap;
  // The texts must be spelled as in the Q_PROPERTY lines, so TagsMap goes without its class name;
  // the type is looked up by that spelling.
  qRegisterMetaType<vtkIdType>("vtkIdType");
  qRegisterMetaType<TagsMap>("TagsMap");
  // Converters are registered for the whole process and Qt refuses a second one for the same pair
  // of types with a warning, hence the test before each registration.
  if (!QMetaType::hasRegisteredConverterFunction<TagsMap, QVariantMap>())
  {
    QMetaType::registerConverter<TagsMap, QVariantMap>(
      [](const TagsMap& tags)
      {
        QVariantMap map;
        for (auto it = tags.constBegin(); it != tags.constEnd(); ++it)
        {
          map.insert(it.key(), it.value());
        }
        return map;
      });
  }
  if (!QMetaType::hasRegisteredConverterFunction<QVariantMap, TagsMap>())
  {
    QMetaType::registerConverter<QVariantMap, TagsMap>(
      [](const QVariantMap& map)
      {
        TagsMap tags;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        {
          // Values that are not text are converted, so the number 5 becomes "5". A value that
          // QVariant cannot turn into text, such as a nested map, leaves its tag in place with an
          // empty value.
          tags.insert(it.key(), it.value().toString());
        }
        return tags;
      });
  }
}
} // namespace

// Runs during the static initialization of the library, so no caller has to remember it.
Q_CONSTRUCTOR_FUNCTION(registerPropertyTypes)

//-----------------------------------------------------------------------------
qOrvexDICOMExportable::qOrvexDICOMExportable(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexDICOMExportablePrivate)
{
}

//-----------------------------------------------------------------------------
qOrvexDICOMExportable::~qOrvexDICOMExportable() = default;

//-----------------------------------------------------------------------------
QString qOrvexDICOMExportable::name() const
{
  Q_D(const qOrvexDICOMExportable);
  return d->Name;
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportable::setName(const QString& name)
{
  Q_D(qOrvexDICOMExportable);
  d->Name = name;
}

//-----------------------------------------------------------------------------
QString qOrvexDICOMExportable::tooltip() const
{
  Q_D(const qOrvexDICOMExportable);
  return d->Tooltip;
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportable::setTooltip(const QString& tooltip)
{
  Q_D(qOrvexDICOMExportable);
  d->Tooltip = tooltip;
}

//-----------------------------------------------------------------------------
vtkIdType qOrvexDICOMExportable::subjectHierarchyItemID() const
{
  Q_D(const qOrvexDICOMExportable);
  return d->SubjectHierarchyItemID;
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportable::setSubjectHierarchyItemID(vtkIdType itemID)
{
  Q_D(qOrvexDICOMExportable);
  d->SubjectHierarchyItemID = itemID;
}

//-----------------------------------------------------------------------------
QString qOrvexDICOMExportable::directory() const
{
  Q_D(const qOrvexDICOMExportable);
  return d->Directory;
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportable::setDirectory(const QString& directory)
{
  Q_D(qOrvexDICOMExportable);
  d->Directory = directory;
}

//-----------------------------------------------------------------------------
QString qOrvexDICOMExportable::pluginClass() const
{
  Q_D(const qOrvexDICOMExportable);
  return d->PluginClass;
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportable::setPluginClass(const QString& pluginClass)
{
  Q_D(qOrvexDICOMExportable);
  d->PluginClass = pluginClass;
}

//-----------------------------------------------------------------------------
double qOrvexDICOMExportable::confidence() const
{
  Q_D(const qOrvexDICOMExportable);
  return d->Confidence;
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportable::setConfidence(double confidence)
{
  Q_D(qOrvexDICOMExportable);
  d->Confidence = confidence;
}

//-----------------------------------------------------------------------------
qOrvexDICOMExportable::TagsMap qOrvexDICOMExportable::tags() const
{
  Q_D(const qOrvexDICOMExportable);
  // The caller gets a copy of the map. Changing it leaves the exportable as it was until the map
  // is passed back through setTags().
  return d->Tags;
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportable::setTags(const TagsMap& tags)
{
  Q_D(qOrvexDICOMExportable);
  // Replaces the whole map: tags missing from the argument are gone afterwards, unlike with
  // setTag() and copyFromVtkExportable(), which keep them.
  d->Tags = tags;
}

//-----------------------------------------------------------------------------
QString qOrvexDICOMExportable::tag(QString tagName)
{
  // The lookup below may insert, so it needs the non-const private object, and the method cannot
  // be const although it reads a value.
  Q_D(qOrvexDICOMExportable);
  // operator[] adds the missing name, as scripts expect.
  return d->Tags[tagName];
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportable::setTag(QString tagName, QString tagValue)
{
  Q_D(qOrvexDICOMExportable);
  // Names are compared exactly, with case: "PatientName" and "patientname" would be two tags.
  d->Tags[tagName] = tagValue;
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportable::copyToVtkExportable(vtkOrvexDICOMExportable* vtkExportable)
{
  Q_D(qOrvexDICOMExportable);
  if (!vtkExportable)
  {
    return;
  }
  // toUtf8() makes a temporary array that dies at the end of the statement, so each text pointer
  // is valid only during its own call.
  vtkExportable->SetName(d->Name.toUtf8().constData());
  vtkExportable->SetTooltip(d->Tooltip.toUtf8().constData());
  vtkExportable->SetSubjectHierarchyItemID(d->SubjectHierarchyItemID);
  vtkExportable->SetPluginClass(d->PluginClass.toUtf8().constData());
  vtkExportable->SetDirectory(d->Directory.toUtf8().constData());
  vtkExportable->SetConfidence(d->Confidence);
  // The tags are handed over one at a time rather than as a map, which is why tags known only to
  // the twin are left alone.
  for (auto it = d->Tags.constBegin(); it != d->Tags.constEnd(); ++it)
  {
    vtkExportable->SetTag(it.key().toStdString(), it.value().toStdString());
  }
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportable::copyFromVtkExportable(vtkOrvexDICOMExportable* vtkExportable)
{
  Q_D(qOrvexDICOMExportable);
  if (!vtkExportable)
  {
    return;
  }
  // A null text in the twin replaces the value held here with an empty one; the defaults do not
  // come back.
  d->Name = fromVtkText(vtkExportable->GetName());
  d->Tooltip = fromVtkText(vtkExportable->GetTooltip());
  d->SubjectHierarchyItemID = vtkExportable->GetSubjectHierarchyItemID();
  d->PluginClass = fromVtkText(vtkExportable->GetPluginClass());
  d->Directory = fromVtkText(vtkExportable->GetDirectory());
  d->Confidence = vtkExportable->GetConfidence();
  // Merges by name: with A=1 and C=3 here and A=2 and B=5 in the twin, the result is A=2, B=5 and
  // C=3.
  for (const auto& tag : vtkExportable->GetTags())
  {
    d->Tags[QString::fromStdString(tag.first)] = QString::fromStdString(tag.second);
  }
}

#include "moc_qOrvexDICOMExportable.cpp"
