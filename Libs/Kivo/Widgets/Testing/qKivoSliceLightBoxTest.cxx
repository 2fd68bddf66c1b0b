// A light-box grid set on a slice node sizes the panes for the view whoever sets it. Only the
// controller's own command used to: a grid set elsewhere (the information form, a linked view,
// a layout description, a script) left every pane resliced at the whole view's size.

#include "qKivoLayoutManager.h"
#include "qKivoSliceControllerWidget.h"
#include "qKivoSliceInformationWidget.h"
#include "qKivoSliceView.h"
#include "qKivoSliceWidget.h"
#include "qKivoThreeDView.h"
#include "qKivoThreeDWidget.h"

#include "ctkAbstractPythonManager.h"
#include "ctkVTKPythonQtWrapperFactory.h"
#include "ctkVTKViewTestUtilities.h"
#include "halvaneVTKOutputCollector.h"
#include "vtkKivoSliceLogicTesting.h"

#include "PythonQt.h"

#include <QRegularExpression>
#include <QSpinBox>
#include <QSurfaceFormat>
#include <QTest>

#include <vtkAlgorithm.h>
#include <vtkAlgorithmOutput.h>
#include <vtkInformation.h>
#include <vtkKivoApplicationLogic.h>
#include <vtkKivoLayoutLogic.h>
#include <vtkKivoLayoutNode.h>
#include <vtkKivoSelectionNode.h>
#include <vtkKivoSliceCompositeNode.h>
#include <vtkKivoSliceViewDisplayableManagerFactory.h>
#include <vtkKivoThreeDViewDisplayableManagerFactory.h>
#include <vtkLightBoxRendererManager.h>
#include <vtkRenderer.h>
#include <vtkStreamingDemandDrivenPipeline.h>

#include <functional>

namespace
{
/// The Red view's size in device pixels, and what a 3 x 3 grid gives each pane.
const int ViewPixels = 512;
const int PanePixels = ViewPixels / 3;
/// The Red view beside 3D view 1; the second description sets Red's light box when it is chosen.
const int RedAnd3DLayout = 600;
const int LightBoxLayout = 601;
QByteArray redAnd3D(const char* redProperties = "")
{
  return QByteArray("<layout type=\"horizontal\"><item><view class=\"vtkKivoSliceNode\" "
                    "singletontag=\"Red\">") +
         redProperties +
         "</view></item><item><view class=\"vtkKivoViewNode\" singletontag=\"1\"/></item>"
         "</layout>";
}
const char* const LightBoxProperties = "<property name=\"lightboxrows\" action=\"relayout\">3"
                                       "</property><property name=\"lightboxcolumns\" "
                                       "action=\"relayout\">3</property>";
/// Grey of slice k of the volume.
int sliceGrey(int k)
{
  return 6 * k;
}
/// The slice the view is moved to; the panes show it and the next eight.
const int FirstSlice = 10;

/// Registers the VTK wrapper factory while initialising, as the application's manager does.
class PythonManager : public ctkAbstractPythonManager
{
public:
  ctkVTKPythonQtWrapperFactory Factory;

protected:
  void preInitialization() override { this->addWrapperFactory(&this->Factory); }
};

/// The Red view, 512 x 512 device pixels, beside a 3D view that shows Red's slice, as the
/// application shows them: both views' displayable managers reach the slice logics through the
/// application logic. Red shows a volume whose slices are greys 6 k apart (slice k at 1 mm
/// spacing), fitted and moved to slice 10.
struct RedView
{
  RedView()
  {
    this->Colors->SetKivoScene(this->Scene);
    vtkNew<vtkKivoSelectionNode> selection;
    this->Scene->AddNode(selection);
    this->Application->SetKivoScene(this->Scene);
    vtkKivoSliceViewDisplayableManagerFactory::GetInstance()->SetKivoApplicationLogic(
      this->Application);
    vtkKivoThreeDViewDisplayableManagerFactory::GetInstance()->SetKivoApplicationLogic(
      this->Application);
    this->Manager = new qKivoLayoutManager(&this->Viewport, nullptr);
    this->Manager->setKivoScene(this->Scene);
    vtkKivoLayoutNode* layouts = this->Manager->layoutLogic()->GetLayoutNode();
    layouts->AddLayoutDescription(RedAnd3DLayout, redAnd3D().constData());
    layouts->AddLayoutDescription(LightBoxLayout, redAnd3D(LightBoxProperties).constData());
    this->Manager->setLayout(RedAnd3DLayout);
    this->Application->SetSliceLogics(this->Manager->kivoSliceLogics());
  }
  ~RedView()
  {
    delete this->Manager;
    vtkKivoSliceViewDisplayableManagerFactory::GetInstance()->SetKivoApplicationLogic(nullptr);
    vtkKivoThreeDViewDisplayableManagerFactory::GetInstance()->SetKivoApplicationLogic(nullptr);
  }

