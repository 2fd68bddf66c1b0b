/*
 * Shows a vtkProperty as a form of combo boxes, sliders, check boxes and colour buttons and keeps
 * the two in step. init() builds the controls and binds each to one vtkProperty setter, so a
 * user's change goes straight into the property. The property's ModifiedEvent then leads to
 * updateWidgetFromProperty(), which reads the values back with the controls' signals blocked, so
 * the loop ends there. setProperty() moves that event connection and the held reference from the
 * old property to the new; without a property the form is disabled.
 */
#include "ctkVTKPropertyWidget.h"
#include "ctkVTKWidgetsInternals_p.h"

#include "ctkColorPickerButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

#include <vtkCommand.h>
#include <vtkProperty.h>
#include <vtkSmartPointer.h>

class ctkVTKPropertyWidgetPrivate
{
  Q_DECLARE_PUBLIC(ctkVTKPropertyWidget);

public:
  explicit ctkVTKPropertyWidgetPrivate(ctkVTKPropertyWidget& object)
    : q_ptr(&object)
  {
  }

  void init();
  QCheckBox* createCheckBox(const char* name);
  QList<QObject*> controls() const;
  // The property is fetched through a function at the time of the change, not when binding, so the
  // bindings made once in init() follow each later setProperty().
  template<class Control, class Setter>
  void bind(Control* control, Setter setter)
  {
    ctkVTKBindControl(
      control, this->q_ptr, [this] { return this->Property.Get(); }, setter);
  }

  ctkVTKPropertyWidget* q_ptr;
  // Counted reference: the shown property stays alive while the form holds it, even if its owner
  // lets go.
  vtkSmartPointer<vtkProperty> Property;

  // Null until init() creates them; as children of the widget they are deleted with it.
  QComboBox* RepresentationComboBox = nullptr;
  ctkSliderWidget* PointSizeSliderWidget = nullptr;
  ctkSliderWidget* LineWidthSliderWidget = nullptr;
  QCheckBox* FrontfaceCullingCheckBox = nullptr;
  QCheckBox* BackfaceCullingCheckBox = nullptr;
  ctkColorPickerButton* ColorPickerButton = nullptr;
  ctkSliderWidget* OpacitySliderWidget = nullptr;
  QCheckBox* EdgeVisibilityCheckBox = nullptr;
  ctkColorPickerButton* EdgeColorPickerButton = nullptr;
  QCheckBox* LightingCheckBox = nullptr;
  QComboBox* InterpolationComboBox = nullptr;
  ctkSliderWidget* AmbientSliderWidget = nullptr;
  ctkSliderWidget* DiffuseSliderWidget = nullptr;
  ctkSliderWidget* SpecularSliderWidget = nullptr;
  ctkSliderWidget* SpecularPowerSliderWidget = nullptr;
  ctkSliderWidget* MetallicSliderWidget = nullptr;
  ctkSliderWidget* RoughnessSliderWidget = nullptr;
};

QCheckBox* ctkVTKPropertyWidgetPrivate::createCheckBox(const char* name)
{
  Q_Q(ctkVTKPropertyWidget);
  auto* box = new QCheckBox(q);
  box->setObjectName(name);
  return box;
}

