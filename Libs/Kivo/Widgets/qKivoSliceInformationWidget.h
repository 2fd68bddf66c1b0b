#ifndef qKivoSliceInformationWidget_h
#define qKivoSliceInformationWidget_h

#include "qKivoWidget.h"

class vtkKivoNode;
class vtkKivoSliceNode;
class qKivoSliceInformationWidgetPrivate;

/// A form over one slice node: its layout name, dimensions and field of view (read only), and
/// its orientation, slice and reformat widget visibility in 3D, view group, light-box grid and
/// slice spacing, which it writes straight into the node (no slice logic, so linked views do
/// not follow). Only the user's edits write: showing a node never changes it, also when a value
/// lies outside a control's range and is shown clamped.
/// Defaults: no slice node (disabled), automatic spacing shown.
class QKIVOWIDGETS_EXPORT qKivoSliceInformationWidget : public qKivoWidget
{
  Q_OBJECT

public:
  typedef qKivoWidget Superclass;
  explicit qKivoSliceInformationWidget(QWidget* parent = nullptr);
  ~qKivoSliceInformationWidget() override;

  /// The shown slice node, or null (also once it is deleted).
  vtkKivoSliceNode* kivoSliceNode() const;

public Q_SLOTS:
  /// Shows \a newNode when it is a slice node; null and other nodes are ignored.
  void setKivoSliceNode(vtkKivoNode* newNode);
  /// Shows \a newSliceNode instead of the current node; null shows none.
  void setKivoSliceNode(vtkKivoSliceNode* newSliceNode);

  /// Sets the node's orientation preset by name.
  void setSliceOrientation(const QString& orientation);
  void setSliceVisible(bool visible);
  /// The reformat widget in 3D views.
  void setWidgetVisible(bool visible);
  void setViewGroup(int viewGroup);
  void setLightboxLayoutRows(int rowCount);
  void setLightboxLayoutColumns(int columnCount);
  /// 0 automatic, 1 prescribed; other values are refused with a warning.
  void setSliceSpacingMode(int spacingMode);
  /// The prescribed spacing along the slice normal (its third component).
  void setPrescribedSliceSpacing(double spacing);

protected:
  QScopedPointer<qKivoSliceInformationWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSliceInformationWidget);
  Q_DISABLE_COPY(qKivoSliceInformationWidget);
};

#endif
