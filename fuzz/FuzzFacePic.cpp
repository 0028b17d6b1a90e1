// The face file (Tev07Face*.fce): its header and critical-hit table read from
// a file, then the face list alone or joined with the generals of the demo
// scenario or save, the face-name list, and a critical-hit picture set on
// every face.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <numeric>
#include <string_view>
#include <vector>

#include "core/NameSources.h"
#include "demo/DemoFiles.h"
#include "exchange/FacePic.h"
#include "fuzz/FuzzInput.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const NameSources names = DefaultNameSources(CodePages{950, 936});
  static const std::unique_ptr<DataModel> none = std::make_unique<DataModel>();
  static const std::unique_ptr<DataModel> scenario = demo::MakeDemoModel(kKindScenario);
  static const std::unique_ptr<DataModel> save = demo::MakeDemoModel(kKindSave);

  const fuzz::InputFile file(data, size, "Tev07Face.fce");
  FaceFile face;
  try {
    if (!ReadFaceFile(file.path(), face)) return 0;
  } catch (const std::exception&) {
    return 0;  // a damaged face file is reported to the user
  }
  // One join a run, chosen by the input's size: each is as costly as the rest.
  const DataModel* models[] = {none.get(), scenario.get(), save.get()};
  const ListTable t = FacePicToLst(face, *models[size % 3], names);
  (void)FaceNameTable(t.rows);
  // The edit box of 暴击图 gets the input's first bytes as typed text.
  const std::string_view typed(reinterpret_cast<const char*>(data), size < 4 ? size : 4);
  std::vector<int> all(face.faces.size() + 1);
  std::iota(all.begin(), all.end(), -1);
  if (const auto value = ParseBJFace(typed)) SetBJFace(face, all, *value);
  return 0;
}
