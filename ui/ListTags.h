#pragma once
// The tag numbers that identify the main window's lists to the popup menu and
// to the record editors.

namespace corvane {

enum ListTag : int {
  kTagNone = 0,  ///< lists without an editor (the global list, the swap log)
  kTagGenerals = 1,
  kTagExeTexts = 2,
  kTagItems = 3,
  kTagBuildings = 8,
  kTagSelection = 9,
  kTagStates = 14,
  kTagCities = 15,
  kTagPasses = 16,
  kTagPorts = 17,
  kTagCityNear = 51,
  kTagCityDistance = 52,
  kTagCityTechDistance = 53,
  kTagCityMove = 54,
  kTagCityAscription = 55,
  kTagItemGen = 56,
  kTagMenu = 57,
  kTagPowerUI = 58,
};

}  // namespace corvane
