/*
 * Gives derived dialogs a base that turns drops away and reports no loaded nodes, and builds name
 * filters for file choosers. The filters come from the readers that the core IO manager holds at
 * the time of the call, so a reader registered later appears only in a new call.
 */
#include "qOrvexFileDialog.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexFileReader.h"

#include "ctkUtils.h"

#include <QMetaType>

//-----------------------------------------------------------------------------
qOrvexFileDialog::qOrvexFileDialog(QObject* parent)
  : QObject(parent)
{
  // Scripts and queued connections name the action by its registered type name.
  qRegisterMetaType<qOrvexFileDialog::IOAction>("qOrvexFileDialog::IOAction");
}

//-----------------------------------------------------------------------------
qOrvexFileDialog::~qOrvexFileDialog() = default;

//-----------------------------------------------------------------------------
bool qOrvexFileDialog::isMimeDataAccepted(const QMimeData* mimeData) const
{
  Q_UNUSED(mimeData);
  return false;
}

//-----------------------------------------------------------------------------
void qOrvexFileDialog::dropEvent(QDropEvent* event)
{
  Q_UNUSED(event);
}

//-----------------------------------------------------------------------------
QStringList qOrvexFileDialog::loadedNodes() const
{
  return QStringList();
}

//-----------------------------------------------------------------------------
QStringList qOrvexFileDialog::nameFilters(qOrvexIO::IOFileType fileType)
{
  QStringList filters;
  QStringList allPatterns;
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  qOrvexCoreIOManager* ioManager = application ? application->coreIOManager() : nullptr;
  if (ioManager)
  {
    for (qOrvexFileReader* reader : ioManager->readers(fileType))
    {
      for (const QString& extension : reader->extensions())
      {
        // With the description "Model", the entry "*.vtk" becomes "Model (*.vtk)", while "Image
        // (*.png *.jpg)" stays as it is and gives two patterns to the first filter.
        const QString filter =
          extension.contains('(') ? extension : reader->description() + " (" + extension + ")";
        filters << filter;
        allPatterns << ctk::nameFilterToExtensions(filter);
      }
    }
  }
  // Put in front only now because its patterns are gathered in the loop. Without IO manager the
  // list is the single entry "All ()".
  filters.insert(0, tr("All") + " (" + allPatterns.join(" ") + ")");
  return filters;
}

#include "moc_qOrvexFileDialog.cpp"
