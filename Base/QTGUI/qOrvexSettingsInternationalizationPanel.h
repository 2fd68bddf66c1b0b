#ifndef qOrvexSettingsInternationalizationPanel_h
#define qOrvexSettingsInternationalizationPanel_h

#include "qOrvexBaseQTGUIExport.h"

#include "ctkSettingsPanel.h"

class qOrvexSettingsInternationalizationPanelPrivate;

/// The "Internationalization" page of the settings dialog: whether the application offers
/// translations ("Internationalization/Enabled", taken at the next start). The page shows the
/// switch on while the key is absent, as its readers take an absent key as enabled.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexSettingsInternationalizationPanel : public ctkSettingsPanel
{
  Q_OBJECT

public:
  typedef ctkSettingsPanel Superclass;
  explicit qOrvexSettingsInternationalizationPanel(QWidget* parent = nullptr);
  ~qOrvexSettingsInternationalizationPanel() override;

public Q_SLOTS:
  /// The settings kit stores the choice; this is the place to react to it.
  void enableInternationalization(bool value);

protected:
  QScopedPointer<qOrvexSettingsInternationalizationPanelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSettingsInternationalizationPanel);
  Q_DISABLE_COPY(qOrvexSettingsInternationalizationPanel);
};

#endif
