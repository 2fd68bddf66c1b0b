/*
 * Moves a mesh between a model node and a file, picking the VTK reader or writer by file
 * extension. Reading checks STL and OBJ files before VTK parses them, catches errors during the
 * update, checks the resulting cells, converts LPS coordinates to RAS and hands the mesh to the
 * model as the last step. Writing runs the other way on a shallow copy, so the model's mesh stays
 * as it is. VTK formats record their coordinate system in the file; for STL, OBJ and PLY the
 * node's CoordinateSystem setting decides.
 */
#include "vtkKivoModelStorageNode.h"

#include "vtkKivoI18N.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkAlgorithm.h"
#include "vtkCallbackCommand.h"
#include "vtkCellArray.h"
#include "vtkCellData.h"
#include "vtkDataArray.h"
#include "vtkDataSetReader.h"
#include "vtkDataWriter.h"
#include "vtkExecutive.h"
#include "vtkFieldData.h"
#include "vtkNew.h"
#include "vtkOBJReader.h"
#include "vtkOBJWriter.h"
#include "vtkObjectFactory.h"
#include "vtkPLYReader.h"
#include "vtkPLYWriter.h"
#include "vtkPointData.h"
#include "vtkPoints.h"
#include "vtkPolyData.h"
#include "vtkPolyDataWriter.h"
#include "vtkSTLReader.h"
#include "vtkSTLWriter.h"
#include "vtkSmartPointer.h"
#include "vtkStringArray.h"
#include "vtkTriangleFilter.h"
#include "vtkUnstructuredGrid.h"
#include "vtkUnstructuredGridWriter.h"
#include "vtkXMLPolyDataReader.h"
#include "vtkXMLPolyDataWriter.h"
#include "vtkXMLReader.h"
#include "vtkXMLUnstructuredGridReader.h"
#include "vtkXMLUnstructuredGridWriter.h"
#include "vtkXMLWriter.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

vtkStandardNewMacro(vtkKivoModelStorageNode);

vtkKivoNode* vtkKivoModelStorageNode::CreateNodeInstance()
{
  return vtkKivoModelStorageNode::New();
}

namespace
{
// Names the field data array in .vtp and .vtu files and starts the header of .vtk files. Reading
// looks the array up by this name, so a changed name would leave the system recorded in existing
// .vtp and .vtu files unnoticed.
const char* const SpaceName = "SPACE";

// Collects the errors a VTK reader or writer reports instead of printing them.
class ErrorCatcher
{
public:
  // The object is kept as a raw pointer and used again in the destructor, so a catcher has to be
  // declared after the object it watches and thus be destroyed first.
  explicit ErrorCatcher(vtkObject* object)
    : Object(object)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void* callData)
      {
        auto* self = static_cast<ErrorCatcher*>(clientData);
        std::string text = callData ? static_cast<const char*>(callData) : "";
        // VTK's messages start with the source file and object; keep the reason.
        size_t reason = text.find("): ");
        self->Message = reason == std::string::npos ? text : text.substr(reason + 3);
        // The cast matters: isspace is undefined for negative values, which bytes of UTF-8 text
        // can give where char is signed.
        while (!self->Message.empty() &&
               std::isspace(static_cast<unsigned char>(self->Message.back())))
        {
          self->Message.pop_back();
        }
        self->Failed = true;
      });
    this->Tag = object->AddObserver(vtkCommand::ErrorEvent, this->Command);
  }
  ~ErrorCatcher() { this->Object->RemoveObserver(this->Tag); }

  // Lets further objects report into the same catcher. The destructor does not detach those, so
  // they must not report once the catcher is gone.
  vtkCommand* GetCommand() { return this->Command; }

  bool Failed = false;
  std::string Message;

private:
  vtkObject* Object;
  unsigned long Tag;
  vtkNew<vtkCallbackCommand> Command;
};

// The coordinate system a VTK file records ("RAS", "LPS"), or -1.
int RecordedSystem(const std::string& text)
{
  // Searches for a part of the text, so both a bare "LPS" and a header such as "SPACE=LPS" are
  // understood. LPS wins if both names occur.
  if (text.find("LPS") != std::string::npos)
  {
    return vtkKivoModelStorageNode::CoordinateSystemLPS;
  }
  if (text.find("RAS") != std::string::npos)
  {
    return vtkKivoModelStorageNode::CoordinateSystemRAS;
  }
  return -1;
}

