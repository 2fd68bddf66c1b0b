#ifndef ctkVTKDataSetArrayComboBox_h
#define ctkVTKDataSetArrayComboBox_h

#include "CTKVTKWidgetsExport.h"

#include <QComboBox>

class ctkVTKDataSetArrayComboBoxPrivate;
class vtkAbstractArray;
class vtkDataSet;

/// The arrays of a data set to choose from: its point-data arrays, then its cell-data arrays,
/// each item showing the array's name with its location as item data (0 point data, 1 cell
/// data, as vtkAssignAttribute counts them). A new data set keeps the current array when one of
/// that name is still there, else leaves no current item.
class CTKVTKWIDGETS_EXPORT ctkVTKDataSetArrayComboBox : public QComboBox
{
  Q_OBJECT

public:
  explicit ctkVTKDataSetArrayComboBox(QWidget* parent = nullptr);
  ~ctkVTKDataSetArrayComboBox() override;

  void setDataSet(vtkDataSet* dataSet);
  vtkDataSet* dataSet() const;

  /// Empty without a current item.
  QString currentArrayName() const;
  /// 0 point data, 1 cell data, -1 without a current item.
  int currentArrayLocation() const;
  vtkAbstractArray* currentArray() const;

public Q_SLOTS:
  /// The first array of that name becomes current; an unknown name leaves no current item.
  void setCurrentArray(const QString& name);
  /// Null or an array of another data set leaves no current item.
  void setCurrentArray(vtkAbstractArray* array);

Q_SIGNALS:
  void currentArrayChanged(const QString& name);
  void currentArrayChanged(vtkAbstractArray* array);

protected:
  QScopedPointer<ctkVTKDataSetArrayComboBoxPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkVTKDataSetArrayComboBox);
  Q_DISABLE_COPY(ctkVTKDataSetArrayComboBox);
};

#endif
