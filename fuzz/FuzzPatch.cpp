// A patch from its bytes: read, written again and read back, then previewed
// and applied to the demo files of every kind and to the small demo
// executable's tables, each taken in turn as the patch's kind, under the
// three conflict policies.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "core/DataFile.h"
#include "core/PatchFormat.h"
#include "demo/DemoExe.h"
#include "demo/DemoFiles.h"
#include "exchange/DataPatch.h"
#include "exchange/ExchangeError.h"
#include "exe/ExeData.h"
#include "exe/ExeLists.h"
#include "exe/ExePatch.h"

using namespace corvane;

namespace {

struct Files {
  std::unique_ptr<DataModel> models[4];
  std::optional<ExeData> exe;
  NameSources names = DefaultNameSources(CodePages{950, 936});
  Files() {
    const std::uint32_t kinds[] = {kKindScenario, kKindSave, kKindGlobalScenario, kKindNewGeneral};
    for (int k = 0; k < 4; ++k) models[k] = demo::MakeDemoModel(kinds[k]);
    const auto file = std::filesystem::temp_directory_path() /
                      ("corvane-fuzz-" + std::to_string(std::random_device{}()) + "-tev07pk.exe");
    demo::WriteDemoExe(file, false);
    exe = LoadExe(file);
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    PadRewardNames(names);
  }
};

constexpr const char* kKinds[] = {"剧本", "存档", "全局剧本", "新武将档", kExePatchKind};

void Apply(Patch& patch, int target, ConflictPolicy policy, Files& f) {
  patch.kind = kKinds[target];
  try {
    if (target < 4) {
      (void)PreviewDataPatch(*f.models[target], patch, f.names);
      auto m = std::make_unique<DataModel>(*f.models[target]);
      const PatchApplyResult r = ApplyDataPatch(*m, patch, f.names, policy);
      if (r.changed()) (void)WriteLq7Image(*m);
    } else if (f.exe) {
      (void)PreviewExePatch(*f.exe, patch, f.names);
      ExeData copy = *f.exe;
      (void)ApplyExePatch(copy, patch, f.names, policy);
    }
  } catch (const PatchError&) {
  } catch (const ExchangeError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Files files;
  Patch patch;
  try {
    patch = ParsePatch(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const PatchError&) {
    return 0;
  }
  // What is written is read back as the same lines.
  const Patch again = ParsePatch(WritePatch(patch));
  if (again.lines.size() != patch.lines.size()) __builtin_trap();
  for (std::size_t k = 0; k < patch.lines.size(); ++k)
    if (again.lines[k].newValue != patch.lines[k].newValue || again.lines[k].table != patch.lines[k].table)
      __builtin_trap();
  // The header's kind first, then one more target and policy by the input's size.
  int own = -1;
  for (int k = 0; k < 5; ++k)
    if (patch.kind == kKinds[k]) own = k;
  const auto policy = static_cast<ConflictPolicy>(size % 3);
  if (own >= 0) Apply(patch, own, policy, files);
  Apply(patch, static_cast<int>(size % 5), static_cast<ConflictPolicy>((size / 5) % 3), files);
  return 0;
}
