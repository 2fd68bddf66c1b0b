/**
 * @class vtkOrvexDICOMLoadable
 * @brief One way of loading a set of DICOM files into the scene, as a scripted DICOM plug-in
 * proposes it: what the files hold, how sure the plug-in is and whether the user chose it.
 *
 * The VTK twin of qOrvexDICOMLoadable, for scripts that work with VTK objects. Defaults: name
 * "Unknown", tooltip "No further information available", no warning (null), empty file and
 * referenced-UID arrays, not selected, confidence 0.5.
 */

#ifndef vtkOrvexDICOMLoadable_h
#define vtkOrvexDICOMLoadable_h

#include "vtkOrvexDICOMLibModuleLogicModule.h" // For export macro

#include <vtkObject.h>

class vtkStringArray;

class VTKORVEXDICOMLIBMODULELOGIC_EXPORT vtkOrvexDICOMLoadable : public vtkObject
{
public:
  static vtkOrvexDICOMLoadable* New();
  vtkTypeMacro(vtkOrvexDICOMLoadable, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// Name shown for the loadable.
  vtkGetStringMacro(Name);
  vtkSetStringMacro(Name);
  ///@}

  ///@{
  /// Explanation shown as tooltip.
  vtkGetStringMacro(Tooltip);
  vtkSetStringMacro(Tooltip);
  ///@}

  ///@{
  /// Warning about loading this way; null when there is none.
  vtkGetStringMacro(Warning);
  vtkSetStringMacro(Warning);
  ///@}

  /// The DICOM files that this loadable would load.
  vtkGetObjectMacro(Files, vtkStringArray);

  ///@{
  /// Whether the loadable is chosen for loading.
  vtkGetMacro(Selected, bool);
  vtkSetMacro(Selected, bool);
  vtkBooleanMacro(Selected, bool);
  ///@}

  ///@{
  /// How well the plug-in's way of loading fits the files, 0 to 1.
  vtkGetMacro(Confidence, double);
  vtkSetMacro(Confidence, double);
  ///@}

  /// SOP instance UIDs that the loaded data refers to.
  vtkGetObjectMacro(ReferencedInstanceUIDs, vtkStringArray);

  ///@{
  /// Replace the held array; giving the array already held changes nothing.
  virtual void SetFiles(vtkStringArray* files);
  virtual void SetReferencedInstanceUIDs(vtkStringArray* uids);
  ///@}

  ///@{
  /// Append one value to the held array.
  void AddFile(const char* file);
  void AddReferencedInstanceUID(const char* uid);
  ///@}

protected:
  vtkOrvexDICOMLoadable();
  ~vtkOrvexDICOMLoadable() override;

  char* Name = nullptr;
  char* Tooltip = nullptr;
  char* Warning = nullptr;
  vtkStringArray* Files = nullptr;
  bool Selected = false;
  double Confidence = 0.5;
  vtkStringArray* ReferencedInstanceUIDs = nullptr;

private:
  vtkOrvexDICOMLoadable(const vtkOrvexDICOMLoadable&) = delete;
  void operator=(const vtkOrvexDICOMLoadable&) = delete;
};

#endif
