/*
 * Checks how an edit in one linked slice view reaches the other views of its view group.
 * LinkedViews builds five views in two groups, and the tests place an edit between a Start and an
 * End call on the edited view's logic. Property edits come from two tables keyed by flag, whose
 * entries hold both the edit and the way to read its result, so one test body serves many
 * properties. Values, slice positions and counts of ModifiedEvent show what arrived: hot-linked
 * views must follow before the End call, the others at it.
 */
#include "vtkKivoSliceLogic.h"

#include "halvaneVTKEventCounter.h"
#include "vtkKivoApplicationLogic.h"
#include "vtkKivoSliceCompositeNode.h"
#include "vtkKivoSliceLogicTesting.h"

#include <vtkCollection.h>
#include <vtkMath.h>

#include <QTest>

#include <array>
#include <bitset>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace
{
// A name that starts with "Compare" puts its view in group 1, other names in group 0. The test
// rows and the lookups in LinkedViews rely on these exact spellings.
const QStringList ViewNames = { "Red", "Yellow", "Green", "Compare1", "Compare2" };

/// Red, Yellow and Green in view group 0, Compare1 and Compare2 (both axial) in view group 1,
/// each with its slice logic in the application logic's collection, all linked. Green looks at
/// axial slices from below, so that its normal is Red's reversed.
struct LinkedViews
{
  LinkedViews()
  {
    this->Colors->SetKivoScene(this->Scene);
    this->Application->SetKivoScene(this->Scene);
    for (const QString& name : ViewNames)
    {
      vtkNew<vtkKivoSliceNode> node;
      node->SetLayoutName(name.toUtf8().constData());
      // The layout name has to be set before this call, because the default orientation differs by
      // view: Yellow becomes sagittal and Green coronal.
      node->SetOrientationToDefault();
      node->SetViewGroup(name.startsWith("Compare") ? 1 : 0);
      this->Scene->AddNode(node);
      vtkNew<vtkKivoSliceLogic> logic;
      logic->SetKivoApplicationLogic(this->Application);
      logic->SetKivoScene(this->Scene);
      logic->SetSliceNode(node);
      // Linking starts switched on in all five views; the property test switches it off again for
      // the views a row lists as unlinked.
      logic->GetSliceCompositeNode()->SetLinkedControl(1);
      this->Logics->AddItem(logic);
      this->Nodes[name] = node;
      this->SliceLogics[name] = logic;
    }
    this->Application->SetSliceLogics(this->Logics);
    vtkMatrix4x4* green = this->Node("Green")->GetSliceToRAS();
    // The columns are the slice axes: x stays (1, 0, 0), y becomes (0, -1, 0) and the normal (0,
    // 0, -1). Turning two axes keeps the matrix a rotation; reversing the normal alone would
    // mirror the view.
    const double fromBelow[3][3] = { { 1, 0, 0 }, { 0, -1, 0 }, { 0, 0, -1 } };
    for (int row = 0; row < 3; ++row)
    {
      for (int column = 0; column < 3; ++column)
      {
        // Rows and columns stop at 2, so the slice position in column 3 stays as it was.
        green->SetElement(row, column, fromBelow[row][column]);
      }
    }
    // The elements were written straight into the matrix, past the node's own setters, so the node
    // has to be told to bring its other matrices in line.
    this->Node("Green")->UpdateMatrices();
  }

  // The lookups use operator[], which inserts a null pointer for a name the map does not hold.
  // Pass names from ViewNames only, or the caller dereferences null.
  vtkKivoSliceNode* Node(const QString& name) { return this->Nodes[name]; }
  vtkKivoSliceLogic* Logic(const QString& name) { return this->SliceLogics[name]; }
  vtkKivoSliceCompositeNode* Composite(const QString& name)
  {
    return this->Logic(name)->GetSliceCompositeNode();
  }

  /// Shows the volume as background in every view, without linking.
  void ShowEverywhere(vtkKivoVolumeNode* volume)
  {
    for (const QString& name : ViewNames)
    {
      this->Composite(name)->SetBackgroundVolumeID(volume->GetID());
    }
  }

  // Members are destroyed in reverse order, so the fixture lets go of the slice logics and nodes
  // first and of the scene last. Keep the scene at the top.
  vtkNew<vtkKivoScene> Scene;
  vtkNew<vtkKivoColorLogic> Colors;
  vtkNew<vtkKivoApplicationLogic> Application;
  vtkNew<vtkCollection> Logics;
  std::map<QString, vtkSmartPointer<vtkKivoSliceNode>> Nodes;
  std::map<QString, vtkSmartPointer<vtkKivoSliceLogic>> SliceLogics;
};

QString Number(double value)
{
  return QString::number(value, 'g', 12);
}

/// One edit of a linked property: what the edited view does, and the property's value as
/// compared across views.
struct Edit
{
  bool Composite;
  std::function<void(LinkedViews&, const QString& view)> Apply;
  std::function<QStringList(LinkedViews&, const QString& view)> Value;
};

/// Edits of the slice node in one modification, as the controller makes them.
Edit SliceEdit(const std::function<void(vtkKivoSliceNode*)>& apply,
               const std::function<QStringList(vtkKivoSliceNode*)>& value)
{
  return { false,
           [apply](LinkedViews& views, const QString& name)
           {
             vtkKivoSliceNode* node = views.Node(name);
             // Setters called inside the bracket are reported as one ModifiedEvent. The light box
             // edit calls two setters, and the test expects a single event for it. The previous
             // state is handed back to EndModify, so the bracket can be nested.
             const int wasModifying = node->StartModify();
             apply(node);
             node->EndModify(wasModifying);
           },
           [value](LinkedViews& views, const QString& name) { return value(views.Node(name)); } };
}

// No modify bracket is needed here, since the composite edits below call one setter each. The edit
// also receives the views, because the volume edits look up their volume in the scene.
Edit CompositeEdit(const std::function<void(LinkedViews&, vtkKivoSliceCompositeNode*)>& apply,
                   const std::function<QStringList(vtkKivoSliceCompositeNode*)>& value)
{
  return {
    true, [apply](LinkedViews& views, const QString& name) { apply(views, views.Composite(name)); },
    [value](LinkedViews& views, const QString& name) { return value(views.Composite(name)); }
  };
}

// A null ID becomes a visible text, so a view without a volume can be compared with one that has a
// volume and is readable in a failure message.
QString Text(const char* text)
{
  return text ? QString(text) : QString("(none)");
}

// Edits of the slice node by flag. The table is built at the first call and then shared. An edit
// has to set something other than the fixture's starting value, because the test demands that the
// edited view changes.
const std::map<unsigned int, Edit>& SliceEdits()
{
  static const std::map<unsigned int, Edit> edits = {
    { vtkKivoSliceLogic::FieldOfViewFlag,
      SliceEdit([](vtkKivoSliceNode* node) { node->SetFieldOfView(90.0, 90.0, 1.0); },
                [](vtkKivoSliceNode* node) {
                  // Width and height are compared, not the third number, the depth, which goes
                  // with the number of panes.
                  return QStringList{ Number(node->GetFieldOfView()[0]),
                                      Number(node->GetFieldOfView()[1]) };
                }) },
    { vtkKivoSliceLogic::OrientationFlag,
      SliceEdit([](vtkKivoSliceNode* node) { node->SetOrientation("Coronal"); },
                [](vtkKivoSliceNode* node)
                {
                  QStringList values;
                  for (int i = 0; i < 9; ++i)
                  {
                    // Walks the 3 x 3 rotation part row by row: i = 5 reads row 1, column 2. The
                    // slice position in column 3 is left out, as it is no part of the orientation.
                    values << Number(node->GetSliceToRAS()->GetElement(i / 3, i % 3));
                  }
                  return values;
                }) },
    { vtkKivoSliceLogic::LightBoxFlag,
      // With the depth of the six panes, as a resize of the view gives it.
      SliceEdit(
        [](vtkKivoSliceNode* node)
        {
          // Two rows of three columns make six panes, hence the depth of 6.0 set below. Width and
          // height are passed back unchanged.
          node->SetLayoutGrid(2, 3);
          const double* fov = node->GetFieldOfView();
          node->SetFieldOfView(fov[0], fov[1], 6.0);
        },
        [](vtkKivoSliceNode* node)
        {
          return QStringList{ QString::number(node->GetLayoutGridRows()),
                              QString::number(node->GetLayoutGridColumns()) };
        }) },
    { vtkKivoSliceLogic::LabelOutlineFlag,
      SliceEdit([](vtkKivoSliceNode* node) { node->SetUseLabelOutline(true); },
                [](vtkKivoSliceNode* node)
                { return QStringList{ QString::number(node->GetUseLabelOutline()) }; }) },
    { vtkKivoSliceLogic::SliceVisibleFlag,
      SliceEdit([](vtkKivoSliceNode* node) { node->SetSliceVisible(1); }, [](vtkKivoSliceNode* node)
                { return QStringList{ QString::number(node->GetSliceVisible()) }; }) },
    { vtkKivoSliceLogic::SliceSpacingFlag,
      SliceEdit(
        [](vtkKivoSliceNode* node)
        {
          // The mode and the three spacings belong to one flag, so they are set in one
          // modification and read back together. A view that received the spacing without the mode
          // would fail the comparison.
          node->SetSliceSpacingModeToPrescribed();
          node->SetPrescribedSliceSpacing(0.5, 0.5, 1.0);
        },
        [](vtkKivoSliceNode* node)
        {
          const double* spacing = node->GetPrescribedSliceSpacing();
          return QStringList{ QString::number(node->GetSliceSpacingMode()), Number(spacing[0]),
                              Number(spacing[1]), Number(spacing[2]) };
        }) },
    { vtkKivoSliceLogic::SlabReconstructionThicknessFlag,
      SliceEdit([](vtkKivoSliceNode* node) { node->SetSlabReconstructionThickness(7.0); },
                [](vtkKivoSliceNode* node)
                { return QStringList{ Number(node->GetSlabReconstructionThickness()) }; }) },
    { vtkKivoSliceLogic::SlabReconstructionFlag,
      SliceEdit(
        [](vtkKivoSliceNode* node)
        {
          node->SetSlabReconstructionEnabled(true);
          node->SetSlabReconstructionType(vtkKivoSliceNode::SlabMean);
        },
        [](vtkKivoSliceNode* node)
        {
          return QStringList{ QString::number(node->GetSlabReconstructionEnabled()),
                              QString::number(node->GetSlabReconstructionType()) };
        }) },
  };
  return edits;
}

// Edits of the composite node by flag. They need a table of their own because the numbers overlap
// with those of the slice node: 2 is the field of view there and the background volume here. The
// volume edits dereference the result of a lookup by name, so "A", "B" and "Label map" must be in
// the scene before they run.
const std::map<unsigned int, Edit>& CompositeEdits()
{
  static const std::map<unsigned int, Edit> edits = {
    { vtkKivoSliceLogic::ForegroundVolumeFlag,
      CompositeEdit(
        [](LinkedViews& views, vtkKivoSliceCompositeNode* composite)
        { composite->SetForegroundVolumeID(views.Scene->GetFirstNodeByName("A")->GetID()); },
        [](vtkKivoSliceCompositeNode* composite)
        { return QStringList{ Text(composite->GetForegroundVolumeID()) }; }) },
    { vtkKivoSliceLogic::BackgroundVolumeFlag,
      CompositeEdit(
        [](LinkedViews& views, vtkKivoSliceCompositeNode* composite)
        { composite->SetBackgroundVolumeID(views.Scene->GetFirstNodeByName("B")->GetID()); },
        [](vtkKivoSliceCompositeNode* composite)
        { return QStringList{ Text(composite->GetBackgroundVolumeID()) }; }) },
    { vtkKivoSliceLogic::LabelVolumeFlag,
      CompositeEdit(
        [](LinkedViews& views, vtkKivoSliceCompositeNode* composite)
        { composite->SetLabelVolumeID(views.Scene->GetFirstNodeByName("Label map")->GetID()); },
        [](vtkKivoSliceCompositeNode* composite)
        { return QStringList{ Text(composite->GetLabelVolumeID()) }; }) },
    { vtkKivoSliceLogic::LabelOpacityFlag,
      CompositeEdit([](LinkedViews&, vtkKivoSliceCompositeNode* composite)
                    { composite->SetLabelOpacity(0.3); },
                    [](vtkKivoSliceCompositeNode* composite)
                    { return QStringList{ Number(composite->GetLabelOpacity()) }; }) },
    { vtkKivoSliceLogic::ForegroundOpacityFlag,
      CompositeEdit([](LinkedViews&, vtkKivoSliceCompositeNode* composite)
                    { composite->SetForegroundOpacity(0.6); },
                    [](vtkKivoSliceCompositeNode* composite)
                    { return QStringList{ Number(composite->GetForegroundOpacity()) }; }) },
  };
  return edits;
}

/// The values of the flagged properties of a view, flag by flag.
QStringList Values(LinkedViews& views, const QString& name, bool composite, unsigned int flags)
{
  // A std::map is walked in ascending key order, so two lists made with the same flags line up
  // entry by entry and can be compared as a whole.
  QStringList values;
  for (const auto& entry : composite ? CompositeEdits() : SliceEdits())
  {
    if (flags & entry.first)
    {
      values << entry.second.Value(views, name);
    }
  }
  return values;
}

// Signed distance of a point from the slice plane, measured along the slice normal (column 2) from
// the slice position (column 3). With the slice at the origin, a point at S = 7.5 gives 7.5 for
// the normal (0, 0, 1) and -7.5 for Green's (0, 0, -1), so callers take the absolute value. It is
// a true length only while the normal has length 1.
double PlaneDistance(vtkKivoSliceNode* node, const double point[3])
{
  vtkMatrix4x4* sliceToRAS = node->GetSliceToRAS();
  double distance = 0.0;
  for (int row = 0; row < 3; ++row)
  {
    distance += (point[row] - sliceToRAS->GetElement(row, 3)) * sliceToRAS->GetElement(row, 2);
  }
  return distance;
}

// Returns the numbers by value, so a stored centre does not change when the node's matrix is
// edited later.
std::array<double, 3> Center(vtkKivoSliceNode* node)
{
  vtkMatrix4x4* sliceToRAS = node->GetSliceToRAS();
  return { sliceToRAS->GetElement(0, 3), sliceToRAS->GetElement(1, 3),
           sliceToRAS->GetElement(2, 3) };
}

/// Whether the slice normal is parallel to an index axis of the volume.
bool NormalAlongVolumeAxis(vtkKivoSliceNode* node, vtkKivoVolumeNode* volume)
{
  double directions[3][3];
  volume->GetIJKToRASDirections(directions);
  double normal[3];
  for (int row = 0; row < 3; ++row)
  {
    normal[row] = node->GetSliceToRAS()->GetElement(row, 2);
  }
  vtkMath::Normalize(normal);
  for (int axis = 0; axis < 3; ++axis)
  {
    // The index axes are the columns of the direction matrix, so one axis is gathered across the
    // three rows.
    const double direction[3] = { directions[0][axis], directions[1][axis], directions[2][axis] };
    // For unit vectors the dot product is 1 when they point the same way and -1 when they are
    // opposed. The inner fabs accepts both, so a slice seen from behind counts as aligned.
    if (std::fabs(std::fabs(vtkMath::Dot(direction, normal)) - 1.0) < 1e-9)
    {
      return true;
    }
  }
  return false;
}
} // namespace

