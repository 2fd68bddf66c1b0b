// What the tests of the settings pages share: the page's named widgets.

#ifndef qOrvexTestingPanelChildren_h
#define qOrvexTestingPanelChildren_h

#include <QWidget>

/// The widget named \a name of the page; the test stops when the page has none.
template<class T>
T* child(QWidget* panel, const char* name)
{
  T* widget = panel->findChild<T*>(name);
  if (!widget)
  {
    qFatal("no %s in the page", name);
  }
  return widget;
}

#endif
