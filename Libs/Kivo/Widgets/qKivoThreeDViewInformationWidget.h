#ifndef qKivoThreeDViewInformationWidget_h
#define qKivoThreeDViewInformationWidget_h

#include "qKivoWidget.h"

class vtkKivoNode;
class vtkKivoViewNode;
class qKivoThreeDViewInformationWidgetPrivate;

/// A form over one 3D view node: its layout name (read only) and its view group, which it
/// writes straight into the node. Only the user's edits write: showing a node never changes
/// it, also when its group lies outside the spin box's range and is shown clamped.
/// Defaults: no view node (disabled).
class QKIVOWIDGETS_EXPORT qKivoThreeDViewInformationWidget : public qKivoWidget
{
  Q_OBJECT

public:
  typedef qKivoWidget Superclass;
  explicit qKivoThreeDViewInformationWidget(QWidget* parent = nullptr);
  ~qKivoThreeDViewInformationWidget() override;

  /// The shown view node, or null (also once it is deleted).
  vtkKivoViewNode* kivoViewNode() const;

public Q_SLOTS:
  /// A node that is not a 3D view node counts as null.
  void setKivoViewNode(vtkKivoNode* newNode);
  /// Shows \a newNode instead of the current node; null shows none and disables the form.
  void setKivoViewNode(vtkKivoViewNode* newNode);
  void setViewGroup(int viewGroup);

protected:
  QScopedPointer<qKivoThreeDViewInformationWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoThreeDViewInformationWidget);
  Q_DISABLE_COPY(qKivoThreeDViewInformationWidget);
};

#endif
