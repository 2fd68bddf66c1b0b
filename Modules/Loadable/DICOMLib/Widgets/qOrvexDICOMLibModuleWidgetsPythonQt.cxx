#include "qOrvexDICOMLibModuleWidgetsPythonQt.h"

#include "qOrvexDICOMExportable.h"
#include "qOrvexDICOMLoadable.h"

#include "PythonQt.h"

#include <QMetaType>

namespace
{
const char* const PythonPackage = "qOrvexDICOMLibModuleWidgets";

/// Python dicts arrive as variant maps; tags are text.
void registerTagsConverters()
{
  using TagsMap = qOrvexDICOMExportable::TagsMap;
  const int tagsType = qRegisterMetaType<TagsMap>("TagsMap");
  if (!QMetaType::hasRegisteredConverterFunction(QMetaType::QVariantMap, tagsType))
  {
    QMetaType::registerConverter<QVariantMap, TagsMap>(
      [](const QVariantMap& map)
      {
        TagsMap tags;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        {
          tags.insert(it.key(), it.value().toString());
        }
        return tags;
      });
  }
}

void registerWhenLoaded()
{
  if (PythonQt::self())
  {
    qOrvexDICOMLibModuleWidgetsRegisterPythonQtClasses();
  }
}
} // namespace

// A module plug-in linking this library is loaded after the interpreter started.
Q_CONSTRUCTOR_FUNCTION(registerWhenLoaded)

//-----------------------------------------------------------------------------
bool qOrvexDICOMLibModuleWidgetsRegisterPythonQtClasses()
{
  PythonQt* python = PythonQt::self();
  if (!python)
  {
    return false;
  }
  registerTagsConverters();
  python->registerClass(&qOrvexDICOMLoadable::staticMetaObject, PythonPackage);
  python->registerClass(&qOrvexDICOMExportable::staticMetaObject, PythonPackage);
  return true;
}
