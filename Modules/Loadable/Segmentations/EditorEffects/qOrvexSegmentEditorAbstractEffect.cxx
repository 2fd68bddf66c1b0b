/*
 * Gives editor effects their shared base: on/off state, a frame of option widgets, parameters kept
 * as text attributes on a node, access to the editor's images, and a question before a hidden
 * segment is edited. The base never calls the editor directly; requests to switch effect, refresh
 * an image or save an undo state leave as signals of the private object, which setCallbackSlots()
 * must first connect to a receiver. The images handed over by setVolumes() are mostly read through
 * requestVolume(), which returns one only if the receiver reports success. Parameter reads and
 * writes need the node from setParameterSetNode(); without it, reads return empty or zero values
 * and writes log an error. The event hooks do nothing by default, except that leaving
 * view-transform mode asks for another effect selection.
 */
#include "qOrvexSegmentEditorAbstractEffect.h"
#include "qOrvexSegmentEditorAbstractEffect_p.h"

#include "qOrvexApplication.h"

#include "ctkMessageBox.h"

#include "vtkKivoAbstractViewNode.h"
#include "vtkKivoInteractionNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSegmentEditorNode.h"
#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkOrientedImageData.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"

#include <QDebug>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QSettings>

namespace
{
// One key serves both the message box, which stores a remembered answer under it, and the direct
// settings read in confirmCurrentSegmentVisible(). The two have to stay the same for that method
// to tell a remembered answer from a fresh one.
const char* const ConfirmEditHiddenSegmentKey = "Segmentations/ConfirmEditHiddenSegment";
} // namespace

//-----------------------------------------------------------------------------
// qOrvexSegmentEditorAbstractEffectPrivate

//-----------------------------------------------------------------------------
qOrvexSegmentEditorAbstractEffectPrivate::qOrvexSegmentEditorAbstractEffectPrivate(
  qOrvexSegmentEditorAbstractEffect& object)
  : q_ptr(&object)
  , SavedCursor(Qt::ArrowCursor)
{
  // The frame starts without a parent, so this object has to delete it unless something else does
  // so first. That is why later methods test the pointer before they use it.
  this->OptionsFrame = new QFrame();
  this->OptionsFrame->setFrameShape(QFrame::NoFrame);
  this->OptionsFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
  // Hidden until activate() shows it. A visible widget without a parent would open as a window of
  // its own.
  this->OptionsFrame->setVisible(false);
  // Passing the frame installs the layout on it and makes the frame its owner, so the layout
  // pointer is good only as long as the frame exists.
  this->OptionsLayout = new QFormLayout(this->OptionsFrame);
  this->OptionsLayout->setContentsMargins(4, 4, 4, 4);
  this->OptionsLayout->setSpacing(4);
}

//-----------------------------------------------------------------------------
qOrvexSegmentEditorAbstractEffectPrivate::~qOrvexSegmentEditorAbstractEffectPrivate()
{
  // Takes the layout and the option widgets added to the frame along with it. If the pointer is
  // already null, the delete does nothing.
  delete this->OptionsFrame.data();
}

//-----------------------------------------------------------------------------
vtkOrientedImageData* qOrvexSegmentEditorAbstractEffectPrivate::requestVolume(
  vtkOrientedImageData* image)
{
  // The editor answers synchronously (same thread), so the flag is set when emit returns.
  bool success = false;
  // The flag goes out by reference and starts as false, so with no receiver connected, or one that
  // leaves it alone, the caller gets null rather than an image that was not refreshed.
  emit this->updateVolumeSignal(image, success);
  return success ? image : nullptr;
}

//-----------------------------------------------------------------------------
// qOrvexSegmentEditorAbstractEffect

//-----------------------------------------------------------------------------
qOrvexSegmentEditorAbstractEffect::qOrvexSegmentEditorAbstractEffect(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSegmentEditorAbstractEffectPrivate(*this))
{
}

//-----------------------------------------------------------------------------
qOrvexSegmentEditorAbstractEffect::~qOrvexSegmentEditorAbstractEffect()
{
  // The options frame goes first, while the effect is still whole.
  this->d_ptr.reset();
}

//-----------------------------------------------------------------------------
QIcon qOrvexSegmentEditorAbstractEffect::icon()
{
  return QIcon();
}

