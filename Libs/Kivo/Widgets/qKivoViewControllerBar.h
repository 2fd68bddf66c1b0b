#ifndef qKivoViewControllerBar_h
#define qKivoViewControllerBar_h

#include "qKivoWidget.h"

#include <ctkVTKObject.h>

class QLabel;
class QLayout;
class QToolButton;
class vtkKivoAbstractViewNode;
class qKivoViewControllerBarPrivate;

/// Base of the bars above the views of a layout: a coloured strip with a pin button, the view's
/// label and a maximize/restore button, followed by what a derived bar appends to barLayout(),
/// and a pop-up panel that the derived bars fill. The panel pops up over the view when the
/// pointer enters the pin button (Popup, the default) or is pinned below the strip (Panel).
/// Maximize/restore adds the view node to, or removes it from, the maximized views of the
/// scene's layout node; the button is shown only for views that can be maximized.
class QKIVOWIDGETS_EXPORT qKivoViewControllerBar : public qKivoWidget
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(
    bool showMaximizeViewButton READ showMaximizeViewButton WRITE setShowMaximizeViewButton)

public:
  typedef qKivoWidget Superclass;

  /// How the pop-up panel is shown; any value other than Popup behaves as Panel.
  enum LayoutBehavior
  {
    Popup = 0,
    Panel = 1
  };

  explicit qKivoViewControllerBar(QWidget* parent = nullptr);
  ~qKivoViewControllerBar() override;

  Q_INVOKABLE void setLayoutBehavior(LayoutBehavior behavior);
  /// The strip's row: derived bars add their widgets after the base ones.
  Q_INVOKABLE QLayout* barLayout();
  Q_INVOKABLE QWidget* barWidget();
  Q_INVOKABLE QToolButton* pinButton();
  Q_INVOKABLE QLabel* viewLabel();

  /// Observes the node's changes (the previous node no longer) and refreshes.
  virtual void setKivoViewNode(vtkKivoAbstractViewNode* viewNode);
  virtual vtkKivoAbstractViewNode* kivoViewNode() const;

  bool showMaximizeViewButton() const;

public Q_SLOTS:
  /// Maximizes the view, or restores the layout when it is maximized.
  void maximizeView();
  void setShowMaximizeViewButton(bool show);

protected Q_SLOTS:
  /// Shows the maximize or restore state of the view node.
  virtual void updateWidgetFromKivoView();

protected:
  /// For derived bars: takes the private part and leaves calling its init() to the caller, so
  /// that the derived private part's overrides run.
  qKivoViewControllerBar(qKivoViewControllerBarPrivate* pimpl, QWidget* parent);

  QScopedPointer<qKivoViewControllerBarPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoViewControllerBar);
  Q_DISABLE_COPY(qKivoViewControllerBar);
};

#endif
