// The Volumes panel: the sections and the conversion offer for the active volume, the conversion
// into a new volume that replaces the active one or into a chosen one, the colour legend section,
// and the edit requests it accepts.

#include "qOrvexVolumesModule.h"
#include "qOrvexVolumesModuleWidget.h"

#include "qOrvexTestingApplications.h"
#include "qOrvexVolumeDisplayWidget.h"

#include "qKivoColorLegendDisplayNodeWidget.h"
#include "qKivoNodeComboBox.h"

#include "ctkCollapsibleButton.h"

#include "vtkOrvexApplicationLogic.h"
#include "vtkOrvexColorLogic.h"
#include "vtkOrvexVolumesLogic.h"

#include <vtkKivoColorLegendDisplayNode.h>
#include <vtkKivoDiffusionTensorVolumeNode.h>
#include <vtkKivoLabelMapVolumeNode.h>
#include <vtkKivoModelDisplayNode.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoScalarVolumeNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoVectorVolumeNode.h>
#include <vtkKivoVolumeDisplayNode.h>

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace
{
/// A 3x2x1 short image whose voxel i holds values[i].
vtkSmartPointer<vtkImageData> Image(const std::vector<short>& values)
{
  // The grid has 3 * 2 * 1 = 6 voxels, x running fastest, so value 4 lands at x = 1, y = 1. Pass
  // exactly six values: SetTuple1() does no range check, and AllocateScalars() leaves voxels that
  // are not written undefined.
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(3, 2, 1);
  image->AllocateScalars(VTK_SHORT, 1);
  for (size_t i = 0; i < values.size(); ++i)
  {
    image->GetPointData()->GetScalars()->SetTuple1(static_cast<vtkIdType>(i), values[i]);
  }
  return image;
}

/// The volume's voxels.
std::vector<double> Voxels(vtkKivoVolumeNode* volume)
{
  // A null volume, one without an image and one without scalars all give an empty vector, so a
  // comparison of two volumes means something only if one of them is known to have voxels. Values
  // are read as doubles, which lets images of different scalar types be compared.
  std::vector<double> values;
  vtkDataArray* scalars = volume && volume->GetImageData()
                            ? volume->GetImageData()->GetPointData()->GetScalars()
                            : nullptr;
  for (vtkIdType i = 0; scalars && i < scalars->GetNumberOfTuples(); ++i)
  {
    values.push_back(scalars->GetTuple1(i));
  }
  return values;
}

/// A panel whose set-up a test can run without a module.
class PanelWithoutModule : public qOrvexVolumesModuleWidget
{
public:
  // Makes the panel's set-up step callable from a test, in place of the module that would
  // otherwise run it. The tests call it before they look for child widgets.
  void setUp() { this->setup(); }
};
} // namespace

// Drives the panel through its named child widgets, as a user would, and then reads the outcome
// from the scene and the selectors. init() gives each slot, and each data row, a fresh module,
// scene and panel, and cleanup() takes them down, so nodes added by one test do not reach the
// next. Two slots build a second panel without a module to see how it copes alone.
class qOrvexVolumesModuleWidgetTest : public QObject
{
  Q_OBJECT

  template<class T>
  T* child(const char* name) const
  {
    // The search goes through all levels of the panel and needs both the type and the object name
    // to match. Callers use the result without a null check, so the warning tells which name was
    // not found.
    T* widget = this->Panel->findChild<T*>(name);
    if (!widget)
    {
      qWarning() << "no child" << name;
    }
    return widget;
  }
  vtkKivoScene* scene() const { return this->Module->kivoScene(); }
  qKivoNodeComboBox* activeSelector() const
  {
    return this->child<qKivoNodeComboBox>("ActiveVolumeNodeSelector");
  }
  qKivoNodeComboBox* targetSelector() const
  {
    return this->child<qKivoNodeComboBox>("ConvertVolumeTargetSelector");
  }

  /// A volume of the class, named, with a display node and, unless \a empty, a 3x2x1 image.
  vtkKivoVolumeNode* addVolume(const char* className, const char* name, bool empty = false);
  /// Makes the volume active.
  void select(vtkKivoNode* volume) { this->activeSelector()->setCurrentNode(volume); }

private slots:
  void init();
  void cleanup();

