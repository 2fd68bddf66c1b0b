/**
 * @class vtkPersonInformation
 * @brief The user's record: name, login, e-mail, organisation and roles.
 *
 * SetEmail accepts an empty text or an address shaped "local@domain" (exactly one "@", a
 * non-empty local part, a domain holding a dot that is neither its first nor its last
 * character, no white space) and refuses anything else, keeping the old value. The string form
 * "Name:...;Login:...;Email:...;Organization:...;OrganizationRole:...;ProcedureRole:..."
 * (":", ";" and "%" percent-encoded in values) round-trips all six fields. A call that changes
 * at least one field fires ModifiedEvent once; other calls fire nothing. All fields start
 * empty.
 */

#ifndef vtkPersonInformation_h
#define vtkPersonInformation_h

#include "KivoCoreModule.h" // For export macro
#include "vtkObject.h"

#include <string> // For std::string

class KIVOCORE_EXPORT vtkPersonInformation : public vtkObject
{
public:
  static vtkPersonInformation* New();
  vtkTypeMacro(vtkPersonInformation, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  const char* GetName() { return this->Name.c_str(); }
  void SetName(const char* name);
  const char* GetLogin() { return this->Login.c_str(); }
  void SetLogin(const char* login);
  const char* GetOrganization() { return this->Organization.c_str(); }
  void SetOrganization(const char* organization);
  const char* GetOrganizationRole() { return this->OrganizationRole.c_str(); }
  void SetOrganizationRole(const char* role);
  const char* GetProcedureRole() { return this->ProcedureRole.c_str(); }
  void SetProcedureRole(const char* role);
  ///@}

  ///@{
  /// False (and the address kept) for an address of the wrong shape.
  const char* GetEmail() { return this->Email.c_str(); }
  bool SetEmail(const char* email);
  /// Whether the text is an acceptable address (empty counts as acceptable).
  static bool IsEmailValid(const char* email);
  ///@}

  ///@{
  /// The string form of all fields. SetFromString returns false and changes nothing for a
  /// text it cannot parse (or whose address is refused); missing fields become empty.
  std::string GetAsString();
  bool SetFromString(const std::string& text);
  ///@}

protected:
  vtkPersonInformation();
  ~vtkPersonInformation() override;

  /// Stores the value; fires ModifiedEvent when it changed.
  void SetField(std::string& field, const char* value);

  std::string Name;
  std::string Login;
  std::string Email;
  std::string Organization;
  std::string OrganizationRole;
  std::string ProcedureRole;

private:
  vtkPersonInformation(const vtkPersonInformation&) = delete;
  void operator=(const vtkPersonInformation&) = delete;
};

#endif
