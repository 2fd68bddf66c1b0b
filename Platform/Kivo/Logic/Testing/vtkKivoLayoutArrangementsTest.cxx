/*
 * Turns the layout node's XML descriptions into real Qt widgets and compares the resulting widget
 * tree, written as a short text, with what is expected. Each test builds its own Fixture, whose
 * show() sets an arrangement on the layout node, reads the description back, parses it and gives
 * it to the layout manager. The manager asks NodeLabelFactory for the views, and the factory finds
 * the nodes through the layout logic and supplies one label per node. Nothing here watches the
 * layout node, so a test that changes it must call show() or relayout() itself to see the effect.
 */
#include "vtkKivoLayoutLogic.h"

#include "ctkLayoutFactory.h"
#include "ctkLayoutTestingUtilities.h"
#include "ctkLayoutViewFactory.h"
#include "vtkKivoLayoutNode.h"
#include "vtkKivoLogicTestingMessages.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceNode.h"

#include <vtkCollection.h>
#include <vtkNew.h>

#include <QApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <map>
#include <string>
#include <vector>

namespace
{
using Attributes = std::map<std::string, std::string>;

// Copies the attributes into the map type that the layout logic takes. An element without
// attributes gives an empty map.
Attributes attributesOf(const QDomElement& element)
{
  Attributes attributes;
  const QDomNamedNodeMap map = element.attributes();
  for (int i = 0; i < map.count(); ++i)
  {
    attributes[map.item(i).nodeName().toStdString()] = map.item(i).nodeValue().toStdString();
  }
  return attributes;
}

// Reads each child element, whatever its tag, as one property: its attributes plus its text under
// the key "value". For example <property name="viewgroup" action="relayout">2</property> gives
// name=viewgroup, action=relayout and value=2. The text is stored last and so replaces an
// attribute that is itself called value.
std::vector<Attributes> propertiesOf(const QDomElement& element)
{
  std::vector<Attributes> properties;
  for (QDomElement child = element.firstChildElement(); !child.isNull();
       child = child.nextSiblingElement())
  {
    Attributes property = attributesOf(child);
    property["value"] = child.text().toStdString();
    properties.push_back(property);
  }
  return properties;
}

/// Gives each view node of the scene one label, found through the layout logic as the view
/// factories of the application do, named after the node's layout name.
class NodeLabelFactory : public ctkLayoutViewFactory
{
public:
  explicit NodeLabelFactory(vtkKivoLayoutLogic* logic)
    : Logic(logic)
  {
    // With the base class cache off, the factory is asked again at each layout and the properties
    // are applied again. The Views map is what makes a node keep the same label.
    this->setUseCachedViews(false);
  }
  ~NodeLabelFactory() override
  {
    // A label that was already destroyed along with its parent widget reads as null through its
    // QPointer, and deleting null does nothing.
    for (auto& view : this->Views)
    {
      delete view.second;
    }
  }

  QList<QWidget*> viewsFromXML(QDomElement element) override
  {
    ++this->ViewsFromXMLCalls;
    return this->ctkLayoutViewFactory::viewsFromXML(element);
  }

  // Gives the node's label, creating it on first use, and null for a null node. Text and colour
  // are read only at creation, so later changes of the node do not reach an existing label.
  QLabel* label(vtkKivoAbstractViewNode* node)
  {
    if (!node)
    {
      return nullptr;
    }
    // A reference into the map, so the assignment below fills the entry. The QPointer turns null
    // when the label is destroyed elsewhere, and a new one is then made.
    QPointer<QLabel>& label = this->Views[node];
    if (!label)
    {
      label = new QLabel(node->GetLayoutLabel());
      // arrangement() looks for this object name in the expected text to tell placed views from
      // the others.
      label->setObjectName(node->GetLayoutName());
      label->setAlignment(Qt::AlignCenter);
      // Without this the label would not paint its window colour, and the pixel compared in
      // screenshot() would show what lies behind it.
      label->setAutoFillBackground(true);
      const double* color = node->GetLayoutColor();
      QPalette palette = label->palette();
      palette.setColor(QPalette::Window, QColor::fromRgbF(color[0], color[1], color[2]));
      label->setPalette(palette);
    }
    return label;
  }

  QWidget* createViewFromXML(QDomElement element) override
  {
    vtkKivoAbstractViewNode* node = this->Logic->GetViewFromAttributes(attributesOf(element));
    // Applied before the label is requested, so a newly made label already shows the text and
    // colour that the properties set.
    this->Logic->ApplyProperties(propertiesOf(element), node, "relayout");
    return this->label(node);
  }

