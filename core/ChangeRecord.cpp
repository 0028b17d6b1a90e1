/*
 * Compares a snapshot of memory parts with the same parts after a command and keeps the differing
 * bytes with their old and new values. Between matches parts by index, and the runs store that
 * index, so Undo and Redo need the same list in the same order. AddRuns finds the runs in parts of
 * unchanged size, while a part that changed size becomes one run holding its whole content. Put is
 * the one place that writes to the parts.
 */
#include "core/ChangeRecord.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace corvane {

namespace {

// Runs closer than this are kept as one: fewer runs cost less than the
// few unchanged bytes between them.
constexpr std::size_t kJoinGap = 16;
constexpr std::size_t kChunk = 64;

// Both spans must have the same length, since only the length of `was` bounds the scan.
void AddRuns(std::uint32_t part, std::span<const std::uint8_t> was, std::span<const std::uint8_t> now,
             std::vector<ChangeRecord::Run>& out) {
  const std::size_t n = was.size();
  std::size_t i = 0;
  while (i < n) {
    // Whole equal chunks are passed over with memcmp.
    if (i % kChunk == 0 && i + kChunk <= n && std::memcmp(was.data() + i, now.data() + i, kChunk) == 0) {
      i += kChunk;
      continue;
    }
    if (was[i] == now[i]) {
      ++i;
      continue;
    }
    // Grows the run until 16 equal bytes follow each other or the part ends. In a part of 100
    // bytes that differs only at 10 and 20, the nine equal bytes between do not stop it; it stops
    // at 37, and taking off the 16 equal bytes leaves 10 up to 21.
    std::size_t end = i + 1;
    std::size_t same = 0;
    while (end < n && same < kJoinGap) {
      same = was[end] == now[end] ? same + 1 : 0;
      ++end;
    }
    end -= same;
    ChangeRecord::Run run;
    run.part = part;
    run.offset = i;
    run.before.assign(was.begin() + static_cast<std::ptrdiff_t>(i), was.begin() + static_cast<std::ptrdiff_t>(end));
    run.after.assign(now.begin() + static_cast<std::ptrdiff_t>(i), now.begin() + static_cast<std::ptrdiff_t>(end));
    out.push_back(std::move(run));
    i = end;
  }
}

void Put(const MemoryPart& part, const ChangeRecord::Run& run, const Bytes& bytes) {
  // A resized run replaces the vector as a whole, so its offset plays no part.
  if (run.resized) {
    *part.growable = bytes;
    return;
  }
  std::span<std::uint8_t> dest = part.growable ? std::span<std::uint8_t>(*part.growable) : part.fixed;
  if (bytes.empty() || run.offset + bytes.size() > dest.size()) return;  // never past a part, whatever changed since
  std::memcpy(dest.data() + run.offset, bytes.data(), bytes.size());
}

}  // namespace

MemorySnapshot::MemorySnapshot(std::span<const MemoryPart> parts) {
  copies_.reserve(parts.size());
  for (const MemoryPart& p : parts) {
    const auto b = p.bytes();
    copies_.emplace_back(b.begin(), b.end());
  }
}

ChangeRecord ChangeRecord::Between(const MemorySnapshot& before, std::span<const MemoryPart> parts) {
  ChangeRecord r;
  const auto& copies = before.copies();
  // Parts added or removed cannot be described by runs inside parts: the
  // record would give back the wrong bytes, so it is refused.
  if (copies.size() != parts.size())
    throw std::logic_error("a change added or removed parts of the data (" + std::to_string(copies.size()) + " before, " +
                           std::to_string(parts.size()) + " after)");
  for (std::uint32_t k = 0; k < parts.size(); ++k) {
    const auto now = parts[k].bytes();
    const Bytes& was = copies[k];
    if (was.size() != now.size()) {
      Run run;
      run.part = k;
      run.resized = true;
      run.before = was;
      run.after.assign(now.begin(), now.end());
      r.runs_.push_back(std::move(run));
      continue;
    }
    // The empty test comes first because an empty vector may give memcmp a null pointer.
    if (was.empty() || std::memcmp(was.data(), now.data(), was.size()) == 0) continue;
    AddRuns(k, was, now, r.runs_);
  }
  return r;
}

std::size_t ChangeRecord::keptBytes() const {
  // Capacities are counted, not sizes, so unused reserve in the vectors is included.
  std::size_t n = sizeof(*this) + runs_.capacity() * sizeof(Run);
  for (const Run& r : runs_) n += r.before.capacity() + r.after.capacity();
  return n;
}

void ChangeRecord::Undo(std::span<const MemoryPart> parts) const {
  for (auto it = runs_.rbegin(); it != runs_.rend(); ++it)
    if (it->part < parts.size()) Put(parts[it->part], *it, it->before);
}

void ChangeRecord::Redo(std::span<const MemoryPart> parts) const {
  for (const Run& run : runs_)
    if (run.part < parts.size()) Put(parts[run.part], run, run.after);
}

}  // namespace corvane
