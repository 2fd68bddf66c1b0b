/**
 * @class vtkSystemInformation
 * @brief Probe of the machine: processor, operating system, memory and OpenGL rendering.
 *
 * Run the checks first (RunCPUCheck, RunOSCheck, RunMemoryCheck, RunRenderingCheck); the
 * getters report their results, null (or 0) for what is unknown or not checked yet.
 *
 * Rendering capability bits: 0x01 an OpenGL context could be created, 0x02 OpenGL 2.1 or
 * later, 0x04 OpenGL 3.2 core or later, 0x08 off-screen rendering works, 0x10 sufficient to
 * run the application.
 */

#ifndef vtkSystemInformation_h
#define vtkSystemInformation_h

#include "OrvexBaseLogicModule.h" // For export macro
#include "vtkObject.h"

#include <string> // For std::string

class ORVEXBASELOGIC_EXPORT vtkSystemInformation : public vtkObject
{
public:
  static vtkSystemInformation* New();
  vtkTypeMacro(vtkSystemInformation, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum RenderingCapability
  {
    OpenGLContext = 0x01,
    OpenGL21 = 0x02,
    OpenGL32Core = 0x04,
    OffScreenRendering = 0x08,
    Sufficient = 0x10
  };

  void RunCPUCheck();
  void RunOSCheck();
  void RunMemoryCheck();
  /// Creates an off-screen VTK render window, renders one frame and reads it back. Never
  /// aborts the process: without an X display offering GLX nothing is attempted.
  void RunRenderingCheck();

  ///@{
  const char* GetOSName();
  const char* GetOSRelease();
  const char* GetOSVersion();
  bool Is64Bits();
  ///@}

  ///@{
  /// In megabytes.
  vtkTypeUInt64 GetTotalPhysicalMemory();
  vtkTypeUInt64 GetTotalVirtualMemory();
  ///@}

  ///@{
  const char* GetProcessorVendor();
  const char* GetProcessorName();
  unsigned int GetNumberOfPhysicalCPU();
  unsigned int GetNumberOfLogicalCPU();
  ///@}

  ///@{
  int GetRenderingCapabilities();
  /// The render window's capability report, or why no context could be created (UTF-8).
  const char* GetRenderingCapabilitiesDetails();
  ///@}

protected:
  vtkSystemInformation();
  ~vtkSystemInformation() override;

private:
  vtkSystemInformation(const vtkSystemInformation&) = delete;
  void operator=(const vtkSystemInformation&) = delete;

  /// The rendering check proper, on an open X display connection.
  void CheckRendering(void* display);

  std::string OSName;
  std::string OSRelease;
  std::string OSVersion;
  bool Is64BitsValue = false;
  vtkTypeUInt64 TotalPhysicalMemory = 0;
  vtkTypeUInt64 TotalVirtualMemory = 0;
  std::string ProcessorVendor;
  std::string ProcessorName;
  unsigned int NumberOfPhysicalCPU = 0;
  unsigned int NumberOfLogicalCPU = 0;
  int RenderingCapabilities = 0;
  std::string RenderingCapabilitiesDetails;
};

#endif
