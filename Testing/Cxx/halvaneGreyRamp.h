#ifndef halvaneGreyRamp_h
#define halvaneGreyRamp_h

#include <QColor>
#include <QImage>
#include <QList>

/// A grey pixel of a colour ramp such as a Grey colour legend's bar (text is drawn white with a
/// black shadow; its edges are grey too, but far fewer in any one column or row than the bar's).
inline bool halvaneIsRampGrey(const QColor& color)
{
  return color.red() == color.green() && color.green() == color.blue() && color.red() > 8 &&
         color.red() < 247;
}

/// Grey values along the column (or row) of a picture holding most grey pixels, in image order
/// (top to bottom, left to right), with the index of that column (row).
struct halvaneGreyRamp
{
  int Line = -1;
  QList<int> Positions;
  QList<int> Values;

  /// Whether the values rise along the ramp (false for no ramp).
  bool Rises() const
  {
    if (this->Values.size() < 20)
    {
      return false;
    }
    const int third = this->Values.size() / 3;
    double first = 0.0, last = 0.0;
    for (int i = 0; i < third; ++i)
    {
      first += this->Values[i];
      last += this->Values[this->Values.size() - 1 - i];
    }
    return last > first + 40.0 * third;
  }
  double Middle() const
  {
    return this->Positions.isEmpty() ? -1.0
                                     : (this->Positions.first() + this->Positions.last()) / 2.0;
  }
};

/// The column (\a vertical) or row of \a image holding most ramp-grey pixels.
inline halvaneGreyRamp halvaneFindRamp(const QImage& image, bool vertical)
{
  halvaneGreyRamp best;
  const int lines = vertical ? image.width() : image.height();
  const int length = vertical ? image.height() : image.width();
  for (int line = 0; line < lines; ++line)
  {
    halvaneGreyRamp ramp;
    ramp.Line = line;
    for (int i = 0; i < length; ++i)
    {
      const QColor color = vertical ? image.pixelColor(line, i) : image.pixelColor(i, line);
      if (halvaneIsRampGrey(color))
      {
        ramp.Positions << i;
        ramp.Values << color.red();
      }
    }
    if (ramp.Values.size() > best.Values.size())
    {
      best = ramp;
    }
  }
  return best;
}

#endif
