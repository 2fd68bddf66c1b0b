# Draws the tree icons of the segmentation plug-ins into Icons/: a segmentation (three coloured
# regions on a slice) and a segment (one region with its outline).
# Run with the system Python (PySide2): /usr/bin/python3 drawIcons.py
import os

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
from PySide2.QtCore import QPointF, Qt
from PySide2.QtGui import QBrush, QColor, QGuiApplication, QImage, QPainter, QPen, QPolygonF

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Icons")


def canvas():
    image = QImage(32, 32, QImage.Format_ARGB32)
    image.fill(Qt.transparent)
    painter = QPainter(image)
    painter.setRenderHint(QPainter.Antialiasing)
    return image, painter


def blob(painter, points, fill):
    painter.setPen(QPen(QColor(fill).darker(150), 1.4))
    painter.setBrush(QBrush(QColor(fill)))
    painter.drawPolygon(QPolygonF([QPointF(x, y) for x, y in points]))


def segmentation():
    image, p = canvas()
    p.setPen(QPen(QColor("#3c4650"), 1.2))
    p.setBrush(QBrush(QColor("#e4e8ec")))
    p.drawPolygon(QPolygonF([QPointF(9, 4), QPointF(31, 4), QPointF(23, 28), QPointF(1, 28)]))
    blob(p, [(9, 8), (17, 7), (18, 14), (10, 16)], "#e0784a")
    blob(p, [(19, 9), (26, 9), (23, 18), (18, 17)], "#5cb85c")
    blob(p, [(8, 19), (19, 19), (17, 25), (6, 25)], "#4a8fe0")
    p.end()
    image.save(os.path.join(here, "Segmentation.png"))


def segment():
    image, p = canvas()
    blob(p, [(6, 9), (15, 4), (26, 8), (28, 19), (19, 28), (8, 25), (4, 17)], "#e0784a")
    p.end()
    image.save(os.path.join(here, "Segment.png"))


if __name__ == "__main__":
    app = QGuiApplication([])
    segmentation()
    segment()
