// The module's logo: a 63 x 40 picture of 4 bytes a pixel (RGBA) showing a stack of slices,
// an arrow and a stack of files, zlib-compressed and written as base64 text without line breaks.

#ifndef SeriesFromVolumeLogo_h
#define SeriesFromVolumeLogo_h

// The preprocessor inserts one literal after another and the compiler joins them into a single
// text, so ModuleLogoImage holds the base64 without a gap and the "--logo" answer prints it as one
// line. The pieces do not end on base64 groups of four (the first has 22 characters), so none can
// be replaced or decoded separately. Each backslash must stay the last character of its line, or
// the macro ends there. A new picture has to unpack to 63 x 40 x 4 = 10080 bytes, or the size
// constants beside ModuleLogoImage must change with it.
#define SERIESFROMVOLUME_LOGO_TEXT                                                                 \
  "eNrtmUlPFFEURvkRrl3zI/"                                                                         \
  "wlzPM8j808CIJMIjMICAgEwQAqoAGjRA3BRF2oC924cuea9TWnktsWz5ai6deECvWSu6k0SZ3+"                     \
  "vnOru0lICE5wgnNdz81bIbE5fmNPSvo7yckN4UlJaQxPamrTqUlLaw5PenqLM35ld/"                             \
  "OafHBlZLQ6k5nZ5kxWVrtkZ3c4k5PT"                                                                 \
  "6Yyf2ZXbzRuJMzf3tuTldUl+frcUFNyRwsIeKSrq9SW7m/s6+a/smvd18t/NrvfrJ/8TExPlf3MedvhggsVv/"          \
  "sN4cvL7n4mW"                                                                                    \
  "HS6/+W+DnVzJ02/+K/tFus/9cK/0mQ77zX83e7T5R2L3k/822GHQbM7yX98TNzN/"                               \
  "F4m1pKRPSkv7paxsQMrLBy+FPZruu9nJ"                                                               \
  "y8t/5TaZTV5YKyqGpKpqWKqr70tt7eilsZ83f+4HJjjh8PLf5CZnk7my8l6Yt65uTEKhCWlsnIqJ/Th0Q+LFDg/"        \
  "5efnPexSJ"                                                                                      \
  "22Surx+XhoZJaWqalpaWB9LWNhczeyR+W+ywePnP69zcmjXdrqkZcXJW5tbWWWlvn5fOzgXp7n5khd3kj5WdLsOJs17+"   \
  "8zr6"                                                                                           \
  "4c4bbs2abmvOytzbuyp9fWvW2N38ttj1OXSW/1zjPTK5cVqz7uh4KF1dS9LTs+IwDw5uyPDw5il2k+UiY4udjIuL74qX/"  \
  "5o5"                                                                                            \
  "Xcdvek7ebm7Nur//sQwNPZGRkW0ZH39unZ2JlR0u8iRLL/+5ppmz1/"                                         \
  "CbnpvcAwPrTtajo09lcnJXZmZeXkl2c87yn2uaOV1n"                                                     \
  "r+F3JO6xsWcyNbUns7P7srDw2qrvNjofrf9c08y16+w1/Da5p6dfyNzcgSwuvpGVlXdXbtdF6z995/"                 \
  "OaZk7X2efsNfw2uZeW"                                                                             \
  "DmV19b1sbHyI2zNOxwb7Wf7Td3Y7npM5z2+6zj5nr+E3PTe5t7c/x+WzjY3vNOf1n+8l9J1nGp6TOV3nOcY+Z6/"        \
  "hNz13c+/t"                                                                                      \
  "fYvLZ1qb7F7+4zp9Z7fjuWZO13mOsc/Za/jt5j44+BHX37DM7ttkV/9xnb43N8+EPSdz7fr8/"                      \
  "CtZXn4r6+vHsrX1SXZ3vzrc"                                                                        \
  "h4c/r/zvd17+4zp9Z8ex2zXziYkdp+s4vrZ2JJubH2Vn54vs7393uI+OfvmS3U//q4jlN+vgBCc4wQmOv88fnVzNnQ=="

#endif
