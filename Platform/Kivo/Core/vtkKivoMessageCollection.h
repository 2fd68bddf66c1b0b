/**
 * @class vtkKivoMessageCollection
 * @brief Ordered list of user messages (type and text) collected while loading, saving or
 * restoring.
 *
 * Types are VTK event ids: vtkCommand::ErrorEvent is an error, vtkCommand::WarningEvent a
 * warning, anything else information; a separator is type 0 with empty text. While an object
 * is observed, its ErrorEvent and WarningEvent texts are appended. Fires ModifiedEvent when
 * the list changes.
 */

#ifndef vtkKivoMessageCollection_h
#define vtkKivoMessageCollection_h

#include "KivoCoreModule.h" // For export macro
#include "vtkObject.h"

#include <memory> // For std::unique_ptr
#include <string> // For std::string

class KIVOCORE_EXPORT vtkKivoMessageCollection : public vtkObject
{
public:
  static vtkKivoMessageCollection* New();
  vtkTypeMacro(vtkKivoMessageCollection, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  int GetNumberOfMessages();
  int GetNumberOfMessagesOfType(unsigned long type);
  unsigned long GetNthMessageType(int index);
  std::string GetNthMessageText(int index);

  void AddMessage(unsigned long type, const std::string& text);
  /// Appends copies of the source's messages, each text prefixed (separators stay separators).
  void AddMessages(vtkKivoMessageCollection* source, const std::string& prefix = "");
  /// Appends a separator unless the list is empty or already ends with one.
  void AddSeparator();
  void ClearMessages();

  /// One line per message ("Error: " and "Warning: " before errors and warnings); a separator
  /// gives an empty line. Sets the flags when given.
  VTK_WRAPEXCLUDE std::string GetAllMessagesAsString(bool* errorFound = nullptr,
                                                     bool* warningFound = nullptr);
  /// The same text, for wrapped languages.
  std::string GetAllMessagesAsText();

  ///@{
  void AddObservedObject(vtkObject* object);
  void RemoveObservedObject(vtkObject* object);
  void RemoveAllObservedObjects();
  ///@}

protected:
  vtkKivoMessageCollection();
  ~vtkKivoMessageCollection() override;

private:
  vtkKivoMessageCollection(const vtkKivoMessageCollection&) = delete;
  void operator=(const vtkKivoMessageCollection&) = delete;

  static void OnObservedMessage(vtkObject* caller, unsigned long event, void* clientData,
                                void* callData);

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
