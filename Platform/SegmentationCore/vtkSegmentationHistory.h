/**
 * @class vtkSegmentationHistory
 * @brief Undo and redo of a segmentation's content through saved states.
 *
 * A state holds the segment order and IDs, each segment's name, colour, flags, label value and
 * tags, the source representation name, and copies of the source representation (a layer
 * shared by several segments is copied once and is shared again when restored). Restoring puts
 * a state back into the same segmentation object: segments that the state does not hold are
 * removed, missing ones added, the others updated in place; representations other than the
 * source one that every segment had are made again from the restored source.
 *
 * ModifiedEvent fires whenever the saved states or the current position among them change.
 * At most MaximumNumberOfStates states are kept (default 5; 0 keeps none).
 */

#ifndef vtkSegmentationHistory_h
#define vtkSegmentationHistory_h

#include "vtkObject.h"
#include "vtkSegmentationCoreModule.h" // For export macro

#include <memory> // For std::unique_ptr

class vtkSegmentation;

class VTKSEGMENTATIONCORE_EXPORT vtkSegmentationHistory : public vtkObject
{
public:
  static vtkSegmentationHistory* New();
  vtkTypeMacro(vtkSegmentationHistory, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The segmentation whose states are kept (not held: it may go away). Another segmentation
  /// removes all states.
  void SetSegmentation(vtkSegmentation* segmentation);
  vtkSegmentation* GetSegmentation();
  ///@}

  /// Saves the segmentation's present content as the newest state; states that could be
  /// restored by RestoreNextState are dropped, and the oldest ones beyond the maximum. False
  /// without a segmentation or with a maximum of 0 (nothing is kept then).
  bool SaveState();

  /// Goes one step back. When the segmentation changed since the state it was last saved as
  /// or restored from, that state is restored (at the newest state the present content is
  /// saved first, so that RestoreNextState returns to it); otherwise the state before it.
  bool RestorePreviousState();

  /// Goes one step forward: restores the state after the one last saved or restored.
  bool RestoreNextState();

  ///@{
  /// Whether the two calls above have a state to restore.
  bool IsRestorePreviousStateAvailable();
  bool IsRestoreNextStateAvailable();
  ///@}

  void RemoveAllStates();

  ///@{
  /// Lowering the maximum drops the states beyond it: the oldest, then, when the present state
  /// is the oldest, the newest.
  unsigned int GetMaximumNumberOfStates();
  void SetMaximumNumberOfStates(unsigned int maximumNumberOfStates);
  ///@}

protected:
  vtkSegmentationHistory();
  ~vtkSegmentationHistory() override;

private:
  vtkSegmentationHistory(const vtkSegmentationHistory&) = delete;
  void operator=(const vtkSegmentationHistory&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
