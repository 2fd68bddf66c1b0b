// The framework's styles as a Qt style plug-in, so that the Appearance settings offer them:
// "Orvex", "Light Orvex" and "Dark Orvex".

#include "qOrvexDarkStyle.h"
#include "qOrvexLightStyle.h"
#include "qOrvexStyle.h"

#include <QStylePlugin>

class qOrvexStylePlugin : public QStylePlugin
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QStyleFactoryInterface_iid FILE "qOrvexStylePlugin.json")

public:
  QStyle* create(const QString& key) override
  {
    const QString name = key.toLower();
    QStyle* style = nullptr;
    if (name == "orvex")
    {
      style = new qOrvexStyle;
    }
    else if (name == "light orvex")
    {
      style = new qOrvexLightStyle;
    }
    else if (name == "dark orvex")
    {
      style = new qOrvexDarkStyle;
    }
    if (style)
    {
      style->setObjectName(name);
    }
    return style;
  }
};

#include "qOrvexStylePlugin.moc"
