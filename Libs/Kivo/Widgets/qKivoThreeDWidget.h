#ifndef qKivoThreeDWidget_h
#define qKivoThreeDWidget_h

#include "qKivoAbstractViewWidget.h"

class qKivoThreeDView;
class qKivoThreeDViewControllerWidget;
class qKivoThreeDWidgetPrivate;
class vtkCollection;
class vtkKivoViewLogic;
class vtkKivoViewNode;

/// The view widget of a 3D view in a layout: the 3D controller bar above the 3D view. The bar
/// owns the view logic; once the widget has shown a view node, the logic follows the node's
/// layout name and binds the bar to that node and its camera. The widget's scene reaches the
/// view first and the bar second.
class QKIVOWIDGETS_EXPORT qKivoThreeDWidget : public qKivoAbstractViewWidget
{
  Q_OBJECT

public:
  typedef qKivoAbstractViewWidget Superclass;
  explicit qKivoThreeDWidget(QWidget* parent = nullptr);
  ~qKivoThreeDWidget() override;

  Q_INVOKABLE qKivoThreeDViewControllerWidget* threeDController() const;
  Q_INVOKABLE qKivoViewControllerBar* controllerWidget() const override;
  Q_INVOKABLE vtkKivoViewNode* kivoViewNode() const;
  Q_INVOKABLE vtkKivoAbstractViewNode* kivoAbstractViewNode() const override;
  /// The bar's view logic.
  Q_INVOKABLE vtkKivoViewLogic* viewLogic() const;
  Q_INVOKABLE vtkKivoAbstractLogic* logic() const override;
  Q_INVOKABLE qKivoThreeDView* threeDView() const;
  Q_INVOKABLE QWidget* viewWidget() const override;

  Q_INVOKABLE void addDisplayableManager(const QString& displayableManager);
  Q_INVOKABLE void getDisplayableManagers(vtkCollection* displayableManagers);
  /// Whether the bar offers quad-buffer stereo; the render window is not touched.
  Q_INVOKABLE void setQuadBufferStereoSupportEnabled(bool value);

public Q_SLOTS:
  /// A null node is refused with a warning and the shown node stays.
  void setKivoViewNode(vtkKivoViewNode* newViewNode);
  /// Another kind of view node is refused with a warning, as a null node is.
  void setKivoAbstractViewNode(vtkKivoAbstractViewNode* newViewNode) override;

protected:
  QScopedPointer<qKivoThreeDWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoThreeDWidget);
  Q_DISABLE_COPY(qKivoThreeDWidget);
};

#endif
