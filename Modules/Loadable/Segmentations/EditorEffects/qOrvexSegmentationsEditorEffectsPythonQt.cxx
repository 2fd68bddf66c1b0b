#include "qOrvexSegmentationsEditorEffectsPythonQt.h"

#include "qOrvexSegmentEditorAbstractEffect.h"
#include "qOrvexSegmentEditorAbstractLabelEffect.h"
#include "qOrvexSegmentEditorEffectFactory.h"

#include "PythonQt.h"

namespace
{
const char* const PythonPackage = "qOrvexSegmentationsEditorEffects";

// Static helpers, callable on the classes as well as on effects. Functions, not globals: the
// registration may run while the library's globals are still being set up.
QList<QByteArray> ViewHelpers()
{
  return { "renderWindow", "renderer", "viewNode", "scheduleRender", "forceRender", "xyzToRas",
           "xyToRas",      "rasToXy",  "xyzToIjk", "xyToIjk",        "sliceSpacing" };
}

QList<QByteArray> LabelHelpers()
{
  return { "createMaskImageFromPolyData", "appendImage", "appendPolyMask", "imageToWorldMatrix" };
}

void registerWhenLoaded()
{
  if (PythonQt::self())
  {
    qOrvexSegmentationsEditorEffectsRegisterPythonQtClasses();
  }
}
} // namespace

// The Segmentations module plug-in, which links this library, is loaded after the interpreter
// started.
Q_CONSTRUCTOR_FUNCTION(registerWhenLoaded)

//-----------------------------------------------------------------------------
bool qOrvexSegmentationsEditorEffectsRegisterPythonQtClasses()
{
  PythonQt* python = PythonQt::self();
  if (!python)
  {
    return false;
  }
  python->registerClass(&qOrvexSegmentEditorEffectFactory::staticMetaObject, PythonPackage, {},
                        { "instance" });
  python->registerClass(&qOrvexSegmentEditorAbstractEffect::staticMetaObject, PythonPackage, {},
                        ViewHelpers());
  python->registerClass(&qOrvexSegmentEditorAbstractLabelEffect::staticMetaObject, PythonPackage,
                        {}, ViewHelpers() + LabelHelpers());
  return true;
}
