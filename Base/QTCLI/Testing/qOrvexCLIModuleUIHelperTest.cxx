// The parameter widgets of command-line module panels: the widget each kind of parameter gets
// and how it is set up, translations, and the transfer of values between the widgets and a
// command-line module node (writing all at once, showing a node without writing to it, user
// edits, node references).

#include "qOrvexCLIModuleUIHelper.h"

#include "qOrvexCLIModuleWidget.h"
#include "qOrvexWidgetValueWrapper.h"
#include "qOrvexWidgetValueWrapper_p.h"

#include "qKivoNodeComboBox.h"
#include "qKivoSortFilterProxyModel.h"

#include "ModuleDescription.h"
#include "ModuleDescriptionParser.h"
#include "vtkKivoCommandLineModuleNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"

#include <ctkDirectoryButton.h>
#include <ctkDoubleSpinBox.h>
#include <ctkPathLineEdit.h>
#include <ctkSliderWidget.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <limits>
#include <memory>

namespace
{
/// Every message while a check runs.
QStringList* Messages = nullptr;
// The handler that was active before recording began. recordMessages() passes each message on to
// it, so the messages still reach the test output.
QtMessageHandler PreviousHandler = nullptr;

void recordMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
  if (Messages)
  {
    Messages->append(message);
  }
  PreviousHandler(type, context, message);
}

// Records for as long as it lives. There can be one recorder at a time: a second one inside the
// first would store recordMessages() as its own previous handler, and the first message would then
// call itself without end.
class MessageRecorder
{
public:
  MessageRecorder()
  {
    Messages = &this->Seen;
    PreviousHandler = qInstallMessageHandler(recordMessages);
  }
  ~MessageRecorder()
  {
    // The handler goes first and the pointer after it, so that no message can arrive for a list
    // that is about to be destroyed.
    qInstallMessageHandler(PreviousHandler);
    Messages = nullptr;
  }
  QStringList Seen;
};

/// A description of one group holding \a parametersXml.
ModuleDescription describe(const QString& parametersXml)
{
  const QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<executable>\n"
                      "<title>Probe</title>\n<parameters>\n<label>Values</label>\n"
                      "<description>Values</description>\n" +
                      parametersXml + "\n</parameters>\n</executable>\n";
  ModuleDescription description;
  ModuleDescriptionParser().Parse(xml.toStdString(), description);
  return description;
}

// The result refers into the description, which has to be a named object that lives as long as the
// reference is used. There must be at least one group with one parameter, since front() on an
// empty vector is undefined.
const ModuleParameter& firstParameter(const ModuleDescription& description)
{
  return description.GetParameterGroups().front().GetParameters().front();
}

/// A parameter element named "p" labelled "Label" described "Describes", with \a inner after
/// those and \a attributes on the element.
QString parameter(const QString& tag, const QString& inner, const QString& attributes = QString())
{
  // The place %1 occurs twice, for the opening and the closing tag, and one argument fills both.
  // An attribute text gets a space in front to separate it from the tag name; without attributes
  // nothing is added.
  return QString("<%1%2><name>p</name><label>Label</label><description>Describes</description>"
                 "<longflag>p</longflag>%3</%1>")
    .arg(tag, attributes.isEmpty() ? QString() : " " + attributes, inner);
}

/// Answers texts of the panel's context with a marked text.
class MarkingTranslator : public QTranslator
{
public:
  // Each context starting with "CLI_" is answered. The other contexts get a null text, so Qt falls
  // back to the source text for them.
  QString translate(const char* context, const char* sourceText, const char*, int) const override
  {
    return QString(context).startsWith("CLI_") ? QString("T:%1").arg(sourceText) : QString();
  }
  bool isEmpty() const override { return false; }
};

/// The wrapper made for a widget: a child of the widget or, for files, of its path line edit.
qOrvexWidgetValueWrapper* wrapperOf(QWidget* widget)
{
  // The search goes through all descendants, not just direct children, which is how the wrapper of
  // a file widget is found one level deeper. The result is null if there is none.
  return widget->findChild<qOrvexWidgetValueWrapper*>();
}

/// Counts the node's modified events.
struct ModifiedCounter
{
  // The observer keeps the address of Count, so a counter must not be copied or moved, and the
  // object must not be modified after the counter is gone. Changes made before the counter exists
  // are not counted.
  explicit ModifiedCounter(vtkObject* object)
  {
    this->Command->SetClientData(&this->Count);
    // The callback is a plain function pointer, so the lambda cannot capture anything and gets the
    // counter through the client data.
    this->Command->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                               { ++*static_cast<int*>(clientData); });
    object->AddObserver(vtkCommand::ModifiedEvent, this->Command);
  }
  int Count = 0;
  vtkNew<vtkCallbackCommand> Command;
};

// A node of its own, not added to a scene, whose parameters start with the defaults from the
// description. A test can tell a written value from an unwritten one only if it differs from that
// default.
vtkSmartPointer<vtkKivoCommandLineModuleNode> nodeOf(const ModuleDescription& description)
{
  auto node = vtkSmartPointer<vtkKivoCommandLineModuleNode>::New();
  node->SetModuleDescription(description);
  return node;
}

std::string valueOf(vtkKivoCommandLineModuleNode* node, const char* name)
{
  return node->GetParameterAsString(name);
}
} // namespace

//----------------------------------------------------------------------------
class qOrvexCLIModuleUIHelperTest : public QObject
{
  Q_OBJECT

  /// The widgets of every parameter of \a description, in order, owned by the test.
  std::vector<std::unique_ptr<QWidget>> createWidgets(qOrvexCLIModuleUIHelper& helper,
                                                      const ModuleDescription& description);

private Q_SLOTS:
  void widgets_data();
  void widgets();
  void textsAreTranslated();
  void writesEveryWidgetInOneModification();
  void showingANodeWritesNothing_data();
  void showingANodeWritesNothing();
  void withoutNodeEveryWidgetIsDisabled();
  void userEditsAreTold();
  void setValueSetsEveryWidgetOfTheName();
  void nodeReferences_data();
  void nodeReferences();
  void unknownValueTypesAreNotWritten();
};

