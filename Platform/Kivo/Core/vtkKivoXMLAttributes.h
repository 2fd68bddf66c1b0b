/**
 * @class vtkKivoXMLAttributes
 * @brief Typed reading and writing of the attributes of one scene-file element.
 *
 * Node classes use it in their WriteXML and ReadXMLAttributes overrides:
 * @code
 * void vtkKivoFooNode::WriteXML(vtkXMLDataElement* element)
 * {
 *   this->Superclass::WriteXML(element);
 *   vtkKivoXMLAttributes xml(element);
 *   xml.Write("opacity", this->Opacity);
 * }
 * void vtkKivoFooNode::ReadXMLAttributes(vtkXMLDataElement* element)
 * {
 *   int wasModifying = this->StartModify();
 *   this->Superclass::ReadXMLAttributes(element);
 *   vtkKivoXMLAttributes xml(element);
 *   xml.Read("opacity", this->Opacity); // absent attributes leave the value as it is
 *   this->EndModify(wasModifying);
 * }
 * @endcode
 * Doubles are written so that they read back bit for bit; texts are escaped so that any byte
 * sequence (line breaks, '%') survives the XML round trip. Reads return false and leave the
 * output untouched when the attribute is absent or does not parse.
 */

#ifndef vtkKivoXMLAttributes_h
#define vtkKivoXMLAttributes_h

#include "KivoCoreModule.h" // For export macro

#include <map>    // For std::map
#include <string> // For std::string
#include <vector> // For std::vector

class vtkXMLDataElement;

class KIVOCORE_EXPORT vtkKivoXMLAttributes
{
public:
  explicit vtkKivoXMLAttributes(vtkXMLDataElement* element);

  ///@{
  /// Write one attribute. A null text writes nothing (reads back as absent).
  void Write(const char* name, const char* value);
  void Write(const char* name, const std::string& value);
  void Write(const char* name, int value);
  void Write(const char* name, bool value);
  void Write(const char* name, double value);
  void Write(const char* name, const int* values, int count);
  void Write(const char* name, const double* values, int count);
  void Write(const char* name, const std::vector<std::string>& values);
  void Write(const char* name, const std::map<std::string, std::string>& values);
  ///@}

  bool Has(const char* name) const;

  ///@{
  /// Read one attribute; true when it was present and parsed.
  bool Read(const char* name, std::string& value) const;
  bool Read(const char* name, int& value) const;
  bool Read(const char* name, bool& value) const;
  bool Read(const char* name, double& value) const;
  bool Read(const char* name, int* values, int count) const;
  bool Read(const char* name, double* values, int count) const;
  bool Read(const char* name, std::vector<std::string>& values) const;
  bool Read(const char* name, std::map<std::string, std::string>& values) const;
  ///@}

  /// Reads a text attribute into a VTK string member through its setter: absent leaves it.
  template<class Setter>
  bool ReadString(const char* name, Setter setter) const
  {
    std::string value;
    if (!this->Read(name, value))
    {
      return false;
    }
    setter(value.c_str());
    return true;
  }

  ///@{
  /// Percent-encoding of '%', control characters and the given separator characters.
  static std::string Encode(const std::string& text, const char* separators = "");
  static std::string Decode(const std::string& text);
  ///@}

  /// Shortest decimal text that reads back as exactly the same double.
  static std::string FormatDouble(double value);

private:
  void SetRaw(const char* name, const std::string& text);
  bool GetRaw(const char* name, std::string& text) const;

  vtkXMLDataElement* Element;
};

#endif
