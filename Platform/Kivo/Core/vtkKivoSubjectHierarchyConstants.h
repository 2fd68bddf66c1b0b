/**
 * @class vtkKivoSubjectHierarchyConstants
 * @brief Names of the levels, attributes and UIDs that subject hierarchy items carry.
 *
 * DICOM attributes of patient and study items are named "DICOM." followed by the tag name;
 * an item's "DICOM.ReferencedInstanceUIDs" attribute and its "DICOMInstanceUIDs" UID hold SOP
 * instance UIDs separated by blanks.
 */

#ifndef vtkKivoSubjectHierarchyConstants_h
#define vtkKivoSubjectHierarchyConstants_h

#include <string> // For std::string
#include <vector> // For std::vector

class vtkKivoSubjectHierarchyConstants
{
public:
  ///@{
  /// Levels.
  static const char* GetDICOMLevelPatient() { return "Patient"; }
  static const char* GetDICOMLevelStudy() { return "Study"; }
  static const char* GetDICOMLevelSeries() { return "Series"; }
  static const char* GetSubjectHierarchyLevelFolder() { return "Folder"; }
  /// Attribute whose presence marks the parent of a virtual branch.
  static const char* GetSubjectHierarchyVirtualBranchAttributeName() { return "VirtualBranch"; }
  ///@}

  ///@{
  /// DICOM tag names kept on patient and study items, in the order editors show them.
  static std::vector<std::string> GetDICOMPatientTagNames()
  {
    return { "PatientName", "PatientID", "PatientSex", "PatientBirthDate", "PatientComments" };
  }
  static std::vector<std::string> GetDICOMStudyTagNames()
  {
    return { "StudyInstanceUID", "StudyID", "StudyDescription", "StudyDate", "StudyTime" };
  }
  ///@}

  ///@{
  /// Item attribute names.
  static const char* GetDICOMAttributePrefix() { return "DICOM."; }
  static std::string GetDICOMPatientNameAttributeName() { return "DICOM.PatientName"; }
  static std::string GetDICOMPatientIDAttributeName() { return "DICOM.PatientID"; }
  static std::string GetDICOMPatientSexAttributeName() { return "DICOM.PatientSex"; }
  static std::string GetDICOMPatientBirthDateAttributeName() { return "DICOM.PatientBirthDate"; }
  static std::string GetDICOMPatientCommentsAttributeName() { return "DICOM.PatientComments"; }
  static std::string GetDICOMStudyInstanceUIDAttributeName() { return "DICOM.StudyInstanceUID"; }
  static std::string GetDICOMStudyIDAttributeName() { return "DICOM.StudyID"; }
  static std::string GetDICOMStudyDescriptionAttributeName() { return "DICOM.StudyDescription"; }
  static std::string GetDICOMStudyDateAttributeName() { return "DICOM.StudyDate"; }
  static std::string GetDICOMStudyTimeAttributeName() { return "DICOM.StudyTime"; }
  static std::string GetDICOMReferencedInstanceUIDsAttributeName()
  {
    return "DICOM.ReferencedInstanceUIDs";
  }
  ///@}

  ///@{
  /// Item UID names: a study's study instance UID; the SOP instance UIDs of an item's data.
  static const char* GetDICOMUIDName() { return "DICOM"; }
  static const char* GetDICOMInstanceUIDName() { return "DICOMInstanceUIDs"; }
  ///@}

private:
  vtkKivoSubjectHierarchyConstants() = delete;
};

#endif