  QList<QWidget*> createViewsFromXML(QDomElement element) override
  {
    QList<QWidget*> views;
    // The collection belongs to the caller and is released after the loop. The labels are returned
    // in the order of its items.
    vtkCollection* nodes = this->Logic->GetViewsFromAttributes(attributesOf(element));
    for (int i = 0; i < nodes->GetNumberOfItems(); ++i)
    {
      auto* node = vtkKivoAbstractViewNode::SafeDownCast(nodes->GetItemAsObject(i));
      this->Logic->ApplyProperties(propertiesOf(element), node, "relayout");
      views << this->label(node);
    }
    nodes->Delete();
    return views;
  }

  vtkKivoLayoutLogic* Logic;
  // Keyed by the node's address, so an entry has a meaning only as long as that node exists.
  std::map<vtkKivoAbstractViewNode*, QPointer<QLabel>> Views;
  int ViewsFromXMLCalls = 0;
};

/// Extra viewports are plain widgets, as when no main window is there.
class LayoutManager : public ctkLayoutFactory
{
public:
  using ctkLayoutFactory::ctkLayoutFactory;
  ~LayoutManager() override { qDeleteAll(this->Windows); }
  QWidget* createViewport(const QDomElement& element, const QString& name) override
  {
    // Keeps the name and the dockable attribute as one text, for example "SecondaryWindow
    // dockable=false", which arrangement() compares.
    this->CreatedViewports << name + " dockable=" + element.attribute("dockable");
    QWidget* window = new QWidget;
    // The window has no parent, so the destructor of this class has to delete it.
    this->Windows << window;
    return window;
  }
  QStringList CreatedViewports;
  QList<QWidget*> Windows;
};

/// A scene with its layout logic, and a layout manager that shows the layout node's current
/// description the way the application's layout manager does.
struct Fixture
{
  Fixture()
    : Manager(&this->Viewport)
    , Factory(this->Logic)
  {
    this->Logic->SetKivoScene(this->Scene);
    this->Manager.registerViewFactory(&this->Factory);
    this->Manager.setSpacing(1);
    // Wide enough for screenshot(): three views in a row of 240 pixels get about 79 each, above
    // the 60 it waits for.
    this->Viewport.resize(240, 180);
  }
  vtkKivoLayoutNode* node() { return this->Logic->GetLayoutNode(); }
  void show(int layout)
  {
    // The arrangement has to be set first, as the current description is the one of the
    // arrangement chosen last.
    this->node()->SetViewArrangement(layout);
    this->relayout(this->node()->GetCurrentLayoutDescription());
  }
  void relayout(const std::string& description)
  {
    // Qt keeps what it read before an error: text that does not parse must give nothing.
    QDomDocument document;
    if (!document.setContent(QString::fromStdString(description)))
    {
      document = QDomDocument();
    }
    this->Manager.setLayout(document);
    // Widgets given to deleteLater() normally wait for the event loop, which does not run between
    // the steps of a test. Sending these events now removes them before the widget tree is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Also makes a label for a node that no layout has placed yet; an id that leads to no view node
  // gives null.
  QWidget* view(const char* id)
  {
    return this->Factory.label(vtkKivoAbstractViewNode::SafeDownCast(this->Scene->GetNodeByID(id)));
  }

  // The order of the members matters: Manager takes Viewport and Factory takes Logic, so both must
  // be built earlier. Destruction runs in reverse, so the factory deletes its labels before the
  // viewport and the scene go.
  vtkNew<vtkKivoScene> Scene;
  vtkNew<vtkKivoLayoutLogic> Logic;
  QWidget Viewport;
  LayoutManager Manager;
  NodeLabelFactory Factory;
};

// The expected widget tree of one layout number. An empty Secondary means that no second window
// may be created.
struct Arrangement
{
  int Layout;
  const char* Main;
  const char* Secondary;
};

// In the texts h is a row, v a column, tabs a tab widget and grid a grid whose rows are split by a
// slash. The words are layout names, 1 being the view of vtkKivoViewNode1. So 16 is that view
// beside a column of three slice views, and 14 is a layout without views. The rows must stay in
// the order of GetLayoutIndices().
const Arrangement Arrangements[] = {
  { 2, "v(1 h(Red Yellow Green))", "" },
  { 3, "grid(Red 1 / Yellow Green)", "" },
  { 4, "h(1)", "" },
  { 6, "h(Red)", "" },
  { 7, "h(Yellow)", "" },
  { 8, "h(Green)", "" },
  { 9, "tabs(1 2 3)", "" },
  { 10, "tabs(Red Yellow Green)", "" },
  { 12, "v(h(1 Red) v(Compare1 Compare2))", "" },
  { 14, "h()", "" },
  { 15, "v(h(1 2) h(Red Yellow Green))", "" },
  { 16, "h(1 v(Red Yellow Green))", "" },
  { 17, "h(Red h(Compare1 Compare2))", "" },
  { 19, "v(h(1 2 3) h(Red Yellow Green))", "" },
  { 21, "v(h(Red Yellow Green) h(Slice4 Slice5 Slice6))", "" },
  { 22, "v(h(Red Yellow Green Slice4) h(Slice5 Slice6 Slice7 Slice8))", "" },
  { 23, "grid(Compare1 Compare2 / Compare3 Compare4)", "" },
  { 27, "v(h(Red Yellow) h(Green Slice4))", "" },
  { 29, "h(Red Yellow)", "" },
  { 30,
    "grid(Red Yellow Green Slice4 / Slice5 Slice6 Slice7 Slice8 / Slice9 Slice10 Slice11 "
    "Slice12)",
    "" },
  { 31, "grid(Red Yellow Green Slice4 / Slice5 Slice6 Slice7 Slice8)", "" },
  { 32, "grid(Red Yellow Green Slice4 Slice5 / Slice6 Slice7 Slice8 Slice9 Slice10)", "" },
  { 33, "grid(Red Yellow Green / Slice4 Slice5 Slice6 / Slice7 Slice8 Slice9)", "" },
  { 34, "v(grid(Red 1 / Yellow Green) TableView1)", "" },
  { 35, "v(1 TableView1)", "" },
  { 36, "v(h(1 PlotView1) h(Red Yellow Green))", "" },
  { 37, "grid(Red PlotView1 / Yellow Green)", "" },
  { 38, "v(grid(Red 1 / Yellow Green) h(TableView1 PlotView1))", "" },
  { 39, "h(PlotView1)", "" },
  { 40, "v(h(PlotView1 PlotView2 PlotView3) h(Red Yellow Green))", "" },
  { 42, "v(grid(Red 1 / Yellow Green))", "h(2)" },
};
} // namespace

/// The layout logic's descriptions as the CTK layout manager builds them.
class vtkKivoLayoutArrangementsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void everyArrangementIsInTheTable();
  void arrangement_data();
  void arrangement();
  void numbersWithoutDescription_data();
  void numbersWithoutDescription();
  void switchingKeepsViewsAndWhatTheUserChanged();
  void compareRowsChangeTheCompareLayout();
  void maximizedViewIsShownAlone();
  void multipleViewsComeFromViewsFromXML();
  void unreadableDescriptionClearsTheLayout();
  void screenshot();
};

