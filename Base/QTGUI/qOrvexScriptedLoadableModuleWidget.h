#ifndef qOrvexScriptedLoadableModuleWidget_h
#define qOrvexScriptedLoadableModuleWidget_h

#include "qOrvexBaseQTGUIExport.h"

#include "qOrvexAbstractModuleWidget.h"

#include "PythonQtObjectPtr.h"

class qOrvexScriptedLoadableModuleWidgetPrivate;

/// The panel of a Python scripted module: its behaviour comes from the class <Name>Widget of
/// the module file, instantiated with this widget as the only argument.
///
/// The widget starts with an empty vertical box layout for the Python class to fill. `setup`,
/// `enter` and `exit` do the base class's work first and then call the Python methods of the
/// same name; `setEditedNode` and `nodeEditable` ask Python and fall back to the base class when
/// the method is missing or raises. The instance is published as `orvex.modules.<Name>Widget`.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexScriptedLoadableModuleWidget
  : public qOrvexAbstractModuleWidget
{
  Q_OBJECT
  Q_PROPERTY(QString moduleName READ moduleName)

public:
  typedef qOrvexAbstractModuleWidget Superclass;
  explicit qOrvexScriptedLoadableModuleWidget(QWidget* parent = nullptr);
  ~qOrvexScriptedLoadableModuleWidget() override;

  /// The bound file; empty until `setPythonSource` succeeded.
  QString pythonSource() const;
  /// Binds the widget to the class \a className of \a filePath, by default the module name
  /// followed by "Widget" (a module name that already ends with it is taken as it is). The file
  /// is loaded as the module when the class is not there yet.
  bool setPythonSource(const QString& filePath, const QString& className = QString());

  /// The Python instance with a new reference, or null before binding.
  Q_INVOKABLE PyObject* self() const;

  void enter() override;
  void exit() override;
  /// Python's answer when it gives a bool; another value is warned about and gives false.
  bool setEditedNode(vtkKivoNode* node, QString role = QString(),
                     QString context = QString()) override;
  /// Python's answer when it gives a float; another value is warned about and gives 0.
  double nodeEditable(vtkKivoNode* node) override;

protected:
  void setup() override;

  QScopedPointer<qOrvexScriptedLoadableModuleWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexScriptedLoadableModuleWidget);
  Q_DISABLE_COPY(qOrvexScriptedLoadableModuleWidget);
};

#endif
