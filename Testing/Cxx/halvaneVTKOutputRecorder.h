#ifndef halvaneVTKOutputRecorder_h
#define halvaneVTKOutputRecorder_h

#include <vtkLogger.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkSmartPointer.h>

#include <string>
#include <vector>

/// While it lives, VTK's output window records the warnings and errors reported through it
/// (the generic ones of code that is no VTK object included) instead of printing them, so a
/// test can check the messages it expects and that nothing else was said. VTK's logger, which
/// writes such messages to standard error as well, is quiet meanwhile. One at a time.
class halvaneVTKOutputRecorder
{
public:
  halvaneVTKOutputRecorder()
    : Previous(vtkOutputWindow::GetInstance())
    , PreviousVerbosity(vtkLogger::GetCurrentVerbosityCutoff())
  {
    vtkOutputWindow::SetInstance(this->Window);
    vtkLogger::SetStderrVerbosity(vtkLogger::VERBOSITY_OFF);
  }
  ~halvaneVTKOutputRecorder()
  {
    vtkLogger::SetStderrVerbosity(this->PreviousVerbosity);
    vtkOutputWindow::SetInstance(this->Previous);
  }
  halvaneVTKOutputRecorder(const halvaneVTKOutputRecorder&) = delete;
  halvaneVTKOutputRecorder& operator=(const halvaneVTKOutputRecorder&) = delete;

  /// Warnings and errors in the order reported, each with VTK's file-and-line heading.
  const std::vector<std::string>& messages() const { return this->Window->Messages; }
  void clear() { this->Window->Messages.clear(); }

private:
  class Recording : public vtkOutputWindow
  {
  public:
    static Recording* New() { VTK_STANDARD_NEW_BODY(Recording); }
    vtkTypeMacro(Recording, vtkOutputWindow);
    void DisplayErrorText(const char* text) override { this->Messages.emplace_back(text); }
    void DisplayWarningText(const char* text) override { this->Messages.emplace_back(text); }
    void DisplayGenericWarningText(const char* text) override { this->Messages.emplace_back(text); }
    std::vector<std::string> Messages;
  };

  vtkSmartPointer<vtkOutputWindow> Previous;
  vtkLogger::Verbosity PreviousVerbosity;
  vtkNew<Recording> Window;
};

#endif
