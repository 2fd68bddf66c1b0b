/*
 * Edits a vector through a row of spin boxes and keeps a copy of their values in Coordinates.
 * Changes that can affect the values, from setters or from the user, go through the private
 * update(), which applies them, normalizes if asked, reads the boxes back and emits
 * coordinatesChanged at most once. The Updating flag keeps the boxes' own signals from starting
 * another round meanwhile. The other settings are stored as well as passed on, so that boxes added
 * later get them too.
 */
#include "ctkCoordinatesWidget.h"

#include "ctkValueProxy.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPointer>
#include <QVector>

#include <cfloat>
#include <cmath>
#include <functional>

class ctkCoordinatesWidgetPrivate
{
  Q_DECLARE_PUBLIC(ctkCoordinatesWidget);

public:
  explicit ctkCoordinatesWidgetPrivate(ctkCoordinatesWidget& object)
    : q_ptr(&object)
  {
  }

  void addSpinBox();
  /// Runs \a change on the spin boxes, then takes their values as the
  /// coordinates and emits coordinatesChanged once if they changed.
  void update(const std::function<void()>& change);
  void normalizeSpinBoxes();

  ctkCoordinatesWidget* q_ptr;
  QHBoxLayout* Layout = nullptr;
  QList<ctkDoubleSpinBox*> SpinBoxes;
  QVector<double> Coordinates;
  int Decimals = 2;
  ctkDoubleSpinBox::DecimalsOptions DecimalsOption = ctkDoubleSpinBox::DecimalsByShortcuts;
  double SingleStep = 1.;
  double Minimum = -DBL_MAX;
  double Maximum = DBL_MAX;
  bool ReadOnly = false;
  bool Normalized = false;
  // A guarded pointer: it turns null when the proxy is deleted elsewhere, so boxes added
  // afterwards are not given a dangling one.
  QPointer<ctkValueProxy> Proxy;
  bool Updating = false;
};

// Gives the new box the stored settings and appends it to the row. Coordinates is not extended
// here; that is up to the caller or to update().
void ctkCoordinatesWidgetPrivate::addSpinBox()
{
  Q_Q(ctkCoordinatesWidget);
  ctkDoubleSpinBox* spinBox = new ctkDoubleSpinBox(q);
  // The number is taken before the box is appended, so names count from 0: SpinBox0, SpinBox1 and
  // so on.
  spinBox->setObjectName(QString("SpinBox%1").arg(this->SpinBoxes.size()));
  spinBox->setDecimals(this->Decimals);
  spinBox->setDecimalsOption(this->DecimalsOption);
  spinBox->setSingleStep(this->SingleStep);
  spinBox->setRange(this->Minimum, this->Maximum);
  spinBox->setReadOnly(this->ReadOnly);
  spinBox->setValueProxy(this->Proxy);
  spinBox->setValue(0.);
  this->Layout->addWidget(spinBox, 1);
  this->SpinBoxes.append(spinBox);
  // Connected after the set-up above, so that the initial values do not reach
  // onSpinBoxValueChanged().
  QObject::connect(spinBox, SIGNAL(valueChanged(double)), q, SLOT(onSpinBoxValueChanged(double)));
  QObject::connect(spinBox, SIGNAL(editingFinished()), q, SIGNAL(coordinatesEditingFinished()));
}

// Divides each value by the length of the vector: (3, 4, 0) has length 5 and becomes (0.6, 0.8,
// 0). The length is complete before the first box is written, since writing changes the values it
// is made from.
void ctkCoordinatesWidgetPrivate::normalizeSpinBoxes()
{
  double squares = 0.;
  for (ctkDoubleSpinBox* spinBox : this->SpinBoxes)
  {
    squares += spinBox->value() * spinBox->value();
  }
  double norm = std::sqrt(squares);
  // A zero vector has no direction, and squares that overflow give an infinite length. Both leave
  // the values as they are.
  if (norm <= 0. || !std::isfinite(norm))
  {
    return;
  }
  for (ctkDoubleSpinBox* spinBox : this->SpinBoxes)
  {
    spinBox->setValue(spinBox->value() / norm);
  }
}

