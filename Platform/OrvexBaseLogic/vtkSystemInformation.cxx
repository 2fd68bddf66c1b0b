/*
 * Gathers facts about the machine into member fields, which the getters then hand out. The
 * processor, system and memory checks each query a fresh vtksys::SystemInformation and copy its
 * answers. The rendering check opens an X connection, lends it to a small VTK window, draws one
 * red frame and turns the context version and a pixel read back into capability bits. Text getters
 * return pointers into the member strings, so a pointer holds until the check that fills that
 * string runs again or the object is destroyed.
 */
#include "vtkSystemInformation.h"

#include "vtkAutoInit.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkOpenGLRenderWindow.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"
#include "vtkSmartPointer.h"
#include "vtkUnsignedCharArray.h"

#include <vtksys/SystemInformation.hxx>

#include <X11/Xlib.h>

#include <cstdlib>

// The OpenGL render window must be what vtkRenderWindow::New() gives here.
VTK_MODULE_INIT(vtkRenderingOpenGL2);

vtkStandardNewMacro(vtkSystemInformation);

namespace
{
// The pointer belongs to the string passed in, so the argument must be a member that outlives the
// call, never a temporary.
const char* NullWhenEmpty(const std::string& text)
{
  return text.empty() ? nullptr : text.c_str();
}

// Building a std::string from a null pointer is undefined, so null becomes empty text here, which
// NullWhenEmpty turns back into null for callers.
std::string Text(const char* text)
{
  return text ? std::string(text) : std::string();
}

/// VTK's X render window aborts the process when it finds no display or no GLX; ask first.
/// The connection stays open for the whole check and is lent to VTK: an X server resets when
/// its last client leaves, and a connection made during that reset fails.
Display* OpenDisplayWithGLX(std::string& reason)
{
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name)
  {
    reason = "no X display (DISPLAY is not set)";
    return nullptr;
  }
  // Null makes Xlib take the name from DISPLAY itself; the name read above serves for the
  // messages.
  Display* display = XOpenDisplay(nullptr);
  if (!display)
  {
    reason = std::string("cannot open X display ") + name;
    return nullptr;
  }
  int opcode = 0;
  int event = 0;
  int error = 0;
  // The three codes are required out-parameters and are not used; the return value alone decides.
  if (!XQueryExtension(display, "GLX", &opcode, &event, &error))
  {
    reason = std::string("X display ") + name + " has no GLX extension";
    // The caller gets null and has nothing to close, so the connection must be closed on this
    // path.
    XCloseDisplay(display);
    return nullptr;
  }
  return display;
}
} // namespace

//----------------------------------------------------------------------------
vtkSystemInformation::vtkSystemInformation() = default;

//----------------------------------------------------------------------------
vtkSystemInformation::~vtkSystemInformation() = default;

//----------------------------------------------------------------------------
void vtkSystemInformation::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "OSName: " << this->OSName << "\n";
  os << indent << "OSRelease: " << this->OSRelease << "\n";
  os << indent << "OSVersion: " << this->OSVersion << "\n";
  os << indent << "Is64Bits: " << this->Is64BitsValue << "\n";
  os << indent << "TotalPhysicalMemory: " << this->TotalPhysicalMemory << " MB\n";
  os << indent << "TotalVirtualMemory: " << this->TotalVirtualMemory << " MB\n";
  os << indent << "ProcessorVendor: " << this->ProcessorVendor << "\n";
  os << indent << "ProcessorName: " << this->ProcessorName << "\n";
  os << indent << "NumberOfPhysicalCPU: " << this->NumberOfPhysicalCPU << "\n";
  os << indent << "NumberOfLogicalCPU: " << this->NumberOfLogicalCPU << "\n";
  os << indent << "RenderingCapabilities: " << this->RenderingCapabilities << "\n";
  os << indent << "RenderingCapabilitiesDetails: " << this->RenderingCapabilitiesDetails << "\n";
}

