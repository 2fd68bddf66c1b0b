#ifndef qKivoViewControllerBar_p_h
#define qKivoViewControllerBar_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the library's API. It is shared by the view controller bar and the
// bars derived from it, and may change without notice.
//

#include "qKivoViewControllerBar.h"

#include <QColor>
#include <QIcon>
#include <QObject>

#include <vtkWeakPointer.h>

class QHBoxLayout;
class QVBoxLayout;
class ctkPopupWidget;
class vtkKivoScene;

/// A derived bar's private part derives from this one (and from its designer form), runs the
/// base init() first and then appends to BarLayout and fills PopupWidget in setupPopupUi().
class QKIVOWIDGETS_EXPORT qKivoViewControllerBarPrivate : public QObject
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qKivoViewControllerBar);

protected:
  qKivoViewControllerBar* const q_ptr;

public:
  typedef QObject Superclass;
  explicit qKivoViewControllerBarPrivate(qKivoViewControllerBar& object);
  ~qKivoViewControllerBarPrivate() override;

  /// Builds the strip: pin button, view label, maximize button, 5 pixels of space.
  virtual void init();
  /// Fills the strip with a vertical gradient of the colour's hue and saturation.
  virtual void setColor(QColor color);
  /// The last colour given to setColor(); invalid before.
  virtual QColor color() const;
  /// Sets the pop-up's behaviour; derived bars then fill it.
  virtual void setupPopupUi();

  /// Opens the pop-up when the pointer enters the pin button (Popup behaviour).
  bool eventFilter(QObject* watched, QEvent* event) override;

  /// For derived bars' setKivoScene(): false for the scene held already. Otherwise the end of
  /// each batch of the new scene (no longer of the old one) calls the bar's \a refreshSlot, and
  /// the bar takes the scene with the signals of \a quietWidgets blocked: their new scene is no
  /// choice of the user's.
  bool takeKivoScene(vtkKivoScene* newScene, const char* refreshSlot,
                     const QList<QWidget*>& quietWidgets);
  /// The layout label of the bar's view node of its kind, read as it is written (UTF-8), or
  /// written; without such a node, the critical message of \a signature and nothing else.
  static QString layoutLabel(vtkKivoAbstractViewNode* viewNode, const char* signature);
  static void setLayoutLabel(vtkKivoAbstractViewNode* viewNode, const QString& label,
                             const char* signature);

  vtkWeakPointer<vtkKivoAbstractViewNode> ViewNode;
  QToolButton* PinButton = nullptr;
  QLabel* ViewLabel = nullptr;
  QToolButton* MaximizeViewButton = nullptr;
  ctkPopupWidget* PopupWidget = nullptr;
  QWidget* BarWidget = nullptr;
  QHBoxLayout* BarLayout = nullptr;
  QVBoxLayout* Layout = nullptr;
  qKivoViewControllerBar::LayoutBehavior LayoutBehavior = qKivoViewControllerBar::Popup;
  QColor BarColor;
  QIcon ViewMaximizeIcon;
  QIcon ViewRestoreIcon;
  bool ShowMaximizeViewButton = true;
};

#endif
