/**
 * @class vtkKivoApplicationLogic
 * @brief The application-wide logic: module-logic registry, paths and fonts, the processing
 * thread, and the requests by which work reaches the GUI thread.
 *
 * Requests are events the logic fires on itself, possibly on another thread; the application
 * observes them and serves them on its GUI thread:
 * - RequestInvokeEvent (1001), call data an InvokeEventRequest that may live on the stack of
 *   the firing call (the observer copies it at once);
 * - RequestModifiedEvent (1002), RequestReadDataEvent (1003), RequestWriteDataEvent (1004),
 *   call data a ProcessingRequest member record that lives as long as the logic, so that a
 *   queued delivery can still read it; the observer then calls ProcessModified,
 *   ProcessReadData or ProcessWriteData on the GUI thread.
 * PauseRenderEvent (1101), ResumeRenderEvent (1102) and EditNodeEvent (1103, call data the
 * node) are fired on the GUI thread.
 *
 * The observers of 1001-1004 must be in place before CreateProcessingThread and must not
 * change while the thread runs (VTK observer lists are not thread-safe). Everything else is
 * GUI-thread only, except RequestModified, InvokeEventWithDelay and EnqueueProcessingWork.
 *
 * With a scene, the selection node "vtkKivoSelectionNodeSingleton" and the interaction node
 * "vtkKivoInteractionNodeSingleton" always exist (created when missing, again after a scene
 * close or import); the interaction node's edit requests are fired again as EditNodeEvent.
 */

#ifndef vtkKivoApplicationLogic_h
#define vtkKivoApplicationLogic_h

#include "KivoLogicModule.h" // For export macro
#include "vtkKivoAbstractLogic.h"

#include <memory> // For std::unique_ptr
#include <string> // For std::string

#ifndef __VTK_WRAP__
#include <functional> // For std::function
#endif

class vtkCollection;
class vtkKivoColorLogic;
class vtkKivoInteractionNode;
class vtkKivoRemoteIOLogic;
class vtkKivoSelectionNode;
class vtkKivoSliceLogic;
class vtkKivoSliceNode;
class vtkKivoViewLogic;
class vtkPersonInformation;
class vtkTextProperty;

