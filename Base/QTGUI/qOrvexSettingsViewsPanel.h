#ifndef qOrvexSettingsViewsPanel_h
#define qOrvexSettingsViewsPanel_h

#include "qOrvexBaseQTGUIExport.h"

#include "ctkSettingsPanel.h"

class qOrvexSettingsViewsPanelPrivate;

/// The "Views" page of the settings dialog: what new slice and 3D views start with (orientation
/// marker, ruler, slice orientation, 3D cube and axis labels, projection, depth peeling) and the
/// multisampling of render windows. Every value is a settings key of its own; the page acts on
/// the multisampling choice only, which it hands at once to the views' process-wide default, so
/// the page must exist before the first view does.
///
/// The text properties hold the display text of their combo box's current item; setting a text
/// no item shows selects the first item.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexSettingsViewsPanel : public ctkSettingsPanel
{
  Q_OBJECT
  Q_PROPERTY(QString currentMSAA READ currentMSAA WRITE setCurrentMSAA NOTIFY currentMSAAChanged)
  Q_PROPERTY(QString sliceOrientationMarkerType READ sliceOrientationMarkerType WRITE
               setSliceOrientationMarkerType NOTIFY currentSliceOrientationMarkerTypeChanged)
  Q_PROPERTY(QString sliceOrientationMarkerSize READ sliceOrientationMarkerSize WRITE
               setSliceOrientationMarkerSize NOTIFY currentSliceOrientationMarkerSizeChanged)
  Q_PROPERTY(QString sliceRulerType READ sliceRulerType WRITE setSliceRulerType NOTIFY
               currentSliceRulerTypeChanged)
  Q_PROPERTY(QString threeDOrientationMarkerType READ threeDOrientationMarkerType WRITE
               setThreeDOrientationMarkerType NOTIFY currentThreeDOrientationMarkerTypeChanged)
  Q_PROPERTY(QString threeDOrientationMarkerSize READ threeDOrientationMarkerSize WRITE
               setThreeDOrientationMarkerSize NOTIFY currentThreeDOrientationMarkerSizeChanged)
  Q_PROPERTY(QString threeDRulerType READ threeDRulerType WRITE setThreeDRulerType NOTIFY
               currentThreeDRulerTypeChanged)

public:
  typedef ctkSettingsPanel Superclass;
  explicit qOrvexSettingsViewsPanel(QWidget* parent = nullptr);
  ~qOrvexSettingsViewsPanel() override;

  QString currentMSAA() const;
  QString sliceOrientationMarkerType() const;
  QString sliceOrientationMarkerSize() const;
  QString sliceRulerType() const;
  QString threeDOrientationMarkerType() const;
  QString threeDOrientationMarkerSize() const;
  QString threeDRulerType() const;

public Q_SLOTS:
  void setCurrentMSAA(const QString& text);
  void setSliceOrientationMarkerType(const QString& text);
  void setSliceOrientationMarkerSize(const QString& text);
  void setSliceRulerType(const QString& text);
  void setThreeDOrientationMarkerType(const QString& text);
  void setThreeDOrientationMarkerSize(const QString& text);
  void setThreeDRulerType(const QString& text);

  /// Hands the sample count of the MSAA item showing \a text (0 when none does) to the views.
  void onMSAAChanged(const QString& text);
  /// A slice orientation the user picked: patient right on screen right gets the "axes" marker
  /// when the slice views would otherwise have none, so that the flipped view is recognisable.
  void sliceViewOrientationChangedByUser();

Q_SIGNALS:
  void currentMSAAChanged(const QString&);
  void currentSliceOrientationMarkerTypeChanged(const QString&);
  void currentSliceOrientationMarkerSizeChanged(const QString&);
  void currentSliceRulerTypeChanged(const QString&);
  void currentThreeDOrientationMarkerTypeChanged(const QString&);
  void currentThreeDOrientationMarkerSizeChanged(const QString&);
  void currentThreeDRulerTypeChanged(const QString&);

protected:
  QScopedPointer<qOrvexSettingsViewsPanelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSettingsViewsPanel);
  Q_DISABLE_COPY(qOrvexSettingsViewsPanel);
};

#endif
