// png_pixel FILE X Y: prints the colour of one pixel of a PNG as RRGGBB, and
// WIDTHxHEIGHT with X Y left out; for the shell tests of corvane-cli map.
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) return 2;
  QImage image;
  if (!image.load(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "png_pixel: %s: not a PNG\n", argv[1]);
    return 1;
  }
  if (argc == 2) {
    std::printf("%dx%d\n", image.width(), image.height());
    return 0;
  }
  const int x = std::atoi(argv[2]);
  const int y = std::atoi(argv[3]);
  if (!image.valid(x, y)) return 1;
  std::printf("%06x\n", image.pixel(x, y) & 0xFFFFFFu);
  return 0;
}
