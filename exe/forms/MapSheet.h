#pragma once
// The 地图 sheet: the open scenario's, save's or executable's bases on a map
// (MapView), with the layer and marker-group choice, zoom, a search for a
// base by name, the route source of a data file and 导出图片…. It shows the
// document and changes it only through the document's steps: a drag of a
// base or a route point is one step that undo takes back. A click selects the
// base's row in its list; a double click asks the window to open that row's
// editor (editRequested).

#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/FileStamp.h"
#include "exe/BaseMap.h"
#include "ui/MainIds.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {

class DataDocument;
class ListHost;
class ListView;
class MapView;
class Prompt;
struct AppContext;

class MapSheet final : public QWidget {
  Q_OBJECT

 public:
  MapSheet(DataDocument& doc, AppContext& app, Prompt& prompt, ListHost& lists, QWidget* parent = nullptr);
  ~MapSheet() override;

  /// Draws the document again (at once while the sheet is shown, otherwise
  /// when it is next shown).
  void Refresh();
  /// Ctrl+F: the search box takes the keys.
  void StartFind();
  /// F3 and Enter in the search box: the next base whose name holds the text.
  void FindNext();
  void SetLayer(MapLayer layer);
  /// Takes the routes of a data file from `exe` and keeps it in the settings
  /// (ExeFile); a file that is no accepted executable is refused with a
  /// message. True when it was taken.
  bool UseRouteExe(const std::filesystem::path& exe);
  [[nodiscard]] MapView& view() { return *view_; }

 signals:
  /// The user asked for the editor of the rows just selected in `list`.
  void editRequested(ListView* list);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  template <class T>
  struct SourceCache {
    std::filesystem::path path;
    FileStamp stamp;
    std::shared_ptr<const T> value;
    std::string error;  ///< why the file named could not be used
  };
  /// Which list row stands for a thing on the map: the list and the row's caption.
  struct ListPick {
    ListId list;
    int record;
  };

  void BuildControls();
  [[nodiscard]] MapInput Input(std::vector<std::string>& notes);
  template <class T, class Load>
  const T* Cached(SourceCache<T>& cache, const std::string& utf8Path, Load load);
  void UpdateControls();
  [[nodiscard]] std::optional<ListPick> PickOfBase(int index) const;
  [[nodiscard]] std::optional<ListPick> PickOfRoute(int route) const;
  bool SelectRow(const ListPick& pick);
  void Open(const std::optional<ListPick>& pick);
  void BaseMoved(int index, int x, int y);
  void RoutePointMoved(int route, int x, int y);
  void ExportPicture();
  void ChooseRouteExe();
  void ClearRouteExe();
  void ShowStatus(const QString& text);

  DataDocument& doc_;
  AppContext& app_;
  Prompt& prompt_;
  ListHost& lists_;
  MapView* view_ = nullptr;
  QComboBox* cbbLayer_ = nullptr;
  QLabel* lblGroup_ = nullptr;
  QComboBox* cbbGroup_ = nullptr;
  QLineEdit* edtFind_ = nullptr;
  QPushButton* btnRoutes_ = nullptr;
  QLabel* lblStatus_ = nullptr;
  bool fitNext_ = true;
  SourceCache<ExeData> routeExe_;
  SourceCache<std::array<TLq7S_CityInfo, kExeCityCount>> cities_;
  SourceCache<DataModel> reference_;
};

}  // namespace corvane
