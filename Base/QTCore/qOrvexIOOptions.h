#ifndef qOrvexIOOptions_h
#define qOrvexIOOptions_h

#include "qOrvexIO.h"

#include <QScopedPointer>

class qOrvexIOOptionsPrivate;

/// Second base (not a Qt object) of the reader and writer options widgets: the options chosen
/// so far as a property map, which the caller merges into the properties of a load or write,
/// and whether they are enough to go on.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexIOOptions
{
public:
  qOrvexIOOptions();
  virtual ~qOrvexIOOptions();

  /// Default: true when the property map is not empty.
  virtual bool isValid() const;
  /// Records `isValid()` as the valid flag; widgets call it after every change and compare
  /// the flag before and after to announce changes of validity.
  virtual void updateValid();

  const qOrvexIO::IOProperties& properties() const;

protected:
  /// Takes ownership of \a pimpl (options widgets pass their own private class).
  explicit qOrvexIOOptions(qOrvexIOOptionsPrivate* pimpl);
  QScopedPointer<qOrvexIOOptionsPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexIOOptions);
  Q_DISABLE_COPY(qOrvexIOOptions);
};

#endif
