/*
 * Tests a display node widget and a model information widget against real scene nodes. Meshes
 * built in memory go through a legacy VTK file into a model node by way of Models::read, so the
 * widgets see a node with storage, mesh and display node. The tests then set node values and look
 * at the widget, or edit child widgets found by object name and look at the node. One test goes
 * further and reads the colour back from a rendered 3D view. Meshes, scenes and widgets are built
 * inside the test functions, so no test depends on another having run.
 */
#include "qKivoDisplayNodeWidget.h"
#include "qKivoModelInfoWidget.h"
#include "qKivoThreeDViewTesting.h"

#include "halvaneVTKEventCounter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <ctkDoubleSpinBox.h>
#include <ctkExpandButton.h>
#include <ctkSliderWidget.h>
#include <ctkVTKPropertyWidget.h>

#include <vtkCellArray.h>
#include <vtkCommand.h>
#include <vtkHexahedron.h>
#include <vtkKivoModelDisplayNode.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoStorageNode.h>
#include <vtkMassProperties.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataWriter.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <vtkTriangleFilter.h>
#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridWriter.h>

namespace
{
/// A sphere of radius 10 around the origin.
vtkSmartPointer<vtkPolyData> sphere()
{
  // With 24 by 24 steps this gives 530 points (22 rings of 24 plus two poles) and 1056 triangles.
  // The returned smart pointer keeps the output alive after the source is gone.
  vtkNew<vtkSphereSource> source;
  source->SetRadius(10.);
  source->SetThetaResolution(24);
  source->SetPhiResolution(24);
  source->Update();
  return source->GetOutput();
}

/// A unit cube made of one hexahedron.
vtkSmartPointer<vtkUnstructuredGrid> unitCube()
{
  vtkNew<vtkPoints> points;
  // A VTK hexahedron wants the four corners of one face in order around it, then the opposite four
  // in the same order. The outer loop gives ids 0 to 3 at z = 0 and 4 to 7 at z = 1, so cell
  // corner i is simply point i below.
  for (double z : { 0., 1. })
  {
    points->InsertNextPoint(0., 0., z);
    points->InsertNextPoint(1., 0., z);
    points->InsertNextPoint(1., 1., z);
    points->InsertNextPoint(0., 1., z);
  }
  vtkNew<vtkHexahedron> hexahedron;
  for (int i = 0; i < 8; ++i)
  {
    hexahedron->GetPointIds()->SetId(i, i);
  }
  auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  grid->SetPoints(points);
  grid->InsertNextCell(hexahedron->GetCellType(), hexahedron->GetPointIds());
  return grid;
}

/// Models read from legacy VTK files written in a folder of their own.
struct Models
{
  // Writes the mesh, then reads it back into a new model node of the scene; null if reading fails.
  // The name serves both as node name and as file name, so "Cube" becomes Cube.vtk in the folder,
  // and a second read under the same name would overwrite the first file. The caller gets a plain
  // pointer without a reference of its own: it must not be used once the Models object is gone.
  vtkKivoModelNode* read(vtkPointSet* mesh, const QString& name)
  {
    const QString fileName = this->Folder.filePath(name + ".vtk");
    // The two mesh kinds need different writers; whatever is not poly data is written as an
    // unstructured grid.
    if (auto* surface = vtkPolyData::SafeDownCast(mesh))
    {
      vtkNew<vtkPolyDataWriter> writer;
      writer->SetInputData(surface);
      writer->SetFileName(fileName.toUtf8().constData());
      writer->Write();
    }
    else
    {
      vtkNew<vtkUnstructuredGridWriter> writer;
      writer->SetInputData(mesh);
      writer->SetFileName(fileName.toUtf8().constData());
      writer->Write();
    }
    vtkNew<vtkKivoModelNode> model;
    model->SetName(name.toUtf8().constData());
    this->Scene->AddNode(model);
    model->AddDefaultStorageNode(fileName.toUtf8().constData());
    // Checked before the display nodes are made, so a model returned to the caller has both its
    // mesh and its default display node.
    if (model->GetStorageNode()->ReadData(model) != 1)
    {
      return nullptr;
    }
    model->CreateDefaultDisplayNodes();
    return model;
  }