//----------------------------------------------------------------------------
void vtkSystemInformation::RunCPUCheck()
{
  vtksys::SystemInformation info;
  info.RunCPUCheck();
  this->ProcessorVendor = Text(info.GetVendorString());
  // The model name as the kernel reports it; the extended name is a guess from the family.
  this->ProcessorName = info.GetModelName();
  // If the fallback is null as well, the field stays empty and GetProcessorName returns null.
  if (this->ProcessorName.empty())
  {
    this->ProcessorName = Text(info.GetExtendedProcessorName());
  }
  this->NumberOfPhysicalCPU = info.GetNumberOfPhysicalCPU();
  this->NumberOfLogicalCPU = info.GetNumberOfLogicalCPU();
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkSystemInformation::RunOSCheck()
{
  vtksys::SystemInformation info;
  info.RunOSCheck();
  this->OSName = Text(info.GetOSName());
  this->OSRelease = Text(info.GetOSRelease());
  this->OSVersion = Text(info.GetOSVersion());
  this->Is64BitsValue = info.Is64Bits();
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkSystemInformation::RunMemoryCheck()
{
  vtksys::SystemInformation info;
  info.RunMemoryCheck();
  this->TotalPhysicalMemory = static_cast<vtkTypeUInt64>(info.GetTotalPhysicalMemory());
  this->TotalVirtualMemory = static_cast<vtkTypeUInt64>(info.GetTotalVirtualMemory());
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkSystemInformation::RunRenderingCheck()
{
  // Failure is recorded first, so each early return here and in CheckRendering leaves 0 bits and
  // this sentence, with the reason appended on a new line.
  this->RenderingCapabilities = 0;
  this->RenderingCapabilitiesDetails = "No OpenGL context could be created.";
  this->Modified();

  std::string reason;
  Display* display = OpenDisplayWithGLX(reason);
  if (!display)
  {
    this->RenderingCapabilitiesDetails += "\n" + reason;
    return;
  }
  this->CheckRendering(display);
  // The window and renderer are local to CheckRendering and so are already destroyed when the
  // connection they used is closed.
  XCloseDisplay(display);
}

//----------------------------------------------------------------------------
void vtkSystemInformation::CheckRendering(void* display)
{
  vtkSmartPointer<vtkRenderWindow> window = vtkSmartPointer<vtkRenderWindow>::New();
  vtkOpenGLRenderWindow* openGLWindow = vtkOpenGLRenderWindow::SafeDownCast(window);
  if (!openGLWindow)
  {
    this->RenderingCapabilitiesDetails += "\nno OpenGL render window is available";
    return;
  }
  // The connection must be set before the window needs a display; otherwise the window would open
  // one of its own.
  window->SetDisplayId(display);
  // Remembered for the Sufficient bit at the end; a negative answer does not stop the attempt to
  // render.
  const bool supported = window->SupportsOpenGL() != 0;

  window->SetOffScreenRendering(1);
  // A tiny frame is enough, because the single pixel (8, 8) is all that is read back.
  window->SetSize(16, 16);
  vtkNew<vtkRenderer> renderer;
  renderer->SetBackground(1.0, 0.0, 0.0);
  window->AddRenderer(renderer);
  window->Render();

  int major = 0;
  int minor = 0;
  openGLWindow->GetOpenGLVersion(major, minor);
  // Major version 0 is taken to mean that no context exists. The capabilities stay 0 and the
  // window's own explanation is added to the failure text.
  if (major <= 0)
  {
    this->RenderingCapabilitiesDetails += "\n" + openGLWindow->GetOpenGLSupportMessage();
    window->Finalize();
    return;
  }
  int capabilities = OpenGLContext;
  // The bits build on each other: version 2.0 gives 0x01, 2.1 and 3.1 give 0x03, and 3.2 gives
  // 0x07 before the two tests below.
  if (major > 2 || (major == 2 && minor >= 1))
  {
    capabilities |= OpenGL21;
  }
  const bool core32 = major > 3 || (major == 3 && minor >= 2);
  if (core32)
  {
    capabilities |= OpenGL32Core;
  }
  // The frame must come back as drawn: the red background.
  vtkNew<vtkUnsignedCharArray> pixels;
  // Reads the one-pixel rectangle from (8, 8) to (8, 8). Full red comes back as 255, 0, 0; the
  // limits 250 and 5 leave room for rounding. The tuple count is tested before the values, so an
  // empty array is not indexed.
  if (window->GetRGBACharPixelData(8, 8, 8, 8, 0, pixels) != VTK_ERROR &&
      pixels->GetNumberOfTuples() == 1 && pixels->GetValue(0) > 250 && pixels->GetValue(1) < 5 &&
      pixels->GetValue(2) < 5)
  {
    capabilities |= OffScreenRendering;
  }
  // Off-screen read-back is not required here: version 3.2 with a failed pixel test gives 0x17,
  // with a good one 0x1f.
  if (supported && core32)
  {
    capabilities |= Sufficient;
  }
  this->RenderingCapabilities = capabilities;
  // Replaces the failure text set by RunRenderingCheck. The report is taken before Finalize
  // because it describes the live context.
  this->RenderingCapabilitiesDetails = Text(window->ReportCapabilities());
  // The context goes before the display connection it was made on.
  window->Finalize();
}

//----------------------------------------------------------------------------
const char* vtkSystemInformation::GetOSName()
{
  return NullWhenEmpty(this->OSName);
}

//----------------------------------------------------------------------------
const char* vtkSystemInformation::GetOSRelease()
{
  return NullWhenEmpty(this->OSRelease);
}

//----------------------------------------------------------------------------
const char* vtkSystemInformation::GetOSVersion()
{
  return NullWhenEmpty(this->OSVersion);
}

//----------------------------------------------------------------------------
bool vtkSystemInformation::Is64Bits()
{
  return this->Is64BitsValue;
}

//----------------------------------------------------------------------------
vtkTypeUInt64 vtkSystemInformation::GetTotalPhysicalMemory()
{
  return this->TotalPhysicalMemory;
}

//----------------------------------------------------------------------------
vtkTypeUInt64 vtkSystemInformation::GetTotalVirtualMemory()
{
  return this->TotalVirtualMemory;
}

//----------------------------------------------------------------------------
const char* vtkSystemInformation::GetProcessorVendor()
{
  return NullWhenEmpty(this->ProcessorVendor);
}

//----------------------------------------------------------------------------
const char* vtkSystemInformation::GetProcessorName()
{
  return NullWhenEmpty(this->ProcessorName);
}

//----------------------------------------------------------------------------
unsigned int vtkSystemInformation::GetNumberOfPhysicalCPU()
{
  return this->NumberOfPhysicalCPU;
}

//----------------------------------------------------------------------------
unsigned int vtkSystemInformation::GetNumberOfLogicalCPU()
{
  return this->NumberOfLogicalCPU;
}

//----------------------------------------------------------------------------
int vtkSystemInformation::GetRenderingCapabilities()
{
  return this->RenderingCapabilities;
}

//----------------------------------------------------------------------------
const char* vtkSystemInformation::GetRenderingCapabilitiesDetails()
{
  // Unlike the other text getters, this one returns an empty string and not null before the check
  // has run.
  return this->RenderingCapabilitiesDetails.c_str();
}
