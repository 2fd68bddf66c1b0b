/*
 * Builds the editing widget for a command line module parameter and carries values between such
 * widgets and a vtkKivoCommandLineModuleNode. createTagWidget picks a builder by the parameter's
 * tag; the builder makes the widget, wraps it in a qOrvexWidgetValueWrapper and registers it with
 * addWrapper. That list of wrappers is the state the later calls share: updateUi pushes node
 * values into it, updateKivoCommandLineModuleNode reads it back into a node, and setValue finds an
 * entry by name. An edit travels from the widget's signal through the wrapper's to onValueChanged,
 * which emits the name and value unless updateUi is running. Widgets have to be created before
 * values are transferred, since a parameter without a wrapper is passed over.
 */
#include "qOrvexCLIModuleUIHelper.h"

#include "qOrvexCLIModuleWidget.h"
#include "qOrvexWidgetValueWrapper_p.h"

#include "qKivoNodeComboBox.h"
#include "qKivoSortFilterProxyModel.h"

#include "ModuleParameter.h"
#include "vtkKivoCommandLineModuleNode.h"
#include "vtkKivoScene.h"

#include <ctkDirectoryButton.h>
#include <ctkDoubleSpinBox.h>
#include <ctkFlowLayout.h>
#include <ctkPathLineEdit.h>
#include <ctkSliderWidget.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSet>
#include <QSpinBox>

#include <cmath>
#include <limits>

