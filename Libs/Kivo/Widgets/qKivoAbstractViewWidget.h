#ifndef qKivoAbstractViewWidget_h
#define qKivoAbstractViewWidget_h

#include "qKivoWidget.h"

#include <QColor>
#include <QString>

class qKivoViewControllerBar;
class vtkKivoAbstractLogic;
class vtkKivoAbstractViewNode;

/// Base of the view widgets a layout shows: a controller bar above an inner view, both showing
/// one view node. The view's label and colour live in the view node (layout label and layout
/// colour) and are read afresh at every call; pausing and resuming reach the inner view when it
/// is a CTK VTK view, and nest as the view's own pauses do.
class QKIVOWIDGETS_EXPORT qKivoAbstractViewWidget : public qKivoWidget
{
  Q_OBJECT
  Q_PROPERTY(QString viewLabel READ viewLabel WRITE setViewLabel)
  Q_PROPERTY(QColor viewColor READ viewColor WRITE setViewColor)

public:
  typedef qKivoWidget Superclass;
  explicit qKivoAbstractViewWidget(QWidget* parent = nullptr);
  ~qKivoAbstractViewWidget() override;

  /// The bar above the view.
  Q_INVOKABLE virtual qKivoViewControllerBar* controllerWidget() const = 0;
  /// The view node shown, or null.
  Q_INVOKABLE virtual vtkKivoAbstractViewNode* kivoAbstractViewNode() const = 0;
  /// The logic of the view (slice or view logic); null here.
  Q_INVOKABLE virtual vtkKivoAbstractLogic* logic() const;
  /// The inner view.
  Q_INVOKABLE virtual QWidget* viewWidget() const = 0;

  /// The view node's layout label; empty, with a warning, without a view node.
  Q_INVOKABLE virtual QString viewLabel() const;
  Q_INVOKABLE virtual void setViewLabel(const QString& newViewLabel);
  /// The view node's layout colour, always opaque; grey (127, 127, 127), with a warning,
  /// without a view node.
  Q_INVOKABLE virtual QColor viewColor() const;
  /// Alpha is dropped: the view node keeps red, green and blue only.
  Q_INVOKABLE virtual void setViewColor(const QColor& newViewColor);

public Q_SLOTS:
  /// Derived widgets check the node's class and show it as their own view node type.
  virtual void setKivoAbstractViewNode(vtkKivoAbstractViewNode* newViewNode) = 0;
  /// pauseRender() or resumeRender().
  virtual void setRenderPaused(bool pause);
  virtual void pauseRender();
  virtual void resumeRender();

protected:
  /// For derived widgets: the bar above the view, both taking the widget's scene from then on.
  void addControllerAndView(qKivoViewControllerBar* controller, QWidget* view);
  /// \a node when it is null or of \a className (subclasses too); otherwise null, with the
  /// warning of \a signature naming both classes.
  static vtkKivoAbstractViewNode* viewNodeOfClass(vtkKivoAbstractViewNode* node,
                                                  const char* className, const char* signature);

private:
  Q_DISABLE_COPY(qKivoAbstractViewWidget);
};

#endif
