# Draws the Volumes module's icons: the subject-hierarchy icons of this folder's Resources/Icons
# and the window/level preset icons of the module's Resources/Icons/VolumeDisplayPresets.
# Run with the system Python (PySide2): /usr/bin/python3 drawIcons.py
import os
import sys

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
from PySide2.QtCore import QPointF, QRectF, Qt
from PySide2.QtGui import (QBrush, QColor, QGuiApplication, QImage, QLinearGradient, QPainter,
                           QPainterPath, QPen, QPolygonF)

here = os.path.dirname(os.path.abspath(__file__))
treeIcons = os.path.join(here, "Icons")
presetIcons = os.path.join(here, "..", "..", "Resources", "Icons", "VolumeDisplayPresets")


def canvas(size):
    image = QImage(size, size, QImage.Format_ARGB32)
    image.fill(Qt.transparent)
    painter = QPainter(image)
    painter.setRenderHint(QPainter.Antialiasing)
    painter.scale(size / 32.0, size / 32.0)
    return image, painter


def slab(painter, dy, fill, outline="#3c4650"):
    """One slanted slice of a stack, drawn in 32 x 32 units."""
    painter.setPen(QPen(QColor(outline), 1.2))
    painter.setBrush(QBrush(QColor(fill)))
    painter.drawPolygon(QPolygonF([QPointF(9, 6 + dy), QPointF(29, 6 + dy), QPointF(23, 16 + dy),
                                   QPointF(3, 16 + dy)]))


def save(image, painter, folder, name):
    painter.end()
    image.save(os.path.join(folder, name))


def volume():
    image, p = canvas(32)
    for dy, fill in ((10, "#8a98a6"), (5, "#aeb9c4"), (0, "#d7dee5")):
        slab(p, dy, fill)
    save(image, p, treeIcons, "Volume.png")


def eye(painter, open_):
    painter.setPen(QPen(QColor("#2d3640"), 2.0))
    path = QPainterPath(QPointF(3, 16))
    path.quadTo(16, 4 if open_ else 22, 29, 16)
    if open_:
        path.quadTo(16, 28, 3, 16)
        painter.setBrush(QBrush(QColor("#ffffff")))
        painter.drawPath(path)
        painter.setBrush(QBrush(QColor("#3f7fbf")))
        painter.drawEllipse(QPointF(16, 16), 5, 5)
        painter.setBrush(QBrush(QColor("#1b2228")))
        painter.drawEllipse(QPointF(16, 16), 2.2, 2.2)
    else:
        painter.setBrush(Qt.NoBrush)
        painter.drawPath(path)
        for x in (9, 16, 23):
            painter.drawLine(QPointF(x, 19.5), QPointF(x - 1 if x < 16 else x + 1 if x > 16 else x, 24))


def volumeVisibility(open_, name):
    image, p = canvas(32)
    # The small slice behind the eye says "volume"
    p.setPen(QPen(QColor("#5b6875"), 1.0))
    p.setBrush(QBrush(QColor("#c9d2db" if open_ else "#e4e8ec")))
    p.drawPolygon(QPolygonF([QPointF(18, 21), QPointF(31, 21), QPointF(27, 31), QPointF(14, 31)]))
    eye(p, open_)
    save(image, p, treeIcons, name)


def labelmap():
    image, p = canvas(32)
    slab(p, 5, "#9aa6b2")
    p.setPen(QPen(QColor("#3c4650"), 1.2))
    p.setBrush(QBrush(QColor("#eef1f4")))
    outline = QPolygonF([QPointF(9, 6), QPointF(29, 6), QPointF(23, 16), QPointF(3, 16)])
    p.drawPolygon(outline)
    p.setPen(Qt.NoPen)
    for centre, radius, colour in (((11, 11), 4.2, "#d9473b"), ((19, 9.5), 3.6, "#3aa655"),
                                   ((17, 13.5), 2.8, "#e6b422")):
        p.setBrush(QBrush(QColor(colour)))
        p.drawEllipse(QPointF(*centre), radius * 1.25, radius * 0.8)
    save(image, p, treeIcons, "Labelmap.png")


def diffusionTensorVolume():
    image, p = canvas(32)
    for dy, fill in ((10, "#8a98a6"), (5, "#aeb9c4"), (0, "#d7dee5")):
        slab(p, dy, fill)
    # Tensor glyphs: ellipsoids coloured by direction
    p.setPen(QPen(QColor("#20262c"), 0.6))
    for (x, y), angle, colour in (((11, 10.5), -20, "#d23c3c"), ((17, 9), 60, "#3c6ed2"),
                                  ((22, 11), 10, "#3cb45a"), ((15, 13), -50, "#d2a03c")):
        p.save()
        p.translate(x, y)
        p.rotate(angle)
        p.setBrush(QBrush(QColor(colour)))
        p.drawEllipse(QPointF(0, 0), 3.2, 1.4)
        p.restore()
    save(image, p, treeIcons, "DiffusionTensorVolume.png")


