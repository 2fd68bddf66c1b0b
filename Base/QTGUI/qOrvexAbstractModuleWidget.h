#ifndef qOrvexAbstractModuleWidget_h
#define qOrvexAbstractModuleWidget_h

#include "qOrvexBaseQTGUIExport.h"

#include "qOrvexAbstractModuleRepresentation.h"
#include "qOrvexWidget.h"

class qOrvexAbstractModuleWidgetPrivate;
class vtkKivoNode;

/// Base of every module's panel: the widget the module panel shows for the module.
///
/// The module makes it once (its widget representation) and runs `setup` then; the module panel
/// calls `enter` right after showing it and `exit` before taking it away, so the widget is
/// entered exactly while it is shown. Derived panels override the three and call this base.
///
/// The widget and the representation hold one scene: both reach the one virtual scene holder.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexAbstractModuleWidget
  : public qOrvexWidget
  , public qOrvexAbstractModuleRepresentation
{
  Q_OBJECT
  Q_PROPERTY(bool isEntered READ isEntered)

public:
  typedef qOrvexWidget Superclass;
  explicit qOrvexAbstractModuleWidget(QWidget* parent = nullptr);
  ~qOrvexAbstractModuleWidget() override;

  /// Marks the widget as entered.
  Q_INVOKABLE virtual void enter();
  /// Clears the entered mark.
  Q_INVOKABLE virtual void exit();
  bool isEntered() const;

  /// The representation's answer: warns that the module edits no node and returns false.
  Q_INVOKABLE bool setEditedNode(vtkKivoNode* node, QString role = QString(),
                                 QString context = QString()) override;
  /// The representation's confidence, 0.5 for every node.
  Q_INVOKABLE double nodeEditable(vtkKivoNode* node) override;

protected:
  /// Names the widget "<module name>ModuleWidget" and gives it the module's title and icon
  /// when its module has a face in the window. Panels that build a form do so first and then
  /// call this base.
  void setup() override;

  QScopedPointer<qOrvexAbstractModuleWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexAbstractModuleWidget);
  Q_DISABLE_COPY(qOrvexAbstractModuleWidget);
};

#endif