void ctkCoordinatesWidgetPrivate::update(const std::function<void()>& change)
{
  Q_Q(ctkCoordinatesWidget);
  // The previous state is restored rather than cleared, so a nested call leaves the flag set for
  // the outer one.
  bool wasUpdating = this->Updating;
  this->Updating = true;
  change();
  if (this->Normalized)
  {
    this->normalizeSpinBoxes();
  }
  this->Updating = wasUpdating;
  // A nested call stops here: the outer one reads the boxes and emits once everything is in place.
  if (wasUpdating)
  {
    return;
  }
  QVector<double> coordinates;
  for (ctkDoubleSpinBox* spinBox : this->SpinBoxes)
  {
    // The values are read back from the boxes instead of taken from the caller, so Coordinates
    // holds what the boxes show.
    coordinates.append(spinBox->value());
  }
  // Vectors of different length are unequal, so a change of dimension is announced even if the
  // remaining values are the same.
  if (coordinates == this->Coordinates)
  {
    return;
  }
  // Stored before the emission, so receivers calling coordinates() see the new values.
  this->Coordinates = coordinates;
  // Receivers get a copy: they may change the widget during the emission.
  QVector<double> emitted = coordinates;
  emit q->coordinatesChanged(emitted.data());
}

ctkCoordinatesWidget::ctkCoordinatesWidget(QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkCoordinatesWidgetPrivate(*this))
{
  Q_D(ctkCoordinatesWidget);
  d->Layout = new QHBoxLayout(this);
  d->Layout->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 3; ++i)
  {
    d->addSpinBox();
    // Filled by hand because update() is not used here; Coordinates must match the number of boxes
    // from the start.
    d->Coordinates.append(0.);
  }
  this->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

ctkCoordinatesWidget::~ctkCoordinatesWidget() = default;

int ctkCoordinatesWidget::dimension() const
{
  Q_D(const ctkCoordinatesWidget);
  return d->SpinBoxes.size();
}

void ctkCoordinatesWidget::setDimension(int dimension)
{
  Q_D(ctkCoordinatesWidget);
  if (dimension < 1)
  {
    qWarning() << Q_FUNC_INFO << "failed: the dimension must be at least 1, not" << dimension;
    return;
  }
  d->update(
    [d, dimension]()
    {
      while (d->SpinBoxes.size() < dimension)
      {
        d->addSpinBox();
      }
      while (d->SpinBoxes.size() > dimension)
      {
        // Taken off the list before it is deleted, so the list holds no dead pointer.
        delete d->SpinBoxes.takeLast();
      }
    });
}

int ctkCoordinatesWidget::decimals() const
{
  Q_D(const ctkCoordinatesWidget);
  return d->Decimals;
}

void ctkCoordinatesWidget::setDecimals(int decimals)
{
  Q_D(ctkCoordinatesWidget);
  d->Decimals = decimals;
  // Another precision may change the values, so this goes through update(), unlike the options and
  // the step.
  d->update(
    [d, decimals]()
    {
      for (ctkDoubleSpinBox* spinBox : d->SpinBoxes)
      {
        spinBox->setDecimals(decimals);
      }
    });
}

ctkDoubleSpinBox::DecimalsOptions ctkCoordinatesWidget::decimalsOption() const
{
  Q_D(const ctkCoordinatesWidget);
  return d->DecimalsOption;
}

void ctkCoordinatesWidget::setDecimalsOption(ctkDoubleSpinBox::DecimalsOptions options)
{
  Q_D(ctkCoordinatesWidget);
  d->DecimalsOption = options;
  for (ctkDoubleSpinBox* spinBox : d->SpinBoxes)
  {
    spinBox->setDecimalsOption(options);
  }
}

double ctkCoordinatesWidget::singleStep() const
{
  Q_D(const ctkCoordinatesWidget);
  return d->SingleStep;
}

void ctkCoordinatesWidget::setSingleStep(double step)
{
  Q_D(ctkCoordinatesWidget);
  d->SingleStep = step;
  for (ctkDoubleSpinBox* spinBox : d->SpinBoxes)
  {
    spinBox->setSingleStep(step);
  }
}

double ctkCoordinatesWidget::minimum() const
{
  Q_D(const ctkCoordinatesWidget);
  return d->Minimum;
}

double ctkCoordinatesWidget::maximum() const
{
  Q_D(const ctkCoordinatesWidget);
  return d->Maximum;
}

void ctkCoordinatesWidget::setMinimum(double minimum)
{
  Q_D(ctkCoordinatesWidget);
  // A minimum above the maximum pushes it up: 0..10 with a minimum of 20 becomes 20..20.
  // setMaximum() pushes the minimum down in the same way.
  this->setRange(minimum, qMax(minimum, d->Maximum));
}

void ctkCoordinatesWidget::setMaximum(double maximum)
{
  Q_D(ctkCoordinatesWidget);
  this->setRange(qMin(d->Minimum, maximum), maximum);
}

