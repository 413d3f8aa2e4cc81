// Pictures of a decoded job's pages for the voxt commands.
#include "page-pictures.h"

#include <cstdio>

#include "command.h"
#include "render/page-render.h"
#include "tool-util.h"

namespace voxt {

// Pages are drawn first, with progress shown through pageDone, and listed afterwards, so the
// report starts once rendering has ended.
void WritePagePictures(const decode::Stream& stream, const std::string& dir, uint64_t maxBytes) {
  std::vector<render::Written> written;
  std::string error;
  render::Options options;
  options.maxBytes = maxBytes;
  options.pageDone = [](uint32_t page, size_t pages) { ShowPageProgress("drawn", page, pages); };
  if (!render::RenderToFolder(stream, dir, options, &written, &error)) Fail(Printable(error));
  // Rendering can succeed with nothing written, which would otherwise look like a finished
  // command.
  if (written.empty()) Fail("no page to draw (the job holds no page commands)");
  size_t missing = 0;
  for (const render::Written& w : written) {
    // A page without a file is listed too and counted; failing waits until after the loop, so with
    // one of three missing all three lines appear before "1 page without a picture".
    std::printf("picture     %s\n", Printable(render::Describe(w)).c_str());
    missing += w.file.empty();
  }
  if (missing) Fail(std::to_string(missing) + " page" + (missing == 1 ? "" : "s") + " without a picture");
}

// The size limit applies before decoding; the shift by 20 turns bytes into MiB for the message.
decode::Stream DecodeJobFile(const std::string& file) {
  std::string bytes;
  if (!ReadHostFile(file, &bytes, kJobFileMaxBytes))
    Fail("cannot read the job file " + Printable(file) + " (not a file of at most " +
         std::to_string(kJobFileMaxBytes >> 20) + " MiB)");
  return decode::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), {});
}

}  // namespace voxt
