/*
 * Keeps a colour scale in a reference-counted vtkColorTransferFunction and presents the function's
 * control points as the entries of a colour node. The constructor, copying and reading install a
 * function through SetAndObserveColorTransferFunction, which keeps the held reference and the
 * observer tag in step. Once installed, a change to the function raises its ModifiedEvent, and the
 * observer passes that to OnColorsModified with this node as client data. The function may be
 * shared with other owners, so an edit made through one of them reaches this node as well.
 */
#include "vtkKivoProceduralColorNode.h"

#include "vtkKivoXMLAttributes.h"

#include "vtkCallbackCommand.h"
#include "vtkColorTransferFunction.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"

#include <sstream>
#include <string>
#include <vector>

vtkStandardNewMacro(vtkKivoProceduralColorNode);

vtkKivoNode* vtkKivoProceduralColorNode::CreateNodeInstance()
{
  return vtkKivoProceduralColorNode::New();
}

//----------------------------------------------------------------------------
vtkKivoProceduralColorNode::vtkKivoProceduralColorNode()
{
  vtkNew<vtkColorTransferFunction> function;
  // The node takes its own reference here, so the function outlives the local vtkNew, which drops
  // its reference at the end of the constructor.
  this->SetAndObserveColorTransferFunction(function);
}

vtkKivoProceduralColorNode::~vtkKivoProceduralColorNode()
{
  // No ModifiedEvent from a node being destroyed.
  if (this->ColorTransferFunction)
  {
    // The callback holds a plain pointer to this node. A shared function can outlive the node, and
    // with the observer left in place its next change would call into freed memory.
    this->ColorTransferFunction->RemoveObserver(this->ColorTransferFunctionObserverTag);
    this->ColorTransferFunction->UnRegister(this);
  }
}

//----------------------------------------------------------------------------
void vtkKivoProceduralColorNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "ColorTransferFunction: " << this->ColorTransferFunction << "\n";
}

//----------------------------------------------------------------------------
vtkColorTransferFunction* vtkKivoProceduralColorNode::GetColorTransferFunction()
{
  return this->ColorTransferFunction;
}

void vtkKivoProceduralColorNode::SetAndObserveColorTransferFunction(
  vtkColorTransferFunction* function)
{
  // Setting the same function again must stop here: the code below would release the old reference
  // first, which could destroy the very object about to be stored.
  if (function == this->ColorTransferFunction)
  {
    return;
  }
  if (this->ColorTransferFunction)
  {
    this->ColorTransferFunction->RemoveObserver(this->ColorTransferFunctionObserverTag);
    this->ColorTransferFunction->UnRegister(this);
  }
  this->ColorTransferFunction = function;
  if (function)
  {
    function->Register(this);
    vtkNew<vtkCallbackCommand> command;
    command->SetClientData(this);
    command->SetCallback(&vtkKivoColorNode::OnColorsModified);
    // AddObserver keeps its own reference to the command, so the command survives this block. The
    // tag is the handle needed to remove the observer later.
    this->ColorTransferFunctionObserverTag =
      function->AddObserver(vtkCommand::ModifiedEvent, command);
  }
  this->StorableModified();
  this->Modified();
}

vtkScalarsToColors* vtkKivoProceduralColorNode::GetScalarsToColors()
{
  return this->ColorTransferFunction;
}

//----------------------------------------------------------------------------
int vtkKivoProceduralColorNode::GetNumberOfColors()
{
  return this->ColorTransferFunction ? this->ColorTransferFunction->GetSize() : 0;
}

bool vtkKivoProceduralColorNode::GetColor(int entry, double color[4])
{
  // A missing function counts as zero colours, so this range check also guards the dereference
  // below. On failure color is left untouched.
  if (entry < 0 || entry >= this->GetNumberOfColors())
  {
    return false;
  }
  double value[6];
  this->ColorTransferFunction->GetNodeValue(entry, value);
  // value[0] is the position x on the scale, so red, green and blue start at index 1.
  color[0] = value[1];
  color[1] = value[2];
  color[2] = value[3];
  color[3] = 1.0;
  return true;
}

//----------------------------------------------------------------------------
void vtkKivoProceduralColorNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  auto* source = vtkKivoProceduralColorNode::SafeDownCast(anode);
  if (source && source->ColorTransferFunction != this->ColorTransferFunction)
  {
    // A shallow copy shares the source's function. A source without a function takes this branch
    // for deep copies too and leaves this node without one.
    if (!deepCopy || !source->ColorTransferFunction)
    {
      this->SetAndObserveColorTransferFunction(source->ColorTransferFunction);
    }
    else
    {
      if (!this->ColorTransferFunction)
      {
        vtkNew<vtkColorTransferFunction> function;
        this->SetAndObserveColorTransferFunction(function);
      }
      // The points go into the function this node already holds, so other holders of that function
      // see the change too.
      this->ColorTransferFunction->DeepCopy(source->ColorTransferFunction);
      this->Modified();
    }
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoProceduralColorNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  if (!this->ColorTransferFunction)
  {
    return;
  }
  vtkKivoXMLAttributes xml(element);
  vtkColorTransferFunction* function = this->ColorTransferFunction;
  // Six numbers per point: x, r, g, b, midpoint, sharpness.
  std::vector<double> points(static_cast<size_t>(function->GetSize()) * 6);
  for (int i = 0; i < function->GetSize(); ++i)
  {
    // GetNodeValue writes six doubles, so point i starts at index 6 * i; point 2 fills indices 12
    // to 17.
    function->GetNodeValue(i, &points[static_cast<size_t>(i) * 6]);
  }
  xml.Write("points", points.data(), static_cast<int>(points.size()));
  xml.Write("colorSpace", function->GetColorSpace());
  xml.Write("hsvWrap", function->GetHSVWrap());
  xml.Write("clamping", function->GetClamping());
}

void vtkKivoProceduralColorNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  // The number of points follows from the values, so a damaged file cannot ask for more.
  std::string text;
  if (xml.Read("points", text))
  {
    std::vector<double> points;
    std::istringstream stream(text);
    double value;
    while (stream >> value)
    {
      points.push_back(value);
    }
    // The whole list is checked before the function is touched, so a rejected list leaves the
    // current points alone. Twelve values make two points, while thirteen are rejected.
    if (!stream.eof() || points.size() % 6 != 0)
    {
      vtkWarningMacro("ReadXMLAttributes: the colour points of " << (this->ID ? this->ID : "")
                                                                 << " cannot be read");
    }
    else
    {
      if (!this->ColorTransferFunction)
      {
        vtkNew<vtkColorTransferFunction> function;
        this->SetAndObserveColorTransferFunction(function);
      }
      vtkColorTransferFunction* function = this->ColorTransferFunction;
      // AddRGBPoint adds to what is there, so the old points have to go first.
      function->RemoveAllPoints();
      for (size_t i = 0; i < points.size(); i += 6)
      {
        const double* point = &points[i];
        function->AddRGBPoint(point[0], point[1], point[2], point[3], point[4], point[5]);
      }
    }
  }
  // These settings are applied even when the points were absent or rejected, provided there is a
  // function. An attribute that cannot be read leaves its setting as it was.
  if (this->ColorTransferFunction)
  {
    int value;
    if (xml.Read("colorSpace", value))
    {
      this->ColorTransferFunction->SetColorSpace(value);
    }
    if (xml.Read("hsvWrap", value))
    {
      this->ColorTransferFunction->SetHSVWrap(value);
    }
    if (xml.Read("clamping", value))
    {
      this->ColorTransferFunction->SetClamping(value);
    }
  }
  this->EndModify(wasModifying);
}