// A copy of the array with the first two components of every tuple negated.
vtkSmartPointer<vtkDataArray> FlippedXY(vtkDataArray* array)
{
  vtkSmartPointer<vtkDataArray> flipped;
  // NewInstance and DeepCopy keep the value type, the name and the number of components. A tuple
  // (1, 2, 3) becomes (-1, -2, 3), and flipping again gives the first tuple back, so one function
  // serves both directions.
  flipped.TakeReference(array->NewInstance());
  flipped->DeepCopy(array);
  // Arrays with fewer than two components have no X and Y pair and come back as a plain copy.
  if (flipped->GetNumberOfComponents() >= 2)
  {
    for (vtkIdType i = 0; i < flipped->GetNumberOfTuples(); ++i)
    {
      flipped->SetComponent(i, 0, -flipped->GetComponent(i, 0));
      flipped->SetComponent(i, 1, -flipped->GetComponent(i, 1));
    }
  }
  return flipped;
}

// RAS <-> LPS of a mesh whose points and normals it owns (a shallow copy): new point and
// normal arrays replace the shared ones.
void ConvertLpsRas(vtkPointSet* mesh)
{
  // Each array is replaced rather than edited, because a shallow copy shares its arrays with the
  // mesh it came from. Arrays other than points and normals keep their values.
  if (vtkPoints* points = mesh->GetPoints())
  {
    vtkNew<vtkPoints> flipped;
    flipped->SetData(FlippedXY(points->GetData()));
    mesh->SetPoints(flipped);
  }
  if (vtkDataArray* normals = mesh->GetPointData()->GetNormals())
  {
    mesh->GetPointData()->SetNormals(FlippedXY(normals));
  }
  if (vtkDataArray* normals = mesh->GetCellData()->GetNormals())
  {
    mesh->GetCellData()->SetNormals(FlippedXY(normals));
  }
}

// VTK's reader decides by itself whether an STL file is text or binary (a file that starts
// with "solid" is still read as binary when other bytes are not text); the checks below
// follow its choice.
struct STLFileType : public vtkSTLReader
{
  static bool IsText(vtkSTLReader* reader, const std::string& fileName)
  {
    // GetSTLFileType is protected in vtkSTLReader. Naming it through this derived struct yields a
    // member pointer of the base class, which can then be called on an ordinary reader; no
    // STLFileType object is needed.
    int (vtkSTLReader::*fileType)(const char*) = &STLFileType::GetSTLFileType;
    // 0 for text, 1 for binary (the reader's own codes, not VTK_ASCII and VTK_BINARY).
    return (reader->*fileType)(fileName.c_str()) == 0;
  }
};

// A binary STL file states its triangle count, so a file of another size is cut short or
// damaged (VTK's reader would quietly read what is there, or allocate what the count says);
// text STL files start with "solid".
bool PlausibleSTL(vtkSTLReader* reader, const std::string& fileName)
{
  // The name is taken as UTF-8, so names with other than ASCII characters open on Windows too.
  std::ifstream file(std::filesystem::u8path(fileName), std::ios::binary);
  // A binary STL file starts with 80 free bytes and a 4-byte triangle count. The array is zeroed,
  // so a shorter file leaves defined bytes behind.
  char header[84] = {};
  file.read(header, sizeof(header));
  std::streamsize read = file.gcount();
  if (!STLFileType::IsText(reader, fileName))
  {
    std::error_code error;
    auto size = std::filesystem::file_size(std::filesystem::u8path(fileName), error);
    // The count is stored with its lowest byte first: bytes 2, 1, 0, 0 give 2 + 256 = 258. The
    // casts to uint8_t stop bytes above 127 from turning negative, and the last byte is widened
    // before its shift because 24 places could overflow an int.
    uint32_t count = static_cast<uint8_t>(header[80]) | static_cast<uint8_t>(header[81]) << 8 |
                     static_cast<uint8_t>(header[82]) << 16 |
                     static_cast<uint32_t>(static_cast<uint8_t>(header[83])) << 24;
    // Each triangle takes 50 bytes, so 12 triangles need a file of exactly 84 + 600 = 684 bytes.
    // The product is computed in uintmax_t, as a large count times 50 does not fit in 32 bits.
    return read == sizeof(header) && !error && 84 + 50 * static_cast<std::uintmax_t>(count) == size;
  }
  std::string start(header, static_cast<size_t>(read));
  // Leading blanks are allowed. An empty or blank file has no first character and is refused.
  size_t first = start.find_first_not_of(" \t\r\n");
  return first != std::string::npos && start.compare(first, 5, "solid") == 0;
}

