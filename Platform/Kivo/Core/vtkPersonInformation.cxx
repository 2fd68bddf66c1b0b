/*
 * Keeps six text fields about a person and converts them to and from a single
 * "key:value;key:value" string. The single setters go through SetField, while SetFromString parses
 * and checks everything before it touches a member. Both ways signal Modified only for a real
 * change, and both apply the same email check. The order of FieldNames ties the string form to the
 * members, so the arrays in GetAsString and SetFromString must list them in that same order.
 */
#include "vtkPersonInformation.h"

#include "vtkObjectFactory.h"

#include <cctype>
#include <cstring>
#include <map>

vtkStandardNewMacro(vtkPersonInformation);

vtkPersonInformation::vtkPersonInformation() = default;

vtkPersonInformation::~vtkPersonInformation() = default;

//----------------------------------------------------------------------------
void vtkPersonInformation::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Name: " << this->Name << "\n";
  os << indent << "Login: " << this->Login << "\n";
  os << indent << "Email: " << this->Email << "\n";
  os << indent << "Organization: " << this->Organization << "\n";
  os << indent << "OrganizationRole: " << this->OrganizationRole << "\n";
  os << indent << "ProcedureRole: " << this->ProcedureRole << "\n";
}

//----------------------------------------------------------------------------
void vtkPersonInformation::SetField(std::string& field, const char* value)
{
  // Null is stored as empty text, so the two cannot be told apart afterwards.
  std::string text = value ? value : "";
  if (field == text)
  {
    return;
  }
  field = text;
  this->Modified();
}

void vtkPersonInformation::SetName(const char* name)
{
  this->SetField(this->Name, name);
}

void vtkPersonInformation::SetLogin(const char* login)
{
  this->SetField(this->Login, login);
}

void vtkPersonInformation::SetOrganization(const char* organization)
{
  this->SetField(this->Organization, organization);
}

void vtkPersonInformation::SetOrganizationRole(const char* role)
{
  this->SetField(this->OrganizationRole, role);
}

void vtkPersonInformation::SetProcedureRole(const char* role)
{
  this->SetField(this->ProcedureRole, role);
}

//----------------------------------------------------------------------------
bool vtkPersonInformation::IsEmailValid(const char* email)
{
  // No email at all is acceptable, which lets SetEmail clear the field.
  if (!email || !*email)
  {
    return true;
  }
  std::string text = email;
  for (unsigned char c : text)
  {
    if (std::isspace(c) || std::iscntrl(c))
    {
      return false;
    }
  }
  size_t at = text.find('@');
  // Exactly one '@' is allowed, and it needs at least one character before it.
  if (at == std::string::npos || at == 0 || text.find('@', at + 1) != std::string::npos)
  {
    return false;
  }
  // The domain needs a dot that is neither its first nor its last character.
  std::string domain = text.substr(at + 1);
  // The shortest domain that passes has three characters: in "b.c" the dot is at 1, below the last
  // index 2. Searching from 1 skips a leading dot, so ".com" finds none.
  size_t dot = domain.size() > 2 ? domain.find('.', 1) : std::string::npos;
  return dot != std::string::npos && dot < domain.size() - 1;
}

bool vtkPersonInformation::SetEmail(const char* email)
{
  if (!IsEmailValid(email))
  {
    return false;
  }
  this->SetField(this->Email, email);
  return true;
}

//----------------------------------------------------------------------------
namespace
{
const char* const FieldNames[] = {
  "Name", "Login", "Email", "Organization", "OrganizationRole", "ProcedureRole"
};

// Escapes just the two separators and '%' itself, so "a;b" becomes "a%3Bb"; other bytes stay as
// they are.
std::string Encode(const std::string& value)
{
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value)
  {
    if (c == '%' || c == ':' || c == ';')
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

// Stricter than the decoder for XML attributes: a '%' without two hex digits makes it return
// false. The value may then be partly filled and must be discarded.
bool Decode(const std::string& text, std::string& value)
{
  value.clear();
  for (size_t i = 0; i < text.size(); ++i)
  {
    if (text[i] != '%')
    {
      value += text[i];
      continue;
    }
    if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
    {
      return false;
    }
    // The digit checks above keep stoi from throwing and from accepting a sign or a space as part
    // of the number.
    value += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
    i += 2;
  }
  return true;
}
} // namespace

std::string vtkPersonInformation::GetAsString()
{
  const std::string* values[] = {
    &this->Name,         &this->Login, &this->Email, &this->Organization, &this->OrganizationRole,
    &this->ProcedureRole
  };
  std::string text;
  for (size_t i = 0; i < 6; ++i)
  {
    // Empty fields are written too, as in "Name:;Login:ab;Email:", so all six keys are present in
    // the result.
    text += (i ? ";" : "") + std::string(FieldNames[i]) + ":" + Encode(*values[i]);
  }
  return text;
}

bool vtkPersonInformation::SetFromString(const std::string& text)
{
  std::map<std::string, std::string> parsed;
  size_t start = 0;
  // A trailing ';' leaves start equal to the size, which yields one more, empty item that fails
  // for lack of a ':'. Empty text skips the loop and so clears all fields.
  while (!text.empty() && start <= text.size())
  {
    size_t end = text.find(';', start);
    std::string item =
      text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t colon = item.find(':');
    if (colon == std::string::npos)
    {
      return false;
    }
    std::string key = item.substr(0, colon);
    std::string value;
    bool known = false;
    for (const char* name : FieldNames)
    {
      known = known || key == name;
    }
    // Unknown keys, repeated keys and malformed escapes reject the whole string while the members
    // are still unchanged.
    if (!known || parsed.count(key) || !Decode(item.substr(colon + 1), value))
    {
      return false;
    }
    parsed[key] = value;
    if (end == std::string::npos)
    {
      break;
    }
    start = end + 1;
  }
  // The fields are assigned below without SetEmail, so its check has to be made here. A missing
  // key yields an empty string, which is valid.
  if (!IsEmailValid(parsed["Email"].c_str()))
  {
    return false;
  }
  std::string* fields[] = {
    &this->Name,         &this->Login, &this->Email, &this->Organization, &this->OrganizationRole,
    &this->ProcedureRole
  };
  bool changed = false;
  for (size_t i = 0; i < 6; ++i)
  {
    // Indexing the map creates an empty value for an absent key, so fields the string does not
    // mention are reset, not kept.
    std::string& value = parsed[FieldNames[i]];
    if (*fields[i] != value)
    {
      *fields[i] = value;
      changed = true;
    }
  }
  // One Modified covers all changed fields, so observers do not see a half-updated person.
  if (changed)
  {
    this->Modified();
  }
  return true;
}