void ctkCoordinatesWidget::setRange(double minimum, double maximum)
{
  Q_D(ctkCoordinatesWidget);
  d->Minimum = minimum;
  // A reversed range collapses onto its minimum: (5, 1) gives 5..5.
  d->Maximum = qMax(minimum, maximum);
  d->update(
    [d]()
    {
      for (ctkDoubleSpinBox* spinBox : d->SpinBoxes)
      {
        spinBox->setRange(d->Minimum, d->Maximum);
      }
    });
}

bool ctkCoordinatesWidget::isReadOnly() const
{
  Q_D(const ctkCoordinatesWidget);
  return d->ReadOnly;
}

void ctkCoordinatesWidget::setReadOnly(bool readOnly)
{
  Q_D(ctkCoordinatesWidget);
  d->ReadOnly = readOnly;
  for (ctkDoubleSpinBox* spinBox : d->SpinBoxes)
  {
    spinBox->setReadOnly(readOnly);
  }
}

bool ctkCoordinatesWidget::isNormalized() const
{
  Q_D(const ctkCoordinatesWidget);
  return d->Normalized;
}

void ctkCoordinatesWidget::setNormalized(bool normalized)
{
  Q_D(ctkCoordinatesWidget);
  d->Normalized = normalized;
  // The empty change is enough, as update() normalizes when the flag is on. Switching it off
  // leaves the scaled values in place.
  d->update([]() {});
}

// The array must hold at least dimension() values; its length cannot be checked here.
void ctkCoordinatesWidget::setCoordinates(double* coordinates)
{
  Q_D(ctkCoordinatesWidget);
  if (!coordinates)
  {
    qWarning() << Q_FUNC_INFO << "failed: no coordinates given";
    return;
  }
  d->update(
    [d, coordinates]()
    {
      for (int i = 0; i < d->SpinBoxes.size(); ++i)
      {
        d->SpinBoxes[i]->setValue(coordinates[i]);
      }
    });
}

void ctkCoordinatesWidget::setCoordinates(double x, double y, double z, double w)
{
  Q_D(ctkCoordinatesWidget);
  // At least four entries, because four are written below whatever the dimension. With dimension
  // 3, w is ignored; with 5, the last coordinate becomes 0.
  QVector<double> coordinates(qMax(4, d->SpinBoxes.size()), 0.);
  coordinates[0] = x;
  coordinates[1] = y;
  coordinates[2] = z;
  coordinates[3] = w;
  this->setCoordinates(coordinates.data());
}

double const* ctkCoordinatesWidget::coordinates() const
{
  Q_D(const ctkCoordinatesWidget);
  // Points into the stored vector, so it should be read again after a change instead of being
  // kept.
  return d->Coordinates.constData();
}

QString ctkCoordinatesWidget::coordinatesAsString() const
{
  Q_D(const ctkCoordinatesWidget);
  QStringList texts;
  for (double coordinate : d->Coordinates)
  {
    // The default format has six significant digits, so 1234.5678 is written as 1234.57.
    texts << QString::number(coordinate);
  }
  return texts.join(',');
}

void ctkCoordinatesWidget::setCoordinatesAsString(const QString& coordinates)
{
  Q_D(ctkCoordinatesWidget);
  const QStringList texts = coordinates.split(',');
  QVector<double> values(d->SpinBoxes.size(), 0.);
  // Missing or unreadable entries become 0 and surplus ones are ignored: "1, 2" with dimension 3
  // gives (1, 2, 0).
  for (int i = 0; i < values.size() && i < texts.size(); ++i)
  {
    values[i] = texts[i].trimmed().toDouble();
  }
  this->setCoordinates(values.data());
}

void ctkCoordinatesWidget::setCoordinates(const QString& coordinates)
{
  this->setCoordinatesAsString(coordinates);
}

void ctkCoordinatesWidget::setValueProxy(ctkValueProxy* proxy)
{
  Q_D(ctkCoordinatesWidget);
  d->Proxy = proxy;
  for (ctkDoubleSpinBox* spinBox : d->SpinBoxes)
  {
    spinBox->setValueProxy(proxy);
  }
}

ctkValueProxy* ctkCoordinatesWidget::valueProxy() const
{
  Q_D(const ctkCoordinatesWidget);
  return d->Proxy;
}

ctkDoubleSpinBox* ctkCoordinatesWidget::spinBox(int i) const
{
  Q_D(const ctkCoordinatesWidget);
  // value() returns the null default for an index outside the list, negative ones included.
  return d->SpinBoxes.value(i, nullptr);
}

void ctkCoordinatesWidget::onSpinBoxValueChanged(double)
{
  Q_D(ctkCoordinatesWidget);
  // The change comes from update() itself, which reads the boxes when it is done.
  if (d->Updating)
  {
    return;
  }
  d->update([]() {});
}

#include "moc_ctkCoordinatesWidget.cpp"