// VTK's OBJ reader trusts the indices of faces, lines and points: a texture coordinate or
// normal index in a file without them ends the program. Every index must name a vertex,
// texture coordinate or normal of the file (negative ones count back from the last one read).
bool PlausibleOBJ(const std::string& fileName)
{
  std::ifstream file(std::filesystem::u8path(fileName), std::ios::binary);
  auto keywordOf = [](std::istringstream& words)
  {
    std::string keyword;
    words >> keyword;
    return keyword;
  };
  // Vertices, texture coordinates and normals, in the order in which a face corner such as "3/1/2"
  // names them, so the part's position is also the index here. The first pass counts the whole
  // file because a positive index may name an entry that comes later. A file that cannot be opened
  // has no lines and passes, which leaves the error to the reader.
  long long total[3] = { 0, 0, 0 };
  std::string line;
  while (std::getline(file, line))
  {
    std::istringstream words(line);
    const std::string keyword = keywordOf(words);
    total[0] += keyword == "v";
    total[1] += keyword == "vt";
    total[2] += keyword == "vn";
  }
  // The first pass ended with the stream in a failed state; without clearing it the seek and the
  // second pass would do nothing.
  file.clear();
  file.seekg(0);
  // Counts up to the current line, needed because negative indices count back from there.
  long long seen[3] = { 0, 0, 0 };
  while (std::getline(file, line))
  {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    const std::string keyword = keywordOf(words);
    seen[0] += keyword == "v";
    seen[1] += keyword == "vt";
    seen[2] += keyword == "vn";
    if (keyword != "f" && keyword != "l" && keyword != "p")
    {
      continue;
    }
    std::string corner;
    while (words >> corner)
    {
      size_t start = 0;
      // Splits a corner at its slashes; start moves past the end once the last part is taken. For
      // "3//2" the parts are "3", an empty one and "2", after which start is 5 and the loop ends.
      // For "1/2/3/4" three parts are used up while start is still 6 of 7, so the check after the
      // loop refuses it.
      for (int kind = 0; kind < 3 && start <= corner.size(); ++kind)
      {
        size_t slash = corner.find('/', start);
        const std::string text =
          corner.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        start = slash == std::string::npos ? corner.size() + 1 : slash + 1;
        // Texture coordinate and normal may be left out, as in "3//2"; the vertex may not.
        if (text.empty() && kind > 0)
        {
          continue;
        }
        char* end = nullptr;
        errno = 0;
        const long long index = std::strtoll(text.c_str(), &end, 10);
        // Indices start at 1, so 0 is refused, as are trailing characters and numbers too large
        // for the type. With 4 vertices seen so far, -4 names the first one and -5 is refused.
        if (text.empty() || *end != '\0' || errno != 0 || index == 0 ||
            (index > 0 && index > total[kind]) || (index < 0 && -index > seen[kind]))
        {
          return false;
        }
      }
      if (start <= corner.size())
      {
        return false; // more than three parts
      }
    }
  }
  return true;
}