//-----------------------------------------------------------------------------
QString qOrvexSegmentEditorAbstractEffect::helpText() const
{
  return QString();
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::activate()
{
  // Shows the options and marks the effect active before refreshing the GUI, so
  // updateGUIFromKivo() already sees active() return true.
  Q_D(qOrvexSegmentEditorAbstractEffect);
  if (d->OptionsFrame)
  {
    d->OptionsFrame->setVisible(true);
  }
  this->m_Active = true;
  this->updateGUIFromKivo();
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::deactivate()
{
  // Undoes what activate() did to the frame and the flag. Option widgets and parameters stay as
  // they are, so the effect can be activated again without rebuilding them.
  Q_D(qOrvexSegmentEditorAbstractEffect);
  if (d->OptionsFrame)
  {
    d->OptionsFrame->setVisible(false);
  }
  this->m_Active = false;
}

//-----------------------------------------------------------------------------
bool qOrvexSegmentEditorAbstractEffect::active()
{
  return this->m_Active;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setupOptionsFrame() {}

//-----------------------------------------------------------------------------
bool qOrvexSegmentEditorAbstractEffect::processInteractionEvents(vtkRenderWindowInteractor*,
                                                                 unsigned long, qKivoWidget*)
{
  // False means the event was not used, so whoever forwards it may pass it on to the view's own
  // observers. An override that returns true keeps the event for the effect.
  return false;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::processViewNodeEvents(vtkKivoAbstractViewNode*,
                                                              unsigned long, qKivoWidget*)
{
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::referenceGeometryChanged() {}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::sourceVolumeNodeChanged() {}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::masterVolumeNodeChanged() {}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::layoutChanged() {}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::interactionNodeModified(
  vtkKivoInteractionNode* interactionNode)
{
  // The editor switches to view-transform when it activates an effect; any other mode means
  // the user went on to something else.
  if (interactionNode &&
      interactionNode->GetCurrentInteractionMode() != vtkKivoInteractionNode::ViewTransform)
  {
    // Goes through the signal rather than calling deactivate() here, so the receiver of the
    // request decides how the change of effect is carried out. A null interaction node is ignored.
    this->selectEffect(QString());
  }
}

//-----------------------------------------------------------------------------
QString qOrvexSegmentEditorAbstractEffect::name() const
{
  // An empty name is reported but still returned. It matters because the name is the prefix of the
  // effect's attributes: with an empty one, parameter "Size" would be stored as ".Size".
  if (this->m_Name.isEmpty())
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Empty effect name!";
  }
  return this->m_Name;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setName(QString)
{
  // Leaves the name unchanged. Parameters are stored under the name, so changing it later would
  // cut the effect off from the values it has already written.
  qCritical().noquote().nospace() << Q_FUNC_INFO
                                  << ": Cannot set effect name by method, only in constructor!";
}

//-----------------------------------------------------------------------------
QString qOrvexSegmentEditorAbstractEffect::title() const
{
  // Falls back from title to name, so an effect without a title of its own still has something to
  // show. It reads the name member directly, so when both are empty it logs just the warning below
  // and not the error from name().
  if (!this->m_Title.isEmpty())
  {
    return this->m_Title;
  }
  if (!this->m_Name.isEmpty())
  {
    return this->m_Name;
  }
  qWarning().noquote().nospace() << Q_FUNC_INFO << ": Empty effect title!";
  return QString();
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setTitle(QString title)
{
  this->m_Title = title;
}

//-----------------------------------------------------------------------------
bool qOrvexSegmentEditorAbstractEffect::perSegment() const
{
  return this->m_PerSegment;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setPerSegment(bool)
{
  // Like setName(), this logs an error and ignores the value passed in.
  qCritical().noquote().nospace()
    << Q_FUNC_INFO << ": Cannot set per-segment flag by method, only in constructor!";
}

//-----------------------------------------------------------------------------
bool qOrvexSegmentEditorAbstractEffect::requireSegments() const
{
  return this->m_RequireSegments;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setRequireSegments(bool requireSegments)
{
  this->m_RequireSegments = requireSegments;
}

//-----------------------------------------------------------------------------
bool qOrvexSegmentEditorAbstractEffect::showEffectCursorInSliceView() const
{
  return this->m_ShowEffectCursorInSliceView;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setShowEffectCursorInSliceView(bool show)
{
  this->m_ShowEffectCursorInSliceView = show;
}

//-----------------------------------------------------------------------------
bool qOrvexSegmentEditorAbstractEffect::showEffectCursorInThreeDView() const
{
  return this->m_ShowEffectCursorInThreeDView;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setShowEffectCursorInThreeDView(bool show)
{
  this->m_ShowEffectCursorInThreeDView = show;
}

//-----------------------------------------------------------------------------
vtkKivoSegmentEditorNode* qOrvexSegmentEditorAbstractEffect::parameterSetNode()
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  return d->ParameterSetNode;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setParameterSetNode(vtkKivoSegmentEditorNode* node)
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  // Null is accepted: scene() then returns null, the parameter getters return empty or zero
  // values, and setters log an error. Changing the node sends no signal and does not refresh the
  // GUI from here.
  d->ParameterSetNode = node;
}

//-----------------------------------------------------------------------------
vtkKivoScene* qOrvexSegmentEditorAbstractEffect::scene()
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  // The scene is looked up through the node on each call, so it follows a change of parameter set
  // node and is null while there is none.
  return d->ParameterSetNode ? d->ParameterSetNode->GetScene() : nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setVolumes(vtkOrientedImageData* sourceVolume,
                                                   vtkOrientedImageData* modifier,
                                                   vtkOrientedImageData* mask,
                                                   vtkOrientedImageData* selectedSegment,
                                                   vtkOrientedImageData* referenceGeometry)
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  // Only the pointers are stored here; no content is requested. The accessors below ask for an
  // update when an image is needed, so an image nobody reads costs no refresh.
  d->SourceVolumeImageData = sourceVolume;
  d->ModifierLabelmap = modifier;
  d->MaskLabelmap = mask;
  d->SelectedSegmentLabelmap = selectedSegment;
  d->ReferenceGeometryImage = referenceGeometry;
}

//-----------------------------------------------------------------------------
vtkOrientedImageData* qOrvexSegmentEditorAbstractEffect::modifierLabelmap()
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  // Returns the image as it stands, without a signal, so what an effect has already drawn into it
  // is not disturbed by the call. defaultModifierLabelmap() returns the same image but first asks
  // the receiver to update it.
  return d->ModifierLabelmap;
}

//-----------------------------------------------------------------------------
vtkOrientedImageData* qOrvexSegmentEditorAbstractEffect::defaultModifierLabelmap()
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  // Call this before drawing rather than after, since the receiver may rewrite the image while it
  // answers. The result is null if the receiver does not report success, so callers have to test
  // it.
  return d->requestVolume(d->ModifierLabelmap);
}

//-----------------------------------------------------------------------------
vtkOrientedImageData* qOrvexSegmentEditorAbstractEffect::maskLabelmap()
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  // Each call sends a new request, so code that needs the image several times in one operation
  // does better to keep the pointer. The same goes for the other accessors that use
  // requestVolume().
  return d->requestVolume(d->MaskLabelmap);
}

//-----------------------------------------------------------------------------
vtkOrientedImageData* qOrvexSegmentEditorAbstractEffect::selectedSegmentLabelmap()
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  return d->requestVolume(d->SelectedSegmentLabelmap);
}

//-----------------------------------------------------------------------------
vtkOrientedImageData* qOrvexSegmentEditorAbstractEffect::referenceGeometryImage()
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  return d->requestVolume(d->ReferenceGeometryImage);
}

//-----------------------------------------------------------------------------
vtkOrientedImageData* qOrvexSegmentEditorAbstractEffect::sourceVolumeImageData()
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  return d->requestVolume(d->SourceVolumeImageData);
}

//-----------------------------------------------------------------------------
vtkOrientedImageData* qOrvexSegmentEditorAbstractEffect::masterVolumeImageData()
{
  // Warns on every call and then forwards, so older callers get the same image, or the same null,
  // as from sourceVolumeImageData().
  qWarning().noquote() << "qOrvexSegmentEditorAbstractEffect::masterVolumeImageData() method is "
                          "deprecated, use sourceVolumeImageData method instead";
  return this->sourceVolumeImageData();
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setCallbackSlots(QObject* receiver,
                                                         const char* selectEffectSlot,
                                                         const char* updateVolumeSlot,
                                                         const char* saveStateForUndoSlot)
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  // These connections are made by text, so a slot whose signature does not fit is found only at
  // run time, not by the compiler. The slot strings must come from the SLOT() macro and accept the
  // arguments listed here. Calling this twice with the same receiver connects twice, and each
  // request would then be handled twice.
  QObject::connect(d, SIGNAL(selectEffectSignal(QString)), receiver, selectEffectSlot);
  QObject::connect(d, SIGNAL(updateVolumeSignal(void*, bool&)), receiver, updateVolumeSlot);
  QObject::connect(d, SIGNAL(saveStateForUndoSignal()), receiver, saveStateForUndoSlot);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::selectEffect(QString effectName)
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  // With a directly connected receiver the slot runs before emit returns, so the effect may
  // already have been deactivated when this call ends. Code after it should not assume the effect
  // is still active.
  emit d->selectEffectSignal(effectName);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::saveStateForUndo()
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  // Has to be called before the segment is changed, because the receiver can only save the state
  // it finds at that moment.
  emit d->saveStateForUndoSignal();
}

//-----------------------------------------------------------------------------
QString qOrvexSegmentEditorAbstractEffect::parameter(QString name)
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  // No node gives an empty string without a message, while a parameter missing from an existing
  // node is logged as an error at the end.
  if (!d->ParameterSetNode)
  {
    return QString();
  }
  // An attribute of this effect, even an empty one, shadows the common parameter.
  const QByteArray effectAttribute = QString("%1.%2").arg(this->name(), name).toUtf8();
  // Looks for the effect's own attribute first, then the common one. For effect "Paint" and
  // parameter "Size" that means "Paint.Size", then "Size". The test is for a null pointer, not for
  // empty text.
  if (const char* value = d->ParameterSetNode->GetAttribute(effectAttribute.constData()))
  {
    return QString::fromUtf8(value);
  }
  if (const char* value = d->ParameterSetNode->GetAttribute(name.toUtf8().constData()))
  {
    return QString::fromUtf8(value);
  }
  qCritical().noquote().nospace() << Q_FUNC_INFO << ": Parameter named " << name
                                  << " cannot be found for effect " << this->name();
  return QString();
}

//-----------------------------------------------------------------------------
int qOrvexSegmentEditorAbstractEffect::integerParameter(QString name)
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  // Checked here although parameter() checks too: its empty string would fail the conversion below
  // and log an error, whereas a missing node is meant to give a quiet zero.
  if (!d->ParameterSetNode)
  {
    return 0;
  }
  bool ok = false;
  // Base 10 is fixed, so "010" reads as 10 and "0x10" is rejected. Text with a fraction such as
  // "2.5" is rejected as well and gives 0, not 2.
  const int value = this->parameter(name).toInt(&ok, 10);
  if (!ok)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Parameter named " << name << " cannot be converted to integer!";
    return 0;
  }
  return value;
}

