#ifndef qKivoScalarsDisplayWidget_h
#define qKivoScalarsDisplayWidget_h

#include "qKivoWidget.h"

#include <ctkVTKObject.h>

// For the ScalarRangeFlagType property and signal.
#include <vtkKivoDisplayNode.h>

#include <QList>
#include <QMetaType>

class vtkKivoColorNode;
class vtkKivoNode;
class qKivoScalarsDisplayWidgetPrivate;

/// Edits how display nodes colour their data by a scalar array: scalar
/// visibility, active array, colour node, scalar range mode, displayed range
/// and, for model display nodes, a threshold. Shows the first node of the
/// selection and writes every change to all of them. Disabled without nodes.
class QKIVOWIDGETS_EXPORT qKivoScalarsDisplayWidget : public qKivoWidget
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(vtkKivoDisplayNode::ScalarRangeFlagType scalarRangeMode READ scalarRangeMode WRITE
               setScalarRangeMode)

public:
  typedef qKivoWidget Superclass;
  explicit qKivoScalarsDisplayWidget(QWidget* parent = nullptr);
  ~qKivoScalarsDisplayWidget() override;

  /// The first display node, or null.
  Q_INVOKABLE vtkKivoDisplayNode* kivoDisplayNode() const;
  /// All display nodes; null for those deleted meanwhile.
  QList<vtkKivoDisplayNode*> kivoDisplayNodes() const;

  bool scalarsVisibility() const;
  QString activeScalarName() const;
  vtkKivoColorNode* scalarsColorNode() const;
  vtkKivoDisplayNode::ScalarRangeFlagType scalarRangeMode() const;
  double minimumValue() const;
  double maximumValue() const;

public Q_SLOTS:
  void setKivoDisplayNodes(QList<vtkKivoDisplayNode*> displayNodes);
  void setKivoDisplayNode(vtkKivoDisplayNode* displayNode);
  /// A node that is not a display node counts as null.
  void setKivoDisplayNode(vtkKivoNode* node);

  /// Shows the first node in the controls, then emits displayNodeChanged().
  void updateWidgetFromKivo();

  void setScalarsVisibility(bool visible);
  /// Also gives nodes without colour node the Viridis table when the scene has it.
  void setActiveScalarName(const QString& name);
  void setScalarsColorNode(vtkKivoColorNode* colorNode);
  /// A node that is not a colour node counts as null.
  void setScalarsColorNode(vtkKivoNode* colorNode);
  void setScalarRangeMode(vtkKivoDisplayNode::ScalarRangeFlagType mode);
  void setScalarRangeMode(int mode);
  void setScalarsDisplayRange(double min, double max);
  /// Model display nodes only.
  void setTresholdEnabled(bool enabled);
  void setThresholdRange(double min, double max);
  void setMinimumValue(double min);
  void setMaximumValue(double max);

Q_SIGNALS:
  void scalarRangeModeValueChanged(vtkKivoDisplayNode::ScalarRangeFlagType mode);
  void displayNodeChanged();

protected Q_SLOTS:
  void onCurrentArrayActivated();

protected:
  QScopedPointer<qKivoScalarsDisplayWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoScalarsDisplayWidget);
  Q_DISABLE_COPY(qKivoScalarsDisplayWidget);
};

Q_DECLARE_METATYPE(vtkKivoDisplayNode::ScalarRangeFlagType)

#endif