// VTK's readers keep what a file's cells say: an OBJ face may name a vertex the file does not
// hold, and whoever walks the cells later reads beyond the points.
bool CellsNameHeldPoints(vtkPointSet* mesh)
{
  // Compares the smallest and largest index of each cell array with the point count: with 8
  // points, indices 0 to 7 pass and an 8 fails. Checking the two extremes covers all indices
  // between them.
  const vtkIdType points = mesh->GetNumberOfPoints();
  std::vector<vtkCellArray*> cellArrays;
  if (auto* polyData = vtkPolyData::SafeDownCast(mesh))
  {
    cellArrays = { polyData->GetVerts(), polyData->GetLines(), polyData->GetPolys(),
                   polyData->GetStrips() };
  }
  else if (auto* grid = vtkUnstructuredGrid::SafeDownCast(mesh))
  {
    cellArrays = { grid->GetCells() };
  }
  for (vtkCellArray* cells : cellArrays)
  {
    vtkDataArray* connectivity = cells ? cells->GetConnectivityArray() : nullptr;
    // An empty array names no points, and its range would mean nothing.
    if (!connectivity || connectivity->GetNumberOfValues() == 0)
    {
      continue;
    }
    double range[2];
    connectivity->GetRange(range, 0);
    if (range[0] < 0 || range[1] >= static_cast<double>(points))
    {
      return false;
    }
  }
  return true;
}