void vtkKivoLayoutArrangementsTest::everyArrangementIsInTheTable()
{
  Fixture fixture;
  std::vector<int> listed;
  for (const Arrangement& arrangement : Arrangements)
  {
    listed.push_back(arrangement.Layout);
  }
  // Compares the order as well as the numbers, so a new arrangement fails here until it has a row
  // at the right place in the table.
  QCOMPARE(fixture.node()->GetLayoutIndices(), listed);
}

void vtkKivoLayoutArrangementsTest::arrangement_data()
{
  QTest::addColumn<int>("layout");
  QTest::addColumn<QString>("main");
  QTest::addColumn<QString>("secondary");
  for (const Arrangement& arrangement : Arrangements)
  {
    // The row is named after the layout number, so a failure tells which arrangement broke. The
    // plain C strings are stored as QString and thus match the column types.
    QTest::addRow("%d", arrangement.Layout)
      << arrangement.Layout << arrangement.Main << arrangement.Secondary;
  }
}

void vtkKivoLayoutArrangementsTest::arrangement()
{
  QFETCH(int, layout);
  QFETCH(QString, main);
  QFETCH(QString, secondary);
  Fixture fixture;
  fixture.show(layout);
  QCOMPARE(ctkViewportLayoutText(&fixture.Viewport), main);
  QCOMPARE(ctkViewportLayoutText(fixture.Manager.viewport("SecondaryWindow")), secondary);
  // Comparing the whole list also checks that the second window is created just once, and not at
  // all for arrangements without one.
  QCOMPARE(fixture.Manager.CreatedViewports,
           secondary.isEmpty() ? QStringList() : QStringList{ "SecondaryWindow dockable=false" });
  // Every placed view is shown (in its tab for tabs), the others hidden.
  for (auto& view : fixture.Factory.Views)
  {
    // isHidden() reads the widget's own state and works although the viewport is not shown here;
    // isVisible() would be false for all of them.
    QCOMPARE(!view.second->isHidden(), main.contains(view.second->objectName()) ||
                                         secondary.contains(view.second->objectName()));
  }
}