class KIVOLOGIC_EXPORT vtkKivoApplicationLogic : public vtkKivoAbstractLogic
{
public:
  static vtkKivoApplicationLogic* New();
  vtkTypeMacro(vtkKivoApplicationLogic, vtkKivoAbstractLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum RequestEvents
  {
    RequestInvokeEvent = 1001,
    RequestModifiedEvent = 1002,
    RequestReadDataEvent = 1003,
    RequestWriteDataEvent = 1004,
    /// Fired by subclasses that serve read/write requests; call data a vtkTypeUInt64* UID.
    RequestProcessedEvent = 1005,
    PauseRenderEvent = 1101,
    ResumeRenderEvent = 1102,
    EditNodeEvent = 1103,
    ShowViewContextMenuEvent = 1104
  };

#ifndef __VTK_WRAP__
  /// Call data of RequestInvokeEvent: invoke EventId with CallData on Caller after Delay ms.
  struct InvokeEventRequest
  {
    vtkTypeUInt32 Delay;
    vtkObject* Caller;
    unsigned long EventId;
    void* CallData;
  };

  /// Call data of RequestModifiedEvent, RequestReadDataEvent and RequestWriteDataEvent.
  struct ProcessingRequest
  {
    vtkTypeInt32 Delay;
  };
#endif

  /// Font families of SetFontFileName (VTK_ARIAL, VTK_COURIER, VTK_TIMES).
  enum FontFamily
  {
    SansSerifFont = 0,
    MonospacedFont = 1,
    SerifFont = 2
  };

  enum IntersectingSlicesOperation
  {
    IntersectingSlicesVisibility = 0,
    IntersectingSlicesInteractive = 1,
    IntersectingSlicesTranslation = 2,
    IntersectingSlicesRotation = 3,
    IntersectingSlicesThickSlabInteractive = 4
  };

  ///@{
  /// The scene's selection and interaction singletons (class-checked); null without scene.
  vtkKivoSelectionNode* GetSelectionNode();
  vtkKivoInteractionNode* GetInteractionNode();
  ///@}

  /// Installs the data IO set in the scene: with a remote IO logic, its cache manager and data
  /// IO manager become the scene's and the logic gets the scene; with a data IO manager logic,
  /// that logic gets the scene. Null arguments are skipped.
  void SetKivoSceneDataIO(vtkKivoScene* scene, vtkKivoRemoteIOLogic* remoteIOLogic,
                          vtkKivoAbstractLogic* dataIOManagerLogic);

  /// The user's person information (never null); it fires ModifiedEvent when it changes.
  vtkPersonInformation* GetUserInformation();

  ///@{
  /// Module logics by UTF-8 module name (counted references). A null logic unregisters the
  /// name; registering a name again replaces the earlier logic. Unknown names give null.
  void SetModuleLogic(const char* moduleName, vtkKivoAbstractLogic* logic);
  vtkKivoAbstractLogic* GetModuleLogic(const char* moduleName);
  ///@}

  ///@{
  /// Folder for temporary files; the system's temporary folder by default and when set to
  /// null or empty text. Never null.
  void SetTemporaryPath(const char* path);
  const char* GetTemporaryPath();
  ///@}

  ///@{
  /// A font file per family (0 sans-serif, 1 monospaced, 2 serif); null or empty clears it.
  /// Other families are ignored with a warning. Null when no file is set.
  void SetFontFileName(int fontFamily, const char* fileName);
  const char* GetFontFileName(int fontFamily);
  /// Makes the text property use the font file of its family, when one is set.
  void UseCustomFontFile(vtkTextProperty* property);
  ///@}

  /// Every byte outside A-Z, a-z, 0-9 and " -_.()$!~#'^{}" becomes %XX (upper-case hex).
  static std::string PercentEncode(std::string text);

  ///@{
  /// Slice and view logics of the current layout (null allowed).
  void SetSliceLogics(vtkCollection* logics);
  vtkCollection* GetSliceLogics();
  void SetViewLogics(vtkCollection* logics);
  vtkCollection* GetViewLogics();
  ///@}

  ///@{
  /// The first slice logic of the collection whose slice node is the given node, or whose slice
  /// node has that layout name; the first view logic of that layout name. Items of other
  /// classes are skipped; null when none matches.
  vtkKivoSliceLogic* GetSliceLogic(vtkKivoSliceNode* sliceNode);
  vtkKivoSliceLogic* GetSliceLogicByLayoutName(const char* layoutName);
  vtkKivoViewLogic* GetViewLogicByLayoutName(const char* layoutName);
  ///@}

  ///@{
  /// Shows the selection node's volumes in every slice view: each slice composite node of the
  /// scene gets the active volume as background, the secondary volume as foreground and the
  /// active label volume as label map (a missing ID clears the layer); then, with fit, every
  /// slice logic of the collection fits its slice to its volumes. The one-layer forms set
  /// their layer only.
  void PropagateVolumeSelection(int fit = 1);
  void PropagateBackgroundVolumeSelection(int fit = 1);
  void PropagateForegroundVolumeSelection(int fit = 1);
  void PropagateLabelVolumeSelection(int fit = 1);
  ///@}

  ///@{
  /// The colour logic (counted reference, null at first); a change fires ModifiedEvent.
  void SetColorLogic(vtkKivoColorLogic* colorLogic);
  vtkKivoColorLogic* GetColorLogic();
  ///@}

  ///@{
  /// Ask the views to stop and restart rendering (PauseRenderEvent, ResumeRenderEvent). No
  /// count is kept here.
  virtual void PauseRender();
  virtual void ResumeRender();
  ///@}

  ///@{
  /// Intersecting-slices switches (all off at first; unknown operations are refused with a
  /// warning), intersection mode (1 full lines, 0 skip crossings; default 1) and line
  /// thickness mode (0 fine, 1 medium, 2 thick; default 0). The thick-slab interaction switch
  /// is also written to every slice display node of the scene, now and when one is added. A
  /// change of a switch or mode modifies the slice logics so that the views draw it.
  void SetIntersectingSlicesEnabled(int operation, bool enabled);
  bool GetIntersectingSlicesEnabled(int operation);
  void SetIntersectingSlicesIntersectionMode(int mode);
  int GetIntersectingSlicesIntersectionMode();
  void SetIntersectingSlicesLineThicknessMode(int mode);
  int GetIntersectingSlicesLineThicknessMode();
  ///@}

  ///@{
  /// The processing thread. CreateProcessingThread starts one worker thread that runs queued
  /// work in FIFO order (a second call does nothing). TerminateProcessingThread lets the item
  /// that is running finish, stops the thread and drops the items that did not start; it is
  /// idempotent and called by the destructor.
  void CreateProcessingThread();
  void TerminateProcessingThread();
  bool IsProcessingThreadRunning();
  ///@}

  /// Queues a ModifiedEvent of the object for the GUI thread (held by a counted reference
  /// until served; an object already waiting is not queued twice) and fires
  /// RequestModifiedEvent. Any thread.
  void RequestModified(vtkObject* object);

  /// Fires RequestInvokeEvent so that the application invokes event with callData on caller
  /// once, on the GUI thread, after at least delayMs. Nothing keeps caller alive. Any thread.
  void InvokeEventWithDelay(unsigned int delayMs, vtkObject* caller, unsigned long event,
                            void* callData);

  /// Callback for the event broker's request-modified command: clientData is the logic.
  static void RequestModifiedCallback(vtkObject* caller, unsigned long eid, void* clientData,
                                      void* callData);

  ///@{
  /// GUI thread: ProcessModified fires ModifiedEvent of the oldest waiting object (nothing
  /// when none waits). ProcessReadData and ProcessWriteData do nothing here; subclasses with
  /// read and write queues serve one request each.
  virtual void ProcessModified();
  virtual void ProcessReadData();
  virtual void ProcessWriteData();
  ///@}

protected:
  vtkKivoApplicationLogic();
  ~vtkKivoApplicationLogic() override;

  void SetKivoSceneInternal(vtkKivoScene* scene) override;
  void OnKivoSceneNodeAdded(vtkKivoNode* node) override;
  void OnKivoSceneEndClose() override;
  void OnKivoSceneEndImport() override;

#ifndef __VTK_WRAP__
  /// Queues work for the processing thread; false when the thread does not run or is
  /// stopping. Any thread.
  bool EnqueueProcessingWork(std::function<void()> work);
#endif

private:
  vtkKivoApplicationLogic(const vtkKivoApplicationLogic&) = delete;
  void operator=(const vtkKivoApplicationLogic&) = delete;

  /// Creates the selection and interaction singletons when missing and observes the
  /// interaction node's edit requests.
  void EnsureSingletons();
  /// Writes the thick-slab interaction switch to every slice display node of the scene.
  void UpdateSliceDisplayNodes();
  /// Modifies every slice logic of the collection.
  void ModifySliceLogics();
  /// PropagateVolumeSelection for the layers whose bits are set (1 background, 2 foreground,
  /// 4 label).
  void PropagateLayerSelection(int layers, int fit);
  static void OnInteractionNodeEvent(vtkObject* caller, unsigned long event, void* clientData,
                                     void* callData);

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
