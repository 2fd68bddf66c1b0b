/**
 * @class vtkOrvexTerminologiesModuleLogic
 * @brief Logic of the Terminologies module: the loaded terminology contexts (categories, their
 * types and type modifiers) and anatomic contexts (regions and region modifiers), searched and
 * looked up by code, and terminology entries turned into one line of text and back.
 *
 * Contexts come from UTF-8 JSON files: those of the module share folder when the module sets
 * it, those of the user contexts folder when that is set, and any file loaded on request. Each
 * list keeps load order; a context loaded under a name already present replaces it in place.
 * Every change of content fires one ModifiedEvent; look-ups and failed loads fire none.
 *
 * Items are matched by coding scheme designator and code value; the code meaning is ignored.
 * Searches match the code meaning or display label, ignoring ASCII case; an empty search
 * matches everything.
 */

#ifndef vtkOrvexTerminologiesModuleLogic_h
#define vtkOrvexTerminologiesModuleLogic_h

#include "vtkOrvexModuleLogic.h"
#include "vtkOrvexTerminologiesModuleLogicModule.h" // For export macro

#include <memory>  // For std::unique_ptr
#include <string>  // For std::string
#include <utility> // For std::move
#include <vector>  // For std::vector

class vtkOrvexTerminologyCategory;
class vtkOrvexTerminologyEntry;
class vtkOrvexTerminologyType;
class vtkStringArray;