void vtkKivoLayoutArrangementsTest::numbersWithoutDescription_data()
{
  QTest::addColumn<int>("layout");
  QTest::newRow("99 leaves the views alone") << 99;
  QTest::newRow("unknown number") << 5;
  QTest::newRow("negative number") << -1;
}

void vtkKivoLayoutArrangementsTest::numbersWithoutDescription()
{
  QFETCH(int, layout);
  Fixture fixture;
  // A number without a description must give an empty string and not some other arrangement's
  // text.
  QVERIFY(!fixture.node()->IsLayoutDescription(layout));
  QCOMPARE(fixture.node()->GetLayoutDescription(layout), std::string());
}

//----------------------------------------------------------------------------
void vtkKivoLayoutArrangementsTest::switchingKeepsViewsAndWhatTheUserChanged()
{
  Fixture fixture;
  // The checks below use isVisible(), which is true only when the parents are shown too.
  fixture.Viewport.show();
  fixture.show(3);
  QMap<QString, QWidget*> views;
  for (const char* id : { "vtkKivoSliceNodeRed", "vtkKivoViewNode1", "vtkKivoSliceNodeYellow",
                          "vtkKivoSliceNodeGreen" })
  {
    views[id] = fixture.view(id);
    QVERIFY(views[id]->isVisible());
  }
  auto* yellow =
    vtkKivoSliceNode::SafeDownCast(fixture.Scene->GetNodeByID("vtkKivoSliceNodeYellow"));
  QCOMPARE(yellow->GetOrientation(), std::string("Sagittal"));
  // Changes two values that showing arrangement 3 a second time could overwrite. They have to
  // outlast the switch to 6 and back.
  yellow->SetOrientation("Axial");
  yellow->SetLayoutLabel("Mine");

  fixture.show(6);
  QCOMPARE(ctkViewportLayoutText(&fixture.Viewport), QString("h(Red)"));
  QVERIFY(!views["vtkKivoSliceNodeYellow"]->isVisible());
  // A view that is not placed stays a hidden child of the viewport, so the same widget is there
  // when it is needed again.
  QCOMPARE(views["vtkKivoSliceNodeYellow"]->parentWidget(), &fixture.Viewport);

  fixture.show(3);
  for (auto view = views.begin(); view != views.end(); ++view)
  {
    // Compares the pointers: the labels must be the same widgets as before and not new ones that
    // look alike.
    QCOMPARE(fixture.view(view.key().toUtf8().constData()), view.value());
    QVERIFY(view.value()->isVisible());
  }
  QCOMPARE(yellow->GetOrientation(), std::string("Axial"));
  QCOMPARE(QString(yellow->GetLayoutLabel()), QString("Mine"));
}

void vtkKivoLayoutArrangementsTest::compareRowsChangeTheCompareLayout()
{
  Fixture fixture;
  fixture.show(12);
  fixture.node()->SetNumberOfCompareViewRows(3);
  // Changing the number of rows only changes the description, so the layout is built again by
  // hand; the compare column grows from two views to three.
  fixture.relayout(fixture.node()->GetCurrentLayoutDescription());
  QCOMPARE(ctkViewportLayoutText(&fixture.Viewport),
           QString("v(h(1 Red) v(Compare1 Compare2 Compare3))"));
  fixture.node()->SetNumberOfCompareViewRows(3);
  // Three rows by three columns give nine views, where the table expects two by two for this
  // arrangement.
  fixture.node()->SetNumberOfCompareViewColumns(3);
  fixture.show(23);
  QCOMPARE(ctkViewportLayoutText(&fixture.Viewport),
           QString("grid(Compare1 Compare2 Compare3 / Compare4 Compare5 Compare6 / Compare7 "
                   "Compare8 Compare9)"));
  auto* compare =
    vtkKivoSliceNode::SafeDownCast(fixture.Scene->GetNodeByID("vtkKivoSliceNodeCompare9"));
  QVERIFY(compare);
  // Checked on the last view, which exists only because of the larger grid, so views made on
  // demand must join the group as well.
  QCOMPARE(compare->GetViewGroup(), 1);
}