  void beforeAnyVolumeTheSectionsAreEnabled();
  void conversionOfferFollowsTheVolume_data();
  void conversionOfferFollowsTheVolume();
  void clearingTheVolumeDisablesTheSections();
  void replacingConversionTakesTheInputsPlace_data();
  void replacingConversionTakesTheInputsPlace();
  void conversionIntoAChosenVolumeKeepsTheInput();
  void failedConversionKeepsTheInput();
  void nonScalarInputIsNotConverted();
  void expandingTheLegendSectionMakesOneHiddenLegend();
  void editedNode_data();
  void editedNode();
  void withoutModuleNothingBreaks();

private:
  // Owned by the test; made anew in init() and destroyed in cleanup().
  QScopedPointer<qOrvexVolumesModule> Module;
  // Borrowed from Module through widgetRepresentation(); never deleted here and set to null once
  // the module is gone.
  qOrvexVolumesModuleWidget* Panel = nullptr;
};

//----------------------------------------------------------------------------
vtkKivoVolumeNode* qOrvexVolumesModuleWidgetTest::addVolume(const char* className, const char* name,
                                                            bool empty)
{
  vtkSmartPointer<vtkKivoNode> node;
  // The smart pointer holds the new node's one reference until this function returns. AddNode()
  // below gives the scene its own, so the raw pointer returned stays valid as long as the node is
  // in the scene.
  node.TakeReference(this->scene()->CreateNodeByClass(className));
  auto* volume = vtkKivoVolumeNode::SafeDownCast(node);
  if (!volume)
  {
    // Reached when the class is no volume class or no node could be made; nothing has been added
    // to the scene by then.
    return nullptr;
  }
  volume->SetName(name);
  if (!empty)
  {
    // Small whole numbers, so that the same image can serve as grey values and as labels and
    // survive a conversion in either direction unchanged.
    volume->SetAndObserveImageData(Image({ 0, 1, 2, 3, 1, 0 }));
  }
  this->scene()->AddNode(volume);
  // Comes after AddNode(), since the display node belongs in the same scene as its volume.
  volume->CreateDefaultDisplayNodes();
  return volume;
}

void qOrvexVolumesModuleWidgetTest::init()
{
  this->Module.reset(new qOrvexVolumesModule);
  this->Module->setName("Volumes");
  vtkNew<vtkKivoScene> scene;
  // The module has to keep its own reference: the local one ends with init(), while scene() hands
  // out this scene for the rest of the test.
  this->Module->setKivoScene(scene);
  // Where the scalar panel finds its presets.
  qOrvexApplication::application()->applicationLogic()->SetModuleLogic("Volumes",
                                                                       this->Module->logic());
  // The panel is asked for last, when the module has its scene and its logic is registered with
  // the application.
  this->Panel = dynamic_cast<qOrvexVolumesModuleWidget*>(this->Module->widgetRepresentation());
  QVERIFY(this->Panel);
  this->Panel->resize(400, 800);
  this->Panel->show();
}

void qOrvexVolumesModuleWidgetTest::cleanup()
{
  // The application logic outlives the slot, so the entry is withdrawn before the module goes;
  // otherwise the name "Volumes" would still lead to the logic of a finished test.
  qOrvexApplication::application()->applicationLogic()->SetModuleLogic("Volumes", nullptr);
  this->Module.reset();
  this->Panel = nullptr;
}

