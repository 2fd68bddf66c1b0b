/**
 * @class vtkKivoStorageNode
 * @brief Hidden node that reads a node's data from files and writes it to files.
 *
 * Subclasses implement CanReadInReferenceNode, ReadDataInternal, WriteDataInternal and the
 * supported file types. ReadData and WriteData check the arguments, report failures (in the
 * user messages and with vtkErrorMacro), create missing folders before writing and record the
 * time of a successful read or write on the data node. Relative file names are resolved
 * against the scene's root directory and are written to the scene file relative to it when
 * they lie inside it; the scene makes them absolute when it reads them and before its root
 * directory changes. Defaults: compression on, hidden from editors.
 */

#ifndef vtkKivoStorageNode_h
#define vtkKivoStorageNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoNode.h"

#include <string> // For std::string
#include <vector> // For std::vector

class vtkKivoMessageCollection;
class vtkStringArray;

class KIVOCORE_EXPORT vtkKivoStorageNode : public vtkKivoNode
{
public:
  vtkTypeMacro(vtkKivoStorageNode, vtkKivoNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// Main file name (absolute, or relative to the scene's root directory).
  vtkSetStringMacro(FileName);
  vtkGetStringMacro(FileName);
  ///@}

  ///@{
  /// Additional files (for example the other files of a series).
  void AddFileName(const char* fileName);
  int GetNumberOfFileNames();
  const char* GetNthFileName(int n);
  void ResetFileNameList();
  ///@}

  /// The absolute path of the main file.
  std::string GetFullNameFromFileName();
  /// The absolute path of the nth additional file.
  std::string GetFullNameFromNthFileName(int n);
  /// Makes the relative file names absolute, resolved against the given folder, so that they
  /// keep naming the same files whatever the scene's root directory becomes.
  void MakeFileNamesAbsolute(const char* baseDirectory);

  ///@{
  vtkSetStringMacro(URI);
  vtkGetStringMacro(URI);
  ///@}

  ///@{
  /// One of the supported write file types; when empty the file name's extension decides.
  vtkSetStringMacro(WriteFileFormat);
  vtkGetStringMacro(WriteFileFormat);
  ///@}

  ///@{
  vtkGetMacro(UseCompression, int);
  vtkSetMacro(UseCompression, int);
  vtkBooleanMacro(UseCompression, int);
  std::string GetCompressionParameter() { return this->CompressionParameter; }
  void SetCompressionParameter(const std::string& parameter);
  ///@}

  struct CompressionPreset
  {
    std::string CompressionParameter;
    std::string DisplayName;
  };
  /// Compression presets in display order; empty when the class has none.
  VTK_WRAPEXCLUDE const std::vector<CompressionPreset>& GetCompressionPresets();

  /// Reads the file into the node: 1 on success, 0 with an error message.
  virtual int ReadData(vtkKivoNode* refNode, bool temporaryFile = false);
  /// Writes the node's data to the file: 1 on success, 0 with an error message.
  virtual int WriteData(vtkKivoNode* refNode);

  /// Whether this storage class serves the node's class.
  virtual bool CanReadInReferenceNode(vtkKivoNode* refNode);

  ///@{
  /// File format strings "Description (.ext)" in preference order.
  vtkStringArray* GetSupportedReadFileTypes();
  vtkStringArray* GetSupportedWriteFileTypes();
  ///@}

  /// Extension without dot; may be empty.
  vtkGetStringMacro(DefaultWriteFileExtension);

  /// The longest supported extension (with dot) that the file name ends with, compared
  /// without case; else "." + the default write extension; "" when there is none. A null file
  /// name means the node's own. Classes whose callers test names with it may answer "" for
  /// every name they do not support.
  virtual std::string GetSupportedFileExtension(const char* fileName = nullptr,
                                                bool includeReadable = true,
                                                bool includeWriteable = true);
  /// The file name without its supported extension.
  std::string GetFileNameWithoutExtension(const char* fileName = nullptr);
  /// Last extension, lower-cased, with dot; "" when there is none.
  static std::string GetLowercaseExtensionFromFileName(const std::string& fileName);

  /// Bytes of UTF-8 a data file name stem made from a node name is cut to: with an extension
  /// and a number that keeps it unique, every common file system takes the name.
  static constexpr size_t MaximumFileStemBytes = 120;
  /// A data file name stem made from a node name (UTF-8): characters of any script kept, ASCII
  /// other than letters, digits and " -_.()$!~#'%^{}" (separators, wildcards, controls)
  /// replaced by "_", invisible format and control characters and bytes that are no UTF-8
  /// left out, leading dots and blanks and trailing blanks removed, then cut at a character
  /// to at most MaximumFileStemBytes bytes. Empty when nothing is left.
  static std::string GetSafeFileStem(const std::string& name);

  /// Prepares a storage node made for exchanging data with a command-line module.
  virtual void ConfigureForDataExchange();

  /// Messages of the last operations; callers clear them before a write.
  vtkKivoMessageCollection* GetUserMessages();

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoStorageNode();
  ~vtkKivoStorageNode() override;

  /// Read or write the data; the file name is known to be set. Report failures with
  /// ReportError and return 0.
  virtual int ReadDataInternal(vtkKivoNode* refNode) = 0;
  virtual int WriteDataInternal(vtkKivoNode* refNode) = 0;

  /// Fill the lists of supported file types (called on each request).
  virtual void InitializeSupportedReadFileTypes() {}
  virtual void InitializeSupportedWriteFileTypes() {}

  /// Adds the message to the user messages and reports it with vtkErrorMacro.
  void ReportError(const std::string& message);
  void ReportWarning(const std::string& message);

  /// The path written to the scene file for a file name (relative to the root directory when
  /// it lies inside it).
  std::string GetFileNameForScene(const char* fileName);

  vtkSetStringMacro(DefaultWriteFileExtension);

  char* FileName = nullptr;
  char* URI = nullptr;
  char* WriteFileFormat = nullptr;
  char* DefaultWriteFileExtension = nullptr;
  int UseCompression = 1;
  std::string CompressionParameter;
  std::vector<std::string> FileNameList;
  std::vector<CompressionPreset> CompressionPresets;
  vtkStringArray* SupportedReadFileTypes;
  vtkStringArray* SupportedWriteFileTypes;
  vtkKivoMessageCollection* UserMessages;

private:
  vtkKivoStorageNode(const vtkKivoStorageNode&) = delete;
  void operator=(const vtkKivoStorageNode&) = delete;
};

#endif
