# Draws the patient and study icons of the subject hierarchy's DICOM items into Icons/.
# Run with the system Python (PySide2): /usr/bin/python3 drawIcons.py
import os

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
from PySide2.QtCore import QPointF, QRectF, Qt
from PySide2.QtGui import QBrush, QColor, QGuiApplication, QImage, QPainter, QPainterPath, QPen

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Icons")
outline = QColor("#2d3640")


def canvas():
    image = QImage(32, 32, QImage.Format_ARGB32)
    image.fill(Qt.transparent)
    painter = QPainter(image)
    painter.setRenderHint(QPainter.Antialiasing)
    return image, painter


def person(painter, dx, dy, scale, fill):
    """A head over rounded shoulders, in a 32 x 32 box moved by (dx, dy) and scaled."""
    painter.save()
    painter.translate(dx, dy)
    painter.scale(scale, scale)
    painter.setPen(QPen(outline, 1.4))
    painter.setBrush(QBrush(QColor(fill)))
    shoulders = QPainterPath(QPointF(4, 30))
    shoulders.cubicTo(4, 19, 28, 19, 28, 30)
    shoulders.closeSubpath()
    painter.drawPath(shoulders)
    painter.drawEllipse(QPointF(16, 10.5), 6.5, 6.5)
    painter.restore()


def patient():
    image, p = canvas()
    person(p, 0, 0, 1.0, "#6fa3d8")
    p.end()
    image.save(os.path.join(here, "Patient.png"))


def study():
    image, p = canvas()
    # A card holding the study, with a small person in its corner and lines of its description.
    p.setPen(QPen(outline, 1.4))
    p.setBrush(QBrush(QColor("#f3e6b8")))
    p.drawRoundedRect(QRectF(3, 4, 26, 24), 2.5, 2.5)
    p.setBrush(QBrush(QColor("#d9a441")))
    p.drawRect(QRectF(3, 4, 26, 5))
    person(p, 5, 11, 0.45, "#6fa3d8")
    p.setPen(QPen(QColor("#7a6a3a"), 1.6))
    for y in (14, 19, 24):
        p.drawLine(QPointF(20, y), QPointF(26, y))
    p.end()
    image.save(os.path.join(here, "Study.png"))


if __name__ == "__main__":
    app = QGuiApplication([])
    patient()
    study()
