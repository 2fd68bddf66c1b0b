/*
 * Holds what markups storage nodes share: the coordinate system written to files, whole-file
 * reading and writing, and number and text helpers. ReadFileContent checks the size, loads the
 * bytes and drops a byte order mark, so a parser gets one complete string; WriteFileContent takes
 * a finished string and puts it in place with one rename. Both report their own errors and return
 * false, so a caller need not report them again. The helpers are static and touch no node state.
 */
#include "vtkKivoMarkupsStorageNode.h"

#include "vtkKivoI18N.h"
#include "vtkKivoMarkupsNode.h"
#include "vtkKivoXMLAttributes.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
const long long MaximumFileSize = 128LL * 1024 * 1024;
const int MaximumNumberOfControlPoints = 200000;
const char* const CoordinateSystemNames[] = { "RAS", "LPS" };
} // namespace

//----------------------------------------------------------------------------
vtkKivoMarkupsStorageNode::vtkKivoMarkupsStorageNode() = default;

vtkKivoMarkupsStorageNode::~vtkKivoMarkupsStorageNode() = default;

void vtkKivoMarkupsStorageNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "CoordinateSystem: " << GetCoordinateSystemAsString(this->CoordinateSystem)
     << "\n";
}

//----------------------------------------------------------------------------
const char* vtkKivoMarkupsStorageNode::GetCoordinateSystemAsString(int coordinateSystem)
{
  return coordinateSystem >= CoordinateSystemRAS && coordinateSystem < CoordinateSystem_Last
           ? CoordinateSystemNames[coordinateSystem]
           : "";
}

int vtkKivoMarkupsStorageNode::GetCoordinateSystemFromString(const char* name)
{
  for (int system = CoordinateSystemRAS; name && system < CoordinateSystem_Last; ++system)
  {
    if (std::strcmp(name, CoordinateSystemNames[system]) == 0)
    {
      return system;
    }
  }
  return -1;
}

void vtkKivoMarkupsStorageNode::SetCoordinateSystem(int coordinateSystem)
{
  if (coordinateSystem < CoordinateSystemRAS || coordinateSystem >= CoordinateSystem_Last)
  {
    vtkWarningMacro("SetCoordinateSystem: unknown coordinate system " << coordinateSystem);
    return;
  }
  if (coordinateSystem != this->CoordinateSystem)
  {
    this->CoordinateSystem = coordinateSystem;
    this->Modified();
  }
}

long long vtkKivoMarkupsStorageNode::GetMaximumFileSize()
{
  return MaximumFileSize;
}

int vtkKivoMarkupsStorageNode::GetMaximumNumberOfControlPoints()
{
  return MaximumNumberOfControlPoints;
}