// Ignores case in the text but not in the suffix, which has to be given in lower case: "A.STL"
// ends with ".stl". An empty suffix gives false, so a file without a known extension is turned
// down by the callers.
bool EndsWith(const std::string& text, const std::string& suffix)
{
  std::string lowercase = text;
  std::transform(lowercase.begin(), lowercase.end(), lowercase.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return !suffix.empty() && lowercase.size() >= suffix.size() &&
         lowercase.compare(lowercase.size() - suffix.size(), suffix.size(), suffix) == 0;
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoModelStorageNode::vtkKivoModelStorageNode()
{
  this->SetDefaultWriteFileExtension("vtp");
}

vtkKivoModelStorageNode::~vtkKivoModelStorageNode() = default;

void vtkKivoModelStorageNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "CoordinateSystem: " << this->CoordinateSystem << "\n";
}

bool vtkKivoModelStorageNode::CanReadInReferenceNode(vtkKivoNode* refNode)
{
  // Accepts subclasses of the model node as well; null is refused.
  return refNode && refNode->IsA("vtkKivoModelNode");
}

void vtkKivoModelStorageNode::InitializeSupportedReadFileTypes()
{
  // A format added here also needs its own branch in ReadDataInternal, where an extension that
  // matches none of the tests is read as PLY.
  for (const char* format :
       { "VTK XML PolyData (.vtp)", "VTK (.vtk)", "VTK XML UnstructuredGrid (.vtu)", "STL (.stl)",
         "OBJ (.obj)", "PLY (.ply)" })
  {
    this->SupportedReadFileTypes->InsertNextValue(format);
  }
}

void vtkKivoModelStorageNode::InitializeSupportedWriteFileTypes()
{
  // The same holds for WriteDataInternal, whose last branch writes PLY.
  for (const char* format : { "VTK XML PolyData (.vtp)", "VTK (.vtk)", "STL (.stl)", "OBJ (.obj)",
                              "PLY (.ply)", "VTK XML UnstructuredGrid (.vtu)" })
  {
    this->SupportedWriteFileTypes->InsertNextValue(format);
  }
}

//----------------------------------------------------------------------------
int vtkKivoModelStorageNode::ReadDataInternal(vtkKivoNode* refNode)
{
  auto* model = vtkKivoModelNode::SafeDownCast(refNode);
  std::string fileName = this->GetFullNameFromFileName();
  std::string prefix =
    vtkKivoTr("vtkKivoModelStorageNode", "Reading failed: cannot read the model ") + fileName +
    ": ";
  std::string extension = this->GetSupportedFileExtension(fileName.c_str(), true, false);
  // The extension has to be the real end of the name, since it alone selects the reader below.
  if (!EndsWith(fileName, extension))
  {
    this->ReportError(prefix +
                      vtkKivoTr("vtkKivoModelStorageNode", "the file format is not recognised"));
    return 0;
  }

  vtkSmartPointer<vtkAlgorithm> reader;
  // Stands for STL, OBJ and PLY files, which go by the node's setting; VTK formats replace it
  // further down.
  int system = this->CoordinateSystem;
  if (extension == ".vtp")
  {
    auto xml = vtkSmartPointer<vtkXMLPolyDataReader>::New();
    xml->SetFileName(fileName.c_str());
    reader = xml;
  }
  else if (extension == ".vtu")
  {
    auto xml = vtkSmartPointer<vtkXMLUnstructuredGridReader>::New();
    xml->SetFileName(fileName.c_str());
    reader = xml;
  }
  else if (extension == ".vtk")
  {
    auto legacy = vtkSmartPointer<vtkDataSetReader>::New();
    legacy->SetFileName(fileName.c_str());
    reader = legacy;
  }
  else if (extension == ".stl")
  {
    auto stl = vtkSmartPointer<vtkSTLReader>::New();
    stl->SetFileName(fileName.c_str());
    if (!PlausibleSTL(stl, fileName))
    {
      this->ReportError(
        prefix + vtkKivoTr("vtkKivoModelStorageNode", "the STL file is cut short or damaged"));
      return 0;
    }
    reader = stl;
  }
  else if (extension == ".obj")
  {
    if (!PlausibleOBJ(fileName))
    {
      this->ReportError(prefix + vtkKivoTr("vtkKivoModelStorageNode",
                                           "the OBJ file names vertices, texture coordinates or "
                                           "normals that it does not hold"));
      return 0;
    }
    auto obj = vtkSmartPointer<vtkOBJReader>::New();
    obj->SetFileName(fileName.c_str());
    reader = obj;
  }
  else
  {
    auto ply = vtkSmartPointer<vtkPLYReader>::New();
    ply->SetFileName(fileName.c_str());
    reader = ply;
  }
  ErrorCatcher errors(reader);
  // Pipeline failures can be reported by the executive rather than by the reader itself, so both
  // are watched.
  ErrorCatcher executiveErrors(reader->GetExecutive());
  if (auto* xml = vtkXMLReader::SafeDownCast(reader))
  {
    // XML readers report damaged files through their inner parser.
    xml->SetParserErrorObserver(errors.GetCommand());
    xml->SetReaderErrorObserver(errors.GetCommand());
  }
  reader->Update();
  auto* output = vtkPointSet::SafeDownCast(reader->GetOutputDataObject(0));
  // The error code covers readers that fail without an error event; the message is then empty and
  // the general text is used.
  if (errors.Failed || executiveErrors.Failed || reader->GetErrorCode() != 0)
  {
    std::string reason = errors.Failed ? errors.Message : executiveErrors.Message;
    this->ReportError(prefix + (reason.empty()
                                  ? vtkKivoTr("vtkKivoModelStorageNode", "the file is damaged")
                                  : reason));
    return 0;
  }
  // The legacy reader can also deliver images, tables or structured grids. These are refused here,
  // as is a missing output, for which both casts give null.
  if (!vtkPolyData::SafeDownCast(output) && !vtkUnstructuredGrid::SafeDownCast(output))
  {
    this->ReportError(prefix + vtkKivoTr("vtkKivoModelStorageNode",
                                         "the file holds no surface or volumetric mesh"));
    return 0;
  }
  if (output->GetNumberOfPoints() == 0)
  {
    this->ReportError(prefix + vtkKivoTr("vtkKivoModelStorageNode", "the file holds no points"));
    return 0;
  }
  if (!CellsNameHeldPoints(output))
  {
    this->ReportError(prefix + vtkKivoTr("vtkKivoModelStorageNode",
                                         "the file's cells name points that it does not hold"));
    return 0;
  }

  vtkSmartPointer<vtkPointSet> mesh;
  // A separate mesh object lets the field data and points be replaced below without touching the
  // reader's output.
  mesh.TakeReference(output->NewInstance());
  mesh->ShallowCopy(output);
  if (extension == ".vtp" || extension == ".vtu" || extension == ".vtk")
  {
    // VTK files say their coordinate system, else they are RAS.
    system = CoordinateSystemRAS;
    if (auto* legacy = vtkDataSetReader::SafeDownCast(reader))
    {
      int recorded = legacy->GetHeader() ? RecordedSystem(legacy->GetHeader()) : -1;
      // The legacy header is looked at first and a SPACE array in the field data second, so the
      // array wins when both name a system. A text without a known name keeps the value found so
      // far.
      system = recorded >= 0 ? recorded : system;
    }
    // The array is removed from a new container, because the shallow copy may share its field data
    // with the reader's output.
    vtkNew<vtkFieldData> fieldData;
    fieldData->ShallowCopy(mesh->GetFieldData());
    if (auto* space = vtkStringArray::SafeDownCast(fieldData->GetAbstractArray(SpaceName)))
    {
      int recorded = space->GetNumberOfValues() > 0 ? RecordedSystem(space->GetValue(0)) : -1;
      system = recorded >= 0 ? recorded : system;
      // The mesh is in RAS once it is in the model, so the label must not stay with it; writing
      // adds a fresh one.
      fieldData->RemoveArray(SpaceName);
    }
    mesh->SetFieldData(fieldData);
  }
  if (system == CoordinateSystemLPS)
  {
    ConvertLpsRas(mesh);
  }
  // Reached after all checks have passed, so a failed read leaves the model's previous mesh in
  // place.
  model->SetAndObserveMesh(mesh);
  return 1;
}

//----------------------------------------------------------------------------
int vtkKivoModelStorageNode::WriteDataInternal(vtkKivoNode* refNode)
{
  auto* model = vtkKivoModelNode::SafeDownCast(refNode);
  std::string fileName = this->GetFullNameFromFileName();
  std::string prefix =
    vtkKivoTr("vtkKivoModelStorageNode", "Writing failed: cannot write the model ") + fileName +
    ": ";
  std::string extension = this->GetSupportedFileExtension(fileName.c_str(), false, true);
  if (!EndsWith(fileName, extension))
  {
    this->ReportError(prefix + vtkKivoTr("vtkKivoModelStorageNode",
                                         "the file name has no extension of a model format"));
    return 0;
  }
  vtkPointSet* source = model->GetMesh();
  if (!source)
  {
    this->ReportError(prefix + vtkKivoTr("vtkKivoModelStorageNode", "the model has no mesh"));
    return 0;
  }
  bool surface = vtkPolyData::SafeDownCast(source) != nullptr;
  bool volumetricFormat = extension == ".vtu";
  bool anyFormat = extension == ".vtk";
  // Refuses when the two flags agree: a surface for .vtu (true, true) or a volumetric mesh for a
  // surface format (false, false). The .vtk format takes both kinds.
  if (!anyFormat && surface == volumetricFormat)
  {
    this->ReportError(prefix + (surface ? vtkKivoTr("vtkKivoModelStorageNode",
                                                    "a surface mesh cannot be saved in this format")
                                        : vtkKivoTr("vtkKivoModelStorageNode",
                                                    "a volumetric mesh can only be saved as "
                                                    ".vtk or .vtu")));
    return 0;
  }

  // Work on a shallow copy, so that coordinate conversion never touches the node's mesh.
  vtkSmartPointer<vtkPointSet> mesh;
  mesh.TakeReference(source->NewInstance());
  mesh->ShallowCopy(source);
  vtkNew<vtkFieldData> fieldData;
  fieldData->ShallowCopy(source->GetFieldData());
  // Drops a label that came with the mesh, which could contradict the system written now.
  fieldData->RemoveArray(SpaceName);
  const bool vtkFormat = extension == ".vtp" || extension == ".vtu" || extension == ".vtk";
  const char* systemName = this->CoordinateSystem == CoordinateSystemLPS ? "LPS" : "RAS";
  // XML files carry the system as a field data array; .vtk files carry it in their header, set
  // further down.
  if (vtkFormat && extension != ".vtk")
  {
    vtkNew<vtkStringArray> space;
    space->SetName(SpaceName);
    space->InsertNextValue(systemName);
    fieldData->AddArray(space);
  }
  mesh->SetFieldData(fieldData);
  // The model's mesh is in RAS, so LPS output needs the flip. STL, OBJ and PLY files get no label,
  // so the same setting has to be in force when they are read back.
  if (this->CoordinateSystem == CoordinateSystemLPS)
  {
    ConvertLpsRas(mesh);
  }

  vtkSmartPointer<vtkAlgorithm> writer;
  // Gives "SPACE=LPS" or "SPACE=RAS", which RecordedSystem finds again when a .vtk file is read.
  std::string header = std::string(SpaceName) + "=" + systemName;
  if (extension == ".vtp" || extension == ".vtu")
  {
    vtkSmartPointer<vtkXMLWriter> xml;
    if (extension == ".vtp")
    {
      xml = vtkSmartPointer<vtkXMLPolyDataWriter>::New();
    }
    else
    {
      xml = vtkSmartPointer<vtkXMLUnstructuredGridWriter>::New();
    }
    xml->SetFileName(fileName.c_str());
    if (this->UseCompression)
    {
      xml->SetCompressorTypeToZLib();
    }
    else
    {
      xml->SetCompressorTypeToNone();
    }
    writer = xml;
  }
  else if (extension == ".vtk")
  {
    vtkSmartPointer<vtkDataWriter> legacy;
    // The legacy writers are specific to the mesh type, unlike the reader, which finds the type in
    // the file.
    if (surface)
    {
      legacy = vtkSmartPointer<vtkPolyDataWriter>::New();
    }
    else
    {
      legacy = vtkSmartPointer<vtkUnstructuredGridWriter>::New();
    }
    legacy->SetFileName(fileName.c_str());
    legacy->SetHeader(header.c_str());
    legacy->SetFileTypeToBinary();
    writer = legacy;
  }
  else if (extension == ".stl")
  {
    auto stl = vtkSmartPointer<vtkSTLWriter>::New();
    stl->SetFileName(fileName.c_str());
    stl->SetFileTypeToBinary();
    writer = stl;
  }
  else if (extension == ".obj")
  {
    auto obj = vtkSmartPointer<vtkOBJWriter>::New();
    obj->SetFileName(fileName.c_str());
    writer = obj;
  }
  else
  {
    auto ply = vtkSmartPointer<vtkPLYWriter>::New();
    ply->SetFileName(fileName.c_str());
    ply->SetFileTypeToBinary();
    writer = ply;
  }
  if (extension == ".stl")
  {
    // STL holds triangles only.
    vtkNew<vtkTriangleFilter> triangles;
    // Polygons and strips are split into triangles, while vertex and line cells are left out. The
    // connection keeps the filter alive after this block ends.
    triangles->SetInputData(mesh);
    triangles->PassVertsOff();
    triangles->PassLinesOff();
    writer->SetInputConnection(triangles->GetOutputPort());
  }
  else
  {
    writer->SetInputDataObject(mesh);
  }
  ErrorCatcher errors(writer);
  ErrorCatcher executiveErrors(writer->GetExecutive());
  writer->Update();
  // Checked after the update because the writer does its work there; a full disk, for example,
  // shows up as an error code or event.
  if (errors.Failed || executiveErrors.Failed || writer->GetErrorCode() != 0)
  {
    std::string reason = errors.Failed ? errors.Message : executiveErrors.Message;
    this->ReportError(prefix + (reason.empty() ? vtkKivoTr("vtkKivoModelStorageNode",
                                                           "the file could not be written")
                                               : reason));
    return 0;
  }
  return 1;
}

//----------------------------------------------------------------------------
void vtkKivoModelStorageNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoModelStorageNode::SafeDownCast(anode))
  {
    this->SetCoordinateSystem(source->CoordinateSystem);
  }
  this->EndModify(wasModifying);
}

void vtkKivoModelStorageNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  // Stored by name rather than by number, so the file does not depend on the enum's values.
  vtkKivoXMLAttributes(element).Write(
    "coordinateSystem", this->CoordinateSystem == CoordinateSystemLPS ? "LPS" : "RAS");
}

void vtkKivoModelStorageNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  std::string system;
  if (vtkKivoXMLAttributes(element).Read("coordinateSystem", system))
  {
    // A stored value other than "RAS" is taken as LPS. When Read finds no attribute, the current
    // setting stays.
    this->SetCoordinateSystem(system == "RAS" ? CoordinateSystemRAS : CoordinateSystemLPS);
  }
  this->EndModify(wasModifying);
}
