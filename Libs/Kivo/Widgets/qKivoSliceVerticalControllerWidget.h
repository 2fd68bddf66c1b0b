#ifndef qKivoSliceVerticalControllerWidget_h
#define qKivoSliceVerticalControllerWidget_h

#include "qKivoWidget.h"

#include <ctkVTKObject.h>

class qKivoSliceVerticalControllerWidgetPrivate;
class qKivoSliderWidget;
class vtkKivoScene;
class vtkKivoSliceLogic;
class vtkKivoSliceNode;

/// A narrow vertical slice offset slider for the right edge of a slice view. Moving it moves
/// the slice through its slice logic (linked views follow); changes of the logic move it back
/// without writing anything to the logic. It makes a slice logic of its own; the slice widget
/// gives it the one its controller bar owns.
class QKIVOWIDGETS_EXPORT qKivoSliceVerticalControllerWidget : public qKivoWidget
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(bool showSliceOffsetSlider READ showSliceOffsetSlider WRITE setShowSliceOffsetSlider)

public:
  typedef qKivoWidget Superclass;
  explicit qKivoSliceVerticalControllerWidget(QWidget* parent = nullptr);
  ~qKivoSliceVerticalControllerWidget() override;

  /// The logic's slice node; null without a logic.
  Q_INVOKABLE vtkKivoSliceNode* kivoSliceNode() const;
  Q_INVOKABLE void setSliceOffsetRange(double min, double max);
  Q_INVOKABLE vtkKivoSliceLogic* sliceLogic() const;
  /// Follows \a newSliceLogic and takes its scene.
  Q_INVOKABLE void setSliceLogic(vtkKivoSliceLogic* newSliceLogic);
  Q_INVOKABLE qKivoSliderWidget* sliceVerticalOffsetSlider() const;

  /// The slider steps by the resolution (at least 1e-8) times the length unit's display
  /// coefficient. Default 1.
  void setSliceOffsetResolution(double resolution);
  double sliceOffsetResolution() const;

  bool showSliceOffsetSlider() const;

public Q_SLOTS:
  void setKivoScene(vtkKivoScene* newScene) override;
  void setKivoSliceNode(vtkKivoSliceNode* newSliceNode);
  /// Shows or hides both the slider and this widget.
  void setShowSliceOffsetSlider(bool show);
  /// Moves the slice and closes the offset interaction; rendering pauses meanwhile.
  void setSliceOffsetValue(double offset);
  /// Moves the slice and leaves the offset interaction open, as while dragging.
  void trackSliceOffsetValue(double offset);

Q_SIGNALS:
  /// After the offset range was read from the logic.
  void renderRequested();

protected Q_SLOTS:
  void onSliceLogicModifiedEvent();

protected:
  QScopedPointer<qKivoSliceVerticalControllerWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSliceVerticalControllerWidget);
  Q_DISABLE_COPY(qKivoSliceVerticalControllerWidget);
};

#endif