  // Declared before the scene and therefore destroyed after it: the files exist for as long as the
  // nodes that name them. QTemporaryDir removes the folder with its content.
  QTemporaryDir Folder;
  vtkNew<vtkKivoScene> Scene;
};

template<class T>
T* child(const QWidget& parent, const char* name)
{
  // findChild searches the whole tree below the parent, so nested rows and panels are found too. A
  // missing or differently typed child ends the program through qFatal, which is why callers use
  // the result without a null check.
  T* found = parent.findChild<T*>(name);
  if (!found)
  {
    qFatal("no child %s", name);
  }
  return found;
}

/// What the model information widget shows, one line per field.
QStringList shownInfo(const qKivoModelInfoWidget& widget)
{
  // Gives six entries: mesh type, points, cells, point scalars, cell scalars, and the five label
  // texts joined by spaces. The unit cube ends in "0 0 0 0 8": no vertices, lines, polygons or
  // strips, and a largest cell of 8 points. Area and volume have helpers of their own, as they may
  // need a tolerance.
  QStringList lines;
  lines << child<QLineEdit>(widget, "MeshTypeLineEdit")->text();
  for (const char* name : { "NumberOfPointsSpinBox", "NumberOfCellsSpinBox",
                            "NumberOfPointsScalarsSpinBox", "NumberOfCellsScalarsSpinBox" })
  {
    lines << QString::number(child<QSpinBox>(widget, name)->value());
  }
  QStringList breakdown;
  for (const char* name :
       { "NumberOfVertsValueLabel", "NumberOfLinesValueLabel", "NumberOfPolysValueLabel",
         "NumberOfStripsValueLabel", "MaxCellSizeValueLabel" })
  {
    breakdown << child<QLabel>(widget, name)->text();
  }
  lines << breakdown.join(' ');
  return lines;
}

double area(const qKivoModelInfoWidget& widget)
{
  return child<ctkDoubleSpinBox>(widget, "SurfaceAreaDoubleSpinBox")->value();
}

double volume(const qKivoModelInfoWidget& widget)
{
  return child<ctkDoubleSpinBox>(widget, "VolumeAreaDoubleSpinBox")->value();
}
} // namespace

// Qt Test runs the private slots in the order declared here. A slot with the suffix _data is not a
// test itself but supplies the rows for the slot of the same name.
class qKivoModelWidgetsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void displayNodeWidgetFillsFromTheFirstDisplayNode();
  void displayNodeWidgetWritesEditsAndNothingElse();
  void propertyEditsAreOneBatch();
  void rowSwitchesKeepOrHideLabels();
  void colourIsTheRenderedColour_data();
  void colourIsTheRenderedColour();

  void modelInfoStartsEmpty();
  void modelInfoOfASurface();
  void modelInfoOfAVolumetricMesh();
  void modelInfoWaitsUntilShown();
  void modelInfoWithoutMeshOrNode();
};

