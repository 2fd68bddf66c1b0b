#include "qOrvexSegmentationsIOOptionsWidget.h"

#include "qOrvexApplication.h"
#include "qOrvexIOOptions_p.h"
#include "ui_qOrvexSegmentationsIOOptionsWidget.h"

#include <qKivoColorTableComboBox.h>

#include <ctkFlowLayout.h>
#include <ctkSettingsDialog.h>

#include <QSettings>

//-----------------------------------------------------------------------------
class qOrvexSegmentationsIOOptionsWidgetPrivate
  : public qOrvexIOOptionsPrivate
  , public Ui_qOrvexSegmentationsIOOptionsWidget
{
public:
  /// The colour table last chosen in the selector, empty for none.
  QString ColorNodeID;
};

namespace
{
const char* const AutoOpacitiesKey = "Segmentations/AutoOpacities";
} // namespace

//-----------------------------------------------------------------------------
qOrvexSegmentationsIOOptionsWidget::qOrvexSegmentationsIOOptionsWidget(QWidget* parent)
  : Superclass(new qOrvexSegmentationsIOOptionsWidgetPrivate, parent)
{
  Q_D(qOrvexSegmentationsIOOptionsWidget);
  d->setupUi(this);
  ctkFlowLayout::replaceLayout(this);

  // The choice of the settings page; set before the connections, so that the colour table
  // stays unset until the user picks one.
  qOrvexApplication* app = qOrvexApplication::application();
  ctkSettingsDialog* dialog = app ? app->settingsDialog() : nullptr;
  QSettings* settings = dialog ? dialog->settings() : nullptr;
  if (settings && settings->contains(AutoOpacitiesKey))
  {
    const bool autoOpacities = settings->value(AutoOpacitiesKey).toBool();
    d->AutoOpacitiesCheckBox->setChecked(autoOpacities);
    d->Properties["autoOpacities"] = autoOpacities;
  }

  connect(d->AutoOpacitiesCheckBox, SIGNAL(toggled(bool)), this, SLOT(updateProperties()));
  // The selector also announces its empty choice again when it gets a scene; only a new
  // choice counts.
  connect(d->ColorNodeSelector, &qKivoNodeComboBox::currentNodeIDChanged, this,
          [this](const QString& nodeID)
          {
            Q_D(qOrvexSegmentationsIOOptionsWidget);
            if (nodeID != d->ColorNodeID)
            {
              d->ColorNodeID = nodeID;
              this->updateProperties();
            }
          });
}

//-----------------------------------------------------------------------------
qOrvexSegmentationsIOOptionsWidget::~qOrvexSegmentationsIOOptionsWidget() = default;

//-----------------------------------------------------------------------------
void qOrvexSegmentationsIOOptionsWidget::updateProperties()
{
  Q_D(qOrvexSegmentationsIOOptionsWidget);
  d->Properties["autoOpacities"] = d->AutoOpacitiesCheckBox->isChecked();
  d->Properties["colorNodeID"] = d->ColorNodeSelector->currentNodeID();
}

#include "moc_qOrvexSegmentationsIOOptionsWidget.cpp"
