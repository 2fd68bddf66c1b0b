#ifndef qOrvexCLIModuleWidget_h
#define qOrvexCLIModuleWidget_h

#include "qOrvexBaseQTCLIModule.h" // For export macro

#include "qOrvexAbstractModuleWidget.h"

#include <string>

class qOrvexCLIModuleWidgetPrivate;
class vtkKivoCommandLineModuleNode;
class vtkKivoNode;

/// The panel of every command-line module, built from the module's description: a selector of
/// the parameter set (a command-line module node carrying the attribute "CommandLineModule" =
/// the module's title), one collapsible section of parameter widgets per group, a progress bar,
/// and the buttons Restore Defaults, AutoRun (with its menu of four options), Cancel and Apply.
///
/// Runs go to the module's logic. Entering the module makes a parameter set when none is
/// current. Without a current parameter set the buttons are disabled and the slots that act on
/// one do nothing.
class QORVEXBASEQTCLI_EXPORT qOrvexCLIModuleWidget : public qOrvexAbstractModuleWidget
{
  Q_OBJECT

public:
  typedef qOrvexAbstractModuleWidget Superclass;
  explicit qOrvexCLIModuleWidget(QWidget* parent = nullptr);
  ~qOrvexCLIModuleWidget() override;

  /// The parameter set shown; null when none.
  Q_INVOKABLE vtkKivoCommandLineModuleNode* currentCommandLineModuleNode() const;

  /// Runs \a node through the module's logic without copying the widgets' values: on the
  /// processing thread, or in the calling thread when \a wait (returning once the results are
  /// loaded). A null node or a panel without logic only warns.
  void run(vtkKivoCommandLineModuleNode* node, bool wait = false);
  /// Asks the run of \a node to stop; nothing for null.
  void cancel(vtkKivoCommandLineModuleNode* node);

  /// A text of the module's description translated in the context "CLI_<module name>".
  QString translate(const std::string& sourceText) const;

  /// Makes a parameter set with the defaults when none is current.
  void enter() override;

  /// Shows \a node when it is a parameter set of this module; warns and returns false
  /// otherwise.
  bool setEditedNode(vtkKivoNode* node, QString role = QString(),
                     QString context = QString()) override;
  /// 0.5 for a parameter set of this module, 0 for any other node.
  double nodeEditable(vtkKivoNode* node) override;

public Q_SLOTS:
  void setCurrentCommandLineModuleNode(vtkKivoNode* commandLineModuleNode);

  /// Copies the widgets' values into the current parameter set, then runs it (see run()).
  void apply(bool wait = false);
  /// Asks the current parameter set's run to stop.
  void cancel();
  /// Puts every parameter of the current parameter set back to its default.
  void reset();

  ///@{
  /// Auto-run of the current parameter set: the switch and the bits of its mode.
  void setAutoRun(bool enable);
  void setAutoRunWhenParameterChanged(bool enable);
  void setAutoRunWhenInputModified(bool enable);
  void setAutoRunOnOtherInputEvents(bool enable);
  void setAutoRunCancelsRunningProcess(bool enable);
  ///@}

protected:
  /// Builds the form, the parameter sections and the AutoRun menu from the logic's default
  /// description; the panel keeps the form's name and title.
  void setup() override;

  QScopedPointer<qOrvexCLIModuleWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexCLIModuleWidget);
  Q_DISABLE_COPY(qOrvexCLIModuleWidget);
};

#endif
