#ifndef qKivoSegmentationFileExportWidget_h
#define qKivoSegmentationFileExportWidget_h

#include "qOrvexSegmentationsModuleWidgetsExport.h"

#include "qKivoWidget.h"

class ctkMessageBox;
class qKivoSegmentationFileExportWidgetPrivate;
class vtkKivoNode;
class vtkKivoSegmentationNode;

/// Writes the segments of one segmentation into a folder: as surface models (STL, OBJ) or as a
/// labelmap image (NRRD, NIFTI), with the options a user chose, which are kept in the settings
/// under the settings key (nothing is kept while it is empty). Asks before a labelmap export
/// that would crop the segmentation, and can show the folder afterwards. Disabled without a
/// segmentation node.
class Q_ORVEX_SEGMENTATIONS_MODULE_WIDGETS_EXPORT qKivoSegmentationFileExportWidget
  : public qKivoWidget
{
  Q_OBJECT
  Q_PROPERTY(QString settingsKey READ settingsKey WRITE setSettingsKey)

public:
  typedef qKivoWidget Superclass;
  Q_INVOKABLE explicit qKivoSegmentationFileExportWidget(QWidget* parent = nullptr);
  ~qKivoSegmentationFileExportWidget() override;

  Q_INVOKABLE vtkKivoSegmentationNode* segmentationNode() const;
  Q_INVOKABLE QString segmentationNodeID() const;

  QString settingsKey() const;
  /// Restores the options stored under the new key at once.
  void setSettingsKey(const QString& key);

public Q_SLOTS:
  void setKivoScene(vtkKivoScene* scene) override;
  void setSegmentationNode(vtkKivoSegmentationNode* node);
  /// Nodes that are not segmentation nodes count as none.
  void setSegmentationNode(vtkKivoNode* node);
  void exportToFiles();
  void showDestinationFolder();
  void updateWidgetFromSettings();
  void updateSettingsFromWidget();
  void updateWidgetFromKivo();
  void onSegmentationReferenceImageGeometryChanged();

Q_SIGNALS:
  /// After an export that wrote its files.
  void exportToFilesDone();

protected Q_SLOTS:
  void setFileFormat(const QString& format);
  /// Makes the colour table the segmentation's labelmap conversion colour table.
  void setColorNodeID(const QString& id);
  void setUseLabelsFromColorNode(bool useColorNode);

protected:
  /// Asks the crop question in \a box and returns the answer (a standard button); tests click
  /// the shown box's buttons.
  virtual int askToCrop(ctkMessageBox* box);
  /// Tells the user the export failed (a warning box); tests read the text instead.
  virtual void warnExportFailed(const QString& title, const QString& text);

  QScopedPointer<qKivoSegmentationFileExportWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSegmentationFileExportWidget);
  Q_DISABLE_COPY(qKivoSegmentationFileExportWidget);
};

#endif