/// Linked slice views: which views follow an edit, when, and what they receive.
class vtkKivoSliceLogicLinkingTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test calls a slot once for each row that the slot of the same name ending in _data adds, so
  // the columns there and the QFETCH calls here must agree in name and type.
  void flaggedPropertiesReachLinkedViews_data();
  void flaggedPropertiesReachLinkedViews();
  void offsetReachesParallelViews_data();
  void offsetReachesParallelViews();
  void actionsRunOnLinkedLogics_data();
  void actionsRunOnLinkedLogics();
};

void vtkKivoSliceLogicLinkingTest::flaggedPropertiesReachLinkedViews_data()
{
  // A row names the edited view, the node kind (composite node or slice node), the flags to send,
  // the views whose linking is switched off, and the views that must end up with the edit. The
  // edited view itself does not belong in the expected list.
  QTest::addColumn<QString>("source");
  QTest::addColumn<bool>("composite");
  QTest::addColumn<uint>("flags");
  QTest::addColumn<bool>("hot");
  QTest::addColumn<QStringList>("unlinked");
  QTest::addColumn<QStringList>("expected");

  const QStringList none;
  const QStringList yellowGreen = { "Yellow", "Green" };
  QTest::newRow("field of view") << "Red" << false << 2u << false << none << yellowGreen;
  QTest::newRow("orientation, hot") << "Red" << false << 4u << true << none << yellowGreen;
  QTest::newRow("light box") << "Red" << false << 16u << false << none << yellowGreen;
  QTest::newRow("label outline from Yellow")
    << "Yellow" << false << 64u << false << none << QStringList{ "Red", "Green" };
  QTest::newRow("slice visible, hot") << "Red" << false << 128u << true << none << yellowGreen;
  QTest::newRow("spacing in group 1")
    << "Compare2" << false << 256u << false << none << QStringList{ "Compare1" };
  QTest::newRow("slab thickness") << "Red" << false << 2048u << false << none << yellowGreen;
  QTest::newRow("slab, hot") << "Red" << false << 4096u << true << none << yellowGreen;
  // Two flags in one interaction, 64 + 128 = 192: both edits have to arrive together.
  QTest::newRow("outline and visibility together")
    << "Green" << false << (64u | 128u) << false << none << QStringList{ "Red", "Yellow" };
  QTest::newRow("Yellow unlinked")
    << "Red" << false << 128u << false << QStringList{ "Yellow" } << QStringList{ "Green" };
  // Linking is judged from the edited view too: with Red unlinked nothing leaves it, although
  // Yellow and Green are still linked. The next row asks the same of hot linking.
  QTest::newRow("edited view unlinked")
    << "Red" << false << 128u << false << QStringList{ "Red" } << none;
  QTest::newRow("edited view unlinked, hot")
    << "Red" << false << 128u << true << QStringList{ "Red" } << none;

  // From here on the composite column is true, and the numbers are read as composite node flags.
  QTest::newRow("foreground volume") << "Red" << true << 1u << false << none << yellowGreen;
  QTest::newRow("background volume in group 1, hot")
    << "Compare1" << true << 2u << true << none << QStringList{ "Compare2" };
  QTest::newRow("label volume from Green")
    << "Green" << true << 4u << false << none << QStringList{ "Red", "Yellow" };
  QTest::newRow("label opacity, hot") << "Red" << true << 8u << true << none << yellowGreen;
  QTest::newRow("foreground opacity, Green unlinked")
    << "Red" << true << 16u << false << QStringList{ "Green" } << QStringList{ "Yellow" };
  // 31 = 1 + 2 + 4 + 8 + 16, the five entries of CompositeEdits in one interaction.
  QTest::newRow("all volumes and opacities")
    << "Yellow" << true << 31u << false << none << QStringList{ "Red", "Green" };
}

