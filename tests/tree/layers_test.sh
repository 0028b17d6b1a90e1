#!/usr/bin/env bash
# Every include points down the layers: core <- logic (ops, exe, exchange) <-
# forms (ui/ and the forms/ folders) <- main window <- app; corvane-cli
# stands on the logic and, for its map picture only, on the map's Qt Gui
# drawing (exe/forms/MapScene, MapPicture). A file of the
# logic or of a form that includes the main window, app/ or demo/, logic that
# includes a form, Qt or another logic library, or core that includes
# anything above it fails this test, naming the line.
set -u
top=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$top" || exit 2
fail=0
report() { echo "FAIL: $1"; echo "$2" | sed 's/^/  /'; fail=1; }

forms_and_logic=$(find ops exe exchange ui -name '*.cpp' -o -name '*.h' | grep -v '^ui/TfrmMain\.')
up=$(echo "$forms_and_logic" | xargs grep -n -E '#include "(ui/TfrmMain\.h|app/|demo/)' 2>/dev/null)
[ -n "$up" ] && report "includes of the main window, app/ or demo/ below them:" "$up"

logic=$(find ops exe exchange core -name '*.cpp' -o -name '*.h' | grep -v '/forms/')
qt=$(echo "$logic" | xargs grep -n -E '#include [<"](Q[A-Za-z]+|ui/|[a-z]+/forms/)' 2>/dev/null)
[ -n "$qt" ] && report "logic that includes Qt or a form:" "$qt"

# The logic libraries stand side by side on core; none includes another.
for lib in ops exe exchange; do
  side=$(find "$lib" -maxdepth 1 -name '*.cpp' -o -maxdepth 1 -name '*.h' | xargs grep -n -E '#include "(ops|exe|exchange)/' 2>/dev/null | grep -v "#include \"$lib/")
  [ -n "$side" ] && report "$lib includes another logic library:" "$side"
done

# corvane-cli links no widgets: it includes no Qt header and no form, except
# the map picture's plain header (exe/forms/MapPicture.h) in cli/MapCommand.cpp.
cli=$(find cli -name '*.cpp' -o -name '*.h')
cliqt=$(echo "$cli" | xargs grep -n -E '#include [<"](Q[A-Za-z]+|ui/|[a-z]+/forms/)' 2>/dev/null |
  grep -v '^cli/MapCommand\.cpp:[0-9]*:#include "exe/forms/MapPicture\.h"$')
[ -n "$cliqt" ] && report "corvane-cli includes Qt or a form:" "$cliqt"

# The map's drawing is Qt Gui alone, so that corvane-cli can link it without
# widgets; its picture's header holds no Qt at all.
gui='QBuffer|QByteArray|QColor|QFont|QFontMetricsF|QGuiApplication|QImage|QLineF|QPainter|QPainterPath|QPainterPathStroker|QPen|QPointF|QPolygonF|QRectF|QString|QTransform'
drawing=$(ls exe/forms/MapScene.* exe/forms/MapPicture.* 2>/dev/null)
widgets=$(echo "$drawing" | xargs grep -n -E '#include [<"](Q[A-Za-z]+|ui/)' 2>/dev/null | grep -v -E "#include <($gui)>$")
[ -n "$widgets" ] && report "the map's drawing includes more than Qt Gui:" "$widgets"
plain=$(grep -n -E '#include [<"](Q[A-Za-z]+|ui/|exe/forms/MapScene)' exe/forms/MapPicture.h 2>/dev/null)
[ -n "$plain" ] && report "the map picture's header includes Qt:" "$plain"

core=$(find core -name '*.cpp' -o -name '*.h')
above=$(echo "$core" | xargs grep -n -E '#include "(ops|exe|exchange|ui|app|demo)/' 2>/dev/null)
[ -n "$above" ] && report "core that includes a layer above it:" "$above"

exit $fail
