/*
 * Keeps one load proposal as plain values in a private object and moves it between Qt code,
 * scripts and its VTK twin. The accessors work on those values only, so the twin changes just when
 * copyToVtkLoadable() is called. The copy methods overwrite the single values but append files and
 * instance UIDs, so the outcome depends on what the target already holds and on how often a copy
 * is made.
 */
#include "qOrvexDICOMLoadable.h"

#include "vtkOrvexDICOMLoadable.h"

#include <vtkStringArray.h>

//-----------------------------------------------------------------------------
class qOrvexDICOMLoadablePrivate
{
public:
  virtual ~qOrvexDICOMLoadablePrivate() = default;

  QString Name{ "Unknown" };
  QString Tooltip{ "No further information available" };
  QString Warning{ "" };
  QStringList Files;
  bool Selected = false;
  double Confidence = 0.5;
  QStringList ReferencedInstanceUIDs;
};

namespace
{
/// A null text arrives as an empty one.
QString fromVtkText(const char* text)
{
  return QString::fromUtf8(text ? text : "");
}

// Adds the array's values to the end of the list in their order. A null array adds nothing, and
// duplicates are kept: a list holding a, given an array of a and b, becomes a, a, b.
void appendValues(vtkStringArray* array, QStringList& list)
{
  if (!array)
  {
    return;
  }
  for (vtkIdType index = 0; index < array->GetNumberOfValues(); ++index)
  {
    list << QString::fromStdString(array->GetValue(index));
  }
}
} // namespace

//-----------------------------------------------------------------------------
qOrvexDICOMLoadable::qOrvexDICOMLoadable(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexDICOMLoadablePrivate)
{
}

//-----------------------------------------------------------------------------
qOrvexDICOMLoadable::~qOrvexDICOMLoadable() = default;

//-----------------------------------------------------------------------------
QString qOrvexDICOMLoadable::name() const
{
  Q_D(const qOrvexDICOMLoadable);
  return d->Name;
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadable::setName(const QString& name)
{
  Q_D(qOrvexDICOMLoadable);
  d->Name = name;
}

//-----------------------------------------------------------------------------
QString qOrvexDICOMLoadable::tooltip() const
{
  Q_D(const qOrvexDICOMLoadable);
  return d->Tooltip;
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadable::setTooltip(const QString& tooltip)
{
  Q_D(qOrvexDICOMLoadable);
  d->Tooltip = tooltip;
}

//-----------------------------------------------------------------------------
QString qOrvexDICOMLoadable::warning() const
{
  Q_D(const qOrvexDICOMLoadable);
  return d->Warning;
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadable::setWarning(const QString& warning)
{
  Q_D(qOrvexDICOMLoadable);
  d->Warning = warning;
}

//-----------------------------------------------------------------------------
QStringList qOrvexDICOMLoadable::files() const
{
  Q_D(const qOrvexDICOMLoadable);
  // Returns a copy: appending to the returned list does not add a file here. The changed list has
  // to be passed back through setFiles().
  return d->Files;
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadable::setFiles(const QStringList& files)
{
  Q_D(qOrvexDICOMLoadable);
  // Replaces the list, unlike copyFromVtkLoadable(), which appends. Setting an empty list first
  // makes a following copy end up with the twin's files alone.
  d->Files = files;
}

//-----------------------------------------------------------------------------
bool qOrvexDICOMLoadable::selected() const
{
  Q_D(const qOrvexDICOMLoadable);
  return d->Selected;
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadable::setSelected(bool selected)
{
  Q_D(qOrvexDICOMLoadable);
  d->Selected = selected;
}

//-----------------------------------------------------------------------------
double qOrvexDICOMLoadable::confidence() const
{
  Q_D(const qOrvexDICOMLoadable);
  return d->Confidence;
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadable::setConfidence(double confidence)
{
  Q_D(qOrvexDICOMLoadable);
  d->Confidence = confidence;
}

//-----------------------------------------------------------------------------
QStringList qOrvexDICOMLoadable::referencedInstanceUIDs() const
{
  Q_D(const qOrvexDICOMLoadable);
  return d->ReferencedInstanceUIDs;
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadable::setReferencedInstanceUIDs(const QStringList& uids)
{
  Q_D(qOrvexDICOMLoadable);
  // Replaces the UIDs as a whole, just as setFiles() does with the files.
  d->ReferencedInstanceUIDs = uids;
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadable::copyToVtkLoadable(vtkOrvexDICOMLoadable* vtkLoadable)
{
  Q_D(qOrvexDICOMLoadable);
  // With a null twin neither side changes.
  if (!vtkLoadable)
  {
    return;
  }
  // The UTF-8 text is a temporary that dies at the end of the statement, so each pointer is valid
  // only during its own call.
  vtkLoadable->SetName(d->Name.toUtf8().constData());
  vtkLoadable->SetTooltip(d->Tooltip.toUtf8().constData());
  vtkLoadable->SetWarning(d->Warning.toUtf8().constData());
  vtkLoadable->SetSelected(d->Selected);
  vtkLoadable->SetConfidence(d->Confidence);
  // Files go over one by one in list order. A second copy onto the same twin passes each of them
  // again.
  for (const QString& file : d->Files)
  {
    vtkLoadable->AddFile(file.toUtf8().constData());
  }
  for (const QString& uid : d->ReferencedInstanceUIDs)
  {
    vtkLoadable->AddReferencedInstanceUID(uid.toUtf8().constData());
  }
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLoadable::copyFromVtkLoadable(vtkOrvexDICOMLoadable* vtkLoadable)
{
  Q_D(qOrvexDICOMLoadable);
  if (!vtkLoadable)
  {
    return;
  }
  // A null text in the twin overwrites the value held here with an empty one, so a default such as
  // "Unknown" does not survive the copy.
  d->Name = fromVtkText(vtkLoadable->GetName());
  d->Tooltip = fromVtkText(vtkLoadable->GetTooltip());
  d->Warning = fromVtkText(vtkLoadable->GetWarning());
  d->Selected = vtkLoadable->GetSelected();
  d->Confidence = vtkLoadable->GetConfidence();
  // The lists grow while the values above are replaced: copying twice from a twin that holds files
  // a and b leaves a, b, a, b here.
  appendValues(vtkLoadable->GetFiles(), d->Files);
  appendValues(vtkLoadable->GetReferencedInstanceUIDs(), d->ReferencedInstanceUIDs);
}

#include "moc_qOrvexDICOMLoadable.cpp"
