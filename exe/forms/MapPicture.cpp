#include "exe/forms/MapPicture.h"

#include <QGuiApplication>

#include "exe/forms/MapScene.h"

namespace corvane {

namespace {

// Qt's notes about its own set-up (no runtime folder, fonts it looked for)
// are not the command's output.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

Bytes MapPicturePng(const BaseMap& map) {
  if (QGuiApplication::instance()) return mapscene::PngBytes(mapscene::RenderMapImage(map));
  // Fonts need a Qt application; the offscreen platform needs no display, so
  // the picture is the same on a server, in a terminal and under Wine.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QtMessageHandler before = qInstallMessageHandler(Quiet);
  struct Restore {
    QtMessageHandler handler;
    ~Restore() { qInstallMessageHandler(handler); }
  } restore{before};
  int argc = 1;
  char name[] = "corvane-cli";
  char* argv[] = {name, nullptr};
  const QGuiApplication app(argc, argv);
  return mapscene::PngBytes(mapscene::RenderMapImage(map));
}

}  // namespace corvane
