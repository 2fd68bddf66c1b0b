#include "vtkKivoMarkupsJsonStorageNode.h"

#include "vtkKivoMarkupsAngleNode.h"
#include "vtkKivoMarkupsClosedCurveNode.h"
#include "vtkKivoMarkupsCurveNode.h"
#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsFiducialNode.h"
#include "vtkKivoMarkupsLineNode.h"
#include "vtkKivoMarkupsPlaneDisplayNode.h"
#include "vtkKivoMarkupsPlaneNode.h"
#include "vtkKivoI18N.h"
#include "vtkKivoMarkupsROINode.h"
#include "vtkKivoMeasurement.h"
#include "vtkKivoScene.h"

#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"
#include "vtkStringArray.h"
#include "vtkTextProperty.h"

#include "vtk_jsoncpp.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

vtkStandardNewMacro(vtkKivoMarkupsJsonStorageNode);

namespace
{
const char Schema[] = "halvane:/schemas/markups-schema-v1.0.0.json#";
const char SchemaMarker[] = "/markups-schema-v1.";
const char SchemaFamily[] = "/markups-schema-v";
const int MaximumNestingDepth = 32;
const long long MaximumNumberOfValues = 10000000;
/// Longest weighting function taken from a file: it is parsed as an expression.
const size_t MaximumWeightingFunctionLength = 1000;
/// Most curve points per segment taken from a file.
const int MaximumPointsPerSegment = 1000;

using Node = vtkKivoMarkupsNode;
using Display = vtkKivoMarkupsDisplayNode;
using NodeSetter = std::function<void(Node*)>;
using DisplaySetter = std::function<void(Display*)>;

/// Where a file was refused and why.
struct Problem
{
  std::string Where;
  std::string Reason;
};

bool Fail(Problem& problem, const std::string& where, const std::string& reason)
{
  problem.Where = where;
  problem.Reason = reason;
  return false;
}

/// One markup of a file, checked and converted to RAS, ready to be put into a node.
struct Markup
{
  std::string Type;
  std::string ClassName;
  std::optional<std::string> Name;
  std::optional<bool> Fixed;
  std::vector<Node::ControlPointData> Points;
  /// Settings that decide how many points the node takes: set before the points.
  std::vector<NodeSetter> StructureSetters;
  std::vector<NodeSetter> Setters;
  std::vector<DisplaySetter> DisplaySetters;
};

vtkSmartPointer<Node> NewNodeOfType(const std::string& type)
{
  vtkSmartPointer<Node> node;
  if (type == "Fiducial")
  {
    node = vtkSmartPointer<vtkKivoMarkupsFiducialNode>::New();
  }
  else if (type == "Line")
  {
    node = vtkSmartPointer<vtkKivoMarkupsLineNode>::New();
  }
  else if (type == "Angle")
  {
    node = vtkSmartPointer<vtkKivoMarkupsAngleNode>::New();
  }
  else if (type == "Curve")
  {
    node = vtkSmartPointer<vtkKivoMarkupsCurveNode>::New();
  }
  else if (type == "ClosedCurve")
  {
    node = vtkSmartPointer<vtkKivoMarkupsClosedCurveNode>::New();
  }
  else if (type == "Plane")
  {
    node = vtkSmartPointer<vtkKivoMarkupsPlaneNode>::New();
  }
  else if (type == "ROI")
  {
    node = vtkSmartPointer<vtkKivoMarkupsROINode>::New();
  }
  return node;
}

//----------------------------------------------------------------------------
// Writing

/// JSON text with the escapes JSON needs; invalid UTF-8 is replaced (reported by the caller).
void AppendString(std::string& out, const std::string& text)
{
  static const char hex[] = "0123456789abcdef";
  out += '"';
  for (unsigned char c : text)
  {
    switch (c)
    {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20)
        {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 0xF];
        }
        else
        {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

/// Writes one object's members with their separators and indentation; records the first
/// value that cannot be written.
class ObjectWriter
{
public:
  ObjectWriter(std::string& out, std::string indent, std::string path, Problem& problem)
    : Out(out)
    , Indent(std::move(indent))
    , Path(std::move(path))
    , Trouble(problem)
  {
    this->Out += "{\n";
  }

  std::string& Key(const char* key)
  {
    this->Out += this->First ? "" : ",\n";
    this->First = false;
    this->Out += this->Indent + "    \"";
    this->Out += key;
    this->Out += "\": ";
    this->CurrentKey = key;
    return this->Out;
  }
  void String(const char* key, const std::string& value) { AppendString(this->Key(key), value); }
  void Bool(const char* key, bool value) { this->Key(key) += value ? "true" : "false"; }
  void Number(const char* key, double value) { this->Numbers(key, &value, 1, false); }
  void Numbers(const char* key, const double* values, int count, bool array = true)
  {
    std::string& out = this->Key(key);
    out += array ? "[" : "";
    for (int i = 0; i < count; ++i)
    {
      if (!std::isfinite(values[i]) && this->Trouble.Reason.empty())
      {
        Fail(this->Trouble, this->Path + "." + key, "a number that is not finite");
      }
      out += i > 0 ? ", " : "";
      out += vtkKivoMarkupsStorageNode::NumberToString(std::isfinite(values[i]) ? values[i] : 0.0);
    }
    out += array ? "]" : "";
  }
  void End() { this->Out += "\n" + this->Indent + "}"; }

  std::string& Out;
  std::string Indent;
  std::string Path;
  Problem& Trouble;
  bool First = true;
  const char* CurrentKey = nullptr;
};

//----------------------------------------------------------------------------
// Reading

const Json::Value* Member(const Json::Value& object, const char* key)
{
  return object.find(key, key + std::strlen(key));
}

std::string Join(const std::string& path, const char* key)
{
  return path.empty() ? std::string(key) : path + "." + key;
}

std::string Index(const std::string& path, Json::ArrayIndex index)
{
  return path + "[" + std::to_string(index) + "]";
}

bool ReadBool(const Json::Value& object, const char* key, const std::string& path,
              std::optional<bool>& value, Problem& problem)
{
  const Json::Value* member = Member(object, key);
  if (!member)
  {
    return true;
  }
  if (!member->isBool())
  {
    return Fail(problem, Join(path, key), "expected true or false");
  }
  value = member->asBool();
  return true;
}

bool ReadString(const Json::Value& object, const char* key, const std::string& path,
                std::optional<std::string>& value, Problem& problem)
{
  const Json::Value* member = Member(object, key);
  if (!member)
  {
    return true;
  }
  if (!member->isString())
  {
    return Fail(problem, Join(path, key), "expected a text");
  }
  std::string text = member->asString();
  size_t bad = 0;
  // Escapes such as "\udc00" decode to bytes that are not UTF-8.
  if (!vtkKivoMarkupsStorageNode::IsValidUTF8(text, &bad))
  {
    return Fail(problem, Join(path, key), "the text is not valid UTF-8");
  }
  value = std::move(text);
  return true;
}

bool ReadNumber(const Json::Value& object, const char* key, const std::string& path,
                std::optional<double>& value, Problem& problem)
{
  const Json::Value* member = Member(object, key);
  if (!member)
  {
    return true;
  }
  if (!member->isNumeric() || member->isBool())
  {
    return Fail(problem, Join(path, key), "expected a number");
  }
  const double number = member->asDouble();
  if (!std::isfinite(number))
  {
    return Fail(problem, Join(path, key), "the number is not finite");
  }
  value = number;
  return true;
}

bool ReadInteger(const Json::Value& object, const char* key, const std::string& path,
                 std::optional<int>& value, Problem& problem)
{
  const Json::Value* member = Member(object, key);
  if (!member)
  {
    return true;
  }
  if (!member->isInt() || member->isBool())
  {
    return Fail(problem, Join(path, key), "expected a whole number");
  }
  value = member->asInt();
  return true;
}

/// An array of exactly count finite numbers.
bool ReadNumbers(const Json::Value& object, const char* key, const std::string& path, int count,
                 double* values, bool& present, Problem& problem)
{
  present = false;
  const Json::Value* member = Member(object, key);
  if (!member)
  {
    return true;
  }
  // The messages are made only for a failure: this runs for every point of large lists.
  auto expected = [&]()
  {
    return Fail(problem, Join(path, key),
                "expected an array of " + std::to_string(count) + " numbers");
  };
  if (!member->isArray() || member->size() != static_cast<Json::ArrayIndex>(count))
  {
    return expected();
  }
  for (int i = 0; i < count; ++i)
  {
    const Json::Value& entry = (*member)[static_cast<Json::ArrayIndex>(i)];
    if (!entry.isNumeric() || entry.isBool())
    {
      return expected();
    }
    values[i] = entry.asDouble();
    if (!std::isfinite(values[i]))
    {
      return Fail(problem, Join(path, key), "the numbers must be finite");
    }
  }
  present = true;
  return true;
}

/// An enumeration written by name: its value, or a failure naming the field.
template<class FromString>
bool ReadName(const Json::Value& object, const char* key, const std::string& path,
              FromString fromString, std::optional<int>& value, Problem& problem)
{
  std::optional<std::string> name;
  if (!ReadString(object, key, path, name, problem))
  {
    return false;
  }
  if (!name)
  {
    return true;
  }
  const int parsed = fromString(name->c_str());
  if (parsed < 0)
  {
    return Fail(problem, Join(path, key), "unknown value \"" + *name + "\"");
  }
  value = parsed;
  return true;
}

//----------------------------------------------------------------------------
// The display properties, by name, with how each is written and read.

struct DisplayProperty
{
  const char* Key;
  std::function<void(Display*, ObjectWriter&)> Write;
  std::function<bool(const Json::Value&, const std::string&, std::vector<DisplaySetter>&, Problem&)>
    Read;
};

DisplayProperty FlagProperty(const char* key, std::function<bool(Display*)> get,
                             std::function<void(Display*, bool)> set)
{
  return { key, [key, get](Display* d, ObjectWriter& w) { w.Bool(key, get(d)); },
           [key, set](const Json::Value& object, const std::string& path,
                      std::vector<DisplaySetter>& setters, Problem& problem)
           {
             std::optional<bool> value;
             if (!ReadBool(object, key, path, value, problem))
             {
               return false;
             }
             if (value)
             {
               setters.push_back([set, v = *value](Display* d) { set(d, v); });
             }
             return true;
           } };
}

DisplayProperty NumberProperty(const char* key, std::function<double(Display*)> get,
                               std::function<void(Display*, double)> set)
{
  return { key, [key, get](Display* d, ObjectWriter& w) { w.Number(key, get(d)); },
           [key, set](const Json::Value& object, const std::string& path,
                      std::vector<DisplaySetter>& setters, Problem& problem)
           {
             std::optional<double> value;
             if (!ReadNumber(object, key, path, value, problem))
             {
               return false;
             }
             if (value)
             {
               setters.push_back([set, v = *value](Display* d) { set(d, v); });
             }
             return true;
           } };
}

DisplayProperty ColorProperty(const char* key, std::function<void(Display*, double*)> get,
                              std::function<void(Display*, const double*)> set)
{
  return { key,
           [key, get](Display* d, ObjectWriter& w)
           {
             double color[3];
             get(d, color);
             w.Numbers(key, color, 3);
           },
           [key, set](const Json::Value& object, const std::string& path,
                      std::vector<DisplaySetter>& setters, Problem& problem)
           {
             std::array<double, 3> color;
             bool present = false;
             if (!ReadNumbers(object, key, path, 3, color.data(), present, problem))
             {
               return false;
             }
             if (present)
             {
               setters.push_back([set, color](Display* d) { set(d, color.data()); });
             }
             return true;
           } };
}

DisplayProperty ComponentsProperty(const char* key, std::function<bool*(Display*)> get,
                                   std::function<void(Display*, const bool*)> set)
{
  return { key,
           [key, get](Display* d, ObjectWriter& w)
           {
             const bool* flags = get(d);
             std::string& out = w.Key(key);
             out += "[";
             for (int i = 0; i < 4; ++i)
             {
               out += i > 0 ? ", " : "";
               out += flags[i] ? "true" : "false";
             }
             out += "]";
           },
           [key, set](const Json::Value& object, const std::string& path,
                      std::vector<DisplaySetter>& setters, Problem& problem)
           {
             const Json::Value* member = Member(object, key);
             if (!member)
             {
               return true;
             }
             if (!member->isArray() || member->size() != 4)
             {
               return Fail(problem, Join(path, key), "expected an array of 4 true or false");
             }
             std::array<bool, 4> flags;
             for (Json::ArrayIndex i = 0; i < 4; ++i)
             {
               if (!(*member)[i].isBool())
               {
                 return Fail(problem, Join(path, key), "expected an array of 4 true or false");
               }
               flags[i] = (*member)[i].asBool();
             }
             setters.push_back([set, flags](Display* d) { set(d, flags.data()); });
             return true;
           } };
}

/// An enumeration written by name; a name the node does not know is refused.
DisplayProperty NameProperty(const char* key, std::function<int(Display*)> get,
                             std::function<void(Display*, int)> set, const char* (*asString)(int),
                             int (*fromString)(const char*))
{
  return { key,
           [key, get, asString](Display* d, ObjectWriter& w) { w.String(key, asString(get(d))); },
           [key, set, asString, fromString](const Json::Value& object, const std::string& path,
                                            std::vector<DisplaySetter>& setters, Problem& problem)
           {
             std::optional<int> value;
             // The conversions give 0 for unknown names: a name is known when it reads back.
             auto known = [asString, fromString](const char* name)
             {
               const int parsed = fromString(name);
               return std::strcmp(asString(parsed), name) == 0 ? parsed : -1;
             };
             if (!ReadName(object, key, path, known, value, problem))
             {
               return false;
             }
             if (value)
             {
               setters.push_back([set, v = *value](Display* d) { set(d, v); });
             }
             return true;
           } };
}

const std::vector<DisplayProperty>& DisplayProperties()
{
  // clang-format off
#define FLAG(key, Name) FlagProperty(key, [](Display* d) { return d->Get##Name() != 0; }, \
                                     [](Display* d, bool v) { d->Set##Name(v); })
#define NUMBER(key, Name) NumberProperty(key, [](Display* d) { return d->Get##Name(); }, \
                                         [](Display* d, double v) { d->Set##Name(v); })
#define COLOR(key, Name) ColorProperty(key, [](Display* d, double* c) { d->Get##Name(c); }, \
                                       [](Display* d, const double* c) { d->Set##Name(c[0], c[1], c[2]); })
#define COMPONENTS(key, Name) ComponentsProperty(key, [](Display* d) { return d->Get##Name(); }, \
                                                 [](Display* d, const bool* f) { d->Set##Name(f[0], f[1], f[2], f[3]); })
  // clang-format on
  static const std::vector<DisplayProperty> properties = {
    FLAG("visibility", Visibility),
    FLAG("visibility2D", Visibility2D),
    FLAG("visibility3D", Visibility3D),
    COLOR("color", Color),
    COLOR("selectedColor", SelectedColor),
    COLOR("activeColor", ActiveColor),
    NUMBER("opacity", Opacity),
    NameProperty(
      "snapMode", [](Display* d) { return d->GetSnapMode(); },
      [](Display* d, int v) { d->SetSnapMode(v); }, &Display::GetSnapModeAsString,
      &Display::GetSnapModeFromString),
    FLAG("fillVisibility", FillVisibility),
    FLAG("outlineVisibility", OutlineVisibility),
    NUMBER("fillOpacity", FillOpacity),
    NUMBER("outlineOpacity", OutlineOpacity),
    NUMBER("textScale", TextScale),
    NameProperty(
      "glyphType", [](Display* d) { return d->GetGlyphType(); },
      [](Display* d, int v) { d->SetGlyphType(v); }, &Display::GetGlyphTypeAsString,
      &Display::GetGlyphTypeFromString),
    NUMBER("glyphScale", GlyphScale),
    NUMBER("glyphSize", GlyphSize),
    FLAG("useGlyphScale", UseGlyphScale),
    FLAG("sliceProjection", SliceProjection),
    FLAG("sliceProjectionUseFiducialColor", SliceProjectionUseFiducialColor),
    FLAG("sliceProjectionOutlinedBehindSlicePlane", SliceProjectionOutlinedBehindSlicePlane),
    COLOR("sliceProjectionColor", SliceProjectionColor),
    NUMBER("sliceProjectionOpacity", SliceProjectionOpacity),
    NameProperty(
      "curveLineSizeMode", [](Display* d) { return d->GetCurveLineSizeMode(); },
      [](Display* d, int v) { d->SetCurveLineSizeMode(v); }, &Display::GetCurveLineSizeModeAsString,
      &Display::GetCurveLineSizeModeFromString),
    NUMBER("lineThickness", LineThickness),
    NUMBER("lineDiameter", LineDiameter),
    NUMBER("lineColorFadingStart", LineColorFadingStart),
    NUMBER("lineColorFadingEnd", LineColorFadingEnd),
    NUMBER("lineColorFadingSaturation", LineColorFadingSaturation),
    NUMBER("lineColorFadingHueOffset", LineColorFadingHueOffset),
    FLAG("occludedVisibility", OccludedVisibility),
    NUMBER("occludedOpacity", OccludedOpacity),
    { "textProperty",
      [](Display* d, ObjectWriter& w)
      { w.String("textProperty", Display::GetTextPropertyAsString(d->GetTextProperty())); },
      [](const Json::Value& object, const std::string& path, std::vector<DisplaySetter>& setters,
         Problem& problem)
      {
        std::optional<std::string> text;
        if (!ReadString(object, "textProperty", path, text, problem))
        {
          return false;
        }
        if (text)
        {
          setters.push_back([v = *text](Display* d)
                            { Display::UpdateTextPropertyFromString(v, d->GetTextProperty()); });
        }
        return true;
      } },
    ColorProperty(
      "textBackgroundColor",
      [](Display* d, double* c) { d->GetTextProperty()->GetBackgroundColor(c); },
      [](Display* d, const double* c)
      { d->GetTextProperty()->SetBackgroundColor(c[0], c[1], c[2]); }),
    NumberProperty(
      "textBackgroundOpacity",
      [](Display* d) { return d->GetTextProperty()->GetBackgroundOpacity(); },
      [](Display* d, double v) { d->GetTextProperty()->SetBackgroundOpacity(v); }),
    FLAG("propertiesLabelVisibility", PropertiesLabelVisibility),
    FLAG("pointLabelsVisibility", PointLabelsVisibility),
    FLAG("handlesInteractive", HandlesInteractive),
    NUMBER("interactionHandleScale", InteractionHandleScale),
    FLAG("translationHandleVisibility", TranslationHandleVisibility),
    FLAG("rotationHandleVisibility", RotationHandleVisibility),
    FLAG("scaleHandleVisibility", ScaleHandleVisibility),
    COMPONENTS("translationHandleComponentVisibility", TranslationHandleComponentVisibility),
    COMPONENTS("rotationHandleComponentVisibility", RotationHandleComponentVisibility),
    COMPONENTS("scaleHandleComponentVisibility", ScaleHandleComponentVisibility),
  };
#undef FLAG
#undef NUMBER
#undef COLOR
#undef COMPONENTS
  return properties;
}

/// Properties of plane display nodes only.
const std::vector<DisplayProperty>& PlaneDisplayProperties()
{
  using Plane = vtkKivoMarkupsPlaneDisplayNode;
  static const std::vector<DisplayProperty> properties = {
    FlagProperty(
      "normalVisibility",
      [](Display* d)
      { return Plane::SafeDownCast(d) && Plane::SafeDownCast(d)->GetNormalVisibility(); },
      [](Display* d, bool v)
      {
        if (Plane* plane = Plane::SafeDownCast(d))
        {
          plane->SetNormalVisibility(v);
        }
      }),
    NumberProperty(
      "normalOpacity",
      [](Display* d)
      { return Plane::SafeDownCast(d) ? Plane::SafeDownCast(d)->GetNormalOpacity() : 1.0; },
      [](Display* d, double v)
      {
        if (Plane* plane = Plane::SafeDownCast(d))
        {
          plane->SetNormalOpacity(v);
        }
      }),
  };
  return properties;
}

//----------------------------------------------------------------------------
// Coordinates: LPS is RAS with x and y negated; a matrix of point axes turns with them.

void ToSystem(double position[3], int coordinateSystem)
{
  // Zero stays +0 both ways: the JSON parser reads "-0" as the integer 0.
  if (coordinateSystem == vtkKivoMarkupsStorageNode::CoordinateSystemLPS)
  {
    position[0] = position[0] != 0.0 ? -position[0] : 0.0;
    position[1] = position[1] != 0.0 ? -position[1] : 0.0;
  }
}

void OrientationToSystem(double matrix[9], int coordinateSystem)
{
  if (coordinateSystem == vtkKivoMarkupsStorageNode::CoordinateSystemLPS)
  {
    // D M D with D = diag(-1, -1, 1): entries between the z row or column and x or y flip.
    for (int index : { 2, 5, 6, 7 })
    {
      matrix[index] = matrix[index] != 0.0 ? -matrix[index] : 0.0;
    }
  }
}

const char* const AngleModeNames[] = { "minimal", "orientedSigned", "orientedPositive" };

int AngleModeFromString(const char* name)
{
  for (int mode = 0; name && mode < 3; ++mode)
  {
    if (std::strcmp(name, AngleModeNames[mode]) == 0)
    {
      return mode;
    }
  }
  return -1;
}

//----------------------------------------------------------------------------
/// Checks, before the JSON parser takes memory for them, that the text nests no deeper than
/// the limit and holds no more values than the limit allows (counted generously: every
/// container, and every value that follows a separator or opens a container).
bool CheckStructure(const std::string& content, Problem& problem)
{
  int depth = 0;
  long long values = 1;
  bool inString = false;
  const size_t size = content.size();
  for (size_t i = 0; i < size; ++i)
  {
    const char c = content[i];
    if (inString)
    {
      if (c == '\\')
      {
        ++i;
      }
      else if (c == '"')
      {
        inString = false;
      }
      continue;
    }
    switch (c)
    {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        values += 2;
        if (++depth > MaximumNestingDepth)
        {
          return Fail(problem, "",
                      "the JSON nests deeper than " + std::to_string(MaximumNestingDepth) +
                        " levels");
        }
        break;
      case ']':
      case '}':
        --depth;
        break;
      case ',':
        ++values;
        break;
      default:
        break;
    }
    if (values > MaximumNumberOfValues)
    {
      return Fail(problem, "",
                  "the file holds more than " + std::to_string(MaximumNumberOfValues) +
                    " JSON values");
    }
  }
  return true;
}

/// The field at that offset of the text, as "markups[0].controlPoints[3].position[0]": the
/// path of keys and indices leading to it.
std::string PathAtOffset(const std::string& content, size_t offset)
{
  struct Frame
  {
    bool Array;
    long Index;
    std::string Key;
  };
  std::vector<Frame> stack;
  bool expectKey = false;
  bool inString = false;
  bool stringIsKey = false;
  std::string text;
  for (size_t i = 0; i < offset && i < content.size(); ++i)
  {
    const char c = content[i];
    if (inString)
    {
      if (c == '\\' && i + 1 < content.size())
      {
        text += content[++i];
      }
      else if (c == '"')
      {
        inString = false;
        if (stringIsKey)
        {
          stack.back().Key = text;
        }
      }
      else
      {
        text += c;
      }
      continue;
    }
    switch (c)
    {
      case '"':
        inString = true;
        text.clear();
        stringIsKey = !stack.empty() && !stack.back().Array && expectKey;
        break;
      case '{':
        stack.push_back({ false, 0, std::string() });
        expectKey = true;
        break;
      case '[':
        stack.push_back({ true, 0, std::string() });
        break;
      case '}':
      case ']':
        if (!stack.empty())
        {
          stack.pop_back();
        }
        break;
      case ',':
        if (!stack.empty() && stack.back().Array)
        {
          ++stack.back().Index;
        }
        expectKey = !stack.empty() && !stack.back().Array;
        break;
      case ':':
        expectKey = false;
        break;
      default:
        break;
    }
  }
  std::string path;
  for (const Frame& frame : stack)
  {
    if (frame.Array)
    {
      path += "[" + std::to_string(frame.Index) + "]";
    }
    else if (!frame.Key.empty())
    {
      path += (path.empty() ? "" : ".") + frame.Key;
    }
  }
  return path;
}

/// The offset of the first "Line L, Column C" in the parser's message; npos without one.
size_t OffsetOfParserMessage(const std::string& content, const std::string& message)
{
  int line = 0;
  int column = 0;
  const size_t at = message.find("Line ");
  if (at == std::string::npos ||
      std::sscanf(message.c_str() + at, "Line %d, Column %d", &line, &column) != 2 || line < 1 ||
      column < 1)
  {
    return std::string::npos;
  }
  size_t offset = 0;
  for (int l = 1; l < line; ++l)
  {
    offset = content.find('\n', offset);
    if (offset == std::string::npos)
    {
      return std::string::npos;
    }
    ++offset;
  }
  return std::min(content.size(), offset + static_cast<size_t>(column - 1));
}

/// Parser messages come on several lines; one line reads better in a message.
std::string OneLine(std::string text)
{
  for (char& c : text)
  {
    if (c == '\n' || c == '\r')
    {
      c = ' ';
    }
  }
  const size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

bool ParseDisplay(const Json::Value& markupObject, const std::string& path, Markup& markup,
                  Problem& problem)
{
  const Json::Value* display = Member(markupObject, "display");
  if (!display)
  {
    return true;
  }
  const std::string displayPath = Join(path, "display");
  if (!display->isObject())
  {
    return Fail(problem, displayPath, "expected an object");
  }
  for (const auto* properties : { &DisplayProperties(), &PlaneDisplayProperties() })
  {
    for (const DisplayProperty& property : *properties)
    {
      if (!property.Read(*display, displayPath, markup.DisplaySetters, problem))
      {
        return false;
      }
    }
  }
  return true;
}

bool ParseTypeSettings(const Json::Value& object, const std::string& path, int coordinateSystem,
                       Markup& markup, Problem& problem)
{
  if (markup.Type == "Angle")
  {
    std::optional<int> mode;
    if (!ReadName(object, "angleMeasurementMode", path, &AngleModeFromString, mode, problem))
    {
      return false;
    }
    double axis[3];
    bool hasAxis = false;
    if (!ReadNumbers(object, "orientationRotationAxis", path, 3, axis, hasAxis, problem))
    {
      return false;
    }
    if (hasAxis && axis[0] == 0.0 && axis[1] == 0.0 && axis[2] == 0.0)
    {
      return Fail(problem, Join(path, "orientationRotationAxis"), "the axis has no direction");
    }
    ToSystem(axis, coordinateSystem);
    markup.Setters.push_back(
      [mode, hasAxis, a = std::array<double, 3>{ axis[0], axis[1], axis[2] }](Node* node)
      {
        auto* angle = vtkKivoMarkupsAngleNode::SafeDownCast(node);
        if (mode)
        {
          angle->SetAngleMeasurementMode(*mode);
        }
        if (hasAxis)
        {
          angle->SetOrientationRotationAxis(a[0], a[1], a[2]);
        }
      });
  }
  else if (markup.Type == "Curve" || markup.Type == "ClosedCurve")
  {
    using Curve = vtkKivoMarkupsCurveNode;
    std::optional<int> curveType;
    std::optional<int> perSegment;
    std::optional<int> costFunction;
    std::optional<std::string> function;
    std::optional<double> tolerance;
    if (!ReadName(object, "curveType", path, &Curve::GetCurveTypeFromString, curveType, problem) ||
        !ReadInteger(object, "numberOfPointsPerInterpolatingSegment", path, perSegment, problem) ||
        !ReadName(object, "surfaceCostFunctionType", path,
                  &Curve::GetSurfaceCostFunctionTypeFromString, costFunction, problem) ||
        !ReadString(object, "surfaceDistanceWeightingFunction", path, function, problem) ||
        !ReadNumber(object, "surfaceConstraintMaximumSearchRadiusTolerance", path, tolerance,
                    problem))
    {
      return false;
    }
    if (perSegment && (*perSegment < 1 || *perSegment > MaximumPointsPerSegment))
    {
      return Fail(problem, Join(path, "numberOfPointsPerInterpolatingSegment"),
                  "expected a number from 1 to " + std::to_string(MaximumPointsPerSegment));
    }
    if (function && function->size() > MaximumWeightingFunctionLength)
    {
      return Fail(problem, Join(path, "surfaceDistanceWeightingFunction"),
                  "longer than " + std::to_string(MaximumWeightingFunctionLength) + " characters");
    }
    if (tolerance && *tolerance < 0.0)
    {
      return Fail(problem, Join(path, "surfaceConstraintMaximumSearchRadiusTolerance"),
                  "the number is negative");
    }
    markup.Setters.push_back(
      [=](Node* node)
      {
        auto* curve = Curve::SafeDownCast(node);
        if (curveType)
        {
          curve->SetCurveType(*curveType);
        }
        if (perSegment)
        {
          curve->SetNumberOfPointsPerInterpolatingSegment(*perSegment);
        }
        if (costFunction)
        {
          curve->SetSurfaceCostFunctionType(*costFunction);
        }
        if (function)
        {
          curve->SetSurfaceDistanceWeightingFunction(function->c_str());
        }
        if (tolerance)
        {
          curve->SetSurfaceConstraintMaximumSearchRadiusTolerance(*tolerance);
        }
      });
  }
  else if (markup.Type == "Plane")
  {
    using Plane = vtkKivoMarkupsPlaneNode;
    std::optional<int> planeType;
    std::optional<int> sizeMode;
    std::array<double, 4> bounds;
    std::array<double, 2> size;
    bool hasBounds = false;
    bool hasSize = false;
    if (!ReadName(object, "planeType", path, &Plane::GetPlaneTypeFromString, planeType, problem) ||
        !ReadName(object, "sizeMode", path, &Plane::GetSizeModeFromString, sizeMode, problem) ||
        !ReadNumbers(object, "planeBounds", path, 4, bounds.data(), hasBounds, problem) ||
        !ReadNumbers(object, "size", path, 2, size.data(), hasSize, problem))
    {
      return false;
    }
    if (hasBounds && (bounds[0] > bounds[1] || bounds[2] > bounds[3]))
    {
      return Fail(problem, Join(path, "planeBounds"), "a minimum lies above its maximum");
    }
    if (hasSize && (size[0] < 0.0 || size[1] < 0.0))
    {
      return Fail(problem, Join(path, "size"), "a size is negative");
    }
    if (planeType)
    {
      markup.StructureSetters.push_back([planeType](Node* node)
                                        { Plane::SafeDownCast(node)->SetPlaneType(*planeType); });
    }
    markup.Setters.push_back(
      [=](Node* node)
      {
        auto* plane = Plane::SafeDownCast(node);
        if (sizeMode)
        {
          plane->SetSizeMode(*sizeMode);
        }
        if (hasBounds)
        {
          plane->SetPlaneBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
        }
        else if (hasSize)
        {
          plane->SetSize(size[0], size[1]);
        }
      });
  }
  else if (markup.Type == "ROI")
  {
    using ROI = vtkKivoMarkupsROINode;
    std::optional<int> roiType;
    std::optional<bool> insideOut;
    std::array<double, 3> radius;
    bool hasRadius = false;
    if (!ReadName(object, "roiType", path, &ROI::GetROITypeFromString, roiType, problem) ||
        !ReadBool(object, "insideOut", path, insideOut, problem) ||
        !ReadNumbers(object, "radius", path, 3, radius.data(), hasRadius, problem))
    {
      return false;
    }
    if (hasRadius && (radius[0] < 0.0 || radius[1] < 0.0 || radius[2] < 0.0))
    {
      return Fail(problem, Join(path, "radius"), "a radius is negative");
    }
    if (roiType)
    {
      markup.StructureSetters.push_back([roiType](Node* node)
                                        { ROI::SafeDownCast(node)->SetROIType(*roiType); });
    }
    markup.Setters.push_back(
      [=](Node* node)
      {
        auto* roi = ROI::SafeDownCast(node);
        if (insideOut)
        {
          roi->SetInsideOut(*insideOut);
        }
        // A bounding box takes its radius from its points.
        if (hasRadius && roi->GetROIType() == ROI::ROITypeBox)
        {
          roi->SetRadiusXYZ(radius[0], radius[1], radius[2]);
        }
      });
  }
  return true;
}

bool ParseControlPoint(const Json::Value& object, const std::string& path, int coordinateSystem,
                       Node::ControlPointData& point, Problem& problem)
{
  if (!object.isObject())
  {
    return Fail(problem, path, "expected an object");
  }
  std::optional<std::string> id;
  std::optional<std::string> label;
  std::optional<std::string> description;
  std::optional<std::string> associatedNodeID;
  std::optional<bool> selected;
  std::optional<bool> locked;
  std::optional<bool> visibility;
  std::optional<int> status;
  bool hasPosition = false;
  bool hasOrientation = false;
  if (!ReadString(object, "id", path, id, problem) ||
      !ReadString(object, "label", path, label, problem) ||
      !ReadString(object, "description", path, description, problem) ||
      !ReadString(object, "associatedNodeID", path, associatedNodeID, problem) ||
      !ReadNumbers(object, "position", path, 3, point.Position, hasPosition, problem) ||
      !ReadNumbers(object, "orientation", path, 9, point.Orientation, hasOrientation, problem) ||
      !ReadBool(object, "selected", path, selected, problem) ||
      !ReadBool(object, "locked", path, locked, problem) ||
      !ReadBool(object, "visibility", path, visibility, problem) ||
      !ReadName(object, "positionStatus", path, &Node::GetPositionStatusFromString, status,
                problem))
  {
    return false;
  }
  if (!hasPosition && status.value_or(Node::PositionDefined) != Node::PositionUndefined)
  {
    return Fail(problem, Join(path, "position"), "missing");
  }
  ToSystem(point.Position, coordinateSystem);
  OrientationToSystem(point.Orientation, coordinateSystem);
  point.ID = id.value_or("");
  point.Label = label.value_or("");
  point.Description = description.value_or("");
  point.AssociatedNodeID = associatedNodeID.value_or("");
  point.Selected = selected.value_or(true);
  point.Locked = locked.value_or(false);
  point.Visibility = visibility.value_or(true);
  point.PositionStatus = status.value_or(Node::PositionDefined);
  return true;
}

bool ParseMarkup(const Json::Value& object, const std::string& path, Markup& markup,
                 long long& totalPoints, Problem& problem)
{
  if (!object.isObject())
  {
    return Fail(problem, path, "expected an object");
  }
  std::optional<std::string> type;
  if (!ReadString(object, "type", path, type, problem))
  {
    return false;
  }
  if (!type)
  {
    return Fail(problem, Join(path, "type"), "missing");
  }
  const char* className = Node::GetClassNameByMarkupType(type->c_str());
  if (!className)
  {
    return Fail(problem, Join(path, "type"), "unknown markup type \"" + *type + "\"");
  }
  markup.Type = *type;
  markup.ClassName = className;

  std::optional<int> coordinateSystem;
  std::optional<bool> locked;
  std::optional<std::string> labelFormat;
  if (!ReadString(object, "name", path, markup.Name, problem) ||
      !ReadName(object, "coordinateSystem", path,
                &vtkKivoMarkupsStorageNode::GetCoordinateSystemFromString, coordinateSystem,
                problem) ||
      !ReadBool(object, "locked", path, locked, problem) ||
      !ReadBool(object, "fixedNumberOfControlPoints", path, markup.Fixed, problem) ||
      !ReadString(object, "labelFormat", path, labelFormat, problem))
  {
    return false;
  }
  const int system = coordinateSystem.value_or(vtkKivoMarkupsStorageNode::CoordinateSystemLPS);
  if (!ParseTypeSettings(object, path, system, markup, problem))
  {
    return false;
  }

  // Control points, counted against the file's limit before memory is taken for them.
  const Json::Value* points = Member(object, "controlPoints");
  const std::string pointsPath = Join(path, "controlPoints");
  if (points && !points->isArray())
  {
    return Fail(problem, pointsPath, "expected an array");
  }
  const Json::ArrayIndex count = points ? points->size() : 0;
  const int limit = vtkKivoMarkupsStorageNode::GetMaximumNumberOfControlPoints();
  totalPoints += count;
  if (totalPoints > limit)
  {
    return Fail(problem, pointsPath,
                "the file holds more than " + std::to_string(limit) + " control points");
  }
  // The type's own limit, with its settings (a plane's type decides it).
  vtkSmartPointer<Node> probe = NewNodeOfType(markup.Type);
  for (const NodeSetter& setter : markup.StructureSetters)
  {
    setter(probe);
  }
  const int maximum = probe->GetMaximumNumberOfControlPoints();
  if (maximum >= 0 && count > static_cast<Json::ArrayIndex>(maximum))
  {
    return Fail(problem, pointsPath,
                std::to_string(count) + " control points, but a " + markup.Type +
                  " holds at most " + std::to_string(maximum));
  }
  markup.Points.resize(count);
  for (Json::ArrayIndex i = 0; i < count; ++i)
  {
    if (!ParseControlPoint((*points)[i], Index(pointsPath, i), system, markup.Points[i], problem))
    {
      return false;
    }
  }

  // Measurements: their switches; values are computed, not read.
  const Json::Value* measurements = Member(object, "measurements");
  const std::string measurementsPath = Join(path, "measurements");
  if (measurements && !measurements->isArray())
  {
    return Fail(problem, measurementsPath, "expected an array");
  }
  for (Json::ArrayIndex i = 0; measurements && i < measurements->size(); ++i)
  {
    const Json::Value& measurement = (*measurements)[i];
    const std::string measurementPath = Index(measurementsPath, i);
    if (!measurement.isObject())
    {
      return Fail(problem, measurementPath, "expected an object");
    }
    std::optional<std::string> name;
    std::optional<bool> enabled;
    std::optional<double> value;
    std::optional<std::string> units;
    if (!ReadString(measurement, "name", measurementPath, name, problem) ||
        !ReadBool(measurement, "enabled", measurementPath, enabled, problem) ||
        !ReadNumber(measurement, "value", measurementPath, value, problem) ||
        !ReadString(measurement, "units", measurementPath, units, problem))
    {
      return false;
    }
    if (!name)
    {
      return Fail(problem, Join(measurementPath, "name"), "missing");
    }
    if (enabled)
    {
      markup.Setters.push_back(
        [n = *name, e = *enabled](Node* node)
        {
          if (vtkKivoMeasurement* m = node->GetMeasurement(n.c_str()))
          {
            m->SetEnabled(e);
          }
        });
    }
  }
  if (locked)
  {
    markup.Setters.push_back([l = *locked](Node* node) { node->SetLocked(l ? 1 : 0); });
  }
  if (labelFormat)
  {
    markup.Setters.push_back([f = *labelFormat](Node* node)
                             { node->SetControlPointLabelFormat(f); });
  }
  return ParseDisplay(object, path, markup, problem);
}

/// The whole document, checked; nothing is taken from a document that fails anywhere.
bool ParseContent(const std::string& content, std::vector<Markup>& markups, Problem& problem)
{
  if (content.find_first_not_of(" \t\r\n") == std::string::npos)
  {
    return Fail(problem, "", "the file is empty");
  }
  size_t bad = 0;
  if (!vtkKivoMarkupsStorageNode::IsValidUTF8(content, &bad))
  {
    return Fail(problem, "", "the text is not valid UTF-8 (byte " + std::to_string(bad) + ")");
  }
  if (!CheckStructure(content, problem))
  {
    return false;
  }
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  builder["stackLimit"] = MaximumNestingDepth + 1;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  bool parsed = false;
  try
  {
    parsed = reader->parse(content.data(), content.data() + content.size(), &root, &errors);
  }
  catch (const std::exception& exception)
  {
    // jsoncpp throws instead of reporting for some input.
    errors = exception.what();
  }
  if (!parsed)
  {
    // Name the field where the parser stopped, and say so plainly when a number is beyond the
    // range of doubles (JSON has no infinity).
    const size_t offset = OffsetOfParserMessage(content, errors);
    if (offset == std::string::npos)
    {
      return Fail(problem, "", "not valid JSON: " + OneLine(errors));
    }
    const size_t end = content.find_first_not_of("0123456789+-.eE", offset);
    const std::string token = content.substr(offset, end == std::string::npos ? end : end - offset);
    double number = 0.0;
    if (!token.empty() && std::from_chars(token.data(), token.data() + token.size(), number).ec ==
                            std::errc::result_out_of_range)
    {
      return Fail(problem, PathAtOffset(content, offset), "a number out of range: " + token);
    }
    return Fail(problem, PathAtOffset(content, offset), "not valid JSON: " + OneLine(errors));
  }
  if (!root.isObject())
  {
    return Fail(problem, "", "the file does not hold a JSON object");
  }
  std::optional<std::string> schema;
  if (!ReadString(root, "@schema", "", schema, problem))
  {
    return false;
  }
  if (!schema)
  {
    return Fail(problem, "@schema", "missing: not a markups file");
  }
  if (schema->find(SchemaMarker) == std::string::npos)
  {
    const size_t family = schema->find(SchemaFamily);
    if (family != std::string::npos)
    {
      const std::string version = schema->substr(family + std::strlen(SchemaFamily));
      return Fail(problem, "@schema",
                  "markups schema version " + version.substr(0, version.find('.')) + " (\"" +
                    *schema + "\"); version 1 is read");
    }
    return Fail(problem, "@schema", "\"" + *schema + "\" is not the markups schema");
  }
  const Json::Value* list = Member(root, "markups");
  if (!list)
  {
    return Fail(problem, "markups", "missing");
  }
  if (!list->isArray())
  {
    return Fail(problem, "markups", "expected an array");
  }
  std::vector<Markup> parsedMarkups(list->size());
  long long totalPoints = 0;
  for (Json::ArrayIndex i = 0; i < list->size(); ++i)
  {
    if (!ParseMarkup((*list)[i], Index("markups", i), parsedMarkups[i], totalPoints, problem))
    {
      return false;
    }
  }
  markups.swap(parsedMarkups);
  return true;
}

/// Puts a checked markup into the node (and its display node), in one batch each.
void Apply(const Markup& markup, Node* node, Display* display)
{
  int wasModifying = node->StartModify();
  const bool wasFixed = node->GetFixedNumberOfControlPoints();
  node->SetFixedNumberOfControlPoints(false);
  for (const NodeSetter& setter : markup.StructureSetters)
  {
    setter(node);
  }
  node->SetControlPointsData(markup.Points);
  for (const NodeSetter& setter : markup.Setters)
  {
    setter(node);
  }
  node->SetFixedNumberOfControlPoints(markup.Fixed.value_or(wasFixed));
  node->EndModify(wasModifying);
  if (display)
  {
    wasModifying = display->StartModify();
    for (const DisplaySetter& setter : markup.DisplaySetters)
    {
      setter(display);
    }
    display->EndModify(wasModifying);
  }
}

//----------------------------------------------------------------------------
/// A text for a file: invalid UTF-8 (which no file may hold) becomes U+FFFD, and says so.
std::string ValidText(const std::string& text, bool& replaced)
{
  size_t bad = 0;
  if (vtkKivoMarkupsStorageNode::IsValidUTF8(text, &bad))
  {
    return text;
  }
  // A loop, not recursion: a long text of bad bytes must not exhaust the stack.
  replaced = true;
  std::string valid;
  valid.reserve(text.size() + 16);
  std::string_view rest = text;
  while (!vtkKivoMarkupsStorageNode::IsValidUTF8(rest, &bad))
  {
    valid.append(rest.substr(0, bad));
    valid += "\xEF\xBF\xBD";
    rest.remove_prefix(bad + 1);
  }
  valid.append(rest);
  return valid;
}

bool WriteMarkup(Node* node, int coordinateSystem, std::string& out, bool& replacedText,
                 Problem& problem)
{
  const std::string path = "markups[0]";
  const std::string indent = "        ";
  ObjectWriter markup(out, indent, path, problem);
  auto text = [&replacedText](const std::string& value) { return ValidText(value, replacedText); };
  markup.String("type", node->GetMarkupType());
  markup.String("name", text(node->GetName() ? node->GetName() : ""));
  markup.String("coordinateSystem",
                vtkKivoMarkupsStorageNode::GetCoordinateSystemAsString(coordinateSystem));
  markup.Bool("locked", node->GetLocked() != 0);
  markup.Bool("fixedNumberOfControlPoints", node->GetFixedNumberOfControlPoints());
  markup.String("labelFormat", text(node->GetControlPointLabelFormat()));

  if (auto* angle = vtkKivoMarkupsAngleNode::SafeDownCast(node))
  {
    markup.String("angleMeasurementMode", AngleModeNames[angle->GetAngleMeasurementMode()]);
    double axis[3];
    angle->GetOrientationRotationAxis(axis);
    ToSystem(axis, coordinateSystem);
    markup.Numbers("orientationRotationAxis", axis, 3);
  }
  else if (auto* curve = vtkKivoMarkupsCurveNode::SafeDownCast(node))
  {
    markup.String("curveType",
                  vtkKivoMarkupsCurveNode::GetCurveTypeAsString(curve->GetCurveType()));
    markup.Number("numberOfPointsPerInterpolatingSegment",
                  curve->GetNumberOfPointsPerInterpolatingSegment());
    markup.String("surfaceCostFunctionType",
                  vtkKivoMarkupsCurveNode::GetSurfaceCostFunctionTypeAsString(
                    curve->GetSurfaceCostFunctionType()));
    markup.String("surfaceDistanceWeightingFunction",
                  text(curve->GetSurfaceDistanceWeightingFunction()));
    markup.Number("surfaceConstraintMaximumSearchRadiusTolerance",
                  curve->GetSurfaceConstraintMaximumSearchRadiusTolerance());
  }
  else if (auto* plane = vtkKivoMarkupsPlaneNode::SafeDownCast(node))
  {
    markup.String("planeType",
                  vtkKivoMarkupsPlaneNode::GetPlaneTypeAsString(plane->GetPlaneType()));
    markup.String("sizeMode", vtkKivoMarkupsPlaneNode::GetSizeModeAsString(plane->GetSizeMode()));
    double bounds[4];
    plane->GetAbsolutePlaneBounds(bounds);
    const double size[2] = { bounds[1] - bounds[0], bounds[3] - bounds[2] };
    markup.Numbers("size", size, 2);
    markup.Numbers("planeBounds", bounds, 4);
  }
  else if (auto* roi = vtkKivoMarkupsROINode::SafeDownCast(node))
  {
    markup.String("roiType", vtkKivoMarkupsROINode::GetROITypeAsString(roi->GetROIType()));
    markup.Bool("insideOut", roi->GetInsideOut());
    double radius[3];
    roi->GetRadiusXYZ(radius);
    markup.Numbers("radius", radius, 3);
  }

  // One control point per line keeps large lists readable and small.
  std::vector<Node::ControlPointData> points;
  node->GetControlPointsData(points);
  std::string& list = markup.Key("controlPoints");
  list += "[";
  for (size_t n = 0; n < points.size(); ++n)
  {
    Node::ControlPointData& point = points[n];
    ToSystem(point.Position, coordinateSystem);
    OrientationToSystem(point.Orientation, coordinateSystem);
    list += n > 0 ? ",\n" : "\n";
    list += indent + "        {\"id\": ";
    AppendString(list, text(point.ID));
    list += ", \"label\": ";
    AppendString(list, text(point.Label));
    list += ", \"description\": ";
    AppendString(list, text(point.Description));
    list += ", \"associatedNodeID\": ";
    AppendString(list, text(point.AssociatedNodeID));
    list += ", \"position\": [";
    for (int c = 0; c < 3; ++c)
    {
      list += (c > 0 ? ", " : "") + vtkKivoMarkupsStorageNode::NumberToString(point.Position[c]);
    }
    list += "], \"orientation\": [";
    for (int c = 0; c < 9; ++c)
    {
      list += (c > 0 ? ", " : "") + vtkKivoMarkupsStorageNode::NumberToString(point.Orientation[c]);
    }
    list += "], \"selected\": ";
    list += point.Selected ? "true" : "false";
    list += ", \"locked\": ";
    list += point.Locked ? "true" : "false";
    list += ", \"visibility\": ";
    list += point.Visibility ? "true" : "false";
    list += ", \"positionStatus\": ";
    AppendString(list, Node::GetPositionStatusAsString(point.PositionStatus));
    list += "}";
  }
  list += points.empty() ? "]" : "\n" + indent + "    ]";

  std::string& measurements = markup.Key("measurements");
  measurements += "[";
  int written = 0;
  for (int n = 0; n < node->GetNumberOfMeasurements(); ++n)
  {
    vtkKivoMeasurement* measurement = node->GetNthMeasurement(n);
    if (!measurement || !measurement->GetName())
    {
      continue;
    }
    measurements += written++ > 0 ? ",\n" : "\n";
    measurements += indent + "        ";
    ObjectWriter entry(measurements, indent + "        ",
                       path + ".measurements[" + std::to_string(n) + "]", problem);
    entry.String("name", text(measurement->GetName()));
    entry.Bool("enabled", measurement->GetEnabled());
    if (measurement->GetValueDefined())
    {
      entry.Number("value", measurement->GetValue());
    }
    entry.String("units", text(measurement->GetUnits() ? measurement->GetUnits() : ""));
    entry.End();
  }
  measurements += written > 0 ? "\n" + indent + "    ]" : "]";

  if (Display* display = node->GetMarkupsDisplayNode())
  {
    ObjectWriter displayWriter(markup.Key("display"), indent + "    ", path + ".display", problem);
    for (const DisplayProperty& property : DisplayProperties())
    {
      property.Write(display, displayWriter);
    }
    if (vtkKivoMarkupsPlaneDisplayNode::SafeDownCast(display))
    {
      for (const DisplayProperty& property : PlaneDisplayProperties())
      {
        property.Write(display, displayWriter);
      }
    }
    displayWriter.End();
  }
  markup.End();
  return problem.Reason.empty();
}
} // namespace

//----------------------------------------------------------------------------
class vtkKivoMarkupsJsonStorageNode::vtkInternals
{
public:
  /// Reads and checks the whole file; reports and returns false when it is refused.
  static bool ReadFile(vtkKivoMarkupsJsonStorageNode* self, const std::string& fullName,
                       std::vector<Markup>& markups)
  {
    std::string content;
    if (!self->ReadFileContent(fullName, content))
    {
      return false;
    }
    Problem problem;
    if (!ParseContent(content, markups, problem))
    {
      self->ReportReadError(fullName, problem.Where, problem.Reason);
      return false;
    }
    return true;
  }
};

//----------------------------------------------------------------------------
vtkKivoMarkupsJsonStorageNode::vtkKivoMarkupsJsonStorageNode()
{
  this->SetDefaultWriteFileExtension("mrk.json");
}

vtkKivoMarkupsJsonStorageNode::~vtkKivoMarkupsJsonStorageNode() = default;

void vtkKivoMarkupsJsonStorageNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

vtkKivoNode* vtkKivoMarkupsJsonStorageNode::CreateNodeInstance()
{
  return vtkKivoMarkupsJsonStorageNode::New();
}

const char* vtkKivoMarkupsJsonStorageNode::GetSchema()
{
  return Schema;
}

int vtkKivoMarkupsJsonStorageNode::GetMaximumNestingDepth()
{
  return MaximumNestingDepth;
}

long long vtkKivoMarkupsJsonStorageNode::GetMaximumNumberOfValues()
{
  return MaximumNumberOfValues;
}

void vtkKivoMarkupsJsonStorageNode::InitializeSupportedReadFileTypes()
{
  this->SupportedReadFileTypes->InsertNextValue("Markups JSON (*.mrk.json)");
  this->SupportedReadFileTypes->InsertNextValue("Markups JSON (*.json)");
}

void vtkKivoMarkupsJsonStorageNode::InitializeSupportedWriteFileTypes()
{
  this->SupportedWriteFileTypes->InsertNextValue("Markups JSON (*.mrk.json)");
  this->SupportedWriteFileTypes->InsertNextValue("Markups JSON (*.json)");
}

//----------------------------------------------------------------------------
int vtkKivoMarkupsJsonStorageNode::ReadDataInternal(vtkKivoNode* refNode)
{
  auto* node = vtkKivoMarkupsNode::SafeDownCast(refNode);
  const std::string fullName = this->GetFullNameFromFileName();
  std::vector<Markup> markups;
  if (!node || !vtkInternals::ReadFile(this, fullName, markups))
  {
    return 0;
  }
  const std::string type = node->GetMarkupType();
  for (const Markup& markup : markups)
  {
    if (markup.Type != type)
    {
      continue;
    }
    if (!node->GetMarkupsDisplayNode())
    {
      node->CreateDefaultDisplayNodes();
    }
    Apply(markup, node, node->GetMarkupsDisplayNode());
    return 1;
  }
  this->ReportReadError(fullName, "markups", "the file holds no markup of type " + type);
  return 0;
}

int vtkKivoMarkupsJsonStorageNode::WriteDataInternal(vtkKivoNode* refNode)
{
  auto* node = vtkKivoMarkupsNode::SafeDownCast(refNode);
  const std::string fullName = this->GetFullNameFromFileName();
  std::string content = "{\n    \"@schema\": \"";
  content += Schema;
  content += "\",\n    \"markups\": [\n        ";
  Problem problem;
  bool replacedText = false;
  if (!node || !WriteMarkup(node, this->CoordinateSystem, content, replacedText, problem))
  {
    this->ReportError(vtkKivoTr("vtkKivoMarkupsJsonStorageNode", "Cannot write markups file ") +
                      fullName + ": " + problem.Where + ": " + problem.Reason);
    return 0;
  }
  content += "\n    ]\n}\n";
  if (replacedText)
  {
    this->ReportWarning(vtkKivoTr("vtkKivoMarkupsJsonStorageNode",
                                  "Texts that were not valid UTF-8 were written "
                                  "with replacement characters to ") +
                        fullName);
  }
  return this->WriteFileContent(fullName, content) ? 1 : 0;
}

//----------------------------------------------------------------------------
bool vtkKivoMarkupsJsonStorageNode::GetMarkupsTypesInFile(const char* filePath,
                                                          std::vector<std::string>& types)
{
  types.clear();
  std::vector<Markup> markups;
  if (!filePath || !*filePath || !vtkInternals::ReadFile(this, filePath, markups))
  {
    return false;
  }
  for (const Markup& markup : markups)
  {
    types.push_back(markup.Type);
  }
  return true;
}

bool vtkKivoMarkupsJsonStorageNode::GetMarkupsTypesInFile(const char* filePath,
                                                          vtkStringArray* types)
{
  std::vector<std::string> list;
  const bool read = this->GetMarkupsTypesInFile(filePath, list);
  if (types)
  {
    types->Reset();
    for (const std::string& type : list)
    {
      types->InsertNextValue(type);
    }
  }
  return read;
}

vtkKivoMarkupsNode* vtkKivoMarkupsJsonStorageNode::AddNewMarkupsNodeFromFile(const char* filePath,
                                                                             const char* nodeName,
                                                                             int markupIndex)
{
  vtkKivoScene* scene = this->GetScene();
  const std::string fullName = filePath ? filePath : "";
  if (!scene)
  {
    this->ReportError(vtkKivoTr("vtkKivoMarkupsJsonStorageNode",
                                "Cannot add markups from a file: the storage node is in no "
                                "scene"));
    return nullptr;
  }
  std::vector<Markup> markups;
  if (fullName.empty() || !vtkInternals::ReadFile(this, fullName, markups))
  {
    return nullptr;
  }
  if (markupIndex < 0 || markupIndex >= static_cast<int>(markups.size()))
  {
    this->ReportReadError(fullName, "markups",
                          "no markup " + std::to_string(markupIndex) + " (the file holds " +
                            std::to_string(markups.size()) + ")");
    return nullptr;
  }
  const Markup& markup = markups[static_cast<size_t>(markupIndex)];
  if (!scene->IsNodeClassRegistered(markup.ClassName))
  {
    vtkKivoMarkupsNode::RegisterNodeClasses(scene);
  }
  vtkSmartPointer<vtkKivoNode> created;
  created.TakeReference(scene->CreateNodeByClass(markup.ClassName.c_str()));
  auto* node = vtkKivoMarkupsNode::SafeDownCast(created);
  if (!node)
  {
    this->ReportReadError(fullName, "",
                          "the scene cannot make a node of class " + markup.ClassName);
    return nullptr;
  }
  std::string name = nodeName && *nodeName ? nodeName : markup.Name.value_or("");
  if (name.empty())
  {
    name = std::filesystem::u8path(this->GetFileNameWithoutExtension(fullName.c_str()))
             .filename()
             .u8string();
  }
  node->SetName(scene->GetUniqueNameByString(name.c_str()).c_str());
  if (!scene->AddNode(node))
  {
    this->ReportReadError(fullName, "", "the node cannot be added to the scene");
    return nullptr;
  }
  node->CreateDefaultDisplayNodes();
  Apply(markup, node, node->GetMarkupsDisplayNode());
  return node;
}
