#ifndef qOrvexWebDownloadWidget_h
#define qOrvexWebDownloadWidget_h

#include "qOrvexBaseQTGUIExport.h"

#include <QDialog>

class QWebEngineDownloadItem;

/// One download started by a web page: asks whether to load the data into the application or
/// to save it somewhere, shows the progress with a Cancel button and, once the file is
/// complete, opens the add-data dialog on it or says that the download is complete.
///
/// Data to load go to the application's temporary folder under the plain file name the page
/// suggested, made unique there: nothing in that folder is replaced. A place to save is
/// chosen in a file dialog, which asks before replacing a file.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexWebDownloadWidget : public QDialog
{
  Q_OBJECT

public:
  typedef QDialog Superclass;
  explicit qOrvexWebDownloadWidget(QWidget* parent = nullptr);
  ~qOrvexWebDownloadWidget() override;

  /// The file name \a suggestedName reduced to a plain name (no folders) that names nothing
  /// yet in \a directory: "name (1).ext", "name (2).ext" and so on when it is taken.
  static QString uniqueFileName(const QString& directory, const QString& suggestedName);

public Q_SLOTS:
  /// Drives \a download from the choice to its end; the widget closes itself at the end.
  void handleDownload(QWebEngineDownloadItem* download);

private:
  Q_DISABLE_COPY(qOrvexWebDownloadWidget);
};

#endif
