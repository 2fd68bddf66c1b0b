#ifndef qOrvexSubjectHierarchyDICOMPlugin_h
#define qOrvexSubjectHierarchyDICOMPlugin_h

#include "qOrvexDICOMLibSubjectHierarchyPluginsExport.h"

#include "qOrvexSubjectHierarchyFolderPlugin.h"

class qOrvexDICOMExportDialog;
class qOrvexSubjectHierarchyDICOMPluginPrivate;

/// The plug-in "DICOM": owns the patient and study items of the subject hierarchy, shows them
/// with their icons, creates patients under the scene and studies under a patient, turns folders
/// into either, and starts the DICOM export of a study or of a data item, placing the data under
/// a default patient and study first when the user agrees. The scripted DICOM module creates it
/// and hands it to the plug-in handler.
class Q_ORVEX_DICOMLIB_SUBJECT_HIERARCHY_PLUGINS_EXPORT qOrvexSubjectHierarchyDICOMPlugin
  : public qOrvexSubjectHierarchyFolderPlugin
{
  Q_OBJECT

public:
  typedef qOrvexSubjectHierarchyFolderPlugin Superclass;
  Q_INVOKABLE explicit qOrvexSubjectHierarchyDICOMPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyDICOMPlugin() override;

  /// 0.9 for patient and study items, else 0.0.
  double canOwnSubjectHierarchyItem(vtkIdType itemID) const override;
  /// "Subject" or "Study" for the handler's current item, else "Error!".
  Q_INVOKABLE const QString roleForPlugin() const override;
  const QString helpText() const override;
  QIcon icon(vtkIdType itemID) override;
  QIcon visibilityIcon(int visible) override;
  /// Patients and studies have no module to edit them in.
  void editProperties(vtkIdType itemID) override;
  QList<QAction*> itemContextMenuActions() const override;
  QList<QAction*> sceneContextMenuActions() const override;
  void showContextMenuActionsForItem(vtkIdType itemID) override;
  /// 0.0: the plug-in never takes part in adding nodes.
  double canAddNodeToSubjectHierarchy(vtkKivoNode* node, vtkIdType parentItemID = 0) const override;

  /// A subject "Anonymous (<six letters A-Y>)" under the scene with its DICOM patient name and
  /// ID; the invalid item without a subject hierarchy.
  Q_INVOKABLE vtkIdType createDefaultPatientItem();
  /// A study "No study description (<yyyyMMdd>)" under the scene with a new study instance UID
  /// (also its "DICOM" item UID), description, date and time; the caller places it under a
  /// patient. The invalid item without a subject hierarchy.
  Q_INVOKABLE vtkIdType createDefaultStudyItem();

public Q_SLOTS:
  void createSubjectItem();
  void createChildStudyUnderCurrentItem();
  void convertCurrentItemToPatient();
  void convertCurrentItemToStudy();
  /// Exports the handler's current item, a study or a data item, through the DICOM export
  /// dialog; data not yet under a study under a patient is moved there first, if the user agrees.
  void openDICOMExportDialog();

protected:
  /// Asks whether a default patient and study may be made for the data to export; true on OK.
  virtual bool askToCreateDefaultPatientAndStudy();
  /// The export dialog to run; the caller deletes it.
  virtual qOrvexDICOMExportDialog* createExportDialog();

  QScopedPointer<qOrvexSubjectHierarchyDICOMPluginPrivate> d_ptr;

private:
  void onHierarchyItemCreated();
  /// The handler's current item, with \a shNode set to the subject hierarchy; the invalid item,
  /// after a critical message from \a caller, when either is missing.
  static vtkIdType currentItemOrLog(const char* caller, vtkKivoSubjectHierarchyNode*& shNode);

  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchyDICOMPlugin);
  Q_DISABLE_COPY(qOrvexSubjectHierarchyDICOMPlugin);
};

#endif
