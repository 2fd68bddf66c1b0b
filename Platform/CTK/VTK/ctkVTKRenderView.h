#ifndef ctkVTKRenderView_h
#define ctkVTKRenderView_h

#include "ctkVTKAbstractView.h"

#include "ctkAxesWidget.h" // For ctkAxesWidget::Axis in slot signatures

class ctkVTKRenderViewPrivate;
class vtkRenderer;

/// A view with one renderer and the camera moves of a 3D view: looking from an axis, centring
/// on what is shown, pitch, roll and yaw steps, zoom, and spin and rock animations.
/// Defaults: 5 degree steps, zoom factor 0.05, pitch up, roll right, yaw left, animation every
/// 5 ms with 2 degree spin steps and a rock of 200 ticks a half swing.
class CTKVTKWIDGETS_EXPORT ctkVTKRenderView : public ctkVTKAbstractView
{
  Q_OBJECT
  Q_PROPERTY(double pitchRollYawIncrement READ pitchRollYawIncrement WRITE setPitchRollYawIncrement)
  Q_PROPERTY(RotateDirection pitchDirection READ pitchDirection WRITE setPitchDirection)
  Q_PROPERTY(RotateDirection rollDirection READ rollDirection WRITE setRollDirection)
  Q_PROPERTY(RotateDirection yawDirection READ yawDirection WRITE setYawDirection)
  Q_PROPERTY(double zoomFactor READ zoomFactor WRITE setZoomFactor)
  Q_PROPERTY(int animationIntervalMs READ animationIntervalMs WRITE setAnimationIntervalMs)
  Q_PROPERTY(bool spinEnabled READ spinEnabled WRITE setSpinEnabled)
  Q_PROPERTY(double spinIncrement READ spinIncrement WRITE setSpinIncrement)
  Q_PROPERTY(bool rockEnabled READ rockEnabled WRITE setRockEnabled)
  Q_PROPERTY(int rockIncrement READ rockIncrement WRITE setRockIncrement)
  Q_PROPERTY(int rockLength READ rockLength WRITE setRockLength)

public:
  enum RotateDirection
  {
    PitchUp = 0,
    PitchDown = 1,
    RollLeft = 2,
    RollRight = 3,
    YawLeft = 4,
    YawRight = 5,
  };
  Q_ENUM(RotateDirection)

  explicit ctkVTKRenderView(QWidget* parent = nullptr);
  ~ctkVTKRenderView() override;

  vtkRenderer* renderer() const;

  /// Degrees of one pitch, roll or yaw step.
  double pitchRollYawIncrement() const;
  void setPitchRollYawIncrement(double degrees);
  RotateDirection pitchDirection() const;
  void setPitchDirection(RotateDirection direction);
  RotateDirection rollDirection() const;
  void setRollDirection(RotateDirection direction);
  RotateDirection yawDirection() const;
  void setYawDirection(RotateDirection direction);

  /// zoomIn() brings the camera closer by (1 + f) / (1 - f); f is in [0, 1).
  double zoomFactor() const;
  void setZoomFactor(double factor);

  int animationIntervalMs() const;
  void setAnimationIntervalMs(int milliseconds);
  bool spinEnabled() const;
  /// Degrees yawed at each spin tick.
  double spinIncrement() const;
  void setSpinIncrement(double degrees);
  bool rockEnabled() const;
  /// Tick counter of the rock swing; it sets where in the swing the next tick is.
  int rockIncrement() const;
  void setRockIncrement(int increment);
  /// Ticks of half a rock swing.
  int rockLength() const;
  void setRockLength(int length);

public Q_SLOTS:
  /// Puts the camera on that axis through the focal point, at the same distance, looking at
  /// the focal point. View up is Superior, except from Superior and Inferior where it is
  /// Anterior. None does nothing.
  void lookFromAxis(const ctkAxesWidget::Axis& axis);
  /// Centres the camera on the visible props, keeping its direction and distance.
  virtual void resetFocalPoint();
  void pitch();
  void roll();
  void yaw();
  void zoomIn();
  void zoomOut();
  /// Spinning and rocking exclude each other: enabling one stops the other.
  void setSpinEnabled(bool enabled);
  void setRockEnabled(bool enabled);

protected:
  ctkVTKRenderView(ctkVTKRenderViewPrivate& pimpl, QWidget* parent);

private Q_SLOTS:
  /// One animation tick: a spin or a rock step.
  void animate();

private:
  Q_DECLARE_PRIVATE(ctkVTKRenderView);
  Q_DISABLE_COPY(ctkVTKRenderView);
};

#endif
