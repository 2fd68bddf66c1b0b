/**
 * @class vtkKivoMeasurement
 * @brief One measured quantity of a node (a length, an angle, ...): name, value, units, print
 * format and the result of the last computation. Subclasses compute the value in Compute().
 *
 * The print format is a printf form with one floating-point conversion for the value, followed
 * by at most one "%s" for the units (for example "%-#4.4g%s"); a format of another shape is not
 * used (the default form is used instead), so a stored format can never read memory it should
 * not. Changes fire ModifiedEvent. Defaults: enabled, no value, format "%-#4.4g%s", last result
 * NoChange, no input node.
 */

#ifndef vtkKivoMeasurement_h
#define vtkKivoMeasurement_h

#include "KivoCoreModule.h" // For export macro
#include "vtkObject.h"
#include "vtkWeakPointer.h" // For vtkWeakPointer

#include <string> // For std::string

class vtkKivoNode;

class KIVOCORE_EXPORT vtkKivoMeasurement : public vtkObject
{
public:
  static vtkKivoMeasurement* New();
  vtkTypeMacro(vtkKivoMeasurement, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum ComputationResult
  {
    NoChange = 0,
    OK = 1,
    InsufficientInput = 2,
    InternalError = 3
  };

  ///@{
  vtkGetStringMacro(Name);
  vtkSetStringMacro(Name);
  vtkGetMacro(Enabled, bool);
  vtkSetMacro(Enabled, bool);
  vtkBooleanMacro(Enabled, bool);
  vtkGetStringMacro(Units);
  vtkSetStringMacro(Units);
  vtkGetStringMacro(PrintFormat);
  vtkSetStringMacro(PrintFormat);
  ///@}

  ///@{
  /// Setting a value makes it defined; ClearValue makes it undefined and records the result.
  vtkGetMacro(Value, double);
  void SetValue(double value);
  vtkGetMacro(ValueDefined, bool);
  void ClearValue(int lastComputationResult = NoChange);
  ///@}

  ///@{
  vtkGetMacro(LastComputationResult, int);
  vtkSetMacro(LastComputationResult, int);
  /// "No change", "OK", "Insufficient input", "Internal error" (else "Unknown").
  std::string GetLastComputationResultAsPrintableString();
  ///@}

  /// The value printed with the print format and the units; empty when the value is undefined.
  std::string GetValueWithUnitsAsPrintableString();

  ///@{
  /// The node whose data the measurement is computed from (not owned: the node usually owns
  /// the measurement). Null until set, and again once the node is deleted.
  vtkKivoNode* GetInputKivoNode();
  void SetInputKivoNode(vtkKivoNode* node);
  ///@}

  /// Computes the value (base: nothing).
  virtual void Compute();

  /// Takes every property of the other measurement except its input node: a copy measures
  /// the node it is given to.
  virtual void Copy(vtkKivoMeasurement* source);

protected:
  vtkKivoMeasurement();
  ~vtkKivoMeasurement() override;

  char* Name = nullptr;
  bool Enabled = true;
  double Value = 0.0;
  bool ValueDefined = false;
  char* Units = nullptr;
  char* PrintFormat = nullptr;
  int LastComputationResult = NoChange;
  vtkWeakPointer<vtkKivoNode> InputKivoNode;

private:
  vtkKivoMeasurement(const vtkKivoMeasurement&) = delete;
  void operator=(const vtkKivoMeasurement&) = delete;
};

#endif
