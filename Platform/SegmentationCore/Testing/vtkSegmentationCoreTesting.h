// Images and message capture shared by the segmentation core tests.

#ifndef vtkSegmentationCoreTesting_h
#define vtkSegmentationCoreTesting_h

#include "vtkOrientedImageData.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkLogger.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>
#include <vtkTransform.h>

#include <functional>
#include <string>
#include <vector>

namespace vtkSegmentationCoreTesting
{
/// An image of the extent and scalar type on the grid whose image-to-world matrix is given
/// (identity when null), each voxel set by \a value(i, j, k).
inline vtkSmartPointer<vtkOrientedImageData> Image(
  std::vector<int> extent, int scalarType, const std::function<double(int, int, int)>& value,
  vtkMatrix4x4* imageToWorld = nullptr)
{
  auto image = vtkSmartPointer<vtkOrientedImageData>::New();
  if (imageToWorld)
  {
    image->SetImageToWorldMatrix(imageToWorld);
  }
  image->SetExtent(extent.data());
  image->AllocateScalars(scalarType, 1);
  for (int k = extent[4]; k <= extent[5]; ++k)
  {
    for (int j = extent[2]; j <= extent[3]; ++j)
    {
      for (int i = extent[0]; i <= extent[1]; ++i)
      {
        image->SetScalarComponentFromDouble(i, j, k, 0, value(i, j, k));
      }
    }
  }
  return image;
}

/// Image-to-world matrix of spacing 1, the origin and the directions of \a rotation (null:
/// identity).
inline vtkSmartPointer<vtkMatrix4x4> Grid(double x, double y, double z,
                                          vtkTransform* rotation = nullptr)
{
  auto matrix = vtkSmartPointer<vtkMatrix4x4>::New();
  if (rotation)
  {
    matrix->DeepCopy(rotation->GetMatrix());
  }
  matrix->SetElement(0, 3, x);
  matrix->SetElement(1, 3, y);
  matrix->SetElement(2, 3, z);
  return matrix;
}

inline double Voxel(vtkImageData* image, int i, int j, int k)
{
  return image->GetScalarComponentAsDouble(i, j, k, 0);
}

inline std::vector<int> Extent(vtkImageData* image)
{
  return std::vector<int>(image->GetExtent(), image->GetExtent() + 6);
}

/// The events an object fires while this lives, ModifiedEvent included. Warnings and errors
/// of the object come here instead of the output (VTK hands them to an object's observers),
/// kept as texts.
class EventRecorder
{
public:
  explicit EventRecorder(vtkObject* object)
    : Object(object)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long event, void* clientData, void* callData)
      {
        auto* self = static_cast<EventRecorder*>(clientData);
        if (event == vtkCommand::WarningEvent || event == vtkCommand::ErrorEvent)
        {
          self->Messages.emplace_back(callData ? static_cast<const char*>(callData) : "");
          return;
        }
        self->Events.push_back(event);
      });
    this->Tag = object->AddObserver(vtkCommand::AnyEvent, this->Command);
  }
  ~EventRecorder() { this->Object->RemoveObserver(this->Tag); }
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  /// True when some warning or error contains \a part.
  bool Said(const std::string& part) const
  {
    for (const std::string& text : this->Messages)
    {
      if (text.find(part) != std::string::npos)
      {
        return true;
      }
    }
    return false;
  }

  std::vector<unsigned long> Events;
  std::vector<std::string> Messages;

private:
  vtkObject* Object;
  unsigned long Tag = 0;
  vtkNew<vtkCallbackCommand> Command;
};

/// Collects what VTK would print while it lives, so that expected warnings stay out of the
/// test output and can be checked.
class CapturedOutput : public vtkOutputWindow
{
public:
  static CapturedOutput* New() { VTK_STANDARD_NEW_BODY(CapturedOutput); }
  vtkTypeMacro(CapturedOutput, vtkOutputWindow);
  void DisplayText(const char* text) override { this->Texts.emplace_back(text ? text : ""); }

  /// True when some message contains \a part.
  bool Contains(const std::string& part) const
  {
    for (const std::string& text : this->Texts)
    {
      if (text.find(part) != std::string::npos)
      {
        return true;
      }
    }
    return false;
  }

  std::vector<std::string> Texts;
};

/// Installs a CapturedOutput for its lifetime.
class OutputCapture
{
public:
  OutputCapture()
  {
    // VTK also logs what it prints to standard error.
    this->PreviousVerbosity = vtkLogger::GetCurrentVerbosityCutoff();
    vtkLogger::SetStderrVerbosity(vtkLogger::VERBOSITY_OFF);
    this->Previous = vtkOutputWindow::GetInstance();
    vtkOutputWindow::SetInstance(this->Output);
  }
  ~OutputCapture()
  {
    vtkOutputWindow::SetInstance(this->Previous);
    vtkLogger::SetStderrVerbosity(this->PreviousVerbosity);
  }
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;

  CapturedOutput* operator->() { return this->Output; }

private:
  vtkNew<CapturedOutput> Output;
  vtkSmartPointer<vtkOutputWindow> Previous;
  vtkLogger::Verbosity PreviousVerbosity = vtkLogger::VERBOSITY_INFO;
};
} // namespace vtkSegmentationCoreTesting

#endif
