/**
 * @class vtkKivoCommandLineModuleNode
 * @brief The parameter set of a command-line module in the scene: the node's own copy of the
 * module's description, whose parameter defaults are the current parameter values.
 *
 * Descriptions of the modules found at start-up are registered class-wide by title (the
 * registry is guarded, so modules may register from another thread; look-ups return copies).
 * A node takes a copy of the registered description of its module.
 *
 * The node also carries the state of the current or last run: its status, output and error
 * texts (runs write them on the processing thread; status is atomic and texts are guarded, so
 * the GUI thread may read them at any time), and the automatic-run settings (default: off, mode
 * 0x31, delay 1000 ms). With auto-run on it fires AutoRunEvent (17002, call data null) when a
 * parameter changes (bit 0x10) or, for node-valued input parameters, when the input node is
 * modified (0x20) or fires another event (0x40); the command-line logic decides whether and
 * when to run. Inputs are observed while their node can be found (through the scene, or given
 * to SetParameterAsNode); a new value drops the old observation, and so does leaving the scene.
 *
 * Scene files and copies keep the module title, every parameter value and the auto-run
 * settings, never the run's status or texts. A node read while its module is not registered
 * keeps the values it read and writes them back on the next save, so a module missing at one
 * start never erases a saved parameter set.
 */

#ifndef vtkKivoCommandLineModuleNode_h
#define vtkKivoCommandLineModuleNode_h

#include "KivoCLIModule.h" // For export macro
#include "vtkKivoNode.h"

#include <memory> // For std::unique_ptr
#include <string> // For std::string

class ModuleDescription;

class KIVOCLI_EXPORT vtkKivoCommandLineModuleNode : public vtkKivoNode
{
public:
  static vtkKivoCommandLineModuleNode* New();
  vtkTypeMacro(vtkKivoCommandLineModuleNode, vtkKivoNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "CommandLineModule"; }

  enum
  {
    /// An automatic run is asked for: call data null from the node itself, a request time
    /// (a vtkMTimeType carried in the pointer value) when the command-line logic re-fires it.
    AutoRunEvent = 17002
  };

  /// Status of the current or last run; ErrorsMask is added to Completed.
  enum StatusType
  {
    Idle = 0,
    Scheduled = 1,
    Running = 2,
    Cancelling = 4,
    Cancelled = 8,
    Completing = 16,
    Completed = 32,
    ErrorsMask = 64,
    CompletedWithErrors = Completed | ErrorsMask
  };

  /// Bits of the auto-run mode.
  enum AutoRunMode
  {
    AutoRunCancelsRunningProcess = 0x01,
    AutoRunOnChangedParameter = 0x10,
    AutoRunOnModifiedInputEvent = 0x20,
    AutoRunOnOtherInputEvents = 0x40,
    AutoRunOnAnyInputEvent = AutoRunOnModifiedInputEvent | AutoRunOnOtherInputEvents,
    AutoRunEnabledMask = AutoRunOnChangedParameter | AutoRunOnAnyInputEvent
  };

  ///@{
  /// The registry of module descriptions by title. Registering replaces a description of the
  /// same title. Titles come back in ascending order.
  VTK_WRAPEXCLUDE static void RegisterModuleDescription(ModuleDescription description);
  static bool HasRegisteredModule(const std::string& title);
  /// A copy of the registered description; an empty description when none has the title.
  VTK_WRAPEXCLUDE static ModuleDescription GetRegisteredModuleDescription(const std::string& title);
  static int GetNumberOfRegisteredModules();
  /// "" out of range.
  static std::string GetRegisteredModuleTitle(int n);
  ///@}

  ///@{
  /// Copies the description (one ModifiedEvent). By title: the registered description of that
  /// title; when none is registered, an empty description carrying the title, with a warning.
  VTK_WRAPEXCLUDE void SetModuleDescription(const ModuleDescription& description);
  void SetModuleDescription(const char* title);
  ///@}

