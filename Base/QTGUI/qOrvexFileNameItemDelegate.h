#ifndef qOrvexFileNameItemDelegate_h
#define qOrvexFileNameItemDelegate_h

#include "qOrvexBaseQTGUIExport.h"

#include <QStyledItemDelegate>

class vtkKivoScene;

/// Delegate of the file name cells of the save data dialog; it edits names as the standard
/// delegate does and knows the scene whose writers decide which extensions a name may end with.
/// The scene is null until set.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexFileNameItemDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  typedef QStyledItemDelegate Superclass;
  explicit qOrvexFileNameItemDelegate(QObject* parent = nullptr);
  ~qOrvexFileNameItemDelegate() override;

  vtkKivoScene* kivoScene() const;
  void setKivoScene(vtkKivoScene* scene);

  /// The file name with only the characters a file name may hold, its known extensions (those
  /// of the writers of the node \a nodeID, or of the scene when the ID is empty) replaced by
  /// \a extension. Without scene the safe name alone; an ID naming no node gives an empty name.
  static QString forceFileNameExtension(const QString& fileName, const QString& extension,
                                        vtkKivoScene* scene, const QString& nodeID);

private:
  vtkKivoScene* Scene = nullptr;
  Q_DISABLE_COPY(qOrvexFileNameItemDelegate);
};

#endif
