/*
 * Builds display HTML from a module's raw help text, working on a copy.
 */
#include "qOrvexModuleTexts.h"

#include "qOrvexAbstractCoreModule.h"
#include "qOrvexCoreApplication.h"
#include "qOrvexUtils.h"

#include <QUrl>

//-----------------------------------------------------------------------------
QString qOrvexModuleTexts::helpHtml(qOrvexAbstractCoreModule* module)
{
  QString help = module->helpText();
  // Without an application object the links stay as the module wrote them.
  if (qOrvexCoreApplication* app = qOrvexCoreApplication::application())
  {
    help = qOrvexUtils::replaceDocumentationUrlVersion(
      help, QUrl(app->documentationBaseUrl()).host(QUrl::FullyDecoded),
      app->documentationVersion());
  }
  return help.replace("\\n", "<br>");
}