def preset(name, body):
    """A 64 x 64 preset button: a round dark field holding the section the preset is for, and
    below it a grey ramp with the window marked."""
    image = QImage(64, 64, QImage.Format_ARGB32)
    image.fill(Qt.transparent)
    p = QPainter(image)
    p.setRenderHint(QPainter.Antialiasing)
    p.setPen(QPen(QColor("#2a3138"), 1.5))
    p.setBrush(QBrush(QColor("#101418")))
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 8, 8)
    p.save()
    body(p)
    p.restore()
    save(image, p, presetIcons, name)


def abdomen(p):
    p.setPen(QPen(QColor("#c8c8c8"), 2))
    p.setBrush(QBrush(QColor("#7d7d7d")))
    p.drawEllipse(QRectF(8, 12, 48, 38))
    p.setPen(Qt.NoPen)
    p.setBrush(QBrush(QColor("#a6a6a6")))
    p.drawEllipse(QRectF(14, 20, 16, 14))  # liver
    p.setBrush(QBrush(QColor("#5c5c5c")))
    p.drawEllipse(QRectF(36, 22, 12, 9))  # bowel
    p.setBrush(QBrush(QColor("#f0f0f0")))
    p.drawEllipse(QRectF(28, 38, 8, 8))  # spine


def bone(p):
    p.setPen(Qt.NoPen)
    p.setBrush(QBrush(QColor("#3a3a3a")))
    p.drawEllipse(QRectF(8, 10, 48, 44))
    # A long bone: shaft with two knobs, bright
    p.translate(32, 32)
    p.rotate(-40)
    p.setBrush(QBrush(QColor("#f4f1e8")))
    p.drawRoundedRect(QRectF(-16, -3.5, 32, 7), 3, 3)
    for x in (-17, 17):
        p.drawEllipse(QPointF(x, -3), 5, 5)
        p.drawEllipse(QPointF(x, 3), 5, 5)


def brain(p):
    p.setPen(QPen(QColor("#f2f2f2"), 4))
    p.setBrush(QBrush(QColor("#8c8c8c")))
    p.drawEllipse(QRectF(10, 8, 44, 48))
    p.setPen(QPen(QColor("#6a6a6a"), 1.6))
    p.setBrush(Qt.NoBrush)
    for y in (20, 30, 40):
        path = QPainterPath(QPointF(16, y))
        path.cubicTo(22, y - 5, 26, y + 5, 32, y)
        path.cubicTo(38, y - 5, 42, y + 5, 48, y)
        p.drawPath(path)
    p.drawLine(QPointF(32, 12), QPointF(32, 52))


def lung(p):
    p.setPen(QPen(QColor("#bdbdbd"), 2))
    p.setBrush(QBrush(QColor("#8a8a8a")))
    p.drawEllipse(QRectF(6, 12, 52, 40))
    p.setPen(QPen(QColor("#5a5a5a"), 1))
    p.setBrush(QBrush(QColor("#1c1c1c")))
    p.drawEllipse(QRectF(11, 17, 18, 28))
    p.drawEllipse(QRectF(35, 17, 18, 28))
    p.setPen(QPen(QColor("#7a7a7a"), 1))
    for x0 in (20, 44):
        for dx, dy in ((-4, 6), (3, 8), (-2, -6)):
            p.drawLine(QPointF(x0, 31), QPointF(x0 + dx, 31 + dy))


def air(p):
    gradient = QLinearGradient(0, 10, 0, 54)
    gradient.setColorAt(0.0, QColor("#000000"))
    gradient.setColorAt(1.0, QColor("#2b2b2b"))
    p.setPen(Qt.NoPen)
    p.setBrush(QBrush(gradient))
    p.drawRoundedRect(QRectF(8, 8, 48, 48), 6, 6)
    # Bubbles of air in the dark, the body's edge below
    p.setPen(QPen(QColor("#d0d0d0"), 1.4))
    p.setBrush(Qt.NoBrush)
    for centre, radius in (((22, 22), 6), ((38, 18), 4), ((40, 32), 7), ((24, 38), 3)):
        p.drawEllipse(QPointF(*centre), radius, radius)
    p.setPen(Qt.NoPen)
    p.setBrush(QBrush(QColor("#8c8c8c")))
    p.drawRect(QRectF(8, 48, 48, 8))


if __name__ == "__main__":
    app = QGuiApplication(sys.argv)
    os.makedirs(treeIcons, exist_ok=True)
    os.makedirs(presetIcons, exist_ok=True)
    volume()
    volumeVisibility(True, "VolumeVisibilityOn.png")
    volumeVisibility(False, "VolumeVisibilityOff.png")
    labelmap()
    diffusionTensorVolume()
    for name, body in (("CT_ABDOMEN.png", abdomen), ("CT_BONE.png", bone), ("CT_BRAIN.png", brain),
                       ("CT_LUNG.png", lung), ("CT_AIR.png", air)):
        preset(name, body)