void vtkKivoSliceLogicLinkingTest::flaggedPropertiesReachLinkedViews()
{
  QFETCH(QString, source);
  QFETCH(bool, composite);
  QFETCH(uint, flags);
  QFETCH(bool, hot);
  QFETCH(QStringList, unlinked);
  QFETCH(QStringList, expected);

  LinkedViews views;
  // These names are the ones the composite edits search for. The volumes are added but not shown,
  // so the edits that select them change the views.
  vtkKivoTestingAddUniformVolume(views.Scene, 10.0, "A");
  vtkKivoTestingAddUniformVolume(views.Scene, 20.0, "B");
  vtkKivoTestingAddVolume(
    views.Scene, { 4, 4, 4 }, { 1.0, 1.0, 1.0 }, [](int, int, int) { return 1.0; }, true,
    "Label map");
  for (const QString& name : ViewNames)
  {
    // Hot linking is set alike in the five views, whereas linking is withdrawn from the listed
    // ones alone.
    views.Composite(name)->SetHotLinkedControl(hot ? 1 : 0);
    views.Composite(name)->SetLinkedControl(unlinked.contains(name) ? 0 : 1);
  }
  std::map<QString, QStringList> before;
  // The vector owns the counters and the map below only borrows them. Holding them through
  // unique_ptr keeps their addresses valid when the vector grows. They are created after the
  // set-up above, so its modifications are not counted.
  std::vector<std::unique_ptr<halvaneVTKEventCounter>> counters;
  std::map<QString, halvaneVTKEventCounter*> modified;
  for (const QString& name : ViewNames)
  {
    before[name] = Values(views, name, composite, flags);
    vtkObject* observed = composite ? static_cast<vtkObject*>(views.Composite(name))
                                    : static_cast<vtkObject*>(views.Node(name));
    counters.push_back(
      std::make_unique<halvaneVTKEventCounter>(observed, vtkCommand::ModifiedEvent));
    modified[name] = counters.back().get();
  }

  vtkKivoSliceLogic* logic = views.Logic(source);
  const auto& edits = composite ? CompositeEdits() : SliceEdits();
  if (composite)
  {
    logic->StartSliceCompositeNodeInteraction(flags);
  }
  else
  {
    // The flags given at the start tell the logic which properties to pass on, so they have to
    // name the same edits that are applied below.
    logic->StartSliceNodeInteraction(flags);
  }
  for (const auto& entry : edits)
  {
    if (flags & entry.first)
    {
      entry.second.Apply(views, source);
    }
  }
  const QStringList edited = Values(views, source, composite, flags);
  // Guards the comparisons that follow. If the edit left the view as it was, the old and the new
  // values would be equal and the test could not tell whether linking worked.
  QVERIFY(edited != before[source]);
  // Hot-linked views have the edit at once; the others only when the interaction ends.
  for (const QString& name : ViewNames)
  {
    if (name != source)
    {
      const bool reached = hot && expected.contains(name);
      QCOMPARE(Values(views, name, composite, flags), reached ? edited : before[name]);
    }
  }
  if (composite)
  {
    // Closes the same kind of interaction that was opened above; this is the moment when views
    // without hot linking receive the values.
    logic->EndSliceCompositeNodeInteraction();
  }
  else
  {
    logic->EndSliceNodeInteraction();
  }

  for (const QString& name : ViewNames)
  {
    // The count follows the bits set in the flags: 192 has two, so two events, and 31 has five. An
    // extra event would mean that the Start or End call, or a linked view, had modified the edited
    // node.
    if (name == source)
    {
      // One modification per edited property, as the controller makes them.
      QCOMPARE(modified[name]->Count, static_cast<int>(std::bitset<32>(flags).count()));
      continue;
    }
    // Hot linking no longer matters here: both modes must end in the same state. The single event
    // means that a hot-linked view is not modified again at the end, and that the five edits of
    // flags 31 arrive in one modification.
    const bool reached = expected.contains(name);
    QCOMPARE(Values(views, name, composite, flags), reached ? edited : before[name]);
    // One modification per linked node, and nothing coming back to the edited one.
    QCOMPARE(modified[name]->Count, reached ? 1 : 0);
  }
}

