/*
 * Reads terminology and anatomic context files in JSON into in-memory trees of coded items, then
 * answers name, search and lookup queries from those trees and turns terminology entries into text
 * and back. The loading calls meet in vtkInternals::Load, which has ReadContextFile parse and
 * check a file, then puts the resulting Context in one of two lists chosen by its kind. Queries
 * walk those lists through FindPath and hand the result to List or Fill, which treat a null
 * pointer as "not found". Loading a context whose name is already in its list replaces the earlier
 * one, so load order decides which version is seen. Serialised entries hold names and codes rather
 * than references to contexts, so they can still be read when their contexts are not loaded.
 */
#include "vtkOrvexTerminologiesModuleLogic.h"

#include "vtkOrvexTerminologyCategory.h"
#include "vtkOrvexTerminologyCodedItem.h"
#include "vtkOrvexTerminologyEntry.h"
#include "vtkOrvexTerminologyType.h"

#include "vtkObjectFactory.h"
#include "vtkStringArray.h"
#include "vtk_jsoncpp.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

vtkStandardNewMacro(vtkOrvexTerminologiesModuleLogic);

namespace
{
using CodeIdentifier = vtkOrvexTerminologiesModuleLogic::CodeIdentifier;

/// Context files are small; anything far larger is not one, and is not read into memory.
constexpr std::uintmax_t MaximumContextFileSize = 64 * 1024 * 1024;

unsigned char InvalidComponent(int i)
{
  return static_cast<unsigned char>(vtkOrvexTerminologyType::INVALID_COLOR[i]);
}

/// One coded item of a context at any level: a category, a type, a type modifier, a region or
/// a region modifier. Children are the types of a category or the modifiers of a type or region.
struct Item
{
  // The scheme designator and the value together identify the item in lookups. The meaning is text
  // for display and search, and may be empty.
  CodeIdentifier Code;
  // Tells a label given as empty text from one not given: Fill() passes on "" for the first and
  // null for the second.
  bool HasDisplayLabel = false;
  std::string DisplayLabel;
  // Starts as the invalid colour, so an item whose file entry gives no colour still carries that
  // marker when Fill() copies it out.
  unsigned char Color[3] = { InvalidComponent(0), InvalidComponent(1), InvalidComponent(2) };
  // Read at whatever level it appears, but handed on just for categories, by the category overload
  // of Fill().
  bool ShowAnatomy = false;
  std::vector<Item> Children;
};

struct Context
{
  // The key by which a context is found and replaced. ReadContextFile rejects an empty name, so
  // looking up "" finds nothing.
  std::string Name;
  std::vector<Item> Items;
};

enum class ContextKind
{
  // As the expected kind, this accepts either format. A file that has been read successfully has
  // one of the other two kinds.
  Any,
  Terminology,
  Anatomic
};

/// What tells the two kinds of file apart, and the keys of their item levels.
struct ContextFormat
{
  ContextKind Kind;
  const char* Description;
  const char* CodesKey;
  const char* NameKey;
  // JSON keys from the outermost list to the innermost. Their number also sets how deep ReadItem
  // descends, so adding a key here adds a level to the tree.
  std::vector<const char*> Levels;
};

const ContextFormat TerminologyFormat{ ContextKind::Terminology,
                                       "a terminology",
                                       "SegmentationCodes",
                                       "SegmentationCategoryTypeContextName",
                                       { "Category", "Type", "Modifier" } };
const ContextFormat AnatomicFormat{ ContextKind::Anatomic,
                                    "an anatomic context",
                                    "AnatomicCodes",
                                    "AnatomicContextName",
                                    { "AnatomicRegion", "Modifier" } };

// Also used as a plain function pointer by Lower(), so it has to keep its char-to-char signature.
char LowerAscii(char c)
{
  // ASCII only: the bytes of multi-byte UTF-8 letters are compared as they are.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lower(std::string text)
{
  std::transform(text.begin(), text.end(), text.begin(), LowerAscii);
  return text;
}

/// Whether the text holds the lower-case needle, ignoring ASCII case, without copying the text.
bool Contains(const std::string& text, const std::string& lowerNeedle)
{
  // std::search passes the character of the text first and that of the needle second, so just the
  // first is lowered. An upper-case letter in the needle would never match.
  return std::search(text.begin(), text.end(), lowerNeedle.begin(), lowerNeedle.end(),
                     [](char a, char b) { return LowerAscii(a) == b; }) != text.end();
}

std::string Text(const char* text)
{
  // Building a std::string from a null pointer is undefined, so unset VTK strings become empty
  // ones here.
  return text ? std::string(text) : std::string();
}

/// The null pointer for an empty text, so that unset fields stay unset.
const char* TextOrNull(const std::string& text)
{
  // The pointer belongs to the argument, so the string passed in must outlive its use.
  return text.empty() ? nullptr : text.c_str();
}

const Context* FindContext(const std::vector<Context>& contexts, const std::string& name)
{
  auto found = std::find_if(contexts.begin(), contexts.end(),
                            [&name](const Context& context) { return context.Name == name; });
  // The pointer goes into the vector and is valid until that vector grows or is replaced, so use
  // it at once and do not store it.
  return found == contexts.end() ? nullptr : &*found;
}

/// The items of a context's top level, or null for a context not loaded.
const std::vector<Item>* TopItems(const std::vector<Context>& contexts, const std::string& name)
{
  const Context* context = FindContext(contexts, name);
  return context ? &context->Items : nullptr;
}

/// The item reached from a context's top level along the path of identifiers, or null.
const Item* FindPath(const std::vector<Context>& contexts, const std::string& contextName,
                     std::initializer_list<const CodeIdentifier*> path)
{
  // Each step narrows the search to the children of the item just found. For the path { category,
  // type } the first pass looks through the context's top level and the second through that
  // category's children, and the type is returned.
  const std::vector<Item>* items = TopItems(contexts, contextName);
  const Item* item = nullptr;
  for (const CodeIdentifier* id : path)
  {
    // Reached when the context is not loaded or an earlier identifier of the path was not found.
    // Without this check the next pass would dereference null.
    if (!items)
    {
      return nullptr;
    }
    auto found =
      std::find_if(items->begin(), items->end(),
                   [id](const Item& candidate)
                   {
                     // The code meaning is left out of the match, so an identifier with another
                     // wording, or none, still finds its item. If siblings share a code, the first
                     // in file order is taken.
                     return candidate.Code.CodeValue == id->CodeValue &&
                            candidate.Code.CodingSchemeDesignator == id->CodingSchemeDesignator;
                   });
    item = found == items->end() ? nullptr : &*found;
    items = item ? &item->Children : nullptr;
  }
  return item;
}

/// The children of an item, or null for an item not found.
const std::vector<Item>* Children(const Item* item)
{
  // An item without children gives a pointer to an empty list, not null. That lets List() report
  // success with no entries for it, and failure for an item that does not exist.
  return item ? &item->Children : nullptr;
}

/// Fills the list with the items matching the search; false, with an empty list, for no items.
bool List(const std::vector<Item>* items, const std::string& search,
          std::vector<CodeIdentifier>& list)
{
  // Cleared before the null check, so a failed lookup cannot leave the results of an earlier call
  // in the caller's list.
  list.clear();
  if (!items)
  {
    return false;
  }
  const std::string needle = Lower(search);
  for (const Item& item : *items)
  {
    // The test for an empty needle is needed: std::search returns the start for one, which in an
    // empty text is also the end, so an item with an empty meaning would be dropped from an
    // unfiltered list.
    if (needle.empty() || Contains(item.Code.CodeMeaning, needle) ||
        (item.HasDisplayLabel && Contains(item.DisplayLabel, needle)))
    {
      list.push_back(item.Code);
    }
  }
  return true;
}

void Names(const std::vector<Context>& contexts, std::vector<std::string>& names)
{
  names.clear();
  for (const Context& context : contexts)
  {
    names.push_back(context.Name);
  }
}

void Names(const std::vector<Context>& contexts, vtkStringArray* names)
{
  if (!names)
  {
    return;
  }
  // Drops the previous contents, so the array ends up with just the loaded names, in list order. A
  // null array is ignored above.
  names->Initialize();
  for (const Context& context : contexts)
  {
    names->InsertNextValue(context.Name);
  }
}

/// Empty codes stay unset.
void SetCode(vtkOrvexTerminologyCodedItem* item, const CodeIdentifier& id)
{
  // Sets the three parts together, so nothing of a former code stays behind in the item when the
  // new identifier lacks a part.
  item->SetCodingSchemeDesignator(TextOrNull(id.CodingSchemeDesignator));
  item->SetCodeValue(TextOrNull(id.CodeValue));
  item->SetCodeMeaning(TextOrNull(id.CodeMeaning));
}

/// Fills the whole object from the item found; false, leaving the object, for none.
bool Fill(const Item* item, vtkOrvexTerminologyType* type)
{
  // Returning before any setter runs is what DeserializeTerminologyEntry relies on: after false it
  // writes the codes from the text into the same object.
  if (!item || !type)
  {
    return false;
  }
  SetCode(type, item->Code);
  type->SetDisplayLabel(item->HasDisplayLabel ? item->DisplayLabel.c_str() : nullptr);
  type->SetRecommendedDisplayRGBValue(item->Color[0], item->Color[1], item->Color[2]);
  // Derived from the children that were read, not from a flag in the file. An empty modifier list
  // and a missing one therefore both give false.
  type->SetHasModifiers(!item->Children.empty());
  return true;
}

bool Fill(const Item* item, vtkOrvexTerminologyCategory* category)
{
  if (!item || !category)
  {
    return false;
  }
  SetCode(category, item->Code);
  category->SetShowAnatomy(item->ShowAnatomy);
  return true;
}

CodeIdentifier CodeOf(vtkOrvexTerminologyCodedItem* item)
{
  // An object that is not there gives the same empty identifier as one with no code set, and
  // SerializeCode and CodeLine both turn that into empty text.
  if (!item)
  {
    return CodeIdentifier();
  }
  return CodeIdentifier(Text(item->GetCodingSchemeDesignator()), Text(item->GetCodeValue()),
                        Text(item->GetCodeMeaning()));
}

//----------------------------------------------------------------------------
// Reading context files

/// A string member spelled one of two ways (newer files, then older anatomic files).
bool ReadCodeString(const Json::Value& object, const char* key, const char* olderKey,
                    std::string& value, std::string& error)
{
  // Uses find() rather than operator[] to tell a missing member from one holding null. The older
  // spelling is tried when the newer key is missing, not when its value has the wrong type. The
  // value must be a JSON object, which ReadItem checks first.
  const Json::Value* member = object.find(key, key + strlen(key));
  if (!member)
  {
    member = object.find(olderKey, olderKey + strlen(olderKey));
  }
  if (!member || !member->isString())
  {
    error = std::string("no text ") + key;
    return false;
  }
  value = member->asString();
  return true;
}

bool ReadColor(const Json::Value& value, unsigned char color[3], std::string& error)
{
  if (!value.isArray() || value.size() != 3)
  {
    error = "recommendedDisplayRGBValue is not three numbers";
    return false;
  }
  for (Json::ArrayIndex i = 0; i < 3; ++i)
  {
    const Json::Value& component = value[i];
    // The type test must come before asInt64(), which throws for values that cannot be converted.
    // The range test then keeps the cast below from wrapping: 256 would otherwise turn into 0.
    if (!component.isInt64() || component.asInt64() < 0 || component.asInt64() > 255)
    {
      error = "recommendedDisplayRGBValue has a component outside 0..255";
      return false;
    }
    color[i] = static_cast<unsigned char>(component.asInt64());
  }
  return true;
}

// Declared ahead because ReadItems and ReadItem call each other, one for a list and one for an
// entry with its nested list.
bool ReadItem(const Json::Value& value, const std::vector<const char*>& levels, size_t level,
              Item& item, std::string& error);

/// The list under the level's key; an absent list is an empty one.
bool ReadItems(const Json::Value& parent, const std::vector<const char*>& levels, size_t level,
               std::vector<Item>& items, std::string& error)
{
  const char* key = levels[level];
  // The const operator[] gives a null value for a missing key and adds nothing to the document. A
  // key written with JSON null is thus treated like an absent one.
  const Json::Value& list = parent[key];
  if (list.isNull())
  {
    return true;
  }
  if (!list.isArray())
  {
    error = std::string(key) + " is not a list";
    return false;
  }
  // Sized once before the loop, so the reference to items[i] stays valid while the nested levels
  // are read. Those fill the item's own Children vector, not this one.
  items.resize(list.size());
  for (Json::ArrayIndex i = 0; i < list.size(); ++i)
  {
    if (!ReadItem(list[i], levels, level, items[i], error))
    {
      // Each level puts its key and 1-based position in front as the error travels up, which gives
      // a path to the fault. A missing value in the fifth type of the second category reads
      // "Category 2: Type 5: no text CodeValue".
      error = std::string(key) + " " + std::to_string(i + 1) + ": " + error;
      return false;
    }
  }
  return true;
}

bool ReadItem(const Json::Value& value, const std::vector<const char*>& levels, size_t level,
              Item& item, std::string& error)
{
  if (!value.isObject())
  {
    error = "not an object";
    return false;
  }
  // Stops at the first member that is missing or not text, so the error names that one. All three
  // must be present, even though the meaning may be empty.
  if (!ReadCodeString(value, "CodingSchemeDesignator", "codingScheme",
                      item.Code.CodingSchemeDesignator, error) ||
      !ReadCodeString(value, "CodeValue", "codeValue", item.Code.CodeValue, error) ||
      !ReadCodeString(value, "CodeMeaning", "codeMeaning", item.Code.CodeMeaning, error))
  {
    return false;
  }
  // Lookups match on these two parts. Refusing empty ones here means that an empty identifier, as
  // used for an unset part of an entry, never matches a loaded item.
  if (item.Code.CodingSchemeDesignator.empty() || item.Code.CodeValue.empty())
  {
    error = "empty CodingSchemeDesignator or CodeValue";
    return false;
  }
  const Json::Value& label = value["displayLabel"];
  if (!label.isNull())
  {
    if (!label.isString())
    {
      error = "displayLabel is not text";
      return false;
    }
    item.HasDisplayLabel = true;
    item.DisplayLabel = label.asString();
  }
  const Json::Value& color = value["recommendedDisplayRGBValue"];
  // A colour that is present but malformed rejects the whole file instead of falling back to the
  // invalid colour. A missing or null one leaves the default in place.
  if (!color.isNull() && !ReadColor(color, item.Color, error))
  {
    return false;
  }
  const Json::Value& showAnatomy = value["showAnatomy"];
  if (showAnatomy.isBool())
  {
    item.ShowAnatomy = showAnatomy.asBool();
  }
  else if (showAnatomy.isString())
  {
    // Some published files write the flag as text.
    item.ShowAnatomy = Lower(showAnatomy.asString()) == "true";
  }
  else if (!showAnatomy.isNull())
  {
    error = "showAnatomy is neither true nor false";
    return false;
  }
  // Ends the recursion at the last key. With the three terminology levels a type at level 1 goes
  // on to read "Modifier", while a modifier at level 2 stops because 3 >= 3, and nested lists
  // below it are ignored.
  return level + 1 >= levels.size() || ReadItems(value, levels, level + 1, item.Children, error);
}

bool ReadFile(const std::string& filePath, std::string& content, std::string& error)
{
  std::error_code code;
  // Paths are handled as UTF-8 throughout, here and in LoadFolder, so non-ASCII names do not
  // depend on the platform's narrow encoding.
  const fs::path path = fs::u8path(filePath);
  if (filePath.empty() || !fs::is_regular_file(path, code))
  {
    error = "no such file";
    return false;
  }
  // Uses the error-code form, so a file that vanishes or cannot be examined is reported through
  // the error text rather than thrown as an exception.
  const std::uintmax_t size = fs::file_size(path, code);
  if (code || size > MaximumContextFileSize)
  {
    // The error code is looked at first because file_size() returns the largest possible value on
    // failure, which would otherwise read as "too large".
    error = code ? code.message() : "the file is too large for a context file";
    return false;
  }
  std::ifstream stream(path, std::ios::binary);
  content.resize(static_cast<size_t>(size));
  // read() fails if fewer than the expected bytes arrive, so a file that shrank after its size was
  // taken is rejected. An empty file passes here and is turned down later by the JSON parser.
  if (!stream || !stream.read(&content[0], static_cast<std::streamsize>(size)))
  {
    error = "the file cannot be read";
    return false;
  }
  // A byte order mark is allowed before UTF-8 JSON but is not JSON itself.
  if (content.compare(0, 3, "\xEF\xBB\xBF") == 0)
  {
    content.erase(0, 3);
  }
  return true;
}

/// Reads a whole context into a new object, so that a failure leaves nothing half loaded.
bool ReadContextFile(const std::string& filePath, ContextKind expected, ContextKind& kind,
                     Context& context, std::string& error)
{
  std::string content;
  if (!ReadFile(filePath, content, error))
  {
    return false;
  }
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  // Makes the parser reject further text after the root value, so two documents run together are
  // not half accepted.
  builder["failIfExtra"] = true;
  // newCharReader() returns an object the caller owns, and the unique_ptr frees it on every return
  // path below.
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string parseErrors;
  bool parsed = false;
  try
  {
    parsed = reader->parse(content.data(), content.data() + content.size(), &root, &parseErrors);
  }
  catch (const std::exception& exception)
  {
    // jsoncpp throws instead of reporting for some input, such as nesting beyond its limit.
    parseErrors = exception.what();
  }
  if (!parsed)
  {
    error = "not valid JSON: " + parseErrors;
    return false;
  }
  if (!root.isObject())
  {
    error = "the file does not hold a JSON object";
    return false;
  }
  const ContextFormat* format = nullptr;
  // The kind follows from which codes key is present, not from the file name. If both are there,
  // the file is taken as a terminology.
  if (root.isMember(TerminologyFormat.CodesKey))
  {
    format = &TerminologyFormat;
  }
  else if (root.isMember(AnatomicFormat.CodesKey))
  {
    format = &AnatomicFormat;
  }
  else
  {
    error = "neither SegmentationCodes nor AnatomicCodes is given";
    return false;
  }
  // Set for the caller too: with ContextKind::Any, Load() learns from it which list the context
  // goes into.
  kind = format->Kind;
  if (expected != ContextKind::Any && expected != kind)
  {
    const ContextFormat& wanted =
      expected == ContextKind::Terminology ? TerminologyFormat : AnatomicFormat;
    error = std::string("the file holds ") + format->Description + ", not " + wanted.Description;
    return false;
  }
  const Json::Value& name = root[format->NameKey];
  if (!name.isString() || name.asString().empty())
  {
    error = std::string("no ") + format->NameKey;
    return false;
  }
  context.Name = name.asString();
  const Json::Value& codes = root[format->CodesKey];
  if (!codes.isObject())
  {
    error = std::string(format->CodesKey) + " is not an object";
    return false;
  }
  // Starts at the outermost key. If that list is missing the read still succeeds, giving a named
  // context without items.
  return ReadItems(codes, format->Levels, 0, context.Items, error);
}

/// Holds back the logic's ModifiedEvents while it lives and fires one for them at the end,
/// unless an outer holder is still holding them.
class OneModifiedEvent
{
public:
  // Remembers the previous setting before holding events back, which is what makes holders nest:
  // an inner one finds 1, puts back 1 and fires nothing.
  explicit OneModifiedEvent(vtkOrvexTerminologiesModuleLogic* logic)
    : Logic(logic)
    , WasDisabled(logic->GetDisableModifiedEvent())
  {
    logic->SetDisableModifiedEvent(1);
  }
  ~OneModifiedEvent()
  {
    // The setting is restored before the pending event is asked for. Just the outermost holder,
    // which found events enabled, goes on to fire it.
    this->Logic->SetDisableModifiedEvent(this->WasDisabled);
    if (!this->WasDisabled)
    {
      this->Logic->InvokePendingModifiedEvent();
    }
  }
  OneModifiedEvent(const OneModifiedEvent&) = delete;
  void operator=(const OneModifiedEvent&) = delete;

private:
  vtkOrvexTerminologiesModuleLogic* Logic;
  int WasDisabled;
};

//----------------------------------------------------------------------------
// Serialised entries

constexpr char FieldSeparator = '~';
// Separates the three parts within a code, while FieldSeparator separates the fields of the entry.
// Both are escaped inside names and codes, so splitting on them is unambiguous. Changing either
// also means changing its replacement in Escape().
constexpr char CodeSeparator = '^';

// Replaces the two separators and the percent sign itself, so that Unescape() gives back the
// original: "5%~a" becomes "5%25%7Ea". Without escaping '%', a text that really holds "%7E" would
// come back as "~".
std::string Escape(const std::string& text)
{
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text)
  {
    switch (c)
    {
      case '%':
        escaped += "%25";
        break;
      case FieldSeparator:
        escaped += "%7E";
        break;
      case CodeSeparator:
        escaped += "%5E";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

int HexDigit(char c)
{
  if (c >= '0' && c <= '9')
  {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f')
  {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F')
  {
    return c - 'A' + 10;
  }
  // Lies outside 0..15, so Unescape() can use a negative result as the mark of a bad digit.
  return -1;
}

// Decodes in a single pass, so characters it produces are not read again: "%257E" gives "%7E", not
// "~". On false the output holds the part decoded so far and should not be used.
bool Unescape(const std::string& text, std::string& unescaped)
{
  unescaped.clear();
  for (size_t i = 0; i < text.size(); ++i)
  {
    if (text[i] != '%')
    {
      unescaped += text[i];
      continue;
    }
    // The length test covers both digits, and the second is read just when the first was valid, so
    // a '%' close to the end is refused without reading past the text.
    const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
    if (low < 0)
    {
      return false;
    }
    // For "%7E" the digits are 7 and 14, and 7 * 16 + 14 = 126 is the code of '~'. Other byte
    // values written this way are decoded too, in either letter case.
    unescaped += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

// Keeps empty parts, which the fixed field counts depend on: "a~~b" gives "a", "" and "b", and an
// empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator)
{
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;)
  {
    const std::string::size_type end = text.find(separator, start);
    // After the last separator end is npos, so the count is far beyond the text and substr() cuts
    // it off at the end.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos)
    {
      return parts;
    }
    start = end + 1;
  }
}

std::string SerializeCode(const CodeIdentifier& id)
{
  // A wholly empty code becomes an empty field instead of "^^", and DeserializeCode reads that
  // back as an empty identifier.
  if (id.CodingSchemeDesignator.empty() && id.CodeValue.empty() && id.CodeMeaning.empty())
  {
    return std::string();
  }
  return Escape(id.CodingSchemeDesignator) + CodeSeparator + Escape(id.CodeValue) + CodeSeparator +
         Escape(id.CodeMeaning);
}

bool DeserializeCode(const std::string& field, CodeIdentifier& id)
{
  id = CodeIdentifier();
  if (field.empty())
  {
    return true;
  }
  const std::vector<std::string> parts = Split(field, CodeSeparator);
  // Needs exactly three parts, though any of them may be empty. On failure the identifier may be
  // partly filled, so callers must drop it.
  return parts.size() == 3 && Unescape(parts[0], id.CodingSchemeDesignator) &&
         Unescape(parts[1], id.CodeValue) && Unescape(parts[2], id.CodeMeaning);
}

std::string CodeLine(const char* label, const CodeIdentifier& id)
{
  // Gives no line at all for an unset code, so the lines can simply be joined. A set one reads
  // like "Type: Mass (SCT:12)" followed by a line break.
  if (id.CodingSchemeDesignator.empty() && id.CodeValue.empty() && id.CodeMeaning.empty())
  {
    return std::string();
  }
  return std::string(label) + ": " + id.CodeMeaning + " (" + id.CodingSchemeDesignator + ":" +
         id.CodeValue + ")\n";
}

std::string NameLine(const char* label, const char* name)
{
  // The pointer is tested before it is dereferenced, so an unset name and an empty one both add
  // nothing.
  return name && *name ? std::string(label) + ": " + name + "\n" : std::string();
}
} // namespace

//----------------------------------------------------------------------------
class vtkOrvexTerminologiesModuleLogic::vtkInternals
{
public:
  // Kept in the order of first loading, which is also the order in which names are listed.
  // Terminologies and anatomic contexts are separate lists, so one of each may share a name.
  std::vector<Context> Terminologies;
  std::vector<Context> AnatomicContexts;
  std::string UserContextsPath;

  /// Reads the file and adds its context (replacing one of the same name); the context's name,
  /// or "" after reporting through the logic.
  std::string Load(vtkOrvexTerminologiesModuleLogic* self, const std::string& filePath,
                   ContextKind expected);

  /// Loads every "*.json" of the folder in alphabetical order.
  void LoadFolder(vtkOrvexTerminologiesModuleLogic* self, const std::string& folder);
};

//----------------------------------------------------------------------------
std::string vtkOrvexTerminologiesModuleLogic::vtkInternals::Load(
  vtkOrvexTerminologiesModuleLogic* self, const std::string& filePath, ContextKind expected)
{
  Context context;
  ContextKind kind = ContextKind::Any;
  std::string error;
  if (!ReadContextFile(filePath, expected, kind, context, error))
  {
    // Reported on behalf of the logic object, because this class is not a VTK object itself.
    vtkErrorWithObjectMacro(self, "Cannot load context file '" << filePath << "': " << error);
    return std::string();
  }
  std::vector<Context>& contexts =
    kind == ContextKind::Terminology ? this->Terminologies : this->AnatomicContexts;
  // Copied before the context is moved into the list, since the moved-from name can no longer be
  // relied on. It is never empty here, which lets callers take "" as failure.
  const std::string name = context.Name;
  if (const Context* loaded = FindContext(contexts, name))
  {
    // The distance from the start of the vector gives the index, so a pointer to the third element
    // replaces contexts[2]. Replacing in place keeps the context's position in the listed names.
    contexts[loaded - contexts.data()] = std::move(context);
  }
  else
  {
    contexts.push_back(std::move(context));
  }
  // Does not signal a change; callers do that, so loading a folder need not raise an event for
  // each file.
  return name;
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogic::vtkInternals::LoadFolder(
  vtkOrvexTerminologiesModuleLogic* self, const std::string& folder)
{
  std::error_code code;
  std::vector<fs::path> files;
  // If the folder cannot be opened or the listing breaks off, code is set and the loop ends. The
  // files gathered up to that point are still loaded after the error is reported.
  for (fs::directory_iterator it(fs::u8path(folder), code), end; !code && it != end;
       it.increment(code))
  {
    // The extension is lowered first, so "A.JSON" is taken as well. Folders are skipped even if
    // their names end in ".json", and subfolders are not searched.
    if (it->is_regular_file(code) && Lower(it->path().extension().string()) == ".json")
    {
      files.push_back(it->path());
    }
  }
  if (code)
  {
    vtkErrorWithObjectMacro(self,
                            "Cannot list context folder '" << folder << "': " << code.message());
  }
  // Directory iteration has no defined order. Sorting makes the outcome repeatable when two files
  // carry the same context name: the later file in this order wins.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files)
  {
    // A file that fails is reported by Load() and the rest are still read, so one bad file does
    // not hide the others.
    this->Load(self, file.u8string(), ContextKind::Any);
  }
}

//----------------------------------------------------------------------------
vtkOrvexTerminologiesModuleLogic::vtkOrvexTerminologiesModuleLogic()
  : Internals(new vtkInternals)
{
}

//----------------------------------------------------------------------------
vtkOrvexTerminologiesModuleLogic::~vtkOrvexTerminologiesModuleLogic() = default;

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogic::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "UserContextsPath: " << this->Internals->UserContextsPath << "\n";
  os << indent << "Terminologies:\n";
  for (const Context& context : this->Internals->Terminologies)
  {
    os << indent.GetNextIndent() << context.Name << " (" << context.Items.size()
       << " categories)\n";
  }
  os << indent << "AnatomicContexts:\n";
  for (const Context& context : this->Internals->AnatomicContexts)
  {
    os << indent.GetNextIndent() << context.Name << " (" << context.Items.size() << " regions)\n";
  }
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogic::SetModuleShareDirectory(const std::string& directory)
{
  // Setting the current folder again neither rereads its files nor raises an event.
  if (directory == this->GetModuleShareDirectory())
  {
    return;
  }
  // The folder and what it brings make one change for observers.
  OneModifiedEvent once(this);
  if (!directory.empty())
  {
    std::error_code code;
    // A folder that does not exist leads to a warning, not a failure: the new directory is still
    // passed to the superclass below. Contexts loaded from an earlier folder stay loaded.
    if (fs::is_directory(fs::u8path(directory), code))
    {
      this->Internals->LoadFolder(this, directory);
    }
    else
    {
      vtkWarningMacro("No default contexts: the module share folder '" << directory
                                                                       << "' does not exist");
    }
  }
  // Runs while the holder above is alive, so a ModifiedEvent raised by the superclass joins the
  // single one fired when this method returns.
  this->Superclass::SetModuleShareDirectory(directory);
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogic::SetUserContextsPath(const char* path)
{
  // A null path counts as empty. Switching to an empty path forgets the folder but keeps the
  // contexts already loaded from it.
  const std::string folder = path ? path : "";
  if (folder == this->Internals->UserContextsPath)
  {
    return;
  }
  OneModifiedEvent once(this);
  this->Internals->UserContextsPath = folder;
  if (!folder.empty())
  {
    std::error_code code;
    // Makes missing parent folders as well. A folder that already exists is not an error, so its
    // files are then loaded in the same way.
    fs::create_directories(fs::u8path(folder), code);
    if (code)
    {
      vtkErrorMacro("Cannot create the user contexts folder '" << folder
                                                               << "': " << code.message());
    }
    else
    {
      this->Internals->LoadFolder(this, folder);
    }
  }
  // Called even if the folder could not be created, because the stored path has changed in any
  // case. The holder delays the event until the method returns.
  this->Modified();
}

//----------------------------------------------------------------------------
const char* vtkOrvexTerminologiesModuleLogic::GetUserContextsPath()
{
  // The pointer goes into the stored string and is valid until the path is next changed or the
  // logic is destroyed. An unset path gives "", not null.
  return this->Internals->UserContextsPath.c_str();
}

//----------------------------------------------------------------------------
std::string vtkOrvexTerminologiesModuleLogic::LoadTerminologyFromFile(const std::string& filePath)
{
  // Asking for this kind makes ReadContextFile refuse an anatomic file with an error that names
  // both kinds, and nothing is added.
  const std::string name = this->Internals->Load(this, filePath, ContextKind::Terminology);
  if (!name.empty())
  {
    // Observers are told just when a context was really added or replaced. After a failure the
    // lists are as they were.
    this->Modified();
  }
  return name;
}

//----------------------------------------------------------------------------
std::string vtkOrvexTerminologiesModuleLogic::LoadAnatomicContextFromFile(
  const std::string& filePath)
{
  const std::string name = this->Internals->Load(this, filePath, ContextKind::Anatomic);
  if (!name.empty())
  {
    this->Modified();
  }
  return name;
}

//----------------------------------------------------------------------------
bool vtkOrvexTerminologiesModuleLogic::LoadContextFromFile(const std::string& filePath)
{
  // Accepts both formats, with the file's contents deciding which list it joins. The caller learns
  // whether it worked but not the name or the kind.
  if (this->Internals->Load(this, filePath, ContextKind::Any).empty())
  {
    return false;
  }
  this->Modified();
  return true;
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogic::GetLoadedTerminologyNames(std::vector<std::string>& names)
{
  Names(this->Internals->Terminologies, names);
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogic::GetLoadedTerminologyNames(vtkStringArray* names)
{
  Names(this->Internals->Terminologies, names);
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogic::GetLoadedAnatomicContextNames(
  std::vector<std::string>& names)
{
  Names(this->Internals->AnatomicContexts, names);
}

//----------------------------------------------------------------------------
void vtkOrvexTerminologiesModuleLogic::GetLoadedAnatomicContextNames(vtkStringArray* names)
{
  Names(this->Internals->AnatomicContexts, names);
}

//----------------------------------------------------------------------------
bool vtkOrvexTerminologiesModuleLogic::FindCategoriesInTerminology(
  const std::string& terminologyName, std::vector<CodeIdentifier>& categories,
  const std::string& search)
{
  return List(TopItems(this->Internals->Terminologies, terminologyName), search, categories);
}

//----------------------------------------------------------------------------
bool vtkOrvexTerminologiesModuleLogic::FindTypesInTerminologyCategory(
  const std::string& terminologyName, const CodeIdentifier& categoryId,
  std::vector<CodeIdentifier>& types, const std::string& search)
{
  // An unknown terminology or category gives false, whereas a known category without types gives
  // true. The list is empty in both cases.
  return List(Children(FindPath(this->Internals->Terminologies, terminologyName, { &categoryId })),
              search, types);
}

//----------------------------------------------------------------------------
bool vtkOrvexTerminologiesModuleLogic::FindRegionsInAnatomicContext(
  const std::string& anatomicContextName, std::vector<CodeIdentifier>& regions,
  const std::string& search)
{
  return List(TopItems(this->Internals->AnatomicContexts, anatomicContextName), search, regions);
}

//----------------------------------------------------------------------------
bool vtkOrvexTerminologiesModuleLogic::GetTypeModifiersInTerminologyType(
  const std::string& terminologyName, const CodeIdentifier& categoryId,
  const CodeIdentifier& typeId, std::vector<CodeIdentifier>& modifiers)
{
  // The empty search text switches filtering off, so the type's modifiers are all listed, in file
  // order.
  return List(
    Children(FindPath(this->Internals->Terminologies, terminologyName, { &categoryId, &typeId })),
    std::string(), modifiers);
}

//----------------------------------------------------------------------------
bool vtkOrvexTerminologiesModuleLogic::GetRegionModifiersInAnatomicRegion(
  const std::string& anatomicContextName, const CodeIdentifier& regionId,
  std::vector<CodeIdentifier>& modifiers)
{
  return List(
    Children(FindPath(this->Internals->AnatomicContexts, anatomicContextName, { &regionId })),
    std::string(), modifiers);
}

//----------------------------------------------------------------------------
bool vtkOrvexTerminologiesModuleLogic::GetCategoryInTerminology(
  const std::string& terminologyName, const CodeIdentifier& categoryId,
  vtkOrvexTerminologyCategory* category)
{
  return Fill(FindPath(this->Internals->Terminologies, terminologyName, { &categoryId }), category);
}

//----------------------------------------------------------------------------
bool vtkOrvexTerminologiesModuleLogic::GetTypeInTerminologyCategory(
  const std::string& terminologyName, const CodeIdentifier& categoryId,
  const CodeIdentifier& typeId, vtkOrvexTerminologyType* type)
{
  return Fill(FindPath(this->Internals->Terminologies, terminologyName, { &categoryId, &typeId }),
              type);
}

//----------------------------------------------------------------------------
bool vtkOrvexTerminologiesModuleLogic::GetTypeModifierInTerminologyType(
  const std::string& terminologyName, const CodeIdentifier& categoryId,
  const CodeIdentifier& typeId, const CodeIdentifier& modifierId, vtkOrvexTerminologyType* modifier)
{
  // The modifier is looked for under this category and type alone, so the same code under another
  // type is not found here.
  return Fill(FindPath(this->Internals->Terminologies, terminologyName,
                       { &categoryId, &typeId, &modifierId }),
              modifier);
}

//----------------------------------------------------------------------------
bool vtkOrvexTerminologiesModuleLogic::GetRegionInAnatomicContext(
  const std::string& anatomicContextName, const CodeIdentifier& regionId,
  vtkOrvexTerminologyType* region)
{
  return Fill(FindPath(this->Internals->AnatomicContexts, anatomicContextName, { &regionId }),
              region);
}

//----------------------------------------------------------------------------
bool vtkOrvexTerminologiesModuleLogic::GetRegionModifierInAnatomicRegion(
  const std::string& anatomicContextName, const CodeIdentifier& regionId,
  const CodeIdentifier& modifierId, vtkOrvexTerminologyType* modifier)
{
  return Fill(
    FindPath(this->Internals->AnatomicContexts, anatomicContextName, { &regionId, &modifierId }),
    modifier);
}

//----------------------------------------------------------------------------
vtkOrvexTerminologiesModuleLogic::CodeIdentifier
vtkOrvexTerminologiesModuleLogic::CodeIdentifierFromTerminologyCategory(
  vtkOrvexTerminologyCategory* category)
{
  return CodeOf(category);
}

//----------------------------------------------------------------------------
vtkOrvexTerminologiesModuleLogic::CodeIdentifier
vtkOrvexTerminologiesModuleLogic::CodeIdentifierFromTerminologyType(vtkOrvexTerminologyType* type)
{
  return CodeOf(type);
}

//----------------------------------------------------------------------------
std::string vtkOrvexTerminologiesModuleLogic::SerializeTerminologyEntry(
  vtkOrvexTerminologyEntry* entry)
{
  // An empty entry becomes empty text rather than a row of separators, and
  // DeserializeTerminologyEntry accepts that as an empty entry.
  if (!entry || entry->IsEmpty())
  {
    return std::string();
  }
  // The order is the text format: DeserializeTerminologyEntry reads the fields by position, so
  // both must change together. Unset parts still take up a field. Terminology "T" with just the
  // category (SCT, 1, Tissue) gives "T~SCT^1^Tissue~~~~~".
  const std::string fields[] = { Escape(Text(entry->GetTerminologyContextName())),
                                 SerializeCode(CodeOf(entry->GetCategoryObject())),
                                 SerializeCode(CodeOf(entry->GetTypeObject())),
                                 SerializeCode(CodeOf(entry->GetTypeModifierObject())),
                                 Escape(Text(entry->GetAnatomicContextName())),
                                 SerializeCode(CodeOf(entry->GetAnatomicRegionObject())),
                                 SerializeCode(CodeOf(entry->GetAnatomicRegionModifierObject())) };
  std::string text = fields[0];
  for (size_t i = 1; i < std::size(fields); ++i)
  {
    text += FieldSeparator + fields[i];
  }
  return text;
}

//----------------------------------------------------------------------------
bool vtkOrvexTerminologiesModuleLogic::DeserializeTerminologyEntry(
  const std::string& serializedEntry, vtkOrvexTerminologyEntry* entry)
{
  if (!entry)
  {
    vtkErrorMacro("DeserializeTerminologyEntry: no entry to fill");
    return false;
  }
  // Done before parsing, so the entry's former contents are gone even if the text turns out to be
  // malformed.
  entry->Initialize();
  if (serializedEntry.empty())
  {
    return true;
  }
  const std::vector<std::string> fields = Split(serializedEntry, FieldSeparator);
  std::string terminologyName;
  std::string anatomicContextName;
  CodeIdentifier ids[5];
  // The whole text is decoded into local values before the entry is filled, so a fault in the last
  // field cannot leave an entry with some parts set. Seven fields are required, even if most are
  // empty.
  if (fields.size() != 7 || !Unescape(fields[0], terminologyName) ||
      !DeserializeCode(fields[1], ids[0]) || !DeserializeCode(fields[2], ids[1]) ||
      !DeserializeCode(fields[3], ids[2]) || !Unescape(fields[4], anatomicContextName) ||
      !DeserializeCode(fields[5], ids[3]) || !DeserializeCode(fields[6], ids[4]))
  {
    vtkWarningMacro("DeserializeTerminologyEntry: not a terminology entry: '" << serializedEntry
                                                                              << "'");
    return false;
  }
  const CodeIdentifier& categoryId = ids[0];
  const CodeIdentifier& typeId = ids[1];
  const CodeIdentifier& typeModifierId = ids[2];
  const CodeIdentifier& regionId = ids[3];
  const CodeIdentifier& regionModifierId = ids[4];

  // What a loaded context knows is taken from it, the rest from the text.
  entry->SetTerminologyContextName(TextOrNull(terminologyName));
  // The lookup fills the category from the loaded context, including its anatomy flag and the
  // context's own wording of the meaning. If the context or code is unknown, the codes from the
  // text are used instead.
  if (!this->GetCategoryInTerminology(terminologyName, categoryId, entry->GetCategoryObject()))
  {
    SetCode(entry->GetCategoryObject(), categoryId);
  }
  if (!this->GetTypeInTerminologyCategory(terminologyName, categoryId, typeId,
                                          entry->GetTypeObject()))
  {
    SetCode(entry->GetTypeObject(), typeId);
  }
  // The whole path has to be known: if the category or the type is not found, the modifier falls
  // back to the text as well. An unset modifier takes the same route, and SetCode() leaves its
  // parts unset.
  if (!this->GetTypeModifierInTerminologyType(terminologyName, categoryId, typeId, typeModifierId,
                                              entry->GetTypeModifierObject()))
  {
    SetCode(entry->GetTypeModifierObject(), typeModifierId);
  }
  entry->SetAnatomicContextName(TextOrNull(anatomicContextName));
  // Looked up in the anatomic contexts, independently of the terminology, so one half of an entry
  // can come from a loaded context while the other comes from the text.
  if (!this->GetRegionInAnatomicContext(anatomicContextName, regionId,
                                        entry->GetAnatomicRegionObject()))
  {
    SetCode(entry->GetAnatomicRegionObject(), regionId);
  }
  if (!this->GetRegionModifierInAnatomicRegion(anatomicContextName, regionId, regionModifierId,
                                               entry->GetAnatomicRegionModifierObject()))
  {
    SetCode(entry->GetAnatomicRegionModifierObject(), regionModifierId);
  }
  // Success means the text was well formed. It does not tell whether the contexts or codes were
  // found.
  return true;
}

//----------------------------------------------------------------------------
std::string vtkOrvexTerminologiesModuleLogic::GetInfoStringFromTerminologyEntry(
  vtkOrvexTerminologyEntry* entry)
{
  // Also guards the end of the method, since pop_back() needs a string with at least one
  // character.
  if (!entry || entry->IsEmpty())
  {
    return std::string();
  }
  // Parts that are not set add no line, so the result holds just what the entry has, with the
  // terminology part before the anatomic one.
  std::string info =
    NameLine("Terminology context", entry->GetTerminologyContextName()) +
    CodeLine("Category", CodeOf(entry->GetCategoryObject())) +
    CodeLine("Type", CodeOf(entry->GetTypeObject())) +
    CodeLine("Modifier", CodeOf(entry->GetTypeModifierObject())) +
    NameLine("Anatomic context", entry->GetAnatomicContextName()) +
    CodeLine("Anatomic region", CodeOf(entry->GetAnatomicRegionObject())) +
    CodeLine("Anatomic region modifier", CodeOf(entry->GetAnatomicRegionModifierObject()));
  info.pop_back(); // the last line's break
  return info;
}
