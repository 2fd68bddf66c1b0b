/*
 * Moves the screenshot of a snapshot node to and from a PNG file with the VTK reader and writer.
 * Both directions check first what can be checked cheaply, then attach an ErrorCatcher, run the
 * VTK object and turn caught errors into one ReportError message that includes the file name. They
 * return 1 on success and 0 on failure, and a failed read leaves the node's image untouched. The
 * node passed in must be a snapshot node, which is what CanReadInReferenceNode tests.
 */
#include "vtkKivoAnnotationSnapshotStorageNode.h"

#include "vtkKivoAnnotationSnapshotNode.h"
#include "vtkKivoI18N.h"
#include "vtkKivoMessageCollection.h"

#include "vtkCommand.h"
#include "vtkExecutive.h"
#include "vtkImageData.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPNGReader.h"
#include "vtkPNGWriter.h"
#include "vtkStringArray.h"

#include <string>

vtkStandardNewMacro(vtkKivoAnnotationSnapshotStorageNode);

namespace
{
/// Takes the errors of a VTK reader or writer (and its executive) instead of printing them.
class ErrorCatcher
{
public:
  // Observes the executive as well as the algorithm, because pipeline errors are raised on the
  // executive. Create the catcher before Update or Write, since earlier errors are not collected,
  // and after the algorithm, so that it is destroyed first and detaches while the algorithm still
  // exists.
  explicit ErrorCatcher(vtkAlgorithm* algorithm)
  {
    this->Messages->AddObservedObject(algorithm);
    this->Messages->AddObservedObject(algorithm->GetExecutive());
  }
  ~ErrorCatcher() { this->Messages->RemoveAllObservedObjects(); }

  // Counts error events alone, so a warning does not make a read or write fail.
  bool Failed() { return this->Messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent) > 0; }
  std::string Text() { return this->Messages->GetAllMessagesAsText(); }

private:
  vtkNew<vtkKivoMessageCollection> Messages;
};
} // namespace

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoAnnotationSnapshotStorageNode::CreateNodeInstance()
{
  return vtkKivoAnnotationSnapshotStorageNode::New();
}

//----------------------------------------------------------------------------
vtkKivoAnnotationSnapshotStorageNode::vtkKivoAnnotationSnapshotStorageNode()
{
  this->UseCompression = 0;
  this->SetDefaultWriteFileExtension("png");
}

//----------------------------------------------------------------------------
vtkKivoAnnotationSnapshotStorageNode::~vtkKivoAnnotationSnapshotStorageNode() = default;

//----------------------------------------------------------------------------
void vtkKivoAnnotationSnapshotStorageNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
bool vtkKivoAnnotationSnapshotStorageNode::CanReadInReferenceNode(vtkKivoNode* refNode)
{
  return vtkKivoAnnotationSnapshotNode::SafeDownCast(refNode) != nullptr;
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationSnapshotStorageNode::InitializeSupportedReadFileTypes()
{
  this->SupportedReadFileTypes->InsertNextValue("PNG (.png)");
}

//----------------------------------------------------------------------------
void vtkKivoAnnotationSnapshotStorageNode::InitializeSupportedWriteFileTypes()
{
  this->SupportedWriteFileTypes->InsertNextValue("PNG (.png)");
}

//----------------------------------------------------------------------------
int vtkKivoAnnotationSnapshotStorageNode::ReadDataInternal(vtkKivoNode* refNode)
{
  auto* node = vtkKivoAnnotationSnapshotNode::SafeDownCast(refNode);
  std::string fullName = this->GetFullNameFromFileName();
  vtkNew<vtkPNGReader> reader;
  // Tests the file's signature before the pipeline runs. A file that cannot be opened ends here
  // too.
  if (!reader->CanReadFile(fullName.c_str()))
  {
    this->ReportError(
      vtkKivoTr("vtkKivoAnnotationSnapshotStorageNode", "Reading failed: not a PNG file: ") +
      fullName);
    return 0;
  }
  reader->SetFileName(fullName.c_str());
  ErrorCatcher errors(reader);
  reader->Update();
  if (errors.Failed() || !reader->GetOutput())
  {
    this->ReportError(vtkKivoTr("vtkKivoAnnotationSnapshotStorageNode", "Reading failed: ") +
                      fullName + ": " + errors.Text());
    return 0;
  }
  // SetScreenShot makes a deep copy, so the node's image does not depend on the reader, which is
  // destroyed when this method returns.
  node->SetScreenShot(reader->GetOutput());
  return 1;
}

//----------------------------------------------------------------------------
int vtkKivoAnnotationSnapshotStorageNode::WriteDataInternal(vtkKivoNode* refNode)
{
  auto* node = vtkKivoAnnotationSnapshotNode::SafeDownCast(refNode);
  std::string fullName = this->GetFullNameFromFileName();
  vtkImageData* image = node->GetScreenShot();
  if (!image)
  {
    // The ID may be null, and adding a null pointer to a string is undefined, so an empty text
    // takes its place.
    this->ReportError(
      vtkKivoTr("vtkKivoAnnotationSnapshotStorageNode", "Writing failed: the snapshot ") +
      (node->GetID() ? node->GetID() : "") +
      vtkKivoTr("vtkKivoAnnotationSnapshotStorageNode", " holds no image"));
    return 0;
  }
  int* dimensions = image->GetDimensions();
  int type = image->GetScalarType();
  int components = image->GetNumberOfScalarComponents();
  // Checks the format before the writer exists, so a refused image does not touch the file on
  // disk. For example, 640x480x1 unsigned char with 3 components passes, while 640x480x2 or float
  // values are refused. An image without any data has a third dimension of 0 and is refused as
  // well.
  if (dimensions[2] != 1 || (type != VTK_UNSIGNED_CHAR && type != VTK_UNSIGNED_SHORT) ||
      components < 1 || components > 4)
  {
    this->ReportError(vtkKivoTr("vtkKivoAnnotationSnapshotStorageNode",
                                "Writing failed: PNG holds 2D images of 8- or 16-bit values with "
                                "1 to 4 components; the image of ") +
                      (node->GetID() ? node->GetID() : "") +
                      vtkKivoTr("vtkKivoAnnotationSnapshotStorageNode", " is not one"));
    return 0;
  }
  vtkNew<vtkPNGWriter> writer;
  writer->SetInputData(image);
  writer->SetFileName(fullName.c_str());
  ErrorCatcher errors(writer);
  writer->Write();
  // Write returns no value, so the caught error events are how a failure is noticed here.
  if (errors.Failed())
  {
    this->ReportError(vtkKivoTr("vtkKivoAnnotationSnapshotStorageNode", "Writing failed: ") +
                      fullName + ": " + errors.Text());
    return 0;
  }
  return 1;
}
