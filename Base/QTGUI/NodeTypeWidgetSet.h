#ifndef NodeTypeWidgetSet_h
#define NodeTypeWidgetSet_h

// Not part of the library's API: the controls of the export node dialog for one node class.

#include "qOrvexBaseQTGUIExport.h"

#include <vtkWeakPointer.h> // the node may leave the scene while the set lives on

#include <QHash>
#include <QObject>
#include <QString>

class QComboBox;
class QFormLayout;
class QFrame;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class qOrvexFileWriterOptionsWidget;
class vtkKivoScene;
class vtkKivoStorableNode;

/// The format chooser and writer options of one node class in the export node dialog: a
/// combo box of the writer formats of the class above a stack of their options widgets, both
/// in a frame, and the label of the form row. The dialog keeps one set per class for its own
/// lifetime, so the chosen format and the options entered survive between exports.
///
/// Widgets are children of the parent widget given at construction; the dialog reads and
/// writes the members directly.
class Q_ORVEX_BASE_QTGUI_EXPORT NodeTypeWidgetSet : public QObject
{
  Q_OBJECT

public:
  /// The key of a set: the VTK class name of its nodes.
  typedef QString NodeType;

  enum FrameStyle
  {
    Unframed = 0,
    Framed = 1
  };

  /// Builds the combo box of the node's writer formats (the format of the node's current file,
  /// else of its default storage, preselected) and the options widget of the selected format.
  /// Throws std::runtime_error when there is no core IO manager or that options widget cannot
  /// be made; no widget of the set is left behind then.
  NodeTypeWidgetSet(QWidget* parent, vtkKivoStorableNode* node, vtkKivoScene* scene);
  ~NodeTypeWidgetSet() override;

  /// Brings the options widget of the current format onto the stack, made on first use; the
  /// blank page when the format's writer has none. False when the writer's options are not an
  /// options widget (the blank page shows then).
  bool updateOptionsWidget();
  /// Makes the widget the current page, or the blank page for null.
  void changeCurrentOptionsWidget(qOrvexFileWriterOptionsWidget* widget);
  void makeOptionsStackedWidgetBlank();

  /// The current format label, such as "NRRD (.nrrd)".
  QString formatText() const;
  /// The extension stored with the current format, such as ".nrrd"; empty without one.
  QString extension() const;
  QString getTypeDisplayName() const;

  /// A non-empty text is shown indented by 17 pixels; an empty one shows "Export format:".
  void setLabelText(QString text);
  void setMemberWidgetVisibility(bool visible);
  /// Inserts the label and the frame as a row of the form and shows them.
  void insertWidgetsAtRow(int row, QFormLayout* layout);
  void notifyRemovedFromDialog();
  void setFrameStyle(FrameStyle style);

  vtkWeakPointer<vtkKivoStorableNode> node;
  const NodeType nodeType;
  QLabel* label = nullptr;
  QFrame* frame = nullptr;
  QVBoxLayout* frameLayout = nullptr;
  QComboBox* exportFormatComboBox = nullptr;
  QStackedWidget* optionsStackedWidget = nullptr;
  qOrvexFileWriterOptionsWidget* currentOptionsWidget = nullptr;
  /// Options widgets made so far, one per format label; they live on the stack.
  QHash<QString, qOrvexFileWriterOptionsWidget*> optionsWidgets;

public Q_SLOTS:
  void formatChangedSlot();

private:
  Q_DISABLE_COPY(NodeTypeWidgetSet);
};

#endif
