/*
 * Builds three generated designer forms on plain widgets and reads the property values back
 * through the getters of the widgets in them. Each test slot makes its own form, so no state
 * passes from one to the next. Within a slot, setupUi() must run first, because it creates the
 * widgets that the ui members point to. The expected values repeat what the forms set, so a change
 * to a form has to be matched here. A failing QVERIFY or QCOMPARE returns from its slot at once,
 * so the checks after it do not run.
 */
#include "ui_ctkBarWidgetsDesignerForm.h"
#include "ui_ctkPanelWidgetsDesignerForm.h"
#include "ui_ctkWidgetsDesignerForm.h"

#include "ctkPopupWidget.h"

#include <QTest>
#include <QTreeView>

/// The widgets built from a designer form take the properties the form sets.
class ctkWidgetsDesignerFormTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void formPropertiesReachTheWidgets();
  void panelFormPropertiesReachTheWidgets();
  void barFormPropertiesReachTheWidgets();
};

void ctkWidgetsDesignerFormTest::formPropertiesReachTheWidgets()
{
  // The form is the parent that owns the created widgets and deletes them at the end of the slot;
  // ui only holds pointers to them.
  QWidget form;
  Ui_ctkWidgetsDesignerForm ui;
  ui.setupUi(&form);

  QVERIFY(ui.SectionButton->collapsed());
  QCOMPARE(ui.SectionButton->collapsedHeight(), 0);
  QCOMPARE(ui.SectionButton->contentsFrameShape(), QFrame::StyledPanel);
  // Checks nesting rather than a property: the slider must be a child of the section button. The
  // cast gives both sides the same pointer type for QCOMPARE.
  QCOMPARE(ui.OpacitySlider->parentWidget(), static_cast<QWidget*>(ui.SectionButton));

  // QCOMPARE compares doubles with a small relative tolerance, so steps such as 0.05, which have
  // no exact binary form, still match.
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
  // The flags are compared as a plain number: 12 is 8 + 4, so exactly two bits are set.
  QCOMPARE(int(ui.ColorButton->dialogOptions()), 12);

  QCOMPARE(ui.TerminologyComboBox->defaultText(), QString("Select terminology..."));
  QCOMPARE(ui.TerminologyComboBox->elideMode(), Qt::ElideMiddle);
  QCOMPARE(ui.TerminologyComboBox->scrollWheelEffect(), ctkComboBox::ScrollWithFocus);

  // With zero decimals the coordinates are written without a fractional part, so the string is
  // "256,256,3".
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

  QVERIFY(ui.AdvancedGroupBox->collapsed());
  QCOMPARE(ui.AdvancedGroupBox->collapsedHeight(), 7);
  // The getter falls back to the style's indicator metrics when no valid size is set, so 23 by 23
  // is expected to come from the form.
  QCOMPARE(ui.VisibilityCheckBox->indicatorIconSize(), QSize(23, 23));
  // The whole combination is compared: one flag more or less than these six fails.
  QCOMPARE(ui.OutputFolderPathLineEdit->filters(),
           ctkPathLineEdit::Dirs | ctkPathLineEdit::Drives | ctkPathLineEdit::Readable |
             ctkPathLineEdit::Writable | ctkPathLineEdit::Executable |
             ctkPathLineEdit::NoDotAndDotDot);
  QCOMPARE(ui.OutputFolderPathLineEdit->options(), QFileDialog::ShowDirsOnly);
  QVERIFY(!ui.OutputFolderPathLineEdit->showHistoryButton());
  QCOMPARE(ui.DestinationFolderButton->caption(), QString("Select destination"));
  QVERIFY(ui.FilterSearchBox->showSearchIcon());
  QVERIFY(ui.HelpBrowser->openExternalLinks());
  QCOMPARE(ui.HelpBrowser->showDetailsText(), QString("More..."));
  QCOMPARE(ui.LogoLabel->textPosition(), Qt::AlignBottom | Qt::AlignHCenter);
  QCOMPARE(ui.LogoLabel->transformMode(), Qt::SmoothTransformation);
  // Only the alpha is checked, so the red, green and blue parts may be anything.
  QCOMPARE(ui.LogoLabel->selectedColor().alpha(), 0);
  QVERIFY(!ui.ModulesComboBox->isSearchIconVisible());
  QCOMPARE(ui.ModulesComboBox->minimumContentsLength(), 20);
  QCOMPARE(ui.ExportButton->buttonTextAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
  QVERIFY(ui.FilterToLoadPushButton->isChecked());
  QVERIFY(!ui.FilterToLoadPushButton->checkBoxControlsButton());
  QVERIFY(!ui.FilterToLoadPushButton->isCheckBoxUserCheckable());
  // Checks only that there is some text, not which text it is.
  QVERIFY(!ui.ConsoleFontButton->text().isEmpty());
  QCOMPARE(ui.LanguageComboBox->currentLanguage(), QString("en"));
  // The view is created in the constructor of ctkActionsWidget, so it exists before any action is
  // added.
  QVERIFY(ui.ActionsWidget->view());
  QCOMPARE(ui.ErrorLogWidget->layoutOrientation(), Qt::Vertical);
}

void ctkWidgetsDesignerFormTest::panelFormPropertiesReachTheWidgets()
{
  QWidget form;
  Ui_ctkPanelWidgetsDesignerForm ui;
  ui.setupUi(&form);

  QCOMPARE(ui.ColorTableComboBox->visibleModelColumn(), 0);
  QCOMPARE(ui.ColorTableComboBox->defaultText(), QString("None"));
  QVERIFY(ui.ColorTableComboBox->treeView()->isHeaderHidden());
  QVERIFY(!ui.AutoRunPushButton->isEnabled());
  QVERIFY(ui.AutoRunPushButton->isCheckable());
  QVERIFY(!ui.AutoRunPushButton->menu());
  QCOMPARE(ui.SegmentsTableResizableFrame->orientations(), Qt::Vertical);
  QVERIFY(!ui.SegmentsTableResizableFrame->isSizeGripInside());
  // Read by name through the property system, which finds declared and dynamically set properties
  // alike.
  QCOMPARE(ui.SegmentsTableResizableFrame->property("childrenCollapsible"), QVariant(false));
  QCOMPARE(ui.EnumerationLayout->horizontalSpacing(), 4);
  QVERIFY(!ui.EnumerationLayout->alignItems());
  QCOMPARE(ui.EnumerationLayout->count(), 2);
  // The layout must be installed on the widget itself, not merely created by the form.
  QCOMPARE(ui.EnumerationWidget->layout(), static_cast<QLayout*>(ui.EnumerationLayout));
  QVERIFY(ui.TransferFunctionView->scene());
  QCOMPARE(ui.TransferFunctionView->minimumHeight(), 100);

  QCOMPARE(ui.IJKToRASDirectionMatrixWidget->rowCount(), 3);
  QCOMPARE(ui.IJKToRASDirectionMatrixWidget->columnCount(), 3);
  QVERIFY(!ui.IJKToRASDirectionMatrixWidget->isEditable());
  QCOMPARE(ui.IJKToRASDirectionMatrixWidget->minimum(), -1.);
  QCOMPARE(ui.IJKToRASDirectionMatrixWidget->maximum(), 1.);
  QCOMPARE(ui.IJKToRASDirectionMatrixWidget->decimals(), 4);
  QCOMPARE(int(ui.IJKToRASDirectionMatrixWidget->decimalsOption()), 7);
  QCOMPARE(ui.IJKToRASDirectionMatrixWidget->singleStep(), 0.0001);
  // Nine values for three rows of three columns, with ones at indexes 0, 4 and 8: the identity,
  // which reads the same by rows or by columns.
  QCOMPARE(ui.IJKToRASDirectionMatrixWidget->values(),
           QVector<double>({ 1., 0., 0., 0., 1., 0., 0., 0., 1. }));
}

void ctkWidgetsDesignerFormTest::barFormPropertiesReachTheWidgets()
{
  QWidget form;
  Ui_ctkBarWidgetsDesignerForm ui;
  ui.setupUi(&form);
  // The arrow direction below is read while the button is checked and mirroring is on; the three
  // values belong together.
  QVERIFY(ui.MoreButton->isChecked());
  QVERIFY(ui.MoreButton->mirrorOnExpand());
  QCOMPARE(ui.MoreButton->arrowType(), Qt::LeftArrow);
  QCOMPARE(ui.DetailsButton->orientation(), Qt::Vertical);
  QCOMPARE(ui.DetailsButton->arrowType(), Qt::DownArrow);
  QVERIFY(ui.DynamicSpacer->isActive());
  // Compares the complete policy, so the stretch factors and the height-for-width flag must also
  // have their default values.
  QCOMPARE(ui.DynamicSpacer->sizePolicy(), QSizePolicy(QSizePolicy::Minimum, QSizePolicy::Ignored));
}

// Creates the application object that widgets need and runs the private slots as tests. The moc
// file is included after it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ctkWidgetsDesignerFormTest)
#include "ctkWidgetsDesignerFormTest.moc"
