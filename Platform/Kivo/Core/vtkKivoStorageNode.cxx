/*
 * Provides the common part of moving a node's data between the scene and files: file names,
 * supported formats, compression settings, user messages and the checks around each read or write.
 * ReadData and WriteData check the node and the file name, then hand over to the subclass's
 * internal method and stamp the stored times only on success. File names may be relative; they are
 * resolved against the scene's root directory when used and made relative to it again when the
 * scene is written. Extensions are taken from the format strings that subclasses supply, and
 * failures are both collected as user messages and sent through the VTK error macros.
 */
#include "vtkKivoStorageNode.h"

#include "vtkKivoI18N.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"
#include "vtkKivoStorableNode.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkCommand.h"
#include "vtkStringArray.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
std::string Lowercase(std::string text)
{
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 can be when char is signed. The length in bytes does not change, which
  // GetFileNameWithoutExtension relies on.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Every extension (".nii", ".nii.gz") named by the patterns of a format string.
std::vector<std::string> ExtensionsOfFormat(const std::string& format)
{
  std::vector<std::string> extensions;
  // The last opening parenthesis is used, so a description may hold its own: "Image (3D) (*.nii
  // *.nii.gz)" gives ".nii" and ".nii.gz". Without a closed pair the list is empty.
  size_t open = format.rfind('(');
  size_t close = open == std::string::npos ? open : format.find(')', open);
  if (close == std::string::npos)
  {
    return extensions;
  }
  std::string patterns = format.substr(open + 1, close - open - 1);
  size_t start = 0;
  while ((start = patterns.find_first_not_of(" \t", start)) != std::string::npos)
  {
    size_t end = patterns.find_first_of(" \t", start);
    std::string pattern = patterns.substr(start, end == std::string::npos ? end : end - start);
    // Moving start to the end of the string after the last pattern makes the next search fail and
    // ends the loop.
    start = end == std::string::npos ? patterns.size() : end;
    // Leading stars are skipped, and what remains must be a dot followed by at least one character
    // with no further star. So "*.nii.gz" gives ".nii.gz", while "*" and "*.*" give nothing and
    // cannot match every file name.
    size_t dot = pattern.find_first_not_of('*');
    if (dot != std::string::npos && pattern[dot] == '.' &&
        pattern.find('*', dot) == std::string::npos && pattern.size() > dot + 1)
    {
      extensions.push_back(Lowercase(pattern.substr(dot)));
    }
  }
  return extensions;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
  // The size test must come first: the subtraction is unsigned and would wrap round for a text
  // shorter than the suffix.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoStorageNode::vtkKivoStorageNode()
  : SupportedReadFileTypes(vtkStringArray::New())
  , SupportedWriteFileTypes(vtkStringArray::New())
  , UserMessages(vtkKivoMessageCollection::New())
{
  // The three helper objects created above are owned through plain pointers and stay in place
  // until the destructor deletes them, so the other methods use them without a null check.
  this->HideFromEditors = 1;
}

//----------------------------------------------------------------------------
vtkKivoStorageNode::~vtkKivoStorageNode()
{
  delete[] this->FileName;
  delete[] this->URI;
  delete[] this->WriteFileFormat;
  delete[] this->DefaultWriteFileExtension;
  this->SupportedReadFileTypes->Delete();
  this->SupportedWriteFileTypes->Delete();
  this->UserMessages->Delete();
}

//----------------------------------------------------------------------------
void vtkKivoStorageNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "FileName: " << (this->FileName ? this->FileName : "(none)") << "\n";
  os << indent << "FileNameList:";
  for (const std::string& name : this->FileNameList)
  {
    os << " " << name;
  }
  os << "\n";
  os << indent << "URI: " << (this->URI ? this->URI : "(none)") << "\n";
  os << indent << "WriteFileFormat: " << (this->WriteFileFormat ? this->WriteFileFormat : "(none)")
     << "\n";
  os << indent << "DefaultWriteFileExtension: "
     << (this->DefaultWriteFileExtension ? this->DefaultWriteFileExtension : "(none)") << "\n";
  os << indent << "UseCompression: " << this->UseCompression << "\n";
  os << indent << "CompressionParameter: " << this->CompressionParameter << "\n";
  os << indent << "NumberOfUserMessages: " << this->UserMessages->GetNumberOfMessages() << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoStorageNode::AddFileName(const char* fileName)
{
  if (!fileName || !*fileName)
  {
    return;
  }
  this->FileNameList.emplace_back(fileName);
  this->Modified();
}

int vtkKivoStorageNode::GetNumberOfFileNames()
{
  return static_cast<int>(this->FileNameList.size());
}

const char* vtkKivoStorageNode::GetNthFileName(int n)
{
  if (n < 0 || n >= this->GetNumberOfFileNames())
  {
    // GetFullNameFromNthFileName passes this null on to FullName, which turns it into an empty
    // string.
    return nullptr;
  }
  return this->FileNameList[static_cast<size_t>(n)].c_str();
}

void vtkKivoStorageNode::ResetFileNameList()
{
  // An already empty list returns early, so no needless ModifiedEvent is fired.
  if (this->FileNameList.empty())
  {
    return;
  }
  this->FileNameList.clear();
  this->Modified();
}

//----------------------------------------------------------------------------
namespace
{
std::string FullName(const char* baseDirectory, const char* fileName)
{
  if (!fileName || !*fileName)
  {
    // The empty result is how ReadData and WriteData recognise that no file name is set.
    return std::string();
  }
  fs::path path = fs::u8path(fileName);
  if (path.is_relative())
  {
    std::error_code error;
    // Without a base directory, relative names are resolved against the process's current
    // directory.
    fs::path base = baseDirectory && *baseDirectory ? fs::u8path(baseDirectory) : fs::path(".");
    base = fs::absolute(base, error);
    path = base / path;
  }
  // Normalising works on the text alone, without touching the disk: base "/data" and name
  // "scan/../ct.nii" give "/data/ct.nii".
  return path.lexically_normal().u8string();
}

const char* RootDirectoryOf(vtkKivoScene* scene)
{
  return scene ? scene->GetRootDirectory() : nullptr;
}
} // namespace

std::string vtkKivoStorageNode::GetFullNameFromFileName()
{
  return FullName(RootDirectoryOf(this->GetScene()), this->FileName);
}

std::string vtkKivoStorageNode::GetFullNameFromNthFileName(int n)
{
  return FullName(RootDirectoryOf(this->GetScene()), this->GetNthFileName(n));
}

void vtkKivoStorageNode::MakeFileNamesAbsolute(const char* baseDirectory)
{
  // Grouping the changes lets several renamed files be reported as one modification.
  int wasModifying = this->StartModify();
  if (this->FileName && fs::u8path(this->FileName).is_relative())
  {
    // Relative names are resolved against the baseDirectory argument here, not against the scene's
    // root directory as in GetFullNameFromFileName.
    this->SetFileName(FullName(baseDirectory, this->FileName).c_str());
  }
  for (std::string& name : this->FileNameList)
  {
    if (fs::u8path(name).is_relative())
    {
      // The list entry is changed in place, with no setter to record the change, so Modified is
      // called by hand.
      name = FullName(baseDirectory, name.c_str());
      this->Modified();
    }
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
std::string vtkKivoStorageNode::GetFileNameForScene(const char* fileName)
{
  if (!fileName || !*fileName)
  {
    return std::string();
  }
  fs::path path = fs::u8path(fileName);
  vtkKivoScene* scene = this->GetScene();
  if (path.is_relative() || !scene || !scene->GetRootDirectory())
  {
    // A name that is already relative, or that has no root to be compared with, is kept unchanged.
    return fileName;
  }
  std::error_code error;
  // Both paths are normalised before they are compared, because lexically_relative compares them
  // element by element.
  fs::path root = fs::absolute(fs::u8path(scene->GetRootDirectory()), error).lexically_normal();
  fs::path relative = path.lexically_normal().lexically_relative(root);
  // Only files below the root become relative. With root "/data/study", "/data/study/ct.nii"
  // becomes "ct.nii", while "/data/other/ct.nii" would start with ".." and so keeps its full name.
  // An empty result means no relative path exists, as between two drives on Windows.
  if (relative.empty() || *relative.begin() == "..")
  {
    return fileName;
  }
  return relative.u8string();
}

//----------------------------------------------------------------------------
void vtkKivoStorageNode::SetCompressionParameter(const std::string& parameter)
{
  if (this->CompressionParameter == parameter)
  {
    return;
  }
  this->CompressionParameter = parameter;
  this->Modified();
}

//----------------------------------------------------------------------------
const std::vector<vtkKivoStorageNode::CompressionPreset>&
vtkKivoStorageNode::GetCompressionPresets()
{
  return this->CompressionPresets;
}

//----------------------------------------------------------------------------
void vtkKivoStorageNode::ReportError(const std::string& message)
{
  // The message is stored as well as sent to the VTK error output, so a caller can get it
  // afterwards from GetUserMessages.
  this->UserMessages->AddMessage(vtkCommand::ErrorEvent, message);
  vtkErrorMacro(<< message);
}

void vtkKivoStorageNode::ReportWarning(const std::string& message)
{
  this->UserMessages->AddMessage(vtkCommand::WarningEvent, message);
  vtkWarningMacro(<< message);
}

//----------------------------------------------------------------------------
int vtkKivoStorageNode::ReadData(vtkKivoNode* refNode, bool)
{
  if (!refNode)
  {
    this->ReportError(vtkKivoTr("vtkKivoStorageNode", "Reading failed: no node to read into."));
    return 0;
  }
  // The base class answers false, so a subclass has to override CanReadInReferenceNode before any
  // read or write can go further.
  if (!this->CanReadInReferenceNode(refNode))
  {
    this->ReportError(
      vtkKivoTr("vtkKivoStorageNode", "Reading failed: cannot read into a node of class ") +
      refNode->GetClassName() + ".");
    return 0;
  }
  std::string fullName = this->GetFullNameFromFileName();
  if (fullName.empty())
  {
    this->ReportError(vtkKivoTr("vtkKivoStorageNode", "Reading failed: no file name is set."));
    return 0;
  }
  std::error_code error;
  // The overload with an error code does not throw; a path that cannot be examined is reported as
  // not found.
  if (!fs::is_regular_file(fs::u8path(fullName), error))
  {
    this->ReportError(vtkKivoTr("vtkKivoStorageNode", "Reading failed: file not found: ") +
                      fullName);
    return 0;
  }
  // The subclass does the actual reading and gets its file name from this object, so the name must
  // be set before ReadData is called.
  int success = this->ReadDataInternal(refNode);
  if (success)
  {
    if (auto* storable = vtkKivoStorableNode::SafeDownCast(refNode))
    {
      // Stamped after the read, so that changes marked while the node was being filled do not
      // leave it looking unsaved. A failed read leaves both stamps alone.
      storable->DataStoredTimeModified();
    }
    this->StoredTimeModified();
  }
  return success ? 1 : 0;
}

//----------------------------------------------------------------------------
int vtkKivoStorageNode::WriteData(vtkKivoNode* refNode)
{
  if (!refNode)
  {
    this->ReportError(vtkKivoTr("vtkKivoStorageNode", "Writing failed: no node to write."));
    return 0;
  }
  // The same test serves for writing: a node class that cannot be read into cannot be written
  // either.
  if (!this->CanReadInReferenceNode(refNode))
  {
    this->ReportError(
      vtkKivoTr("vtkKivoStorageNode", "Writing failed: cannot write a node of class ") +
      refNode->GetClassName() + ".");
    return 0;
  }
  std::string fullName = this->GetFullNameFromFileName();
  if (fullName.empty())
  {
    this->ReportError(vtkKivoTr("vtkKivoStorageNode", "Writing failed: no file name is set."));
    return 0;
  }
  fs::path folder = fs::u8path(fullName).parent_path();
  std::error_code error;
  if (!folder.empty() && !fs::is_directory(folder, error))
  {
    // Missing parent folders are created too. The call clears the error code on success, so the
    // test below sees only the outcome of creating the folder.
    fs::create_directories(folder, error);
    if (error)
    {
      this->ReportError(vtkKivoTr("vtkKivoStorageNode", "Writing failed: cannot create folder ") +
                        folder.u8string() + ": " + error.message());
      return 0;
    }
  }
  int success = this->WriteDataInternal(refNode);
  if (success)
  {
    if (auto* storable = vtkKivoStorableNode::SafeDownCast(refNode))
    {
      // Once written, the node's data matches its file, so GetModifiedSinceRead turns false until
      // the next StorableModified.
      storable->DataStoredTimeModified();
    }
    this->StoredTimeModified();
  }
  return success ? 1 : 0;
}

//----------------------------------------------------------------------------
bool vtkKivoStorageNode::CanReadInReferenceNode(vtkKivoNode*)
{
  return false;
}

//----------------------------------------------------------------------------
vtkStringArray* vtkKivoStorageNode::GetSupportedReadFileTypes()
{
  // The list is rebuilt on each call by the subclass's hook; without the reset its formats would
  // pile up. The same array is returned each time and stays owned by this node, so a pointer kept
  // from an earlier call sees the new content.
  this->SupportedReadFileTypes->Reset();
  this->InitializeSupportedReadFileTypes();
  return this->SupportedReadFileTypes;
}

vtkStringArray* vtkKivoStorageNode::GetSupportedWriteFileTypes()
{
  this->SupportedWriteFileTypes->Reset();
  this->InitializeSupportedWriteFileTypes();
  return this->SupportedWriteFileTypes;
}

//----------------------------------------------------------------------------
std::string vtkKivoStorageNode::GetSupportedFileExtension(const char* fileName,
                                                          bool includeReadable,
                                                          bool includeWriteable)
{
  // Only a null fileName falls back to the node's own name; an empty string is used as given.
  // Lower case makes the match ignore case, as the collected extensions are in lower case too.
  std::string name = Lowercase(fileName ? fileName : (this->FileName ? this->FileName : ""));
  std::vector<std::string> extensions;
  auto collect = [&extensions](vtkStringArray* formats)
  {
    for (vtkIdType i = 0; i < formats->GetNumberOfValues(); ++i)
    {
      for (const std::string& extension : ExtensionsOfFormat(formats->GetValue(i)))
      {
        extensions.push_back(extension);
      }
    }
  };
  if (includeReadable)
  {
    collect(this->GetSupportedReadFileTypes());
  }
  if (includeWriteable)
  {
    collect(this->GetSupportedWriteFileTypes());
  }
  std::string best;
  for (const std::string& extension : extensions)
  {
    // The longest match wins, whatever the order of the formats: with ".gz" and ".nii.gz" both
    // supported, "brain.nii.gz" gives ".nii.gz".
    if (extension.size() > best.size() && EndsWith(name, extension))
    {
      best = extension;
    }
  }
  if (!best.empty())
  {
    return best;
  }
  // With no match the default extension is returned, stored without its dot, even though the name
  // does not end in it. Callers that cut the extension off must check for it first.
  if (this->DefaultWriteFileExtension && *this->DefaultWriteFileExtension)
  {
    return std::string(".") + this->DefaultWriteFileExtension;
  }
  return std::string();
}

//----------------------------------------------------------------------------
std::string vtkKivoStorageNode::GetFileNameWithoutExtension(const char* fileName)
{
  std::string name = fileName ? fileName : (this->FileName ? this->FileName : "");
  std::string extension = this->GetSupportedFileExtension(name.c_str());
  // The check is needed because the extension may be the default one rather than part of the name.
  // "Brain.NII.GZ" becomes "Brain" when ".nii.gz" is supported, while "Brain" is returned whole.
  if (!extension.empty() && EndsWith(Lowercase(name), extension))
  {
    name.erase(name.size() - extension.size());
  }
  return name;
}

//----------------------------------------------------------------------------
std::string vtkKivoStorageNode::GetLowercaseExtensionFromFileName(const std::string& fileName)
{
  size_t slash = fileName.find_last_of("/\\");
  size_t dot = fileName.rfind('.');
  // A dot before the last separator belongs to a folder, so "scan.v2/image" has no extension. Only
  // the last part counts and the supported formats are not consulted: "brain.nii.gz" gives ".gz".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
  {
    return std::string();
  }
  return Lowercase(fileName.substr(dot));
}

//----------------------------------------------------------------------------
std::string vtkKivoStorageNode::GetSafeFileStem(const std::string& name)
{
  static const std::string punctuation = " -_.()$!~#'%^{}";
  std::string stem;
  size_t i = 0;
  while (i < name.size())
  {
    const auto lead = static_cast<unsigned char>(name[i]);
    if (lead < 0x80)
    {
      // An ASCII character outside letters, digits and the listed punctuation becomes an
      // underscore, so path separators cannot survive: "T1/axial:2" gives "T1_axial_2".
      stem += std::isalnum(lead) || punctuation.find(static_cast<char>(lead)) != std::string::npos
                ? static_cast<char>(lead)
                : '_';
      ++i;
      continue;
    }
    // One character of several bytes, taken whole or not at all.
    const size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    // The mask strips the length marker from the first byte, and each following byte adds six
    // bits. For the bytes C3 A9 the length is 2 and the code is (0x03 << 6) | 0x29 = 0xE9, which
    // is kept.
    unsigned long code = length == 4 ? lead & 0x07 : length == 3 ? lead & 0x0F : lead & 0x1F;
    bool valid = length > 0 && i + length <= name.size();
    for (size_t k = 1; valid && k < length; ++k)
    {
      const auto next = static_cast<unsigned char>(name[i + k]);
      // Continuation bytes have the form 10xxxxxx; any other byte ends the loop and marks the
      // sequence as broken.
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    if (!valid)
    {
      // Only one byte is dropped, so that a good character starting right after a broken one is
      // still read.
      ++i;
      continue;
    }
    // Controls, invisible format characters and direction overrides only hide what a name is.
    const bool invisible = code < 0xA0 || code == 0xAD || (code >= 0x200B && code <= 0x200F) ||
                           (code >= 0x2028 && code <= 0x202E) ||
                           (code >= 0x2060 && code <= 0x206F) || code == 0xFEFF ||
                           (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF;
    if (!invisible)
    {
      stem += name.substr(i, length);
    }
    i += length;
  }
  // Leading dots and spaces go first, so the result cannot be "." or ".." or a hidden file on
  // Unix: "..scan" gives "scan", and "..." gives an empty string.
  const size_t first = stem.find_first_not_of(". ");
  stem = first == std::string::npos ? std::string() : stem.substr(first);
  // Cut at the start of a character.
  if (stem.size() > MaximumFileStemBytes)
  {
    size_t cut = MaximumFileStemBytes;
    // The limit counts bytes, so the cut moves back while it points at a continuation byte. If the
    // limit falls on the second byte of a two-byte character, the cut drops by one and the whole
    // character is left out.
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
    {
      --cut;
    }
    stem.resize(cut);
  }
  // Trailing spaces are removed last because the cut may have left one at the end. The result can
  // be empty, for example for a name made only of spaces, so callers must be ready for that.
  const size_t last = stem.find_last_not_of(' ');
  stem.resize(last == std::string::npos ? 0 : last + 1);
  return stem;
}

//----------------------------------------------------------------------------
void vtkKivoStorageNode::ConfigureForDataExchange() {}

//----------------------------------------------------------------------------
vtkKivoMessageCollection* vtkKivoStorageNode::GetUserMessages()
{
  return this->UserMessages;
}

//----------------------------------------------------------------------------
void vtkKivoStorageNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  // Grouping covers the base class's copy and the setters below, so the node is not reported as
  // modified once per property.
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoStorageNode::SafeDownCast(anode))
  {
    // The file settings are copied, but the default extension, the compression presets and the
    // collected messages of this node stay as they were.
    this->SetFileName(source->FileName);
    if (this->FileNameList != source->FileNameList)
    {
      this->FileNameList = source->FileNameList;
      this->Modified();
    }
    this->SetURI(source->URI);
    this->SetWriteFileFormat(source->WriteFileFormat);
    this->SetUseCompression(source->UseCompression);
    this->SetCompressionParameter(source->CompressionParameter);
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoStorageNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  if (this->FileName)
  {
    // Files below the scene's root directory are written with relative names, so the folder can be
    // moved together with its scene.
    xml.Write("fileName", this->GetFileNameForScene(this->FileName));
  }
  if (!this->FileNameList.empty())
  {
    std::vector<std::string> names;
    for (const std::string& name : this->FileNameList)
    {
      names.push_back(this->GetFileNameForScene(name.c_str()));
    }
    xml.Write("fileNames", names);
  }
  xml.Write("uri", this->URI);
  xml.Write("writeFileFormat", this->WriteFileFormat);
  xml.Write("useCompression", this->UseCompression);
  xml.Write("compressionParameter", this->CompressionParameter);
}

//----------------------------------------------------------------------------
void vtkKivoStorageNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  // The name is kept as it was written; a relative one is resolved only on use, against the root
  // directory the scene has at that time.
  xml.ReadString("fileName", [this](const char* value) { this->SetFileName(value); });
  std::vector<std::string> names;
  // The list has no setter that compares values, so the comparison here keeps an unchanged list
  // from counting as a modification.
  if (xml.Read("fileNames", names) && names != this->FileNameList)
  {
    this->FileNameList = names;
    this->Modified();
  }
  xml.ReadString("uri", [this](const char* value) { this->SetURI(value); });
  xml.ReadString("writeFileFormat", [this](const char* value) { this->SetWriteFileFormat(value); });
  int compression;
  // The variable has no initial value, so it may be used only when Read reports success; otherwise
  // the present setting stays.
  if (xml.Read("useCompression", compression))
  {
    this->SetUseCompression(compression);
  }
  std::string parameter;
  if (xml.Read("compressionParameter", parameter))
  {
    this->SetCompressionParameter(parameter);
  }
  this->EndModify(wasModifying);
}