// Runs from the widget's constructor. Controls are created, laid out in rows and only then bound,
// so filling a combo box reaches no property setter.
void ctkVTKPropertyWidgetPrivate::init()
{
  Q_Q(ctkVTKPropertyWidget);
  // Items in the order of VTK's representation and interpolation constants.
  this->RepresentationComboBox = new QComboBox(q);
  this->RepresentationComboBox->setObjectName("RepresentationComboBox");
  // The item index is the value written and read: VTK_SURFACE is 2, so Surface must stay third.
  this->RepresentationComboBox->addItems({ ctkVTKPropertyWidget::tr("Points"),
                                           ctkVTKPropertyWidget::tr("Wireframe"),
                                           ctkVTKPropertyWidget::tr("Surface") });
  this->PointSizeSliderWidget = ctkVTKCreateSlider(q, "PointSizeSliderWidget", 1., 100., 1., 0);
  this->LineWidthSliderWidget = ctkVTKCreateSlider(q, "LineWidthSliderWidget", 1., 100., 1., 0);
  this->FrontfaceCullingCheckBox = this->createCheckBox("FrontfaceCullingCheckBox");
  this->BackfaceCullingCheckBox = this->createCheckBox("BackfaceCullingCheckBox");
  this->ColorPickerButton = new ctkColorPickerButton(q);
  this->ColorPickerButton->setObjectName("ColorPickerButton");
  this->OpacitySliderWidget = ctkVTKCreateSlider(q, "OpacitySliderWidget", 0., 1., 0.01, 2);
  this->EdgeVisibilityCheckBox = this->createCheckBox("EdgeVisibilityCheckBox");
  this->EdgeColorPickerButton = new ctkColorPickerButton(q);
  this->EdgeColorPickerButton->setObjectName("EdgeColorPickerButton");
  this->LightingCheckBox = this->createCheckBox("LightingCheckBox");
  this->InterpolationComboBox = new QComboBox(q);
  this->InterpolationComboBox->setObjectName("InterpolationComboBox");
  // Index 3, PBR, is VTK_PBR; a new item inserted before it would make the box select the wrong
  // shading.
  this->InterpolationComboBox->addItems(
    { ctkVTKPropertyWidget::tr("Flat"), ctkVTKPropertyWidget::tr("Gouraud"),
      ctkVTKPropertyWidget::tr("Phong"), ctkVTKPropertyWidget::tr("PBR") });
  this->AmbientSliderWidget = ctkVTKCreateSlider(q, "AmbientSliderWidget", 0., 1., 0.01, 2);
  this->DiffuseSliderWidget = ctkVTKCreateSlider(q, "DiffuseSliderWidget", 0., 1., 0.01, 2);
  this->SpecularSliderWidget = ctkVTKCreateSlider(q, "SpecularSliderWidget", 0., 1., 0.01, 2);
  // 0 to 128 is the range to which vtkProperty itself clamps the specular power.
  this->SpecularPowerSliderWidget =
    ctkVTKCreateSlider(q, "SpecularPowerSliderWidget", 0., 128., 1., 1);
  this->MetallicSliderWidget = ctkVTKCreateSlider(q, "MetallicSliderWidget", 0., 1., 0.01, 2);
  this->RoughnessSliderWidget = ctkVTKCreateSlider(q, "RoughnessSliderWidget", 0., 1., 0.01, 2);

  auto* layout = new QFormLayout(q);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addRow(ctkVTKPropertyWidget::tr("Representation:"), this->RepresentationComboBox);
  layout->addRow(ctkVTKPropertyWidget::tr("Point Size:"), this->PointSizeSliderWidget);
  layout->addRow(ctkVTKPropertyWidget::tr("Line Width:"), this->LineWidthSliderWidget);
  layout->addRow(ctkVTKPropertyWidget::tr("Frontface Culling:"), this->FrontfaceCullingCheckBox);
  layout->addRow(ctkVTKPropertyWidget::tr("Backface Culling:"), this->BackfaceCullingCheckBox);
  layout->addRow(ctkVTKPropertyWidget::tr("Color:"), this->ColorPickerButton);
  layout->addRow(ctkVTKPropertyWidget::tr("Opacity:"), this->OpacitySliderWidget);
  layout->addRow(ctkVTKPropertyWidget::tr("Edge Visibility:"), this->EdgeVisibilityCheckBox);
  layout->addRow(ctkVTKPropertyWidget::tr("Edge Color:"), this->EdgeColorPickerButton);
  layout->addRow(ctkVTKPropertyWidget::tr("Lighting:"), this->LightingCheckBox);
  layout->addRow(ctkVTKPropertyWidget::tr("Interpolation:"), this->InterpolationComboBox);
  layout->addRow(ctkVTKPropertyWidget::tr("Ambient:"), this->AmbientSliderWidget);
  layout->addRow(ctkVTKPropertyWidget::tr("Diffuse:"), this->DiffuseSliderWidget);
  layout->addRow(ctkVTKPropertyWidget::tr("Specular:"), this->SpecularSliderWidget);
  layout->addRow(ctkVTKPropertyWidget::tr("Specular Power:"), this->SpecularPowerSliderWidget);
  layout->addRow(ctkVTKPropertyWidget::tr("Metallic:"), this->MetallicSliderWidget);
  layout->addRow(ctkVTKPropertyWidget::tr("Roughness:"), this->RoughnessSliderWidget);

  // Each control writes its one field; VTK's setters fire Modified only on a change.
  this->bind(this->RepresentationComboBox, &vtkProperty::SetRepresentation);
  this->bind(this->PointSizeSliderWidget, &vtkProperty::SetPointSize);
  this->bind(this->LineWidthSliderWidget, &vtkProperty::SetLineWidth);
  this->bind(this->FrontfaceCullingCheckBox, &vtkProperty::SetFrontfaceCulling);
  this->bind(this->BackfaceCullingCheckBox, &vtkProperty::SetBackfaceCulling);
  // SetColor is overloaded for three numbers and for an array; the cast picks the three-number
  // form, as a template parameter cannot choose. One pick sets the ambient, diffuse and specular
  // colours together.
  this->bind(this->ColorPickerButton,
             static_cast<void (vtkProperty::*)(double, double, double)>(&vtkProperty::SetColor));
  this->bind(this->OpacitySliderWidget, &vtkProperty::SetOpacity);
  this->bind(this->EdgeVisibilityCheckBox, &vtkProperty::SetEdgeVisibility);
  this->bind(
    this->EdgeColorPickerButton,
    static_cast<void (vtkProperty::*)(double, double, double)>(&vtkProperty::SetEdgeColor));
  this->bind(this->LightingCheckBox, &vtkProperty::SetLighting);
  this->bind(this->InterpolationComboBox, &vtkProperty::SetInterpolation);
  this->bind(this->AmbientSliderWidget, &vtkProperty::SetAmbient);
  this->bind(this->DiffuseSliderWidget, &vtkProperty::SetDiffuse);
  this->bind(this->SpecularSliderWidget, &vtkProperty::SetSpecular);
  this->bind(this->SpecularPowerSliderWidget, &vtkProperty::SetSpecularPower);
  this->bind(this->MetallicSliderWidget, &vtkProperty::SetMetallic);
  this->bind(this->RoughnessSliderWidget, &vtkProperty::SetRoughness);

  // No property yet; setProperty() with a non-null one enables the form through
  // updateWidgetFromProperty().
  q->setEnabled(false);
}

