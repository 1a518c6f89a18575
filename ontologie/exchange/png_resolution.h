// The resolution a PNG file states (its pHYs chunk), which Graphviz's
// renderer leaves out: without it a viewer or printer guesses one, and a
// picture drawn at more dots to the inch prints too large.
#ifndef ONTOLOGIE_EXCHANGE_PNG_RESOLUTION_H_
#define ONTOLOGIE_EXCHANGE_PNG_RESOLUTION_H_

#include <string>

namespace ontologie::exchange {

// png with a pHYs chunk of dpi dots per inch right after its header, in
// place of any it had. Returns png as it is when it is no PNG.
std::string with_resolution(const std::string& png, double dpi);

}  // namespace ontologie::exchange

#endif  // ONTOLOGIE_EXCHANGE_PNG_RESOLUTION_H_