bool vtkKivoMarkupsStorageNode::CanReadInReferenceNode(vtkKivoNode* refNode)
{
  return vtkKivoMarkupsNode::SafeDownCast(refNode) != nullptr;
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsStorageNode::ReportReadError(const std::string& fullName,
                                                const std::string& where, const std::string& reason)
{
  this->ReportError(vtkKivoTr("vtkKivoMarkupsStorageNode", "Cannot read markups file ") + fullName +
                    ": " + (where.empty() ? std::string() : where + ": ") + reason);
}

bool vtkKivoMarkupsStorageNode::ReadFileContent(const std::string& fullName, std::string& content)
{
  const fs::path path = fs::u8path(fullName);
  std::error_code error;
  // The error code form reports a missing file instead of throwing, and the size is compared with
  // the limit before any buffer is allocated.
  const std::uintmax_t size = fs::file_size(path, error);
  if (error)
  {
    this->ReportReadError(fullName, "", error.message());
    return false;
  }
  if (size > static_cast<std::uintmax_t>(MaximumFileSize))
  {
    this->ReportReadError(fullName, "",
                          "the file holds " + std::to_string(size) +
                            " bytes, more than markups files may (" +
                            std::to_string(MaximumFileSize) + ")");
    return false;
  }
  std::ifstream stream(path, std::ios::binary);
  // The buffer has exactly the measured size. A read that comes up short puts the stream in a
  // failed state, so a file that shrank meanwhile is refused rather than padded with zeros. An
  // empty file skips the read and gives an empty string.
  content.assign(static_cast<size_t>(size), '\0');
  if (!stream ||
      (size > 0 && !stream.read(&content[0], static_cast<std::streamsize>(content.size()))))
  {
    this->ReportReadError(fullName, "", "the file cannot be read");
    return false;
  }
  // The file may have grown meanwhile; what was measured is what is read.
  if (content.compare(0, 3, "\xEF\xBB\xBF") == 0)
  {
    content.erase(0, 3);
  }
  return true;
}

bool vtkKivoMarkupsStorageNode::WriteFileContent(const std::string& fullName,
                                                 const std::string& content)
{
  static std::atomic<unsigned> counter(0);
  const fs::path target = fs::u8path(fullName);
  fs::path partial = target;
  // The process id separates processes and the counter separates writes within one, so two writers
  // on a machine do not share a partial file. The name extends the target's own, which keeps both
  // in one directory, where a rename can replace the target in one step.
  partial += "." + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".part";
  bool written = false;
  {
    std::ofstream stream(partial, std::ios::binary | std::ios::trunc);
    if (stream)
    {
      stream.write(content.data(), static_cast<std::streamsize>(content.size()));
      stream.flush();
      // The state is taken after the flush, as write alone may leave data in the buffer, and again
      // after close, which can fail too. Otherwise a full disk could go unnoticed and the rename
      // would put a truncated file over the good one.
      written = static_cast<bool>(stream);
      stream.close();
      written = written && !stream.fail();
    }
  }
  std::error_code error;
  if (written)
  {
    fs::rename(partial, target, error);
    written = !error;
  }
  if (!written)
  {
    fs::remove(partial, error);
    this->ReportError(vtkKivoTr("vtkKivoMarkupsStorageNode", "Cannot write markups file ") +
                      fullName);
  }
  return written;
}

//----------------------------------------------------------------------------
std::string vtkKivoMarkupsStorageNode::NumberToString(double value)
{
  // The shortest exact form of a double takes at most 24 characters, such as
  // -2.2250738585072014e-308, so the buffer suffices and the result code needs no check. No
  // terminator is written, hence the end taken from ptr.
  char buffer[64];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

bool vtkKivoMarkupsStorageNode::StringToNumber(const std::string& text, double& value)
{
  size_t start = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t");
  if (start == std::string::npos)
  {
    return false;
  }
  // from_chars takes no leading "+".
  if (text[start] == '+')
  {
    ++start;
  }
  double parsed = 0.0;
  const char* first = text.data() + start;
  const char* last = text.data() + end + 1;
  const std::from_chars_result result = std::from_chars(first, last, parsed);
  // Refuses text that is no number or is out of range, trailing characters, and inf or nan, which
  // from_chars accepts. "1.5 mm" stops before the blank, so ptr is not last. The caller's value is
  // written only on success.
  if (result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed))
  {
    return false;
  }
  value = parsed;
  return true;
}

bool vtkKivoMarkupsStorageNode::IsValidUTF8(std::string_view text, size_t* badOffset)
{
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  size_t i = 0;
  while (i < size)
  {
    const unsigned char c = bytes[i];
    if (c < 0x80)
    {
      ++i;
      continue;
    }
    size_t length = 0;
    unsigned int codePoint = 0;
    if ((c & 0xE0) == 0xC0)
    {
      length = 2;
      codePoint = c & 0x1F;
    }
    else if ((c & 0xF0) == 0xE0)
    {
      length = 3;
      codePoint = c & 0x0F;
    }
    else if ((c & 0xF8) == 0xF0)
    {
      length = 4;
      codePoint = c & 0x07;
    }
    // Length 0 means a byte that cannot start a sequence, such as a stray continuation byte. The
    // size test must come before the loop, as it keeps the reads within the text.
    bool valid = length > 0 && i + length <= size;
    for (size_t k = 1; valid && k < length; ++k)
    {
      valid = (bytes[i + k] & 0xC0) == 0x80;
      // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and then
      // 0x20AC.
      codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
    static const unsigned int smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
    // C0 80 decodes to 0, below the 0x80 that a two-byte form must reach, and is refused.
    valid = valid && codePoint >= smallest[length] && codePoint <= 0x10FFFF &&
            (codePoint < 0xD800 || codePoint > 0xDFFF);
    if (!valid)
    {
      // The offset is that of the sequence's first byte, also when a later byte of it is the wrong
      // one.
      if (badOffset)
      {
        *badOffset = i;
      }
      return false;
    }
    i += length;
  }
  return true;
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsStorageNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoMarkupsStorageNode::SafeDownCast(anode))
  {
    this->SetCoordinateSystem(source->CoordinateSystem);
  }
  this->EndModify(wasModifying);
}

void vtkKivoMarkupsStorageNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("coordinateSystem", GetCoordinateSystemAsString(this->CoordinateSystem));
}

void vtkKivoMarkupsStorageNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  std::string text;
  // An absent or unknown name keeps the system already set, without the warning that
  // SetCoordinateSystem would give.
  if (xml.Read("coordinateSystem", text) && GetCoordinateSystemFromString(text.c_str()) >= 0)
  {
    this->SetCoordinateSystem(GetCoordinateSystemFromString(text.c_str()));
  }
  this->EndModify(wasModifying);
}
