/*
 * Turns the paint effect into an eraser by setting a flag in the constructor; strokes, brushes,
 * options and parameters are handled by the paint class, which reads that flag to choose removal
 * instead of adding. What is left here is the name, icon, help text and cloning.
 */
#include "qOrvexSegmentEditorEraseEffect.h"

#include <QIcon>
#include <QObject>

//-----------------------------------------------------------------------------
class qOrvexSegmentEditorEraseEffectPrivate : public QObject
{
  Q_DECLARE_PUBLIC(qOrvexSegmentEditorEraseEffect);

protected:
  qOrvexSegmentEditorEraseEffect* const q_ptr;

public:
  explicit qOrvexSegmentEditorEraseEffectPrivate(qOrvexSegmentEditorEraseEffect& object)
    : q_ptr(&object)
    , EraseIcon(":Icons/Erase.png")
  {
  }

  QIcon EraseIcon;
};

//-----------------------------------------------------------------------------
qOrvexSegmentEditorEraseEffect::qOrvexSegmentEditorEraseEffect(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSegmentEditorEraseEffectPrivate(*this))
{
  // Replaces the "Paint" set by the base constructor. The factory tells effects apart by this
  // name, so it stays untranslated while the title is translated.
  this->m_Name = QString("Erase");
  this->m_Title = tr("Erase");
  // Has to be set before setupOptionsFrame runs, which places either the "Erase all segments" or
  // the "Color smudge" box according to it.
  this->eraseEffect = true;
  this->m_ShowEffectCursorInThreeDView = true;
}

//-----------------------------------------------------------------------------
qOrvexSegmentEditorEraseEffect::~qOrvexSegmentEditorEraseEffect() = default;

//-----------------------------------------------------------------------------
QIcon qOrvexSegmentEditorEraseEffect::icon()
{
  Q_D(qOrvexSegmentEditorEraseEffect);
  return d->EraseIcon;
}

//-----------------------------------------------------------------------------
QString qOrvexSegmentEditorEraseEffect::helpText() const
{
  return QString("<html>") +
         tr("Erase from current segment with a round brush<br>.<p><ul style=\"margin: 0\"><li><b>"
            "Left-button drag-and-drop:</b> erase from segment around the mouse pointer.<li><b>"
            "Shift + mouse wheel</b> or <b>+/- keys:</b> adjust brush size.<li><b>Ctrl + mouse "
            "wheel:</b> slice view zoom in/out.</ul><p>Editing is available both in slice and 3D "
            "views.<p>");
}

//-----------------------------------------------------------------------------
qOrvexSegmentEditorAbstractEffect* qOrvexSegmentEditorEraseEffect::clone()
{
  // Made without a parent, so the caller owns it.
  return new qOrvexSegmentEditorEraseEffect();
}

#include "moc_qOrvexSegmentEditorEraseEffect.cpp"