//----------------------------------------------------------------------------
void qKivoModelWidgetsTest::displayNodeWidgetFillsFromTheFirstDisplayNode()
{
  Models models;
  vtkKivoModelNode* model = models.read(sphere(), "Sphere");
  QVERIFY(model);
  vtkKivoDisplayNode* display = model->GetDisplayNode();
  // The values are set before the widget knows the node, so what it shows later comes from the
  // fill and not from following changes.
  display->SetVisibility(0);
  display->SetSelectable(0);
  display->SetSelected(1);
  display->SetClipping(1);
  display->SetVisibility3D(0);
  display->SetVisibility2D(1);
  display->SetSliceIntersectionThickness(4);
  display->SetSliceIntersectionOpacity(0.25);
  display->SetColor(0.2, 0.4, 0.6);
  display->SetAmbient(0.3);

  qKivoDisplayNodeWidget widget;
  QVERIFY(!widget.isEnabled());
  widget.setKivoDisplayableNode(model);
  QVERIFY(widget.isEnabled());
  QCOMPARE(widget.kivoDisplayNode(), display);
  QCOMPARE(widget.visibility(), false);
  QCOMPARE(widget.selected(), true);
  // Selectable is 0, which locks the check box, yet the widget still reports the node's selected
  // state as true.
  QVERIFY(!child<QCheckBox>(widget, "SelectedCheckBox")->isEnabled());
  QCOMPARE(widget.clipping(), true);
  QCOMPARE(widget.threeDVisible(), false);
  QCOMPARE(widget.sliceIntersectionVisible(), true);
  QCOMPARE(widget.sliceIntersectionThickness(), 4);
  QCOMPARE(widget.sliceIntersectionOpacity(), 0.25);
  // The material reaches the user through the property of the nested property widget, so colour
  // and ambient are checked there. Index 1 is green, 0.4 on the node.
  vtkProperty* property = child<ctkVTKPropertyWidget>(widget, "PropertyWidget")->property();
  QCOMPARE(property->GetColor()[1], 0.4);
  QCOMPARE(property->GetAmbient(), 0.3);
  widget.show();
  widget.grab().save("qKivoDisplayNodeWidget.png"); // for people to look at

  // Anything but a displayable node leaves the widget without node.
  widget.setKivoDisplayableNode(display);
  QVERIFY(!widget.kivoDisplayNode());
  QVERIFY(!widget.isEnabled());
  // The cast picks the overload that takes any node. A model is not a display node, so the widget
  // must not take it.
  widget.setKivoDisplayNode(static_cast<vtkKivoNode*>(model));
  QVERIFY(!widget.kivoDisplayNode());
}

//----------------------------------------------------------------------------
void qKivoModelWidgetsTest::displayNodeWidgetWritesEditsAndNothingElse()
{
  Models models;
  vtkKivoModelNode* model = models.read(sphere(), "Sphere");
  vtkKivoDisplayNode* display = model->GetDisplayNode();
  // Starts hidden so that ticking the box below is a real change; a check box that is already
  // ticked emits no toggled signal.
  display->SetVisibility3D(0);
  qKivoDisplayNodeWidget widget;
  widget.setKivoDisplayNode(display);

  // A refresh writes nothing back: the only modification is the one made here.
  {
    // The counter starts after the widget has filled itself. Modified() below accounts for one
    // event; a refresh that modified the node in turn would push the count beyond 1.
    halvaneVTKEventCounter modified(display, vtkCommand::ModifiedEvent);
    display->Modified();
    QCOMPARE(modified.Count, 1);
  }

  // The edits go to the child widgets, as a user's would, and each is looked up on the node right
  // after it, with no event loop run in between.
  child<QCheckBox>(widget, "ThreeDVisibilityCheckBox")->setChecked(true);
  QCOMPARE(display->GetVisibility3D(), 1);
  child<QSpinBox>(widget, "SliceIntersectionThicknessSpinBox")->setValue(7);
  QCOMPARE(display->GetSliceIntersectionThickness(), 7);
  child<ctkSliderWidget>(widget, "SliceIntersectionOpacitySlider")->setValue(0.5);
  QCOMPARE(display->GetSliceIntersectionOpacity(), 0.5);
  child<QCheckBox>(widget, "ClippingCheckBox")->setChecked(true);
  QCOMPARE(display->GetClipping(), 1);

  // Without a node the setters write nowhere.
  widget.setKivoDisplayNode(static_cast<vtkKivoDisplayNode*>(nullptr));
  // The check box above left 3D visibility at 1, so a write through the former node would show up
  // as 0.
  widget.setThreeDVisible(false);
  QCOMPARE(display->GetVisibility3D(), 1);
}

