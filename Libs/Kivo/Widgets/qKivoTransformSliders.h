#ifndef qKivoTransformSliders_h
#define qKivoTransformSliders_h

#include "qKivoWidget.h"

#include <ctkVTKObject.h>

#include <QPair>

class vtkKivoNode;
class vtkKivoTransformNode;
class vtkMatrix4x4;
class vtkObject;
class qKivoTransformSlidersPrivate;

/// A collapsible panel of three linear transform sliders (LR, PA, IS) that translate or rotate
/// one linear transform node, with two spin boxes setting the range the sliders share. A GLOBAL
/// translation panel widens its range to hold the node's translation; in the relative modes
/// (rotations, LOCAL translations) only the slider being moved shows an offset.
/// Defaults: title "Translation", TRANSLATION, GLOBAL, range -200..200, range spin boxes shown,
/// no node (disabled).
class QKIVOWIDGETS_EXPORT qKivoTransformSliders : public qKivoWidget
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(QString Title READ title WRITE setTitle)
  Q_PROPERTY(CoordinateReferenceType CoordinateReference READ coordinateReference WRITE
               setCoordinateReference)
  Q_PROPERTY(TransformType TypeOfTransform READ typeOfTransform WRITE setTypeOfTransform)
  Q_PROPERTY(QString LRLabel READ lrLabel WRITE setLRLabel)
  Q_PROPERTY(QString PALabel READ paLabel WRITE setPALabel)
  Q_PROPERTY(QString ISLabel READ isLabel WRITE setISLabel)
  Q_PROPERTY(double SingleStep READ singleStep WRITE setSingleStep)
  Q_PROPERTY(int decimals READ decimals WRITE setDecimals NOTIFY decimalsChanged)
  Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
  Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
  Q_PROPERTY(bool minMaxVisible READ isMinMaxVisible WRITE setMinMaxVisible)

public:
  typedef qKivoWidget Superclass;

  enum CoordinateReferenceType
  {
    GLOBAL = 0,
    LOCAL = 1
  };
  Q_ENUM(CoordinateReferenceType)

  enum TransformType
  {
    ROTATION = 0,
    TRANSLATION = 1
  };
  Q_ENUM(TransformType)

  explicit qKivoTransformSliders(QWidget* parent = nullptr);
  ~qKivoTransformSliders() override;

  QString title() const;
  void setTitle(const QString& title);

  CoordinateReferenceType coordinateReference() const;
  /// Writes nothing: a relative panel starts from zero offsets, a GLOBAL translation panel
  /// shows the node's translation.
  void setCoordinateReference(CoordinateReferenceType reference);

  TransformType typeOfTransform() const;
  /// ROTATION also sets the range to -180..180; the title stays as it is.
  void setTypeOfTransform(TransformType type);

  QString lrLabel() const;
  void setLRLabel(const QString& label);
  QString paLabel() const;
  void setPALabel(const QString& label);
  QString isLabel() const;
  void setISLabel(const QString& label);

  double singleStep() const;
  void setSingleStep(double step);

  int decimals() const;

  double minimum() const;
  void setMinimum(double minimum);
  double maximum() const;
  void setMaximum(double maximum);
  Q_INVOKABLE void setRange(double minimum, double maximum);

  bool isMinMaxVisible() const;
  void setMinMaxVisible(bool visible);

  Q_INVOKABLE vtkKivoTransformNode* kivoTransformNode() const;

  /// Widens the range, never narrowing it, so that it holds the node's translation (and 0).
  void updateRangeFromTransform(vtkKivoTransformNode* transformNode);

  /// (lo, hi) of 0 and the translation column, each moved outwards by \a pad times hi - lo;
  /// (0, 0) for a null matrix.
  static QPair<double, double> extractMinMaxTranslationValue(vtkMatrix4x4* matrix, double pad);

public Q_SLOTS:
  void setKivoTransformNode(vtkKivoTransformNode* transformNode);
  /// Null for a node that is not a transform node.
  void setKivoTransformNode(vtkKivoNode* node);

  /// Brings each slider back to 0, applying each change.
  void reset();
  /// Sets the sliders not being moved to 0 without applying anything.
  void resetUnactiveSliders();

  /// Reaches the three sliders and both range spin boxes.
  void setDecimals(int decimals);

Q_SIGNALS:
  /// After each applied slider position.
  void valuesChanged();
  void rangeChanged(double newMinimum, double newMaximum);
  void decimalsChanged(int newDecimals);

protected Q_SLOTS:
  void onSliderPositionChanged(double position);
  void onMinimumChanged(double minimum);
  void onMaximumChanged(double maximum);
  void onKivoTransformNodeModified(vtkObject* caller);

protected:
  QScopedPointer<qKivoTransformSlidersPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoTransformSliders);
  Q_DISABLE_COPY(qKivoTransformSliders);
};

#endif