  qKivoSliceWidget* red() const { return this->Manager->sliceWidget("Red"); }
  vtkKivoSliceNode* node() const { return this->red()->kivoSliceNode(); }

  bool show()
  {
    vtkKivoScalarVolumeNode* volume = vtkKivoTestingAddVolume(
      this->Scene, { 40, 40, 40 }, { 1.0, 1.0, 1.0 }, [](int, int, int k) { return sliceGrey(k); });
    if (!ctkShowAndSettle(this->Viewport, QSize(2 * ViewPixels, ViewPixels + 100)) || !this->red())
    {
      return false;
    }
    // The view below its bar gets exactly the size wanted.
    qKivoSliceView* view = this->red()->sliceView();
    const qreal ratio = view->devicePixelRatioF();
    const QSize wanted(qRound(ViewPixels / ratio), qRound(ViewPixels / ratio));
    this->Viewport.resize(this->Viewport.size() + wanted - view->size());
    if (!QTest::qWaitFor([view, wanted] { return view->size() == wanted; }))
    {
      return false;
    }
    this->red()->kivoSliceCompositeNode()->SetBackgroundVolumeID(volume->GetID());
    this->red()->fitSliceToBackground();
    this->red()->sliceLogic()->SetSliceOffset(FirstSlice);
    this->node()->SetSliceVisible(1);
    return this->Manager->threeDWidget(0) != nullptr;
  }

  /// Renders the views as the application does and reads Red back with a render of its own:
  /// the 3D view's slice plane and Red's panes draw from the same image, and a pane that did not
  /// fetch its slice again since the last render finds it gone only from the second render on.
  QImage render() const
  {
    this->Manager->threeDWidget(0)->threeDView()->forceRender();
    this->red()->sliceView()->forceRender();
    return ctkReadBack(*this->red()->sliceView());
  }

  vtkNew<vtkKivoScene> Scene;
  vtkNew<vtkKivoColorLogic> Colors;
  vtkNew<vtkKivoApplicationLogic> Application;
  QWidget Viewport;
  qKivoLayoutManager* Manager = nullptr;
};

using LightBoxPath = std::function<bool(RedView&, PythonManager&)>;
} // namespace

Q_DECLARE_METATYPE(LightBoxPath)

/// Light-box grids set through every path that reaches a slice node.
class qKivoSliceLightBoxTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init() { this->VTKOutput.clear(); }
  void cleanup() { HALVANE_VERIFY_VTK_OUTPUT(this->VTKOutput); }
  void everyPathSizesThePanes_data();
  void everyPathSizesThePanes();

private:
  PythonManager Python;
  halvaneVTKOutputCollector VTKOutput;
};

//----------------------------------------------------------------------------
void qKivoSliceLightBoxTest::initTestCase()
{
  this->Python.setInitializationFlags(PythonQt::RedirectStdOut);
  QVERIFY(this->Python.initialize());
}