//----------------------------------------------------------------------------
void qKivoModelWidgetsTest::propertyEditsAreOneBatch()
{
  Models models;
  vtkKivoModelNode* model = models.read(sphere(), "Sphere");
  vtkKivoDisplayNode* display = model->GetDisplayNode();
  // Differs from the 0.1 set on the property further down, so that a write-back of metallic would
  // be noticed.
  display->SetMetallic(0.7);
  qKivoDisplayNodeWidget widget;
  widget.setKivoDisplayNode(display);
  vtkProperty* property = child<ctkVTKPropertyWidget>(widget, "PropertyWidget")->property();

  // Created once the widget is filled, to count the edit alone.
  halvaneVTKEventCounter modified(display, vtkCommand::ModifiedEvent);
  // vtkProperty::SetColor sets the ambient, diffuse and specular colours together, and the node
  // still has to report a single modification.
  property->SetColor(1., 0., 0.);
  QCOMPARE(modified.Count, 1);
  QCOMPARE(display->GetColor()[0], 1.);
  QCOMPARE(display->GetColor()[1], 0.);
  // The rest of the material goes along unchanged; metallic is never written back.
  property->SetSpecularPower(42.);
  property->SetMetallic(0.1);
  QCOMPARE(display->GetPower(), 42.);
  QCOMPARE(display->GetMetallic(), 0.7);
  // Red comes from the first edit and must survive the later ones, which write the material again.
  QCOMPARE(display->GetColor()[0], 1.);
}

//----------------------------------------------------------------------------
void qKivoModelWidgetsTest::rowSwitchesKeepOrHideLabels()
{
  qKivoDisplayNodeWidget widget;
  // isVisible() is false for children of a window that is not shown, so without this line the
  // checks for hidden children would pass for no reason.
  widget.show();
  widget.setSliceIntersectionThicknessVisible(false);
  // The thickness switch hides the spin box and leaves its label, while the selected switch below
  // hides label and check box together.
  QVERIFY(child<QLabel>(widget, "SliceIntersectionThicknessLabel")->isVisible());
  QVERIFY(!child<QSpinBox>(widget, "SliceIntersectionThicknessSpinBox")->isVisible());
  widget.setSelectedVisible(false);
  QVERIFY(!child<QLabel>(widget, "SelectedLabel")->isVisible());
  QVERIFY(!child<QCheckBox>(widget, "SelectedCheckBox")->isVisible());
  widget.setSelectedVisible(true);
  QVERIFY(child<QLabel>(widget, "SelectedLabel")->isVisible());
}

//----------------------------------------------------------------------------
void qKivoModelWidgetsTest::colourIsTheRenderedColour_data()
{
  // The rows are 8-bit colours that the test turns into VTK's 0 to 1 range: 51 becomes 0.2 and 153
  // becomes 0.6.
  QTest::addColumn<QColor>("color");
  QTest::newRow("blue") << QColor(51, 153, 230);
  QTest::newRow("orange") << QColor(255, 128, 0);
}

//----------------------------------------------------------------------------
void qKivoModelWidgetsTest::colourIsTheRenderedColour()
{
  QFETCH(QColor, color);
  qKivoThreeDViewTesting::Layout layout(vtkKivoLayoutNode::KivoLayoutOneUp3DView);
  vtkKivoModelNode* model = layout.readSphere();
  QVERIFY(model);
  layout.showOnlyModels();
  QVERIFY(layout.show());
  // The widget comes in after the view is on screen, so its edit has to travel from the property
  // to the display node and on to a view that has already been drawn.
  qKivoDisplayNodeWidget widget;
  widget.setKivoDisplayableNode(model);
  child<ctkVTKPropertyWidget>(widget, "PropertyWidget")
    ->property()
    ->SetColor(color.redF(), color.greenF(), color.blueF());

  // The sphere is unlit: every pixel of it has the colour, its anti-aliased rim aside.
  const qKivoThreeDViewTesting::Foreground sphere(layout.readBack(), Qt::black);
  sphere.Image.save(QString("qKivoModelWidgetsTest-%1.png").arg(QTest::currentDataTag()));
  // Asks for enough sphere pixels first, since the mean and the centroid below say little about a
  // handful of them.
  QVERIFY2(sphere.Count > 500, qPrintable(QString::number(sphere.Count)));
  // The mean takes in the blended rim pixels and gets a tolerance of 8; the pixel at the centroid
  // lies well inside the sphere and gets 2.
  QVERIFY2(ctkSameColor(sphere.Mean, color, 8), qPrintable(sphere.Mean.name()));
  const QPoint centre = sphere.Centroid.toPoint();
  QVERIFY2(ctkSameColor(sphere.Image.pixelColor(centre), color, 2),
           qPrintable(sphere.Image.pixelColor(centre).name()));
}

