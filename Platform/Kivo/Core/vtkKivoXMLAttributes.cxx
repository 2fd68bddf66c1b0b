/*
 * Turns typed values into text attributes of one XML element and back. Texts, scalars and number
 * arrays are percent-encoded as a whole before SetRaw stores them; reading fetches through GetRaw,
 * decodes, then parses. String lists and maps encode each item on its own and hand the joined text
 * straight to SetRaw, so their separators stay distinct from the data. The Read overloads assign
 * their output only once nothing can fail any more, so a failed read leaves the caller's value
 * alone.
 */
#include "vtkKivoXMLAttributes.h"

#include "vtkXMLDataElement.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

// Keeps a plain pointer without taking a reference, so the element must outlive this object. With
// a null element writes do nothing and reads return false.
vtkKivoXMLAttributes::vtkKivoXMLAttributes(vtkXMLDataElement* element)
  : Element(element)
{
}

//----------------------------------------------------------------------------
std::string vtkKivoXMLAttributes::Encode(const std::string& text, const char* separators)
{
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Unsigned bytes keep c >> 4 within 0 to 15 and keep bytes from 0x80 up out of the control
  // character test, so UTF-8 text passes through unchanged. With ";" as separators, "a;b" becomes
  // "a%3Bb".
  for (unsigned char c : text)
  {
    if (c == '%' || c < 0x20 || c == 0x7F || (separators && c != 0 && std::strchr(separators, c)))
    {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
    else
    {
      out += static_cast<char>(c);
    }
  }
  return out;
}

//----------------------------------------------------------------------------
std::string vtkKivoXMLAttributes::Decode(const std::string& text)
{
  auto hexValue = [](char c) -> int
  {
    if (c >= '0' && c <= '9')
    {
      return c - '0';
    }
    if (c >= 'A' && c <= 'F')
    {
      return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f')
    {
      return c - 'a' + 10;
    }
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
  {
    // A '%' not followed by two hex digits is copied as it stands, so "50%" decodes to "50%"
    // rather than failing.
    if (text[i] == '%' && i + 2 < text.size())
    {
      int high = hexValue(text[i + 1]);
      int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0)
      {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

//----------------------------------------------------------------------------
std::string vtkKivoXMLAttributes::FormatDouble(double value)
{
  char buffer[40];
  // 17 significant digits identify any double, but fewer often do: 0.1 stops at 15 as "0.1", while
  // 0.1 + 0.2 needs 17, "0.30000000000000004". NaN equals nothing, so it runs through all three
  // passes and keeps the last text.
  for (int precision = 15; precision <= 17; ++precision)
  {
    std::snprintf(buffer, sizeof(buffer), "%.*g", precision, value);
    if (std::strtod(buffer, nullptr) == value)
    {
      break;
    }
  }
  return buffer;
}

//----------------------------------------------------------------------------
namespace
{
// vtkXMLDataElement drops empty attribute values, so an empty text is written as "%%", which
// encoding never produces otherwise ('%' itself is written "%25").
const char EmptyText[] = "%%";
} // namespace

void vtkKivoXMLAttributes::SetRaw(const char* name, const std::string& text)
{
  if (this->Element && name && *name)
  {
    this->Element->SetAttribute(name, text.empty() ? EmptyText : text.c_str());
  }
}

// True means the attribute is present, even when its text is empty; the marker for empty text is
// turned back here so that callers never decode it.
bool vtkKivoXMLAttributes::GetRaw(const char* name, std::string& text) const
{
  const char* raw = (this->Element && name) ? this->Element->GetAttribute(name) : nullptr;
  if (!raw)
  {
    return false;
  }
  text = std::strcmp(raw, EmptyText) == 0 ? std::string() : std::string(raw);
  return true;
}

//----------------------------------------------------------------------------
void vtkKivoXMLAttributes::Write(const char* name, const char* value)
{
  if (value)
  {
    this->SetRaw(name, Encode(value));
  }
}

void vtkKivoXMLAttributes::Write(const char* name, const std::string& value)
{
  this->Write(name, value.c_str());
}

void vtkKivoXMLAttributes::Write(const char* name, int value)
{
  this->Write(name, std::to_string(value));
}

void vtkKivoXMLAttributes::Write(const char* name, bool value)
{
  // The literals decay to const char*, which selects that overload and not this one again.
  this->Write(name, value ? "true" : "false");
}

void vtkKivoXMLAttributes::Write(const char* name, double value)
{
  this->Write(name, FormatDouble(value));
}

// Values are joined by single spaces, as in "1 2 3". A null array leaves the attribute unwritten,
// whereas a count of 0 writes an empty text.
void vtkKivoXMLAttributes::Write(const char* name, const int* values, int count)
{
  if (!values)
  {
    return;
  }
  std::string text;
  for (int i = 0; i < count; ++i)
  {
    text += (i ? " " : "") + std::to_string(values[i]);
  }
  this->Write(name, text);
}

void vtkKivoXMLAttributes::Write(const char* name, const double* values, int count)
{
  if (!values)
  {
    return;
  }
  std::string text;
  for (int i = 0; i < count; ++i)
  {
    text += (i ? " " : "") + FormatDouble(values[i]);
  }
  this->Write(name, text);
}

void vtkKivoXMLAttributes::Write(const char* name, const std::vector<std::string>& values)
{
  std::string text;
  for (size_t i = 0; i < values.size(); ++i)
  {
    // Escaping ';' inside the items leaves only the joining ones bare: the items "a;b" and "c"
    // give "a%3Bb;c".
    text += (i ? ";" : "") + Encode(values[i], ";");
  }
  this->SetRaw(name, text); // items are already encoded
}

void vtkKivoXMLAttributes::Write(const char* name, const std::map<std::string, std::string>& values)
{
  std::string text;
  for (const auto& entry : values)
  {
    // Both separators are escaped in keys and values, so key "a:b" with value "c;d" gives
    // "a%3Ab:c%3Bd". Even an empty key and value add a ':', so the text is empty only before the
    // first entry.
    text +=
      (text.empty() ? "" : ";") + Encode(entry.first, ":;") + ":" + Encode(entry.second, ":;");
  }
  this->SetRaw(name, text);
}

//----------------------------------------------------------------------------
bool vtkKivoXMLAttributes::Has(const char* name) const
{
  return this->Element && name && this->Element->GetAttribute(name) != nullptr;
}

bool vtkKivoXMLAttributes::Read(const char* name, std::string& value) const
{
  std::string raw;
  if (!this->GetRaw(name, raw))
  {
    return false;
  }
  value = Decode(raw);
  return true;
}

bool vtkKivoXMLAttributes::Read(const char* name, int& value) const
{
  std::string text;
  // Empty text has to be refused here: strtol would convert nothing, yet end would point at the
  // terminator and pass the check below as 0.
  if (!this->Read(name, text) || text.empty())
  {
    return false;
  }
  // strtol sets errno on overflow but never clears it, so an old error would otherwise reject a
  // good number.
  errno = 0;
  char* end = nullptr;
  long parsed = std::strtol(text.c_str(), &end, 10);
  // Trailing characters as in "12px" fail, and the range test matters where long is wider than
  // int.
  if (errno != 0 || *end != '\0' || parsed < std::numeric_limits<int>::min() ||
      parsed > std::numeric_limits<int>::max())
  {
    return false;
  }
  value = static_cast<int>(parsed);
  return true;
}

bool vtkKivoXMLAttributes::Read(const char* name, bool& value) const
{
  std::string text;
  if (!this->Read(name, text))
  {
    return false;
  }
  if (text == "true" || text == "1")
  {
    value = true;
    return true;
  }
  if (text == "false" || text == "0")
  {
    value = false;
    return true;
  }
  return false;
}

bool vtkKivoXMLAttributes::Read(const char* name, double& value) const
{
  std::string text;
  if (!this->Read(name, text) || text.empty())
  {
    return false;
  }
  char* end = nullptr;
  double parsed = std::strtod(text.c_str(), &end);
  // errno is not consulted, since strtod may report a range error for a subnormal value that is
  // nevertheless valid.
  if (*end != '\0')
  {
    return false;
  }
  value = parsed;
  return true;
}

bool vtkKivoXMLAttributes::Read(const char* name, int* values, int count) const
{
  std::string text;
  if (!values || !this->Read(name, text))
  {
    return false;
  }
  std::istringstream stream(text);
  // Numbers are collected here first, so a text with too few of them does not leave the caller's
  // array half overwritten. Numbers beyond count are ignored.
  std::vector<int> parsed(count > 0 ? count : 0);
  for (int i = 0; i < count; ++i)
  {
    if (!(stream >> parsed[i]))
    {
      return false;
    }
  }
  std::copy(parsed.begin(), parsed.end(), values);
  return true;
}

bool vtkKivoXMLAttributes::Read(const char* name, double* values, int count) const
{
  std::string text;
  if (!values || !this->Read(name, text))
  {
    return false;
  }
  std::vector<double> parsed(count > 0 ? count : 0);
  const char* cursor = text.c_str();
  for (int i = 0; i < count; ++i)
  {
    char* end = nullptr;
    // strtod skips the leading space itself and also accepts the "inf" and "nan" that FormatDouble
    // can produce, which stream extraction of doubles does not.
    parsed[i] = std::strtod(cursor, &end);
    if (end == cursor)
    {
      return false;
    }
    cursor = end;
  }
  std::copy(parsed.begin(), parsed.end(), values);
  return true;
}

namespace
{
// Splits text that is still encoded; decoding first would turn an escaped separator into a real
// one. Empty text gives no parts, but empty parts between separators are kept: "a;;b" gives three.
std::vector<std::string> SplitRaw(const std::string& text, char separator)
{
  std::vector<std::string> parts;
  if (text.empty())
  {
    return parts;
  }
  size_t start = 0;
  while (true)
  {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos)
    {
      break;
    }
    start = end + 1;
  }
  return parts;
}
} // namespace

bool vtkKivoXMLAttributes::Read(const char* name, std::vector<std::string>& values) const
{
  std::string raw;
  if (!this->GetRaw(name, raw))
  {
    return false;
  }
  values.clear();
  for (const std::string& item : SplitRaw(raw, ';'))
  {
    values.push_back(Decode(item));
  }
  return true;
}

bool vtkKivoXMLAttributes::Read(const char* name, std::map<std::string, std::string>& values) const
{
  std::string raw;
  if (!this->GetRaw(name, raw))
  {
    return false;
  }
  std::map<std::string, std::string> parsed;
  for (const std::string& item : SplitRaw(raw, ';'))
  {
    // The first ':' is the divider, because those inside a key were written as "%3A". One item
    // without it rejects the whole attribute, which is why the map is built aside.
    size_t colon = item.find(':');
    if (colon == std::string::npos)
    {
      return false;
    }
    parsed[Decode(item.substr(0, colon))] = Decode(item.substr(colon + 1));
  }
  values = parsed;
  return true;
}