class VTKORVEXTERMINOLOGIESMODULELOGIC_EXPORT vtkOrvexTerminologiesModuleLogic
  : public vtkOrvexModuleLogic
{
public:
  static vtkOrvexTerminologiesModuleLogic* New();
  vtkTypeMacro(vtkOrvexTerminologiesModuleLogic, vtkOrvexModuleLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The code triple that names an item in look-ups (UTF-8).
  struct VTK_WRAPEXCLUDE CodeIdentifier
  {
    CodeIdentifier(std::string codingSchemeDesignator = std::string(),
                   std::string codeValue = std::string(), std::string codeMeaning = std::string())
      : CodingSchemeDesignator(std::move(codingSchemeDesignator))
      , CodeValue(std::move(codeValue))
      , CodeMeaning(std::move(codeMeaning))
    {
    }
    std::string CodingSchemeDesignator;
    std::string CodeValue;
    std::string CodeMeaning;
  };

  /// Also loads every "*.json" context file of the folder, in alphabetical order; one
  /// ModifiedEvent for the whole change.
  void SetModuleShareDirectory(const std::string& directory) override;

  ///@{
  /// Folder of the contexts the user loaded (UTF-8, empty by default). Setting another folder
  /// creates it when missing and loads every "*.json" context file in it, in alphabetical
  /// order; a file that does not load is reported and the others still load.
  void SetUserContextsPath(const char* path);
  const char* GetUserContextsPath();
  ///@}

  ///@{
  /// Loads a context file (UTF-8 path). The result is the name of the loaded context, or ""
  /// with a VTK error when the file cannot be read, is malformed or holds the other kind of
  /// context; then nothing changes.
  std::string LoadTerminologyFromFile(const std::string& filePath);
  std::string LoadAnatomicContextFromFile(const std::string& filePath);
  ///@}

  /// Loads a terminology or an anatomic context file, as its content says; true on success.
  bool LoadContextFromFile(const std::string& filePath);

  ///@{
  /// Names of the loaded contexts in load order.
  VTK_WRAPEXCLUDE void GetLoadedTerminologyNames(std::vector<std::string>& names);
  void GetLoadedTerminologyNames(vtkStringArray* names);
  VTK_WRAPEXCLUDE void GetLoadedAnatomicContextNames(std::vector<std::string>& names);
  void GetLoadedAnatomicContextNames(vtkStringArray* names);
  ///@}

  ///@{
  /// Items of a context matching the search text, in file order. False, with an empty list,
  /// when the context or the parent item is not loaded.
  VTK_WRAPEXCLUDE bool FindCategoriesInTerminology(const std::string& terminologyName,
                                                   std::vector<CodeIdentifier>& categories,
                                                   const std::string& search);
  VTK_WRAPEXCLUDE bool FindTypesInTerminologyCategory(const std::string& terminologyName,
                                                      const CodeIdentifier& categoryId,
                                                      std::vector<CodeIdentifier>& types,
                                                      const std::string& search);
  VTK_WRAPEXCLUDE bool FindRegionsInAnatomicContext(const std::string& anatomicContextName,
                                                    std::vector<CodeIdentifier>& regions,
                                                    const std::string& search);
  ///@}

  ///@{
  /// Modifiers of a type or region in file order. False, with an empty list, when the item is
  /// not loaded.
  VTK_WRAPEXCLUDE bool GetTypeModifiersInTerminologyType(const std::string& terminologyName,
                                                         const CodeIdentifier& categoryId,
                                                         const CodeIdentifier& typeId,
                                                         std::vector<CodeIdentifier>& modifiers);
  VTK_WRAPEXCLUDE bool GetRegionModifiersInAnatomicRegion(const std::string& anatomicContextName,
                                                          const CodeIdentifier& regionId,
                                                          std::vector<CodeIdentifier>& modifiers);
  ///@}

  ///@{
  /// Fills the caller's object with every field of the item; false, leaving the object as it
  /// was, when the item is not loaded or the object is null.
  VTK_WRAPEXCLUDE bool GetCategoryInTerminology(const std::string& terminologyName,
                                                const CodeIdentifier& categoryId,
                                                vtkOrvexTerminologyCategory* category);
  VTK_WRAPEXCLUDE bool GetTypeInTerminologyCategory(const std::string& terminologyName,
                                                    const CodeIdentifier& categoryId,
                                                    const CodeIdentifier& typeId,
                                                    vtkOrvexTerminologyType* type);
  VTK_WRAPEXCLUDE bool GetTypeModifierInTerminologyType(const std::string& terminologyName,
                                                        const CodeIdentifier& categoryId,
                                                        const CodeIdentifier& typeId,
                                                        const CodeIdentifier& modifierId,
                                                        vtkOrvexTerminologyType* modifier);
  VTK_WRAPEXCLUDE bool GetRegionInAnatomicContext(const std::string& anatomicContextName,
                                                  const CodeIdentifier& regionId,
                                                  vtkOrvexTerminologyType* region);
  VTK_WRAPEXCLUDE bool GetRegionModifierInAnatomicRegion(const std::string& anatomicContextName,
                                                         const CodeIdentifier& regionId,
                                                         const CodeIdentifier& modifierId,
                                                         vtkOrvexTerminologyType* modifier);
  ///@}

  ///@{
  /// The code triple of an object; empty strings for a null object or unset fields.
  VTK_WRAPEXCLUDE static CodeIdentifier CodeIdentifierFromTerminologyCategory(
    vtkOrvexTerminologyCategory* category);
  VTK_WRAPEXCLUDE static CodeIdentifier CodeIdentifierFromTerminologyType(
    vtkOrvexTerminologyType* type);
  ///@}

  /// One line of text holding every name and code of the entry: seven fields joined by "~"
  /// (terminology context, category, type, type modifier, anatomic context, region, region
  /// modifier), each code "designator^value^meaning" or empty when unset, with "~", "^" and
  /// "%" inside values written as "%7E", "%5E" and "%25". "" for a null or empty entry.
  static std::string SerializeTerminologyEntry(vtkOrvexTerminologyEntry* entry);

  /// Fills the entry from a line of SerializeTerminologyEntry. Items found in a loaded context
  /// are filled completely (colour, display label, flags), others from the text alone. An
  /// empty text gives an empty entry and true; malformed text an empty entry and false.
  bool DeserializeTerminologyEntry(const std::string& serializedEntry,
                                   vtkOrvexTerminologyEntry* entry);

  /// Lines "Terminology context: ...", "Category: meaning (designator:value)", "Type: ...",
  /// "Modifier: ...", "Anatomic context: ...", "Anatomic region: ...", "Anatomic region
  /// modifier: ..." for the parts the entry has; "" for a null or empty entry.
  static std::string GetInfoStringFromTerminologyEntry(vtkOrvexTerminologyEntry* entry);

protected:
  vtkOrvexTerminologiesModuleLogic();
  ~vtkOrvexTerminologiesModuleLogic() override;

private:
  vtkOrvexTerminologiesModuleLogic(const vtkOrvexTerminologiesModuleLogic&) = delete;
  void operator=(const vtkOrvexTerminologiesModuleLogic&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
