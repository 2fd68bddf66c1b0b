#ifndef qOrvexVolumesIOOptionsWidget_h
#define qOrvexVolumesIOOptionsWidget_h

#include "qOrvexVolumesModuleWidgetsExport.h"

#include "qOrvexIOOptionsWidget.h"

class qOrvexVolumesIOOptionsWidgetPrivate;

/// Load options of volume files, in one row that wraps when the dialog is narrow: the node
/// name ("name", a list of the ";"-separated names, absent when the text is empty), "labelmap",
/// "singleFile", "center", "discardOrientation", "show" and "colorNodeID". Given the file
/// names, it proposes their names and guesses from the names alone whether a file is one image
/// of a numbered series (Single File off) and whether it holds a label map. A new editor holds
/// "singleFile" and "show" true, the other flags false and an empty "colorNodeID".
class Q_ORVEX_VOLUMES_MODULE_WIDGETS_EXPORT qOrvexVolumesIOOptionsWidget
  : public qOrvexIOOptionsWidget
{
  Q_OBJECT

public:
  typedef qOrvexIOOptionsWidget Superclass;
  explicit qOrvexVolumesIOOptionsWidget(QWidget* parent = nullptr);
  ~qOrvexVolumesIOOptionsWidget() override;

  /// Takes "singleFile" (the reader sets it for a folded series); no other key.
  void updateGUI(const qOrvexIO::IOProperties& properties) override;

public Q_SLOTS:
  /// The same as setFileNames with a list of one.
  void setFileName(const QString& fileName) override;
  /// Proposes names and flags for the files and stores them as "fileName" (a list).
  void setFileNames(const QStringList& fileNames) override;

protected Q_SLOTS:
  /// Writes the controls into the properties.
  void updateProperties();
  /// Selects the colour logic's default colour node for label maps or for volumes.
  void updateColorSelector();

private:
  Q_DECLARE_PRIVATE_D(qOrvexIOOptions::d_ptr, qOrvexVolumesIOOptionsWidget);
  Q_DISABLE_COPY(qOrvexVolumesIOOptionsWidget);
};

#endif
