/*
 * Unpacks and packs one zlib stream in memory. Inflation appends to the caller's buffer: a helper
 * grows it in steps and hands back a result code, and the caller trims the buffer before turning a
 * failure into a DataFileError. Compression is a single call into a buffer sized for the worst
 * case.
 */
#include "core/SaveBody.h"

#include <zlib.h>

#include <string>

#include "core/Errors.h"
#include "core/ErrorText.h"

namespace corvane {

namespace {

constexpr int kOverCap = 1000;  // not a zlib code

[[noreturn]] void Damaged(const std::string& what) {
  throw DataFileError("存档压缩数据损坏：" + what);
}

// Runs inflate until the stream ends, the input runs out or an error occurs,
// growing `out` (from `start`) up to `cap` bytes of output.
int InflateInto(z_stream& zs, Bytes& out, std::size_t start, std::size_t cap) {
  out.resize(start + std::min<std::size_t>(cap, 1u << 20));
  while (true) {
    // The buffer is full: double it up to the cap, so the 8 MiB default gives 1, 2, 4, then 8 MiB.
    if (zs.total_out == out.size() - start) {
      if (zs.total_out >= cap) return kOverCap;
      out.resize(start + std::min<std::size_t>(cap, zs.total_out * 2));
    }
    zs.next_out = out.data() + start + zs.total_out;
    zs.avail_out = static_cast<uInt>(out.size() - start - zs.total_out);
    const int rc = inflate(&zs, Z_NO_FLUSH);
    if (rc == Z_OK) continue;
    if (rc == Z_BUF_ERROR && zs.avail_out == 0) continue;  // only needed more room
    return rc;
  }
}

}  // namespace

void InflateSaveBody(ByteView block, Bytes& out, std::size_t cap) {
  const std::size_t start = out.size();
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) Damaged("zlib 初始化失败");
  zs.next_in = const_cast<Bytef*>(block.data());
  zs.avail_in = static_cast<uInt>(block.size());
  const int rc = InflateInto(zs, out, start, cap);
  const std::size_t produced = zs.total_out;
  const std::string msg = zs.msg ? zs.msg : "";
  inflateEnd(&zs);
  // Drops unused room on success and partial output on failure, before anything below throws.
  out.resize(start + (rc == Z_STREAM_END ? produced : 0));
  if (rc == Z_STREAM_END && produced > 0) return;
  // Tested before the incomplete case, so a block cut off before its first output byte gets this
  // message.
  if (produced == 0 && (rc == Z_STREAM_END || rc == Z_BUF_ERROR)) Damaged(ZlibErrorText("buffer error"));
  if (rc == Z_BUF_ERROR) Damaged("压缩块不完整");
  if (rc == kOverCap) Damaged("解压后的数据超过上限");
  Damaged(ZlibErrorText(msg.empty() ? "data error" : msg));
}

Bytes DeflateSaveBody(ByteView body) {
  uLongf size = compressBound(static_cast<uLong>(body.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, body.data(), static_cast<uLong>(body.size()), Z_DEFAULT_COMPRESSION) !=
      Z_OK)
    throw DataFileError("压缩失败");
  out.resize(size);
  return out;
}

}  // namespace corvane