void vtkKivoSliceLogicLinkingTest::offsetReachesParallelViews_data()
{
  // offsetBracket chooses between the interaction made for offsets and the general slice node
  // interaction with SliceToRASFlag; both must have the same effect. othersInteracting opens an
  // offset interaction in the other views as well.
  QTest::addColumn<QString>("source");
  QTest::addColumn<bool>("offsetBracket");
  QTest::addColumn<bool>("hot");
  QTest::addColumn<bool>("othersInteracting");
  QTest::addColumn<QStringList>("expected");

  // Yellow (sagittal) is not parallel to Red; Green is, reversed.
  QTest::newRow("offset of Red") << "Red" << true << false << false << QStringList{ "Green" };
  QTest::newRow("offset of Green, hot") << "Green" << true << true << false << QStringList{ "Red" };
  QTest::newRow("slice node flag 1") << "Red" << false << false << false << QStringList{ "Green" };
  // The other views of group 0 are axial, so none is parallel to the sagittal Yellow and nothing
  // may move.
  QTest::newRow("Yellow has no parallel view")
    << "Yellow" << true << false << false << QStringList{};
  // Red is parallel to Compare1 as well, but it is in group 0 and must stay.
  QTest::newRow("group 1") << "Compare1" << true << false << false << QStringList{ "Compare2" };
  QTest::newRow("hot, while the linked views' sliders are still open")
    << "Compare1" << true << true << true << QStringList{ "Compare2" };
}