  ///@{
  /// The node's own description (not a copy): changes made through it stay in the node.
  VTK_WRAPEXCLUDE ModuleDescription& GetModuleDescription();
  VTK_WRAPEXCLUDE const ModuleDescription& GetModuleDescription() const;
  ///@}

  /// The description's title; "" when it has none, never null.
  const char* GetModuleTitle();

  ///@{
  /// Parameter values by name (UTF-8). Setting returns true, with one ModifiedEvent, when the
  /// description has the parameter and its value changed; an unknown name changes nothing.
  /// A change stamps the parameter time and, with auto-run on and bit 0x10, fires
  /// AutoRunEvent. Numbers are written by the node, whatever the locale: decimal integers,
  /// the shortest text that reads back as the same double, "true"/"false"; a node gives its ID
  /// ("" for null). Getting an unknown parameter gives "".
  bool SetParameterAsString(const std::string& name, const std::string& value);
  bool SetParameterAsInt(const std::string& name, int value);
  bool SetParameterAsDouble(const std::string& name, double value);
  bool SetParameterAsBool(const std::string& name, bool value);
  bool SetParameterAsNode(const std::string& name, vtkKivoNode* node);
  std::string GetParameterAsString(const std::string& name);
  ///@}

  /// Reads a return-parameter file into the parameters it names, without stamping the
  /// parameter time or asking for a run; one ModifiedEvent when a value changed. False, changing
  /// nothing, when the file cannot be read or is too large.
  bool ReadParameterFile(const std::string& fileName);

  ///@{
  /// Status of the run (StatusType). Setting with modify false fires nothing: a run sets it on
  /// the processing thread and asks for the ModifiedEvent on the GUI thread.
  int GetStatus();
  void SetStatus(int status, bool modify = true);
  /// Scheduled, running or cancelling.
  bool IsBusy();
  /// Machine name ("CompletedWithErrors") and display text ("Completed with errors").
  const char* GetStatusString();
  const char* GetDisplayableStatusString();
  ///@}

  /// A scheduled or running node becomes cancelling (one ModifiedEvent) and its description's
  /// abort flag is raised for the run to notice; any other node is left as it is.
  void Cancel();

  ///@{
  /// The run's standard output and error texts; safe to call from any thread.
  void SetOutputText(const std::string& text, bool modify = true);
  std::string GetOutputText();
  void SetErrorText(const std::string& text, bool modify = true);
  std::string GetErrorText();
  ///@}

  ///@{
  /// While at least one caller wants them, runs update the output texts as the module writes.
  /// Each Start needs one End; extra Ends are ignored.
  void StartContinuousOutputUpdate();
  void EndContinuousOutputUpdate();
  bool IsContinuousOutputUpdate();
  ///@}

  ///@{
  /// Automatic runs (a change fires ModifiedEvent; switching on asks for no run). Mode: the
  /// AutoRunMode bits, 0x31 by default. Delay in milliseconds, 1000 by default.
  bool GetAutoRun();
  void SetAutoRun(bool autoRun);
  int GetAutoRunMode();
  void SetAutoRunMode(int mode);
  unsigned int GetAutoRunDelay();
  void SetAutoRunDelay(unsigned int delay);
  ///@}

  ///@{
  /// Modification stamps of the last parameter change and the last event of an input node;
  /// they only grow.
  vtkMTimeType GetParameterMTime();
  vtkMTimeType GetInputMTime();
  ///@}

  /// Leaving a scene drops the input observations; entering one finds the inputs there.
  void SetScene(vtkKivoScene* scene) override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoCommandLineModuleNode();
  ~vtkKivoCommandLineModuleNode() override;

private:
  vtkKivoCommandLineModuleNode(const vtkKivoCommandLineModuleNode&) = delete;
  bool SetParameterValue(const std::string& name, const std::string& value, vtkKivoNode* node);
  void UpdateInputObservations(vtkKivoNode* given = nullptr);
  void RequestAutoRun(int bits);
  void OnInputEvent(unsigned long event);
  void OnSceneEvent(unsigned long event, vtkKivoNode* node);

  void operator=(const vtkKivoCommandLineModuleNode&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
