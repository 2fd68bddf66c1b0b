#ifndef qOrvexLabelMapVolumeDisplayWidget_h
#define qOrvexLabelMapVolumeDisplayWidget_h

#include "qOrvexVolumesModuleWidgetsExport.h"

#include "qOrvexWidget.h"

class qOrvexLabelMapVolumeDisplayWidgetPrivate;
class vtkKivoLabelMapVolumeDisplayNode;
class vtkKivoNode;
class vtkKivoScalarVolumeNode;

/// Edits the display of one label map volume: the colour table that maps its labels to colours
/// and the width in pixels of its label outlines in the slice views, both on the volume's label
/// map volume display node. Refreshes from the node never write back to it; a display node of
/// another class leaves the panel inert.
/// Created disabled, with an outline thickness of 3.
class Q_ORVEX_VOLUMES_MODULE_WIDGETS_EXPORT qOrvexLabelMapVolumeDisplayWidget : public qOrvexWidget
{
  Q_OBJECT
  QVTK_OBJECT

public:
  typedef qOrvexWidget Superclass;
  explicit qOrvexLabelMapVolumeDisplayWidget(QWidget* parent = nullptr);
  ~qOrvexLabelMapVolumeDisplayWidget() override;

  /// The volume shown, or null (also once it is deleted).
  vtkKivoScalarVolumeNode* volumeNode() const;
  /// The volume's display node when it is a label map volume display node, else null.
  vtkKivoLabelMapVolumeDisplayNode* volumeDisplayNode() const;
  /// The outline thickness shown.
  int sliceIntersectionThickness() const;

public Q_SLOTS:
  /// Shows \a volumeNode (null: none) and enables the panel while there is one.
  void setKivoVolumeNode(vtkKivoScalarVolumeNode* volumeNode);
  /// A node that is not a scalar volume counts as null.
  void setKivoVolumeNode(vtkKivoNode* node);
  /// The display node's colour node; null changes nothing.
  void setColorNode(vtkKivoNode* colorNode);
  /// The display node's outline width in pixels.
  void setSliceIntersectionThickness(int thickness);

protected Q_SLOTS:
  /// Fills the controls from the display node, writing nothing.
  void updateWidgetFromKivo();

protected:
  QScopedPointer<qOrvexLabelMapVolumeDisplayWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexLabelMapVolumeDisplayWidget);
  Q_DISABLE_COPY(qOrvexLabelMapVolumeDisplayWidget);
};

#endif