void vtkKivoSliceLogicLinkingTest::offsetReachesParallelViews()
{
  QFETCH(QString, source);
  QFETCH(bool, offsetBracket);
  QFETCH(bool, hot);
  QFETCH(bool, othersInteracting);
  QFETCH(QStringList, expected);

  LinkedViews views;
  std::map<QString, std::array<double, 3>> before;
  std::vector<std::unique_ptr<halvaneVTKEventCounter>> counters;
  std::map<QString, halvaneVTKEventCounter*> modified;
  for (const QString& name : ViewNames)
  {
    views.Composite(name)->SetHotLinkedControl(hot ? 1 : 0);
    before[name] = Center(views.Node(name));
    counters.push_back(
      std::make_unique<halvaneVTKEventCounter>(views.Node(name), vtkCommand::ModifiedEvent));
    modified[name] = counters.back().get();
    if (othersInteracting && name != source)
    {
      // This comes after the counter is attached on purpose for the counts below: opening an
      // interaction must not modify the node. These interactions stay open while the source view
      // is moved.
      views.Logic(name)->StartSliceOffsetInteraction();
    }
  }

  vtkKivoSliceLogic* logic = views.Logic(source);
  if (offsetBracket)
  {
    logic->StartSliceOffsetInteraction();
  }
  else
  {
    logic->StartSliceNodeInteraction(vtkKivoSliceLogic::SliceToRASFlag);
  }
  // The logic finds the new position itself; the test merely moves the slice by 7.5 from wherever
  // it is.
  logic->SetSliceOffset(logic->GetSliceOffset() + 7.5);
  const std::array<double, 3> center = Center(views.Node(source));
  for (const QString& name : expected)
  {
    // Distance to the edited plane is compared, not the offsets, because Green measures along a
    // reversed normal. Before the end a hot-linked plane already holds the new centre, while the
    // others are still about 7.5 away if they started in the same plane, well above the limit of
    // 1.0.
    const double distance = PlaneDistance(views.Node(name), center.data());
    QVERIFY2(hot ? std::fabs(distance) < 1e-9 : std::fabs(distance) > 1.0, qPrintable(name));
  }
  if (offsetBracket)
  {
    logic->EndSliceOffsetInteraction();
  }
  else
  {
    logic->EndSliceNodeInteraction();
  }

  for (const QString& name : ViewNames)
  {
    if (name == source)
    {
      QCOMPARE(modified[name]->Count, 1);
    }
    else if (expected.contains(name))
    {
      // The plane holds the edited plane's centre; the view moved along its own normal.
      QVERIFY(std::fabs(PlaneDistance(views.Node(name), center.data())) < 1e-9);
      QCOMPARE(modified[name]->Count, 1);
    }
    else
    {
      // An exact comparison is right here, since a view that was not touched keeps the very same
      // numbers.
      QVERIFY(Center(views.Node(name)) == before[name]);
      QCOMPARE(modified[name]->Count, 0);
    }
  }
}

