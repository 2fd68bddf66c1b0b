/*
 * Registers this library's Qt widget and model classes with PythonQt under one package name. The
 * work is in the exported function, which needs a running interpreter and returns false before
 * registering anything when there is none. A static hook calls it as the library loads, and a
 * loader can call it again later.
 */
#include "qOrvexSegmentationsModuleWidgetsPythonQt.h"

#include "qKivoDoubleSpinBoxDelegate.h"
#include "qKivoSegmentationDisplayNodeWidget.h"
#include "qKivoSegmentationFileExportWidget.h"
#include "qKivoSegmentationGeometryDialog.h"
#include "qKivoSegmentationGeometryWidget.h"
#include "qKivoSegmentsModel.h"
#include "qKivoSegmentsTableView.h"
#include "qKivoSortFilterSegmentsProxyModel.h"

#include "PythonQt.h"

namespace
{
// Shared by all registrations below, so the classes appear in one Python package; scripts depend
// on this text.
const char* const PythonPackage = "qOrvexSegmentationsModuleWidgets";

// Runs during the library's static initialisation, where a result could not be reported, so the
// function's return value is dropped.
void registerWhenLoaded()
{
  if (PythonQt::self())
  {
    qOrvexSegmentationsModuleWidgetsRegisterPythonQtClasses();
  }
}
} // namespace

// The Segmentations module plug-in that links this library, and scripts loading it themselves,
// load it after the interpreter started.
Q_CONSTRUCTOR_FUNCTION(registerWhenLoaded)

//-----------------------------------------------------------------------------
bool qOrvexSegmentationsModuleWidgetsRegisterPythonQtClasses()
{
  PythonQt* python = PythonQt::self();
  if (!python)
  {
    return false;
  }
  python->registerClass(&qKivoSegmentsTableView::staticMetaObject, PythonPackage, {},
                        { "terminologyTooltipForSegment" });
  python->registerClass(&qKivoSegmentsModel::staticMetaObject, PythonPackage, {},
                        { "terminologyTooltipForSegment" });
  python->registerClass(&qKivoSortFilterSegmentsProxyModel::staticMetaObject, PythonPackage);
  python->registerClass(&qKivoDoubleSpinBoxDelegate::staticMetaObject, PythonPackage);
  python->registerClass(&qKivoSegmentationDisplayNodeWidget::staticMetaObject, PythonPackage);
  python->registerClass(&qKivoSegmentationGeometryWidget::staticMetaObject, PythonPackage);
  python->registerClass(&qKivoSegmentationGeometryDialog::staticMetaObject, PythonPackage);
  python->registerClass(&qKivoSegmentationFileExportWidget::staticMetaObject, PythonPackage);
  return true;
}