namespace
{
// A hundredth of the type's largest value: room for the widgets' arithmetic.
const int IntegerLimit = std::numeric_limits<int>::max() / 100;
// About 3.4e36. The span from -FloatLimit to FloatLimit is twice that and still finite, so
// subtracting one end of a range from the other does not reach infinity.
const float FloatLimit = std::numeric_limits<float>::max() / 100.0f;
const double DoubleLimit = std::numeric_limits<double>::max() / 100.0;

// The size is passed along, so the conversion does not stop at an embedded null character, and the
// result does not depend on the system's locale.
QString fromUtf8(const std::string& text)
{
  return QString::fromUtf8(text.c_str(), static_cast<int>(text.size()));
}

/// A base-10 integer; 0 when the text is not one.
int integerFromText(const std::string& text)
{
  // The whole text has to convert: "12" gives 12, while "3.7", "12abc", an empty text and a number
  // too large for int give 0. With base 10 fixed, "010" is ten rather than octal eight.
  bool ok = false;
  const int value = fromUtf8(text).toInt(&ok, 10);
  return ok ? value : 0;
}

/// A number in the C locale, as descriptions write them; 0 when the text is not a number.
double doubleFromText(const std::string& text)
{
  bool ok = false;
  const double value = fromUtf8(text).toDouble(&ok);
  // Qt converts the text "nan" with ok set, so ok alone would let it through. NaN compares false
  // with everything, which would defeat the range checks of the widgets that receive this value.
  return ok && !std::isnan(value) ? value : 0.0;
}

/// As doubleFromText, in single precision.
float floatFromText(const std::string& text)
{
  // The single precision range applies here: "1e39" is a valid double but overflows a float, so ok
  // is false and the result is 0.
  bool ok = false;
  const float value = fromUtf8(text).toFloat(&ok);
  return ok && !std::isnan(value) ? value : 0.0f;
}

/// Characters after the first '.', or -1 without one.
int decimalsOf(const std::string& text)
{
  // "0.25" has its point at index 1 and a size of 4, giving 4 - 1 - 1 = 2. "5." gives 0, which
  // differs from the -1 of "5": callers use that to tell a written point from none.
  const std::string::size_type point = text.find('.');
  return point == std::string::npos ? -1 : static_cast<int>(text.size() - point - 1);
}

/// Decimals a float or double parameter is shown with: those of its default (2 without a
/// point), raised by those of its limits and step when it is constrained.
int decimalsOf(const ModuleParameter& parameter)
{
  // Default "3" has no point and starts at 2; a constrained step of "0.125" then raises it to 3.
  // Default "1.5" starts at 1 and stays there when the limits are "0" and "10" and no step is
  // given.
  int decimals = decimalsOf(parameter.GetDefault());
  if (decimals < 0)
  {
    decimals = 2;
  }
  if (!parameter.GetConstraints().empty())
  {
    // An empty text or one without a point counts as -1, so it cannot lower the result. Taking the
    // largest count keeps the limits and the step representable at the precision shown.
    for (const std::string* text :
         { &parameter.GetMinimum(), &parameter.GetMaximum(), &parameter.GetStep() })
    {
      decimals = std::max(decimals, decimalsOf(*text));
    }
  }
  return decimals;
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexCLIModuleUIHelperPrivate
{
  // Gives this class the typed q_func() that Q_Q uses. It works through the member named q_ptr, so
  // that name has to stay.
  Q_DECLARE_PUBLIC(qOrvexCLIModuleUIHelper);

protected:
  // Back pointer to the helper that creates this object; it is not owned here.
  qOrvexCLIModuleUIHelper* const q_ptr;

public:
  // From a parameter's type attribute, as written in the module description, to the class name of
  // the node that a selector accepts.
  typedef QMap<QString, QString> NodeTypeMap;

  qOrvexCLIModuleUIHelperPrivate(qOrvexCLIModuleUIHelper& object, qOrvexCLIModuleWidget* panel);

  static void initializeMaps();
  // A type that is not in the map, the empty one included, gives defaultValue, so the builders get
  // a class name to work with either way.
  static QString nodeTypeFromMap(const NodeTypeMap& map, const QString& attribute,
                                 const QString& defaultValue);
  // The lenient channel test: an empty channel counts as input without a word, and an unknown one
  // counts as input with a warning. hasInputOrOutputChannel is the strict counterpart, which
  // refuses both.
  static bool isOutputChannel(const ModuleParameter& parameter);
  static bool isNoneEnabled(const ModuleParameter& parameter);

  QString translate(const std::string& text) const;
  /// The wrapper's shared steps: its signal reaches the helper and it joins the list.
  void addWrapper(qOrvexWidgetValueWrapper* wrapper, QObject* widget, const char* widgetSignal);

  // The builders return a new widget without a parent, so whoever calls createTagWidget has to
  // place it in a layout, give it a parent or delete it. Its wrapper is registered by then. Those
  // that use hasInputOrOutputChannel return null, with nothing registered, when the channel is
  // refused.
  QWidget* createIntegerTagWidget(const ModuleParameter& parameter);
  QWidget* createBooleanTagWidget(const ModuleParameter& parameter);
  QWidget* createFloatTagWidget(const ModuleParameter& parameter);
  QWidget* createDoubleTagWidget(const ModuleParameter& parameter);
  /// The spin box (no constraints) or slider of a float or double parameter.
  template<typename Real, class UnconstrainedWrapper, class ConstrainedWrapper>
  QWidget* createRealTagWidget(const ModuleParameter& parameter,
                               Real (*fromText)(const std::string&), Real limit);
  QWidget* createStringTagWidget(const ModuleParameter& parameter);
  QWidget* createPointTagWidget(const ModuleParameter& parameter);
  QWidget* createPointFileTagWidget(const ModuleParameter& parameter);
  QWidget* createRegionTagWidget(const ModuleParameter& parameter);
  QWidget* createImageTagWidget(const ModuleParameter& parameter);
  QWidget* createGeometryTagWidget(const ModuleParameter& parameter);
  QWidget* createTableTagWidget(const ModuleParameter& parameter);
  QWidget* createMeasurementTagWidget(const ModuleParameter& parameter);
  QWidget* createTransformTagWidget(const ModuleParameter& parameter);
  QWidget* createDirectoryTagWidget(const ModuleParameter& parameter);
  QWidget* createFileTagWidget(const ModuleParameter& parameter);
  QWidget* createEnumerationTagWidget(const ModuleParameter& parameter);

  /// A node selector of \a nodeTypes with the rows and scene every node parameter gets.
  qKivoNodeComboBox* newNodeComboBox(const ModuleParameter& parameter, const QStringList& nodeTypes,
                                     bool addEnabled, bool showChildNodeTypes,
                                     bool showHidden = true);
  /// The channel test of image, geometry, table, measurement and transform parameters.
  static bool hasInputOrOutputChannel(const ModuleParameter& parameter, const char* kind);
  // Last step of the node builders: registers the wrapper and also records the parameter's name in
  // NodeParameterNames. A node selector registered with addWrapper alone would have its node IDs
  // stored as plain strings.
  template<class Wrapper>
  QWidget* wrapNodeComboBox(const ModuleParameter& parameter, qKivoNodeComboBox* comboBox);

  // The maps are static and shared by all helpers. initializeMaps fills them and the builders only
  // read them.
  static NodeTypeMap ImageTypeAttributeToNodeType;
  static NodeTypeMap PointTypeAttributeToNodeType;
  static NodeTypeMap GeometryTypeAttributeToNodeType;
  static NodeTypeMap TableTypeAttributeToNodeType;
  static NodeTypeMap TransformTypeAttributeToNodeType;
  static bool MapInitialized;

  // In order of creation. An entry turns null when its wrapper is destroyed and is not removed
  // from the list, so loops over it have to test each pointer.
  QList<QPointer<qOrvexWidgetValueWrapper>> WidgetValueWrappers;
  /// Parameters edited by node selectors: only their values are node references.
  QSet<QString> NodeParameterNames;
  // Turns null when the panel is destroyed, and may be null from the start. Uses of it test it
  // first and fall back to untranslated text or to no scene.
  QPointer<qOrvexCLIModuleWidget> CLIModuleWidget;
  /// Set while a node is shown: the widgets' own change signals are not edits then.
  bool UpdatingUi = false;
};

qOrvexCLIModuleUIHelperPrivate::NodeTypeMap
  qOrvexCLIModuleUIHelperPrivate::ImageTypeAttributeToNodeType;
qOrvexCLIModuleUIHelperPrivate::NodeTypeMap
  qOrvexCLIModuleUIHelperPrivate::PointTypeAttributeToNodeType;
qOrvexCLIModuleUIHelperPrivate::NodeTypeMap
  qOrvexCLIModuleUIHelperPrivate::GeometryTypeAttributeToNodeType;
qOrvexCLIModuleUIHelperPrivate::NodeTypeMap
  qOrvexCLIModuleUIHelperPrivate::TableTypeAttributeToNodeType;
qOrvexCLIModuleUIHelperPrivate::NodeTypeMap
  qOrvexCLIModuleUIHelperPrivate::TransformTypeAttributeToNodeType;
bool qOrvexCLIModuleUIHelperPrivate::MapInitialized = false;

//-----------------------------------------------------------------------------
qOrvexCLIModuleUIHelperPrivate::qOrvexCLIModuleUIHelperPrivate(qOrvexCLIModuleUIHelper& object,
                                                               qOrvexCLIModuleWidget* panel)
  : q_ptr(&object)
  , CLIModuleWidget(panel)
{
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleUIHelperPrivate::initializeMaps()
{
  // The maps outlive a single helper, so the first one constructed fills them and later ones
  // return here.
  if (MapInitialized)
  {
    return;
  }
  ImageTypeAttributeToNodeType["scalar"] = "vtkKivoScalarVolumeNode";
  ImageTypeAttributeToNodeType["label"] = "vtkKivoLabelMapVolumeNode";
  ImageTypeAttributeToNodeType["vector"] = "vtkKivoVectorVolumeNode";
  ImageTypeAttributeToNodeType["tensor"] = "vtkKivoDiffusionTensorVolumeNode";
  ImageTypeAttributeToNodeType["diffusion-weighted"] = "vtkKivoDiffusionWeightedVolumeNode";
  // The three types that lead to vtkKivoMultiVolumeNode are treated alike by createImageTagWidget,
  // which tests for the class name rather than the type and then accepts sequences as well.
  ImageTypeAttributeToNodeType["signal"] = "vtkKivoMultiVolumeNode";
  ImageTypeAttributeToNodeType["multichannel"] = "vtkKivoMultiVolumeNode";
  ImageTypeAttributeToNodeType["dynamic-contrast-enhanced"] = "vtkKivoMultiVolumeNode";

  // "any" is deliberately no key here or in the image map: it stands for several classes, and the
  // builders handle it before they look at a map.
  PointTypeAttributeToNodeType["point"] = "vtkKivoMarkupsFiducialNode";
  PointTypeAttributeToNodeType["line"] = "vtkKivoMarkupsLineNode";
  PointTypeAttributeToNodeType["angle"] = "vtkKivoMarkupsAngleNode";
  PointTypeAttributeToNodeType["curve"] = "vtkKivoMarkupsCurveNode";
  PointTypeAttributeToNodeType["closedcurve"] = "vtkKivoMarkupsClosedCurveNode";

  GeometryTypeAttributeToNodeType["fiberbundle"] = "vtkKivoFiberBundleNode";
  GeometryTypeAttributeToNodeType["model"] = "vtkKivoModelNode";

  TableTypeAttributeToNodeType["color"] = "vtkKivoColorNode";

  // Another type falls back to vtkKivoTransformNode. createTransformTagWidget compares with that
  // name, so it must not become the value of a concrete kind here.
  TransformTypeAttributeToNodeType["linear"] = "vtkKivoLinearTransformNode";
  TransformTypeAttributeToNodeType["nonlinear"] = "vtkKivoGridTransformNode";
  TransformTypeAttributeToNodeType["bspline"] = "vtkKivoBSplineTransformNode";
  MapInitialized = true;
}

//-----------------------------------------------------------------------------
QString qOrvexCLIModuleUIHelperPrivate::nodeTypeFromMap(const NodeTypeMap& map,
                                                        const QString& attribute,
                                                        const QString& defaultValue)
{
  return map.value(attribute, defaultValue);
}

//-----------------------------------------------------------------------------
bool qOrvexCLIModuleUIHelperPrivate::isOutputChannel(const ModuleParameter& parameter)
{
  const std::string& channel = parameter.GetChannel();
  if (channel == "output")
  {
    return true;
  }
  // An absent channel is ordinary and stays silent; only a text other than "input" and "output" is
  // worth a warning.
  if (channel != "input" && !channel.empty())
  {
    qWarning().noquote() << fromUtf8(parameter.GetName())
                         << " - Unknown channel:" << fromUtf8(channel)
                         << " - assuming input channel";
  }
  return false;
}

//-----------------------------------------------------------------------------
bool qOrvexCLIModuleUIHelperPrivate::isNoneEnabled(const ModuleParameter& parameter)
{
  // Positional parameters must be given: no "None" for them.
  return parameter.GetIndex().empty();
}

//-----------------------------------------------------------------------------
bool qOrvexCLIModuleUIHelperPrivate::hasInputOrOutputChannel(const ModuleParameter& parameter,
                                                             const char* kind)
{
  // Unlike isOutputChannel this makes no assumption. The builder gives up on false, and
  // createTagWidget then returns null for the parameter.
  const std::string& channel = parameter.GetChannel();
  if (channel == "input" || channel == "output")
  {
    return true;
  }
  qWarning().noquote() << QString("%1 - Unknown channel:").arg(kind) << fromUtf8(channel);
  return false;
}

//-----------------------------------------------------------------------------
QString qOrvexCLIModuleUIHelperPrivate::translate(const std::string& text) const
{
  // Without a panel there is no translator, and the description's own text is shown.
  return this->CLIModuleWidget ? this->CLIModuleWidget->translate(text) : fromUtf8(text);
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleUIHelperPrivate::addWrapper(qOrvexWidgetValueWrapper* wrapper, QObject* widget,
                                                const char* widgetSignal)
{
  Q_Q(qOrvexCLIModuleUIHelper);
  // The wrapper's signal takes no arguments, so whatever the widget's signal carries is dropped;
  // the value is read back from the wrapper later. Connecting here, after a builder has set the
  // default, keeps that first value from being reported as an edit.
  QObject::connect(widget, widgetSignal, wrapper, SIGNAL(valueChanged()));
  // The wrapper is the sender that onValueChanged sees, not the widget. Connecting a widget
  // straight to the slot would make its cast fail and lose the edit.
  QObject::connect(wrapper, SIGNAL(valueChanged()), q, SLOT(onValueChanged()));
  this->WidgetValueWrappers << wrapper;
}

//-----------------------------------------------------------------------------
QWidget* qOrvexCLIModuleUIHelperPrivate::createIntegerTagWidget(const ModuleParameter& parameter)
{
  // An output value is a result to display, so it gets the read-only line edit of
  // createStringTagWidget instead of an editor.
  if (isOutputChannel(parameter))
  {
    return this->createStringTagWidget(parameter);
  }
  const QString name = fromUtf8(parameter.GetName());
  const QString label = this->translate(parameter.GetLabel());
  const int value = integerFromText(parameter.GetDefault());
  if (parameter.GetConstraints().empty())
  {
    auto* spinBox = new QSpinBox;
    spinBox->setSingleStep(1);
    // Set before the value: a new QSpinBox runs from 0 to 99 and would clamp a default of 500 to
    // 99 and one of -5 to 0.
    spinBox->setRange(-IntegerLimit, IntegerLimit);
    spinBox->setValue(value);
    this->addWrapper(new IntegerWithoutConstraintsWidgetValueWrapper(name, label, spinBox), spinBox,
                     SIGNAL(valueChanged(int)));
    return spinBox;
  }
  // A constrained parameter may give just one limit. With minimum "0" and no maximum the slider
  // runs from 0 to 21474836, the value of IntegerLimit.
  const int minimum =
    parameter.GetMinimum().empty() ? -IntegerLimit : integerFromText(parameter.GetMinimum());
  const int maximum =
    parameter.GetMaximum().empty() ? IntegerLimit : integerFromText(parameter.GetMaximum());
  const int step = parameter.GetStep().empty() ? 1 : integerFromText(parameter.GetStep());
  auto* slider = new ctkSliderWidget;
  // The slider works in doubles; no decimals keeps it showing whole numbers.
  slider->setDecimals(0);
  slider->setSingleStep(step);
  slider->setTickInterval(step);
  // Range before value here too, so that the default is clamped to the parameter's limits and not
  // to those the slider started with.
  slider->setRange(minimum, maximum);
  slider->setValue(value);
  this->addWrapper(new IntegerWithConstraintsWidgetValueWrapper(name, label, slider), slider,
                   SIGNAL(valueChanged(double)));
  return slider;
}

//-----------------------------------------------------------------------------
QWidget* qOrvexCLIModuleUIHelperPrivate::createBooleanTagWidget(const ModuleParameter& parameter)
{
  if (isOutputChannel(parameter))
  {
    return this->createStringTagWidget(parameter);
  }
  auto* checkBox = new QCheckBox;
  // The comparison is exact: the text "true" checks the box and another text, or an empty default,
  // leaves it unchecked.
  checkBox->setChecked(parameter.GetDefault() == "true");
  this->addWrapper(new BooleanWidgetValueWrapper(fromUtf8(parameter.GetName()),
                                                 this->translate(parameter.GetLabel()), checkBox),
                   checkBox, SIGNAL(toggled(bool)));
  return checkBox;
}

//-----------------------------------------------------------------------------
template<typename Real, class UnconstrainedWrapper, class ConstrainedWrapper>
QWidget* qOrvexCLIModuleUIHelperPrivate::createRealTagWidget(const ModuleParameter& parameter,
                                                             Real (*fromText)(const std::string&),
                                                             Real limit)
{
  if (isOutputChannel(parameter))
  {
    return this->createStringTagWidget(parameter);
  }
  const QString name = fromUtf8(parameter.GetName());
  const QString label = this->translate(parameter.GetLabel());
  // Settled before a widget is made, because both kinds round what they hold to their number of
  // decimals.
  const int decimals = decimalsOf(parameter);
  // fromText parses in Real and the result is widened to double for the widget. For a float
  // parameter "0.1" therefore becomes the nearest float, about 0.100000001, and not the nearest
  // double.
  const double value = fromText(parameter.GetDefault());
  // A float parameter steps by 0.1 in single precision, as the module reads it.
  const double defaultStep = Real(0.1);
  // Lets the user change the number of decimals with shortcuts or by typing more digits, so the
  // computed count is a starting point and not a fixed precision.
  const ctkDoubleSpinBox::DecimalsOptions decimalsOption(ctkDoubleSpinBox::DecimalsByShortcuts |
                                                         ctkDoubleSpinBox::DecimalsByKey);
  if (parameter.GetConstraints().empty())
  {
    auto* spinBox = new ctkDoubleSpinBox;
    // Decimals come before the value. A default of "0.125" needs its three decimals in place, or
    // the spin box would round it to two when it is set.
    spinBox->setDecimals(decimals);
    spinBox->setDecimalsOption(decimalsOption);
    spinBox->setSingleStep(defaultStep);
    spinBox->setRange(-limit, limit);
    spinBox->setValue(value);
    this->addWrapper(new UnconstrainedWrapper(name, label, spinBox), spinBox,
                     SIGNAL(valueChanged(double)));
    return spinBox;
  }
  // A missing limit leaves that side open up to the type's own limit, and a missing step becomes
  // 0.1. Minimum "0", maximum "1" and default "0.5" make a slider from 0 to 1 with one decimal
  // that moves by 0.1.
  const double minimum = parameter.GetMinimum().empty() ? -limit : fromText(parameter.GetMinimum());
  const double maximum = parameter.GetMaximum().empty() ? limit : fromText(parameter.GetMaximum());
  const double step = parameter.GetStep().empty() ? defaultStep : fromText(parameter.GetStep());
  auto* slider = new ctkSliderWidget;
  // Decimals, then range, then value: the slider rounds and clamps with the settings it has when a
  // number arrives.
  slider->setDecimals(decimals);
  // The option belongs to the spin box inside the slider widget, so it is set there.
  slider->spinBox()->setDecimalsOption(decimalsOption);
  slider->setSingleStep(step);
  slider->setTickInterval(step);
  slider->setRange(minimum, maximum);
  slider->setValue(value);
  this->addWrapper(new ConstrainedWrapper(name, label, slider), slider,
                   SIGNAL(valueChanged(double)));
  return slider;
}

//-----------------------------------------------------------------------------
QWidget* qOrvexCLIModuleUIHelperPrivate::createFloatTagWidget(const ModuleParameter& parameter)
{
  // Real, the parser, the limit and the two wrapper classes go together. Mixing in a double part
  // would parse or bound the value in a precision the parameter does not have.
  return this->createRealTagWidget<float, FloatWithoutConstraintsWidgetValueWrapper,
                                   FloatWithConstraintsWidgetValueWrapper>(
    parameter, &floatFromText, FloatLimit);
}

//-----------------------------------------------------------------------------
QWidget* qOrvexCLIModuleUIHelperPrivate::createDoubleTagWidget(const ModuleParameter& parameter)
{
  return this->createRealTagWidget<double, DoubleWithoutConstraintsWidgetValueWrapper,
                                   DoubleWithConstraintsWidgetValueWrapper>(
    parameter, &doubleFromText, DoubleLimit);
}

//-----------------------------------------------------------------------------
QWidget* qOrvexCLIModuleUIHelperPrivate::createStringTagWidget(const ModuleParameter& parameter)
{
  auto* lineEdit = new QLineEdit;
  // Set before the wrapper is connected, so the default is not reported as an edit. The text goes
  // in as it is, unparsed, which is what lets the vector tags share this builder.
  lineEdit->setText(fromUtf8(parameter.GetDefault()));
  // Outputs are shown, never edited: their values come from runs.
  lineEdit->setReadOnly(isOutputChannel(parameter));
  // textChanged also fires when the text is set from code, so values put in by setValue are
  // reported like typed ones; updateUi relies on its flag to keep its own quiet.
  this->addWrapper(new StringWidgetValueWrapper(fromUtf8(parameter.GetName()),
                                                this->translate(parameter.GetLabel()), lineEdit),
                   lineEdit, SIGNAL(textChanged(QString)));
  return lineEdit;
}

//-----------------------------------------------------------------------------
qKivoNodeComboBox* qOrvexCLIModuleUIHelperPrivate::newNodeComboBox(const ModuleParameter& parameter,
                                                                   const QStringList& nodeTypes,
                                                                   bool addEnabled,
                                                                   bool showChildNodeTypes,
                                                                   bool showHidden)
{
  auto* comboBox = new qKivoNodeComboBox;
  // Changed on the proxy model only when hidden nodes are to be left out; otherwise the combo box
  // keeps its own setting.
  if (!showHidden)
  {
    comboBox->sortFilterProxyModel()->setShowHidden(false);
  }
  comboBox->setNodeTypes(nodeTypes);
  comboBox->setShowChildNodeTypes(showChildNodeTypes);
  // The None row exists for parameters without an index. A positional one has to have a node.
  comboBox->setNoneEnabled(isNoneEnabled(parameter));
  comboBox->setAddEnabled(addEnabled);
  comboBox->setRenameEnabled(true);
  // After the node types: the base name goes to the types accepted now.
  comboBox->setBaseName(this->translate(parameter.GetLabel()));
  // The scene comes after the node types and the rows, so the selector is configured when it first
  // sees nodes. Without a panel it starts with no scene.
  comboBox->setKivoScene(this->CLIModuleWidget ? this->CLIModuleWidget->kivoScene() : nullptr);
  if (this->CLIModuleWidget)
  {
    // The panel may get another scene after the widgets are built, and a selector that did not
    // follow would go on offering nodes of the old one.
    QObject::connect(this->CLIModuleWidget, SIGNAL(kivoSceneChanged(vtkKivoScene*)), comboBox,
                     SLOT(setKivoScene(vtkKivoScene*)));
  }
  return comboBox;
}

//-----------------------------------------------------------------------------
template<class Wrapper>
QWidget* qOrvexCLIModuleUIHelperPrivate::wrapNodeComboBox(const ModuleParameter& parameter,
                                                          qKivoNodeComboBox* comboBox)
{
  const QString name = fromUtf8(parameter.GetName());
  // The wrapper is built around the combo box and reports on currentNodeIDChanged; selections are
  // passed around as node IDs.
  this->addWrapper(new Wrapper(name, this->translate(parameter.GetLabel()), comboBox), comboBox,
                   SIGNAL(currentNodeIDChanged(QString)));
  // setCommandLineModuleParameter looks the name up here to decide whether a text may be a node
  // ID.
  this->NodeParameterNames.insert(name);
  return comboBox;
}

//-----------------------------------------------------------------------------
QWidget* qOrvexCLIModuleUIHelperPrivate::createPointTagWidget(const ModuleParameter& parameter)
{
  // Nodes can be added whatever the channel says: points are commonly placed by the user as an
  // input, and this builder does not consult the channel.
  qKivoNodeComboBox* comboBox =
    this->newNodeComboBox(parameter, { "vtkKivoMarkupsFiducialNode" }, true, true);
  return this->wrapNodeComboBox<PointWidgetValueWrapper>(parameter, comboBox);
}

//-----------------------------------------------------------------------------
QWidget* qOrvexCLIModuleUIHelperPrivate::createPointFileTagWidget(const ModuleParameter& parameter)
{
  const QString type = fromUtf8(parameter.GetType());
  QStringList nodeTypes;
  if (type == "any")
  {
    nodeTypes << "vtkKivoMarkupsFiducialNode"
              << "vtkKivoMarkupsLineNode"
              << "vtkKivoMarkupsCurveNode"
              << "vtkKivoMarkupsClosedCurveNode"
              << "vtkKivoMarkupsAngleNode";
  }
  else
  {
    // An empty or unknown type gives the fiducial class.
    nodeTypes << nodeTypeFromMap(PointTypeAttributeToNodeType, type, "vtkKivoMarkupsFiducialNode");
  }
  // A specific type such as "line" lists that class alone. With no type, or with "any", classes
  // derived from the listed ones are accepted too.
  const bool showChildNodeTypes = type.isEmpty() || type == "any";
  qKivoNodeComboBox* comboBox =
    this->newNodeComboBox(parameter, nodeTypes, true, showChildNodeTypes);
  return this->wrapNodeComboBox<PointFileWidgetValueWrapper>(parameter, comboBox);
}

//-----------------------------------------------------------------------------
QWidget* qOrvexCLIModuleUIHelperPrivate::createRegionTagWidget(const ModuleParameter& parameter)
{
  qKivoNodeComboBox* comboBox =
    this->newNodeComboBox(parameter, { "vtkKivoMarkupsROINode", "vtkKivoROIListNode" }, true, true);
  return this->wrapNodeComboBox<RegionWidgetValueWrapper>(parameter, comboBox);
}

//-----------------------------------------------------------------------------
QWidget* qOrvexCLIModuleUIHelperPrivate::createImageTagWidget(const ModuleParameter& parameter)
{
  // Tested first, so that a refused parameter leaves no widget or wrapper behind.
  if (!hasInputOrOutputChannel(parameter, "ImageTag"))
  {
    return nullptr;
  }
  const QString type = fromUtf8(parameter.GetType());
  QStringList nodeTypes;
  bool sequencesOfScalarVolumes = false;
  if (type == "any")
  {
    nodeTypes << "vtkKivoScalarVolumeNode"
              << "vtkKivoLabelMapVolumeNode"
              << "vtkKivoSegmentationNode"
              << "vtkKivoVectorVolumeNode"
              << "vtkKivoDiffusionTensorVolumeNode"
              << "vtkKivoDiffusionWeightedVolumeNode";
  }
  else if (type == "scalar")
  {
    nodeTypes << "vtkKivoScalarVolumeNode"
              << "vtkKivoLabelMapVolumeNode";
  }
  else
  {
    // "label" gives label maps plus segmentations, "signal" gives multi-volumes plus sequences,
    // "vector" gives just its own class, and an empty or unknown type gives scalar volumes.
    const QString nodeType =
      nodeTypeFromMap(ImageTypeAttributeToNodeType, type, "vtkKivoScalarVolumeNode");
    nodeTypes << nodeType;
    if (nodeType == "vtkKivoMultiVolumeNode")
    {
      // A sequence can hold many kinds of data, so accepting the class calls for the attribute
      // filter added below, once the combo box exists.
      nodeTypes << "vtkKivoSequenceNode";
      sequencesOfScalarVolumes = true;
    }
    else if (nodeType == "vtkKivoLabelMapVolumeNode")
    {
      nodeTypes << "vtkKivoSegmentationNode";
    }
  }
  const bool showChildNodeTypes = type.isEmpty() || type == "any";
  // Adding is for outputs: a new node can receive a result, while an input has to be chosen from
  // nodes that already hold data.
  qKivoNodeComboBox* comboBox = this->newNodeComboBox(
    parameter, nodeTypes, parameter.GetChannel() == "output", showChildNodeTypes);
  if (sequencesOfScalarVolumes)
  {
    // The filter names the sequence class, so it applies to sequences whose data nodes are scalar
    // volumes and leaves the multi-volumes in the list alone.
    comboBox->addAttribute("vtkKivoSequenceNode", "DataNodeClassName", "vtkKivoScalarVolumeNode");
  }
  return this->wrapNodeComboBox<ImageWidgetValueWrapper>(parameter, comboBox);
}

//-----------------------------------------------------------------------------
QWidget* qOrvexCLIModuleUIHelperPrivate::createGeometryTagWidget(const ModuleParameter& parameter)
{
  if (!hasInputOrOutputChannel(parameter, "GeometryTag"))
  {
    return nullptr;
  }
  QString nodeType = nodeTypeFromMap(GeometryTypeAttributeToNodeType, fromUtf8(parameter.GetType()),
                                     "vtkKivoModelNode");
  // Both flags are needed. Several geometries gathered into one argument are represented by a
  // hierarchy node, and this replaces the class found from the type, "fiberbundle" included.
  if (parameter.GetMultiple() == "true" && parameter.GetAggregate() == "true")
  {
    nodeType = "vtkKivoModelHierarchyNode";
  }
  qKivoNodeComboBox* comboBox = this->newNodeComboBox(
    parameter, { nodeType }, parameter.GetChannel() == "output", true, /*showHidden=*/false);
  return this->wrapNodeComboBox<GeometryWidgetValueWrapper>(parameter, comboBox);
}

//-----------------------------------------------------------------------------
QWidget* qOrvexCLIModuleUIHelperPrivate::createTableTagWidget(const ModuleParameter& parameter)
{
  if (!hasInputOrOutputChannel(parameter, "TableTag"))
  {
    return nullptr;
  }
  // "color" selects color nodes; another type, or none, selects table nodes.
  const QString nodeType = nodeTypeFromMap(TableTypeAttributeToNodeType,
                                           fromUtf8(parameter.GetType()), "vtkKivoTableNode");
  qKivoNodeComboBox* comboBox =
    this->newNodeComboBox(parameter, { nodeType }, parameter.GetChannel() == "output", true);
  return this->wrapNodeComboBox<TableWidgetValueWrapper>(parameter, comboBox);
}

//-----------------------------------------------------------------------------
QWidget* qOrvexCLIModuleUIHelperPrivate::createMeasurementTagWidget(
  const ModuleParameter& parameter)
{
  if (!hasInputOrOutputChannel(parameter, "MeasurementTag"))
  {
    return nullptr;
  }
  // The type attribute plays no part here: a measurement is held in a table node.
  qKivoNodeComboBox* comboBox = this->newNodeComboBox(parameter, { "vtkKivoTableNode" },
                                                      parameter.GetChannel() == "output", true);
  return this->wrapNodeComboBox<MeasurementWidgetValueWrapper>(parameter, comboBox);
}

//-----------------------------------------------------------------------------
QWidget* qOrvexCLIModuleUIHelperPrivate::createTransformTagWidget(const ModuleParameter& parameter)
{
  if (!hasInputOrOutputChannel(parameter, "TransformTag"))
  {
    return nullptr;
  }
  const bool addEnabled = parameter.GetChannel() == "output";
  // With no type, an output offers the generic class and three concrete ones, and an input offers
  // the generic class with its child types. "linear" offers vtkKivoLinearTransformNode alone for
  // either channel.
  const QString nodeType = nodeTypeFromMap(TransformTypeAttributeToNodeType,
                                           fromUtf8(parameter.GetType()), "vtkKivoTransformNode");
  QStringList nodeTypes;
  // A new generic output may be made as any of the concrete kinds.
  if (nodeType == "vtkKivoTransformNode" && addEnabled)
  {
    nodeTypes << "vtkKivoTransformNode"
              << "vtkKivoLinearTransformNode"
              << "vtkKivoGridTransformNode"
              << "vtkKivoBSplineTransformNode";
  }
  else
  {
    nodeTypes << nodeType;
  }
  qKivoNodeComboBox* comboBox = this->newNodeComboBox(parameter, nodeTypes, addEnabled, true);
  return this->wrapNodeComboBox<TransformWidgetValueWrapper>(parameter, comboBox);
}

//-----------------------------------------------------------------------------
QWidget* qOrvexCLIModuleUIHelperPrivate::createDirectoryTagWidget(const ModuleParameter& parameter)
{
  const QString name = fromUtf8(parameter.GetName());
  auto* button = new ctkDirectoryButton;
  // The caption shows the parameter's name, which is not translated, unlike the label given to the
  // wrapper.
  button->setCaption(QString("Select %1 ...").arg(name));
  this->addWrapper(
    new DirectoryWidgetValueWrapper(name, this->translate(parameter.GetLabel()), button), button,
    SIGNAL(directoryChanged(QString)));
  // Ignoring the width hint keeps a long path from widening the whole panel; the height stays that
  // of the button.
  button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  return button;
}

//-----------------------------------------------------------------------------
QWidget* qOrvexCLIModuleUIHelperPrivate::createFileTagWidget(const ModuleParameter& parameter)
{
  const QString name = fromUtf8(parameter.GetName());
  QStringList nameFilters;
  if (!parameter.GetFileExtensions().empty())
  {
    QStringList patterns;
    for (const std::string& extension : parameter.GetFileExtensions())
    {
      // The extension is expected to bring its own dot. ".nrrd" and ".mha" become "*.nrrd" and
      // "*.mha", and the filter ends in "(*.nrrd *.mha)".
      patterns << "*" + fromUtf8(extension);
    }
    nameFilters << qOrvexCLIModuleUIHelper::tr("Compatible Files") + " (" + patterns.join(' ') +
                     ")";
  }
  // Added last, so the module's own extensions come first in the list when there are some; without
  // them this is the sole filter.
  nameFilters << qOrvexCLIModuleUIHelper::tr("All Files") + " (*.*)";

  // The container is what the caller gets, so createTagWidget puts the tool tip and object name on
  // it, while the wrapper works on the line edit inside.
  auto* container = new QWidget;
  ctkPathLineEdit::Filters filters(ctkPathLineEdit::Files);
  // An output may name a file that does not exist yet.
  if (isOutputChannel(parameter))
  {
    filters |= ctkPathLineEdit::Writable;
  }
  // Made a child of the container, which therefore deletes it.
  auto* pathLineEdit = new ctkPathLineEdit(name, nameFilters, filters, container);
  this->addWrapper(
    new FileWidgetValueWrapper(name, this->translate(parameter.GetLabel()), pathLineEdit),
    pathLineEdit, SIGNAL(currentPathChanged(QString)));
  auto* layout = new QHBoxLayout(container);
  // Without margins the line edit lines up with the editors that have no container.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pathLineEdit);
  container->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  return container;
}

//-----------------------------------------------------------------------------
QWidget* qOrvexCLIModuleUIHelperPrivate::createEnumerationTagWidget(
  const ModuleParameter& parameter)
{
  if (isOutputChannel(parameter))
  {
    return this->createStringTagWidget(parameter);
  }
  auto* container = new ButtonGroupWidgetWrapper;
  auto* layout = new ctkFlowLayout;
  container->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
  for (const std::string& element : parameter.GetElements())
  {
    auto* button = new QRadioButton(this->translate(element), container);
    layout->addWidget(button);
    // Compared as text, even for the numeric enumerations: default "1.0" does not check an element
    // written "1". When no element matches, no button is checked here.
    button->setChecked(element == parameter.GetDefault());
    // The label may be translated, so the original element text is kept beside it; reading the
    // label back would give the module a word it does not know.
    button->setProperty("EnumeratedValue", fromUtf8(element));
    container->buttonGroup()->addButton(button);
  }
  container->setLayout(layout);
  // Registered after the loop, so checking the default button is not reported as an edit.
  this->addWrapper(new EnumerationWidgetValueWrapper(fromUtf8(parameter.GetName()),
                                                     this->translate(parameter.GetLabel()),
                                                     container),
                   container, SIGNAL(valueChanged()));
  return container;
}

//-----------------------------------------------------------------------------
qOrvexCLIModuleUIHelper::qOrvexCLIModuleUIHelper(qOrvexCLIModuleWidget* moduleWidget)
  : Superclass(moduleWidget)
  , d_ptr(new qOrvexCLIModuleUIHelperPrivate(*this, moduleWidget))
{
  // The builders look node classes up in these maps, so they are filled before createTagWidget can
  // be called.
  qOrvexCLIModuleUIHelperPrivate::initializeMaps();
}

//-----------------------------------------------------------------------------
qOrvexCLIModuleUIHelper::~qOrvexCLIModuleUIHelper() = default;

//-----------------------------------------------------------------------------
QWidget* qOrvexCLIModuleUIHelper::createTagWidget(const ModuleParameter& moduleParameter)
{
  Q_D(qOrvexCLIModuleUIHelper);
  // The builders share one signature so that they fit in a table. A new tag needs a member
  // function of this form and an entry below.
  typedef QWidget* (qOrvexCLIModuleUIHelperPrivate::*Builder)(const ModuleParameter&);
  // Built on the first call and shared by all helpers. The entries are pointers to members, not
  // bound to an object, so each call supplies its own d.
  static const QMap<QString, Builder> builders = {
    { "integer", &qOrvexCLIModuleUIHelperPrivate::createIntegerTagWidget },
    { "boolean", &qOrvexCLIModuleUIHelperPrivate::createBooleanTagWidget },
    { "float", &qOrvexCLIModuleUIHelperPrivate::createFloatTagWidget },
    { "double", &qOrvexCLIModuleUIHelperPrivate::createDoubleTagWidget },
    // Vectors are edited as plain text.
    { "string", &qOrvexCLIModuleUIHelperPrivate::createStringTagWidget },
    { "integer-vector", &qOrvexCLIModuleUIHelperPrivate::createStringTagWidget },
    { "float-vector", &qOrvexCLIModuleUIHelperPrivate::createStringTagWidget },
    { "double-vector", &qOrvexCLIModuleUIHelperPrivate::createStringTagWidget },
    { "string-vector", &qOrvexCLIModuleUIHelperPrivate::createStringTagWidget },
    { "point", &qOrvexCLIModuleUIHelperPrivate::createPointTagWidget },
    { "pointfile", &qOrvexCLIModuleUIHelperPrivate::createPointFileTagWidget },
    { "region", &qOrvexCLIModuleUIHelperPrivate::createRegionTagWidget },
    { "image", &qOrvexCLIModuleUIHelperPrivate::createImageTagWidget },
    { "geometry", &qOrvexCLIModuleUIHelperPrivate::createGeometryTagWidget },
    { "table", &qOrvexCLIModuleUIHelperPrivate::createTableTagWidget },
    { "measurement", &qOrvexCLIModuleUIHelperPrivate::createMeasurementTagWidget },
    { "transform", &qOrvexCLIModuleUIHelperPrivate::createTransformTagWidget },
    { "directory", &qOrvexCLIModuleUIHelperPrivate::createDirectoryTagWidget },
    { "file", &qOrvexCLIModuleUIHelperPrivate::createFileTagWidget },
    { "string-enumeration", &qOrvexCLIModuleUIHelperPrivate::createEnumerationTagWidget },
    { "integer-enumeration", &qOrvexCLIModuleUIHelperPrivate::createEnumerationTagWidget },
    { "float-enumeration", &qOrvexCLIModuleUIHelperPrivate::createEnumerationTagWidget },
    { "double-enumeration", &qOrvexCLIModuleUIHelperPrivate::createEnumerationTagWidget },
  };
  const Builder builder = builders.value(fromUtf8(moduleParameter.GetTag()), nullptr);
  // Null comes from an unknown tag or from a builder that refused the channel. Callers have to be
  // ready for it.
  QWidget* widget = builder ? (d->*builder)(moduleParameter) : nullptr;
  if (!widget)
  {
    return nullptr;
  }
  widget->setToolTip(d->translate(moduleParameter.GetDescription()));
  // Naming the widget after the parameter lets it be found by that name among a panel's children.
  widget->setObjectName(fromUtf8(moduleParameter.GetName()));
  return widget;
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleUIHelper::updateKivoCommandLineModuleNode(vtkKivoCommandLineModuleNode* node)
{
  Q_D(qOrvexCLIModuleUIHelper);
  if (!node)
  {
    return;
  }
  // Brackets the loop so that the parameters are written as one batch. The returned state has to
  // go back to EndModify, so no return may be added in between.
  const int wasModifying = node->StartModify();
  for (const QPointer<qOrvexWidgetValueWrapper>& wrapper : d->WidgetValueWrappers)
  {
    // The wrapper may have been destroyed along with its widget; the node then keeps what it had
    // for that parameter.
    if (wrapper)
    {
      this->setCommandLineModuleParameter(node, wrapper->name(), wrapper->value());
    }
  }
  node->EndModify(wasModifying);
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleUIHelper::setCommandLineModuleParameter(vtkKivoCommandLineModuleNode* node,
                                                            const QString& name,
                                                            const QVariant& value)
{
  Q_D(qOrvexCLIModuleUIHelper);
  if (!node)
  {
    return;
  }
  const std::string parameterName = name.toUtf8().toStdString();
  // The type inside the QVariant picks the setter, so a wrapper's value has to be a bool, int,
  // double or QString. Another type, QMetaType::Float among them, is logged and the node is left
  // unchanged.
  switch (static_cast<QMetaType::Type>(value.userType()))
  {
    case QMetaType::Bool:
      node->SetParameterAsBool(parameterName, value.toBool());
      return;
    case QMetaType::Int:
      node->SetParameterAsInt(parameterName, value.toInt());
      return;
    case QMetaType::Double:
      node->SetParameterAsDouble(parameterName, value.toDouble());
      return;
    // Text needs a closer look below, since it may be a node ID.
    case QMetaType::QString:
      break;
    default:
      qDebug() << "Unknown widget value type:" << value.typeName();
      return;
  }
  const QString text = value.toString();
  // Only a node selector's value is a node: a text that merely looks like an ID stays text.
  if (!text.isEmpty() && d->NodeParameterNames.contains(name))
  {
    // From a geometry selector, the ID of a node in the scene is stored as a node reference. The
    // same text typed into a string parameter is not in NodeParameterNames and is stored as a
    // string.
    vtkKivoScene* scene = d->CLIModuleWidget ? d->CLIModuleWidget->kivoScene() : nullptr;
    if (!scene)
    {
      // Nothing is lost after this warning: control runs on and the ID is stored as a string.
      qWarning().noquote() << "void qOrvexCLIModuleUIHelper::setCommandLineModuleParameter("
                              "vtkKivoCommandLineModuleNode *, const QString &, const QVariant &)"
                           << "cannot set node by ID, scene is not set";
    }
    else if (vtkKivoNode* referenced = scene->GetNodeByID(text.toUtf8().constData()))
    {
      node->SetParameterAsNode(parameterName, referenced);
      return;
    }
  }
  // Reached by ordinary text, by an empty selection, and by an ID that could not be resolved for
  // want of a scene or of the node.
  node->SetParameterAsString(parameterName, text.toUtf8().toStdString());
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleUIHelper::updateUi(vtkKivoCommandLineModuleNode* node)
{
  Q_D(qOrvexCLIModuleUIHelper);
  // The widgets may round or clamp what they are given; what they signal meanwhile is no edit.
  QScopedValueRollback<bool> updating(d->UpdatingUi, true);
  for (const QPointer<qOrvexWidgetValueWrapper>& wrapper : d->WidgetValueWrappers)
  {
    if (!wrapper)
    {
      continue;
    }
    if (QWidget* widget = qobject_cast<QWidget*>(wrapper->parent()))
    {
      // Without a node the editors are disabled and keep the values they last showed.
      widget->setEnabled(node != nullptr);
    }
    if (node)
    {
      // Values leave the node as text whatever their type, and the wrapper turns the text into
      // what its widget needs.
      wrapper->setValue(
        fromUtf8(node->GetParameterAsString(wrapper->name().toUtf8().toStdString())));
    }
  }
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleUIHelper::setValue(const QString& name, const QVariant& value)
{
  Q_D(qOrvexCLIModuleUIHelper);
  // The loop does not stop at the first match, so wrappers that share a name are all set. An
  // unknown name changes nothing.
  for (const QPointer<qOrvexWidgetValueWrapper>& wrapper : d->WidgetValueWrappers)
  {
    if (wrapper && wrapper->name() == name)
    {
      // UpdatingUi is not set here, so a change this causes in the widget is reported through
      // valueChanged, unlike one made by updateUi.
      wrapper->setValue(value.toString());
    }
  }
}

//-----------------------------------------------------------------------------
void qOrvexCLIModuleUIHelper::onValueChanged()
{
  Q_D(qOrvexCLIModuleUIHelper);
  // Without this test, showing a node would send its rounded or clamped values out as edits, and a
  // listener that writes them to the node would alter it just by displaying it.
  if (d->UpdatingUi)
  {
    return;
  }
  // sender() is null when the slot is called directly and not through a signal; there is then no
  // wrapper to report on.
  auto* wrapper = qobject_cast<qOrvexWidgetValueWrapper*>(this->sender());
  if (!wrapper)
  {
    return;
  }
  // The value is read from the wrapper now, so listeners get the typed QVariant that
  // setCommandLineModuleParameter expects.
  emit this->valueChanged(wrapper->name(), wrapper->value());
}

#include "moc_qOrvexCLIModuleUIHelper.cpp"