//----------------------------------------------------------------------------
void qKivoSliceLightBoxTest::everyPathSizesThePanes_data()
{
  QTest::addColumn<LightBoxPath>("setThreeByThree");

  QTest::newRow("controller command") << LightBoxPath(
    [](RedView& red, PythonManager&)
    {
      // The application runs its tests: the controller does not ask about fiducials.
      qApp->setProperty("TestingAttribute", true);
      red.red()->sliceController()->setLightbox(3, 3);
      qApp->setProperty("TestingAttribute", QVariant());
      return true;
    });
  QTest::newRow("information form's row and column boxes") << LightBoxPath(
    [](RedView& red, PythonManager&)
    {
      qKivoSliceInformationWidget form;
      form.setKivoSliceNode(red.node());
      form.findChild<QSpinBox*>("LightboxLayoutRowsSpinBox")->setValue(3);
      form.findChild<QSpinBox*>("LightboxLayoutColumnsSpinBox")->setValue(3);
      return true;
    });
  QTest::newRow("copy from a linked view") << LightBoxPath(
    [](RedView& red, PythonManager&)
    {
      // Yellow, not shown, in Red's view group; both linked.
      vtkNew<vtkKivoSliceNode> yellow;
      yellow->SetLayoutName("Yellow");
      yellow->SetOrientationToDefault();
      red.Scene->AddNode(yellow);
      vtkNew<vtkKivoSliceLogic> yellowLogic;
      yellowLogic->SetKivoScene(red.Scene);
      yellowLogic->SetSliceNode(yellow);
      red.red()->kivoSliceCompositeNode()->SetLinkedControl(1);
      yellowLogic->GetSliceCompositeNode()->SetLinkedControl(1);
      yellowLogic->StartSliceNodeInteraction(vtkKivoSliceLogic::LightBoxFlag);
      yellow->SetLayoutGrid(3, 3);
      yellowLogic->EndSliceNodeInteraction();
      return true;
    });
  QTest::newRow("layout description \"lightboxrows\"") << LightBoxPath(
    [](RedView& red, PythonManager&)
    {
      red.Manager->setLayout(LightBoxLayout);
      return red.Manager->layout() == LightBoxLayout;
    });
  QTest::newRow("Python on the node") << LightBoxPath(
    [](RedView& red, PythonManager& python)
    {
      python.addObjectToPythonMain("redWidget", red.red());
      python.resetErrorFlag();
      python.executeString("redWidget.kivoSliceNode().SetLayoutGrid(3, 3)\n");
      return !python.pythonErrorOccured();
    });
}

void qKivoSliceLightBoxTest::everyPathSizesThePanes()
{
  QFETCH(LightBoxPath, setThreeByThree);
  RedView red;
  QVERIFY(red.show());
  qKivoSliceView* view = red.red()->sliceView();
  red.render();
  QVERIFY2(setThreeByThree(red, this->Python), "the path could not set the grid");
  const QImage image = red.render();
  // The row name without quotes, apostrophes or spaces names the picture.
  const QString tag =
    QString(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]+"), "-");
  image.save(QString("qKivoSliceLightBoxTest-%1.png").arg(tag));

  // Nine panes, each with an image of its own size: one slice of 170 x 170 pixels per pane.
  vtkLightBoxRendererManager* lightBox = view->lightBoxRendererManager();
  QCOMPARE(lightBox->GetRenderWindowRowCount(), 3);
  QCOMPARE(lightBox->GetRenderWindowColumnCount(), 3);
  QCOMPARE(lightBox->GetNumberOfRenderers(), 9);
  const int* dimensions = red.node()->GetDimensions();
  QCOMPARE(QList<int>({ dimensions[0], dimensions[1], dimensions[2] }),
           QList<int>({ PanePixels, PanePixels, 9 }));
  vtkAlgorithmOutput* output = red.red()->sliceLogic()->GetImageDataConnection();
  int extent[6];
  output->GetProducer()
    ->GetOutputInformation(output->GetIndex())
    ->Get(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT(), extent);
  QCOMPARE(
    QList<int>({ extent[1] - extent[0] + 1, extent[3] - extent[2] + 1, extent[5] - extent[4] + 1 }),
    QList<int>({ PanePixels, PanePixels, 9 }));
  for (int pane = 0; pane < 9; ++pane)
  {
    int width = 0, height = 0, left = 0, bottom = 0;
    lightBox->GetRenderer(pane)->GetTiledSizeAndOrigin(&width, &height, &left, &bottom);
    QVERIFY2(qAbs(width - PanePixels) <= 1 && qAbs(height - PanePixels) <= 1,
             qPrintable(QString("pane %1 is %2 x %3").arg(pane).arg(width).arg(height)));
    // Pane k (row by row from the top left) shows slice 10 + k over its whole area.
    const QRect area(left + 3, image.height() - bottom - height + 3, width - 6, height - 6);
    const QColor expected(sliceGrey(FirstSlice + pane), sliceGrey(FirstSlice + pane),
                          sliceGrey(FirstSlice + pane));
    const int shown = ctkCountPixels(
      image, area, [&expected](const QColor& color) { return ctkSameColor(color, expected, 2); });
    QVERIFY2(shown == area.width() * area.height(),
             qPrintable(QString("pane %1: %2 of %3 pixels of grey %4, centre %5")
                          .arg(pane)
                          .arg(shown)
                          .arg(area.width() * area.height())
                          .arg(expected.red())
                          .arg(image.pixelColor(area.center()).name())));
  }
  QCOMPARE(this->VTKOutput.messages(), QStringList());
}

int main(int argc, char* argv[])
{
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  qKivoSliceLightBoxTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qKivoSliceLightBoxTest.moc"
