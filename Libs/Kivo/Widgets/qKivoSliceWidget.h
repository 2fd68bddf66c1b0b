#ifndef qKivoSliceWidget_h
#define qKivoSliceWidget_h

#include "qKivoAbstractViewWidget.h"

#include <QColor>
#include <QString>

class qKivoSliceControllerWidget;
class qKivoSliceVerticalControllerWidget;
class qKivoSliceView;
class qKivoSliceWidgetPrivate;
class vtkAlgorithmOutput;
class vtkCollection;
class vtkCornerAnnotation;
class vtkInteractorObserver;
class vtkKivoNode;
class vtkKivoSliceCompositeNode;
class vtkKivoSliceLogic;
class vtkKivoSliceNode;

/// The view widget of a slice view in a layout: the slice controller bar above the slice view,
/// with a vertical offset slider to the view's right that can stand in for the bar's. The bar
/// owns the slice logic; the view's interactor style and the vertical slider share it. The
/// slice node is kept at the view's size in device pixels.
class QKIVOWIDGETS_EXPORT qKivoSliceWidget : public qKivoAbstractViewWidget
{
  Q_OBJECT
  Q_PROPERTY(QString sliceOrientation READ sliceOrientation WRITE setSliceOrientation)
  Q_PROPERTY(QString sliceViewName READ sliceViewName WRITE setSliceViewName)
  Q_PROPERTY(QString sliceViewLabel READ sliceViewLabel WRITE setSliceViewLabel)
  Q_PROPERTY(QColor sliceViewColor READ sliceViewColor WRITE setSliceViewColor)
  Q_PROPERTY(Qt::Orientation sliceOffsetSliderOrientation READ sliceOffsetSliderOrientation WRITE
               setSliceOffsetSliderOrientation)

public:
  typedef qKivoAbstractViewWidget Superclass;
  explicit qKivoSliceWidget(QWidget* parent = nullptr);
  ~qKivoSliceWidget() override;

  Q_INVOKABLE qKivoSliceControllerWidget* sliceController() const;
  Q_INVOKABLE qKivoViewControllerBar* controllerWidget() const override;
  Q_INVOKABLE qKivoSliceVerticalControllerWidget* sliceVerticalController() const;
  Q_INVOKABLE vtkKivoSliceNode* kivoSliceNode() const;
  Q_INVOKABLE vtkKivoAbstractViewNode* kivoAbstractViewNode() const override;
  /// The controller's logic, which the view and the vertical slider share.
  Q_INVOKABLE vtkKivoSliceLogic* sliceLogic() const;
  Q_INVOKABLE vtkKivoAbstractLogic* logic() const override;
  Q_INVOKABLE QString sliceOrientation() const;
  Q_INVOKABLE vtkAlgorithmOutput* imageDataConnection() const;
  Q_INVOKABLE vtkKivoSliceCompositeNode* kivoSliceCompositeNode() const;
  Q_INVOKABLE vtkInteractorObserver* interactorStyle() const;
  Q_INVOKABLE vtkCornerAnnotation* overlayCornerAnnotation() const;
  /// All slice logics of the layout, for linked edits; not owned.
  Q_INVOKABLE void setSliceLogics(vtkCollection* logics);
  Q_INVOKABLE qKivoSliceView* sliceView() const;
  Q_INVOKABLE QWidget* viewWidget() const override;

  void setSliceViewName(const QString& newSliceViewName);
  QString sliceViewName() const;
  void setSliceViewLabel(const QString& newSliceViewLabel);
  QString sliceViewLabel() const;
  void setSliceViewColor(const QColor& newSliceViewColor);
  QColor sliceViewColor() const;
  Qt::Orientation sliceOffsetSliderOrientation() const;

public Q_SLOTS:
  void setKivoScene(vtkKivoScene* newScene) override;
  void setKivoSliceNode(vtkKivoSliceNode* newSliceNode);
  /// Another kind of view node is refused with a warning; the widget then shows no slice.
  void setKivoAbstractViewNode(vtkKivoAbstractViewNode* newSliceNode) override;
  void setImageDataConnection(vtkAlgorithmOutput* newImageDataConnection);
  void setSliceOrientation(const QString& orientation);
  void fitSliceToBackground();
  /// Horizontal: the bar's offset slider; vertical: the slider to the view's right.
  void setSliceOffsetSliderOrientation(Qt::Orientation orientation);

Q_SIGNALS:
  /// For scripts; the widget itself never emits it.
  void nodeAboutToBeEdited(vtkKivoNode* node);

protected:
  /// For derived widgets: takes the private part and leaves calling its init() to them.
  qKivoSliceWidget(qKivoSliceWidgetPrivate* pimpl, QWidget* parent);
  void showEvent(QShowEvent* event) override;

  QScopedPointer<qKivoSliceWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSliceWidget);
  Q_DISABLE_COPY(qKivoSliceWidget);
};

#endif
