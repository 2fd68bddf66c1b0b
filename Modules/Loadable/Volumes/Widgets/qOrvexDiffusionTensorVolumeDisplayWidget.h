#ifndef qOrvexDiffusionTensorVolumeDisplayWidget_h
#define qOrvexDiffusionTensorVolumeDisplayWidget_h

#include "qOrvexVolumesModuleWidgetsExport.h"

#include "qOrvexWidget.h"

#include <QList>

class qOrvexDiffusionTensorVolumeDisplayWidgetPrivate;
class vtkKivoDiffusionTensorVolumeDisplayNode;
class vtkKivoDiffusionTensorVolumeNode;
class vtkKivoGlyphableVolumeSliceDisplayNode;
class vtkKivoNode;

/// Edits the display of one diffusion tensor volume: the scalar invariant its slices show, how
/// that scalar image is drawn (an embedded scalar volume display panel), and its glyphs on the
/// Red, Yellow and Green slices. Each slice has its own glyph display node and visibility; the
/// glyph editor edits the Red slice's node, whose settings but visibility are copied to the
/// Yellow and Green ones.
///
/// Showing a tensor volume without slice glyph display nodes makes them. Refreshes from the
/// display node write nothing back, except that an orientation-colour invariant (codes 10, 24
/// and 25) switches the automatic scalar range on when it becomes the invariant shown or when
/// the range was made manual. A display node of another class leaves the invariant and the
/// glyph controls untouched.
/// Created disabled, with the slice check boxes unchecked.
class Q_ORVEX_VOLUMES_MODULE_WIDGETS_EXPORT qOrvexDiffusionTensorVolumeDisplayWidget
  : public qOrvexWidget
{
  Q_OBJECT
  QVTK_OBJECT

public:
  typedef qOrvexWidget Superclass;
  explicit qOrvexDiffusionTensorVolumeDisplayWidget(QWidget* parent = nullptr);
  ~qOrvexDiffusionTensorVolumeDisplayWidget() override;

  /// The volume shown, or null (also once it is deleted).
  vtkKivoDiffusionTensorVolumeNode* volumeNode() const;
  /// The volume's display node when it is a tensor display node, else null.
  vtkKivoDiffusionTensorVolumeDisplayNode* volumeDisplayNode() const;
  /// The volume's slice glyph display nodes in the order Red, Yellow, Green; empty without a
  /// tensor display node. Makes none.
  QList<vtkKivoGlyphableVolumeSliceDisplayNode*> sliceDisplayNodes() const;

public Q_SLOTS:
  /// Shows \a volumeNode (null: none) and enables the panel while there is one.
  void setKivoVolumeNode(vtkKivoDiffusionTensorVolumeNode* volumeNode);
  /// A node that is not a diffusion tensor volume counts as null.
  void setKivoVolumeNode(vtkKivoNode* node);
  /// The display node's scalar invariant.
  void setVolumeScalarInvariant(int scalarInvariant);
  /// Glyph visibility on one slice; nothing unless there are exactly three glyph nodes.
  void setRedSliceVisible(bool visible);
  void setYellowSliceVisible(bool visible);
  void setGreenSliceVisible(bool visible);

protected Q_SLOTS:
  /// Fills the controls from the display node.
  void updateWidgetFromKivo();
  /// Copies the Red glyph node's settings but visibility to the Yellow and Green ones.
  void synchronizeSliceDisplayNodes();

protected:
  QScopedPointer<qOrvexDiffusionTensorVolumeDisplayWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexDiffusionTensorVolumeDisplayWidget);
  Q_DISABLE_COPY(qOrvexDiffusionTensorVolumeDisplayWidget);
};

#endif