//----------------------------------------------------------------------------
void qOrvexVolumesModuleWidgetTest::beforeAnyVolumeTheSectionsAreEnabled()
{
  // A panel that has seen no change of the active volume yet (given a scene, the selector
  // announces its empty selection).
  PanelWithoutModule panel;
  // No scene is set, so the state checked below is what set-up alone leaves.
  panel.setUp();
  QCOMPARE(panel.objectName(), QString("qOrvexVolumesModuleWidget"));
  QVERIFY(panel.findChild<qOrvexVolumeDisplayWidget*>("VolumeDisplayWidget"));
  for (const char* name :
       { "InfoCollapsibleButton", "DisplayCollapsibleButton", "ColorLegendCollapsibleButton" })
  {
    QVERIFY2(panel.findChild<ctkCollapsibleButton*>(name)->isEnabled(), name);
  }
  // Of the three sections, only the display section starts open.
  QVERIFY(panel.findChild<ctkCollapsibleButton*>("InfoCollapsibleButton")->collapsed());
  QVERIFY(!panel.findChild<ctkCollapsibleButton*>("DisplayCollapsibleButton")->collapsed());
  QVERIFY(panel.findChild<ctkCollapsibleButton*>("ColorLegendCollapsibleButton")->collapsed());
  // This panel is never shown, so isVisible() would be false for any child. isHidden() asks
  // whether the frame itself was hidden.
  QVERIFY(panel.findChild<QFrame*>("ConvertVolumeFrame")->isHidden());
  QVERIFY(!panel.findChild<qKivoColorLegendDisplayNodeWidget*>("ColorLegendDisplayNodeWidget")
             ->isEnabled());
  // The empty choice is a meaningful one: with no target selected, the conversion replaces the
  // active volume, as replacingConversionTakesTheInputsPlace() checks.
  QCOMPARE(panel.findChild<qKivoNodeComboBox*>("ConvertVolumeTargetSelector")->noneDisplay(),
           QString("Replace current node"));
}

void qOrvexVolumesModuleWidgetTest::conversionOfferFollowsTheVolume_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<QString>("name");
  // Empty: no offer.
  QTest::addColumn<QString>("label");
  // The one node class the target selector may offer; empty, like the label, where there is no
  // offer.
  QTest::addColumn<QString>("targetType");
  QTest::newRow("scalar volume to label map") << "vtkKivoScalarVolumeNode"
                                              << "CT"
                                              << "Convert to label map:"
                                              << "vtkKivoLabelMapVolumeNode";
  // The suffix does not follow the direction: "seg" converted to a scalar volume is still proposed
  // as "seg_Label".
  QTest::newRow("label map to scalar volume, same suffix") << "vtkKivoLabelMapVolumeNode"
                                                           << "seg"
                                                           << "Convert to scalar volume:"
                                                           << "vtkKivoScalarVolumeNode";
  QTest::newRow("diffusion tensor volume: none") << "vtkKivoDiffusionTensorVolumeNode"
                                                 << "dti"
                                                 << ""
                                                 << "";
  QTest::newRow("vector volume: none") << "vtkKivoVectorVolumeNode"
                                       << "rgb"
                                       << ""
                                       << "";
}

void qOrvexVolumesModuleWidgetTest::conversionOfferFollowsTheVolume()
{
  QFETCH(QString, className);
  QFETCH(QString, name);
  QFETCH(QString, label);
  QFETCH(QString, targetType);
  vtkKivoVolumeNode* volume =
    this->addVolume(className.toUtf8().constData(), name.toUtf8().constData());
  QVERIFY(volume);
  this->select(volume);

  // The collapsed "Volume Information" section keeps the row hidden (it showed as a squeezed
  // strip in the header); expanded, the row is there for the volumes that can be converted.
  auto* info = this->child<ctkCollapsibleButton>("InfoCollapsibleButton");
  QVERIFY(info->collapsed());
  auto* frame = this->child<QFrame>("ConvertVolumeFrame");
  // isVisibleTo() tells whether the frame would show if the panel did, so the result does not
  // depend on the window being on screen. It is false for all rows here; the rows differ once the
  // section is expanded.
  QVERIFY(!frame->isVisibleTo(this->Panel));
  info->setCollapsed(false);
  QCOMPARE(frame->isVisibleTo(this->Panel), !label.isEmpty());
  info->setCollapsed(true);
  for (const char* section :
       { "InfoCollapsibleButton", "DisplayCollapsibleButton", "ColorLegendCollapsibleButton" })
  {
    QVERIFY2(this->child<ctkCollapsibleButton>(section)->isEnabled(), section);
  }
  // Without an offer the texts and types in the hidden row have no meaning, so they are not
  // checked.
  if (label.isEmpty())
  {
    return;
  }
  QCOMPARE(this->child<QLabel>("ConvertVolumeLabel")->text(), label);
  QCOMPARE(this->targetSelector()->nodeTypes(), QStringList() << targetType);
  QCOMPARE(this->targetSelector()->baseName(), name + "_Label");
  // The selector keeps a base name per node type beside the general one, and both have to follow
  // the active volume: "CT" gives "CT_Label".
  QCOMPARE(this->targetSelector()->baseName(targetType), name + "_Label");
}