//----------------------------------------------------------------------------
std::vector<std::unique_ptr<QWidget>> qOrvexCLIModuleUIHelperTest::createWidgets(
  qOrvexCLIModuleUIHelper& helper, const ModuleDescription& description)
{
  // createTagWidget() returns widgets without a parent, so the unique pointers are their owners. A
  // parameter without a widget adds a null entry, which keeps an index in the list equal to the
  // position of the parameter in the description.
  std::vector<std::unique_ptr<QWidget>> widgets;
  for (const ModuleParameterGroup& group : description.GetParameterGroups())
  {
    for (const ModuleParameter& moduleParameter : group.GetParameters())
    {
      widgets.emplace_back(helper.createTagWidget(moduleParameter));
    }
  }
  return widgets;
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleUIHelperTest::widgets_data()
{
  // An empty "widgetClass" means that no widget is made, and an empty "message" that nothing is
  // reported; otherwise "message" is a regular expression for the single message. A property key
  // with a dot names the class of a child widget first and then the child's property.
  QTest::addColumn<QString>("xml");
  QTest::addColumn<QString>("widgetClass");
  QTest::addColumn<QVariantMap>("properties");
  QTest::addColumn<QString>("message");

  // The first limit is computed in float and widened afterwards, about 3.4e36; the second is about
  // 1.8e306. They are compared exactly with what the widgets hold, so the type used in the
  // division matters.
  const double floatLimit = std::numeric_limits<float>::max() / 100.0f;
  const double doubleLimit = std::numeric_limits<double>::max() / 100.0;
  const QStringList labelMaps = { "vtkKivoLabelMapVolumeNode", "vtkKivoSegmentationNode" };
  const QStringList anyImage = {
    "vtkKivoScalarVolumeNode",          "vtkKivoLabelMapVolumeNode",
    "vtkKivoSegmentationNode",          "vtkKivoVectorVolumeNode",
    "vtkKivoDiffusionTensorVolumeNode", "vtkKivoDiffusionWeightedVolumeNode"
  };
  const QStringList anyMarkups = { "vtkKivoMarkupsFiducialNode", "vtkKivoMarkupsLineNode",
                                   "vtkKivoMarkupsCurveNode", "vtkKivoMarkupsClosedCurveNode",
                                   "vtkKivoMarkupsAngleNode" };
  const QStringList anyTransform = { "vtkKivoTransformNode", "vtkKivoLinearTransformNode",
                                     "vtkKivoGridTransformNode", "vtkKivoBSplineTransformNode" };
  // The properties expected of a node selector. Renaming is expected in each of these rows, and
  // the base name for new nodes is the label given by parameter(), "Label".
  auto selector =
    [](const QStringList& nodeTypes, bool showChildNodeTypes, bool noneEnabled, bool addEnabled)
  {
    return QVariantMap{
      { "nodeTypes", nodeTypes },     { "showChildNodeTypes", showChildNodeTypes },
      { "noneEnabled", noneEnabled }, { "addEnabled", addEnabled },
      { "renameEnabled", true },      { "baseName", "Label" }
    };
  };
  auto readOnlyText = [](const QString& text) {
    return QVariantMap{ { "text", text }, { "readOnly", true } };
  };

  // The bounds come from integer division: 2147483647 / 100 is 21474836, and the lower bound is
  // its negative counterpart since division truncates towards zero.
  QTest::newRow("integer 12 without constraints: spin box over a hundredth of the int range")
    << parameter("integer", "<default>12</default>") << "QSpinBox"
    << QVariantMap{ { "value", 12 },
                    { "minimum", -21474836 },
                    { "maximum", 21474836 },
                    { "singleStep", 1 } }
    << "";
  // A constraints element is what turns the spin box into a slider, even if it is incomplete. The
  // missing maximum is filled with the limit of the unconstrained case. Slider values are doubles,
  // hence 3.0 with 0 decimals, and the tick interval follows the step of 2.
  QTest::newRow("integer with constraints and no maximum: slider up to 21474836")
    << parameter("integer", "<default>3</default><constraints><minimum>-5</minimum>"
                            "<step>2</step></constraints>")
    << "ctkSliderWidget"
    << QVariantMap{ { "value", 3.0 },  { "minimum", -5.0 },   { "maximum", 21474836.0 },
                    { "decimals", 0 }, { "singleStep", 2.0 }, { "tickInterval", 2.0 } }
    << "";
  QTest::newRow("integer that is no number: 0")
    << parameter("integer", "<default>abc</default>") << "QSpinBox" << QVariantMap{ { "value", 0 } }
    << "";
  // The default has no digits after the point, yet 2 decimals are shown, the least in these rows.
  // The step is a float widened to double, and double(0.1f) is not equal to 0.1, so the row has to
  // spell it that way.
  QTest::newRow("float 1: 2 decimals")
    << parameter("float", "<default>1</default>") << "ctkDoubleSpinBox"
    << QVariantMap{ { "value", 1.0 },
                    { "decimals", 2 },
                    { "minimum", -floatLimit },
                    { "maximum", floatLimit },
                    { "singleStep", double(0.1f) } }
    << "";
  // Three digits after the point in "0.125" raise the number of decimals from 2 to 3; with 2 the
  // widget would round the default.
  QTest::newRow("float 0.125: 3 decimals")
    << parameter("float", "<default>0.125</default>") << "ctkDoubleSpinBox"
    << QVariantMap{ { "value", 0.125 }, { "decimals", 3 } } << "";
  // The step counts as well: "0.5" needs one decimal and "0.0001" needs four, so the widget gets
  // 4. With fewer, a single step would be rounded away.
  QTest::newRow("float 0.5 with step 0.0001: 4 decimals")
    << parameter("float", "<default>0.5</default><constraints><minimum>0</minimum>"
                          "<maximum>1</maximum><step>0.0001</step></constraints>")
    << "ctkSliderWidget"
    << QVariantMap{ { "value", 0.5 },
                    { "decimals", 4 },
                    { "minimum", 0.0 },
                    { "maximum", 1.0 },
                    { "singleStep", double(0.0001f) } }
    << "";
  // The maximum is missing and becomes the float limit, while the given minimum of 1.5 is kept.
  // The trailing zero of "2.50" makes two digits, so 2 decimals remain.
  QTest::newRow("float 2.50 with minimum 1.5: 2 decimals up to the float limit")
    << parameter("float", "<default>2.50</default><constraints><minimum>1.5</minimum>"
                          "</constraints>")
    << "ctkSliderWidget"
    << QVariantMap{ { "value", 2.5 },
                    { "decimals", 2 },
                    { "minimum", 1.5 },
                    { "maximum", floatLimit },
                    { "singleStep", double(0.1f) } }
    << "";
  // The given maximum of 1e300 lies below the double limit of about 1.8e306 and is used as it is.
  // The missing minimum becomes the negative limit. Here the step is a true double, so it equals
  // 0.1.
  QTest::newRow("double with maximum 1e300 and no minimum: double limits")
    << parameter("double", "<default>7</default><constraints><maximum>1e300</maximum>"
                           "</constraints>")
    << "ctkSliderWidget"
    << QVariantMap{ { "value", 7.0 },
                    { "decimals", 2 },
                    { "minimum", -doubleLimit },
                    { "maximum", 1e300 },
                    { "singleStep", 0.1 } }
    << "";
  QTest::newRow("double without constraints: spin box over the double limits")
    << parameter("double", "<default>-0.25</default>") << "ctkDoubleSpinBox"
    << QVariantMap{ { "value", -0.25 },
                    { "decimals", 2 },
                    { "minimum", -doubleLimit },
                    { "maximum", doubleLimit } }
    << "";
  QTest::newRow("boolean true: ticked")
    << parameter("boolean", "<default>true</default>") << "QCheckBox"
    << QVariantMap{ { "checked", true }, { "text", "" } } << "";
  // A default is compared with regard to case, so "True" leaves the box unticked. Values read from
  // a node are treated differently: showingANodeWritesNothing_data() has "TRUE" ticking the box.
  QTest::newRow("boolean True: not ticked")
    << parameter("boolean", "<default>True</default>") << "QCheckBox"
    << QVariantMap{ { "checked", false } } << "";
  // An output value is a result to be shown and not entered, so the number, boolean and
  // enumeration types lose their usual widget for a read-only line edit in this row and those that
  // follow.
  QTest::newRow("integer output: read-only line edit with the default")
    << parameter("integer", "<default>7</default><channel>output</channel>") << "QLineEdit"
    << readOnlyText("7") << "";
  QTest::newRow("float output: read-only line edit with the default")
    << parameter("float", "<default>0.5</default><channel>output</channel>") << "QLineEdit"
    << readOnlyText("0.5") << "";
  // The default is taken over as text: "1e3" is shown as written and not as 1000.
  QTest::newRow("double output: read-only line edit with the default")
    << parameter("double", "<default>1e3</default><channel>output</channel>") << "QLineEdit"
    << readOnlyText("1e3") << "";
  QTest::newRow("boolean output: read-only line edit with the default")
    << parameter("boolean", "<default>true</default><channel>output</channel>") << "QLineEdit"
    << readOnlyText("true") << "";
  QTest::newRow("enumeration output: read-only line edit with the default")
    << parameter("string-enumeration",
                 "<default>b</default><element>a</element><element>b</element>"
                 "<channel>output</channel>")
    << "QLineEdit" << readOnlyText("b") << "";
  QTest::newRow("string output: read-only line edit")
    << parameter("string", "<default>x</default><channel>output</channel>") << "QLineEdit"
    << readOnlyText("x") << "";
  QTest::newRow("string: editable line edit")
    << parameter("string", "<default>a b</default>") << "QLineEdit"
    << QVariantMap{ { "text", "a b" }, { "readOnly", false } } << "";
  // Vectors are not split into components; the user edits the comma-separated text as a whole.
  QTest::newRow("vector: plain text")
    << parameter("double-vector", "<default>1,2.5,3</default>") << "QLineEdit"
    << QVariantMap{ { "text", "1,2.5,3" }, { "readOnly", false } } << "";
  // An unknown channel is no obstacle for a plain value: it is reported and the spin box is made
  // all the same. Images and transforms get no widget in that case, as their rows below show.
  QTest::newRow("integer of unknown channel: taken as input, with a warning")
    << parameter("integer", "<default>4</default><channel>sideways</channel>") << "QSpinBox"
    << QVariantMap{ { "value", 4 } }
    << "^p +- Unknown channel: sideways +- assuming input channel$";
  QTest::newRow("enumeration: the default's button ticked")
    << parameter("string-enumeration",
                 "<default>b</default><element>a</element><element>b</element>")
    << "ButtonGroupWidgetWrapper" << QVariantMap{ { "checkedValue", "b" } } << "";
  // The default 7 is neither 1 nor 2. No button is ticked in its place, so the checked value is an
  // empty text.
  QTest::newRow("enumeration whose default is no element: nothing ticked")
    << parameter("integer-enumeration",
                 "<default>7</default><element>1</element><element>2</element>")
    << "ButtonGroupWidgetWrapper" << QVariantMap{ { "checkedValue", "" } } << "";
  // A missing channel is reported like an unknown one, with nothing after the colon. The optional
  // space in the pattern allows for a separator written before the empty name.
  QTest::newRow("image without channel: none, with a warning")
    << parameter("image", "") << "" << QVariantMap() << "^ImageTag - Unknown channel: ?$";
  // Without a type the subclasses of scalar volumes are offered too. An input can be left at None
  // but cannot create a node.
  QTest::newRow("image without type: scalar volumes and subclasses")
    << parameter("image", "<channel>input</channel>") << "qKivoNodeComboBox"
    << selector({ "vtkKivoScalarVolumeNode" }, true, true, false) << "";
  // For an output the row to create a node appears, since the result may need a new node to go
  // into.
  QTest::newRow("image label output: label maps and segmentations, created, no subclasses")
    << parameter("image", "<channel>output</channel>", "type=\"label\"") << "qKivoNodeComboBox"
    << selector(labelMaps, false, true, true) << "";
  // An index makes the parameter a positional argument, which cannot be left out on a command
  // line, so the None row is switched off.
  QTest::newRow("image label input with index: no None row, no Create new row")
    << parameter("image", "<channel>input</channel><index>0</index>", "type=\"label\"")
    << "qKivoNodeComboBox" << selector(labelMaps, false, false, false) << "";
  QTest::newRow("image any: six volume classes with subclasses")
    << parameter("image", "<channel>input</channel>", "type=\"any\"") << "qKivoNodeComboBox"
    << selector(anyImage, true, true, false) << "";
  QTest::newRow("image scalar: scalar volumes and label maps without subclasses")
    << parameter("image", "<channel>input</channel>", "type=\"scalar\"") << "qKivoNodeComboBox"
    << selector({ "vtkKivoScalarVolumeNode", "vtkKivoLabelMapVolumeNode" }, false, true, false)
    << "";
  QTest::newRow("image dynamic-contrast-enhanced: multi-volumes and sequences")
    << parameter("image", "<channel>input</channel>", "type=\"dynamic-contrast-enhanced\"")
    << "qKivoNodeComboBox"
    << selector({ "vtkKivoMultiVolumeNode", "vtkKivoSequenceNode" }, false, true, false) << "";
  // Unlike an image, a point without a channel still gets its selector, and nodes can be created
  // from it. The pointfile rows show the same for inputs, where the user may place new points.
  QTest::newRow("point without channel: fiducials, created")
    << parameter("point", "") << "qKivoNodeComboBox"
    << selector({ "vtkKivoMarkupsFiducialNode" }, true, true, true) << "";
  QTest::newRow("pointfile any: five markups classes with subclasses")
    << parameter("pointfile", "<channel>input</channel>", "type=\"any\"") << "qKivoNodeComboBox"
    << selector(anyMarkups, true, true, true) << "";
  QTest::newRow("pointfile line: lines without subclasses")
    << parameter("pointfile", "<channel>input</channel>", "type=\"line\"") << "qKivoNodeComboBox"
    << selector({ "vtkKivoMarkupsLineNode" }, false, true, true) << "";
  // An unlisted type such as "plane" falls back to fiducials without a message. It differs from
  // the point row above in leaving out the subclasses.
  QTest::newRow("pointfile of another type: fiducials without subclasses")
    << parameter("pointfile", "<channel>input</channel>", "type=\"plane\"") << "qKivoNodeComboBox"
    << selector({ "vtkKivoMarkupsFiducialNode" }, false, true, true) << "";
  QTest::newRow("region: regions of interest")
    << parameter("region", "") << "qKivoNodeComboBox"
    << selector({ "vtkKivoMarkupsROINode", "vtkKivoROIListNode" }, true, true, true) << "";
  QTest::newRow("transform linear input: linear transforms only")
    << parameter("transform", "<channel>input</channel>", "type=\"linear\"") << "qKivoNodeComboBox"
    << selector({ "vtkKivoLinearTransformNode" }, true, true, false) << "";
  // For an output the concrete classes are listed beside the generic one, so that a node of each
  // kind can be created. The input row further down needs the generic class alone, because its
  // subclasses are included.
  QTest::newRow("transform output without type: the generic and three concrete classes")
    << parameter("transform", "<channel>output</channel>") << "qKivoNodeComboBox"
    << selector(anyTransform, true, true, true) << "";
  QTest::newRow("transform input without type: the generic class with subclasses")
    << parameter("transform", "<channel>input</channel>") << "qKivoNodeComboBox"
    << selector({ "vtkKivoTransformNode" }, true, true, false) << "";
  QTest::newRow("transform of unknown channel: none, with a warning")
    << parameter("transform", "<channel>sideways</channel>") << "" << QVariantMap()
    << "^TransformTag - Unknown channel: sideways$";
  // The map starts from the usual selector expectations and adds one that other selectors are not
  // checked for: hidden nodes must not appear in the list.
  QVariantMap hierarchy = selector({ "vtkKivoModelHierarchyNode" }, true, true, false);
  hierarchy.insert("showHidden", false);
  QTest::newRow("geometry multiple and aggregate: model hierarchies, hidden nodes not listed")
    << parameter("geometry", "<channel>input</channel>", "multiple=\"true\" aggregate=\"true\"")
    << "qKivoNodeComboBox" << hierarchy << "";
  // Model hierarchies need both attributes. With "multiple" alone the selector offers models, as
  // for a single geometry.
  QVariantMap models = selector({ "vtkKivoModelNode" }, true, true, true);
  models.insert("showHidden", false);
  QTest::newRow("geometry multiple only: models")
    << parameter("geometry", "<channel>output</channel>", "multiple=\"true\"")
    << "qKivoNodeComboBox" << models << "";
  QTest::newRow("table color: colour tables")
    << parameter("table", "<channel>input</channel>", "type=\"color\"") << "qKivoNodeComboBox"
    << selector({ "vtkKivoColorNode" }, true, true, false) << "";
  QTest::newRow("measurement output: tables, created")
    << parameter("measurement", "<channel>output</channel>") << "qKivoNodeComboBox"
    << selector({ "vtkKivoTableNode" }, true, true, true) << "";
  // The list ".nrrd,.nii" becomes "*.nrrd *.nii" in one filter, and a filter for all files
  // follows. The keys start with the class name because the path line edit sits inside a plain
  // QWidget, which is what the helper returns.
  QTest::newRow("file with extensions: compatible files, then all files")
    << parameter("file", "<channel>input</channel>", "fileExtensions=\".nrrd,.nii\"") << "QWidget"
    << QVariantMap{ { "ctkPathLineEdit.nameFilters",
                      QStringList{ "Compatible Files (*.nrrd *.nii)", "All Files (*.*)" } },
                    { "ctkPathLineEdit.filters", int(ctkPathLineEdit::Files) },
                    { "ctkPathLineEdit.label", "p" } }
    << "";
  // The Writable flag marks the path as one to write to. Without extensions the filter for
  // compatible files is dropped and not left empty.
  QTest::newRow("file output without extensions: all files, may not exist yet")
    << parameter("file", "<channel>output</channel>") << "QWidget"
    << QVariantMap{ { "ctkPathLineEdit.nameFilters", QStringList{ "All Files (*.*)" } },
                    { "ctkPathLineEdit.filters",
                      int(ctkPathLineEdit::Files | ctkPathLineEdit::Writable) } }
    << "";
  QTest::newRow("directory: caption with the parameter's name")
    << parameter("directory", "<channel>input</channel>") << "ctkDirectoryButton"
    << QVariantMap{ { "caption", "Select p ..." } } << "";
  QTest::newRow("unknown tag: none, no message")
    << parameter("color", "<default>red</default>") << "" << QVariantMap() << "";
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleUIHelperTest::widgets()
{
  QFETCH(QString, xml);
  QFETCH(QString, widgetClass);
  QFETCH(QVariantMap, properties);
  QFETCH(QString, message);

  // The panel is built before the helper that keeps a pointer to it and is therefore destroyed
  // after it. The other tests keep this order as well.
  qOrvexCLIModuleWidget panel;
  qOrvexCLIModuleUIHelper helper(&panel);
  const ModuleDescription description = describe(xml);
  std::unique_ptr<QWidget> widget;
  // Recording begins right before the call under test, so messages from the panel or the parser
  // are not counted.
  MessageRecorder recorder;
  widget.reset(helper.createTagWidget(firstParameter(description)));
  // The list is copied at once, because the recorder stays active to the end of the function and
  // would add messages from the checks below.
  const QStringList messages = recorder.Seen;
  if (message.isEmpty())
  {
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
  }
  else
  {
    QCOMPARE(messages.size(), 1);
    QVERIFY2(QRegularExpression(message).match(messages.first()).hasMatch(),
             qPrintable(messages.first()));
  }
  if (widgetClass.isEmpty())
  {
    QVERIFY(!widget);
    return;
  }
  QVERIFY(widget);
  QCOMPARE(QString(widget->metaObject()->className()), widgetClass);
  // A missing parent means that the caller owns the widget, which the unique pointers in these
  // tests rely on.
  QVERIFY(!widget->parent());
  QCOMPARE(widget->objectName(), QString("p"));
  QCOMPARE(widget->toolTip(), QString("Describes"));
  qOrvexWidgetValueWrapper* wrapper = wrapperOf(widget.get());
  QVERIFY(wrapper);
  QCOMPARE(wrapper->name(), QString("p"));
  QCOMPARE(wrapper->label(), QString("Label"));

  for (auto it = properties.cbegin(); it != properties.cend(); ++it)
  {
    QObject* object = widget.get();
    QString name = it.key();
    // A key such as "ctkPathLineEdit.filters" is cut at the first dot: the class "ctkPathLineEdit"
    // is looked up among the descendants and "filters" is then read from it. The exact class name
    // is compared, so a subclass does not match.
    if (name.contains('.'))
    {
      const QString childClass = name.section('.', 0, 0);
      name = name.section('.', 1);
      object = nullptr;
      for (QObject* child : widget->findChildren<QObject*>())
      {
        if (child->metaObject()->className() == childClass)
        {
          object = child;
        }
      }
      QVERIFY2(object, qPrintable(childClass));
    }
    QVariant actual;
    // Three names are read by typed calls: the checked value, the flags as an int to match the
    // table, and the setting that belongs to the selector's proxy model and not to the selector.
    // The others are read as Qt properties.
    if (name == "checkedValue")
    {
      actual = qobject_cast<ButtonGroupWidgetWrapper*>(object)->checkedValue();
    }
    else if (name == "filters")
    {
      actual = int(qobject_cast<ctkPathLineEdit*>(object)->filters());
    }
    else if (name == "showHidden")
    {
      actual = qobject_cast<qKivoNodeComboBox*>(object)->sortFilterProxyModel()->showHidden();
    }
    else
    {
      actual = object->property(name.toUtf8());
      // An unknown property gives an invalid variant. This check reports a mistyped name in the
      // table as such and not as a wrong value.
      QVERIFY2(actual.isValid(), qPrintable(name));
    }
    QVERIFY2(
      actual == it.value(),
      qPrintable(
        QString("%1: %2 instead of %3").arg(name, actual.toString(), it.value().toString())));
  }
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleUIHelperTest::textsAreTranslated()
{
  MarkingTranslator translator;
  QCoreApplication::installTranslator(&translator);
  qOrvexCLIModuleWidget panel;
  qOrvexCLIModuleUIHelper helper(&panel);
  // The second parameter is renamed from "p" to "d" by replacing its name element, because
  // parameter() gives each one the name "p".
  const ModuleDescription description =
    describe(parameter("string-enumeration",
                       "<default>b</default><element>a</element><element>b</element>") +
             parameter("directory", "<channel>input</channel>").replace("<name>p<", "<name>d<"));
  const auto widgets = this->createWidgets(helper, description);
  // The translator is removed before the checks. The texts are looked up when the widgets are
  // created, so they must keep their marks afterwards.
  QCoreApplication::removeTranslator(&translator);

  QWidget* enumeration = widgets[0].get();
  QCOMPARE(enumeration->toolTip(), QString("T:Describes"));
  // The object name is the parameter's name and serves as a key, so it stays as it is while the
  // tool tip is translated.
  QCOMPARE(enumeration->objectName(), QString("p"));
  QCOMPARE(wrapperOf(enumeration)->label(), QString("T:Label"));
  QStringList texts, values;
  for (QRadioButton* button : enumeration->findChildren<QRadioButton*>())
  {
    // A button shows the translated text but carries the original value in a property. That value
    // is what belongs in the node: "T:b" would not be an element that the module knows.
    texts << button->text();
    values << button->property("EnumeratedValue").toString();
  }
  QCOMPARE(texts, QStringList({ "T:a", "T:b" }));
  QCOMPARE(values, QStringList({ "a", "b" }));
  // Captions name the parameter, which is never translated.
  QCOMPARE(qobject_cast<ctkDirectoryButton*>(widgets[1].get())->caption(), QString("Select d ..."));
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleUIHelperTest::writesEveryWidgetInOneModification()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoScalarVolumeNode> volume;
  // The volume gets its ID when it is added to the scene, and this ID is what the node selector
  // writes into the module node.
  scene->AddNode(volume);
  qOrvexCLIModuleWidget panel;
  panel.setKivoScene(scene);
  qOrvexCLIModuleUIHelper helper(&panel);
  const ModuleDescription description = describe(
    QString("<integer><name>count</name><default>1</default></integer>"
            "<integer><name>level</name><default>1</default><constraints><minimum>0</minimum>"
            "<maximum>10</maximum></constraints></integer>"
            "<float><name>ratio</name><default>0.50</default></float>"
            "<boolean><name>flag</name><default>false</default></boolean>"
            "<string><name>text</name><default></default></string>"
            "<string-enumeration><name>mode</name><default>a</default><element>a</element>"
            "<element>b</element></string-enumeration>"
            "<image><name>input</name><channel>input</channel></image>"));
  const auto widgets = this->createWidgets(helper, description);
  // Each widget is set to something other than the parameter's default, for example count from 1
  // to 5 and mode from "a" to "b". A parameter left unwritten would keep its default and fail its
  // check.
  qobject_cast<QSpinBox*>(widgets[0].get())->setValue(5);
  qobject_cast<ctkSliderWidget*>(widgets[1].get())->setValue(7);
  qobject_cast<ctkDoubleSpinBox*>(widgets[2].get())->setValue(0.25);
  qobject_cast<QCheckBox*>(widgets[3].get())->setChecked(true);
  qobject_cast<QLineEdit*>(widgets[4].get())->setText("a b; c");
  qobject_cast<ButtonGroupWidgetWrapper*>(widgets[5].get())->setCheckedValue("b");
  qobject_cast<qKivoNodeComboBox*>(widgets[6].get())->setCurrentNode(volume);

  auto node = nodeOf(description);
  ModifiedCounter counter(node);
  helper.updateKivoCommandLineModuleNode(node);
  // Seven parameters are written, yet observers hear of it once. Seven separate events would make
  // them react to half-written states.
  QCOMPARE(counter.Count, 1);
  QCOMPARE(valueOf(node, "count"), std::string("5"));
  // The slider holds the double 7.0, but the text for an integer parameter must be "7", without a
  // point or decimals.
  QCOMPARE(valueOf(node, "level"), std::string("7"));
  QCOMPARE(valueOf(node, "ratio"), std::string("0.25"));
  QCOMPARE(valueOf(node, "flag"), std::string("true"));
  QCOMPARE(valueOf(node, "text"), std::string("a b; c"));
  QCOMPARE(valueOf(node, "mode"), std::string("b"));
  QCOMPARE(valueOf(node, "input"), std::string(volume->GetID()));

  // Nothing to write into: nothing happens.
  helper.updateKivoCommandLineModuleNode(nullptr);
  helper.setCommandLineModuleParameter(nullptr, "count", 3);
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleUIHelperTest::showingANodeWritesNothing_data()
{
  // The columns hold a parameter, the value its node has, and what the widget shows for it. In
  // most rows the two differ, because the widget rounds, clamps or cannot read the value; writing
  // the shown value back would damage the node.
  QTest::addColumn<QString>("xml");
  QTest::addColumn<QString>("nodeValue");
  QTest::addColumn<QVariant>("shown");

  // The default "0.50" gives the widget 2 decimals, so 0.123456 is shown as 0.12 while the node
  // keeps all six digits.
  QTest::newRow("float 0.123456 in a 2-decimal widget")
    << "<float><name>p</name><default>0.50</default></float>"
    << "0.123456" << QVariant(0.12);
  // The value 99 is clamped to the maximum of 10. It is expected as 10.0 because the slider works
  // with doubles.
  QTest::newRow("integer above a slider's range")
    << "<integer><name>p</name><default>1</default><constraints><minimum>0</minimum>"
       "<maximum>10</maximum></constraints></integer>"
    << "99" << QVariant(10.0);
  // The text "3.7" does not convert to an integer, so 0 is shown. It is not cut down to 3.
  QTest::newRow("integer that is no number")
    << "<integer><name>p</name><default>1</default></integer>"
    << "3.7" << QVariant(0);
  QTest::newRow("boolean in capitals")
    << "<boolean><name>p</name><default>false</default></boolean>"
    << "TRUE" << QVariant(true);
  QTest::newRow("text that differs") << "<string><name>p</name><default>x</default></string>"
                                     << "y z" << QVariant("y z");
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleUIHelperTest::showingANodeWritesNothing()
{
  QFETCH(QString, xml);
  QFETCH(QString, nodeValue);
  QFETCH(QVariant, shown);

  qOrvexCLIModuleWidget panel;
  qOrvexCLIModuleUIHelper helper(&panel);
  const ModuleDescription description = describe(xml);
  const auto widgets = this->createWidgets(helper, description);
  auto node = nodeOf(description);
  // The value is set before the counter is attached, so this change of the node is not counted.
  node->SetParameterAsString("p", nodeValue.toStdString());
  QSignalSpy edits(&helper, SIGNAL(valueChanged(QString, QVariant)));
  ModifiedCounter counter(node);

  helper.updateUi(node);
  QCOMPARE(wrapperOf(widgets[0].get())->value(), shown);
  // Showing a node also enables the widgets; withoutNodeEveryWidgetIsDisabled() checks the
  // opposite case.
  QVERIFY(widgets[0]->isEnabled());
  QCOMPARE(counter.Count, 0);
  // The helper must stay silent while it fills the widgets. A listener that writes each edit to
  // the node would otherwise overwrite 0.123456 with 0.12.
  QCOMPARE(edits.count(), 0);
  QCOMPARE(valueOf(node, "p"), nodeValue.toStdString());
  // Shown again: still nothing written.
  helper.updateUi(node);
  QCOMPARE(counter.Count, 0);
  QCOMPARE(valueOf(node, "p"), nodeValue.toStdString());
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleUIHelperTest::withoutNodeEveryWidgetIsDisabled()
{
  vtkNew<vtkKivoScene> scene;
  qOrvexCLIModuleWidget panel;
  panel.setKivoScene(scene);
  qOrvexCLIModuleUIHelper helper(&panel);
  const ModuleDescription description =
    describe("<integer><name>a</name><default>2</default></integer>"
             "<double><name>b</name><default>1.5</default></double>"
             "<string><name>c</name><default>t</default></string>"
             "<file><name>d</name><channel>input</channel></file>"
             "<image><name>e</name><channel>input</channel></image>");
  const auto widgets = this->createWidgets(helper, description);
  // The values are read before the node is taken away, to show that disabling does not reset them.
  QList<QVariant> before;
  for (const auto& widget : widgets)
  {
    before << wrapperOf(widget.get())->value();
  }
  QSignalSpy edits(&helper, SIGNAL(valueChanged(QString, QVariant)));

  helper.updateUi(nullptr);
  QList<QVariant> after;
  for (const auto& widget : widgets)
  {
    qOrvexWidgetValueWrapper* wrapper = wrapperOf(widget.get());
    after << wrapper->value();
    // The enabled state is checked on the wrapper's parent and not on the returned widget. For the
    // file parameter that parent is the path line edit inside the container.
    QVERIFY2(!qobject_cast<QWidget*>(wrapper->parent())->isEnabled(), qPrintable(wrapper->name()));
  }
  QCOMPARE(after, before);
  QCOMPARE(edits.count(), 0);

  auto node = nodeOf(description);
  // The same widgets must come back to life with the next node, so the disabled state is not
  // final.
  helper.updateUi(node);
  for (const auto& widget : widgets)
  {
    QVERIFY(qobject_cast<QWidget*>(wrapperOf(widget.get())->parent())->isEnabled());
  }
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleUIHelperTest::userEditsAreTold()
{
  qOrvexCLIModuleWidget panel;
  qOrvexCLIModuleUIHelper helper(&panel);
  const ModuleDescription description =
    describe("<string><name>text</name><default></default></string>"
             "<boolean><name>flag</name><default>false</default></boolean>"
             "<integer><name>count</name><default>1</default></integer>"
             "<string-enumeration><name>mode</name><default>a</default><element>a</element>"
             "<element>b</element></string-enumeration>");
  const auto widgets = this->createWidgets(helper, description);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  for (const auto& widget : widgets)
  {
    // The layout makes the window the parent of the widgets, although the unique pointers still
    // own them. They have to be taken out again at the end of the test.
    layout->addWidget(widget.get());
  }
  window.show();
  // Mouse and key events are sent to real positions and need a window that is laid out and shown,
  // so the test waits for it.
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // The spy starts after the window is set up, so what it records comes from the simulated input
  // below.
  QSignalSpy edits(&helper, SIGNAL(valueChanged(QString, QVariant)));

  // Each key press is an edit of its own, so typing "ab" is told twice, first as "a" and then as
  // "ab".
  QTest::keyClicks(widgets[0].get(), "ab");
  // The click goes to the left end at half height, where the box is drawn. The widget may be
  // stretched across the window, and a click in its middle could miss the area that reacts.
  QTest::mouseClick(widgets[1].get(), Qt::LeftButton, {}, QPoint(8, widgets[1]->height() / 2));
  QTest::keyClick(widgets[2].get(), Qt::Key_Up);
  // The buttons are found in the order of the elements, so index 1 is "b". Choosing it also
  // unticks "a", but the expected list has a single edit for the pair.
  auto* buttonB = widgets[3]->findChildren<QRadioButton*>().at(1);
  QTest::mouseClick(buttonB, Qt::LeftButton, {}, QPoint(8, buttonB->height() / 2));

  QList<QPair<QString, QVariant>> seen;
  for (const QList<QVariant>& edit : edits)
  {
    seen << qMakePair(edit.at(0).toString(), edit.at(1));
  }
  const QList<QPair<QString, QVariant>> expected = {
    { "text", QVariant(QString("a")) }, { "text", QVariant(QString("ab")) },
    { "flag", QVariant(true) },         { "count", QVariant(2) },
    { "mode", QVariant(QString("b")) },
  };
  QCOMPARE(seen, expected);
  for (const auto& widget : widgets)
  {
    // The window is declared after the widgets and is destroyed first, taking its children with
    // it. Without removing the parent here, the unique pointers would then delete the same widgets
    // a second time.
    layout->removeWidget(widget.get());
    widget->setParent(nullptr);
  }
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleUIHelperTest::setValueSetsEveryWidgetOfTheName()
{
  qOrvexCLIModuleWidget panel;
  qOrvexCLIModuleUIHelper helper(&panel);
  const ModuleDescription description =
    describe("<integer><name>shared</name><default>1</default></integer>"
             "<string><name>other</name><default>o</default></string>"
             "<integer><name>shared</name><default>2</default></integer>");
  const auto widgets = this->createWidgets(helper, description);
  QSignalSpy edits(&helper, SIGNAL(valueChanged(QString, QVariant)));
  // The two widgets named "shared" start at 1 and 2, so 9 is a change for both, and two edits are
  // expected. The widget named "other" is left alone and adds none.
  helper.setValue("shared", 9);
  QCOMPARE(qobject_cast<QSpinBox*>(widgets[0].get())->value(), 9);
  QCOMPARE(qobject_cast<QSpinBox*>(widgets[2].get())->value(), 9);
  QCOMPARE(qobject_cast<QLineEdit*>(widgets[1].get())->text(), QString("o"));
  // A value set by name reaches the panel like an edit.
  QCOMPARE(edits.count(), 2);
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleUIHelperTest::nodeReferences_data()
{
  // The word "volume" in the value column stands for the ID of the test's volume, which is not
  // known until the volume is in a scene. The column "name" chooses between the image parameter
  // and the string parameter.
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("withScene");
  QTest::addColumn<QString>("value");
  QTest::addColumn<bool>("warned");

  QTest::newRow("node selector's node with a scene: no warning")
    << "input" << true << "volume" << false;
  // With a scene at hand but no such node in it, the ID is kept as text and no warning is given.
  QTest::newRow("node selector's ID of no node: written as text")
    << "input" << true << "vtkKivoScalarVolumeNode99" << false;
  QTest::newRow("node selector's ID without a scene: warned, written as text")
    << "input" << false << "vtkKivoScalarVolumeNode1" << true;
  // An empty selection refers to no node, so a missing scene does not matter and there is no
  // warning.
  QTest::newRow("empty node selection: written as empty text") << "input" << false << "" << false;
  // What counts is the kind of parameter and not how the value looks: the same text that causes a
  // warning for the image parameter passes without one here.
  QTest::newRow("string that looks like a node ID stays text, without a scene")
    << "text" << false << "vtkKivoScalarVolumeNode1" << false;
  QTest::newRow("string that is a node's ID stays text") << "text" << true << "volume" << false;
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleUIHelperTest::nodeReferences()
{
  QFETCH(QString, name);
  QFETCH(bool, withScene);
  QFETCH(QString, value);
  QFETCH(bool, warned);

  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoScalarVolumeNode> volume;
  // The volume is in the scene in every row. The rows differ in whether the panel is told about
  // that scene, which is where the helper looks for nodes.
  scene->AddNode(volume);
  if (value == "volume")
  {
    value = volume->GetID();
  }
  qOrvexCLIModuleWidget panel;
  if (withScene)
  {
    panel.setKivoScene(scene);
  }
  qOrvexCLIModuleUIHelper helper(&panel);
  const ModuleDescription description =
    describe("<image><name>input</name><channel>input</channel></image>"
             "<string><name>text</name><default></default></string>");
  // The test reads none of these widgets, but holding them in a variable keeps them alive during
  // the call below.
  const auto widgets = this->createWidgets(helper, description);
  auto node = nodeOf(description);
  node->SetAttribute("UpdateDisplay", "false");

  MessageRecorder recorder;
  helper.setCommandLineModuleParameter(node, name, value);
  QCOMPARE(valueOf(node, name.toUtf8().constData()), value.toStdString());
  if (warned)
  {
    // The warning starts with the full signature of the function, so changing its parameter types
    // also changes the text expected here.
    QCOMPARE(recorder.Seen,
             QStringList("void qOrvexCLIModuleUIHelper::setCommandLineModuleParameter("
                         "vtkKivoCommandLineModuleNode *, const QString &, const QVariant &) "
                         "cannot set node by ID, scene is not set"));
  }
  else
  {
    QVERIFY2(recorder.Seen.isEmpty(), qPrintable(recorder.Seen.join('\n')));
  }
}

//----------------------------------------------------------------------------
void qOrvexCLIModuleUIHelperTest::unknownValueTypesAreNotWritten()
{
  // A list of texts has no form that the helper can write. The parameter must keep its default
  // "kept" and the node must not report a change, so the value is refused before anything is
  // touched.
  qOrvexCLIModuleWidget panel;
  qOrvexCLIModuleUIHelper helper(&panel);
  const ModuleDescription description =
    describe("<string><name>text</name><default>kept</default></string>");
  auto node = nodeOf(description);
  ModifiedCounter counter(node);
  MessageRecorder recorder;
  helper.setCommandLineModuleParameter(node, "text", QVariant(QStringList{ "a", "b" }));
  QCOMPARE(valueOf(node, "text"), std::string("kept"));
  QCOMPARE(counter.Count, 0);
  QCOMPARE(recorder.Seen.size(), 1);
  // Just the start of the message is compared, so what follows the type name may vary.
  QVERIFY2(recorder.Seen.first().startsWith("Unknown widget value type: QStringList"),
           qPrintable(recorder.Seen.first()));
}

//----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // Widgets need a QApplication, but these tests work without the core application, as the panel
  // gets its scene directly from the test.
  QApplication application(argc, argv);
  qOrvexCLIModuleUIHelperTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexCLIModuleUIHelperTest.moc"
