/*
 * Builds a form of controls for one vtkTextProperty and keeps the two in step. An edit goes from a
 * control's change signal through bind() to one setter of the property held at that moment. A
 * change in the property comes back as ModifiedEvent and refills the controls with their signals
 * blocked, so the refill writes nothing. The private object holds the property, the controls and
 * the flags of the two rows that can be hidden; its init() has to run before the other methods,
 * since the control pointers start out null.
 */
#include "ctkVTKTextPropertyWidget.h"
#include "ctkVTKWidgetsInternals_p.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <vtkCommand.h>
#include <vtkSmartPointer.h>
#include <vtkTextProperty.h>

class ctkVTKTextPropertyWidgetPrivate
{
  Q_DECLARE_PUBLIC(ctkVTKTextPropertyWidget);

public:
  explicit ctkVTKTextPropertyWidgetPrivate(ctkVTKTextPropertyWidget& object)
    : q_ptr(&object)
  {
  }

  void init();
  QCheckBox* createCheckBox(const char* name, const QString& text);
  QList<QObject*> controls() const;
  // The lambda looks the property up at each edit, so the connections made once in init() stay
  // right when setTextProperty() swaps it.
  template<class Control, class Setter>
  void bind(Control* control, Setter setter)
  {
    ctkVTKBindControl(
      control, this->q_ptr, [this] { return this->TextProperty.Get(); }, setter);
  }

  ctkVTKTextPropertyWidget* q_ptr;
  vtkSmartPointer<vtkTextProperty> TextProperty;
  // What was asked for, not what is on screen: QWidget::isVisible() is false for a child while its
  // window is hidden.
  bool TextVisible = true;
  bool SizeVisible = true;

  QLabel* TextLabel = nullptr;
  QLineEdit* TextLineEdit = nullptr;
  QComboBox* FontComboBox = nullptr;
  QLabel* SizeLabel = nullptr;
  QSpinBox* SizeSpinBox = nullptr;
  QCheckBox* BoldCheckBox = nullptr;
  QCheckBox* ItalicCheckBox = nullptr;
  QCheckBox* ShadowCheckBox = nullptr;
  ctkColorPickerButton* ColorPickerButton = nullptr;
  ctkSliderWidget* OpacitySliderWidget = nullptr;
};

QCheckBox* ctkVTKTextPropertyWidgetPrivate::createCheckBox(const char* name, const QString& text)
{
  Q_Q(ctkVTKTextPropertyWidget);
  auto* box = new QCheckBox(text, q);
  box->setObjectName(name);
  return box;
}

void ctkVTKTextPropertyWidgetPrivate::init()
{
  Q_Q(ctkVTKTextPropertyWidget);
  this->TextLabel = new QLabel(ctkVTKTextPropertyWidget::tr("Text:"), q);
  this->TextLabel->setObjectName("TextLabel");
  this->TextLineEdit = new QLineEdit(q);
  this->TextLineEdit->setObjectName("TextLineEdit");
  this->TextLabel->setBuddy(this->TextLineEdit);

  // Items in the order of VTK's font family constants.
  this->FontComboBox = new QComboBox(q);
  this->FontComboBox->setObjectName("FontComboBox");
  // VTK_ARIAL is 0, VTK_COURIER 1 and VTK_TIMES 2: an item's index is the value given to
  // SetFontFamily(), so moving an item would change the font written.
  this->FontComboBox->addItems({ ctkVTKTextPropertyWidget::tr("Arial"),
                                 ctkVTKTextPropertyWidget::tr("Courier"),
                                 ctkVTKTextPropertyWidget::tr("Times") });
  this->SizeLabel = new QLabel(ctkVTKTextPropertyWidget::tr("Size:"), q);
  this->SizeLabel->setObjectName("SizeLabel");
  this->SizeSpinBox = new QSpinBox(q);
  this->SizeSpinBox->setObjectName("SizeSpinBox");
  // A size outside the range shows clamped, 0 as 1, while the property keeps its own value.
  this->SizeSpinBox->setRange(1, 1000);
  this->SizeLabel->setBuddy(this->SizeSpinBox);

  auto* style = new QWidget(q);
  style->setObjectName("StyleWidget");
  auto* styleLayout = new QHBoxLayout(style);
  styleLayout->setContentsMargins(0, 0, 0, 0);
  this->BoldCheckBox = this->createCheckBox("BoldCheckBox", ctkVTKTextPropertyWidget::tr("Bold"));
  this->ItalicCheckBox =
    this->createCheckBox("ItalicCheckBox", ctkVTKTextPropertyWidget::tr("Italic"));
  this->ShadowCheckBox =
    this->createCheckBox("ShadowCheckBox", ctkVTKTextPropertyWidget::tr("Shadow"));
  styleLayout->addWidget(this->BoldCheckBox);
  styleLayout->addWidget(this->ItalicCheckBox);
  styleLayout->addWidget(this->ShadowCheckBox);
  styleLayout->addStretch();

  this->ColorPickerButton = new ctkColorPickerButton(q);
  this->ColorPickerButton->setObjectName("ColorPickerButton");
  this->OpacitySliderWidget = ctkVTKCreateSlider(q, "OpacitySliderWidget", 0., 1., 0.01, 2);

  auto* layout = new QFormLayout(q);
  layout->setContentsMargins(0, 0, 0, 0);
  // This label and the size label are kept as members so that hiding a row can hide its caption
  // too.
  layout->addRow(this->TextLabel, this->TextLineEdit);
  layout->addRow(ctkVTKTextPropertyWidget::tr("Font:"), this->FontComboBox);
  layout->addRow(this->SizeLabel, this->SizeSpinBox);
  layout->addRow(ctkVTKTextPropertyWidget::tr("Style:"), style);
  layout->addRow(ctkVTKTextPropertyWidget::tr("Color:"), this->ColorPickerButton);
  layout->addRow(ctkVTKTextPropertyWidget::tr("Opacity:"), this->OpacitySliderWidget);

  // Signal to signal: text set by code is announced as well as typed text.
  QObject::connect(this->TextLineEdit, SIGNAL(textChanged(QString)), q,
                   SIGNAL(textChanged(QString)));
  // Each control writes its one field; VTK's setters fire Modified only on a change.
  this->bind(this->FontComboBox, &vtkTextProperty::SetFontFamily);
  this->bind(this->SizeSpinBox, &vtkTextProperty::SetFontSize);
  this->bind(this->BoldCheckBox, &vtkTextProperty::SetBold);
  this->bind(this->ItalicCheckBox, &vtkTextProperty::SetItalic);
  this->bind(this->ShadowCheckBox, &vtkTextProperty::SetShadow);
  // SetColor() is overloaded; the cast picks the form with three components, which is what the
  // colour binding passes.
  this->bind(
    this->ColorPickerButton,
    static_cast<void (vtkTextProperty::*)(double, double, double)>(&vtkTextProperty::SetColor));
  this->bind(this->OpacitySliderWidget, &vtkTextProperty::SetOpacity);

  q->setEnabled(false);
}

// The controls silenced during a refill. A newly bound control belongs here too: if the spin box
// were left out, a font size of 0 would show as 1 and be written back as 1.
QList<QObject*> ctkVTKTextPropertyWidgetPrivate::controls() const
{
  return { this->FontComboBox,       this->SizeSpinBox,    this->BoldCheckBox,
           this->ItalicCheckBox,     this->ShadowCheckBox, this->ColorPickerButton,
           this->OpacitySliderWidget };
}

//----------------------------------------------------------------------------
ctkVTKTextPropertyWidget::ctkVTKTextPropertyWidget(QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkVTKTextPropertyWidgetPrivate(*this))
{
  Q_D(ctkVTKTextPropertyWidget);
  d->init();
}

ctkVTKTextPropertyWidget::~ctkVTKTextPropertyWidget() = default;

vtkTextProperty* ctkVTKTextPropertyWidget::textProperty() const
{
  Q_D(const ctkVTKTextPropertyWidget);
  return d->TextProperty;
}

void ctkVTKTextPropertyWidget::setTextProperty(vtkTextProperty* textProperty)
{
  Q_D(ctkVTKTextPropertyWidget);
  if (d->TextProperty == textProperty)
  {
    return;
  }
  // Comes before the assignment, while the old property is still at hand to be disconnected.
  this->qvtkReconnect(d->TextProperty, textProperty, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromTextProperty()));
  d->TextProperty = textProperty;
  // Taking another property fires no ModifiedEvent, so the first fill is made here.
  this->updateWidgetFromTextProperty();
}

// The widget's own edits end up here too, as the setter fires ModifiedEvent; the controls then
// show what the property really holds. Without a property the last values stay on show, disabled.
void ctkVTKTextPropertyWidget::updateWidgetFromTextProperty()
{
  Q_D(ctkVTKTextPropertyWidget);
  this->setEnabled(d->TextProperty != nullptr);
  if (!d->TextProperty)
  {
    return;
  }
  vtkTextProperty* property = d->TextProperty;
  const ctkVTKFormSignalBlocker blocker(d->controls());
  // Courier, 1, selects the second item; VTK_FONT_FILE, 4, is not below the count of 3 and gives
  // -1.
  const int family = property->GetFontFamily();
  // A font file has no item: none is shown rather than a wrong one.
  d->FontComboBox->setCurrentIndex(family < d->FontComboBox->count() ? family : -1);
  d->SizeSpinBox->setValue(property->GetFontSize());
  d->BoldCheckBox->setChecked(property->GetBold());
  d->ItalicCheckBox->setChecked(property->GetItalic());
  d->ShadowCheckBox->setChecked(property->GetShadow());
  d->ColorPickerButton->setColor(ctkVTKColor(property->GetColor()));
  d->OpacitySliderWidget->setValue(property->GetOpacity());
}

bool ctkVTKTextPropertyWidget::showText() const
{
  Q_D(const ctkVTKTextPropertyWidget);
  return d->TextVisible;
}

// Hides label and field together; the text is kept and text() still returns it.
void ctkVTKTextPropertyWidget::setShowText(bool visible)
{
  Q_D(ctkVTKTextPropertyWidget);
  d->TextVisible = visible;
  d->TextLabel->setVisible(visible);
  d->TextLineEdit->setVisible(visible);
}

bool ctkVTKTextPropertyWidget::showSize() const
{
  Q_D(const ctkVTKTextPropertyWidget);
  return d->SizeVisible;
}

// The hidden spin box stays bound and is still refilled, so it is current when shown again.
void ctkVTKTextPropertyWidget::setShowSize(bool visible)
{
  Q_D(ctkVTKTextPropertyWidget);
  d->SizeVisible = visible;
  d->SizeLabel->setVisible(visible);
  d->SizeSpinBox->setVisible(visible);
}

QString ctkVTKTextPropertyWidget::textLabel() const
{
  Q_D(const ctkVTKTextPropertyWidget);
  return d->TextLabel->text();
}

void ctkVTKTextPropertyWidget::setTextLabel(const QString& label)
{
  Q_D(ctkVTKTextPropertyWidget);
  d->TextLabel->setText(label);
}

QString ctkVTKTextPropertyWidget::text() const
{
  Q_D(const ctkVTKTextPropertyWidget);
  return d->TextLineEdit->text();
}

// Emits textChanged() through the line edit, but not when the text is the same.
void ctkVTKTextPropertyWidget::setText(const QString& text)
{
  Q_D(ctkVTKTextPropertyWidget);
  d->TextLineEdit->setText(text);
}

QLineEdit* ctkVTKTextPropertyWidget::textLineEdit() const
{
  Q_D(const ctkVTKTextPropertyWidget);
  return d->TextLineEdit;
}

#include "moc_ctkVTKTextPropertyWidget.cpp"