void qOrvexVolumesModuleWidgetTest::clearingTheVolumeDisablesTheSections()
{
  vtkKivoVolumeNode* volume = this->addVolume("vtkKivoScalarVolumeNode", "CT");
  this->select(volume);
  auto* legendSection = this->child<ctkCollapsibleButton>("ColorLegendCollapsibleButton");
  // Expanding the section makes the legend and so enables its editor. Without this step the
  // section would still be collapsed and the editor disabled from the start, and the checks after
  // clearing would prove nothing.
  legendSection->setCollapsed(false);
  QVERIFY(vtkOrvexColorLogic::GetColorLegendDisplayNode(volume));

  this->select(nullptr);
  for (const char* section :
       { "InfoCollapsibleButton", "DisplayCollapsibleButton", "ColorLegendCollapsibleButton" })
  {
    QVERIFY2(!this->child<ctkCollapsibleButton>(section)->isEnabled(), section);
  }
  QVERIFY(legendSection->collapsed());
  QVERIFY(
    !this->child<qKivoColorLegendDisplayNodeWidget>("ColorLegendDisplayNodeWidget")->isEnabled());
  QVERIFY(this->child<QFrame>("ConvertVolumeFrame")->isHidden());
}

void qOrvexVolumesModuleWidgetTest::replacingConversionTakesTheInputsPlace_data()
{
  QTest::addColumn<QString>("inputClass");
  QTest::addColumn<QString>("outputClass");
  QTest::newRow("scalar volume into a label map") << "vtkKivoScalarVolumeNode"
                                                  << "vtkKivoLabelMapVolumeNode";
  QTest::newRow("label map into a scalar volume") << "vtkKivoLabelMapVolumeNode"
                                                  << "vtkKivoScalarVolumeNode";
}

void qOrvexVolumesModuleWidgetTest::replacingConversionTakesTheInputsPlace()
{
  QFETCH(QString, inputClass);
  QFETCH(QString, outputClass);
  // A smart pointer is needed here: the conversion takes the input out of the scene, which may
  // drop the last other reference, and the input is still read in the comparisons below.
  vtkSmartPointer<vtkKivoVolumeNode> input = this->addVolume(inputClass.toUtf8().constData(), "CT");
  // Description, flags and attributes are given recognisable values, so that the output can be
  // seen to have taken them from the input.
  input->SetDescription("abdomen, arterial phase");
  input->SetSaveWithScene(0);
  input->SetSelectable(0);
  input->SetAttribute("Series", "3");
  input->SetAttribute("Modality", "CT");
  this->select(input);
  // The precondition of this case: no target is chosen, so the click replaces the input.
  QVERIFY(!this->targetSelector()->currentNode());

  this->child<QPushButton>("ConvertVolumeButton")->click();

  // A node that has been removed from its scene no longer points to one.
  QVERIFY(!input->GetScene());
  std::vector<vtkKivoNode*> outputs;
  this->scene()->GetNodesByClass(outputClass.toUtf8().constData(), outputs);
  vtkKivoVolumeNode* output = nullptr;
  for (vtkKivoNode* node : outputs)
  {
    // Exactly the class: label maps are scalar volumes too.
    if (QString(node->GetClassName()) == outputClass)
    {
      // The second match fails the test, so a conversion that leaves an extra volume of the output
      // class is noticed.
      QVERIFY2(!output, "one output");
      output = vtkKivoVolumeNode::SafeDownCast(node);
    }
  }
  QVERIFY(output);
  // The output takes over the exact name, neither the proposed "CT_Label" nor a variant made
  // unique.
  QCOMPARE(QString(output->GetName()), QString("CT"));
  QCOMPARE(QString(output->GetDescription()), QString("abdomen, arterial phase"));
  QCOMPARE(output->GetHideFromEditors(), 0);
  QCOMPARE(output->GetSaveWithScene(), 0);
  QCOMPARE(output->GetSelectable(), 0);
  // Comparing the name lists finds attributes that were lost as well as ones that were added; the
  // next line checks that a value came along too.
  QCOMPARE(output->GetAttributeNames(), input->GetAttributeNames());
  QCOMPARE(QString(output->GetAttribute("Series")), QString("3"));
  QCOMPARE(Voxels(output), Voxels(input));
  // The panel has moved on to the output, since the volume that was active has left the scene.
  QCOMPARE(this->activeSelector()->currentNodeID(), QString(output->GetID()));
}

