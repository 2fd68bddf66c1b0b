// A style plug-in of the settings tests: "Orvex", the preferred style, and "testing blue",
// both plain fusion styles, and "fusion", a key that must not be offered as a style of its own.

#include <QProxyStyle>
#include <QStyleFactory>
#include <QStylePlugin>

class qOrvexTestingStylePlugin : public QStylePlugin
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QStyleFactoryInterface_iid FILE "qOrvexTestingStylePlugin.json")

public:
  QStyle* create(const QString& key) override
  {
    const QString name = key.toLower();
    if (name == "orvex" || name == "testing blue" || name == "fusion")
    {
      auto* style = new QProxyStyle(QStyleFactory::create("Fusion"));
      style->setObjectName(name);
      return style;
    }
    return nullptr;
  }
};

#include "qOrvexTestingStylePlugin.moc"
