#ifndef qOrvexSegmentEditorTestingEditor_h
#define qOrvexSegmentEditorTestingEditor_h

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <vtkNew.h>
#include <vtkWeakPointer.h>

#include "vtkOrientedImageData.h" // The images are members

class qOrvexSegmentEditorAbstractEffect;
class vtkKivoSegmentEditorNode;

/// Stands in for the segment editor widget in effect tests: it owns the five shared images,
/// sets effects up in the editor's order and answers their three callbacks as the editor does.
/// A requested image is recomputed from the parameter node: the aligned source volume (the
/// source volume resampled to the reference geometry), the modifier labelmap (reset: reference
/// geometry, unsigned char, all 0), the mask labelmap (from the node's mask settings), the
/// selected segment's labelmap and the reference geometry image.
class qOrvexSegmentEditorTestingEditor : public QObject
{
  Q_OBJECT

public:
  explicit qOrvexSegmentEditorTestingEditor(QObject* parent = nullptr);
  ~qOrvexSegmentEditorTestingEditor() override;

  void setParameterSetNode(vtkKivoSegmentEditorNode* node);
  vtkKivoSegmentEditorNode* parameterSetNode() const;

  /// Connects the callbacks, gives the node (then asks for defaults) and the images, then lets
  /// the effect build its options. The effect stays the caller's.
  void setUpEffect(qOrvexSegmentEditorAbstractEffect* effect);

  vtkOrientedImageData* sourceVolumeImage() const { return this->SourceVolume; }
  vtkOrientedImageData* modifierLabelmap() const { return this->Modifier; }
  vtkOrientedImageData* maskLabelmap() const { return this->Mask; }
  vtkOrientedImageData* selectedSegmentLabelmap() const { return this->SelectedSegment; }
  vtkOrientedImageData* referenceGeometryImage() const { return this->ReferenceGeometry; }

  /// The active effect, or null.
  qOrvexSegmentEditorAbstractEffect* activeEffect() const;

  /// Every name asked for through setActiveEffectByName, in order.
  QStringList RequestedEffectNames;
  /// How often an effect asked to save the segmentation for undo.
  int SavedStates = 0;

public Q_SLOTS:
  void setActiveEffectByName(QString effectName);
  void updateVolume(void* volumeToUpdate, bool& success);
  void saveStateForUndo();

private:
  bool updateReferenceGeometry();
  bool updateSourceVolume();
  bool updateModifier();
  bool updateMask();
  bool updateSelectedSegment();

  vtkWeakPointer<vtkKivoSegmentEditorNode> ParameterSetNode;
  QList<QPointer<qOrvexSegmentEditorAbstractEffect>> Effects;
  QPointer<qOrvexSegmentEditorAbstractEffect> ActiveEffect;
  vtkNew<vtkOrientedImageData> SourceVolume;
  vtkNew<vtkOrientedImageData> Modifier;
  vtkNew<vtkOrientedImageData> Mask;
  vtkNew<vtkOrientedImageData> SelectedSegment;
  vtkNew<vtkOrientedImageData> ReferenceGeometry;
};

#endif
