// What the Segmentations and Segments plug-ins share: the scene states they test and the
// message boxes they show, which tests and scripts may answer in place of a user.

#ifndef qOrvexSegmentationsSubjectHierarchyPluginsHelpers_h
#define qOrvexSegmentationsSubjectHierarchyPluginsHelpers_h

#include <vtkKivoScene.h>

#include <QMessageBox>

#include <functional>

/// Runs a prepared message box in place of its exec() and returns the button pressed.
using qOrvexSegmentationsMessageBoxRunner = std::function<int(QMessageBox*)>;

/// Whether every bit of the state mask is set in the scene's state word (false without scene).
inline bool qOrvexSegmentationsSceneInState(vtkKivoScene* scene, int mask)
{
  return scene && (scene->GetStates() & mask) == mask;
}

inline bool qOrvexSegmentationsSceneImporting(vtkKivoScene* scene)
{
  return qOrvexSegmentationsSceneInState(scene, vtkKivoScene::ImportState);
}

inline bool qOrvexSegmentationsSceneClosing(vtkKivoScene* scene)
{
  return qOrvexSegmentationsSceneInState(scene, vtkKivoScene::CloseState);
}

/// A message box without parent: through the runner when one is set, else modal.
inline int qOrvexSegmentationsShowMessageBox(const qOrvexSegmentationsMessageBoxRunner& runner,
                                             QMessageBox::Icon icon, const QString& title,
                                             const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
  QMessageBox box(icon, title, text, buttons);
  box.setDefaultButton(defaultButton);
  return runner ? runner(&box) : box.exec();
}

inline void qOrvexSegmentationsWarn(const qOrvexSegmentationsMessageBoxRunner& runner,
                                    const QString& title, const QString& text)
{
  qOrvexSegmentationsShowMessageBox(runner, QMessageBox::Warning, title, text, QMessageBox::Ok,
                                    QMessageBox::Ok);
}

/// Yes or No, No the default.
inline bool qOrvexSegmentationsAsk(const qOrvexSegmentationsMessageBoxRunner& runner,
                                   const QString& title, const QString& text)
{
  return qOrvexSegmentationsShowMessageBox(runner, QMessageBox::Question, title, text,
                                           QMessageBox::Yes | QMessageBox::No,
                                           QMessageBox::No) == QMessageBox::Yes;
}

#endif