//----------------------------------------------------------------------------
void qKivoModelWidgetsTest::modelInfoStartsEmpty()
{
  qKivoModelInfoWidget widget;
  widget.show();
  QVERIFY(!widget.isEnabled());
  // The breakdown labels sit in a panel that starts folded. Their texts can be read while hidden,
  // which shownInfo relies on.
  QVERIFY(!child<ctkExpandButton>(widget, "ExpandButton")->isChecked());
  QVERIFY(!child<QWidget>(widget, "widget")->isVisible());
  QCOMPARE(shownInfo(widget).last(), QString("0 0 0 0 0"));
  // The whole widget is disabled, so the button is expanded the way a panel would.
  child<ctkExpandButton>(widget, "ExpandButton")->setChecked(true);
  QVERIFY(child<QWidget>(widget, "widget")->isVisible());
}

//----------------------------------------------------------------------------
void qKivoModelWidgetsTest::modelInfoOfASurface()
{
  // A sphere with two vertices, a line and a triangle strip added.
  vtkSmartPointer<vtkPolyData> mesh = sphere();
  vtkNew<vtkCellArray> verts;
  verts->InsertNextCell({ 0 });
  verts->InsertNextCell({ 1 });
  vtkNew<vtkCellArray> lines;
  // One polyline through three points, which counts as a single line cell.
  lines->InsertNextCell({ 0, 1, 2 });
  vtkNew<vtkCellArray> strips;
  // Five points make three triangles but one strip cell. It is the largest cell of the mesh, hence
  // the 5 that ends the expected breakdown.
  strips->InsertNextCell({ 3, 4, 5, 6, 7 });
  mesh->SetVerts(verts);
  mesh->SetLines(lines);
  mesh->SetStrips(strips);
  // Counts the sphere's own triangles, without the strip. The added cells are 2 vertices, 1 line
  // and 1 strip, hence polys + 4 below.
  const vtkIdType polys = mesh->GetNumberOfPolys();

  Models models;
  vtkKivoModelNode* model = models.read(mesh, "Surface");
  QVERIFY(model);
  qKivoModelInfoWidget widget;
  widget.show();
  // Vertices reach the area computation, which says it skips them.
  const bool warnings = vtkObject::GetGlobalWarningDisplay();
  // The warning switch is global to VTK, so its former value is put back straight after the call;
  // otherwise later tests would run silenced.
  vtkObject::GlobalWarningDisplayOff();
  widget.setKivoModelNode(static_cast<vtkKivoNode*>(model));
  vtkObject::SetGlobalWarningDisplay(warnings);
  QVERIFY(widget.isEnabled());
  QCOMPARE(shownInfo(widget),
           QStringList({ "Surface Mesh (vtkPolyData)", QString::number(mesh->GetNumberOfPoints()),
                         QString::number(polys + 4),
                         QString::number(mesh->GetPointData()->GetNumberOfComponents()), "0",
                         QString("2 1 %1 1 5").arg(polys) }));
  QCOMPARE(child<QLineEdit>(widget, "FileNameLineEdit")->text(),
           models.Folder.filePath("Surface.vtk"));

  // Area and volume as a plain pass over the triangulated sphere gives them.
  Models plain;
  // Uses the sphere without the added cells, since the strip would add area of its own.
  vtkKivoModelNode* sphereModel = plain.read(sphere(), "Sphere");
  widget.setKivoModelNode(sphereModel);
  vtkNew<vtkTriangleFilter> triangles;
  triangles->SetInputData(sphere());
  vtkNew<vtkMassProperties> mass;
  mass->SetInputConnection(triangles->GetOutputPort());
  mass->Update();
  // The reference comes from a freshly made sphere that was never written to a file; 0.01 leaves
  // room for rounding on the way through file and spin box.
  QVERIFY(qAbs(area(widget) - mass->GetSurfaceArea()) < 0.01);
  QVERIFY(qAbs(volume(widget) - mass->GetVolume()) < 0.01);
  // A true sphere has an area of 4 * pi * 100, about 1256.6, and the faceted one a little less.
  // The bound rules out that both sides agree on zero.
  QVERIFY(area(widget) > 1200.);
  child<ctkExpandButton>(widget, "ExpandButton")->setChecked(true);
  widget.grab().save("qKivoModelInfoWidget.png"); // for people to look at
}

