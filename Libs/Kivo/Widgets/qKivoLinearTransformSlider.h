#ifndef qKivoLinearTransformSlider_h
#define qKivoLinearTransformSlider_h

#include "qKivoSliderWidget.h"

#include <ctkVTKObject.h>

class vtkKivoTransformNode;
class vtkObject;
class qKivoLinearTransformSliderPrivate;

/// A slider that moves one degree of freedom of a linear transform node: the translation along
/// one patient axis or the rotation about it, in the frame of the node's parent (GLOBAL) or in
/// the node's own frame (LOCAL). A GLOBAL translation slider shows the node's translation
/// component; the other kinds show an offset whose changes are applied as increments. The
/// slider makes no connection of its own: connect valueChanged(double) to
/// applyTransformation(double) to drive the node.
/// Translations are lengths in the scene's unit; rotations are degrees.
/// Defaults: TRANSLATION_LR, GLOBAL, no node (disabled only once a node is set and is not
/// linear).
class QKIVOWIDGETS_EXPORT qKivoLinearTransformSlider : public qKivoSliderWidget
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(TransformType TypeOfTransform READ typeOfTransform WRITE setTypeOfTransform)
  Q_PROPERTY(CoordinateReferenceType CoordinateReference READ coordinateReference WRITE
               setCoordinateReference)

public:
  typedef qKivoSliderWidget Superclass;

  enum TransformType
  {
    TRANSLATION_LR = 0,
    TRANSLATION_PA = 1,
    TRANSLATION_IS = 2,
    ROTATION_LR = 3,
    ROTATION_PA = 4,
    ROTATION_IS = 5
  };
  Q_ENUM(TransformType)

  enum CoordinateReferenceType
  {
    GLOBAL = 0,
    LOCAL = 1
  };
  Q_ENUM(CoordinateReferenceType)

  explicit qKivoLinearTransformSlider(QWidget* parent = nullptr);
  ~qKivoLinearTransformSlider() override;

  TransformType typeOfTransform() const;
  /// A rotation slider shows degrees and takes nothing from the length unit.
  void setTypeOfTransform(TransformType type);
  bool isTranslation() const;
  bool isRotation() const;

  CoordinateReferenceType coordinateReference() const;
  /// Writes nothing; the slider shows the node again in the new frame.
  void setCoordinateReference(CoordinateReferenceType reference);

  Q_INVOKABLE vtkKivoTransformNode* kivoTransformNode() const;

public Q_SLOTS:
  /// Follows \a transformNode (held weakly); enabled exactly when it is set and linear.
  void setKivoTransformNode(vtkKivoTransformNode* transformNode);
  /// Composes the change from the last applied position to \a sliderPosition with the node's
  /// matrix to parent and writes it; a change of at most 1e-5 writes nothing.
  void applyTransformation(double sliderPosition);

protected Q_SLOTS:
  void onKivoTransformNodeModified(vtkObject* caller);

protected:
  QScopedPointer<qKivoLinearTransformSliderPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoLinearTransformSlider);
  Q_DISABLE_COPY(qKivoLinearTransformSlider);
};

#endif
