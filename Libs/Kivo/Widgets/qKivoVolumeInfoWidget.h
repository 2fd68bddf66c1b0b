#ifndef qKivoVolumeInfoWidget_h
#define qKivoVolumeInfoWidget_h

#include "qKivoWidget.h"

#include <ctkVTKObject.h>

class QListWidgetItem;
class vtkKivoNode;
class vtkKivoVolumeNode;
class qKivoVolumeInfoWidgetPrivate;

/// Shows the geometry and data layout of a volume (dimensions, spacing, origin, direction
/// matrix, scan order, components, scalar type and range, volume type, file name and
/// window/level presets) and edits its spacing and origin, centres it, and, with
/// dataTypeEditable, changes its scan order, number of components and scalar type. Component
/// and type changes convert the voxels themselves, so that the image always matches its
/// description. Double-clicking a preset applies it.
/// Defaults: no volume (disabled), data type not editable.
class QKIVOWIDGETS_EXPORT qKivoVolumeInfoWidget : public qKivoWidget
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(bool dataTypeEditable READ isDataTypeEditable WRITE setDataTypeEditable)

public:
  typedef qKivoWidget Superclass;
  explicit qKivoVolumeInfoWidget(QWidget* parent = nullptr);
  ~qKivoVolumeInfoWidget() override;

  /// The shown volume, or null (also once it is deleted).
  vtkKivoVolumeNode* volumeNode() const;
  /// Whether the scan order box is visible (false while the widget is hidden).
  bool isDataTypeEditable() const;
  /// The volume's IsCentered(); true without a volume.
  bool isCentered() const;

public Q_SLOTS:
  /// A node that is not a volume counts as null.
  void setVolumeNode(vtkKivoNode* node);
  /// Shows \a node (null: none) and refreshes, also when it is the current one.
  void setVolumeNode(vtkKivoVolumeNode* node);
  /// Editors for scan order, components and scalar type instead of plain labels.
  void setDataTypeEditable(bool editable);

  void setImageSpacing(double* spacing);
  void setImageOrigin(double* origin);
  /// Puts the volume under a transform that centres it.
  void center();
  /// The scan order of the box's item \a index; a volume that is not centred keeps its origin.
  void setScanOrder(int index);
  /// Keeps the first \a count components of every voxel, or adds zero-filled ones.
  void setNumberOfScalars(int count);
  /// Casts the voxels to the type of the box's item \a index, clamped to the new type's range.
  void setScalarType(int index);
  /// Applies the preset of the item's row.
  void setWindowLevelFromPreset(QListWidgetItem* presetItem);

protected Q_SLOTS:
  /// Fills the controls from the volume without writing to it.
  void updateWidgetFromKivo();

protected:
  QScopedPointer<qKivoVolumeInfoWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoVolumeInfoWidget);
  Q_DISABLE_COPY(qKivoVolumeInfoWidget);
};

#endif
