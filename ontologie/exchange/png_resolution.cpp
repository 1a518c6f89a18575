/*
 * Rebuilds a PNG in memory by walking its chunks from the signature on, copying each whole and
 * making only the pHYs chunk anew, so the pixel data is never decoded.
 */
#include "ontologie/exchange/png_resolution.h"

#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace ontologie::exchange {

namespace {

const char kSignature[] = "\x89PNG\r\n\x1a\n";
const std::size_t kSignatureBytes = 8;
const double kMetresPerInch = 0.0254;

void put_u32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

std::uint32_t get_u32(const std::string& in, std::size_t at) {
  std::uint32_t value = 0;
  // The cast stops a byte such as 0x89 from being sign-extended where char is signed, which would
  // set every higher bit of value.
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(in[at + i]);
  return value;
}

// A chunk: its length, type and data, and the CRC of type and data.
std::string chunk(const char* type, const std::string& data) {
  std::string body = std::string(type, 4) + data;
  std::string out;
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  out += body;
  put_u32(out, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
  return out;
}

}  // namespace

std::string with_resolution(const std::string& png, double dpi) {
  if (png.size() < kSignatureBytes ||
      png.compare(0, kSignatureBytes, kSignature, kSignatureBytes) != 0)
    return png;
  std::string data;
  // pHYs holds whole pixels per metre: 300 dpi / 0.0254 is 11811.02, stored as 11811.
  auto per_metre = static_cast<std::uint32_t>(std::lround(dpi / kMetresPerInch));
  put_u32(data, per_metre);
  put_u32(data, per_metre);
  data += '\x01';  // the unit is the metre
  std::string out = png.substr(0, kSignatureBytes);
  // The 12 bytes are a chunk's length, type and CRC, 4 each; length counts the data alone.
  for (std::size_t at = kSignatureBytes; at + 12 <= png.size();) {
    std::size_t length = get_u32(png, at);
    // A chunk running past the end discards the partial copy.
    if (at + 12 + length > png.size()) return png;
    std::string type = png.substr(at + 4, 4);
    if (type != "pHYs") out.append(png, at, 12 + length);
    if (type == "IHDR") out += chunk("pHYs", data);
    at += 12 + length;
  }
  return out;
}

}  // namespace ontologie::exchange
