/*
 * Lists a data set's arrays in a combo box and announces the chosen one by name and by pointer.
 * setDataSet() refills the list through fill(), which stores a location and an array index in each
 * item; arrayAt() reads that pair back to find the array. Index changes and the end of a refill
 * both lead to announceCurrent(), which compares with the last announcement and is muted while the
 * list is being filled.
 */
#include "ctkVTKDataSetArrayComboBox.h"

#include <vtkAbstractArray.h>
#include <vtkCellData.h>
#include <vtkDataSet.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

namespace
{
/// Locations as vtkAssignAttribute numbers them.
enum Location
{
  PointData = 0,
  CellData = 1
};

/// The item data beside the location: the array's index in its attribute data.
constexpr int ArrayIndexRole = Qt::UserRole + 1;
} // namespace

class ctkVTKDataSetArrayComboBoxPrivate
{
  Q_DECLARE_PUBLIC(ctkVTKDataSetArrayComboBox);

public:
  explicit ctkVTKDataSetArrayComboBoxPrivate(ctkVTKDataSetArrayComboBox& object)
    : q_ptr(&object)
  {
  }

  vtkFieldData* attributes(int location) const;
  vtkAbstractArray* arrayAt(int index) const;
  void fill();
  /// Announces the current array when it differs from the last one announced.
  void announceCurrent();

  ctkVTKDataSetArrayComboBox* q_ptr;
  vtkSmartPointer<vtkDataSet> DataSet;
  /// What was last announced, so that a refilled list announces only a real change.
  QString AnnouncedName;
  // Weak, so it turns null when the array is deleted, and a new array at the same address still
  // counts as a change.
  vtkWeakPointer<vtkAbstractArray> AnnouncedArray;
  bool Filling = false;
};

vtkFieldData* ctkVTKDataSetArrayComboBoxPrivate::attributes(int location) const
{
  if (!this->DataSet)
  {
    return nullptr;
  }
  return location == PointData ? static_cast<vtkFieldData*>(this->DataSet->GetPointData())
                               : static_cast<vtkFieldData*>(this->DataSet->GetCellData());
}

vtkAbstractArray* ctkVTKDataSetArrayComboBoxPrivate::arrayAt(int index) const
{
  Q_Q(const ctkVTKDataSetArrayComboBox);
  // Needed because the data of a missing item converts to 0, which would stand for the first
  // point-data array.
  if (index < 0)
  {
    return nullptr;
  }
  vtkFieldData* data = this->attributes(q->itemData(index).toInt());
  return data ? data->GetAbstractArray(q->itemData(index, ArrayIndexRole).toInt()) : nullptr;
}

void ctkVTKDataSetArrayComboBoxPrivate::fill()
{
  Q_Q(ctkVTKDataSetArrayComboBox);
  // Read before clear(), which drops the current item and its text.
  const QString current = q->currentArrayName();
  this->Filling = true;
  q->clear();
  for (int location : { PointData, CellData })
  {
    vtkFieldData* data = this->attributes(location);
    for (int i = 0; data && i < data->GetNumberOfArrays(); ++i)
    {
      vtkAbstractArray* array = data->GetAbstractArray(i);
      if (!array)
      {
        continue;
      }
      q->addItem(QString::fromUtf8(array->GetName() ? array->GetName() : ""), location);
      // The array's own index is stored because rows differ from it: point arrays A and B and cell
      // array C become rows 0, 1 and 2 with location and index (0, 0), (0, 1) and (1, 0).
      q->setItemData(q->count() - 1, i, ArrayIndexRole);
    }
  }
  // Qt makes the first item added to an empty combo box current, so the index is set even when
  // nothing is to be selected. A name found in both locations selects the point-data array, which
  // comes first.
  q->setCurrentIndex(
    current.isEmpty() ? -1 : q->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive));
  this->Filling = false;
  this->announceCurrent();
}

void ctkVTKDataSetArrayComboBoxPrivate::announceCurrent()
{
  Q_Q(ctkVTKDataSetArrayComboBox);
  if (this->Filling)
  {
    return;
  }
  const QString name = q->currentArrayName();
  vtkAbstractArray* array = q->currentArray();
  const bool nameChanged = name != this->AnnouncedName;
  const bool arrayChanged = array != this->AnnouncedArray;
  // Stored before the signals go out, so that a slot that changes the selection again is compared
  // with this state, not the older one.
  this->AnnouncedName = name;
  this->AnnouncedArray = array;
  if (nameChanged)
  {
    Q_EMIT q->currentArrayChanged(name);
  }
  if (arrayChanged)
  {
    Q_EMIT q->currentArrayChanged(array);
  }
}

//----------------------------------------------------------------------------
ctkVTKDataSetArrayComboBox::ctkVTKDataSetArrayComboBox(QWidget* parent)
  : QComboBox(parent)
  , d_ptr(new ctkVTKDataSetArrayComboBoxPrivate(*this))
{
  QObject::connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   [this]() { this->d_func()->announceCurrent(); });
}

ctkVTKDataSetArrayComboBox::~ctkVTKDataSetArrayComboBox() = default;

void ctkVTKDataSetArrayComboBox::setDataSet(vtkDataSet* dataSet)
{
  Q_D(ctkVTKDataSetArrayComboBox);
  d->DataSet = dataSet;
  d->fill();
}

vtkDataSet* ctkVTKDataSetArrayComboBox::dataSet() const
{
  Q_D(const ctkVTKDataSetArrayComboBox);
  return d->DataSet;
}

QString ctkVTKDataSetArrayComboBox::currentArrayName() const
{
  return this->currentIndex() < 0 ? QString() : this->currentText();
}

int ctkVTKDataSetArrayComboBox::currentArrayLocation() const
{
  // Without the test a missing item would read as 0, point data.
  return this->currentIndex() < 0 ? -1 : this->currentData().toInt();
}

vtkAbstractArray* ctkVTKDataSetArrayComboBox::currentArray() const
{
  Q_D(const ctkVTKDataSetArrayComboBox);
  return d->arrayAt(this->currentIndex());
}

void ctkVTKDataSetArrayComboBox::setCurrentArray(const QString& name)
{
  this->setCurrentIndex(
    name.isEmpty() ? -1 : this->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void ctkVTKDataSetArrayComboBox::setCurrentArray(vtkAbstractArray* array)
{
  Q_D(ctkVTKDataSetArrayComboBox);
  int found = -1;
  for (int i = 0; array && i < this->count() && found < 0; ++i)
  {
    found = d->arrayAt(i) == array ? i : -1;
  }
  this->setCurrentIndex(found);
}

#include "moc_ctkVTKDataSetArrayComboBox.cpp"
