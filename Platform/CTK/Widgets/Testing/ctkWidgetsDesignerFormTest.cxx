#include "ui_ctkWidgetsDesignerForm.h"

#include "ctkPopupWidget.h"

#include <QTest>

/// The widgets built from a designer form take the properties the form sets.
class ctkWidgetsDesignerFormTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void formPropertiesReachTheWidgets();
};

void ctkWidgetsDesignerFormTest::formPropertiesReachTheWidgets()
{
  QWidget form;
  Ui_ctkWidgetsDesignerForm ui;
  ui.setupUi(&form);

  QVERIFY(ui.SectionButton->collapsed());
  QCOMPARE(ui.SectionButton->collapsedHeight(), 0);
  QCOMPARE(ui.SectionButton->contentsFrameShape(), QFrame::StyledPanel);
  QCOMPARE(ui.OpacitySlider->parentWidget(), static_cast<QWidget*>(ui.SectionButton));

  QCOMPARE(ui.OpacitySlider->singleStep(), 0.05);
  QCOMPARE(ui.OpacitySlider->pageStep(), 0.1);
  QCOMPARE(ui.OpacitySlider->maximum(), 1.);
  QCOMPARE(ui.OpacitySlider->value(), 0.6);
  QCOMPARE(ui.OpacitySlider->suffix(), QString(" %"));
  QVERIFY(!ui.OpacitySlider->hasTracking());
  QVERIFY(ui.OpacitySlider->popup());
  QCOMPARE(ui.OpacitySlider->synchronizeSiblings(), ctkSliderWidget::SynchronizeDecimals);

  QCOMPARE(ui.ColorButton->color(), QColor(68, 172, 100));
  QVERIFY(!ui.ColorButton->displayColorName());
  QCOMPARE(int(ui.ColorButton->dialogOptions()), 12);

  QCOMPARE(ui.TerminologyComboBox->defaultText(), QString("Select terminology..."));
  QCOMPARE(ui.TerminologyComboBox->elideMode(), Qt::ElideMiddle);
  QCOMPARE(ui.TerminologyComboBox->scrollWheelEffect(), ctkComboBox::ScrollWithFocus);

  QCOMPARE(ui.DimensionWidget->coordinatesAsString(), QString("256,256,3"));
  QCOMPARE(ui.DimensionWidget->decimals(), 0);
  QVERIFY(ui.DimensionWidget->isReadOnly());

  QCOMPARE(ui.WindowSpinBox->decimals(), 3);
  QCOMPARE(int(ui.WindowSpinBox->decimalsOption()), 3);
  QCOMPARE(ui.WindowSpinBox->prefix(), QString("W: "));
  QCOMPARE(ui.WindowSpinBox->maximum(), 1000.);

  QCOMPARE(ui.WindowLevelRangeSlider->orientation(), Qt::Horizontal);
  QCOMPARE(ui.ThresholdRangeWidget->singleStep(), 0.01);
  QCOMPARE(ui.ThresholdRangeWidget->maximumValue(), 50.);
  QCOMPARE(ui.PositionXSlider->maximum(), 1.);
  QVERIFY(ui.SegmentsComboBox->noneChecked());
}

QTEST_MAIN(ctkWidgetsDesignerFormTest)
#include "ctkWidgetsDesignerFormTest.moc"