void qOrvexVolumesModuleWidgetTest::conversionIntoAChosenVolumeKeepsTheInput()
{
  vtkKivoVolumeNode* input = this->addVolume("vtkKivoScalarVolumeNode", "CT");
  // The target starts without an image, so equal voxels afterwards can come only from the
  // conversion.
  vtkKivoVolumeNode* target = this->addVolume("vtkKivoLabelMapVolumeNode", "target", true);
  this->select(input);
  this->targetSelector()->setCurrentNode(target);

  this->child<QPushButton>("ConvertVolumeButton")->click();

  QCOMPARE(input->GetScene(), this->scene());
  QCOMPARE(Voxels(target), Voxels(input));
  QCOMPARE(this->activeSelector()->currentNode(), input);
  // The one label map is the chosen target; no further output was made beside it.
  QCOMPARE(this->scene()->GetNumberOfNodesByClass("vtkKivoLabelMapVolumeNode"), 1);
}

void qOrvexVolumesModuleWidgetTest::failedConversionKeepsTheInput()
{
  // A volume without voxels cannot be converted.
  vtkKivoVolumeNode* input = this->addVolume("vtkKivoScalarVolumeNode", "CT", true);
  this->select(input);
  // Counted after the volume was added and selected, so that a difference later is due to the
  // conversion alone. An output node left behind by the failed attempt would show up in it.
  const int before = this->scene()->GetNumberOfNodes();

  // A regular expression is searched for within the message, so the text around it may vary; the
  // quotation mark before the name is optional.
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("convertVolume\\(\\).* failed: the volumes logic "
                                          "could not convert \"?CT"));
  this->child<QPushButton>("ConvertVolumeButton")->click();

  QCOMPARE(input->GetScene(), this->scene());
  QCOMPARE(this->activeSelector()->currentNode(), input);
  QCOMPARE(this->scene()->GetNumberOfNodes(), before);
  QCOMPARE(this->scene()->GetNumberOfNodesByClass("vtkKivoLabelMapVolumeNode"), 0);
}

void qOrvexVolumesModuleWidgetTest::nonScalarInputIsNotConverted()
{
  vtkKivoVolumeNode* input = this->addVolume("vtkKivoVectorVolumeNode", "rgb");
  this->select(input);
  const int before = this->scene()->GetNumberOfNodes();
  // A plain string has to match the whole message, down to the two spaces before "failed".
  QTest::ignoreMessage(
    QtWarningMsg, "void qOrvexVolumesModuleWidget::convertVolume()  failed: Cannot convert this "
                  "volume type");
  // Called directly, because the panel does not offer the conversion for a vector volume; the
  // method has to refuse such input by itself.
  this->Panel->convertVolume();
  QCOMPARE(this->scene()->GetNumberOfNodes(), before);
}

void qOrvexVolumesModuleWidgetTest::expandingTheLegendSectionMakesOneHiddenLegend()
{
  vtkKivoVolumeNode* volume = this->addVolume("vtkKivoScalarVolumeNode", "CT");
  this->select(volume);
  auto* section = this->child<ctkCollapsibleButton>("ColorLegendCollapsibleButton");
  auto* editor = this->child<qKivoColorLegendDisplayNodeWidget>("ColorLegendDisplayNodeWidget");
  // The second round has to find the legend made in the first: the count stays at 1 instead of
  // growing to 2.
  for (int expansion = 0; expansion < 2; ++expansion)
  {
    section->setCollapsed(false);
    QCOMPARE(vtkOrvexColorLogic::GetNumberOfColorLegendDisplayNodes(volume), 1);
    vtkKivoColorLegendDisplayNode* legend = vtkOrvexColorLogic::GetColorLegendDisplayNode(volume);
    // Opening the section is just a look at the settings, so it must not make a legend appear in
    // the views.
    QVERIFY(!legend->GetVisibility());
    QVERIFY(editor->isEnabled());
    section->setCollapsed(true);
  }
  // Selecting the volume again finds its legend, and the section may stay open.
  section->setCollapsed(false);
  // Clearing the volume disables the editor, as clearingTheVolumeDisablesTheSections() shows, so
  // its being enabled at the end is the work of the second selection.
  this->select(nullptr);
  this->select(volume);
  QVERIFY(editor->isEnabled());
}