//-----------------------------------------------------------------------------
double qOrvexSegmentEditorAbstractEffect::doubleParameter(QString name)
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  // As in integerParameter(), a missing node returns zero without the conversion error. Zero is
  // also the result for unreadable text, so a caller cannot tell it from a stored 0 by the value
  // alone.
  if (!d->ParameterSetNode)
  {
    return 0.0;
  }
  bool ok = false;
  const double value = this->parameter(name).toDouble(&ok);
  if (!ok)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Parameter named " << name
                                    << " cannot be converted to floating point number!";
    return 0.0;
  }
  return value;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setParameter(QString name, QString value)
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  // Tested before the attribute name is built, so the error is logged once and
  // setCommonParameter() is not reached without a node.
  if (!d->ParameterSetNode)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Invalid segment editor parameter set node set to effect "
      << this->name();
    return;
  }
  // An effect's own parameter is just a common one with the effect name and a dot in front, so
  // comparison, writing and notification all happen in one place.
  this->setCommonParameter(QString("%1.%2").arg(this->name(), name), value);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setParameter(QString name, int value)
{
  this->setParameter(name, QString::number(value));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setParameter(QString name, double value)
{
  // Six significant digits are kept: 0.12345678 is stored as "0.123457" and 1234567.0 as
  // "1.23457e+06". Whole values have no decimal point, so 3.0 becomes "3" and can also be read by
  // integerParameter().
  this->setParameter(name, QString::number(value, 'g', 6));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setCommonParameter(QString name, QString value)
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  vtkKivoSegmentEditorNode* node = d->ParameterSetNode;
  if (!node)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Invalid segment editor parameter set node set to effect "
      << this->name();
    return;
  }
  const QByteArray attributeName = name.toUtf8();
  const char* oldValue = node->GetAttribute(attributeName.constData());
  // A missing attribute and an empty value count as equal here, so clearing a parameter that was
  // never set neither creates an attribute nor sends an event.
  if (!oldValue && value.isEmpty())
  {
    return;
  }
  // Writing the same text again sends no event. Without this, a GUI that is refreshed by the event
  // and writes its value back could set off the event again and again. The comparison is on text,
  // so "1" and "1.0" count as different.
  if (oldValue && QString::fromUtf8(oldValue) == value)
  {
    return;
  }
  // Observers learn of parameter changes from the one event below, not from a general
  // modified event for every write.
  const int wasDisabled = node->GetDisableModifiedEvent();
  // The previous setting is kept and put back after the write, rather than reset to 0, so a caller
  // that has already switched modified events off around several writes keeps them off.
  node->SetDisableModifiedEvent(1);
  node->SetAttribute(attributeName.constData(), value.toUtf8().constData());
  node->SetDisableModifiedEvent(wasDisabled);
  // Sent after the attribute is written, so an observer that reads the parameter in response gets
  // the new value.
  node->InvokeCustomModifiedEvent(vtkKivoSegmentEditorNode::EffectParameterModified);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setCommonParameter(QString name, int value)
{
  this->setCommonParameter(name, QString::number(value));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setCommonParameter(QString name, double value)
{
  this->setCommonParameter(name, QString::number(value, 'g', 6));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setParameterDefault(QString name, QString value)
{
  // Only the effect's own attribute is checked. If "Size" exists as a common parameter but
  // "Paint.Size" does not, the default is still written to "Paint.Size" and from then on shadows
  // the common value for this effect.
  if (!this->parameterDefined(name))
  {
    this->setParameter(name, value);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setParameterDefault(QString name, int value)
{
  if (!this->parameterDefined(name))
  {
    // The default is written as text through the int overload, so it notifies observers just as a
    // change by the user would.
    this->setParameter(name, value);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setParameterDefault(QString name, double value)
{
  if (!this->parameterDefined(name))
  {
    this->setParameter(name, value);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setCommonParameterDefault(QString name, QString value)
{
  // The name is used without an effect prefix, so effects sharing a common parameter also share
  // its default: the first one to set it wins, and later calls leave the value alone.
  if (!this->commonParameterDefined(name))
  {
    this->setCommonParameter(name, value);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setCommonParameterDefault(QString name, int value)
{
  if (!this->commonParameterDefined(name))
  {
    this->setCommonParameter(name, value);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::setCommonParameterDefault(QString name, double value)
{
  if (!this->commonParameterDefined(name))
  {
    this->setCommonParameter(name, value);
  }
}

//-----------------------------------------------------------------------------
bool qOrvexSegmentEditorAbstractEffect::parameterDefined(QString name)
{
  // Uses the same "name.parameter" form as setParameter(), and the two have to match, or defaults
  // would overwrite values already set.
  return this->commonParameterDefined(QString("%1.%2").arg(this->name(), name));
}

//-----------------------------------------------------------------------------
bool qOrvexSegmentEditorAbstractEffect::commonParameterDefined(QString name)
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  if (!d->ParameterSetNode)
  {
    return false;
  }
  const char* value = d->ParameterSetNode->GetAttribute(name.toUtf8().constData());
  // An empty value counts as not defined, so the default setters replace it, although parameter()
  // would return it as a found value.
  return value && *value;
}

//-----------------------------------------------------------------------------
QFrame* qOrvexSegmentEditorAbstractEffect::optionsFrame()
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  return d->OptionsFrame;
}

//-----------------------------------------------------------------------------
QFormLayout* qOrvexSegmentEditorAbstractEffect::optionsLayout()
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  // The frame owns the layout and destroys it with itself, so the layout pointer is handed out
  // only while the frame still exists.
  return d->OptionsFrame ? d->OptionsLayout : nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::addOptionsWidget(QWidget* newOptionsWidget)
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  // On this early return the widget is not taken over and still belongs to the caller. Otherwise
  // the frame becomes its parent and deletes it.
  if (!newOptionsWidget || !d->OptionsFrame)
  {
    return;
  }
  newOptionsWidget->setParent(d->OptionsFrame);
  newOptionsWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
  d->OptionsLayout->addRow(newOptionsWidget);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::addOptionsWidget(QLayout* newOptionsWidget)
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  if (!newOptionsWidget || !d->OptionsFrame)
  {
    return;
  }
  // The form layout takes ownership of the nested layout and places its widgets under the frame,
  // so no explicit setParent() is needed as it is for a single widget.
  d->OptionsLayout->addRow(newOptionsWidget);
}

//-----------------------------------------------------------------------------
QWidget* qOrvexSegmentEditorAbstractEffect::addLabeledOptionsWidget(QString label,
                                                                    QWidget* newOptionsWidget)
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  // Tested before the label is created, so nothing is left without an owner when the row cannot be
  // added. Callers have to be ready for a null label.
  if (!newOptionsWidget || !d->OptionsFrame)
  {
    return nullptr;
  }
  QLabel* labelWidget = new QLabel(label);
  newOptionsWidget->setParent(d->OptionsFrame);
  newOptionsWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
  d->OptionsLayout->addRow(labelWidget, newOptionsWidget);
  // The label is returned so that the effect can hide, disable or rename it together with its
  // control. It belongs to the frame, so the caller must not keep it beyond the frame's lifetime.
  return labelWidget;
}

//-----------------------------------------------------------------------------
QWidget* qOrvexSegmentEditorAbstractEffect::addLabeledOptionsWidget(QString label,
                                                                    QLayout* newOptionsWidget)
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  if (!newOptionsWidget || !d->OptionsFrame)
  {
    return nullptr;
  }
  QLabel* labelWidget = new QLabel(label);
  // A row of controls keeps its label centred beside it; taller layouts put it at the top.
  if (!qobject_cast<QHBoxLayout*>(newOptionsWidget))
  {
    labelWidget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  d->OptionsLayout->addRow(labelWidget, newOptionsWidget);
  return labelWidget;
}

//-----------------------------------------------------------------------------
int qOrvexSegmentEditorAbstractEffect::confirmCurrentSegmentVisible()
{
  // Decides whether an edit may go ahead on the selected segment. It asks only if the segment is
  // hidden in all segmentation display nodes and the user has not already agreed to edit it
  // hidden. NotConfirmed means the caller should leave the segment alone; the other two results
  // both allow the edit and differ in whether a question had to be answered.
  Q_D(qOrvexSegmentEditorAbstractEffect);
  vtkKivoSegmentEditorNode* parameterSetNode = d->ParameterSetNode;
  vtkKivoSegmentationNode* segmentationNode =
    parameterSetNode ? parameterSetNode->GetSegmentationNode() : nullptr;
  const char* segmentID = parameterSetNode ? parameterSetNode->GetSelectedSegmentID() : nullptr;
  // With nothing selected there is nothing hidden to ask about, so the check passes. The caller
  // still has to deal with the missing selection itself.
  if (!segmentationNode || !segmentID || !*segmentID)
  {
    return ConfirmedWithoutDialog;
  }
  vtkSegmentation* segmentation = segmentationNode->GetSegmentation();
  vtkSegment* segment = segmentation ? segmentation->GetSegment(segmentID) : nullptr;
  // The segment itself is compared, not its ID, so the same ID in another segmentation is asked
  // about anew. The null test matters: a segment that was not found would otherwise match an empty
  // remembered pointer and pass as confirmed.
  if (segment && segment == this->m_ConfirmedHiddenSegment.GetPointer())
  {
    return ConfirmedWithoutDialog;
  }
  for (int i = 0; i < segmentationNode->GetNumberOfDisplayNodes(); ++i)
  {
    auto* displayNode =
      vtkKivoSegmentationDisplayNode::SafeDownCast(segmentationNode->GetNthDisplayNode(i));
    // Both the display node and the segment within it have to be visible. One such display node is
    // enough, even if the others hide the segment.
    if (displayNode && displayNode->GetVisibility() && displayNode->GetSegmentVisibility(segmentID))
    {
      return ConfirmedWithoutDialog;
    }
  }

  qOrvexApplication* application = qOrvexApplication::application();
  ctkMessageBox* confirmationBox =
    new ctkMessageBox(application ? application->mainWindow() : nullptr);
  // With this attribute, exec() deletes the box when it finishes, so the pointer must not be used
  // after that call.
  confirmationBox->setAttribute(Qt::WA_DeleteOnClose);
  confirmationBox->setWindowTitle(tr("Operate on invisible segment?"));
  confirmationBox->setText(
    tr("The currently selected segment is hidden. Would you like to make it visible?"));
  confirmationBox->addButton(QMessageBox::Yes);
  confirmationBox->addButton(QMessageBox::No);
  confirmationBox->addButton(QMessageBox::Cancel);
  confirmationBox->setDontShowAgainVisible(true);
  confirmationBox->setDontShowAgainSettingsKey(ConfirmEditHiddenSegmentKey);
  // Only Yes and No can be remembered. A remembered Cancel would refuse every later edit of a
  // hidden segment without showing why.
  confirmationBox->addDontShowAgainButtonRole(QMessageBox::YesRole);
  confirmationBox->addDontShowAgainButtonRole(QMessageBox::NoRole);
  confirmationBox->setIcon(QMessageBox::Question);

  // A remembered answer (the box's button code) makes the box answer without showing.
  const int savedAnswer = QSettings().value(ConfirmEditHiddenSegmentKey, -1).toInt();
  // The setting has to be read before this call, because the box may store the new answer under
  // the same key while it runs. Read afterwards, a first answer with the box ticked would look
  // like one remembered from earlier.
  const int answer = confirmationBox->exec();
  if (answer == QMessageBox::Yes)
  {
    auto* displayNode =
      vtkKivoSegmentationDisplayNode::SafeDownCast(segmentationNode->GetDisplayNode());
    if (displayNode)
    {
      // Both flags are set because the visibility test above requires both; with only the
      // segment's flag set, a hidden display node would bring the question back on the next call.
      displayNode->SetVisibility(true);
      displayNode->SetSegmentVisibility(segmentID, true);
    }
  }
  else if (answer == QMessageBox::Cancel)
  {
    return NotConfirmed;
  }
  else
  {
    // The answer was No: the segment stays hidden and the edit goes on. Remembering it stops the
    // question from coming back at each stroke. Only one segment is held, so answering No for
    // segment B after A means that A, if still hidden, is asked about again.
    this->m_ConfirmedHiddenSegment = segment;
  }
  // With no stored answer the setting reads -1, so the user really answered and the result is
  // ConfirmedWithDialog. With a stored code the box answered by itself and the caller can carry on
  // as if no dialog had interrupted the user's action.
  return savedAnswer == -1 ? ConfirmedWithDialog : ConfirmedWithoutDialog;
}

//-----------------------------------------------------------------------------
bool qOrvexSegmentEditorAbstractEffect::segmentationDisplayableInView(
  vtkKivoAbstractViewNode* viewNode)
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  // A missing view is a caller's mistake and is logged, while a missing segmentation is an
  // ordinary state and quietly gives false.
  if (!viewNode)
  {
    qWarning().noquote().nospace() << Q_FUNC_INFO << ": failed. Invalid viewNode.";
    return false;
  }
  vtkKivoSegmentationNode* segmentationNode =
    d->ParameterSetNode ? d->ParameterSetNode->GetSegmentationNode() : nullptr;
  if (!segmentationNode)
  {
    return false;
  }
  for (int i = 0; i < segmentationNode->GetNumberOfDisplayNodes(); ++i)
  {
    vtkKivoDisplayNode* displayNode = segmentationNode->GetNthDisplayNode(i);
    // One display node that can appear in the view is enough. With no display nodes at all the
    // loop does not run and the answer is false.
    if (displayNode && displayNode->IsDisplayableInView(viewNode->GetID()))
    {
      return true;
    }
  }
  return false;
}

#include "moc_qOrvexSegmentEditorAbstractEffect.cpp"
#include "moc_qOrvexSegmentEditorAbstractEffect_p.cpp"