void vtkKivoSliceLogicLinkingTest::actionsRunOnLinkedLogics_data()
{
  QTest::addColumn<uint>("flags");
  // The numbers are the slice node flags tested by name in the test body: 8 fits, 512 resets the
  // orientation and 1024 rotates to the volume.
  QTest::newRow("fit") << 8u;
  QTest::newRow("default orientation") << 512u;
  QTest::newRow("rotate to the volume axes") << 1024u;
  QTest::newRow("default orientation, rotate and fit") << (512u | 1024u | 8u);
}

void vtkKivoSliceLogicLinkingTest::actionsRunOnLinkedLogics()
{
  QFETCH(uint, flags);
  LinkedViews views;
  vtkKivoScalarVolumeNode* volume = vtkKivoTestingAddUniformVolume(views.Scene, 100.0, "Oblique");
  vtkKivoTestingMakeOblique(volume);
  // Rotating and fitting work from the volumes a view shows, so each view needs one of its own
  // before the actions start.
  views.ShowEverywhere(volume);
  // Takes Yellow away from its sagittal default, so that a reset has something to undo. Green
  // already differs from its coronal default through the fixture.
  views.Node("Yellow")->SetOrientation("Axial");
  vtkNew<vtkMatrix4x4> compareBefore;
  // GetSliceToRAS returns the node's own matrix, so a copy is needed. Keeping the pointer would
  // compare the matrix with itself at the end.
  compareBefore->DeepCopy(views.Node("Compare1")->GetSliceToRAS());
  const double compareFOV = views.Node("Compare1")->GetFieldOfView()[0];

  // As the volumes' panel does it.
  vtkKivoSliceLogic* red = views.Logic("Red");
  // The calls below act on Red's node and logic alone. What Yellow and Green do has to come from
  // these flags.
  red->StartSliceNodeInteraction(flags);
  // Reset, rotate, fit is the order that works: a reset after the rotation would discard it, and
  // the fit has to see the final orientation.
  if (flags & vtkKivoSliceLogic::ResetOrientationFlag)
  {
    views.Node("Red")->SetOrientationToDefault();
  }
  if (flags & vtkKivoSliceLogic::RotateToBackgroundVolumePlaneFlag)
  {
    red->RotateSliceToLowestVolumeAxes(true);
  }
  if (flags & vtkKivoSliceLogic::ResetFieldOfViewFlag)
  {
    red->FitSliceToAll();
  }
  red->EndSliceNodeInteraction();

  for (const QString& name : { QString("Yellow"), QString("Green") })
  {
    vtkKivoSliceNode* node = views.Node(name);
    // Tests for the reset flag alone, because a rotation that follows it turns the slice on to the
    // oblique volume's axes and away from the standard orientation.
    if (flags == vtkKivoSliceLogic::ResetOrientationFlag)
    {
      // Each linked view goes to its own default. Had Red's matrix been copied instead of the
      // action repeated, both would have Red's orientation.
      QCOMPARE(QString::fromStdString(node->GetOrientation()),
               name == "Yellow" ? QString("Sagittal") : QString("Coronal"));
    }
    if (flags & vtkKivoSliceLogic::RotateToBackgroundVolumePlaneFlag)
    {
      QVERIFY2(NormalAlongVolumeAxis(node, volume), qPrintable(name));
    }
    if (flags & vtkKivoSliceLogic::ResetFieldOfViewFlag)
    {
      // Already fitted: fitting again moves nothing.
      const std::array<double, 3> center = Center(node);
      // The getter returns a pointer into the node, so the two numbers are copied before the next
      // fit can overwrite them.
      const double fov[2] = { node->GetFieldOfView()[0], node->GetFieldOfView()[1] };
      QVERIFY(fov[0] < 100.0);
      views.Logic(name)->FitSliceToAll();
      for (int axis = 0; axis < 3; ++axis)
      {
        QVERIFY(std::fabs(Center(node)[axis] - center[axis]) < 1e-9);
      }
      QVERIFY(std::fabs(node->GetFieldOfView()[0] - fov[0]) < 1e-9);
      QVERIFY(std::fabs(node->GetFieldOfView()[1] - fov[1]) < 1e-9);
    }
  }
  // Group 1 is left alone.
  for (int i = 0; i < 16; ++i)
  {
    // Walks the 4 x 4 matrix row by row, position included: i = 7 reads row 1, column 3.
    QCOMPARE(views.Node("Compare1")->GetSliceToRAS()->GetElement(i / 4, i % 4),
             compareBefore->GetElement(i / 4, i % 4));
  }
  QCOMPARE(views.Node("Compare1")->GetFieldOfView()[0], compareFOV);
}

// The test opens no window, so an application object without a GUI is enough. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(vtkKivoSliceLogicLinkingTest)
#include "vtkKivoSliceLogicLinkingTest.moc"