void qOrvexVolumesModuleWidgetTest::editedNode_data()
{
  // A keyword, not a node: the data function runs before init() has made the scene for the row, so
  // editedNode() has to turn the word into a node itself.
  QTest::addColumn<QString>("node");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("scalar volume") << "volume" << true;
  QTest::newRow("its volume display node selects the volume") << "volume display" << true;
  QTest::newRow("model") << "model" << false;
  QTest::newRow("model display") << "model display" << false;
  QTest::newRow("null") << "" << false;
}

void qOrvexVolumesModuleWidgetTest::editedNode()
{
  QFETCH(QString, node);
  QFETCH(bool, accepted);
  vtkKivoVolumeNode* other = this->addVolume("vtkKivoScalarVolumeNode", "other");
  vtkKivoVolumeNode* volume = this->addVolume("vtkKivoScalarVolumeNode", "CT");
  vtkNew<vtkKivoModelNode> model;
  this->scene()->AddNode(model);
  model->CreateDefaultDisplayNodes();
  // Another volume is active first. An accepted request then has to change the selection and a
  // refused one has to leave it, and the two outcomes can be told apart.
  this->select(other);

  // Stays null for the row with the empty keyword, which is how the null request is made.
  vtkKivoNode* edited = nullptr;
  if (node == "volume")
  {
    edited = volume;
  }
  else if (node == "volume display")
  {
    edited = volume->GetDisplayNode();
    QVERIFY(vtkKivoVolumeDisplayNode::SafeDownCast(edited));
  }
  else if (node == "model")
  {
    edited = model;
  }
  else if (node == "model display")
  {
    edited = model->GetDisplayNode();
    // Without this check a model that got no display node would quietly turn the row into a repeat
    // of the null case.
    QVERIFY(edited);
  }
  QCOMPARE(this->Panel->setEditedNode(edited), accepted);
  // A display node is never selected itself: the request for it ends at the volume it belongs to.
  QCOMPARE(this->activeSelector()->currentNode(), accepted ? volume : other);
}

void qOrvexVolumesModuleWidgetTest::withoutModuleNothingBreaks()
{
  // This panel and the scene below are separate from the ones init() made, so the children are
  // looked up on this panel directly; child() and scene() would reach the module's.
  PanelWithoutModule panel;
  panel.setUp();
  vtkNew<vtkKivoScene> scene;
  panel.setKivoScene(scene);
  vtkNew<vtkKivoScalarVolumeNode> volume;
  volume->SetAndObserveImageData(Image({ 1, 2, 3, 4, 5, 6 }));
  scene->AddNode(volume);
  volume->CreateDefaultDisplayNodes();
  panel.findChild<qKivoNodeComboBox*>("ActiveVolumeNodeSelector")->setCurrentNode(volume);

  // The volume is scalar and has voxels, so the absent logic is the one reason left for the
  // refusal.
  QTest::ignoreMessage(QtWarningMsg, "void qOrvexVolumesModuleWidget::convertVolume()  failed: "
                                     "Invalid volumes logic");
  panel.convertVolume();
  // The refusal has to come without an output volume being left in the scene.
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoLabelMapVolumeNode"), 0);

  // No application logic to pause the views: the legend is made all the same.
  panel.findChild<ctkCollapsibleButton*>("ColorLegendCollapsibleButton")->setCollapsed(false);
  QVERIFY(vtkOrvexColorLogic::GetColorLegendDisplayNode(volume));
}

int main(int argc, char* argv[])
{
  return qOrvexTestingExecInGUIApplication<qOrvexVolumesModuleWidgetTest>(argc, argv);
}

#include "qOrvexVolumesModuleWidgetTest.moc"
