#!/usr/bin/env bash
# Every include points down the layers: core <- logic (ops, exe, exchange) <-
# forms (ui/ and the forms/ folders) <- main window <- app. A file of the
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

core=$(find core -name '*.cpp' -o -name '*.h')
above=$(echo "$core" | xargs grep -n -E '#include "(ops|exe|exchange|ui|app|demo)/' 2>/dev/null)
[ -n "$above" ] && report "core that includes a layer above it:" "$above"

exit $fail