// Each control that updateWidgetFromProperty() sets must be listed here: one left out would signal
// during a refresh and write its shown value back into the property.
QList<QObject*> ctkVTKPropertyWidgetPrivate::controls() const
{
  return {
    this->RepresentationComboBox,   this->PointSizeSliderWidget,   this->LineWidthSliderWidget,
    this->FrontfaceCullingCheckBox, this->BackfaceCullingCheckBox, this->ColorPickerButton,
    this->OpacitySliderWidget,      this->EdgeVisibilityCheckBox,  this->EdgeColorPickerButton,
    this->LightingCheckBox,         this->InterpolationComboBox,   this->AmbientSliderWidget,
    this->DiffuseSliderWidget,      this->SpecularSliderWidget,    this->SpecularPowerSliderWidget,
    this->MetallicSliderWidget,     this->RoughnessSliderWidget
  };
}

//----------------------------------------------------------------------------
ctkVTKPropertyWidget::ctkVTKPropertyWidget(QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkVTKPropertyWidgetPrivate(*this))
{
  Q_D(ctkVTKPropertyWidget);
  d->init();
}

ctkVTKPropertyWidget::~ctkVTKPropertyWidget() = default;

vtkProperty* ctkVTKPropertyWidget::property() const
{
  Q_D(const ctkVTKPropertyWidget);
  return d->Property;
}

void ctkVTKPropertyWidget::setProperty(vtkProperty* property)
{
  Q_D(ctkVTKPropertyWidget);
  // The same property, or null again, needs no work: the connection stands and ModifiedEvent keeps
  // the form current.
  if (d->Property == property)
  {
    return;
  }
  // Comes before the assignment, while d->Property still names and keeps alive the old property
  // whose connection is removed. A null old property only connects, a null new one only
  // disconnects.
  this->qvtkReconnect(d->Property, property, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromProperty()));
  d->Property = property;
  // Connecting fires no event, so the first values must be read here.
  this->updateWidgetFromProperty();
}

// Also runs after the form's own edits, since those modify the property; that picks up values VTK
// clamped or derived, such as the composite colour.
void ctkVTKPropertyWidget::updateWidgetFromProperty()
{
  Q_D(ctkVTKPropertyWidget);
  // Without a property the controls keep their last values, greyed out.
  this->setEnabled(d->Property != nullptr);
  if (!d->Property)
  {
    return;
  }
  vtkProperty* property = d->Property;
  // Lives to the end of the method. Signals let through would write each control's shown value
  // back: a point size of 150 set in code would come back as 100, the slider's top. Blocked, the
  // property keeps 150 and the slider merely shows what it can.
  const ctkVTKFormSignalBlocker blocker(d->controls());
  d->RepresentationComboBox->setCurrentIndex(property->GetRepresentation());
  d->PointSizeSliderWidget->setValue(property->GetPointSize());
  d->LineWidthSliderWidget->setValue(property->GetLineWidth());
  d->FrontfaceCullingCheckBox->setChecked(property->GetFrontfaceCulling());
  d->BackfaceCullingCheckBox->setChecked(property->GetBackfaceCulling());
  // GetColor() blends the ambient, diffuse and specular colours by their coefficients: with
  // ambient 0, diffuse 1 and specular 0 it is the diffuse colour. If the three differ, moving a
  // coefficient slider can change the colour shown here.
  d->ColorPickerButton->setColor(ctkVTKColor(property->GetColor()));
  d->OpacitySliderWidget->setValue(property->GetOpacity());
  d->EdgeVisibilityCheckBox->setChecked(property->GetEdgeVisibility());
  d->EdgeColorPickerButton->setColor(ctkVTKColor(property->GetEdgeColor()));
  d->LightingCheckBox->setChecked(property->GetLighting());
  d->InterpolationComboBox->setCurrentIndex(property->GetInterpolation());
  d->AmbientSliderWidget->setValue(property->GetAmbient());
  d->DiffuseSliderWidget->setValue(property->GetDiffuse());
  d->SpecularSliderWidget->setValue(property->GetSpecular());
  d->SpecularPowerSliderWidget->setValue(property->GetSpecularPower());
  d->MetallicSliderWidget->setValue(property->GetMetallic());
  d->RoughnessSliderWidget->setValue(property->GetRoughness());
}

#include "moc_ctkVTKPropertyWidget.cpp"