void vtkKivoLayoutArrangementsTest::maximizedViewIsShownAlone()
{
  Fixture fixture;
  fixture.show(3);
  auto* yellow =
    vtkKivoAbstractViewNode::SafeDownCast(fixture.Scene->GetNodeByID("vtkKivoSliceNodeYellow"));
  auto* threeD =
    vtkKivoAbstractViewNode::SafeDownCast(fixture.Scene->GetNodeByID("vtkKivoViewNode1"));
  std::string description = fixture.node()->GetCurrentLayoutDescription();
  description = fixture.Logic->GetMaximizedViewLayoutDescription(yellow, description.c_str());
  fixture.relayout(description);
  QCOMPARE(ctkViewportLayoutText(&fixture.Viewport), QString("h(Yellow)"));
  // The second maximized view narrows the narrowed description.
  description = fixture.Logic->GetMaximizedViewLayoutDescription(threeD, description.c_str());
  // The text passed in already shows only Yellow, so a view that is no longer part of the
  // description can still be maximized.
  fixture.relayout(description);
  QCOMPARE(ctkViewportLayoutText(&fixture.Viewport), QString("h(1)"));
}

void vtkKivoLayoutArrangementsTest::multipleViewsComeFromViewsFromXML()
{
  Fixture fixture;
  // The multiple attribute makes one view element stand for several nodes, so the factory goes
  // through createViewsFromXML() and not createViewFromXML().
  fixture.relayout("<layout type=\"vertical\"><item>"
                   "<view class=\"vtkKivoSliceNode\" multiple=\"true\">"
                   "<property name=\"viewgroup\" action=\"relayout\">2</property></view>"
                   "</item></layout>");
  // One element leads to one call, even though it yields three labels.
  QCOMPARE(fixture.Factory.ViewsFromXMLCalls, 1);
  QCOMPARE(ctkViewportLayoutText(&fixture.Viewport), QString("v(Red Yellow Green)"));
  for (const char* id :
       { "vtkKivoSliceNodeRed", "vtkKivoSliceNodeYellow", "vtkKivoSliceNodeGreen" })
  {
    // The property has to reach all three nodes and not just the first, which is why the factory
    // applies it inside its loop.
    QCOMPARE(vtkKivoAbstractViewNode::SafeDownCast(fixture.Scene->GetNodeByID(id))->GetViewGroup(),
             2);
  }
}

void vtkKivoLayoutArrangementsTest::unreadableDescriptionClearsTheLayout()
{
  Fixture fixture;
  // Shows a readable layout first, so that there are labels which the unreadable one has to hide.
  fixture.show(3);
  vtkTestingMessages messages(fixture.Logic);
  // As a scene file could hold it.
  fixture.node()->SetLayoutDescription(3, "<layout type=\"grid\"><item><view class=");
  // The warning comes from setting the text on the node, before anything is laid out with it.
  QCOMPARE(messages.Warnings.size(), 1);
  fixture.relayout(fixture.node()->GetCurrentLayoutDescription());
  QCOMPARE(ctkViewportLayoutText(&fixture.Viewport), QString());
  for (auto& view : fixture.Factory.Views)
  {
    // The labels are still there and only hidden; clearing a layout does not delete its views.
    QVERIFY(view.second->isHidden());
  }
}

void vtkKivoLayoutArrangementsTest::screenshot()
{
  Fixture fixture;
  fixture.Viewport.setWindowTitle("Conventional");
  fixture.Viewport.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fixture.Viewport));
  fixture.show(2);
  QWidget* red = fixture.view("vtkKivoSliceNodeRed");
  // Sizes are settled while events are processed, so this keeps trying for a while instead of
  // checking once.
  QTRY_VERIFY(red->width() > 60);
  const QImage image = fixture.Viewport.grab().toImage();
  QVERIFY(image.save("vtkKivoLayoutArrangementsTest.png"));
  // Takes a point five pixels from the lower left corner, away from the centred text, and converts
  // it to viewport coordinates because the image is of the viewport.
  const QPoint middle = red->mapTo(&fixture.Viewport, QPoint(5, red->height() - 5));
  QCOMPARE(image.pixelColor(middle), QColor(230, 70, 60));
  // The three slice views share the row alike.
  for (const char* id : { "vtkKivoSliceNodeYellow", "vtkKivoSliceNodeGreen" })
  {
    // After two gaps of one pixel, 238 pixels are shared by three views, which is not a whole
    // number each, so small differences are allowed.
    QVERIFY(qAbs(fixture.view(id)->width() - red->width()) <= 2);
  }
}

// Widgets need a QApplication, which this main creates before the tests run.
QTEST_MAIN(vtkKivoLayoutArrangementsTest)
#include "vtkKivoLayoutArrangementsTest.moc"