//----------------------------------------------------------------------------
void qKivoModelWidgetsTest::modelInfoOfAVolumetricMesh()
{
  Models models;
  vtkKivoModelNode* model = models.read(unitCube(), "Cube");
  QVERIFY(model);
  qKivoModelInfoWidget widget;
  widget.show();
  widget.setKivoModelNode(model);
  QCOMPARE(shownInfo(widget), QStringList({ "Volumetric Mesh (vtkUnstructuredGrid)", "8", "1", "0",
                                            "0", "0 0 0 0 8" }));
  // Six faces of area 1, and a volume of 1: the widget measures the outer surface of the
  // volumetric cell.
  QCOMPARE(area(widget), 6.);
  QCOMPARE(volume(widget), 1.);

  // A node that is not a model counts as none.
  widget.setKivoModelNode(static_cast<vtkKivoNode*>(model->GetDisplayNode()));
  QVERIFY(!widget.isEnabled());
  QCOMPARE(area(widget), 0.);
}

//----------------------------------------------------------------------------
void qKivoModelWidgetsTest::modelInfoWaitsUntilShown()
{
  Models models;
  vtkKivoModelNode* model = models.read(unitCube(), "Cube");
  qKivoModelInfoWidget widget;
  // The widget is still hidden, so it takes the node but computes nothing: area stays 0 and it
  // stays disabled until show().
  widget.setKivoModelNode(model);
  QCOMPARE(area(widget), 0.);
  QVERIFY(!widget.isEnabled());
  widget.show();
  QCOMPARE(area(widget), 6.);

  widget.hide();
  vtkNew<vtkUnstructuredGrid> empty;
  // The mesh changes while the widget is hidden, so the old area of 6 stays until it is shown
  // again and catches up to 0.
  model->SetAndObserveMesh(empty);
  QCOMPARE(area(widget), 6.);
  widget.show();
  QCOMPARE(area(widget), 0.);
}

//----------------------------------------------------------------------------
void qKivoModelWidgetsTest::modelInfoWithoutMeshOrNode()
{
  Models models;
  vtkKivoModelNode* model = models.read(unitCube(), "Cube");
  qKivoModelInfoWidget widget;
  widget.show();
  widget.setKivoModelNode(model);

  // Without mesh: enabled, all zero, the file still named, the mesh type as it was.
  model->SetAndObserveMesh(nullptr);
  // Being enabled depends on having a node, not on the node having a mesh.
  QVERIFY(widget.isEnabled());
  QCOMPARE(shownInfo(widget), QStringList({ "Volumetric Mesh (vtkUnstructuredGrid)", "0", "0", "0",
                                            "0", "0 0 0 0 0" }));
  QCOMPARE(child<QLineEdit>(widget, "FileNameLineEdit")->text(),
           models.Folder.filePath("Cube.vtk"));

  // A deleted model leaves the widget with none.
  models.Scene->RemoveNode(model);
  // The test has no reference to the model, so from here on it questions the widget and leaves the
  // pointer alone.
  QVERIFY(!widget.kivoModelNode());
  QVERIFY(!widget.isEnabled());
  QCOMPARE(child<QLineEdit>(widget, "FileNameLineEdit")->text(), QString());
}

// Creates the application and runs the slots. The class is declared in a source file, so the moc
// output has to be included here as well.
QTEST_MAIN(qKivoModelWidgetsTest)
#include "qKivoModelWidgetsTest.moc"
